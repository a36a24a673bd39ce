/*
 * Moves a fill image and a percent label towards a target value, a step per frame. Callers or the
 * resource service set the target, Update brings the shown value closer, and Draw writes it to the
 * image and the label. When the bar follows the service, it subscribes first and then reads the
 * current state, and on completion it can ask for the next scene once.
 */
#include "menus/ProgressBarWidget.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/di/Resolver.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scenes/ISceneNavigator.h"
#include "scenes/ISceneTransitionService.h"
#include "scenes/ResourceLifecycleService.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace ZAV::Runtime::Core::UI::Widgets {

namespace {
float Clamp01(float value) {
    return std::clamp(value, 0.f, 1.f);
}
// The tolerance grows with the values: 0.5 and 0.5000003 count as equal, as they differ by less
// than 0.0000005. The tiny second term keeps the limit above zero, so that 0 equals 0 under the
// strict comparison.
bool Approximately(float a, float b) {
    return std::fabs(a - b) <
           std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)), 8.f * std::numeric_limits<float>::denorm_min());
}
}  // namespace

void ProgressBarWidget::Construct(Engine::Resolver& resolver) {
    // Each of the three may be missing, so the code below checks them before use.
    _resourceLifecycle = resolver.TryResolve<Services::ResourceLifecycleService>();
    _sceneNavigator = resolver.TryResolve<Services::ISceneNavigator>();
    _sceneTransitionService = resolver.TryResolve<Services::ISceneTransitionService>();
}

int ProgressBarWidget::Percent(float value) {
    const float scaled = Clamp01(value) * 100.f;
    // In the default rounding mode halves go to the even number: 0.125 gives 12.5 and shows 12.
    return static_cast<int>(std::nearbyint(scaled));
}

void ProgressBarWidget::SetProgress(float value) {
    _targetFill = Clamp01(value);
}

void ProgressBarWidget::SetProgressWithDuration(float value, float durationSeconds) {
    // The target must be set first, because the speed is worked out from the distance to it.
    SetProgress(value);
    ApplyFillSpeedOverride(durationSeconds);
}

void ProgressBarWidget::SetProgressImmediate(float value) {
    _currentFill = _targetFill = Clamp01(value);
    Draw();
}

void ProgressBarWidget::Start() {
    BaseWidget::Start();
    // What the bar holds now, which is empty unless its owner filled it before the first frame.
    Draw();
    // SetUseResourceLifecycle may have subscribed before the first frame; the flag prevents doing
    // it twice.
    if (_useResourceLifecycle && !_isSubscribed) {
        Subscribe();
        SyncWithService();
    }
}

void ProgressBarWidget::OnDisable() {
    Unsubscribe();
    BaseWidget::OnDisable();
}

void ProgressBarWidget::SetUseResourceLifecycle(bool enabled) {
    if (enabled == _useResourceLifecycle) return;
    _useResourceLifecycle = enabled;
    if (!enabled) {
        Unsubscribe();
        return;
    }
    Subscribe();
    // Events sent before the subscription are lost to this bar, so the present state is read once
    // to catch up.
    SyncWithService();
}

void ProgressBarWidget::Subscribe() {
    if (!_useResourceLifecycle) return;
    if (!_resourceLifecycle) {
        Engine::Log::Warning("[ProgressBarWidget] ResourceLifecycleService reference is missing.");
        return;
    }
    if (_isSubscribed) return;
    _progressed =
        _resourceLifecycle->GlobalResourcesProgressed().Subscribe([this](float value) { HandleProgress(value); });
    _loaded = _resourceLifecycle->GlobalResourcesLoaded().Subscribe([this] { HandleCompleted(); });
    _isSubscribed = true;
}

void ProgressBarWidget::Unsubscribe() {
    if (!_resourceLifecycle || !_isSubscribed) return;
    _progressed.Reset();
    _loaded.Reset();
    _isSubscribed = false;
}

void ProgressBarWidget::SyncWithService() {
    if (!_resourceLifecycle) return;
    SetProgress(_resourceLifecycle->GlobalResourceProgress());
    if (_resourceLifecycle->AreGlobalResourcesLoaded()) Complete(_autoNavigateOnComplete);
}

// Sets the target to full and stops listening. The scene change is requested at once, without
// waiting for Update to finish the fill; the transition service is preferred and the navigator is
// the fallback.
void ProgressBarWidget::Complete(bool navigate) {
    SetProgress(1.f);
    Unsubscribe();
    if (_hasNavigated || !navigate) return;
    // Once per bar, also when it could not go: a bar without services does not try again.
    _hasNavigated = true;
    if (_sceneTransitionService) {
        _sceneTransitionService->TransitionToAsync(_destinationScene).Forget();
    } else if (_sceneNavigator) {
        _sceneNavigator->LoadScene(_destinationScene);
    } else {
        Engine::Log::Warning("[ProgressBarWidget] SceneNavigator reference is missing.");
    }
}

void ProgressBarWidget::Update() {
    if (Approximately(_currentFill, _targetFill)) {
        ClearFillSpeedOverride();
        return;
    }
    auto* app = Engine::Application::Current();
    // Unscaled time keeps the bar moving while the game's time is scaled or stopped. Without an
    // application the step is 0 and the bar stands still.
    const float step = (app ? app->GetTime().UnscaledDeltaTime() : 0.f) * _fillSpeed;
    const float distance = _targetFill - _currentFill;
    // The last step lands on the target instead of passing it. With a step of 0.2, a bar at 0.5
    // bound for 0.6 goes straight to 0.6; the fill can also run backwards.
    _currentFill = std::fabs(distance) <= step ? _targetFill : _currentFill + (distance > 0 ? step : -step);
    Draw();
    if (Approximately(_currentFill, _targetFill)) ClearFillSpeedOverride();
}

void ProgressBarWidget::Draw() {
    if (auto* image = _fillImage.Get()) image->SetFillAmount(_currentFill);
    // The number reads what the bar shows, so it never says 100 % over a bar still on its way.
    UpdateLabel(_currentFill);
}

void ProgressBarWidget::UpdateLabel(float value) {
    if (auto* label = _progressLabel.Get()) label->SetText(std::to_string(Percent(value)) + "%");
}

// Picks the speed that covers the remaining distance in the given time: from 0.2 to 0.8 in 2
// seconds is 0.3 per second. A duration of zero or less falls back to the default speed and does
// not jump. The override lasts until the bar reaches its target, so a plain SetProgress in between
// keeps this speed.
void ProgressBarWidget::ApplyFillSpeedOverride(float durationSeconds) {
    const float distance = std::fabs(_targetFill - _currentFill);
    if (durationSeconds <= 0.f || distance <= std::numeric_limits<float>::denorm_min()) {
        ClearFillSpeedOverride();
        return;
    }
    _fillSpeed = distance / durationSeconds;
    _hasFillSpeedOverride = true;
}

void ProgressBarWidget::ClearFillSpeedOverride() {
    if (!_hasFillSpeedOverride) return;
    _fillSpeed = _defaultFillSpeed;
    _hasFillSpeedOverride = false;
}

}  // namespace ZAV::Runtime::Core::UI::Widgets
