/*
 * Holds how the next match was started in plain fields: SetInfinite or SetLevel fills them
 * together, and the life flag is then changed on its own while the run lasts.
 */
#pragma once

#include "core/services/IGameStartContext.h"
#include "engine/di/Deps.h"

namespace ZAV::Runtime::Core {

class GameStartContext final : public IGameStartContext {
public:
    using Inject = Engine::Deps<>;

    EGameMode Mode() const override { return _mode; }
    int32_t LevelId() const override { return _levelId; }
    EMainMenuEntryPoint EntryPoint() const override { return _entryPoint; }
    bool HasCommittedLifeForCurrentRun() const override { return _hasCommittedLifeForCurrentRun; }

    void SetInfinite(EMainMenuEntryPoint entryPoint = EMainMenuEntryPoint::PlayButton) override;
    // Levels count from 1: anything below is taken as the first level.
    void SetLevel(int32_t levelId, EMainMenuEntryPoint entryPoint = EMainMenuEntryPoint::LevelButton) override;
    // Call after SetInfinite or SetLevel, since both put the flag back to false.
    void SetCurrentRunLifeCommitted(bool committed) override { _hasCommittedLifeForCurrentRun = committed; }

private:
    EGameMode _mode = EGameMode::Infinite;
    // 0 outside level mode; SetLevel stores 1 or more.
    int32_t _levelId = 0;
    EMainMenuEntryPoint _entryPoint = EMainMenuEntryPoint::PlayButton;
    bool _hasCommittedLifeForCurrentRun = false;
};

}  // namespace ZAV::Runtime::Core
