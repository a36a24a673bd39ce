/*
 * Holds the values that shape how a tab button widens, shifts its contents and shows its title
 * when selected.
 */
#pragma once

#include "engine/tween/AnimationCurve.h"

#include <cstdint>

namespace ZAV::Runtime::Services {

enum class ETabButtonTextVisibility : int32_t { DO_NOT_SHOW = 0, ALWAYS_SHOW = 1, SHOW_ONLY_FOR_SELECTED = 2 };

// The selection look of the tab buttons.
class TabButtonAnimationSettings {
public:
    // Multiplies the resting width: 200 becomes 230.
    float _selectedWidthScale = 1.15f;
    // Added to the contents' resting y: 10 becomes 60.
    float _selectedContentYOffset = 50.f;
    // 0 or less: instant.
    float _duration = 0.15f;
    // The animator clamps the curve's result to 0..1, so a curve that overshoots is cut flat at
    // the ends.
    Engine::AnimationCurve _ease = Engine::AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f);
    ETabButtonTextVisibility _tabButtonTextVisibility = ETabButtonTextVisibility::ALWAYS_SHOW;

    float SelectedWidthScale() const { return _selectedWidthScale; }
    float SelectedContentYOffset() const { return _selectedContentYOffset; }
    float Duration() const { return _duration; }
    const Engine::AnimationCurve& Ease() const { return _ease; }
    ETabButtonTextVisibility TabButtonTextVisibility() const { return _tabButtonTextVisibility; }
};

}  // namespace ZAV::Runtime::Services
