#pragma once
// The live world: every scene, its objects and their callbacks, driven by the application's frame loop.
// One SceneManager at a time (Current()); main thread only.
//
// Frame work it plugs into the Application:
//   Update phase     pending scene loads/unloads, then Start of components new this frame, then Update
//   LateUpdate phase LateUpdate
//   EndOfFrame phase deferred destroys
// and it forwards the application's pause and quit to OnApplicationPause / OnApplicationQuit.
//
// Scenes are builder functions registered under their path; the build list orders some of them by
// index. Loads are single mode: once the new scene is ready (and activation is allowed) every object of
// the loaded scenes, except the survivors, is destroyed, then the new scene is built, and only then is
// the load reported complete.

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoadOperation.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Engine {

class IFrame;
class Component;
class GameObject;

enum class LoadSceneMode { Single };

class SceneManager {
public:
    using SceneBuilder = std::function<void(Scene scene)>;

    explicit SceneManager(IFrame& frame);
    // Destroys every object (with OnDisable/OnDestroy).
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    static SceneManager* Current();
    IFrame& Frame() const { return _frame; }

    // --- registration and build list ----------------------------------------------------------------
    // Objects the builder creates (GameObject::Create without a parent, template instances) become the
    // scene's roots; their Awake/OnEnable run after the builder returns. `ready`, when given, says whether
    // what the builder needs has loaded: an asynchronous load of the scene waits for it as for a held
    // activation (an immediate load does not).
    void RegisterScene(std::string path, SceneBuilder builder, std::function<bool()> ready = {});
    bool HasScene(const std::string& path) const { return _builders.count(path) != 0; }
    void SetBuildList(std::vector<std::string> paths);
    int SceneCountInBuildSettings() const { return static_cast<int>(_buildList.size()); }
    // Empty when the index is outside the build list.
    std::string GetScenePathByBuildIndex(int buildIndex) const;
    // "Assets/Scenes/0_Loading.scene" -> "0_Loading".
    static std::string SceneNameFromPath(const std::string& path);

    // --- loading ---------------------------------------------------------------------------------------
    // Null (and an error logged) when the index or path is unknown.
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // By registered path, or by scene name (the file name of a registered path without its extension).
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& pathOrName,
                                                       LoadSceneMode mode = LoadSceneMode::Single);
    // Builds a scene at once, replacing the loaded ones; for the first scene, before the loop runs.
    Scene LoadSceneImmediate(int buildIndex);
    // Null when no loaded scene has that name.
    std::shared_ptr<SceneLoadOperation> UnloadSceneAsync(const std::string& name);

    Scene GetActiveScene() const;
    // Loaded scenes, not counting the survivors' own scene.
    int LoadedSceneCount() const;
    Scene GetSceneByName(const std::string& name) const;
    Scene GetSceneAt(int index) const;

    Event<Scene>& SceneLoaded() { return _sceneLoaded; }
    Event<Scene>& SceneUnloaded() { return _sceneUnloaded; }
    // (previous, new)
    Event<Scene, Scene>& ActiveSceneChanged() { return _activeSceneChanged; }

    // --- objects -------------------------------------------------------------------------------------
    // Moves the object's root to the survivors' scene.
    void MarkSurvivor(GameObject& object);
    // Components on objects active in the hierarchy (or all, when asked), in creation order.
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        auto all = FindObjectsOfType<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }
    // The live components of a kind (enabled, on an active object, OnEnable delivered), in no fixed
    // order, kept up to date as they come and go instead of searched for: what the frame asks for every
    // frame (canvases, layout groups). At most 32 kinds.
    template <typename T>
    const std::vector<Component*>& LiveComponents() {
        return KindItems(KindId<T>(), [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; });
    }

    // While a build scope is open, new components wait for Awake/OnEnable until the outermost scope
    // closes, so that whoever builds a tree can set fields first (templates and scene builders use it).
    class BuildScope {
    public:
        explicit BuildScope(SceneManager& manager);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        SceneManager& _manager;
    };

    // Frame work, also callable by hosts that drive the world without the phases (tests use the
    // application's stepping instead).
    void RunUpdate();
    void RunLateUpdate();
    void RunEndOfFrame();
    int PendingDestroyCount() const { return static_cast<int>(_pendingDestroy.size()); }

