#pragma once
// What the Main Menu state needs of the main menu screen; the screen (a higher folder) implements it.

#include "engine/core/Event.h"

namespace ZAV::Runtime::Core {

class IMainMenuScreen {
public:
    virtual ~IMainMenuScreen() = default;
    // Raised when the player presses Play, after the screen's click sound and button-click report.
    virtual Engine::Event<>& PlayRequested() = 0;
};

}  // namespace ZAV::Runtime::Core
