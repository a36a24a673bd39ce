/*
 * Collects SDL key symbols, not scancodes, in a set, so one press can be queried repeatedly until
 * the end-of-frame handler empties the set.
 */
#include "devtools/debug/SdlDebugKeyboard.h"

#include "engine/runtime/Application.h"

#include <SDL.h>

namespace ZAV::Runtime::Services::Debugging {

SdlDebugKeyboard::SdlDebugKeyboard(Engine::Application& app) {
    _events = app.PlatformEvent().Subscribe([this](const SDL_Event& e) {
        if (e.type == SDL_KEYDOWN && e.key.repeat == 0) _pressed.insert(e.key.keysym.sym);
    });
    _frameEnd = app.AddPhaseHandler(Engine::FramePhase::EndOfFrame, [this] { _pressed.clear(); });
}

}  // namespace ZAV::Runtime::Services::Debugging
