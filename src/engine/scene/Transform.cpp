/*
 * Stores placement as local values and derives world values from the parent chain. A setter that
 * changes something drops the cached matrices from this transform down, and LocalToWorldMatrix
 * rebuilds them on the next read. World setters convert their argument into the parent's space and
 * go through the local setters, so they share the same invalidation. World rotation and scale are
 * not cached: each read walks up to the root.
 */
#include "engine/scene/Transform.h"

#include "engine/scene/ChangeMarks.h"
#include "engine/scene/GameObject.h"

#include <vector>

namespace Engine {

void Transform::SetLocalPosition(Vector3 position) {
    // An unchanged value returns early, which spares the subtree its cached matrices and raises no
    // placement mark.
    if (position == _localPosition) return;
    _localPosition = position;
    InvalidateWorld();
}
void Transform::SetLocalRotation(Quaternion rotation) {
    Quaternion normalized = rotation.Normalized();
    if (normalized == _localRotation) return;
    _localRotation = normalized;
    InvalidateWorld();
}
void Transform::SetLocalScale(Vector3 scale) {
    if (scale == _localScale) return;
    _localScale = scale;
    InvalidateWorld();
}

void Transform::InvalidateWorld() {
    // Marked before the early return: the placement has changed even when no matrix has been read
    // since the last invalidation.
    ChangeMarks::Placement();
    if (!_worldValid) return;
    std::vector<const Transform*> stack{this};
    while (!stack.empty()) {
        const Transform* node = stack.back();
        stack.pop_back();
        // Skipping an invalid node skips its subtree too, which is sound only while no valid
        // matrix sits below an invalid one.
        if (!node->_worldValid) continue;
        node->_worldValid = false;
        const GameObject& object = node->GetGameObject();
        for (int i = 0; i < object.ChildCount(); ++i) stack.push_back(&object.GetChild(i)->GetTransform());
    }
}

Matrix4x4 Transform::LocalToWorldMatrix() const {
    if (_worldValid) return _world;
    Matrix4x4 local = LocalMatrix();
    if (Transform* parent = Parent()) {
        // The recursive call validates every ancestor before this node is marked valid, which
        // keeps the rule that InvalidateWorld relies on.
        _world = parent->LocalToWorldMatrix() * local;
    } else {
        _world = local;
    }
    _worldValid = true;
    return _world;
}

Vector3 Transform::Position() const {
    // Uses the parent's matrix, so this transform's own cache is neither needed nor filled.
    if (Transform* parent = Parent()) return parent->TransformPoint(LocalPosition());
    return LocalPosition();
}

void Transform::SetPosition(Vector3 position) {
    if (Transform* parent = Parent()) {
        SetLocalPosition(parent->InverseTransformPoint(position));
    } else {
        SetLocalPosition(position);
    }
}

Quaternion Transform::Rotation() const {
    if (Transform* parent = Parent()) return parent->Rotation() * _localRotation;
    return _localRotation;
}

void Transform::SetRotation(Quaternion rotation) {
    if (Transform* parent = Parent()) {
        // Solves parent * local = world for local: under a parent turned 90 degrees about an axis,
        // a world turn of 120 about that axis is stored as 30.
        SetLocalRotation(parent->Rotation().Inverse() * rotation);
    } else {
        SetLocalRotation(rotation);
    }
}

Vector3 Transform::LossyScale() const {
    if (Transform* parent = Parent()) return Vector3::Scale(parent->LossyScale(), _localScale);
    return _localScale;
}

Transform* Transform::Parent() const {
    GameObject* parent = GetGameObject().Parent();
    return parent ? &parent->GetTransform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GetGameObject().SetParent(parent ? &parent->GetGameObject() : nullptr, worldPositionStays);
}

int Transform::ChildCount() const {
    return GetGameObject().ChildCount();
}

Transform* Transform::GetChild(int index) const {
    GameObject* child = GetGameObject().GetChild(index);
    return child ? &child->GetTransform() : nullptr;
}

Transform* Transform::Find(std::string_view path) const {
    GameObject* found = GetGameObject().Find(path);
    return found ? &found->GetTransform() : nullptr;
}

int Transform::SiblingIndex() const {
    return GetGameObject().SiblingIndex();
}
void Transform::SetSiblingIndex(int index) {
    GetGameObject().SetSiblingIndex(index);
}
void Transform::SetAsLastSibling() {
    GetGameObject().SetAsLastSibling();
}
void Transform::SetAsFirstSibling() {
    GetGameObject().SetAsFirstSibling();
}
bool Transform::IsChildOf(const Transform& ancestor) const {
    return GetGameObject().IsChildOf(ancestor.GetGameObject());
}

}  // namespace Engine
