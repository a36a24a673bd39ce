#pragma once
// A pointer event handler; events bubble from the object under the pointer to the nearest object
// with an enabled component implementing it.

namespace Engine {

struct PointerEventData;

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};

}  // namespace Engine
