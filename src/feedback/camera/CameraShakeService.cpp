/*
 * Shakes a world target and a set of UI targets with one shared tween, so they move in step and
 * fade together. A request passes a priority check, waits out its delay if it has one, and starts
 * only if no newer request was accepted meanwhile. Starting puts the targets of an interrupted
 * shake back at rest, records rest positions and gives the tween its own target list. Each update
 * places a target at its rest position plus a fresh offset, so rest positions must be recorded
 * while nothing is displaced.
 */
#include "feedback/camera/CameraShakeService.h"

#include "engine/async/Delay.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Application.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace ZAV::Runtime::Services::Animation {

using Engine::Vector2;
using Engine::Vector3;

namespace {

Engine::Canvas* CanvasAbove(Engine::Transform* target) {
    return target ? target->GetGameObject().GetComponentInParent<Engine::Canvas>(true) : nullptr;
}

}  // namespace

CameraShakeService::CameraShakeService(Engine::Camera* camera, UiShakeTargets uiShakeTargets,
                                       std::optional<uint64_t> seed)
    : _camera(camera), _uiShakeTargets(std::move(uiShakeTargets)) {
    if (seed) _random.Seed(*seed);
}

CameraShakeService::~CameraShakeService() {
    // Delayed starts and the tween's callbacks both use this service, so both are ended before it
    // goes.
    _lifetime.Cancel();
    _sharedTween.Kill();
}

void CameraShakeService::SetTargets(Engine::Transform* worldTarget, Engine::Transform* uiTarget) {
    // Capturing while a shake displaces the targets would take displaced points as rest positions.
    if (_sharedTween.IsAlive())
        for (const auto& target : _activeTargets) PlaceAtRest(target);
    _worldTarget = worldTarget;
    if (uiTarget) {
        ResizeUiTargets(1);
        _uiTargets[0] = uiTarget;
        _uiCanvases[0] = CanvasAbove(uiTarget);
        // Keeps CompleteTargets from asking the target provider. Passing null instead empties the
        // list, and the next shake asks the provider again.
        _hasExplicitUiTargets = true;
    } else {
        ResizeUiTargets(0);
        _hasExplicitUiTargets = false;
    }
    CacheBasePositions();
}

void CameraShakeService::Shake(const CameraShakeSettings& settings) {
    int priority = std::max(0, settings.Priority);
    float delay = std::max(0.f, settings.Delay);
    // While priority 5 is shaking, a request of 3 is dropped and one of 5 or more takes over. A
    // delayed request with a priority above zero blocks weaker ones in the same way before it has
    // started.
    if (priority < std::max(_activePriority, _pendingPriority) && (_sharedTween.IsAlive() || _pendingPriority > 0))
        return;
    // The new number also outdates an accepted request still waiting out its delay, so at most the
    // latest one starts.
    int requestId = ++_shakeRequestId;
    if (delay <= 0.f) {
        _pendingPriority = 0;
        StartShakeImmediate(settings, requestId, priority);
    } else {
        _pendingPriority = priority;
        StartAfterDelay(settings, requestId, priority, delay, _lifetime.Token()).Forget();
    }
}

// Takes the settings by value because the caller's object may be gone when the delay ends.
Engine::Task<> CameraShakeService::StartAfterDelay(CameraShakeSettings settings, int requestId, int priority,
                                                   float delay, Engine::CancellationToken token) {
    co_await Engine::Delay(delay, token);
    StartShakeImmediate(settings, requestId, priority);
}

void CameraShakeService::StartShakeImmediate(const CameraShakeSettings& settings, int requestId, int priority) {
    // A later request owns the arbitration state now.
    if (requestId != _shakeRequestId) return;
    // A request that ends without shaking must not keep blocking weaker ones with its pending priority.
    if (!TryStartShake(settings, priority)) _pendingPriority = 0;
}

