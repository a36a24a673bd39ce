#pragma once
// The pointer went down over an object that may be dragged.

namespace Engine {

struct PointerEventData;

class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};

}  // namespace Engine
