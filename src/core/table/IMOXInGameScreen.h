#pragma once
// The match table screen ("in-game") as the In-Game state drives it: a passive view that shows what the
// state pushes into it and reports the player's taps as event-bus events.

#include "engine/async/Task.h"
#include "ui/elements/IScreen.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ZAV::Runtime::Core {

class IMOXInGameScreen : public virtual Services::IScreen {
public:
    using TileValidator = std::function<bool(int32_t tileIndex)>;
    using Callback = std::function<void()>;
    using Board = std::array<bool, 12>;

    // Seconds before each computer roll (0.6 unless the screen's asset sets another value).
    virtual float AIDiceRollDelay() const = 0;
    // Seconds after each tile the computer shuts (0.3 unless set).
    virtual float AITileCloseDelay() const = 0;

    // Asked on every tap on a player tile; a refused tap only plays the invalid-tap effect.
    virtual void SetTileClickValidator(TileValidator validator) = 0;

    virtual void UpdateRound(int32_t currentRound, int32_t totalRounds) = 0;
    virtual void UpdateTurnInfo(const std::string& info) = 0;
    virtual void UpdateScores(int32_t playerTotalScore, int32_t opponentTotalScore) = 0;
    virtual void UpdateRoundScores(int32_t playerRoundScore, int32_t opponentRoundScore) = 0;
    virtual void UpdatePlayerTiles(const Board& openTiles) = 0;
    virtual void UpdateOpponentTiles(const Board& openTiles) = 0;
    virtual void ConfigurePlayerProfile(int32_t avatarIndex) = 0;
    virtual void ConfigureOpponentProfile(const std::string& name, int32_t avatarIndex) = 0;

    // Dice.
    virtual void ClearDice() = 0;
    // Draws two dice, animates them, then raises the dice-roll-completed event.
    virtual void RollDice() = 0;
    // Draws two dice and shows them at once; no animation, no event.
    virtual void RollDiceInstant() = 0;
    virtual int32_t GetLastDice1() const = 0;
    virtual int32_t GetLastDice2() const = 0;
    virtual Engine::Task<> RevealDiceAsync() = 0;
    virtual void ShowDiceInstant() = 0;
    virtual void HideDiceInstant() = 0;
    // Shows the dice with these faces and plays the roll animation; raises no event.
    virtual Engine::Task<> AnimateDiceValuesAsync(int32_t dice1, int32_t dice2) = 0;
    virtual void RestoreDiceValuesInstant(int32_t dice1, int32_t dice2) = 0;

    // Buttons and tiles.
    virtual void SetRollButtonVisible(bool visible) = 0;
    // Score, Reroll and the "{0} Points!" label.
    virtual void SetBustedDecisionButtonsVisible(bool visible, int32_t scoreValue) = 0;
    // The next reroll is free and labelled "Reroll".
    virtual void SetTutorialRerollText() = 0;
    // The next reroll costs the reroll price.
    virtual void SetDefaultRerollText() = 0;
    virtual void SetTileSelectionEnabled(bool enabled) = 0;
    // Every player tile interactable when the list is non-empty, none otherwise.
    virtual void SetClickableTiles(const std::optional<std::vector<int32_t>>& clickableIndices) = 0;
    // While held, no part of the table takes a tap (the table is still flying in, or the coach leads).
    virtual void SetInputHeld(bool held) = 0;

    // Effects.
    virtual Engine::Task<> PlayBustedAnimationAsync() = 0;
    virtual Engine::Task<> PlayScoreCommitAnimationAsync() = 0;
    virtual Engine::Task<> AnimateTileScoresAsync(std::vector<int32_t> tileIndices, bool isPlayer,
                                                  int32_t newRoundScore) = 0;
    virtual Engine::Task<> AnimateRoundToTotalAsync(bool isPlayer, int32_t roundScore, int32_t newTotalScore) = 0;
    virtual Engine::Task<> PlayAppearAnimationAsync() = 0;

    // Hints; each calls onComplete when its pulse has ended.
    virtual void PlayHintOnTile(int32_t tileIndex, Callback onComplete) = 0;
    virtual void PlayHintOnRollButton(Callback onComplete) = 0;
    virtual void PlayHintOnBustedButtons(Callback onComplete) = 0;
    // Stops the tile pulses (button pulses run out on their own).
    virtual void StopAllHints() = 0;
};

}  // namespace ZAV::Runtime::Core
