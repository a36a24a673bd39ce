#pragma once
// The punch show shared by overlays and popups: visible and interactive at once, the panel's scale
// punched, the show done after the punch's length of game time.

#include "engine/async/Task.h"
#include "ui/PunchSettings.h"

#include <functional>

namespace Engine {
class Component;
class Transform;
}  // namespace Engine

namespace ZAV::Runtime::Services {

class ElementPunch {
public:
    ElementPunch() = delete;
    // `showInstant` makes the element visible; `direction` is 1 to grow first, -1 to shrink first.
    static Engine::Task<> ShowAsync(Engine::Component& element, Engine::Transform* panel, const PunchSettings& punch,
                                    float direction, const std::function<void()>& showInstant);
};

}  // namespace ZAV::Runtime::Services
