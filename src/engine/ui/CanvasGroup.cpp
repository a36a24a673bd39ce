/*
 * Combines group settings along the hierarchy. EffectOn climbs from the object upward, while
 * EffectBelow does a single step from the parent's finished result; both rely on FoldOwnGroups for
 * an object's own groups.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/scene/GameObject.h"

namespace Engine {

bool CanvasGroup::FoldOwnGroups(const GameObject& object, Effect& effect) {
    bool stop = false;
    for (int i = 0; i < object.ComponentCount(); ++i) {
        auto* group = dynamic_cast<CanvasGroup*>(object.GetComponentAt(i));
        if (!group || group->IsDestroying() || !group->Enabled()) continue;
        effect.alpha *= group->_alpha;
        effect.interactable = effect.interactable && group->_interactable;
        effect.blocksRaycasts = effect.blocksRaycasts && group->_blocksRaycasts;
        // Doesn't end the loop: the object's other groups still count, whatever their order.
        stop = stop || group->_ignoreParentGroups;
    }
    return stop;
}

CanvasGroup::Effect CanvasGroup::EffectOn(const GameObject& object) {
    Effect effect;
    for (const GameObject* node = &object; node; node = node->Parent()) {
        if (FoldOwnGroups(*node, effect)) break;
    }
    return effect;
}

CanvasGroup::Effect CanvasGroup::EffectBelow(const GameObject& object, const Effect& parent) {
    Effect effect;
    // With own alpha 0.5 under a parent effect of 0.4 the result is 0.2, or 0.5 when the parents
    // are ignored.
    if (!FoldOwnGroups(object, effect)) {
        effect.alpha *= parent.alpha;
        effect.interactable = effect.interactable && parent.interactable;
        effect.blocksRaycasts = effect.blocksRaycasts && parent.blocksRaycasts;
    }
    return effect;
}

}  // namespace Engine
