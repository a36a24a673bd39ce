/*
 * Moves a strip of pages under a viewport and switches pages on and off around the move. Setup()
 * finds the rects and runs the first ApplyLayout(), which measures the viewport and places the
 * pages. With swiping on, Select() and OnEndDrag() both activate the pages along the path and then
 * start a glide, whose end fires the events and leaves one page active; with swiping off,
 * ShowOnly() swaps the pages at once. The active window and the per-page versions are shared by
 * these paths, so page activity should change only through UpdateActiveRange(), ShowOnly() and
 * SetContentActive().
 */
#include "ui/tabs/TabContentPager.h"

#include "engine/async/Delay.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEventData.h"
#include "ui/tabs/LayoutHelper.h"
#include "ui/tabs/PagerRectExtensions.h"
#include "ui/tabs/SnapHelper.h"
#include "ui/tabs/TimeUtil.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ZAV::Runtime::Services {

namespace {

// Relative comparison: at a width of 1000 the tolerance is 0.001. The tiny lower bound keeps the
// tolerance above zero, so that 0 still equals 0 under the strict less-than.
bool Approximately(float a, float b) {
    return std::fabs(b - a) <
           std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::denorm_min() * 8.f);
}

// In the default rounding mode a tie goes to the even page: 0.5 gives 0, while 1.5 and 2.5 both
// give 2.
int RoundHalfEven(float value) {
    return static_cast<int>(std::nearbyint(value));
}

}  // namespace

void TabContentPager::Initialize(std::vector<TabDefinition>* tabDefinitions,
                                 std::optional<TabSwipeSettings> tabSwipeSettings) {
    _tabDefinitions = tabDefinitions;
    _tabSwipeSettings = tabSwipeSettings;
}

// Gives 0 when there are no pages, so the result is a valid page index only if _count is above
// zero.
int TabContentPager::Clamp(int index) const {
    return std::clamp(index, 0, std::max(_count - 1, 0));
}

TabContentViewScreen* TabContentPager::PageAt(int index) const {
    if (!_tabDefinitions || index < 0 || index >= static_cast<int>(_tabDefinitions->size())) return nullptr;
    return (*_tabDefinitions)[static_cast<size_t>(index)].TabContentViewScreen.Get();
}

// Without swipe settings the unscaled clock is used.
float TabContentPager::Now() const {
    return TimeUtil::Now(!_tabSwipeSettings || _tabSwipeSettings->UseUnscaledTime);
}

float TabContentPager::ContentX() const {
    return _tabContentRect ? _tabContentRect->AnchoredPosition().x : 0.f;
}

void TabContentPager::Setup(int initialActiveIndex) {
    if (!_tabDefinitions || _tabDefinitions->empty()) {
        Engine::Log::Error("[TabContentPager] TabDefinition is empty!");
        return;
    }
    _tabContentRect = GetRectTransform();
    Engine::GameObject* parent = GetGameObject().Parent();
    _viewport = parent ? parent->GetRectTransform() : nullptr;
    if (!_tabContentRect || !_viewport) {
        Engine::Log::Error("[TabContentPager] The pager's parent must be a RectTransform (the viewport).");
        return;
    }
    // ApplyLayout(false) below measures the viewport without forcing an update, so the update is
    // forced here.
    LayoutHelper::ForceUpdateCanvases(_viewport, _tabContentRect);
    _count = static_cast<int>(_tabDefinitions->size());
    _currentIndex = Clamp(initialActiveIndex);
    _contentVersionByIndex.assign(static_cast<size_t>(_count), 0);
    _desiredActiveByIndex.assign(static_cast<size_t>(_count), false);
    // Must be set before ApplyLayout(), which returns at once until setup is done.
    _isSetup = true;
    _dragStartIndex = _currentIndex;
    // Every page counts as in the window at first, so that the first layout takes down all but the selected.
    _windowStart = 0;
    _windowEnd = _count - 1;
    ApplyLayout(false);
    // Measures once more on the next frame, with a forced update.
    QueueDeferredLayout();
}

