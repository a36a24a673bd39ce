/*
 * Runs a banner that a timer or a tap can hide. ShowAsync starts the timer once the base show has
 * finished, while hiding a visible banner or disposing cancels it. Each timer has its own
 * cancellation source, and starting a new one cancels the one before.
 */
#include "ui/BaseBanner.h"

#include "engine/async/Delay.h"
#include "engine/core/Log.h"

#include <exception>

namespace ZAV::Runtime::Services {

std::optional<std::chrono::duration<float>> BaseBanner::AutoHideAfter() const {
    if (_autoHideSeconds < 0.f) return std::nullopt;
    return std::chrono::duration<float>(_autoHideSeconds);
}

Engine::Task<> BaseBanner::ShowAsync(bool playAnimation) {
    // The Ref notices if the banner is destroyed while the show is awaited; in that case no timer
    // is started.
    Engine::Ref<BaseBanner> self(this);
    CancelTimer();
    co_await BaseElement::ShowAsync(playAnimation);
    if (self) RestartTimer();
}

Engine::Task<> BaseBanner::HideAsync(bool playAnimation) {
    if (!IsVisible()) return Engine::Task<>::CompletedTask();
    CancelTimer();
    return BaseElement::HideAsync(playAnimation);
}

Engine::Task<> BaseBanner::DisposeAsync() {
    CancelTimer();
    return BaseElement::DisposeAsync();
}

void BaseBanner::OnPointerClick(Engine::PointerEventData& /*data*/) {
    if (!_dismissOnTap) return;
    // The task is a parameter, not a capture, so the coroutine's frame owns it after this
    // temporary lambda is gone. The catch logs a failed hide, which nobody awaits.
    [](Engine::Task<> hide) -> Engine::Task<> {
        try {
            co_await hide;
        } catch (const std::exception& error) {
            Engine::Log::Error(std::string("Error while hiding banner: ") + error.what());
        }
    }(HideAsync(false))
                                   .Forget();
}

void BaseBanner::RestartTimer() {
    CancelTimer();
    const auto delay = AutoHideAfter();
    const double seconds = delay ? static_cast<double>(delay->count()) : 0.0;
    _cancellationTokenSource = std::make_unique<Engine::CancellationTokenSource>();
    AutoHideAsync(Engine::Ref<BaseBanner>(this), seconds, _cancellationTokenSource->Token()).Forget();
}

void BaseBanner::CancelTimer() {
    if (!_cancellationTokenSource) return;
    _cancellationTokenSource->Cancel();
    _cancellationTokenSource.reset();
}

// Works through `self` instead of `this`, since the banner may be destroyed during the delay; the
// Ref then yields null and nothing is hidden.
Engine::Task<> BaseBanner::AutoHideAsync(Engine::Ref<BaseBanner> self, double seconds,
                                         Engine::CancellationToken token) {
    co_await Engine::Delay(seconds, token);
    if (BaseBanner* banner = self.Get()) co_await banner->HideAsync(false);
}

}  // namespace ZAV::Runtime::Services
