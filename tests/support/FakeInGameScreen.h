/*
 * Calls run both ways here: the overrides mostly copy their arguments into public fields for the
 * test to read, while the Press methods and TapTile send the player's side back as events on the
 * shared bus. Timed calls wait on Engine::Delay, so the test has to step frames before the
 * follow-up happens, be it the roll event, a landed score or a hint's callback. Rolled values come
 * from `scriptedDice` through Draw, except where the caller passes the dice itself.
 */
#pragma once
// The match table screen for tests: keeps what the In-Game state shows on it, plays every animation as a
// fixed stretch of game time on the frame loop, rolls scripted dice, and lets a test tap like a player.

#include "core/table/IMOXInGameScreen.h"
#include "engine/async/Delay.h"
#include "engine/core/Application.h"
#include "events/EventBus.h"
#include "support/FakeUIElement.h"
#include "support/FakeUISystem.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

class FakeInGameScreen : public FakeUIElement, public ZAV::Runtime::Core::IMOXInGameScreen {
public:
    // Seconds each animation takes on the manual clock.
    static constexpr double ROLL_SECONDS = 1.0;
    static constexpr double FLIGHT_SECONDS = 0.4;
    static constexpr double COUNT_SECONDS = 0.5;
    static constexpr double EFFECT_SECONDS = 1.0;
    static constexpr double APPEAR_SECONDS = 0.3;
    static constexpr double PULSE_SECONDS = 0.35;

    // The bus must not be null: the taps and the roll completion use it unchecked.
    explicit FakeInGameScreen(std::shared_ptr<ZAV::Runtime::Core::EventBus> bus) : _bus(std::move(bus)) {}

    // Dice the next rolls take, first in first out; (1, 1) when none is queued.
    std::deque<std::pair<int32_t, int32_t>> scriptedDice;
    // Balance for paid rerolls.
    int64_t gold = 0;
    int32_t rerollPrice = 50;
    bool bustedEffectThrows = false;
    // The busted and score-commit overlays are shown through the UI system and hide themselves, so they
    // stay listed among its shown overlays; point this at the UI system to have them do so.
    FakeUISystem* transients = nullptr;

    // The player's taps, as the real screen raises them; none reaches the table while its input is held.
    void PressRoll() {
        // A held tap is dropped, not queued; letting go of the input later does not replay it.
        if (inputHeld) return;
        // The click is raised before the request it leads to, in the same order for each of the
        // buttons.
        _bus->NotifyButtonClicked("roll_button", "in-game");
        _bus->NotifyRollRequested();
    }
    void PressScore() {
        if (inputHeld) return;
        _bus->NotifyButtonClicked("score_button", "in-game");
        _bus->NotifyScoreRequested();
    }
    // False when the reroll could not be paid (no event is raised then).
    bool PressReroll() {
        if (inputHeld) return false;
        // A free reroll, or a price of 0 or less, skips the charge. Otherwise the gold goes before
        // the events are raised, so their listeners already see the lower balance. With 120 gold
        // at a price of 50, two taps leave 20 and the third returns false with the gold untouched.
        if (!rerollFree && rerollPrice > 0) {
            if (gold < rerollPrice) return false;
            gold -= rerollPrice;
        }
        _bus->NotifyButtonClicked("reroll_button", "in-game");
        _bus->NotifyRerollRequested();
        return true;
    }
    void PressBack() {
        if (inputHeld) return;
        _bus->NotifyButtonClicked("back_button", "in-game");
        _bus->NotifyBackRequested();
    }
    // False when the validator refused the tap.
    bool TapTile(int32_t index) {
        if (inputHeld) return false;
        // `index` counts from 0. With no validator set, any index passes. `tileSelectionEnabled`
        // and `tilesClickable` are not consulted: they only record what the screen was told.
        if (_validator && !_validator(index)) {
            ++refusedTaps;
            return false;
        }
        _bus->NotifyTileToggled(index);
        return true;
    }