// Fits strip and pages to the viewport's width while keeping the scroll position in pages. Unless
// forced, it does nothing when the width is unchanged. It returns early while another call is
// still at work, and each exit after that point has to reset _isApplyingLayout, or no later layout
// would run.
void TabContentPager::ApplyLayout(bool forceViewportUpdate) {
    if (!_isSetup || !_viewport || _isApplyingLayout) return;
    // Resizing the strip may come back through OnRectTransformDimensionsChange(), which calls this
    // method again.
    _isApplyingLayout = true;
    if (forceViewportUpdate) LayoutHelper::ForceUpdateCanvases(_viewport, _tabContentRect);
    const float w = std::max(_viewport->GetRect().width, 1.f);
    if (Approximately(w, _contentsWidth) && !forceViewportUpdate) {
        _isApplyingLayout = false;
        return;
    }
    float p = 0.f;
    // The position is taken with the old width, before _contentsWidth is replaced. A strip at -600
    // with 400 wide pages is at 1.5; at a new width of 500 it is put at -750. On the first layout
    // there is no old width, so the current index is used.
    if (_count > 0) {
        p = _contentsWidth > std::numeric_limits<float>::denorm_min()
                ? std::clamp(-ContentX() / _contentsWidth, 0.f, static_cast<float>(_count - 1))
                : static_cast<float>(Clamp(_currentIndex));
    }
    _contentsWidth = w;
    PagerRectExtensions::MakeFixedWidth(*_tabContentRect, w);
    if (SwipeOn()) {
        for (int i = 0; i < _count; ++i) {
            TabContentViewScreen* page = PageAt(i);
            Engine::RectTransform* contents = page ? page->Contents() : nullptr;
            if (!contents) continue;
            PagerRectExtensions::MakeFixedWidth(*contents, w);
            PagerRectExtensions::PlaceAtIndex(*contents, w, i);
        }
        _tabContentRect->SetSizeDelta({w * static_cast<float>(_count), _tabContentRect->SizeDelta().y});
        PagerRectExtensions::SetAnchoredX(*_tabContentRect, -p * w);
        if (_count > 0) {
            // A drag keeps its own window, and a glide sets the final one when it arrives. Only a
            // resting strip is narrowed to the nearest page here.
            if (_isDragging) {
                UpdateActiveRangeForDrag(p);
            } else if (!IsGliding()) {
                const int r = Clamp(RoundHalfEven(p));
                UpdateActiveRange(r, r);
            }
        }
    } else {
        ShowOnly(_currentIndex);
        _tabContentRect->SetSizeDelta({w, _tabContentRect->SizeDelta().y});
        StopGlide();
    }
    _isApplyingLayout = false;
}

void TabContentPager::QueueDeferredLayout() {
    // One deferred pass is pending at most, and none is queued while the pager is inactive.
    if (_layoutUpdateQueued || !GetGameObject().ActiveInHierarchy() || !IsActiveAndEnabled()) return;
    _layoutUpdateQueued = true;
    _deferredLayoutRoutine = StartRoutine([this](Engine::CancellationToken) { return DeferredLayoutAsync(); });
}

Engine::Task<> TabContentPager::DeferredLayoutAsync() {
    co_await Engine::NextFrame();
    // Cleared before the layout, so that a size change raised by this pass can queue the next one.
    _layoutUpdateQueued = false;
    _deferredLayoutRoutine = {};
    ApplyLayout(true);
}

void TabContentPager::OnRectTransformDimensionsChange() {
    if (!_isSetup || !IsActiveAndEnabled()) return;
    ApplyLayout(true);
    QueueDeferredLayout();
}

// A stopped deferred routine never reaches its own reset, so the flag is cleared here; otherwise
// QueueDeferredLayout() would refuse every later request.
void TabContentPager::OnDisable() {
    StopGlide();
    if (_deferredLayoutRoutine.IsValid()) StopRoutine(_deferredLayoutRoutine);
    _deferredLayoutRoutine = {};
    _layoutUpdateQueued = false;
    _isDragging = false;
}

