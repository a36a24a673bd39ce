#pragma once
// The base of controls: interactable (also gated by the canvas groups above), and a colour transition
// that tints its target graphic for the normal, pressed and disabled states.

#include "engine/render/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/EventHandlers.h"

namespace Engine {

class Graphic;

struct ColorBlock {
    Color normal{255, 255, 255, 255};
    Color highlighted{245, 245, 245, 255};
    Color pressed{200, 200, 200, 255};
    Color disabled{200, 200, 200, 128};
};

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool value);
    // Interactable here and allowed by every canvas group above.
    bool IsInteractable() const;

    Graphic* TargetGraphic() const;
    void SetTargetGraphic(Graphic* graphic);
    const ColorBlock& Colors() const { return _colors; }
    void SetColors(ColorBlock colors) { _colors = colors; }
    bool IsPressed() const { return _pressed; }

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;

protected:
    void Awake() override;
    void OnEnable() override { ApplyTransition(); }
    void OnDisable() override;
    void Update() override { ApplyTransition(); }
    void ApplyTransition();

private:
    bool _interactable = true;
    bool _pressed = false;
    Ref<Graphic> _target;
    ColorBlock _colors;
};

}  // namespace Engine
