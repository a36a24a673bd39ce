#pragma once
// What the loading sequence needs of the loading screen; the screen (a higher folder) implements it.

#include "engine/async/Task.h"

#include <string>

namespace ZAV::Runtime::Core {

class ILoadingScreen {
public:
    virtual ~ILoadingScreen() = default;
    // Fills the bar from empty to full over the time (at once for 0 or less); the bar ends full.
    virtual Engine::Task<> PlayIntroFillAsync(float durationSeconds) = 0;
    // A start-up that cannot go on says why, in place of the bar.
    virtual void ShowError(const std::string& message) = 0;
};

}  // namespace ZAV::Runtime::Core
