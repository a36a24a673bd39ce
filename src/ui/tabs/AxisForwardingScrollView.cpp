/*
 * Gives each drag to one receiver, the tab pager or the base scroll view. OnBeginDrag makes the
 * choice and keeps it in _routeToParent; OnDrag and OnEndDrag follow that flag, so a gesture
 * doesn't change sides when the finger turns. The initial press goes to both, because the
 * direction isn't known yet.
 */
#include "ui/tabs/AxisForwardingScrollView.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/PointerEventData.h"

#include <algorithm>
#include <cmath>

namespace ZAV::Runtime::Services {

// Values outside the range are pulled to its ends: 0.2 becomes 0.5 and 5 becomes 3.
void AxisForwardingScrollView::SetDominantAxisBias(float bias) {
    _dominantAxisBias = std::clamp(bias, MIN_DOMINANT_AXIS_BIAS, MAX_DOMINANT_AXIS_BIAS);
}

void AxisForwardingScrollView::Awake() {
    ScrollRect::Awake();
    // A pager set beforehand is kept; the ancestors are searched only when there is none.
    if (!_parentPager) _parentPager = GetGameObject().GetComponentInParent<TabContentPager>(true);
}

void AxisForwardingScrollView::OnInitializePotentialDrag(Engine::PointerEventData& data) {
    ScrollRect::OnInitializePotentialDrag(data);
    _routeToParent = false;
    ForwardIfNeeded<Engine::IInitializePotentialDragHandler>(
        data, &Engine::IInitializePotentialDragHandler::OnInitializePotentialDrag);
}

void AxisForwardingScrollView::OnBeginDrag(Engine::PointerEventData& data) {
    if (!_parentPager) {
        ScrollRect::OnBeginDrag(data);
        return;
    }
    // The check follows _forwardAxis, so with a vertical axis it is a nested vertical view that
    // keeps the drag here.
    if (_respectNestedHorizontalScrollViews && IsOverNestedScrollViewOnForwardAxis(data)) {
        _routeToParent = false;
        ScrollRect::OnBeginDrag(data);
        return;
    }
    // Judged on the movement that started the drag.
    const float dx = std::fabs(data.delta.x), dy = std::fabs(data.delta.y);
    // With a bias of 1.1 and a horizontal axis, a movement of 12 by 10 goes to the pager (12 >
    // 11), while 10.5 by 10 scrolls the list. A tie also scrolls the list.
    _routeToParent =
        _forwardAxis == ForwardAxis::Horizontal ? dx > dy * _dominantAxisBias : dy > dx * _dominantAxisBias;
    if (_routeToParent) {
        ForwardIfNeeded<Engine::IBeginDragHandler>(data, &Engine::IBeginDragHandler::OnBeginDrag);
    } else {
        ScrollRect::OnBeginDrag(data);
    }
}

void AxisForwardingScrollView::OnDrag(Engine::PointerEventData& data) {
    if (_routeToParent && _parentPager) {
        ForwardIfNeeded<Engine::IDragHandler>(data, &Engine::IDragHandler::OnDrag);
    } else {
        ScrollRect::OnDrag(data);
    }
}

void AxisForwardingScrollView::OnEndDrag(Engine::PointerEventData& data) {
    if (_routeToParent && _parentPager) {
        ForwardIfNeeded<Engine::IEndDragHandler>(data, &Engine::IEndDragHandler::OnEndDrag);
        // Cleared after the call, so RoutesToParent still reads true while the pager handles the
        // end.
        _routeToParent = false;
    } else {
        ScrollRect::OnEndDrag(data);
    }
}

bool AxisForwardingScrollView::IsOverNestedScrollViewOnForwardAxis(const Engine::PointerEventData& data) const {
    const Engine::GameObject* self = &GetGameObject();
    // Climbs from the object under the pointer and stops below this view, so scroll views further
    // out don't count.
    for (const Engine::GameObject* node = data.pointerEnter.Get(); node && node != self; node = node->Parent()) {
        for (int i = 0; i < node->ComponentCount(); ++i) {
            const auto* scroll = dynamic_cast<const Engine::ScrollRect*>(node->GetComponentAt(i));
            if (!scroll || scroll == this || !scroll->IsActiveAndEnabled()) continue;
            if (_forwardAxis == ForwardAxis::Horizontal ? scroll->Horizontal() : scroll->Vertical()) return true;
        }
    }
    return false;
}

}  // namespace ZAV::Runtime::Services
