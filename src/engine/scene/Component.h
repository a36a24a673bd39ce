#pragma once
// A behaviour attached to a GameObject. Main thread only.
//
// Callbacks, in the order the scene manager delivers them:
//   Awake        once, when the component first exists on an object that is active in the hierarchy
//                (for templates and scenes: after the whole tree is built and its fields are set)
//   OnEnable     each time it becomes enabled while its object is active in the hierarchy
//   Start        once, before its first Update, in the first frame it is active and enabled
//   Update       every frame while active and enabled; LateUpdate after every Update of the frame
//   OnDisable    each time it stops being enabled and active (also just before it is destroyed)
//   OnDestroy    once, when it is destroyed, if Awake ran
//   OnApplicationPause(bool), OnApplicationQuit   the application's lifecycle, to awake components
//                on objects active in the hierarchy
//   OnRectTransformDimensionsChange   the size of its object's RectTransform changed
// A component created by AddComponent on an object outside any build gets Awake and OnEnable inside
// AddComponent.
//
// Asynchronous work tied to a component: routines (stopped when it is disabled or destroyed), delayed
// calls of its own methods by name (cancelled by name or when it is destroyed), waits for tweens that end
// with it, and a token that is cancelled just before OnDestroy. Destroying an object from inside one of
// its own callbacks must use the deferred GameObject::Destroy, never DestroyImmediate.

#include "engine/async/Cancellation.h"
#include "engine/async/Routine.h"
#include "engine/async/Task.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace Engine {

class GameObject;
class Transform;
class RectTransform;
class Resolver;
class Tween;

class Component : public Object {
public:
    using Routine = std::function<Task<>(CancellationToken)>;

    ~Component() override;

    GameObject& GetGameObject() const { return *_gameObject; }
    Transform& GetTransform() const;
    // Null when the object has a plain Transform.
    RectTransform* GetRectTransform() const;
    const std::string& Name() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    // Destroy has been asked for (deferred) or is running.
    bool IsDestroying() const { return _destroying; }

    // Defined in GameObject.h (include it to use this).
    template <typename T>
    T* GetComponent() const;

    // Kind test (this is a T or derives from it) and exact type test.
    template <typename T>
    bool Is() const {
        return dynamic_cast<const T*>(this) != nullptr;
    }
    template <typename T>
    bool IsExactly() const {
        return typeid(*this) == typeid(T);
    }

    // Cancelled just before OnDestroy (already cancelled once the component is being destroyed).
    CancellationToken DestroyCancellationToken();

    // Starts `routine` at once (see RoutineRunner). Stopping it, disabling or destroying the component
    // destroys the routine's frame where it waits, so none of its code runs afterwards, then cancels its
    // token for what it started. A failure other than a cancellation goes to the unobserved-failure
    // handler. Refused (warning, empty handle) unless the component is active and enabled.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineHandle handle) const;
    int RunningRoutineCount() const { return _routines ? static_cast<int>(_routines->RunningCount()) : 0; }

    // Plays `tween` (unpauses it) and waits for its end: true when it completed, false when it was
    // stopped first (killed, or its target died). An empty or dead handle ends at once, the way its tween
    // ended. The wait ends with the component: once the destroy token is cancelled the task is
    // abandoned, so the coroutine awaiting it is destroyed where it waits (and so is whoever awaits that
    // coroutine, see Task.h), and none of its code runs on a component that is gone. The tween itself
    // plays on; give it a target to have it die with something. Works whether or not the component is
    // enabled.
    Task<bool> PlayTweenAsync(Tween tween);

    // Calls `method` after `delaySeconds` of game time (at the next frame for 0 or less), unless the
    // call is cancelled by name or the component is destroyed first. Disabling does not cancel it.
    void Invoke(std::string name, double delaySeconds, std::function<void()> method);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;
    bool IsInvoking() const { return !_invokes.empty(); }

    // Dependency injection fills a component's dependencies through this hook; the container calls it
    // for every component of an object subtree it injects.
    virtual void Construct(Resolver& resolver) { (void)resolver; }

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationQuit() {}
    virtual void OnRectTransformDimensionsChange() {}

private:
    friend class GameObject;
    friend class SceneManager;
    friend class RectTransform;

    struct InvokeSlot {
        uint64_t id;
        std::string name;
        CancellationTokenSource source;
    };
    static Task<> RunInvoke(Ref<Component> owner, uint64_t id, double delaySeconds, std::function<void()> method,
                            CancellationToken token);
    // Stops routines and delayed calls and cancels the destroy token; the scene manager calls it just
    // before OnDestroy.
    void EndAsyncWork();

    std::unique_ptr<CancellationTokenSource> _destroySource;
    // Made on the first routine: most components never start one.
    std::unique_ptr<RoutineRunner> _routines;
    std::vector<std::unique_ptr<InvokeSlot>> _invokes;
    uint64_t _nextAsyncId = 1;

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    // OnEnable was delivered and OnDisable is owed.
    bool _live = false;
    bool _destroying = false;
    // Slot in the scene manager's update list, or -1.
    int _registryIndex = -1;
    // Which of the scene manager's kind registries this component belongs to, of those tested so far.
    uint32_t _kinds = 0;
    uint32_t _kindsTested = 0;
};

}  // namespace Engine
