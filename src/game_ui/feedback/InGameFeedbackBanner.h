#pragma once
// A banner with one short praise message, shown on every one of its labels (a text and its shadow, say).
// Showing, hiding after its delay and hiding on tap are the banner base's.

#include "engine/scene/Ref.h"
#include "ui/elements/BaseBanner.h"

#include <string>
#include <vector>

namespace Engine {
class RectTransform;
class Text;
}  // namespace Engine

namespace ZAV::Runtime::Core {

class InGameFeedbackBanner : public Services::BaseBanner {
public:
    std::vector<Engine::Ref<Engine::Text>> _messageTexts;

    void SetContent(const std::string& message, float intensityMultiplier);
    // Clamped to 0.1 .. 3.0 and handed to the appear and disappear animations.
    void ApplyAnimationIntensity(float intensityMultiplier);
    // The first label's rectangle, or null.
    Engine::RectTransform* MessageRect() const;

    float AppliedIntensity() const { return _appliedIntensity; }

private:
    float _appliedIntensity = 1.f;
};

}  // namespace ZAV::Runtime::Core
