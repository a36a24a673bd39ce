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
    int32_t ResultFirstPlayerIndex() const override {
        if (forced && forced->first != forced->second) return forced->second >= forced->first ? 1 : 0;
        return firstPlayerWithoutForce;
    }
};

// Steps 1 to 13 without 6. A test taps the highlight of the step shown; the overlay then hides, awaits
// that step's action and shows the next step, as the real one does. After step 12 it stays hidden until
// the reroll step is asked for; after step 13 it completes the tutorial.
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
            _running = true;
            Run().Forget();
        }
        return _done.Task();
    }
    Engine::Task<> ShowRerollTutorialStepAsync() override {
        if (_running && !completed) _rerollStep.TrySetResult();
        return Engine::Task<>::CompletedTask();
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
        // Hidden from outside while a step is shown: the tutorial is left.
        if (_running && !completed && shownStep != 0 && !_selfHiding) {
            left = true;
            shownStep = 0;
            _bus->NotifyTutorialLeft();
            _running = false;
            _done.TrySetResult();
        }
    }

private:
    Engine::Task<> Show(int step) {
        shownStep = step;
        visible = true;
        _tap.emplace();
        co_await _tap->Task();
    }
    void HideSelf() {
        _selfHiding = true;
        shownStep = 0;
        HideAsync(true).GetResult();
        _selfHiding = false;
    }
    Engine::Task<> Run() {
        _bus->NotifyTutorialStarted();
        for (int step : {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12}) {
            co_await Show(step);
            if (!_running) co_return;
            HideSelf();
            if (auto it = _actions.find(step); it != _actions.end()) co_await it->second();
            if (!_running) co_return;
        }
        co_await _rerollStep.Task();
        co_await Show(13);
        if (!_running) co_return;
        HideSelf();
        if (auto it = _actions.find(13); it != _actions.end()) co_await it->second();
        completed = true;
        if (_player) _player->SetTutorialSeen(true);
        _bus->NotifyTutorialCompleted();
        _running = false;
        _done.TrySetResult();
    }

    std::shared_ptr<ZAV::Runtime::Core::EventBus> _bus;
    std::shared_ptr<ZAV::SaveSystem::IMOXPlayerDataData> _player;
    std::map<int, GameplayAction> _actions;
    std::optional<Engine::TaskCompletionSource<>> _tap;
    Engine::TaskCompletionSource<> _rerollStep;
    Engine::TaskCompletionSource<> _done;
    bool _running = false;
    bool _selfHiding = false;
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
