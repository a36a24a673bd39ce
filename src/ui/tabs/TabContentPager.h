#pragma once
// Lays the tab pages side by side on a strip inside a viewport and moves the strip so that the selected
// page fills it: a glide on selection, the finger while dragging, and on release the next or previous page
// for a flick or a long enough swipe, else the nearest one. Only pages that can be seen during a move stay
// active.

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/IBeginDragHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IEndDragHandler.h"
#include "ui/tabs/SnapVelocityHelper.h"
#include "ui/tabs/TabDefinition.h"

#include <functional>
#include <optional>
#include <vector>

namespace ZAV::Runtime::Services {

class TabContentPager : public Engine::Component,
                        public Engine::IBeginDragHandler,
                        public Engine::IDragHandler,
                        public Engine::IEndDragHandler {
public:
    // Told the settled page at every drag end, before the glide has finished.
    Engine::Event<int32_t>& DragEnded() { return _dragEnded; }

    void Initialize(std::vector<TabDefinition>* tabDefinitions, std::optional<TabSwipeSettings> tabSwipeSettings);
    void Setup(int initialActiveIndex);
    void Select(int index);

    void OnBeginDrag(Engine::PointerEventData& data) override;
    void OnDrag(Engine::PointerEventData& data) override;
    void OnEndDrag(Engine::PointerEventData& data) override;

    void ApplyLayout(bool forceViewportUpdate);
    void UpdateActiveRange(int startInclusive, int endInclusive);
    void SetContentActive(int index, bool active);
    void SetOnlyActive(int index) { UpdateActiveRange(Clamp(index), Clamp(index)); }

    int CurrentIndex() const { return _currentIndex; }
    bool IsSetup() const { return _isSetup; }
    bool IsGliding() const { return _snapRoutine.IsValid() && IsRoutineRunning(_snapRoutine); }

protected:
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;

private:
    void QueueDeferredLayout();
    Engine::Task<> DeferredLayoutAsync();
    void ShowOnly(int indexToShow);
    void SetPathActive(int fromIndex, int toIndex);
    void UpdateActiveRangeForDrag(float normalizedPosition);
    void FireEvents(int currentIndex, int targetIndex);
    void StartGlide(int fromIndex, int toIndex);
    void StopGlide();
    bool SwipeOn() const { return _tabSwipeSettings && _tabSwipeSettings->SwipeEnabled; }
    float Now() const;
    float ContentX() const;
    bool ToViewportLocal(const Engine::PointerEventData& data, Engine::Vector2& local) const;
    int Clamp(int index) const;
    TabContentViewScreen* PageAt(int index) const;

    Engine::Event<int32_t> _dragEnded;
    std::vector<TabDefinition>* _tabDefinitions = nullptr;
    Engine::RectTransform* _viewport = nullptr;
    Engine::RectTransform* _tabContentRect = nullptr;
    float _contentsWidth = 0.f;
    int _count = 0;
    int _currentIndex = 0;
    Engine::Vector2 _dragStartLocal{0.f, 0.f};
    float _dragStartContentX = 0.f;
    Engine::RoutineHandle _snapRoutine;
    std::optional<TabSwipeSettings> _tabSwipeSettings;
    std::vector<SnapVelocityHelper::Sample> _velocitySamples;
    bool _isSetup = false;
    bool _isApplyingLayout = false;
    bool _layoutUpdateQueued = false;
    Engine::RoutineHandle _deferredLayoutRoutine;
    bool _isDragging = false;
    int _dragStartIndex = 0;
    int _windowStart = -1;
    int _windowEnd = -1;
    std::vector<int32_t> _contentVersionByIndex;
    std::vector<bool> _desiredActiveByIndex;
};

}  // namespace ZAV::Runtime::Services
