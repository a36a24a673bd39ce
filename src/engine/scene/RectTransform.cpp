/*
 * Places a rectangle inside its parent's rectangle. The stored values are anchors, pivot, size
 * delta and anchored position; the rect and the local position are derived from them and from the
 * parent's rect, going up the chain. A setter stores its value, marks the layout as changed, and
 * where the size may be affected compares it with the last size reported. A difference is
 * delivered to the object's components and then down through the children. The screen point
 * methods work on the same derived rect and the world transform.
 */
#include "engine/scene/RectTransform.h"

#include "engine/scene/Camera.h"
#include "engine/scene/ChangeMarks.h"
#include "engine/scene/GameObject.h"

#include <cmath>

namespace Engine {

// Asks the parent for its full rect, which in turn may ask its own parent, so one call can climb
// the whole chain. An empty result covers both no parent and a parent without a RectTransform.
std::optional<Rect> RectTransform::ParentRect() const {
    GameObject* parent = GetGameObject().Parent();
    if (!parent) return std::nullopt;
    RectTransform* rect = parent->GetRectTransform();
    if (!rect) return std::nullopt;
    return rect->GetRect();
}

Rect RectTransform::GetRect() const {
    if (_rectStamp == ChangeMarks::LayoutStamp()) return _rect;
    // The size delta is added to the anchors' span. With a parent 800 wide, anchors at 0.25 and
    // 0.75 and a delta of 100, the width is 100 + 800 * 0.5 = 500, and a pivot of 0.5 puts the
    // left edge at -250.
    Vector2 size = _sizeDelta;
    if (auto parent = ParentRect()) size += Vector2::Scale(parent->Size(), _anchorMax - _anchorMin);
    _rect = Rect{-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
    _rectStamp = ChangeMarks::LayoutStamp();
    return _rect;
}

Vector3 RectTransform::LocalPosition() const {
    auto parent = ParentRect();
    if (!parent) return {_anchoredPosition.x, _anchoredPosition.y, _localPosition.z};
    // The anchors' reference point: where the pivot would sit with a zero anchored position.
    Vector2 reference = parent->Position() +
                        Vector2::Scale(parent->Size(), _anchorMin + Vector2::Scale(_anchorMax - _anchorMin, _pivot));
    Vector2 p = reference + _anchoredPosition;
    return {p.x, p.y, _localPosition.z};
}

void RectTransform::SetLocalPosition(Vector3 position) {
    Vector3 current = LocalPosition();
    if (position == current) return;
    // The reference point depends on the parent and the anchors, so only the difference is moved
    // into the anchored position. Depth has no anchors and is stored as given.
    _anchoredPosition += Vector2{position.x - current.x, position.y - current.y};
    _localPosition.z = position.z;
    RectChanged();
}

void RectTransform::RectChanged() {
    // Must come before any DimensionsMayHaveChanged call: while the layout stamp is unchanged,
    // GetRect returns the cached rect and the new size would go unnoticed.
    ChangeMarks::Layout();
    InvalidateWorld();
}

void RectTransform::SetAnchorMin(Vector2 value) {
    if (value == _anchorMin) return;
    _anchorMin = value;
    RectChanged();
    DimensionsMayHaveChanged();
}

void RectTransform::SetAnchorMax(Vector2 value) {
    if (value == _anchorMax) return;
    _anchorMax = value;
    RectChanged();
    DimensionsMayHaveChanged();
}

void RectTransform::SetPivot(Vector2 value) {
    if (value == _pivot) return;
    _pivot = value;
    // The size does not depend on the pivot, so no dimension check follows.
    RectChanged();
}

void RectTransform::SetSizeDelta(Vector2 value) {
    if (value == _sizeDelta) return;
    _sizeDelta = value;
    RectChanged();
    DimensionsMayHaveChanged();
}

void RectTransform::SetAnchoredPosition(Vector2 value) {
    if (value == _anchoredPosition) return;
    _anchoredPosition = value;
    RectChanged();
}

Vector2 RectTransform::OffsetMin() const {
    // With an anchored position of 10, a size delta of 100 and a pivot of 0.5 this gives 10 - 50 =
    // -40, and OffsetMax gives 60.
    return _anchoredPosition - Vector2::Scale(_sizeDelta, _pivot);
}

Vector2 RectTransform::OffsetMax() const {
    return _anchoredPosition + Vector2::Scale(_sizeDelta, Vector2::One() - _pivot);
}

void RectTransform::SetOffsetMin(Vector2 value) {
    Vector2 delta = value - OffsetMin();
    // Moves one corner and leaves OffsetMax where it was. With pivot 0.5, delta size 100 and
    // position 0, raising the minimum from -50 to -30 gives size 80 and position 10, so the
    // maximum is still 10 + 40 = 50.
    _sizeDelta -= delta;
    _anchoredPosition += Vector2::Scale(delta, Vector2::One() - _pivot);
    RectChanged();
    DimensionsMayHaveChanged();
}

void RectTransform::SetOffsetMax(Vector2 value) {
    Vector2 delta = value - OffsetMax();
    _sizeDelta += delta;
    // The pivot takes its share of the growth, which keeps OffsetMin fixed.
    _anchoredPosition += Vector2::Scale(delta, _pivot);
    RectChanged();
    DimensionsMayHaveChanged();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = static_cast<int>(axis);
    float parentSize = 0.f;
    if (auto parent = ParentRect()) parentSize = parent->Size()[i];
    // Solves GetRect's size formula for the delta. A size of 500 under a parent 800 wide with
    // anchors 0 and 1 needs a delta of -300. Without a parent rect the delta is the size itself.
    _sizeDelta[i] = size - parentSize * (_anchorMax[i] - _anchorMin[i]);
    RectChanged();
    DimensionsMayHaveChanged();
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    Rect r = GetRect();
    Matrix4x4 m = LocalToWorldMatrix();
    return {m.MultiplyPoint({r.XMin(), r.YMin(), 0.f}), m.MultiplyPoint({r.XMin(), r.YMax(), 0.f}),
            m.MultiplyPoint({r.XMax(), r.YMax(), 0.f}), m.MultiplyPoint({r.XMax(), r.YMin(), 0.f})};
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screenPoint, const Camera* camera, Vector2& localPoint) const {
    Ray ray =
        camera ? camera->ScreenPointToRay(screenPoint) : Ray{{screenPoint.x, screenPoint.y, -1.f}, Vector3::Forward()};
    Vector3 normal = Rotation() * Vector3::Forward();
    float facing = Vector3::Dot(ray.direction, normal);
    // A ray almost parallel to the plane would make the division below blow up. The caller's
    // localPoint is left untouched in this case.
    if (std::fabs(facing) < 1e-6f) return false;
    float t = Vector3::Dot(Position() - ray.origin, normal) / facing;
    Vector3 hit = ray.origin + ray.direction * t;
    localPoint = InverseTransformPoint(hit).XY();
    return true;
}

Vector2 RectTransform::LocalPointToScreenPoint(Vector2 localPoint, const Camera* camera) const {
    Vector3 world = TransformPoint(localPoint);
    return camera ? camera->WorldToScreenPoint(world).XY() : world.XY();
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint, const Camera* camera) const {
    Vector2 local;
    return ScreenPointToLocalPoint(screenPoint, camera, local) && GetRect().Contains(local);
}

void RectTransform::DimensionsMayHaveChanged() {
    Vector2 size = GetRect().Size();
    if (size == _lastSize) return;
    // Stored before the callbacks run, so a callback that leads back here with the same size ends
    // at the test above.
    _lastSize = size;
    DeliverDimensionsChanged();
    // A child's size follows only its parent's size, so the walk stops where nothing changed.
    GameObject& self = GetGameObject();
    // The child count is read again on each turn because the callbacks may add or remove children.
    for (int i = 0; i < self.ChildCount(); ++i) {
        GameObject* child = self.GetChild(i);
        if (!child) continue;
        if (RectTransform* rect = child->GetRectTransform()) rect->DimensionsMayHaveChanged();
    }
}

void RectTransform::DeliverDimensionsChanged() {
    GameObject& self = GetGameObject();
    // The handles are collected first, since a callback may add or destroy components while the
    // list is being walked.
    std::vector<Ref<Component>> targets;
    for (int i = 0; i < self.ComponentCount(); ++i) targets.emplace_back(self.GetComponentAt(i));
    for (auto& target : targets) {
        Component* c = target.Get();
        if (c && c->_live && !c->_destroying) c->OnRectTransformDimensionsChange();
    }
}

}  // namespace Engine
