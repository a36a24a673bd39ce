#pragma once
// Shakes the camera (the world target) and the UI layer roots (the UI targets) along a random direction
// that changes Frequency times over the shake, with an amplitude decaying quadratically to zero; every
// target ends exactly at its rest position. UI targets move opposite to the camera so the view shakes as
// one. Main thread only.
//
// The UI system lives above this folder, so its layer roots come in through a callback the composition
// gives (IUISystem::ShakeTargets).

#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"
#include "engine/core/Random.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Vector2.h"
#include "engine/tween/Tween.h"
#include "feedback/camera/ICameraShakeService.h"

#include <functional>
#include <optional>
#include <vector>

namespace Engine {
class Camera;
class Canvas;
class Transform;
}  // namespace Engine

namespace ZAV::Runtime::Services::Animation {

// One displaced transform of the current shake.
struct UnifiedTarget {
    Engine::Ref<Engine::Transform> Transform;
    // World position for the world target; anchored or local position for a UI target.
    Engine::Vector3 BasePosition;
    float Multiplier = 1.f;
    bool IsUi = false;
    bool UseWorldSpace = false;
    bool UseAnchored = false;
    Engine::Ref<Engine::Canvas> UiCanvas;
};

class CameraShakeService final : public ICameraShakeService {
public:
    using UiShakeTargets = std::function<std::vector<Engine::Transform*>()>;

    // Either may be absent. `seed` fixes the directions (tests); by default they come from entropy.
    CameraShakeService(Engine::Camera* camera, UiShakeTargets uiShakeTargets, std::optional<uint64_t> seed = {});
    ~CameraShakeService() override;
    CameraShakeService(const CameraShakeService&) = delete;
    CameraShakeService& operator=(const CameraShakeService&) = delete;

    void SetTargets(Engine::Transform* worldTarget, Engine::Transform* uiTarget) override;
    void Shake(const CameraShakeSettings& settings) override;
    void Stop(bool resetTargets = true) override;

    void CacheBasePositions();
    // Stops the shake and puts only the world target back.
    void CompleteWorldShake();
    float GetUiUnitsPerWorldUnit() const;
    float GetUiScaleFactor(int index) const;

    // Inspection for tests and tools.
    int ActivePriority() const { return _activePriority; }
    int PendingPriority() const { return _pendingPriority; }
    bool IsShaking() const { return _sharedTween.IsAlive(); }

private:
    Engine::Task<> StartAfterDelay(CameraShakeSettings settings, int requestId, int priority, float delay,
                                   Engine::CancellationToken token);
    void StartShakeImmediate(const CameraShakeSettings& settings, int requestId, int priority);
    bool TryStartShake(const CameraShakeSettings& settings, int priority);
    void CompleteTargets();
    void ResizeUiTargets(size_t count);
    void RestoreTargets();
    void RestoreWorldTarget();
    void StartUnifiedShake(std::vector<UnifiedTarget> targets, float duration, int frequency);
    void UpdateUnifiedShake(float elapsed, float duration, int frequency);
    Engine::Vector3 UiOffset(const UnifiedTarget& target, Engine::Vector3 worldOffset) const;
    Engine::Vector2 RandomDirection();
    void PlaceAtRest(const UnifiedTarget& target);

    Engine::Ref<Engine::Camera> _camera;
    UiShakeTargets _uiShakeTargets;

    Engine::Ref<Engine::Transform> _worldTarget;
    Engine::Vector3 _worldBasePosition;
    bool _hasWorldBase = false;

    std::vector<Engine::Ref<Engine::Transform>> _uiTargets;
    std::vector<Engine::Vector3> _uiBaseAnchoredPositions;
    std::vector<bool> _uiHasBase;
    std::vector<bool> _uiUseAnchored;
    std::vector<Engine::Ref<Engine::Canvas>> _uiCanvases;
    size_t _uiTargetCount = 0;
    bool _hasExplicitUiTargets = false;

    Engine::Vector3 _strength;
    Engine::Vector2 _strength2D;
    Engine::Tween _sharedTween;
    Engine::Random _random;
    Engine::Vector2 _currentDir;
    Engine::Vector2 _nextDir;
    int _currentStep = -1;
    std::vector<UnifiedTarget> _activeTargets;

    int _shakeRequestId = 0;
    int _activePriority = 0;
    int _pendingPriority = 0;

    Engine::CancellationTokenSource _lifetime;
};

}  // namespace ZAV::Runtime::Services::Animation
