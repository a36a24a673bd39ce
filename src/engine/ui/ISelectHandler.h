#pragma once
// The event system's selection (an input field being edited) arrived at this object.

namespace Engine {

class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};

}  // namespace Engine
