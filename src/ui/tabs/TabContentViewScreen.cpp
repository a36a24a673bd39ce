/*
 * Gives a page its own rect as contents when none was assigned, and logs a warning if it has no
 * rect either.
 */
#include "ui/tabs/TabContentViewScreen.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace ZAV::Runtime::Services {

void TabContentViewScreen::Start() {
    BaseScreen::Start();
    if (!_contents) _contents = GetRectTransform();
    if (!_contents) {
        Engine::Log::Warning("[TabContentViewScreen] Contents is not assigned on " + GetGameObject().Name() + ".");
    }
}

}  // namespace ZAV::Runtime::Services
