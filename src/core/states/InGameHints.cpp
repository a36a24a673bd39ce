/*
 * Runs one delayed callback at a time that makes the screen pulse a control. A Start method arms
 * the timer, the timer calls a Play method, and the pulse's completion arms the shorter retrigger
 * timer with the same hint, so the chain repeats until its token is cancelled. Arming goes through
 * StartHintTimerAfter, which cancels the timer before it; _hintCts holds the source of the current
 * one.
 */
#include "core/states/InGameHints.h"

#include "core/match/MOXTileHelper.h"
#include "core/states/InGameMatch.h"
#include "core/table/IMOXInGameScreen.h"
#include "engine/async/Delay.h"

#include <utility>

namespace ZAV::Runtime::Core {

using Engine::CancellationToken;
using Engine::OperationCanceled;
using Engine::Task;

// Cancelling here makes a timer still waiting, or a pulse completing later, see its token and
// leave this object alone.
InGameHints::~InGameHints() {
    CancelHintTimer();
}

void InGameHints::StartRollButtonHint() {
    if (_match.IsTutorial()) return;
    StartHintTimer([this] { PlayRollButtonHint(); });
}

void InGameHints::StartBustedButtonsHint() {
    if (_match.IsTutorial()) return;
    StartHintTimer([this] { PlayBustedButtonsHint(); });
}

void InGameHints::StartTileSelectionHint() {
    if (_match.IsTutorial()) return;
    StartHintTimer([this] {
        if (const auto* model = _match.Model()) {
            PlayTileSelectionHint(model->GetActivePlayer().OpenTiles, model->RemainingDiceValue);
        }
    });
}

void InGameHints::StartHintTimer(std::function<void()> onHint) {
    StartHintTimerAfter(_hintIdleDelay, std::move(onHint));
}

void InGameHints::StartRetriggerHintTimer(std::function<void()> onHint) {
    StartHintTimerAfter(_hintRetriggerDelay, std::move(onHint));
}

void InGameHints::StartHintTimerAfter(double seconds, std::function<void()> onHint) {
    CancelHintTimer();
    // A delay of zero or less turns the hint off, yet the earlier timer has been cancelled by
    // then.
    if (seconds <= 0 || _match.Screen() == nullptr) return;
    _hintCts.emplace();
    RunHintTimerAsync(seconds, _hintCts->Token(), std::move(onHint)).Forget();
}

Task<> InGameHints::RunHintTimerAsync(double seconds, CancellationToken token, std::function<void()> onHint) {
    try {
        co_await Engine::Delay(seconds, token);
    } catch (const OperationCanceled&) {
        co_return;
    }
    // The token comes first: once the destructor has cancelled it, _match must not be read, and
    // the short circuit skips it.
    if (token.IsCancellationRequested() || _match.Screen() == nullptr) co_return;
    onHint();
}

void InGameHints::CancelHintTimer() {
    if (!_hintCts) return;
    _hintCts->Cancel();
    _hintCts->Dispose();
    _hintCts.reset();
}

void InGameHints::StopAll() {
    CancelHintTimer();
    // The timer goes first, so a pulse completion run by StopAllHints would find its token
    // cancelled.
    if (auto* screen = _match.Screen()) screen->StopAllHints();
}

std::function<void()> InGameHints::RepeatWhileUncancelled(std::function<void()> hint) {
    // A pulse that ends after its phase was left must not start a timer in the next phase. The pulse runs
    // on the timer that fired it; its token, not the hints, is asked first, so a pulse that ends after the
    // state is gone touches nothing.
    if (!_hintCts) return [] {};
    const CancellationToken token = _hintCts->Token();
    return [this, token, hint = std::move(hint)] {
        if (!token.IsCancellationRequested()) StartRetriggerHintTimer(hint);
    };
}

void InGameHints::PlayRollButtonHint() {
    if (auto* screen = _match.Screen()) {
        screen->PlayHintOnRollButton(RepeatWhileUncancelled([this] { PlayRollButtonHint(); }));
    }
}

void InGameHints::PlayBustedButtonsHint() {
    if (auto* screen = _match.Screen()) {
        screen->PlayHintOnBustedButtons(RepeatWhileUncancelled([this] { PlayBustedButtonsHint(); }));
    }
}

void InGameHints::PlayTileSelectionHint(std::array<bool, MOXPlayerState::TILE_COUNT> openTiles, int32_t remaining) {
    auto* screen = _match.Screen();
    if (screen == nullptr) return;
    const auto best = MOXTileHelper::FindBestCombination(openTiles, remaining);
    if (!best || best->empty()) return;
    // Only the first tile of the combination pulses. The board and pips are captured by value, so
    // each repeat works on the position this pulse saw.
    screen->PlayHintOnTile(best->front(), RepeatWhileUncancelled([this, openTiles, remaining] {
                               PlayTileSelectionHint(openTiles, remaining);
                           }));
}

}  // namespace ZAV::Runtime::Core