// The layout without swiping: the shown page is stretched over the viewport, the strip is made one
// page wide, and the window shrinks to that page.
void TabContentPager::ShowOnly(int indexToShow) {
    if (!_viewport) return;
    LayoutHelper::ForceUpdateCanvases(_viewport, _tabContentRect);
    for (int i = 0; i < _count; ++i) {
        TabContentViewScreen* page = PageAt(i);
        if (i == indexToShow && page && page->Contents()) PagerRectExtensions::StretchToFill(*page->Contents());
        SetContentActive(i, i == indexToShow);
    }
    _tabContentRect->SetSizeDelta({_viewport->GetRect().width, _tabContentRect->SizeDelta().y});
    _windowStart = _windowEnd = indexToShow;
}

// With swiping, _currentIndex changes at once, so CurrentIndex() already names the target while
// the strip is still gliding, and the content events wait for the arrival. Going from page 0 to 3
// activates 0 to 3, as each of them passes through the viewport. Without swiping, pages and events
// switch within this call.
void TabContentPager::Select(int index) {
    index = Clamp(index);
    if (SwipeOn()) {
        const int previous = _currentIndex;
        _currentIndex = index;
        SetPathActive(previous, index);
        StartGlide(previous, index);
    } else {
        ShowOnly(index);
        FireEvents(_currentIndex, index);
        _currentIndex = index;
    }
}

void TabContentPager::StartGlide(int fromIndex, int toIndex) {
    StopGlide();
    if (!_tabContentRect || !_viewport) return;
    // Later pages lie further right, so the strip moves left: page 2 at a width of 400 needs x =
    // -800.
    const float target = -static_cast<float>(toIndex) * _contentsWidth;
    if (!IsActiveAndEnabled()) {
        // No routine runs on an inactive pager: it arrives at once, so the page and its events are not lost.
        PagerRectExtensions::SetAnchoredX(*_tabContentRect,
                                          SnapHelper::ClampContentX(*_tabContentRect, *_viewport, target));
        FireEvents(fromIndex, toIndex);
        UpdateActiveRange(toIndex, toIndex);
        return;
    }
    SnapHelper::StartToX(*this, _snapRoutine, *_tabContentRect, *_viewport, target, _tabSwipeSettings->SnapLerpSpeed,
                         _tabSwipeSettings->UseUnscaledTime, [=, this] {
                             _snapRoutine = {};
                             FireEvents(fromIndex, toIndex);
                             UpdateActiveRange(toIndex, toIndex);
                         });
}

void TabContentPager::StopGlide() {
    SnapHelper::Stop(*this, _snapRoutine);
}

// Works in the viewport's space, which stays still while the strip moves under the finger. Returns
// false if there is no viewport or the point cannot be converted.
bool TabContentPager::ToViewportLocal(const Engine::PointerEventData& data, Engine::Vector2& local) const {
    if (!_viewport) return false;
    // The press camera: the camera of the canvas that took the press, else the viewport's own.
    const Engine::GameObject* pressed = data.pointerPressRaycast.Get();
    if (!pressed) pressed = data.pointerPress.Get();
    Engine::Canvas* canvas = pressed ? pressed->GetComponentInParent<Engine::Canvas>() : nullptr;
    if (!canvas) canvas = _viewport->GetGameObject().GetComponentInParent<Engine::Canvas>();
    const Engine::Camera* camera = canvas ? canvas->RootCanvas()->WorldCamera() : nullptr;
    return _viewport->ScreenPointToLocalPoint(data.position, camera, local);
}

