/*
 * Declares the overlay with its countdown state. SetParts and the services are supplied from
 * outside, SetContent fills the labels and starts the timer, and HideAsync or OnDestroy stops it.
 * The end time is stored rather than the seconds left, so the label can be worked out at any
 * moment.
 */
#pragma once
// A description and a countdown to an end time, redrawn every second, with a close button.

#include "engine/async/Cancellation.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/elements/BaseOverlay.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ZAV::Runtime::Services {
class IUISystem;
}  // namespace ZAV::Runtime::Services

namespace ZAV::Runtime::Core {
class EventBus;
}  // namespace ZAV::Runtime::Core

namespace ZAV::Runtime::Core::UI::Displays::Overlays {

class LeaderboardInfoOverlay : public Services::BaseOverlay {
public:
    using Clock = std::chrono::system_clock;
    using Span = std::chrono::seconds;

    void Construct(Engine::Resolver& resolver) override;
    void SetServices(std::shared_ptr<EventBus> eventBus, std::shared_ptr<Services::IUISystem> uiSystem) {
        // Either service may be null: without the event bus a close click is not reported, and
        // without the UI system the overlay hides itself.
        _eventBus = std::move(eventBus);
        _uiSystem = std::move(uiSystem);
    }
    // A null description shows an empty text; a negative span counts as zero.
    void SetContent(const std::optional<std::string>& description, Span remaining);
    Engine::Task<> HideAsync(bool playAnimation = false) override;

    // Hours take at least two digits and grow as needed; zero or less gives "00:00:00".
    static std::string FormatRemainingTime(Span remaining);
    static Span ClampRemaining(Span remaining);
    // Turns false when the end time is reached as well as when the timer is cancelled.
    bool IsCountingDown() const { return _counting; }

    // Authoring.
    void SetParts(Engine::Text* description, Engine::Text* remaining, Engine::Button* close) {
        _descriptionText = description;
        _remainingTimeText = remaining;
        _closeButton = close;
    }
    // Tests move the clock.
    void SetClock(std::function<Clock::time_point()> now) { _now = std::move(now); }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void SetDescription(const std::string& text);
    void SetRemainingTime(Span remaining);
    void StartTimer();
    void CancelTimer();
    void UpdateRemainingLabel();
    void HandleCloseClicked();
    Engine::Task<> CountdownAsync(Engine::CancellationToken token);
    // Every reading of the time goes through here, so the end time and the label follow the same
    // clock, whether it is the injected one or the system's.
    Clock::time_point Now() const { return _now ? _now() : Clock::now(); }

    std::shared_ptr<EventBus> _eventBus;
    std::shared_ptr<Services::IUISystem> _uiSystem;
    Engine::Ref<Engine::Text> _descriptionText;
    Engine::Ref<Engine::Text> _remainingTimeText;
    Engine::Ref<Engine::Button> _closeButton;
    // Null when no timer has been started or after CancelTimer. A countdown that runs out by
    // itself leaves it set, so use _counting to tell whether one is running.
    std::unique_ptr<Engine::CancellationTokenSource> _timerCts;
    Clock::time_point _endTimeUtc{};
    bool _counting = false;
    std::function<Clock::time_point()> _now;
    Engine::Subscription _closeListener;
};

}  // namespace ZAV::Runtime::Core::UI::Displays::Overlays
