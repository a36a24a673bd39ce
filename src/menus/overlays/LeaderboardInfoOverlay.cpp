/*
 * Shows a description and counts down to a fixed end time. SetContent turns the remaining span
 * into that end time and starts the timer; each tick then works out the label afresh from the
 * clock, so late ticks do not add up to an error. One token source belongs to the running
 * countdown, and a restart, a hide or the destruction of the overlay cancels it.
 */
#include "menus/overlays/LeaderboardInfoOverlay.h"

#include "engine/async/Delay.h"
#include "engine/di/Resolver.h"
#include "events/EventBus.h"
#include "ui/system/IUISystem.h"

#include <cstdio>

namespace ZAV::Runtime::Core::UI::Displays::Overlays {

void LeaderboardInfoOverlay::Construct(Engine::Resolver& resolver) {
    BaseOverlay::Construct(resolver);
    _eventBus = resolver.TryResolve<EventBus>();
    _uiSystem = resolver.TryResolve<Services::IUISystem>();
}

void LeaderboardInfoOverlay::Start() {
    BaseOverlay::Start();
    if (auto* button = _closeButton.Get())
        _closeListener = button->OnClick().Subscribe([this] { HandleCloseClicked(); });
}

void LeaderboardInfoOverlay::OnDestroy() {
    _closeListener.Reset();
    CancelTimer();
    BaseOverlay::OnDestroy();
}

void LeaderboardInfoOverlay::SetContent(const std::optional<std::string>& description, Span remaining) {
    SetDescription(description.value_or(""));
    SetRemainingTime(remaining);
}

void LeaderboardInfoOverlay::SetDescription(const std::string& text) {
    if (auto* label = _descriptionText.Get()) label->SetText(text);
}

void LeaderboardInfoOverlay::SetRemainingTime(Span remaining) {
    // A span of -5 s is clamped to zero, so the end time is never set before the present.
    _endTimeUtc = Now() + ClampRemaining(remaining);
    StartTimer();
}

LeaderboardInfoOverlay::Span LeaderboardInfoOverlay::ClampRemaining(Span remaining) {
    return remaining < Span::zero() ? Span::zero() : remaining;
}

std::string LeaderboardInfoOverlay::FormatRemainingTime(Span remaining) {
    if (remaining <= Span::zero()) return "00:00:00";
    const long long total = remaining.count();
    char text[80];  // room for any hour count, so the compiler sees no truncation
    // Whole hours, not wrapped at a day.
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", total / 3600, (total / 60) % 60, total % 60);
    return text;
}

void LeaderboardInfoOverlay::StartTimer() {
    // The earlier loop is stopped first, so that two countdowns never write to the same label.
    CancelTimer();
    _timerCts = std::make_unique<Engine::CancellationTokenSource>(
        Engine::CancellationTokenSource::CreateLinked(DestroyCancellationToken()));
    // Draws the label at once; the loop waits a full delay before its first update.
    UpdateRemainingLabel();
    CountdownAsync(_timerCts->Token()).Forget();
}

void LeaderboardInfoOverlay::CancelTimer() {
    _counting = false;
    if (!_timerCts) return;
    _timerCts->Cancel();
    _timerCts.reset();
}

Engine::Task<> LeaderboardInfoOverlay::CountdownAsync(Engine::CancellationToken token) {
    _counting = true;
    while (!token.IsCancellationRequested()) {
        try {
            co_await Engine::DelayUnscaled(1.0, token);
        } catch (const Engine::OperationCanceled&) {
            co_return;
        }
        // The label is drawn before the end test, so the last tick still writes "00:00:00". A
        // countdown started at zero also runs through one delay before it ends.
        UpdateRemainingLabel();
        if (Now() >= _endTimeUtc) break;
    }
    // A cancelled loop leaves the flag alone, because a newer countdown may already have set it.
    if (!token.IsCancellationRequested()) _counting = false;
}

void LeaderboardInfoOverlay::UpdateRemainingLabel() {
    // The cast drops fractions: 9.7 s left reads "00:00:09". Past the end time the difference is
    // negative, and the clamp makes it zero.
    auto remaining = std::chrono::duration_cast<Span>(_endTimeUtc - Now());
    if (auto* label = _remainingTimeText.Get()) label->SetText(FormatRemainingTime(ClampRemaining(remaining)));
}

void LeaderboardInfoOverlay::HandleCloseClicked() {
    if (_eventBus) _eventBus->NotifyButtonClicked("close_button", Id());
    if (_uiSystem) {
        _uiSystem->HideAsync(Id(), true).Forget();
    } else {
        HideAsync(true).Forget();
    }
}

Engine::Task<> LeaderboardInfoOverlay::HideAsync(bool playAnimation) {
    // The timer stops before the hide starts, and SetContent has to be called to start it again.
    CancelTimer();
    co_await BaseOverlay::HideAsync(playAnimation);
}

}  // namespace ZAV::Runtime::Core::UI::Displays::Overlays
