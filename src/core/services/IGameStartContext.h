#pragma once

#include "core/services/EGameMode.h"
#include "core/services/EMainMenuEntryPoint.h"

#include <cstdint>

namespace ZAV::Runtime::Core {

// How the next match was started.
class IGameStartContext {
public:
    virtual ~IGameStartContext() = default;

    virtual EGameMode Mode() const = 0;
    // The level of a level match, 0 otherwise.
    virtual int32_t LevelId() const = 0;
    virtual EMainMenuEntryPoint EntryPoint() const = 0;
    virtual bool HasCommittedLifeForCurrentRun() const = 0;

    virtual void SetInfinite(EMainMenuEntryPoint entryPoint = EMainMenuEntryPoint::PlayButton) = 0;
    virtual void SetLevel(int32_t levelId, EMainMenuEntryPoint entryPoint = EMainMenuEntryPoint::LevelButton) = 0;
    virtual void SetCurrentRunLifeCommitted(bool committed) = 0;
};

}  // namespace ZAV::Runtime::Core
