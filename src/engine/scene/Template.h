#pragma once
// A template: a named factory that builds a fresh object tree (components and fields set) each time it
// is instantiated. Instances share nothing but what the factory deliberately hands them. Main thread
// only.

#include "engine/assets/AssetType.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

#include <functional>
#include <memory>
#include <string>

namespace Engine {

class Template {
public:
    static constexpr AssetType ASSET_TYPE = AssetType::Template;

    // Fills in the root (named after the template) with components, fields and children.
    using Builder = std::function<void(GameObject& root)>;

    Template(std::string name, Builder build) : _name(std::move(name)), _build(std::move(build)) {}

    const std::string& Name() const { return _name; }

    // A new instance under `parent` (null: a root of the active scene), named "<name>(Clone)". With
    // worldPositionStays the root's authored placement is taken as world placement; otherwise it is
    // relative to the parent. Awake/OnEnable of the whole tree run after the factory has finished. A
    // factory that throws leaves nothing behind; the exception reaches the caller.
    GameObject* Instantiate(GameObject* parent = nullptr, bool worldPositionStays = false) const;

    // The root's component T of a new instance; when the root has none, the instance is destroyed again,
    // an error is logged and the result is null.
    template <typename T>
    T* Instantiate(GameObject* parent = nullptr, bool worldPositionStays = false) const {
        GameObject* root = Instantiate(parent, worldPositionStays);
        if (!root) return nullptr;
        if (T* component = root->GetComponent<T>()) return component;
        Log::Error("Template '" + _name + "' has no component of the requested type on its root.");
        GameObject::DestroyImmediate(root);
        return nullptr;
    }

private:
    std::string _name;
    Builder _build;
};

}  // namespace Engine
