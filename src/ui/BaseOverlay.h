/*
 * Declares the overlay's authoring switches and the state they feed. The backdrop settings take
 * effect in Start, while the tap and animation switches are read at each tap, show or hide.
 */
#pragma once
// An element over the screen with a dimmed backdrop; a tap on it hides it (the UI system is not told).

#include "engine/render/Color.h"
#include "engine/scene/Transform.h"
#include "engine/ui/IPointerClickHandler.h"
#include "ui/BaseElement.h"
#include "ui/IOverlay.h"
#include "ui/PunchSettings.h"

namespace ZAV::Runtime::Services {

class BaseOverlay : public BaseElement, public virtual IOverlay, public Engine::IPointerClickHandler {
public:
    Engine::Task<> ShowAsync(bool playAnimation = false) override;
    Engine::Task<> HideAsync(bool playAnimation = false) override;
    void OnPointerClick(Engine::PointerEventData& data) override;
    // Does nothing while BackgroundImage is null. Virtual, so a derived overlay can decide
    // differently which taps its backdrop stops.
    virtual void ApplyBackgroundRaycastPolicy();
    // Starts the overlay's own instant hide.
    void Close();

    void SetOpenedFrom(BaseElement* parent) { OpenedFrom = parent; }
    Engine::Ref<BaseElement> OpenedFrom;
    // Filled in Start if the screen fill is on; otherwise it stays null unless set from elsewhere,
    // so check before use.
    Engine::Image* BackgroundImage = nullptr;

    // Authoring.
    void SetFillScreenWithTransparentColor(bool value) { _fillScreenWithTransparentColor = value; }
    void SetTransparentColor(Engine::Color color) { _transparentColor = color; }
    void SetCloseOnTap(bool value) { _closeOnTap = value; }
    // Only stores the value. After Start, call ApplyBackgroundRaycastPolicy to bring the existing
    // image in line.
    void SetBackgroundBlocksRaycasts(bool value) { _backgroundBlocksRaycasts = value; }
    void SetPreferSequencerAnimation(bool value) { _preferSequencerAnimation = value; }
    // The transform whose scale is punched; without one, the punch show still appears and waits
    // out its duration.
    void SetPunchPanel(Engine::Transform* panel) { _parent = panel; }
    PunchSettings& Punch() { return _punch; }

protected:
    void Start() override;

private:
    bool _fillScreenWithTransparentColor = true;
    Engine::Color _transparentColor{0, 0, 0, 128};
    bool _closeOnTap = true;
    bool _backgroundBlocksRaycasts = true;
    // True picks the sequencer's animations, false the punch on show and an instant hide.
    bool _preferSequencerAnimation = true;
    Engine::Ref<Engine::Transform> _parent;
    PunchSettings _punch;
};

}  // namespace ZAV::Runtime::Services
