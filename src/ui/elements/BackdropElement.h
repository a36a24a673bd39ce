#pragma once
// What overlays and popups share: a dimmed backdrop over the whole window, made on the first frame, and
// their show and hide: with animation, the appear and disappear sequencers, or (for an element that
// prefers none) a punch of its panel on show; otherwise at once.

#include "engine/render/Color.h"
#include "engine/scene/Transform.h"
#include "ui/elements/BaseElement.h"
#include "ui/elements/PunchSettings.h"

namespace ZAV::Runtime::Services {

class BackdropElement : public BaseElement {
public:
    Engine::Task<> ShowAsync(bool playAnimation = false) override;
    Engine::Task<> HideAsync(bool playAnimation = false) override;

    void SetOpenedFrom(BaseElement* parent) { OpenedFrom = parent; }
    Engine::Ref<BaseElement> OpenedFrom;
    Engine::Image* BackgroundImage = nullptr;

    // Authoring.
    void SetFillScreenWithTransparentColor(bool value) { _fillScreenWithTransparentColor = value; }
    void SetTransparentColor(Engine::Color color) { _transparentColor = color; }
    void SetPreferSequencerAnimation(bool value) { _preferSequencerAnimation = value; }
    void SetPunchPanel(Engine::Transform* panel) { _punchPanel = panel; }
    PunchSettings& Punch() { return _punch; }

protected:
    // `punchDirection` is 1 for a panel that grows first, -1 for one that shrinks first.
    explicit BackdropElement(float punchDirection) : _punchDirection(punchDirection) {}

    void Start() override;
    Engine::Color BackdropColor() const { return _transparentColor; }

private:
    // Visible and interactive at once, the panel's scale punched, the show done after the punch's length
    // of game time.
    Engine::Task<> PunchShowAsync();

    float _punchDirection;
    bool _fillScreenWithTransparentColor = true;
    Engine::Color _transparentColor{0, 0, 0, 128};
    bool _preferSequencerAnimation = true;
    Engine::Ref<Engine::Transform> _punchPanel;
    PunchSettings _punch;
};

}  // namespace ZAV::Runtime::Services
