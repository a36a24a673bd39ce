/*
 * Holds what a tab button's selection animation works on: two rects set through plain setters, a
 * settings value of its own, a remembered starting size and content position, and the handle of a
 * routine. Initialize() and SetSelected() are the calls that drive it.
 */
#pragma once
// Widens the selected tab button and lifts its contents; shrinks and lowers it again when deselected.

#include "engine/scene/Component.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Ref.h"
#include "ui/tabs/TabButtonAnimationSettings.h"

namespace ZAV::Runtime::Services {

class TabButtonAnimator : public Engine::Component {
public:
    void Initialize(const TabButtonAnimationSettings& settings);
    void SetSelected(bool selected, bool instant = false);

    // Authoring.
    void SetRectToResize(Engine::RectTransform* rect) { _rectToResize = rect; }
    // Only stores the reference; the rect itself is left as it is.
    void SetButtonContents(Engine::RectTransform* contents) { _buttonContents = contents; }
    bool IsInitialized() const { return _initialized; }

private:
    void ApplyEndState();
    Engine::Task<> AnimateAsync();

    Engine::Ref<Engine::RectTransform> _rectToResize;
    Engine::Ref<Engine::RectTransform> _buttonContents;
    TabButtonAnimationSettings _settings;
    float _initialWidth = 0.f;
    float _initialHeight = 0.f;
    float _baseContentY = 0.f;
    bool _initialized = false;
    bool _isSelected = false;
    Engine::RoutineHandle _running;
};

}  // namespace ZAV::Runtime::Services