bool CameraShakeService::TryStartShake(const CameraShakeSettings& settings, int priority) {
    if (_sharedTween.IsAlive() && _activePriority > priority) return false;
    // An interrupted shake's targets go back to their rest first, so the new shake captures the same rest
    // positions and nothing drifts.
    if (_sharedTween.IsAlive())
        for (const auto& target : _activeTargets) PlaceAtRest(target);

    // The order matters: filling in the UI targets resizes the arrays and clears their rest
    // positions, so recording has to follow.
    CompleteTargets();
    CacheBasePositions();

    float duration = std::max(0.f, settings.Duration);
    const Vector3 s = settings.Strength;
    // The duration is a divisor in each update, so zero must not get through.
    if (duration <= 0.f || Vector3::Dot(s, s) < 9.9999994e-11f) return false;

    _activePriority = priority;
    _pendingPriority = 0;
    _strength = s;
    _strength2D = {std::fabs(s.x), std::fabs(s.y)};
    // The shake moves only along two axes. A strength of (0, 0, 0.5) would therefore show nothing,
    // so its depth is used for both and gives (0.5, 0.5); (0.3, -0.2, 0.5) simply gives (0.3,
    // 0.2).
    if (s.x * s.x + s.y * s.y <= 1e-6f) _strength2D = {std::fabs(s.z), std::fabs(s.z)};

    std::vector<UnifiedTarget> targets;
    float worldMultiplier = std::max(0.f, settings.WorldStrengthMultiplier);
    if (_worldTarget.IsAlive() && _hasWorldBase && worldMultiplier > 0.f)
        targets.push_back({_worldTarget, _worldBasePosition, worldMultiplier, false, true, false, nullptr});
    float uiMultiplier = std::max(0.f, settings.UiStrengthMultiplier);
    if (uiMultiplier > 0.f)
        for (size_t i = 0; i < _uiTargetCount; ++i)
            if (_uiTargets[i].IsAlive() && _uiHasBase[i])
                targets.push_back({_uiTargets[i], _uiBaseAnchoredPositions[i], uiMultiplier, true, false,
                                   _uiUseAnchored[i], _uiCanvases[i]});
    if (targets.empty()) return true;

    StartUnifiedShake(std::move(targets), duration, std::max(1, settings.Frequency));
    return true;
}

void CameraShakeService::Stop(bool resetTargets) {
    _sharedTween.Kill();
    _activePriority = 0;
    // Without the reset, the targets stay wherever the last update put them.
    if (resetTargets) RestoreTargets();
}

void CameraShakeService::CompleteWorldShake() {
    _sharedTween.Kill();
    _activePriority = 0;
    RestoreWorldTarget();
}

void CameraShakeService::CompleteTargets() {
    // With no live world target, the camera itself is shaken.
    if (!_worldTarget.IsAlive() && _camera.IsAlive()) _worldTarget = &_camera->GetTransform();
    // The provider is asked only while the list is empty. One that returns no roots is asked again
    // at the next shake, while a filled list is kept until SetTargets changes it.
    if (!_hasExplicitUiTargets && _uiTargetCount == 0 && _uiShakeTargets) {
        auto roots = _uiShakeTargets();
        ResizeUiTargets(roots.size());
        for (size_t i = 0; i < roots.size(); ++i) {
            _uiTargets[i] = roots[i];
            _uiCanvases[i] = CanvasAbove(roots[i]);
        }
    }
}

void CameraShakeService::ResizeUiTargets(size_t count) {
    // The arrays run in parallel by target index and must keep equal lengths. An unchanged count
    // keeps their contents; any other count wipes them.
    if (count == _uiTargetCount && _uiTargets.size() == count) return;
    _uiTargets.assign(count, nullptr);
    _uiBaseAnchoredPositions.assign(count, {});
    _uiHasBase.assign(count, false);
    _uiUseAnchored.assign(count, false);
    _uiCanvases.assign(count, nullptr);
    _uiTargetCount = count;
}

void CameraShakeService::CacheBasePositions() {
    _hasWorldBase = _worldTarget.IsAlive();
    if (_hasWorldBase) _worldBasePosition = _worldTarget->Position();
    for (size_t i = 0; i < _uiTargetCount; ++i) {
        Engine::Transform* target = _uiTargets[i].Get();
        _uiHasBase[i] = target != nullptr;
        if (!target) continue;
        auto* rect = dynamic_cast<Engine::RectTransform*>(target);
        // Remembers which kind of position was recorded, anchored or local, because restoring must
        // write back the same kind.
        _uiUseAnchored[i] = rect != nullptr;
        _uiBaseAnchoredPositions[i] =
            rect ? Vector3{rect->AnchoredPosition().x, rect->AnchoredPosition().y, 0.f} : target->LocalPosition();
    }
}