void TabContentPager::OnBeginDrag(Engine::PointerEventData& data) {
    if (!SwipeOn() || !_isSetup) return;
    // Stops a running glide so that the finger takes hold of the strip where it is now.
    StopGlide();
    _velocitySamples.clear();
    _isDragging = true;
    if (!ToViewportLocal(data, _dragStartLocal)) _dragStartLocal = {0.f, 0.f};
    _dragStartContentX = ContentX();
    // The page nearest to the strip's present position, which can differ from _currentIndex if a
    // glide was cut short. At x = -650 and a width of 400 it is 1.625, so page 2.
    _dragStartIndex = Clamp(RoundHalfEven(-_dragStartContentX / std::max(_contentsWidth, 1.f)));
    SnapVelocityHelper::Push(_velocitySamples, Now(), _dragStartContentX);
}

void TabContentPager::OnDrag(Engine::PointerEventData& data) {
    if (!SwipeOn() || !_isSetup) return;
    Engine::Vector2 local;
    if (!ToViewportLocal(data, local)) return;
    // The position is worked out from the start of the drag, not from the last event, so that no
    // error adds up and the strip follows the finger again after it was held at an end.
    const float x =
        SnapHelper::ClampContentX(*_tabContentRect, *_viewport, _dragStartContentX + local.x - _dragStartLocal.x);
    PagerRectExtensions::SetAnchoredX(*_tabContentRect, x);
    if (_count > 0 && _contentsWidth > std::numeric_limits<float>::denorm_min()) {
        UpdateActiveRangeForDrag(std::clamp(-x / _contentsWidth, 0.f, static_cast<float>(_count - 1)));
    }
    const float now = Now();
    SnapVelocityHelper::Push(_velocitySamples, now, x);
    // Old samples are dropped, so that the release speed reflects only the latest movement.
    SnapVelocityHelper::Trim(_velocitySamples, now, _tabSwipeSettings->FlickSampleWindow);
}

void TabContentPager::OnEndDrag(Engine::PointerEventData& /*data*/) {
    if (!SwipeOn() || !_isSetup) return;
    _isDragging = false;
    const float x = ContentX();
    const float w = _contentsWidth;
    const int nearest = Clamp(RoundHalfEven(-x / std::max(w, 1.f)));
    const float v =
        SnapVelocityHelper::ComputeContentsPerSecond(_velocitySamples, w, Now(), _tabSwipeSettings->FlickSampleWindow);
    int target = nearest;
    const float d = x - _dragStartContentX;
    // A flick is tested before distance, so a short fast one still turns the page. Both go one
    // page from _currentIndex, and a negative sign means the strip moved left, towards the next
    // page. At a width of 400 and a threshold of 0.5, a slow drag of -240 counts 0.6 and goes to
    // the next page; one of -100 counts 0.25 and settles on the nearest.
    if (std::fabs(v) >= _tabSwipeSettings->FlickVelocityContentsPerSecond) {
        target = v < 0 ? _currentIndex + 1 : _currentIndex - 1;
    } else if (std::fabs(d) / std::max(w, 1.f) >= _tabSwipeSettings->SwipeThreshold) {
        target = d < 0 ? _currentIndex + 1 : _currentIndex - 1;
    }
    target = Clamp(target);
    const int previous = _currentIndex;
    SetPathActive(previous, target);
    StartGlide(previous, target);
    // Set before DragEnded is invoked, so that a listener reading CurrentIndex() gets the page it
    // is told.
    _currentIndex = target;
    _dragEnded.Invoke(target);
    _velocitySamples.clear();
}

// Replaces the active window. Going from 0..3 to 2..4 turns off 0 and 1, then requests 2, 3 and 4.
// Only the old window is searched for pages to turn off, so any page active outside it would stay
// active.
void TabContentPager::UpdateActiveRange(int startInclusive, int endInclusive) {
    int start = Clamp(startInclusive), end = Clamp(endInclusive);
    if (start > end) std::swap(start, end);
    if (_windowStart >= 0 && _windowEnd >= 0) {
        for (int i = _windowStart; i <= _windowEnd; ++i) {
            if (i < start || i > end) SetContentActive(i, false);
        }
    }
    for (int i = start; i <= end; ++i) SetContentActive(i, true);
    _windowStart = start;
    _windowEnd = end;
}