    // What the screen shows.
    bool inputHeld = false;
    std::string turnInfo;
    int32_t round = 0, totalRounds = 0;
    int32_t playerTotal = 0, opponentTotal = 0, playerRound = 0, opponentRound = 0;
    Board playerTiles{}, opponentTiles{};
    int32_t playerAvatar = -1;
    std::string opponentName;
    int32_t opponentAvatar = -1;
    bool rollVisible = false;
    bool bustedVisible = false;
    int32_t bustedScore = 0;
    bool rerollFree = false;
    bool tileSelectionEnabled = false;
    bool tilesClickable = false;
    bool diceVisible = false;
    int32_t dice1 = 0, dice2 = 0;
    // Counts the validator's refusals only; a tap dropped because the input is held is not
    // included.
    int refusedTaps = 0;
    int rolls = 0;
    int bustedEffects = 0;
    int commitEffects = 0;
    int appearAnimations = 0;
    // "roll", "busted", "tile N" (value), in the order the pulses started, with their start times.
    std::vector<std::pair<std::string, double>> hints;
    int hintStops = 0;
    // Tile values flown to the round scores, with the side ("P" or "O").
    std::vector<std::string> flights;
    bool hasValidator() const { return static_cast<bool>(_validator); }

    float AIDiceRollDelay() const override { return 0.6f; }
    float AITileCloseDelay() const override { return 0.3f; }
    void SetTileClickValidator(TileValidator validator) override { _validator = std::move(validator); }
    void UpdateRound(int32_t currentRound, int32_t rounds) override {
        round = currentRound;
        totalRounds = rounds;
    }
    void UpdateTurnInfo(const std::string& info) override { turnInfo = info; }
    void UpdateScores(int32_t player, int32_t opponent) override {
        playerTotal = player;
        opponentTotal = opponent;
    }
    void UpdateRoundScores(int32_t player, int32_t opponent) override {
        playerRound = player;
        opponentRound = opponent;
    }
    void UpdatePlayerTiles(const Board& openTiles) override { playerTiles = openTiles; }
    void UpdateOpponentTiles(const Board& openTiles) override { opponentTiles = openTiles; }
    void ConfigurePlayerProfile(int32_t avatarIndex) override { playerAvatar = avatarIndex; }
    void ConfigureOpponentProfile(const std::string& name, int32_t avatarIndex) override {
        opponentName = name;
        opponentAvatar = avatarIndex;
    }

    // Only the values go back to 0; `diceVisible` stays as it was.
    void ClearDice() override { dice1 = dice2 = 0; }
    void RollDice() override {
        ++rolls;
        // The values are drawn at once, so GetLastDice1 and GetLastDice2 give the result while the
        // roll still appears to be running; the completed event follows ROLL_SECONDS later.
        Draw();
        diceVisible = true;
        RaiseAfterRoll(dice1, dice2).Forget();
    }
    // Takes the next scripted pair, but neither counts as a roll, shows the dice nor raises the
    // completed event.
    void RollDiceInstant() override { Draw(); }
    int32_t GetLastDice1() const override { return dice1; }
    int32_t GetLastDice2() const override { return dice2; }
    Engine::Task<> RevealDiceAsync() override {
        diceVisible = true;
        return Engine::Task<>::CompletedTask();
    }
    void ShowDiceInstant() override { diceVisible = true; }
    void HideDiceInstant() override { diceVisible = false; }
    // The caller chooses the dice, so the scripted queue is left alone. It counts as a roll, yet
    // no completed event is raised: the end is known by awaiting the returned task.
    Engine::Task<> AnimateDiceValuesAsync(int32_t first, int32_t second) override {
        ++rolls;
        diceVisible = true;
        dice1 = first;
        dice2 = second;
        return Engine::Delay(ROLL_SECONDS);
    }
    // Puts known dice back on the table without adding to `rolls` or taking from the queue.
    void RestoreDiceValuesInstant(int32_t first, int32_t second) override {
        diceVisible = true;
        dice1 = first;
        dice2 = second;
    }

    void SetRollButtonVisible(bool visible) override { rollVisible = visible; }
    void SetBustedDecisionButtonsVisible(bool visible, int32_t scoreValue) override {
        bustedVisible = visible;
        // Hiding keeps the last score offered, so a test can still read it after the buttons have
        // gone.
        if (visible) bustedScore = scoreValue;
    }
    void SetTutorialRerollText() override { rerollFree = true; }
    void SetDefaultRerollText() override { rerollFree = false; }
    void SetTileSelectionEnabled(bool enabled) override {
        tileSelectionEnabled = enabled;
        tilesClickable = enabled;
    }
    void SetClickableTiles(const std::optional<std::vector<int32_t>>& clickable) override {
        // Which tiles are clickable is not kept, only whether there are any: no list and an empty
        // list both give false. SetTileSelectionEnabled writes the same flag, so the later of the
        // two calls decides.
        tilesClickable = clickable && !clickable->empty();
    }
    void SetInputHeld(bool held) override { inputHeld = held; }