void CameraShakeService::RestoreWorldTarget() {
    if (_worldTarget.IsAlive() && _hasWorldBase) _worldTarget->SetPosition(_worldBasePosition);
}

void CameraShakeService::RestoreTargets() {
    RestoreWorldTarget();
    for (size_t i = 0; i < _uiTargetCount; ++i) {
        Engine::Transform* target = _uiTargets[i].Get();
        if (!target || !_uiHasBase[i]) continue;
        auto* rect = dynamic_cast<Engine::RectTransform*>(target);
        if (_uiUseAnchored[i] && rect)
            rect->SetAnchoredPosition(_uiBaseAnchoredPositions[i].XY());
        else
            target->SetLocalPosition(_uiBaseAnchoredPositions[i]);
    }
}

// Reads the rest position from the shake's own list, not from the cached arrays, which SetTargets
// may have replaced while the tween runs on.
void CameraShakeService::PlaceAtRest(const UnifiedTarget& target) {
    Engine::Transform* transform = target.Transform.Get();
    if (!transform) return;
    if (!target.IsUi) {
        transform->SetPosition(target.BasePosition);
        return;
    }
    auto* rect = dynamic_cast<Engine::RectTransform*>(transform);
    if (target.UseAnchored && rect)
        rect->SetAnchoredPosition(target.BasePosition.XY());
    else
        transform->SetLocalPosition(target.BasePosition);
}

void CameraShakeService::StartUnifiedShake(std::vector<UnifiedTarget> targets, float duration, int frequency) {
    _sharedTween.Kill();
    _activeTargets = std::move(targets);
    // Step -1 matches no real step, so the first update, at step 0, takes up the direction drawn
    // below and draws the one after it.
    _currentStep = -1;
    _currentDir = {0.f, 0.f};
    _nextDir = RandomDirection();
    for (const auto& target : _activeTargets) PlaceAtRest(target);

    auto* tweens = Engine::TweenManager::Current();
    if (!tweens) return;
    // The value runs from 0 to the duration over that same duration, and the ease is linear, so
    // the callback receives elapsed seconds.
    _sharedTween = tweens->Value(0.f, duration, duration, [this, duration, frequency](float elapsed) {
        UpdateUnifiedShake(elapsed, duration, frequency);
    });
    _sharedTween.SetEase(Engine::Ease::Linear).SetLoops(1).OnComplete([this] {
        for (const auto& target : _activeTargets) PlaceAtRest(target);
        _activePriority = 0;
    });
}

// Frequency counts direction changes over the whole shake, not per second. With duration 2,
// frequency 10 and 0.5 elapsed, t is 0.25 and s is 2.5, so the offset lies halfway between the
// directions of steps 2 and 3. The decay is 0.75 squared, about 0.56, and reaches zero at the end.
void CameraShakeService::UpdateUnifiedShake(float elapsed, float duration, int frequency) {
    float t = elapsed / duration;
    float s = t * static_cast<float>(frequency);
    int step = static_cast<int>(std::floor(s));
    if (step != _currentStep) {
        _currentDir = _nextDir;
        _currentStep = step;
        _nextDir = RandomDirection();
    }
    // At frequency 1 there is no blending, so the shake keeps a single direction while it fades.
    float blend = frequency >= 2 ? std::clamp(s - static_cast<float>(step), 0.f, 1.f) : 0.f;
    Vector2 dir = _currentDir + (_nextDir - _currentDir) * blend;
    float remaining = 1.f - std::clamp(t, 0.f, 1.f);
    float decay = remaining * remaining;

    Vector3 right{1.f, 0.f, 0.f};
    Vector3 up{0.f, 1.f, 0.f};
    // The offset lies in the camera's view plane; without a camera the world's x and y axes serve.
    if (_camera.IsAlive()) {
        right = _camera->GetTransform().Right();
        up = _camera->GetTransform().Up();
    }
    for (const auto& target : _activeTargets) {
        Engine::Transform* transform = target.Transform.Get();
        if (!transform) continue;
        Vector3 offset = (right * (dir.x * _strength2D.x) + up * (dir.y * _strength2D.y)) * (decay * target.Multiplier);
        if (!target.IsUi) {
            transform->SetPosition(target.BasePosition + offset);
            continue;
        }
        // The offset is subtracted for UI. When the camera itself moves right, the scene appears
        // to move left, and the UI goes left with it.
        auto* rect = dynamic_cast<Engine::RectTransform*>(transform);
        if (target.UseAnchored && rect)
            rect->SetAnchoredPosition((target.BasePosition - UiOffset(target, offset)).XY());
        else
            transform->SetLocalPosition(target.BasePosition - offset);
    }
}

