/*
 * Shows a title and hides it again after the display duration. ShowAsync starts the delay once the
 * base class has finished showing, and both the delay and an outside caller end in HideAsync,
 * which raises Closed.
 */
#include "menus/overlays/TitleOverlay.h"

#include "engine/async/Delay.h"

#include <algorithm>

namespace ZAV::Runtime::Core::UI::Displays::Overlays {

void TitleOverlay::SetTitleSprite(std::shared_ptr<Engine::Sprite> sprite) {
    auto* image = _titleImage.Get();
    // A null sprite keeps the picture already there.
    if (image && sprite) image->SetSprite(std::move(sprite));
}

void TitleOverlay::SetDisplayDuration(float seconds) {
    // For example, 0.1 becomes 0.5 and 30 becomes 10. The value is read when the delay starts, so
    // a change does not affect one already running.
    _displayDuration = std::clamp(seconds, 0.5f, 10.f);
}

Engine::Task<> TitleOverlay::ShowAsync(bool playAnimation) {
    // A delay left from an earlier showing would otherwise hide this one too soon.
    CancelAutoDismiss();
    SetCloseOnTap(false);
    co_await BaseOverlay::ShowAsync(playAnimation);
    _autoDismissCts = std::make_unique<Engine::CancellationTokenSource>(
        Engine::CancellationTokenSource::CreateLinked(DestroyCancellationToken()));
    AutoDismissAsync(_autoDismissCts->Token()).Forget();
}

Engine::Task<> TitleOverlay::AutoDismissAsync(Engine::CancellationToken token) {
    try {
        co_await Engine::DelayUnscaled(_displayDuration, token);
    } catch (const Engine::OperationCanceled&) {
        co_return;
    }
    if (token.IsCancellationRequested()) co_return;
    co_await HideAsync(true);
}

Engine::Task<> TitleOverlay::HideAsync(bool playAnimation) {
    // Stops a pending delay, so an early hide is not followed by a second one.
    CancelAutoDismiss();
    co_await BaseOverlay::HideAsync(playAnimation);
    _closed.Invoke();
}

void TitleOverlay::CancelAutoDismiss() {
    if (!_autoDismissCts) return;
    _autoDismissCts->Cancel();
    _autoDismissCts.reset();
}

void TitleOverlay::OnDestroy() {
    CancelAutoDismiss();
    BaseOverlay::OnDestroy();
}

}  // namespace ZAV::Runtime::Core::UI::Displays::Overlays
