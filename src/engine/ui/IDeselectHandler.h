#pragma once
// A pointer event handler; events bubble from the object under the pointer to the nearest object
// with an enabled component implementing it.

namespace Engine {

class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

}  // namespace Engine