private:
    friend class GameObject;
    friend class Component;
    friend class Scene;

    struct SceneRecord {
        int id = -1;
        std::string name;
        std::string path;
        int buildIndex = -1;
        bool loaded = true;
        std::vector<std::unique_ptr<GameObject>> roots;
    };

    struct PendingOperation {
        std::shared_ptr<SceneLoadOperation> op;
        bool unload = false;
        std::string path;  // load: the registered path
        std::string unloadName;
        int buildIndex = -1;
        bool ready = false;  // the load has been "read" and waits for activation
    };

    struct KindRegistry {
        bool (*test)(const Component&) = nullptr;
        std::vector<Component*> items;
        std::unordered_map<const Component*, size_t> index;
    };
    static int NextKindId();
    template <typename T>
    static int KindId() {
        static const int id = NextKindId();
        return id;
    }
    const std::vector<Component*>& KindItems(int kind, bool (*test)(const Component&));
    bool IsOfKind(Component& c, int kind);
    void LiveChanged(Component& c, bool live);

    SceneRecord* Record(int id) const;
    SceneRecord& CreateRecord(const std::string& path, int buildIndex);
    SceneRecord& ActiveRecord();
    SceneRecord& TargetRecordForNewRoot();
    std::vector<std::unique_ptr<GameObject>>& SiblingsOf(GameObject& object);
    std::unique_ptr<GameObject> Detach(GameObject& object);

    // Lifecycle.
    void OnComponentAttached(Component& component);
    void Activate(Component& component);
    void Deactivate(Component& component);
    void PropagateActivation(GameObject& root, bool active);
    void DestroyObjectNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void QueueDestroy(Object& target);
    void Unregister(Component& component);
    void EndBuild();

    // Scene operations.
    std::shared_ptr<SceneLoadOperation> QueueLoad(const std::string& path, int buildIndex);
    void ProcessSceneOperations();
    Scene ActivateScene(const std::string& path, int buildIndex);
    void UnloadRecord(int id);
    int ResolveBuildIndex(const std::string& path) const;

    void DeliverPause(bool paused);
    void DeliverQuit();

    IFrame& _frame;
    std::map<std::string, SceneBuilder> _builders;
    std::map<std::string, std::function<bool()>> _readiness;
    std::vector<std::string> _buildList;
    std::vector<std::unique_ptr<SceneRecord>> _scenes;  // loaded scenes in load order
    std::unique_ptr<SceneRecord> _survivors;
    int _activeSceneId = -1;
    int _nextSceneId = 1;
    int _buildTargetSceneId = -1;  // the scene a builder is filling

    std::vector<Component*> _registry;
    std::vector<KindRegistry> _kinds;
    int _iterating = 0;
    int _registryHoles = 0;
    int _buildDepth = 0;
    std::vector<Ref<Component>> _pendingActivation;
    std::vector<Ref<Object>> _pendingDestroy;
    std::vector<PendingOperation> _operations;
    bool _processingOperations = false;

    Event<Scene> _sceneLoaded;
    Event<Scene> _sceneUnloaded;
    Event<Scene, Scene> _activeSceneChanged;
    std::vector<Subscription> _subscriptions;
};

}  // namespace Engine

#include "engine/scene/GameObject.h"

namespace Engine {
template <typename T>
std::vector<T*> SceneManager::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (Component* c : _registry) {
        if (!c || c->IsDestroying()) continue;
        if (!includeInactive && !c->GetGameObject().ActiveInHierarchy()) continue;
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    }
    return out;
}
}  // namespace Engine
