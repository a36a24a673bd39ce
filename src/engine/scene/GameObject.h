#pragma once
// A node of the scene tree: a name, a tag, an active flag, children and components. Main thread only.
//
// Objects are owned by their parent (or, for a root, by its scene); user code holds raw pointers only
// for the length of a call and Ref<T> handles across frames. Every object has a Transform (or a
// RectTransform, which replaces it when added) as its first component.

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine {

class Scene;
class SceneManager;
class Transform;
class RectTransform;

class GameObject final : public Object {
public:
    // A new, active object under `parent`, or a root of the active scene. Needs a live SceneManager.
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    // Destroy at the end of the frame (with all children). Safe to call from the object's own callbacks
    // and more than once; null and dead objects are ignored.
    static void Destroy(Object* target);
    // Destroy now: OnDisable, then OnDestroy, for the whole subtree; every Ref to it dies at once.
    static void DestroyImmediate(Object* target);

    ~GameObject() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }

    void SetActive(bool active);
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const;
    bool IsDestroying() const { return _destroying; }

    Transform& GetTransform() const;
    RectTransform* GetRectTransform() const;
    SceneManager& Manager() const { return *_manager; }
    Scene GetScene() const;
    // Moves this object's root out of its scene so that it survives scene loads.
    void DontDestroyOnLoad();

    // --- hierarchy -----------------------------------------------------------------------------------
    GameObject* Parent() const { return _parent; }
    GameObject& Root();
    // worldPositionStays: keep the world placement (local values recomputed); otherwise keep the local
    // values, placing the object relative to its new parent. Null parent: a root of the object's scene.
    // Refuses (logged) a parent inside this object's own subtree.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(_children.size()); }
    GameObject* GetChild(int index) const;
    std::vector<GameObject*> Children() const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // A direct child by name (the first match), or null.
    GameObject* FindChild(std::string_view name) const;
    // A descendant by a path of child names separated by '/' ("Panel/Buttons/Play"), or null.
    GameObject* Find(std::string_view path) const;
    bool IsChildOf(const GameObject& ancestor) const;

    // --- components ----------------------------------------------------------------------------------
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args);
    template <typename T>
    T* GetComponent() const;
    template <typename T>
    std::vector<T*> GetComponents() const;
    // This object first, then its descendants depth-first; inactive objects only when asked.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object first, then its ancestors; inactive objects only when asked.
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <typename T>
    T* GetOrAddComponent() {
        if (T* found = GetComponent<T>()) return found;
        return AddComponent<T>();
    }
    int ComponentCount() const { return static_cast<int>(_components.size()); }
    Component* GetComponentAt(int index) const { return _components[static_cast<size_t>(index)].get(); }

private:
    friend class SceneManager;
    friend class Component;
    friend class Transform;

    GameObject(SceneManager& manager, std::string name);
    Component* Attach(std::unique_ptr<Component> component);
    RectTransform* AddRectTransform();
    void CollectSubtree(std::vector<GameObject*>& out, bool includeInactive) const;

    SceneManager* _manager;
    std::string _name;
    std::string _tag = "Untagged";
    bool _activeSelf = true;
    bool _destroying = false;
    // The first component is a RectTransform (asked for every frame by every graphic).
    bool _hasRect = false;
    GameObject* _parent = nullptr;
    // Scene record id; meaningful on roots.
    int _sceneId = -1;
    std::vector<std::unique_ptr<GameObject>> _children;
    std::vector<std::unique_ptr<Component>> _components;
};

}  // namespace Engine

namespace Engine {

template <typename T, typename... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from Engine::Component");
    if constexpr (std::is_same_v<T, RectTransform>) {
        static_assert(sizeof...(Args) == 0, "a RectTransform takes no constructor arguments");
        return AddRectTransform();
    } else {
        static_assert(!std::is_same_v<T, Transform>, "every object already has a Transform");
        return static_cast<T*>(Attach(std::make_unique<T>(std::forward<Args>(args)...)));
    }
}

template <typename T>
T* GameObject::GetComponent() const {
    for (const auto& c : _components) {
        if (c->_destroying) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : _components) {
        if (c->_destroying) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<GameObject*> nodes;
    CollectSubtree(nodes, includeInactive);
    for (auto* node : nodes) {
        if (T* found = node->GetComponent<T>()) return found;
    }
    return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<GameObject*> nodes;
    CollectSubtree(nodes, includeInactive);
    std::vector<T*> out;
    for (auto* node : nodes) {
        auto found = node->GetComponents<T>();
        out.insert(out.end(), found.begin(), found.end());
    }
    return out;
}

template <typename T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}

template <typename T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const GameObject* node = this; node; node = node->_parent) {
        if (!includeInactive && !node->ActiveInHierarchy()) continue;
        if (T* found = node->GetComponent<T>()) return found;
    }
    return nullptr;
}

}  // namespace Engine

// Placement types, so that including GameObject.h is enough to use an object's transform.
#include "engine/scene/RectTransform.h"
#include "engine/scene/Transform.h"
