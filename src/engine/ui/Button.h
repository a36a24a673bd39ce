#pragma once
// A control that raises OnClick when tapped while interactable.

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    Event<>& OnClick() { return _onClick; }
    void OnPointerClick(PointerEventData& data) override;

private:
    Event<> _onClick;
};

}  // namespace Engine
