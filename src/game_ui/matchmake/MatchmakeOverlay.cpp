/*
 * Plays the opening of a match as one coroutine: avatar search, opponent reveal, roll for the
 * first turn, result text, dice hidden. The outcome is left in the result fields, which the driver
 * reads after RunMatchmakeSequenceAsync ends. A forced roll has to be configured before the
 * sequence reaches its rolling step. Services and widgets may be absent; the steps then skip them
 * but keep their waits.
 */
#include "game_ui/matchmake/MatchmakeOverlay.h"

#include "engine/async/Delay.h"
#include "engine/di/Resolver.h"
#include "feedback/haptics/HapticService.h"
#include "game_ui/dice/DiceController.h"
#include "save/records/IMOXPlayerDataData.h"
#include "ui/system/IUISystem.h"
#include "ui/system/ProfileAvatarService.h"
#include "widgets/ProfileWidget.h"

#include <algorithm>

namespace ZAV::Runtime::Core {

using Engine::CancellationToken;
using Engine::Task;

void MatchmakeOverlay::Construct(Engine::Resolver& resolver) {
    BaseOverlay::Construct(resolver);
    _avatarService = resolver.TryResolve<Services::ProfileAvatarService>();
    _playerData = resolver.TryResolve<SaveSystem::IMOXPlayerDataData>();
    _uiSystem = resolver.TryResolve<Services::IUISystem>();
    // Held as a Ref taken from the raw pointer, so later code asks it for the dice each time. When
    // nothing is resolved, an earlier reference stays.
    if (auto dice = resolver.TryResolve<GameUI::DiceController>()) _dices = dice.get();
}

void MatchmakeOverlay::SetServices(std::shared_ptr<Services::ProfileAvatarService> avatars,
                                   std::shared_ptr<SaveSystem::IMOXPlayerDataData> playerData,
                                   std::shared_ptr<Services::IUISystem> uiSystem, GameUI::DiceController* dice) {
    _avatarService = std::move(avatars);
    _playerData = std::move(playerData);
    _uiSystem = std::move(uiSystem);
    _dices = dice;
}

// The lower bounds matter to the search loop: a cycle of at least 0.1 keeps its elapsed time
// growing, and a search of at least 1 keeps the division by searchDuration valid.
void MatchmakeOverlay::SetTuning(const Tuning& tuning) {
    _tuning.avatarCycleDuration = std::clamp(tuning.avatarCycleDuration, 0.1f, 0.3f);
    _tuning.searchDuration = std::clamp(tuning.searchDuration, 1.f, 4.f);
    _tuning.postDiceRevealDelay = std::clamp(tuning.postDiceRevealDelay, 0.f, 1.f);
    _tuning.tieRerollDelay = std::clamp(tuning.tieRerollDelay, 0.f, 2.f);
    _tuning.postResultDelay = std::clamp(tuning.postResultDelay, 0.f, 2.f);
}

Task<> MatchmakeOverlay::ShowAsync(bool playAnimation) {
    // Done before the base shows the overlay, so the faces of an earlier roll do not appear with
    // it.
    if (auto* dice = _dices.Get()) {
        dice->HideInstant();
        dice->Clear();
    }
    SetStatus("");
    return BaseOverlay::ShowAsync(playAnimation);
}

void MatchmakeOverlay::ConfigurePlayerProfile(int32_t avatarIndex) {
    auto* card = _playerProfile.Get();
    if (!card) return;
    card->Configure(_uiSystem, _avatarService, _playerData, true);
    card->SetAvatarFromIndex(avatarIndex, false);
    if (_playerData) card->SetName(_playerData->GetPlayerName().value_or(""));
}

void MatchmakeOverlay::ClearForcedOrderRoll() {
    _hasForcedOrderRoll = false;
    _forcedPlayerTotal = 0;
    _forcedOpponentTotal = 0;
}

// Clamping can create a tie: 9 and 6 become 6 and 6. RollDiceForOrderAsync ignores equal totals
// and makes a real roll instead.
void MatchmakeOverlay::ConfigureForcedOrderRoll(int32_t playerTotal, int32_t opponentTotal) {
    _hasForcedOrderRoll = true;
    _forcedPlayerTotal = std::clamp(playerTotal, 1, 6);
    _forcedOpponentTotal = std::clamp(opponentTotal, 1, 6);
}

// The name is taken by value because the coroutine still needs it after its first suspension. The
// token is checked after each wait but the last, so a cancelled run writes no further status text.
Task<> MatchmakeOverlay::RunMatchmakeSequenceAsync(std::string opponentName, int32_t opponentAvatarIndex,
                                                   CancellationToken token) {
    SetStatus("");
    co_await PlayOpponentSearchAnimationAsync(token);
    if (token.IsCancellationRequested()) co_return;

    // The card is looked up after the wait, since it may have gone while the search was running.
    if (auto* card = _opponentProfile.Get()) {
        card->Configure(_uiSystem, _avatarService, _playerData, false);
        card->SetAvatarFromIndex(opponentAvatarIndex, false);
        card->SetName(opponentName);
    }
    SetStatus("You will play against " + opponentName + ".");
    Services::HapticService::HapticService::PlayHaptic(Services::HapticService::EHapticType::MEDIUM);
    co_await Engine::Delay(1.0, token);
    if (token.IsCancellationRequested()) co_return;

    SetStatus(ROLLING_TEXT);
    if (auto* dice = _dices.Get()) co_await dice->EnsureVisibleAsync(true);
    if (token.IsCancellationRequested()) co_return;
    co_await Engine::Delay(_tuning.postDiceRevealDelay, token);
    if (token.IsCancellationRequested()) co_return;

    co_await RollDiceForOrderAsync(token);
    if (token.IsCancellationRequested()) co_return;

    SetStatus(_resultFirstPlayerIndex == 0 ? std::string("You go first.") : opponentName + " goes first.");
    co_await Engine::Delay(_tuning.postResultDelay, token);
    if (token.IsCancellationRequested()) co_return;
    if (auto* dice = _dices.Get()) co_await dice->HideWithShrinkAsync();
}

Task<> MatchmakeOverlay::PlayOpponentSearchAnimationAsync(CancellationToken token) {
    const int n = _avatarService ? static_cast<int>(_avatarService->Avatars().size()) : 0;
    // Also keeps the modulo below from dividing by zero.
    if (n == 0) {
        co_await Engine::Delay(_tuning.searchDuration, token);
        co_return;
    }
    auto* card = _opponentProfile.Get();
    if (card) {
        card->Configure(_uiSystem, _avatarService, _playerData, false);
        card->SetName("");
    }
    // Elapsed counts the requested delays, not measured time, so the search ends on the same avatar
    // whatever the frame rate.
    float elapsed = 0.f;
    int index = 0;
    while (elapsed < _tuning.searchDuration && !token.IsCancellationRequested()) {
        if ((card = _opponentProfile.Get())) card->SetAvatarFromIndex(index, false);
        index = (index + 1) % n;
        float delay = _tuning.avatarCycleDuration;
        const float progress = elapsed / _tuning.searchDuration;
        // Past 70% of the search each step gets longer. With 0.15 s steps in a 2.5 s search,
        // twelve steps reach 1.8 s, progress is 0.72 and the next delay is 0.15 * 1.1 = 0.165 s;
        // near the end the factor approaches 2.5.
        if (progress > 0.7f) delay *= 1.f + (progress - 0.7f) * 5.f;
        co_await Engine::Delay(delay, token);
        elapsed += delay;
    }
}

Task<> MatchmakeOverlay::RollDiceForOrderAsync(CancellationToken token) {
    auto* dice = _dices.Get();
    if (_hasForcedOrderRoll && _forcedPlayerTotal != _forcedOpponentTotal) {
        // Stored before the animation, so the forced outcome holds even without dice or when the
        // animation is cut short.
        StoreResult(_forcedPlayerTotal, _forcedOpponentTotal);
        if (dice) co_await dice->AnimateValuesAsync(_forcedPlayerTotal, _forcedOpponentTotal, true);
        co_return;
    }
    if (!dice) co_return;  // without dice there is no roll to decide by; the earlier result stands
    int32_t player = 0;
    int32_t opponent = 0;
    // Both start at 0 so that the loop is entered; it leaves normally only with two different
    // faces. There is no limit on rerolls, only cancellation or the loss of the dice ends it
    // early.
    while (player == opponent) {
        if (token.IsCancellationRequested()) co_return;
        co_await dice->RollAndWaitAsync();
        if (token.IsCancellationRequested()) co_return;
        // Fetched again because the dice may have been destroyed during the roll.
        if (!(dice = _dices.Get())) co_return;
        player = dice->LastDice1();
        opponent = dice->LastDice2();
        if (player == opponent) co_await Engine::Delay(_tuning.tieRerollDelay, token);
    }
    StoreResult(player, opponent);
}

void MatchmakeOverlay::StoreResult(int32_t player, int32_t opponent) {
    _resultPlayerTotal = player;
    _resultOpponentTotal = opponent;
    // Index 0 is the player: 5 against 3 gives 0, 3 against 5 gives 1. A tie would go to the
    // opponent, but both callers pass different totals.
    _resultFirstPlayerIndex = opponent >= player ? 1 : 0;
}

void MatchmakeOverlay::SetStatus(const std::string& text) {
    if (auto* label = _statusText.Get()) label->SetText(text);
}

std::string MatchmakeOverlay::StatusText() const {
    const auto* label = _statusText.Get();
    return label ? label->GetText() : std::string{};
}

}  // namespace ZAV::Runtime::Core
