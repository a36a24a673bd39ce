#pragma once
// Brings a rectangle and its content up to date now, so that sizes read right after a change are the new
// ones.

namespace Engine {
class RectTransform;
}

namespace ZAV::Runtime::Services {

class LayoutHelper {
public:
    LayoutHelper() = delete;

    // Either rectangle may be null. Twice over: the first rebuild can change sizes that the layout of the
    // other rectangle depends on.
    static void ForceUpdateCanvases(Engine::RectTransform* viewport, Engine::RectTransform* content);
};

}  // namespace ZAV::Runtime::Services
