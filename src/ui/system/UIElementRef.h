#pragma once
// A weak view of an element the UI system owns. Elements are scene objects that the UI system destroys when
// a screen is replaced or a template is released; a holder keeps this handle, never the pointer, so that a
// destroyed element reads as none instead of dangling.

#include "engine/scene/Object.h"
#include "ui/elements/IUIElement.h"

#include <memory>
#include <utility>

namespace ZAV::Runtime::Services {

class UIElementRef {
public:
    UIElementRef() = default;
    // `life` is the element's scene-object life flag.
    UIElementRef(IUIElement* element, std::shared_ptr<const Engine::ObjectLife> life)
        : _element(element), _life(std::move(life)) {}

    bool IsAlive() const { return _element != nullptr && _life && _life->alive; }
    explicit operator bool() const { return IsAlive(); }
    IUIElement* Get() const { return IsAlive() ? _element : nullptr; }

    // The element seen as T, or null when it is not a T or is gone.
    template <typename T>
    T* As() const {
        return dynamic_cast<T*>(Get());
    }

    void Reset() {
        _element = nullptr;
        _life.reset();
    }

private:
    IUIElement* _element = nullptr;
    std::shared_ptr<const Engine::ObjectLife> _life;
};

}  // namespace ZAV::Runtime::Services
