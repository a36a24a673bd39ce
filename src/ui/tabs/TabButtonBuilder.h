/*
 * Keeps the template, parent, height and animation settings that Build() applies to each button,
 * so that one builder can fill the bar repeatedly. Build() is const and Clear() is static: the
 * list of buttons belongs to the caller, not to the builder.
 */
#pragma once
// Builds the tab bar's buttons so that one selected and the others unselected fill the bar's width.

#include "engine/scene/Template.h"
#include "ui/tabs/TabButton.h"
#include "ui/tabs/TabButtonAnimationSettings.h"
#include "ui/tabs/TabDefinition.h"

#include <memory>
#include <vector>

namespace ZAV::Runtime::Services {

class TabButtonBuilder {
public:
    TabButtonBuilder(std::shared_ptr<const Engine::Template> tmpl, Engine::Transform* parent, float buttonHeight,
                     TabButtonAnimationSettings animationSettings)
        : _template(std::move(tmpl)),
          _parent(parent),
          _buttonHeight(buttonHeight),
          _animationSettings(std::move(animationSettings)) {}

    std::vector<TabButton*> Build(const std::vector<TabDefinition>& tabDefinitions) const;
    static void Clear(std::vector<TabButton*>& buttons, bool destroyImmediate = false);
    const TabButtonAnimationSettings& GetAnimationSettings() const { return _animationSettings; }

private:
    std::shared_ptr<const Engine::Template> _template;
    // Not owned; it must still exist whenever Build() runs.
    Engine::Transform* _parent;
    float _buttonHeight;
    TabButtonAnimationSettings _animationSettings;
};

}  // namespace ZAV::Runtime::Services