void TabContentPager::SetPathActive(int fromIndex, int toIndex) {
    if (_count <= 0) return;
    const int a = Clamp(fromIndex), b = Clamp(toIndex);
    UpdateActiveRange(std::min(a, b), std::max(a, b));
}

// Covers the one or two pages in view plus the page where the drag began. Starting at 1, a
// position of 1.3 gives 1..2 and a position of 2.4 gives 1..3.
void TabContentPager::UpdateActiveRangeForDrag(float normalizedPosition) {
    if (_count <= 0) return;
    const int hi = Clamp(static_cast<int>(std::ceil(normalizedPosition)));
    const int lo = Clamp(static_cast<int>(std::floor(normalizedPosition)));
    UpdateActiveRange(std::min(_dragStartIndex, lo), std::max(_dragStartIndex, hi));
}

// Shows or hides one page and remembers the wanted state. Showing activates the object before its
// show animation; hiding deactivates it only after HideAsync() has finished.
void TabContentPager::SetContentActive(int index, bool active) {
    if (index < 0 || index >= _count) return;
    TabContentViewScreen* page = PageAt(index);
    if (!page) return;
    if (static_cast<int>(_contentVersionByIndex.size()) != _count) {
        _contentVersionByIndex.assign(static_cast<size_t>(_count), 0);
        _desiredActiveByIndex.assign(static_cast<size_t>(_count), false);
    }
    const auto i = static_cast<size_t>(index);
    Engine::GameObject& object = page->GetGameObject();
    // A page that was never shown is still active with its authored look; it is taken down as well, or it
    // would stay drawn beside the selected page.
    const bool disagrees = active ? (!object.ActiveSelf() || !page->IsVisible()) : object.ActiveSelf();
    if (active == _desiredActiveByIndex[i] && !disagrees) return;
    _desiredActiveByIndex[i] = active;
    // Each accepted request gets a new number, by which a hide that finishes late can tell that it
    // has been overtaken.
    const int32_t version = ++_contentVersionByIndex[i];
    if (active) {
        if (!object.ActiveSelf()) object.SetActive(true);
        page->ShowAsync(false).Forget();
        return;
    }
    // A later activation wins over a hide that is still running.
    Engine::Ref<TabContentPager> self(this);
    Engine::Ref<TabContentViewScreen> pageRef(page);
    // The values are passed as parameters, not captured: a coroutine's parameters live in its
    // frame, while captures would die with the temporary lambda. Pager and page are held as Refs
    // and looked up again after the wait, since either may be gone by then.
    [](Engine::Ref<TabContentPager> pager, Engine::Ref<TabContentViewScreen> target, size_t slot,
       int32_t expected) -> Engine::Task<> {
        co_await target->HideAsync(false);
        TabContentPager* owner = pager.Get();
        TabContentViewScreen* hidden = target.Get();
        if (!owner || !hidden || slot >= owner->_contentVersionByIndex.size()) co_return;
        if (owner->_contentVersionByIndex[slot] != expected || owner->_desiredActiveByIndex[slot]) co_return;
        hidden->GetGameObject().SetActive(false);
    }(self, pageRef, i, version)
                                .Forget();
}

// Order: hidden on the old tab, shown on the new one, then the change event on every definition.
// An index out of range skips only its own event.
void TabContentPager::FireEvents(int currentIndex, int targetIndex) {
    if (!_tabDefinitions) return;
    const int count = static_cast<int>(_tabDefinitions->size());
    if (currentIndex >= 0 && currentIndex < count) {
        (*_tabDefinitions)[static_cast<size_t>(currentIndex)].OnTabContentsHiddenEvent.Invoke();
    }
    if (targetIndex >= 0 && targetIndex < count) {
        (*_tabDefinitions)[static_cast<size_t>(targetIndex)].OnTabContentsShownEvent.Invoke();
    }
    for (const auto& definition : *_tabDefinitions) definition.OnTabContentChangedEvent.Invoke();
}

}  // namespace ZAV::Runtime::Services
