/*
 * Runs a banner's auto-hide timer around the base element's show and hide. A show stops the old
 * timer and starts a new one only after the show has finished, so animation time is not taken from
 * the delay. Hiding and disposing cancel the timer, while a tap or an elapsed delay also tells the
 * listener that the banner hid itself.
 */
#include "ui/elements/BaseBanner.h"

#include "engine/async/Delay.h"
#include "engine/core/Log.h"

#include <exception>

namespace ZAV::Runtime::Services {

std::optional<std::chrono::duration<float>> BaseBanner::AutoHideAfter() const {
    // Zero is a real delay, not "off": 0 gives a timer of no length, 3 gives three seconds, and -1
    // gives no timer.
    if (_autoHideSeconds < 0.f) return std::nullopt;
    return std::chrono::duration<float>(_autoHideSeconds);
}

Engine::Task<> BaseBanner::ShowAsync(bool playAnimation) {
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
    // The hide runs detached, so its exceptions are caught and logged here instead of reaching a
    // caller.
    [](Engine::Task<> hide) -> Engine::Task<> {
        try {
            co_await hide;
        } catch (const std::exception& error) {
            Engine::Log::Error(std::string("Error while hiding banner: ") + error.what());
        }
    }(HideAsync(false))
                                   .Forget();
    NotifyHiddenByItself();
}

void BaseBanner::RestartTimer() {
    CancelTimer();
    const auto delay = AutoHideAfter();
    // A negative setting means the banner stays until it is hidden.
    if (!delay) return;
    const double seconds = static_cast<double>(delay->count());
    _cancellationTokenSource = std::make_unique<Engine::CancellationTokenSource>();
    AutoHideAsync(Engine::Ref<BaseBanner>(this), seconds, _cancellationTokenSource->Token()).Forget();
}

void BaseBanner::CancelTimer() {
    if (!_cancellationTokenSource) return;
    _cancellationTokenSource->Cancel();
    _cancellationTokenSource.reset();
}

// Static with a checked reference, because the banner can be destroyed during the delay or the
// hide.
Engine::Task<> BaseBanner::AutoHideAsync(Engine::Ref<BaseBanner> self, double seconds,
                                         Engine::CancellationToken token) {
    co_await Engine::Delay(seconds, token);
    BaseBanner* banner = self.Get();
    if (!banner) co_return;
    co_await banner->HideAsync(false);
    if (BaseBanner* live = self.Get()) live->NotifyHiddenByItself();
}

}  // namespace ZAV::Runtime::Services
