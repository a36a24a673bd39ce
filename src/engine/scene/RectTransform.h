#pragma once
// Rectangle layout: a rect placed by anchors (fractions of the parent's rect), a pivot (fraction of its
// own rect), a size delta (its size minus the anchors' span) and an anchored position (the pivot's offset
// from the anchors' reference point). Under a parent without a RectTransform the rect is just the size
// delta around the pivot. y points up. Main thread only.

#include "engine/scene/Rect.h"
#include "engine/scene/Transform.h"
#include "engine/scene/Vector2.h"

#include <array>
#include <optional>

namespace Engine {

class Camera;

class RectTransform : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    RectTransform() = default;

    Vector2 AnchorMin() const { return _anchorMin; }
    void SetAnchorMin(Vector2 value);
    Vector2 AnchorMax() const { return _anchorMax; }
    void SetAnchorMax(Vector2 value);
    Vector2 Pivot() const { return _pivot; }
    // Keeps the anchored position, so the rect moves around the new pivot.
    void SetPivot(Vector2 value);
    Vector2 SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(Vector2 value);
    Vector2 AnchoredPosition() const { return _anchoredPosition; }
    void SetAnchoredPosition(Vector2 value);
    // Lower-left and upper-right corners relative to the lower-left and upper-right anchors.
    Vector2 OffsetMin() const;
    void SetOffsetMin(Vector2 value);
    Vector2 OffsetMax() const;
    void SetOffsetMax(Vector2 value);

    // The rect in this object's local space (the pivot at the origin).
    Rect GetRect() const;
    // Sets the size along one axis by changing the size delta, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // World positions of the corners: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetWorldCorners() const;

    Vector3 LocalPosition() const override;
    void SetLocalPosition(Vector3 position) override;

    // Screen point (pixels, origin bottom-left) to a point in this rect's local space, through the
    // canvas camera; without a camera the canvas is in screen space (world = pixels). False when the
    // camera's ray runs parallel to the rect's plane.
    bool ScreenPointToLocalPoint(Vector2 screenPoint, const Camera* camera, Vector2& localPoint) const;
    Vector2 LocalPointToScreenPoint(Vector2 localPoint, const Camera* camera) const;
    bool ContainsScreenPoint(Vector2 screenPoint, const Camera* camera) const;

private:
    friend class GameObject;

    // The parent's rect size, or nothing when the parent is not a RectTransform.
    std::optional<Rect> ParentRect() const;
    // Called after anything that may change this rect's size: tells this object, then its RectTransform
    // children whose size follows, about a size that changed.
    void DimensionsMayHaveChanged();
    void DeliverDimensionsChanged();
    // The rect moved or changed size: layout and the world matrices below it are out of date.
    void RectChanged();

    Vector2 _anchorMin = Vector2::Half();
    Vector2 _anchorMax = Vector2::Half();
    Vector2 _pivot = Vector2::Half();
    Vector2 _sizeDelta{100.f, 100.f};
    // The rect follows from the parents' rects, which every change to any of them marks as a layout
    // change: drawing and hit tests ask for it many times a frame, and it is worked out once per mark.
    mutable uint64_t _rectStamp = 0;
    mutable Rect _rect;
    Vector2 _anchoredPosition = Vector2::Zero();
    Vector2 _lastSize{100.f, 100.f};
};

}  // namespace Engine
