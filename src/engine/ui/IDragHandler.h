#pragma once
// A pointer event handler; events bubble from the object under the pointer to the nearest object
// with an enabled component implementing it.

namespace Engine {

struct PointerEventData;

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};

}  // namespace Engine
