#pragma once
// A dialog over the screen with a dimmed backdrop that catches taps and does nothing with them; closed
// by its own buttons.

#include "engine/render/Color.h"
#include "engine/scene/Transform.h"
#include "ui/BaseElement.h"
#include "ui/IPopup.h"
#include "ui/PunchSettings.h"

namespace ZAV::Runtime::Services {

class BasePopup : public BaseElement, public virtual IPopup {
public:
    Engine::Task<> ShowAsync(bool playAnimation = false) override;
    Engine::Task<> HideAsync(bool playAnimation = false) override;
    // Starts the popup's own instant hide; the UI system is not told.
    void Close() override;

    Engine::Color TransparentColor() const { return _transparentColor; }
    void SetOpenedFrom(BaseElement* parent) { OpenedFrom = parent; }
    Engine::Ref<BaseElement> OpenedFrom;
    Engine::Image* BackgroundImage = nullptr;

    // Authoring.
    void SetFillScreenWithTransparentColor(bool value) { _fillScreenWithTransparentColor = value; }
    void SetTransparentColor(Engine::Color color) { _transparentColor = color; }
    void SetPreferSequencerAnimation(bool value) { _preferSequencerAnimation = value; }
    void SetPunchPanel(Engine::Transform* panel) { _popupParent = panel; }
    PunchSettings& Punch() { return _punch; }

protected:
    void Start() override;

private:
    bool _fillScreenWithTransparentColor = true;
    Engine::Color _transparentColor{0, 0, 0, 128};
    bool _preferSequencerAnimation = true;
    Engine::Ref<Engine::Transform> _popupParent;
    PunchSettings _punch;
};

}  // namespace ZAV::Runtime::Services
