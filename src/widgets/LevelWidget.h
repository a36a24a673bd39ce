#pragma once
// The player's level with an experience bar and its "{0} / {1}" text. Every part is optional.

#include "engine/scene/RectTransform.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/elements/BaseWidget.h"

namespace ZAV::Runtime::Core::UI::Widgets {

class LevelWidget : public Services::BaseWidget {
public:
    // Template references.
    void SetIcon(Engine::Image* icon) { _icon = icon; }
    void SetExperienceBarFill(Engine::Image* fill) { _experienceBarFill = fill; }
    void SetExperienceText(Engine::Text* text) { _experienceText = text; }
    void SetLevelText(Engine::Text* text) { _levelText = text; }

    void Configure(int currentLevel, int currentXP, int xpForNextLevel);
    void UpdateExperience(int currentXP, int xpForNextLevel);
    void UpdateLevel(int level);

    // The level icon, where experience flies to.
    Engine::RectTransform* WidgetTransform() const;

private:
    Engine::Ref<Engine::Image> _icon;
    Engine::Ref<Engine::Image> _experienceBarFill;
    Engine::Ref<Engine::Text> _experienceText;
    Engine::Ref<Engine::Text> _levelText;
};

}  // namespace ZAV::Runtime::Core::UI::Widgets
