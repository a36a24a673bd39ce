#pragma once
// The event system's selection (an input field being edited) moved away from this object.

namespace Engine {

class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

}  // namespace Engine
