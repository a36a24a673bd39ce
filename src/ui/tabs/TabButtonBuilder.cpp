/*
 * Instantiates buttons from tab definitions under the bar, names and sizes them and hands back the
 * list; Clear() destroys the objects of such a list and empties it. Build() keeps no record of the
 * buttons, so the caller must hold on to the list to be able to clear them.
 */
#include "ui/tabs/TabButtonBuilder.h"

#include "engine/scene/GameObject.h"

#include <algorithm>
#include <cmath>

namespace ZAV::Runtime::Services {

std::vector<TabButton*> TabButtonBuilder::Build(const std::vector<TabDefinition>& tabDefinitions) const {
    std::vector<TabButton*> buttons;
    if (tabDefinitions.empty() || !_template || !_parent) return buttons;
    const auto* parentRect = dynamic_cast<const Engine::RectTransform*>(_parent);
    const float parentWidth = parentRect ? parentRect->GetRect().width : 0.f;
    const float count = static_cast<float>(tabDefinitions.size());
    // The selected button counts as SelectedWidthScale() widths and the others as one each. A 900
    // wide parent, four tabs and a scale of 1.5 give 900 / 4.5 = 200: three buttons at 200 and one
    // at 300.
    const float width =
        std::nearbyint(std::max(parentWidth / (_animationSettings.SelectedWidthScale() + count - 1.f), 0.f));
    for (const auto& definition : tabDefinitions) {
        TabButton* button = _template->Instantiate<TabButton>(&_parent->GetGameObject());
        if (!button) continue;
        button->GetGameObject().SetName("TabButton_" + std::to_string(definition.Index) + "_" + definition.Title);
        if (auto* rect = button->GetRectTransform()) {
            rect->SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Horizontal, width);
            rect->SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Vertical, _buttonHeight);
        }
        button->Initialize(definition, _animationSettings);
        // Buttons start deselected; TabButtonBar::Setup() then selects the initial one.
        button->SetSelected(false, true);
        buttons.push_back(button);
    }
    return buttons;
}

void TabButtonBuilder::Clear(std::vector<TabButton*>& buttons, bool destroyImmediate) {
    for (TabButton* button : buttons) {
        if (!button) continue;
        if (destroyImmediate) {
            Engine::GameObject::DestroyImmediate(&button->GetGameObject());
        } else {
            Engine::GameObject::Destroy(&button->GetGameObject());
        }
    }
    buttons.clear();
}

}  // namespace ZAV::Runtime::Services