// Turns a world offset into the units of the target's parent: the rest point and the displaced
// point are both projected to the screen and back onto the parent's plane, and their difference is
// the result. The target's transform must be alive, which the caller checks.
Vector3 CameraShakeService::UiOffset(const UnifiedTarget& target, Vector3 worldOffset) const {
    Engine::Transform* transform = target.Transform.Get();
    auto* parent = dynamic_cast<Engine::RectTransform*>(transform->Parent());
    if (!parent) {
        Vector3 here = transform->Position();
        // Subtracting two converted points cancels the translation and leaves only the effect of
        // rotation and scale.
        Vector3 d = transform->InverseTransformPoint(here + worldOffset) - transform->InverseTransformPoint(here);
        return {d.x, d.y, 0.f};
    }
    Engine::Canvas* canvas = target.UiCanvas.Get();
    Engine::Camera* canvasCamera = canvas ? canvas->RootCanvas()->WorldCamera() : nullptr;
    Engine::Camera* camera = canvasCamera ? canvasCamera : _camera.Get();

    auto project = [&](Vector3 world) { return camera ? camera->WorldToScreenPoint(world) : world; };
    auto toParentPlane = [&](Vector3 screen) {
        if (!canvasCamera) {
            // A canvas drawn without a camera has screen pixels as its world units.
            return parent->InverseTransformPoint({screen.x, screen.y, parent->Position().z});
        }
        Engine::Ray ray = canvasCamera->ScreenPointToRay(screen.XY());
        Vector3 normal = parent->Forward();
        float facing = Vector3::Dot(ray.direction, normal);
        // A ray almost parallel to the plane would mean dividing by nearly zero, so its origin is
        // used instead.
        if (std::fabs(facing) < 1e-6f) return parent->InverseTransformPoint(ray.origin);
        // Distance along the ray to the plane: with the plane 10 units off along its normal, a
        // facing of 1 gives 10 and a facing of 0.5 gives 20.
        float along = Vector3::Dot(parent->Position() - ray.origin, normal) / facing;
        return parent->InverseTransformPoint(ray.origin + ray.direction * along);
    };

    Vector3 restWorld = parent->TransformPoint(target.BasePosition);
    Vector3 from = toParentPlane(project(restWorld));
    Vector3 to = toParentPlane(project(restWorld + worldOffset));
    return {to.x - from.x, to.y - from.y, 0.f};
}

Vector2 CameraShakeService::RandomDirection() {
    Vector2 d{2.f * _random.Value() - 1.f, 2.f * _random.Value() - 1.f};
    float length = d.Magnitude();
    // Scaled to length 1 so that strength alone sets the size. A vector too short to divide by its
    // length is returned as it is.
    return length > 0.00001f ? d * (1.f / length) : d;
}

float CameraShakeService::GetUiUnitsPerWorldUnit() const {
    if (!_camera.IsAlive()) return 1.f;
    float height = static_cast<float>(_camera->PixelHeight());
    if (height <= 0.f)
        if (auto* app = Engine::Application::Current()) height = static_cast<float>(app->GetRenderer().Height());
    // The orthographic size is half the visible height, so 1920 pixels at size 5 give 192 per
    // world unit. The lower bound prevents a division by zero.
    return height / std::max(0.0001f, 2.f * _camera->OrthographicSize());
}

float CameraShakeService::GetUiScaleFactor(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= _uiTargetCount) return 1.f;
    Engine::Canvas* canvas = _uiCanvases[index].Get();
    if (!canvas) return 1.f;
    float factor = canvas->ScaleFactor();
    // A bad index, a missing canvas and a factor of zero or less all yield 1, so the result can be
    // used as a divisor.
    return factor > 0.f ? factor : 1.f;
}

}  // namespace ZAV::Runtime::Services::Animation
