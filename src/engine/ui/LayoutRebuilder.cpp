/*
 * Finds the size a rect asks for and runs the layout groups of a subtree on demand. Groups are
 * first collected children before parents, then laid out in that order, because LayoutGroup
 * measures its children through PreferredSizeOf.
 */
#include "engine/ui/LayoutRebuilder.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"

#include <vector>

namespace Engine {

// The size a child asks for along both axes.
Vector2 PreferredSizeOf(RectTransform& child) {
    // The current size is the fallback for an axis that nothing below sets.
    Vector2 size = child.GetRect().Size();
    GameObject& object = child.GetGameObject();
    if (auto* element = object.GetComponent<LayoutElement>(); element && element->Enabled()) {
        if (element->PreferredWidth() >= 0) size.x = element->PreferredWidth();
        if (element->PreferredHeight() >= 0) size.y = element->PreferredHeight();
        // An enabled LayoutElement settles both axes: one left negative keeps the rect's size, and
        // a Text on the same object is not asked.
        return size;
    }
    if (auto* text = object.GetComponent<Text>(); text && text->Enabled()) {
        size.x = text->PreferredWidth();
        size.y = text->PreferredHeight();
    }
    return size;
}

namespace {
void CollectGroups(GameObject& object, std::vector<LayoutGroup*>& out) {
    // An inactive object ends the walk for its whole subtree.
    if (!object.ActiveInHierarchy()) return;
    for (int i = 0; i < object.ChildCount(); ++i) {
        if (GameObject* child = object.GetChild(i)) CollectGroups(*child, out);
    }
    // Added after the recursion, which puts inner groups ahead of outer ones.
    if (auto* group = object.GetComponent<LayoutGroup>(); group && group->Enabled()) out.push_back(group);
}

// A group answers for its children here, whereas PreferredSizeOf alone would report its current
// rect.
Vector2 Preferred(RectTransform& rect) {
    if (auto* group = rect.GetGameObject().GetComponent<LayoutGroup>(); group && group->Enabled()) {
        return group->PreferredSize();
    }
    return PreferredSizeOf(rect);
}
}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect) {
    std::vector<LayoutGroup*> groups;
    CollectGroups(rect.GetGameObject(), groups);
    for (LayoutGroup* group : groups) group->SetLayout();
}

float LayoutRebuilder::GetPreferredWidth(RectTransform& rect) {
    return Preferred(rect).x;
}

float LayoutRebuilder::GetPreferredHeight(RectTransform& rect) {
    return Preferred(rect).y;
}

}  // namespace Engine
