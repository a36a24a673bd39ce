/*
 * Turns the interactable and pressed state into a tint on the target graphic. Every state change
 * ends in ApplyTransition, which works the tint out afresh and does nothing without a target.
 */
#include "engine/ui/Selectable.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace Engine {

void Selectable::Awake() {
    // A target set before Awake is kept.
    if (!_target) _target = GetGameObject().GetComponent<Graphic>();
}

void Selectable::SetInteractable(bool value) {
    _interactable = value;
    // Otherwise the control would show as pressed when made interactable again.
    if (!value) _pressed = false;
    ApplyTransition();
}

bool Selectable::IsInteractable() const {
    return _interactable && CanvasGroup::EffectOn(GetGameObject()).interactable;
}

Graphic* Selectable::TargetGraphic() const {
    return _target.Get();
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    // The old graphic goes back to white, since nothing here would clear its tint later.
    if (Graphic* old = _target.Get()) old->SetTint(Color{255, 255, 255, 255});
    _target = graphic;
    ApplyTransition();
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    _pressed = true;
    ApplyTransition();
}

void Selectable::OnPointerUp(PointerEventData&) {
    _pressed = false;
    ApplyTransition();
}

void Selectable::OnDisable() {
    _pressed = false;
    if (Graphic* g = _target.Get()) g->SetTint(Color{255, 255, 255, 255});
}

// Also run from Update, which picks up new colours and canvas group changes that call nothing
// here.
void Selectable::ApplyTransition() {
    Graphic* g = _target.Get();
    if (!g) return;
    // Disabled wins over pressed.
    Color tint = !IsInteractable() ? _colors.disabled : _pressed ? _colors.pressed : _colors.normal;
    g->SetTint(tint);
}

}  // namespace Engine
