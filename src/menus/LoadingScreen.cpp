/*
 * Shows scene loading progress on a bar and keeps the screen up for a minimum time. ShowAsync
 * notes the time, resets the floor and subscribes to the transition service; HideAsync waits out
 * the remaining time before it unsubscribes and hides. PlayIntroFillAsync instead fills the bar
 * over a given duration, with no service involved.
 */
#include "menus/LoadingScreen.h"

#include "engine/async/Delay.h"
#include "engine/core/Application.h"
#include "engine/di/Resolver.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "menus/ProgressBarWidget.h"

#include <algorithm>
#include <cmath>

namespace ZAV::Runtime::Core::UI::Displays::Screens {

namespace {
double UnscaledNow() {
    auto* app = Engine::Application::Current();
    return app ? app->GetTime().UnscaledTime() : 0.0;
}
}  // namespace

void LoadingScreen::Construct(Engine::Resolver& resolver) {
    _sceneTransitionService = resolver.TryResolve<Services::ISceneTransitionService>();
}

Widgets::ProgressBarWidget* LoadingScreen::FindBar() {
    // A bar given through SetProgressBar, or found earlier, is kept; the children are searched
    // only when there is none.
    if (!_progressBar) _progressBar = GetGameObject().GetComponentInChildren<Widgets::ProgressBarWidget>(true);
    return _progressBar.Get();
}

Engine::Task<> LoadingScreen::ShowAsync(bool playAnimation) {
    // This is not a coroutine, so the setup runs at the call itself, before the base task is
    // awaited.
    _shownAt = UnscaledNow();
    _hasShown = true;
    _progressFloor = 0.f;
    if (auto* bar = FindBar(); bar != nullptr && _sceneTransitionService) {
        // This screen feeds its bar itself; the bar must not follow the global resources as well.
        bar->SetUseResourceLifecycle(false);
        bar->SetProgress(_sceneTransitionService->Progress());
        _progressSubscription =
            _sceneTransitionService->ProgressChanged().Subscribe([this](float value) { HandleProgressChanged(value); });
    }
    return BaseScreen::ShowAsync(playAnimation);
}

void LoadingScreen::HandleProgressChanged(float value) {
    auto* bar = _progressBar.Get();
    if (bar == nullptr) return;
    // Clamping comes first so that the floor stays within 0 to 1: after 0.6, a value of 0.4 is
    // dropped and 1.3 is shown as 1.
    value = std::clamp(value, 0.f, 1.f);
    // The bar never runs backwards past what it has shown.
    if (value < _progressFloor) return;
    _progressFloor = value;
    bar->SetProgress(value);
}

Engine::Task<> LoadingScreen::PlayIntroFillAsync(float durationSeconds) {
    auto* bar = FindBar();
    if (bar == nullptr) co_return;
    bar->SetUseResourceLifecycle(false);
    bar->SetProgressImmediate(0.f);
    _progressFloor = 0.f;
    if (durationSeconds > 0.f) {
        bar->SetProgressWithDuration(1.f, durationSeconds);
        try {
            co_await Engine::DelayUnscaled(durationSeconds, DestroyCancellationToken());
        } catch (const Engine::OperationCanceled&) {
            co_return;
        }
        // The bar may have been destroyed during the wait, so the reference is read again rather
        // than reusing the earlier pointer.
        if (auto* live = _progressBar.Get()) live->SetProgressImmediate(1.f);
    } else {
        bar->SetProgressImmediate(1.f);
    }
    _progressFloor = 1.f;
}

void LoadingScreen::ShowError(const std::string& message) {
    if (auto* label = _errorLabel.Get()) {
        label->SetText(message);
        label->GetGameObject().SetActive(true);
    }
    if (auto* bar = _progressBar.Get()) bar->GetGameObject().SetActive(false);
}

Engine::Task<> LoadingScreen::WaitForMinimumDisplayAsync() {
    if (!_hasShown || _minimumDisplaySeconds <= 0.f) co_return;
    const double remaining = _minimumDisplaySeconds - (UnscaledNow() - _shownAt);
    if (remaining > 0) {
        // Rounds up to whole milliseconds so the wait is not cut short: 0.2504 s left becomes
        // 0.251 s.
        co_await Engine::DelayUnscaled(std::ceil(remaining * 1000.0) / 1000.0, DestroyCancellationToken());
    }
}

Engine::Task<> LoadingScreen::HideAsync(bool playAnimation) {
    try {
        co_await WaitForMinimumDisplayAsync();
    } catch (const Engine::OperationCanceled&) {
        // A cancelled wait means the screen is being destroyed, so the base hide is not started.
        co_return;
    }
    _progressSubscription.Reset();
    co_await BaseScreen::HideAsync(playAnimation);
}

void LoadingScreen::OnDestroy() {
    _progressSubscription.Reset();
    BaseScreen::OnDestroy();
}

}  // namespace ZAV::Runtime::Core::UI::Displays::Screens
