#pragma once
// A tap: down and up on the same object without a drag taking it away.

namespace Engine {

struct PointerEventData;

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};

}  // namespace Engine
