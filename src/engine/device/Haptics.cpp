/*
 * Turns an impulse into two motor strengths and a length, and plays it on the first game
 * controller SDL manages to open. SDL's controller support starts on the first impulse rather than
 * at construction, and the opened pad is kept for later impulses until it is unplugged or Close
 * runs.
 */
#include "engine/device/Haptics.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <string>

namespace Engine {

const char* ToString(HapticImpulse impulse) {
    switch (impulse) {
        case HapticImpulse::Light:
            return "light";
        case HapticImpulse::Medium:
            return "medium";
        case HapticImpulse::Heavy:
            return "heavy";
    }
    return "unknown";
}

DesktopHaptics::Rumble DesktopHaptics::RumbleFor(HapticImpulse impulse) {
    switch (impulse) {
        case HapticImpulse::Light:
            return {0x2000, 0x5000, 25};
        case HapticImpulse::Medium:
            return {0x5000, 0x9000, 45};
        case HapticImpulse::Heavy:
            return {0xA000, 0xFFFF, 80};
    }
    return {0, 0, 0};
}

DesktopHaptics::~DesktopHaptics() {
    Close();
}

SDL_GameController* DesktopHaptics::FindController() {
    if (_controller && SDL_GameControllerGetAttached(_controller)) return _controller;
    // An unplugged pad still has an open handle, which has to be released before another pad takes
    // its place.
    if (_controller) {
        SDL_GameControllerClose(_controller);
        _controller = nullptr;
    }
    if (!_subsystemUp) {
        // A failed start is remembered, so later impulses do not retry SDL each time; Close clears
        // the mark.
        if (_subsystemFailed) return nullptr;
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            _subsystemFailed = true;
            Log::Debug(std::string("[Haptics] no game controller support: ") + SDL_GetError());
            return nullptr;
        }
        _subsystemUp = true;
    }
    int count = SDL_NumJoysticks();
    // A pad that fails to open leaves the pointer null and the search goes on. A negative count,
    // SDL's error answer, skips the loop.
    for (int i = 0; i < count && !_controller; ++i) {
        if (SDL_IsGameController(i)) _controller = SDL_GameControllerOpen(i);
    }
    return _controller;
}

void DesktopHaptics::Impulse(HapticImpulse impulse) {
    Rumble rumble = RumbleFor(impulse);
    SDL_GameController* pad = FindController();
    if (pad && SDL_GameControllerRumble(pad, rumble.low, rumble.high, rumble.milliseconds) == 0) return;
    Log::Debug(std::string("[Haptics] ") + ToString(impulse) + " impulse (no motor)");
}

void DesktopHaptics::Close() {
    // The pad is closed while its subsystem still runs. Clearing both members makes a second call
    // harmless, such as the destructor's after an explicit Close.
    if (_controller) {
        SDL_GameControllerClose(_controller);
        _controller = nullptr;
    }
    if (_subsystemUp) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        _subsystemUp = false;
    }
    _subsystemFailed = false;
}

}  // namespace Engine
