/*
 * Puts one message on the live labels and passes an animation strength to the base banner's appear
 * and disappear animations.
 */
#include "game_ui/feedback/InGameFeedbackBanner.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "feedback/animation/AnimationSequencer.h"

#include <algorithm>

namespace ZAV::Runtime::Core {

void InGameFeedbackBanner::SetContent(const std::string& message, float intensityMultiplier) {
    // One live label is enough to go on. With none, the method stops before the intensity is
    // touched, so the earlier value stays.
    bool anyLabel = std::any_of(_messageTexts.begin(), _messageTexts.end(), [](const auto& t) { return t.IsAlive(); });
    if (!anyLabel) {
        Engine::Log::Warning("[InGameFeedbackBanner] Message text component is not assigned.");
        return;
    }
    for (const auto& label : _messageTexts)
        if (label.IsAlive()) label->SetText(message);
    ApplyAnimationIntensity(intensityMultiplier);
}

void InGameFeedbackBanner::ApplyAnimationIntensity(float intensityMultiplier) {
    // Stored even when neither animation exists: 5 is kept as 3.0 and 0 as 0.1.
    _appliedIntensity = std::clamp(intensityMultiplier, 0.1f, 3.0f);
    if (auto* appear = AppearAnimation()) appear->SetIntensityMultiplier(_appliedIntensity);
    if (auto* disappear = DisappearAnimation()) disappear->SetIntensityMultiplier(_appliedIntensity);
}

Engine::RectTransform* InGameFeedbackBanner::MessageRect() const {
    if (_messageTexts.empty() || !_messageTexts.front().IsAlive()) return nullptr;
    return _messageTexts.front()->GetRectTransform();
}

}  // namespace ZAV::Runtime::Core