    Engine::Task<> PlayBustedAnimationAsync() override {
        ++bustedEffects;
        Stack("busted-anim-overlay");
        // The effect is counted and its overlay listed before this check, so a failing run leaves
        // the same traces as a good one. The exception travels in the returned task and reaches
        // the caller on awaiting it, not at the call.
        if (bustedEffectThrows) {
            return Engine::Task<>::FromException(std::make_exception_ptr(std::runtime_error("stamp missing")));
        }
        return Engine::Delay(EFFECT_SECONDS);
    }
    Engine::Task<> PlayScoreCommitAnimationAsync() override {
        ++commitEffects;
        Stack("score-commit-overlay");
        return Engine::Delay(EFFECT_SECONDS);
    }
    Engine::Task<> AnimateTileScoresAsync(std::vector<int32_t> tileIndices, bool isPlayer,
                                          int32_t newRoundScore) override {
        // Indices count from 0 and the recorded values from 1: {0, 4} for the opponent adds "O1"
        // and "O5". They are listed when the flight starts, before the score lands.
        for (int32_t index : tileIndices) flights.push_back((isPlayer ? "P" : "O") + std::to_string(index + 1));
        return LandScores(isPlayer, newRoundScore);
    }
    // The old total is ignored; the field keeps whatever it held until the count ends.
    Engine::Task<> AnimateRoundToTotalAsync(bool isPlayer, int32_t, int32_t newTotalScore) override {
        return CountTotal(isPlayer, newTotalScore);
    }
    Engine::Task<> PlayAppearAnimationAsync() override {
        ++appearAnimations;
        return Engine::Delay(APPEAR_SECONDS);
    }

    void PlayHintOnTile(int32_t tileIndex, Callback onComplete) override {
        Pulse("tile " + std::to_string(tileIndex + 1), std::move(onComplete)).Forget();
    }
    void PlayHintOnRollButton(Callback onComplete) override { Pulse("roll", std::move(onComplete)).Forget(); }
    void PlayHintOnBustedButtons(Callback onComplete) override { Pulse("busted", std::move(onComplete)).Forget(); }
    // Only counts the call. A pulse under way runs to its end and still calls its callback.
    void StopAllHints() override { ++hintStops; }

private:
    void Stack(const std::string& id) {
        // Without `transients` the effects are counted but no overlay is listed as shown.
        if (transients) transients->MarkShown(id);
    }
    void Draw() {
        // With only (3, 4) queued, the first draw gives 3 and 4 and the next falls back to 1 and
        // 1.
        auto next = std::pair<int32_t, int32_t>{1, 1};
        if (!scriptedDice.empty()) {
            next = scriptedDice.front();
            scriptedDice.pop_front();
        }
        dice1 = next.first;
        dice2 = next.second;
    }
    // The dice are passed by value, so the event reports this roll even if ClearDice or another
    // draw changes the fields during the delay.
    Engine::Task<> RaiseAfterRoll(int32_t first, int32_t second) {
        co_await Engine::Delay(ROLL_SECONDS);
        _bus->NotifyDiceRollCompleted(first, second);
    }
    Engine::Task<> LandScores(bool isPlayer, int32_t newRoundScore) {
        // The score is written after the delay, so it replaces anything UpdateRoundScores set for
        // that side during the flight.
        co_await Engine::Delay(FLIGHT_SECONDS);
        (isPlayer ? playerRound : opponentRound) = newRoundScore;
    }
    Engine::Task<> CountTotal(bool isPlayer, int32_t newTotal) {
        co_await Engine::Delay(COUNT_SECONDS);
        (isPlayer ? playerTotal : opponentTotal) = newTotal;
    }
    // `onComplete` is held by value because it is used after the delay, when a reference to the
    // caller's argument would no longer be valid.
    Engine::Task<> Pulse(std::string what, Callback onComplete) {
        // The start time is read from the current application's game clock, so an application must
        // exist when a hint is played.
        hints.emplace_back(std::move(what), Engine::Application::Current()->GetTime().GameTime());
        co_await Engine::Delay(PULSE_SECONDS);
        if (onComplete) onComplete();
    }

    std::shared_ptr<ZAV::Runtime::Core::EventBus> _bus;
    TileValidator _validator;
};

}  // namespace TestSupport
