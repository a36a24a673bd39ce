#pragma once
// Opacity, interactivity and raycast blocking for its object and everything below it. Groups multiply
// (alpha) and combine (the flags) up the hierarchy until a group that ignores its parents.

#include "engine/scene/ChangeMarks.h"
#include "engine/scene/Component.h"

namespace Engine {

class GameObject;

class CanvasGroup : public Component {
public:
    float Alpha() const { return _alpha; }
    void SetAlpha(float alpha) {
        if (alpha == _alpha) return;
        _alpha = alpha < 0 ? 0 : alpha > 1 ? 1 : alpha;
        ChangeMarks::Groups();
    }
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool value) {
        _interactable = value;
        ChangeMarks::Groups();
    }
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool value) {
        _blocksRaycasts = value;
        ChangeMarks::Groups();
    }
    bool IgnoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool value) {
        _ignoreParentGroups = value;
        ChangeMarks::Groups();
    }

    struct Effect {
        float alpha = 1.f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    // What the enabled groups on the object and its ancestors make of it.
    static Effect EffectOn(const GameObject& object);
    // The same, from the effect on the object's parent (`parent`): a walk down the hierarchy carries
    // the effect along instead of climbing back up from every object.
    static Effect EffectBelow(const GameObject& object, const Effect& parent);

private:
    // Folds the object's own enabled groups into `effect`; true when one of them ignores its parents.
    static bool FoldOwnGroups(const GameObject& object, Effect& effect);
    float _alpha = 1.f;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

}  // namespace Engine
