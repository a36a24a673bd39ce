#pragma once
// An element over the screen with a dimmed backdrop; a tap on it hides it (the UI system is not told).
// Its panel grows first when it punches.

#include "engine/ui/IPointerClickHandler.h"
#include "ui/elements/BackdropElement.h"
#include "ui/elements/IOverlay.h"

namespace ZAV::Runtime::Services {

class BaseOverlay : public BackdropElement, public virtual IOverlay, public Engine::IPointerClickHandler {
public:
    BaseOverlay() : BackdropElement(1.f) {}

    void OnPointerClick(Engine::PointerEventData& data) override;
    virtual void ApplyBackgroundRaycastPolicy();
    // Starts the overlay's own instant hide.
    void Close();

    // Authoring.
    void SetCloseOnTap(bool value) { _closeOnTap = value; }
    void SetBackgroundBlocksRaycasts(bool value) { _backgroundBlocksRaycasts = value; }

protected:
    void Start() override;

private:
    bool _closeOnTap = true;
    bool _backgroundBlocksRaycasts = true;
};

}  // namespace ZAV::Runtime::Services
