#pragma once
// A scroll view for a tab page's own list: a drag that runs mostly along the tabs' axis goes to the tab
// pager, so the player can swipe between pages over the list, while a drag along the list's axis scrolls
// it. A drag that starts over a nested scroll view of the tabs' axis stays with that one.

#include "engine/scene/Ref.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/ScrollRect.h"
#include "ui/tabs/TabContentPager.h"

#include <cstdint>

namespace ZAV::Runtime::Services {

class AxisForwardingScrollView : public Engine::ScrollRect {
public:
    enum class ForwardAxis : int32_t { Horizontal = 0, Vertical = 1 };

    static constexpr float MIN_DOMINANT_AXIS_BIAS = 0.5f;
    static constexpr float MAX_DOMINANT_AXIS_BIAS = 3.f;

    ForwardAxis GetForwardAxis() const { return _forwardAxis; }
    void SetForwardAxis(ForwardAxis axis) { _forwardAxis = axis; }
    float DominantAxisBias() const { return _dominantAxisBias; }
    void SetDominantAxisBias(float bias);
    bool RespectNestedHorizontalScrollViews() const { return _respectNestedHorizontalScrollViews; }
    void SetRespectNestedHorizontalScrollViews(bool value) { _respectNestedHorizontalScrollViews = value; }
    // Null until set or found among the ancestors when the component wakes.
    TabContentPager* ParentPager() const { return _parentPager.Get(); }
    void SetParentPager(TabContentPager* pager) { _parentPager = pager; }
    // The drag under way belongs to the pager.
    bool RoutesToParent() const { return _routeToParent; }

    void OnInitializePotentialDrag(Engine::PointerEventData& data) override;
    void OnBeginDrag(Engine::PointerEventData& data) override;
    void OnDrag(Engine::PointerEventData& data) override;
    void OnEndDrag(Engine::PointerEventData& data) override;

protected:
    void Awake() override;

private:
    // Hands the event to the pager's own object, whose handlers are the pager's.
    template <typename H>
    void ForwardIfNeeded(Engine::PointerEventData& data, void (H::*method)(Engine::PointerEventData&)) {
        if (TabContentPager* pager = _parentPager.Get()) {
            Engine::ExecuteEvents::Execute<H>(&pager->GetGameObject(), data, method);
        }
    }
    bool IsOverNestedScrollViewOnForwardAxis(const Engine::PointerEventData& data) const;

    ForwardAxis _forwardAxis = ForwardAxis::Horizontal;
    float _dominantAxisBias = 1.1f;
    bool _respectNestedHorizontalScrollViews = true;
    Engine::Ref<TabContentPager> _parentPager;
    bool _routeToParent = false;
};

}  // namespace ZAV::Runtime::Services
