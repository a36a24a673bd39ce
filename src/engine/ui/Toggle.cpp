/*
 * The value changes only in SetIsOnWithoutNotify, which also shows or hides the check graphic;
 * SetIsOn adds the event, and a click goes through SetIsOn.
 */
#include "engine/ui/Toggle.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"

namespace Engine {

Graphic* Toggle::CheckGraphic() const {
    return _check.Get();
}

void Toggle::SetCheckGraphic(Graphic* graphic) {
    _check = graphic;
    ShowCheck();
}

void Toggle::ShowCheck() {
    if (Graphic* g = _check.Get()) g->SetEnabled(_isOn);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    _isOn = on;
    ShowCheck();
}

void Toggle::SetIsOn(bool on) {
    // Setting the current value again raises no event.
    if (on == _isOn) return;
    SetIsOnWithoutNotify(on);
    _onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!_isOn);
}

}  // namespace Engine
