/*
 * Raises Performed from key events the frame delivers, and can queue a synthetic Escape press and
 * release.
 */
#include "engine/ui/BackAction.h"

#include "engine/core/Frame.h"

#include <SDL.h>

namespace Engine {

BackAction::BackAction(IFrame& frame) {
    // The handler captures this, so the object must keep its address while subscribed.
    _platform = frame.GameInputEvent().Subscribe([this](const SDL_Event& e) { OnPlatformEvent(e); });
}

void BackAction::OnPlatformEvent(const SDL_Event& e) {
    // A held key sends repeats; dropping them keeps it to one call per press.
    if (e.type != SDL_KEYDOWN || e.key.repeat != 0) return;
    if (e.key.keysym.sym != SDLK_ESCAPE && e.key.keysym.sym != SDLK_AC_BACK) return;
    if (_enabled) _performed.Invoke();
}

void BackAction::SimulatePress() {
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.state = SDL_PRESSED;
    down.key.keysym.sym = SDLK_ESCAPE;
    down.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    SDL_PushEvent(&down);
    SDL_Event up = down;
    up.type = SDL_KEYUP;
    up.key.state = SDL_RELEASED;
    SDL_PushEvent(&up);
}

}  // namespace Engine
