#pragma once
// Placement of a GameObject: local position, rotation and scale relative to its parent, and the world
// values derived through the parent chain. The hierarchy itself lives in GameObject; the hierarchy
// calls here are shorthands for it. Main thread only.

#include "engine/scene/Component.h"
#include "engine/scene/Matrix4x4.h"
#include "engine/scene/Quaternion.h"
#include "engine/scene/Vector3.h"

#include <string_view>

namespace Engine {

class Transform : public Component {
public:
    Transform() = default;

    virtual Vector3 LocalPosition() const { return _localPosition; }
    virtual void SetLocalPosition(Vector3 position);
    Quaternion LocalRotation() const { return _localRotation; }
    void SetLocalRotation(Quaternion rotation);
    Vector3 LocalEulerAngles() const { return _localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
    Vector3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vector3 scale);

    Vector3 Position() const;
    void SetPosition(Vector3 position);
    Quaternion Rotation() const;
    void SetRotation(Quaternion rotation);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    // The world scale, ignoring any skew from rotated parents.
    Vector3 LossyScale() const;

    // Cached until this transform, an ancestor or (for rects) a parent's rect changes.
    Matrix4x4 LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }
    Vector3 TransformPoint(Vector3 local) const { return LocalToWorldMatrix().MultiplyPoint(local); }
    Vector3 InverseTransformPoint(Vector3 world) const { return WorldToLocalMatrix().MultiplyPoint(world); }
    Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return Rotation().Inverse() * world; }
    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }

    // Hierarchy shorthands.
    Transform* Parent() const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const;
    Transform* GetChild(int index) const;
    Transform* Find(std::string_view path) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const Transform& ancestor) const;

protected:
    // The local matrix; a RectTransform's position depends on its parent's rect.
    Matrix4x4 LocalMatrix() const { return Matrix4x4::TRS(LocalPosition(), _localRotation, _localScale); }

    // Forgets the cached world matrices of this transform and everything below it, and tells the frame
    // that placement changed.
    void InvalidateWorld();

    Vector3 _localPosition = Vector3::Zero();
    Quaternion _localRotation = Quaternion::Identity();
    Vector3 _localScale = Vector3::One();

private:
    friend class GameObject;

    // Invariant: a transform without a valid matrix has none below it either, so invalidation stops at
    // the first transform that is already invalid.
    mutable Matrix4x4 _world;
    mutable bool _worldValid = false;
};

}  // namespace Engine
