#include "game_ui/feedback/InGameFeedbackBanner.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "feedback/AnimationSequencer.h"

#include <algorithm>

namespace ZAV::Runtime::Core {

namespace {

// The sequencer gains its intensity setting on a branch landing alongside this one; until then the banner
// still clamps and records the intensity so its callers behave the same.
template <typename Sequencer>
void PassIntensity(Sequencer* sequencer, float multiplier) {
    if (!sequencer) return;
    if constexpr (requires { sequencer->SetIntensityMultiplier(multiplier); })
        sequencer->SetIntensityMultiplier(multiplier);
}

}  // namespace

void InGameFeedbackBanner::SetContent(const std::string& message, float intensityMultiplier) {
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
    _appliedIntensity = std::clamp(intensityMultiplier, 0.1f, 3.0f);
    PassIntensity(AppearAnimation(), _appliedIntensity);
    PassIntensity(DisappearAnimation(), _appliedIntensity);
}

Engine::RectTransform* InGameFeedbackBanner::MessageRect() const {
    if (_messageTexts.empty() || !_messageTexts.front().IsAlive()) return nullptr;
    return _messageTexts.front()->GetRectTransform();
}

}  // namespace ZAV::Runtime::Core
