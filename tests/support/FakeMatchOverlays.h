#pragma once
// The matchmaking overlay, the tutorial coach overlay and the quit confirmation for tests.

#include "core/table/IMatchmakeOverlay.h"
#include "core/table/IQuitGameConfirmationPopup.h"
#include "core/table/ITutorialOverlay.h"
#include "engine/async/Delay.h"
#include "engine/async/TaskCompletionSource.h"
#include "events/EventBus.h"
#include "save/records/IMOXPlayerDataData.h"
#include "support/FakeUIElement.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

class FakeMatchmakeOverlay : public FakeUIElement, public ZAV::Runtime::Core::IMatchmakeOverlay {
public:
    static constexpr double SEQUENCE_SECONDS = 5.0;

    // Who begins when the order roll is not forced.
    int32_t firstPlayerWithoutForce = 0;
    int32_t playerAvatar = -1;
    std::optional<std::pair<int32_t, int32_t>> forced;
    std::string shownOpponent;
    int32_t shownOpponentAvatar = -1;
    int sequences = 0;

    void ConfigurePlayerProfile(int32_t avatarIndex) override { playerAvatar = avatarIndex; }
    void ClearForcedOrderRoll() override { forced.reset(); }
    void ConfigureForcedOrderRoll(int32_t player, int32_t opponent) override {
        forced = {std::clamp(player, 1, 6), std::clamp(opponent, 1, 6)};
    }
    Engine::Task<> RunMatchmakeSequenceAsync(std::string opponentName, int32_t opponentAvatarIndex,
                                             Engine::CancellationToken cancellation) override {
        ++sequences;
        shownOpponent = std::move(opponentName);
        shownOpponentAvatar = opponentAvatarIndex;
        return Engine::Delay(SEQUENCE_SECONDS, cancellation);
    }
    // Only the match driver closes it.
    bool OnBackPressed() override { return true; }
    int32_t ResultFirstPlayerIndex() const override {
        if (forced && forced->first != forced->second) return forced->second >= forced->first ? 1 : 0;
        return firstPlayerWithoutForce;
    }
};

// Steps 1 to 13 without 6. A test taps the highlight of the step shown; the overlay then hides, awaits
// that step's action and shows the next step, as the real one does. After step 12 it stays hidden until
// the reroll step is asked for; after step 13 it completes the tutorial. Its own hides between steps go
// past the UI system, which still lists it as shown; a hide from outside (through its hide operation)
// counts as leaving while the sequence runs, has not completed and no step transition is under way, the
// free play after step 12 included.
class FakeTutorialOverlay : public FakeUIElement, public ZAV::Runtime::Core::ITutorialOverlay {
public:
    FakeTutorialOverlay(std::shared_ptr<ZAV::Runtime::Core::EventBus> bus,
                        std::shared_ptr<ZAV::SaveSystem::IMOXPlayerDataData> player)
        : _bus(std::move(bus)), _player(std::move(player)) {}

    // The step shown, 0 while hidden between steps or when not running.
    int shownStep = 0;
    bool completed = false;
    bool left = false;

    void ConfigureStepThreeGameplayAction(GameplayAction action) override { _actions[3] = std::move(action); }
    void ConfigureStepFiveGameplayAction(GameplayAction action) override { _actions[5] = std::move(action); }
    void ConfigureStepSevenGameplayAction(GameplayAction action) override { _actions[7] = std::move(action); }
    void ConfigureStepEightGameplayAction(GameplayAction action) override { _actions[8] = std::move(action); }
    void ConfigureStepNineGameplayAction(GameplayAction action) override { _actions[9] = std::move(action); }
    void ConfigureStepTenGameplayAction(GameplayAction action) override { _actions[10] = std::move(action); }
    void ConfigureStepTwelveGameplayAction(GameplayAction action) override { _actions[12] = std::move(action); }
    void ConfigureStepThirteenGameplayAction(GameplayAction action) override { _actions[13] = std::move(action); }

    Engine::Task<> RunSequenceAsync() override {
        if (!_running) {
            // A finished sequence starts again from step 1.
            _running = true;
            completed = false;
            left = false;
            _transitioning = false;
            _done.emplace();
            _rerollStep.emplace();
            Run().Forget();
        }
        return _done->Task();
    }
    Engine::Task<> ShowRerollTutorialStepAsync() override {
        if (_running && !completed && _rerollStep) _rerollStep->TrySetResult();
        return Engine::Task<>::CompletedTask();
    }

    // While it runs, Back asks to leave the match rather than leaving the tutorial.
    bool OnBackPressed() override {
        if (!_running || completed) return false;
        _bus->NotifyBackRequested();
        return true;
    }

    // Taps the highlight of the step shown. False when no step is shown.
    bool TapHighlight() {
        if (shownStep == 0 || !_tap) return false;
        auto tap = std::move(*_tap);
        _tap.reset();
        tap.TrySetResult();
        return true;
    }

protected:
    void OnHidden() override {
        shownStep = 0;
        if (_running && !completed && !_transitioning) {
            left = true;
            _bus->NotifyTutorialLeft();
            Finish();
        }
    }

private:
    Engine::Task<> Show(int step) {
        shownStep = step;
        visible = true;
        _transitioning = false;
        _tap.emplace();
        co_await _tap->Task();
    }
    // The base hide: past the leave rule, and past the UI system.
    void HideSelf() {
        shownStep = 0;
        visible = false;
    }
    Engine::Task<> Advance(int step) {
        _transitioning = true;
        HideSelf();
        if (auto it = _actions.find(step); it != _actions.end()) co_await it->second();
    }
    Engine::Task<> Run() {
        _bus->NotifyTutorialStarted();
        for (int step : {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12}) {
            co_await Show(step);
            if (!_running) co_return;
            co_await Advance(step);
            if (!_running) co_return;
        }
        _transitioning = false;
        co_await _rerollStep->Task();
        if (!_running) co_return;
        co_await Show(13);
        if (!_running) co_return;
        co_await Advance(13);
        _transitioning = false;
        completed = true;
        if (_player) _player->SetTutorialSeen(true);
        _bus->NotifyTutorialCompleted();
        Finish();
    }
    void Finish() {
        _running = false;
        if (_done) _done->TrySetResult();
    }

    std::shared_ptr<ZAV::Runtime::Core::EventBus> _bus;
    std::shared_ptr<ZAV::SaveSystem::IMOXPlayerDataData> _player;
    std::map<int, GameplayAction> _actions;
    std::optional<Engine::TaskCompletionSource<>> _tap;
    std::optional<Engine::TaskCompletionSource<>> _rerollStep;
    std::optional<Engine::TaskCompletionSource<>> _done;
    bool _running = false;
    bool _transitioning = false;
};

class FakeQuitPopup : public FakeUIElement, public ZAV::Runtime::Core::IQuitGameConfirmationPopup {
public:
    void SetConfirmAction(std::function<void()> confirmAction) override { _confirm = std::move(confirmAction); }
    void Close() override { visible = false; }

    void Confirm() {
        visible = false;
        auto action = std::move(_confirm);
        _confirm = nullptr;
        if (action) action();
    }
    void Cancel() {
        visible = false;
        _confirm = nullptr;
    }
    bool HasConfirmAction() const { return static_cast<bool>(_confirm); }

private:
    std::function<void()> _confirm;
};

}  // namespace TestSupport
