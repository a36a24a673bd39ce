#include "engine/ui/CanvasGroup.h"

#include "engine/scene/GameObject.h"

namespace Engine {

CanvasGroup::Effect CanvasGroup::EffectOn(const GameObject& object) {
    Effect effect;
    for (const GameObject* node = &object; node; node = node->Parent()) {
        bool stop = false;
        for (CanvasGroup* group : node->GetComponents<CanvasGroup>()) {
            if (!group->Enabled()) continue;
            effect.alpha *= group->_alpha;
            effect.interactable = effect.interactable && group->_interactable;
            effect.blocksRaycasts = effect.blocksRaycasts && group->_blocksRaycasts;
            stop = stop || group->_ignoreParentGroups;
        }
        if (stop) break;
    }
    return effect;
}

CanvasGroup::Effect CanvasGroup::EffectBelow(const GameObject& object, const Effect& parent) {
    Effect own;
    bool stop = false;
    for (int i = 0; i < object.ComponentCount(); ++i) {
        auto* group = dynamic_cast<CanvasGroup*>(object.GetComponentAt(i));
        if (!group || group->IsDestroying() || !group->Enabled()) continue;
        own.alpha *= group->_alpha;
        own.interactable = own.interactable && group->_interactable;
        own.blocksRaycasts = own.blocksRaycasts && group->_blocksRaycasts;
        stop = stop || group->_ignoreParentGroups;
    }
    if (!stop) {
        own.alpha *= parent.alpha;
        own.interactable = own.interactable && parent.interactable;
        own.blocksRaycasts = own.blocksRaycasts && parent.blocksRaycasts;
    }
    return own;
}

}  // namespace Engine
