/*
 * Writes level and experience values straight into the widget's text and bar, keeping no copy of
 * the numbers.
 */
#include "widgets/LevelWidget.h"

#include <algorithm>
#include <string>

namespace ZAV::Runtime::Core::UI::Widgets {

void LevelWidget::Configure(int currentLevel, int currentXP, int xpForNextLevel) {
    UpdateLevel(currentLevel);
    UpdateExperience(currentXP, xpForNextLevel);
}

void LevelWidget::UpdateExperience(int currentXP, int xpForNextLevel) {
    if (auto* fill = _experienceBarFill.Get()) {
        // A requirement of 0 or less gives an empty bar and avoids dividing by zero.
        const float amount =
            xpForNextLevel > 0 ? static_cast<float>(currentXP) / static_cast<float>(xpForNextLevel) : 0.f;
        // The clamp limits only the bar: 250 of 200 fills it completely, while the text still
        // reads "250 / 200".
        fill->SetFillAmount(std::clamp(amount, 0.f, 1.f));
    }
    if (auto* text = _experienceText.Get()) {
        text->SetText(std::to_string(currentXP) + " / " + std::to_string(xpForNextLevel));
    }
}

void LevelWidget::UpdateLevel(int level) {
    if (auto* text = _levelText.Get()) text->SetText(std::to_string(level));
}

Engine::RectTransform* LevelWidget::WidgetTransform() const {
    auto* icon = _icon.Get();
    return icon ? icon->GetRectTransform() : nullptr;
}

}  // namespace ZAV::Runtime::Core::UI::Widgets
