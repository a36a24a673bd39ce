/*
 * Scrolls by changing the content's anchored position. Drags, the inertia glide and
 * SetNormalizedPosition all go through MoveContent, which drops disabled axes, pulls the content
 * back inside the viewport and raises the change event. Bounds supplies the rectangles that the
 * clamping and the normalized position compare. OnBeginDrag records the start that OnDrag measures
 * from, and OnDrag builds up the velocity that LateUpdate spends once the drag has ended.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/Frame.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEventData.h"

#include <algorithm>
#include <cmath>

namespace Engine {

RectTransform* ScrollRect::Content() const {
    return _content.Get();
}
void ScrollRect::SetContent(RectTransform* content) {
    _content = content;
}
RectTransform* ScrollRect::Viewport() const {
    if (RectTransform* v = _viewport.Get()) return v;
    return GetRectTransform();
}
void ScrollRect::SetViewport(RectTransform* viewport) {
    _viewport = viewport;
}

bool ScrollRect::PointerInViewport(const PointerEventData& data, Vector2& local) const {
    RectTransform* view = Viewport();
    if (!view) return false;
    Canvas* canvas = GetGameObject().GetComponentInParent<Canvas>(true);
    // Without a canvas above, the conversion gets a null camera.
    Camera* camera = canvas ? canvas->RootCanvas()->WorldCamera() : nullptr;
    return view->ScreenPointToLocalPoint(data.position, camera, local);
}

// Needs both a content and a viewport; callers check for them first.
void ScrollRect::Bounds(Vector2& contentMin, Vector2& contentMax, Vector2& viewMin, Vector2& viewMax) const {
    RectTransform* view = Viewport();
    RectTransform* content = _content.Get();
    Rect v = view->GetRect();
    viewMin = v.Min();
    viewMax = v.Max();
    // Starts inside out, so that the first corner sets both ends.
    contentMin = Vector2{1e30f, 1e30f};
    contentMax = Vector2{-1e30f, -1e30f};
    // All four corners are needed: a rotated content has its extremes at different corners, and
    // the result is the upright box around them.
    for (const Vector3& corner : content->GetWorldCorners()) {
        Vector2 p = view->InverseTransformPoint(corner).XY();
        contentMin = Vector2{std::min(contentMin.x, p.x), std::min(contentMin.y, p.y)};
        contentMax = Vector2{std::max(contentMax.x, p.x), std::max(contentMax.y, p.y)};
    }
}

// With a view from 0 to 100, content from 20 to 220 gives -20, and content from -150 to 50 gives
// 50. Content already covering the view needs no move.
Vector2 ScrollRect::ClampOffset() const {
    if (!_content.Get() || !Viewport()) return Vector2::Zero();
    Vector2 cMin, cMax, vMin, vMax;
    Bounds(cMin, cMax, vMin, vMax);
    Vector2 offset;
    for (int axis = 0; axis < 2; ++axis) {
        float contentSize = cMax[axis] - cMin[axis], viewSize = vMax[axis] - vMin[axis];
        if (contentSize <= viewSize) {
            // Content smaller than the view rests at the start: the left, or the top.
            offset[axis] = axis == 0 ? vMin[axis] - cMin[axis] : vMax[axis] - cMax[axis];
        } else if (cMin[axis] > vMin[axis]) {
            offset[axis] = vMin[axis] - cMin[axis];
        } else if (cMax[axis] < vMax[axis]) {
            offset[axis] = vMax[axis] - cMax[axis];
        }
    }
    return offset;
}

void ScrollRect::MoveContent(Vector2 delta) {
    RectTransform* content = _content.Get();
    if (!content) return;
    if (!_horizontal) delta.x = 0;
    if (!_vertical) delta.y = 0;
    if (delta == Vector2::Zero()) return;
    content->SetAnchoredPosition(content->AnchoredPosition() + delta);
    // Measured after the move, so the content overshoots first and is then put back before
    // listeners hear of it.
    Vector2 clamp = ClampOffset();
    if (!_horizontal) clamp.x = 0;
    if (!_vertical) clamp.y = 0;
    if (clamp.x != 0 || clamp.y != 0) {
        content->SetAnchoredPosition(content->AnchoredPosition() + clamp);
        // Hitting an edge ends the glide on that axis only; the other goes on.
        if (clamp.x != 0) _velocity.x = 0;
        if (clamp.y != 0) _velocity.y = 0;
    }
    // Raised even when the clamp has undone the whole move.
    _onValueChanged.Invoke(NormalizedPosition());
}

// Ends a glide as soon as a drag becomes possible, even if none follows.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    _velocity = Vector2::Zero();
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    if (!IsActiveAndEnabled() || !_content.Get()) return;
    // From where the pointer went down, so that the content stays under the finger across the threshold.
    PointerEventData press = data;
    press.position = data.pressPosition;
    Vector2 local;
    // With no start point the drag stays off, and OnDrag ignores what follows.
    if (!PointerInViewport(press, local)) return;
    _dragging = true;
    _pointerStart = local;
    _contentStart = _content->AnchoredPosition();
    _lastPosition = _contentStart;
}

void ScrollRect::OnDrag(PointerEventData& data) {
    if (!_dragging || !_content.Get()) return;
    Vector2 local;
    if (!PointerInViewport(data, local)) return;
    // Measured from the start of the drag rather than the last event, so clamped moves leave no
    // drift. If the pointer went from y 100 to 130, the content aims 30 above its start, however
    // far it has already moved.
    Vector2 target = _contentStart + (local - _pointerStart);
    Vector2 before = _content->AnchoredPosition();
    MoveContent(target - before);
    // Read back after the clamp, so pushing against an edge adds no speed.
    Vector2 after = _content->AnchoredPosition();
    auto* frame = IFrame::Current();
    float dt = frame ? frame->GetTime().UnscaledDeltaTime() : 0.f;
    if (dt > 0) {
        Vector2 v = (after - _lastPosition) / dt;
        // Smooths uneven events: a 0.02 s frame moves the velocity a fifth of the way to the new
        // one, and 0.1 s or longer replaces it.
        _velocity = Vector2::Lerp(_velocity, v, std::min(1.f, dt * 10.f));
    }
    _lastPosition = after;
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    _dragging = false;
}

// A drag flag left set would keep LateUpdate from gliding once the view is enabled again.
void ScrollRect::OnDisable() {
    _dragging = false;
    _velocity = Vector2::Zero();
}

void ScrollRect::LateUpdate() {
    if (_dragging || !_inertia || !_content.Get()) return;
    auto* frame = IFrame::Current();
    float dt = frame ? frame->GetTime().UnscaledDeltaTime() : 0.f;
    // Decay alone only approaches zero, so a glide ends when both axes are below one unit per
    // second.
    if (dt <= 0 || (std::fabs(_velocity.x) < 1.f && std::fabs(_velocity.y) < 1.f)) {
        _velocity = Vector2::Zero();
        return;
    }
    // Raising the rate to dt makes the decay independent of the frame rate. At 0.135, a speed of
    // 1000 falls to about 367 after half a second.
    _velocity = _velocity * std::pow(_decelerationRate, dt);
    MoveContent(_velocity * dt);
}

Vector2 ScrollRect::NormalizedPosition() const {
    if (!_content.Get() || !Viewport()) return Vector2::Zero();
    Vector2 cMin, cMax, vMin, vMax;
    Bounds(cMin, cMax, vMin, vMax);
    Vector2 out;
    for (int axis = 0; axis < 2; ++axis) {
        float range = (cMax[axis] - cMin[axis]) - (vMax[axis] - vMin[axis]);
        // With a view from 0 to 100 and content from -50 to 150, the range is 100 and the result
        // 0.5. Content that fits the view reports 0.
        out[axis] = range <= 0 ? 0.f : std::clamp((vMin[axis] - cMin[axis]) / range, 0.f, 1.f);
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(Vector2 position) {
    if (!_content.Get() || !Viewport()) return;
    Vector2 cMin, cMax, vMin, vMax;
    Bounds(cMin, cMax, vMin, vMax);
    Vector2 delta;
    for (int axis = 0; axis < 2; ++axis) {
        float range = (cMax[axis] - cMin[axis]) - (vMax[axis] - vMin[axis]);
        if (range <= 0) continue;
        // The inverse of NormalizedPosition: in that same example, 0.25 wants the content's low
        // edge at -25, a move of 25.
        float wanted = vMin[axis] - std::clamp(position[axis], 0.f, 1.f) * range;
        delta[axis] = wanted - cMin[axis];
    }
    // A disabled axis is ignored here too, and a running glide goes on from the new place unless
    // an edge stops it.
    MoveContent(delta);
}

}  // namespace Engine
