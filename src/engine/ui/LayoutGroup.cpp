/*
 * Works in two passes: the children are measured and totalled, then each gets its anchors, size
 * and position. Both methods index vectors by main and cross (0 is x, 1 is y), so that one body
 * serves rows and columns. PreferredSize repeats only the measuring, so its child filter and its
 * choice of size have to stay in step with SetLayout. A nested group may be measured by its
 * current rect, so inner groups need their layout before outer ones.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Vector2.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>
#include <vector>

namespace Engine {

void LayoutGroup::SetLayout() {
    RectTransform* self = GetRectTransform();
    if (!self) return;
    GameObject& object = GetGameObject();
    std::vector<RectTransform*> children;
    for (int i = 0; i < object.ChildCount(); ++i) {
        GameObject* child = object.GetChild(i);
        if (!child || !child->ActiveSelf() || !child->GetRectTransform()) continue;
        // A disabled LayoutElement counts as absent here, so its child is laid out.
        if (auto* e = child->GetComponent<LayoutElement>(); e && e->Enabled() && e->IgnoreLayout()) continue;
        children.push_back(child->GetRectTransform());
    }
    const bool vertical = _axis == Axis::Vertical;
    const int main = vertical ? 1 : 0, cross = 1 - main;
    const bool controlMain = vertical ? _controlHeight : _controlWidth;
    const bool controlCross = vertical ? _controlWidth : _controlHeight;
    const bool expandMain = vertical ? _expandHeight : _expandWidth;
    const bool expandCross = vertical ? _expandWidth : _expandHeight;

    std::vector<Vector2> sizes;
    float total = 0;
    for (RectTransform* c : children) {
        sizes.push_back(controlMain || controlCross ? PreferredSizeOf(*c) : c->GetRect().Size());
        total += sizes.back()[main];
    }
    // The max keeps the unsigned count from wrapping below zero when there are no children; none
    // and one both give no spacing.
    total += _spacing * static_cast<float>(std::max<size_t>(1, children.size()) - 1);
    const float padMain = vertical ? _padding.top + _padding.bottom : _padding.left + _padding.right;

    if (_fitContent) {
        self->SetSizeWithCurrentAnchors(vertical ? RectTransform::Axis::Vertical : RectTransform::Axis::Horizontal,
                                        total + padMain);
    }
    // Read only after the fit above, which may have changed the rect that the free space is taken
    // from.
    Rect rect = self->GetRect();
    const float inner[2] = {rect.width - _padding.left - _padding.right, rect.height - _padding.top - _padding.bottom};
    float freeMain = inner[main] - total;
    // Free space is shared equally, and only when the group may size children along the axis. With
    // 300 inside and three children of 60 spaced by 10, the total is 200, so each child gets 100 /
    // 3 more.
    const float extra = (expandMain && controlMain && !children.empty() && freeMain > 0)
                            ? freeMain / static_cast<float>(children.size())
                            : 0.f;
    // The stretched children now fill the rect, so alignment must not shift them by the same space
    // again.
    if (extra > 0) freeMain = 0;
    const float alongAlign = vertical ? _alignment.y : _alignment.x;
    const float acrossAlign = vertical ? _alignment.x : _alignment.y;
    const float startMain = vertical ? _padding.top : _padding.left;
    const float startCross = vertical ? _padding.left : _padding.top;

    // Distances from the rect's top-left corner: along the axis (down, or right) and across it.
    float cursor = startMain + std::max(0.f, freeMain) * alongAlign;
    for (size_t i = 0; i < children.size(); ++i) {
        RectTransform* c = children[i];
        Vector2 size = c->GetRect().Size();
        if (controlMain) size[main] = sizes[i][main] + extra;
        if (controlCross) size[cross] = expandCross ? inner[cross] : sizes[i][cross];
        // Not clamped, unlike the free space along the axis: a child wider than the inner space
        // overhangs at the start, at the end or on both sides, as the alignment says.
        float across = startCross + (inner[cross] - size[cross]) * acrossAlign;
        float offX = vertical ? across : cursor, offY = vertical ? cursor : across;
        // Anchored at the rect's top-left corner, whatever the child's pivot.
        c->SetAnchorMin(Vector2{0, 1});
        c->SetAnchorMax(Vector2{0, 1});
        c->SetSizeDelta(size);
        Vector2 pivot = c->Pivot();
        // The anchored position places the pivot, and y grows upwards while offY grows downwards.
        // A 100 by 40 child with a centred pivot at offsets 10 and 20 goes to (60, -40).
        c->SetAnchoredPosition(Vector2{offX + pivot.x * size.x, -(offY + (1 - pivot.y) * size.y)});
        cursor += size[main] + _spacing;
    }
}

Vector2 LayoutGroup::PreferredSize() const {
    const GameObject& object = GetGameObject();
    const bool vertical = _axis == Axis::Vertical;
    const int main = vertical ? 1 : 0, cross = 1 - main;
    float along = 0, across = 0;
    int count = 0;
    for (int i = 0; i < object.ChildCount(); ++i) {
        GameObject* child = object.GetChild(i);
        if (!child || !child->ActiveSelf() || !child->GetRectTransform()) continue;
        if (auto* e = child->GetComponent<LayoutElement>(); e && e->Enabled() && e->IgnoreLayout()) continue;
        // Controlling either axis switches both to the preferred size, as in SetLayout.
        Vector2 size = (vertical ? _controlHeight : _controlWidth) || (vertical ? _controlWidth : _controlHeight)
                           ? PreferredSizeOf(*child->GetRectTransform())
                           : child->GetRectTransform()->GetRect().Size();
        along += size[main];
        across = std::max(across, size[cross]);
        ++count;
    }
    if (count > 1) along += _spacing * static_cast<float>(count - 1);
    Vector2 out;
    out[main] = along + (vertical ? _padding.top + _padding.bottom : _padding.left + _padding.right);
    out[cross] = across + (vertical ? _padding.left + _padding.right : _padding.top + _padding.bottom);
    return out;
}

}  // namespace Engine
