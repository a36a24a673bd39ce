/*
 * Each setter overwrites every field of the start record, clearing the committed-life flag so that
 * the previous run's commitment cannot carry over into the next.
 */
#include "core/services/GameStartContext.h"

namespace ZAV::Runtime::Core {

void GameStartContext::SetInfinite(EMainMenuEntryPoint entryPoint) {
    _entryPoint = entryPoint;
    _mode = EGameMode::Infinite;
    _levelId = 0;
    _hasCommittedLifeForCurrentRun = false;
}

void GameStartContext::SetLevel(int32_t levelId, EMainMenuEntryPoint entryPoint) {
    _hasCommittedLifeForCurrentRun = false;
    _mode = EGameMode::Level;
    _levelId = levelId >= 2 ? levelId : 1;
    _entryPoint = entryPoint;
}

}  // namespace ZAV::Runtime::Core
