/*
 * Builds and edits the scene tree: a non-root object is owned by its parent's child list, a root
 * by a scene record, and the raw pointers handed out own nothing. Create and SetParent place an
 * object in the tree, then tell the SceneManager, which also carries out destruction and spreads
 * activation changes. Two rules hold throughout: the first component is the object's transform,
 * and the scene id counts only on a root, so scene lookups climb to the top first. Edits to the
 * active flag, parent, sibling order or transform type also report to ChangeMarks.
 */
#include "engine/scene/GameObject.h"

#include "engine/core/Log.h"
#include "engine/scene/ChangeMarks.h"
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <stdexcept>

namespace Engine {

GameObject::GameObject(SceneManager& manager, std::string name) : _manager(&manager), _name(std::move(name)) {}

// Components are popped from the back, so the transform at the front goes last and is still there
// while the others are destroyed.
GameObject::~GameObject() {
    // Children and components go first, while this object is still whole.
    _children.clear();
    while (!_components.empty()) _components.pop_back();
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    SceneManager* manager = parent ? &parent->Manager() : SceneManager::Current();
    if (!manager) throw std::logic_error("GameObject::Create needs a live SceneManager");
    // The constructor is private, which rules out std::make_unique here.
    std::unique_ptr<GameObject> owned(new GameObject(*manager, std::move(name)));
    GameObject* object = owned.get();
    auto transform = std::make_unique<Transform>();
    transform->_gameObject = object;
    object->_components.push_back(std::move(transform));
    // A parent already being destroyed takes no new children; the object becomes a root instead of
    // failing, so callers can't assume Parent() equals the argument.
    if (parent && !parent->_destroying) {
        object->_parent = parent;
        parent->_children.push_back(std::move(owned));
    } else {
        auto& record = manager->TargetRecordForNewRoot();
        object->_sceneId = record.id;
        record.roots.push_back(std::move(owned));
    }
    // Announced only once the object has its place in the tree, so the manager sees the final
    // parent or scene.
    manager->OnComponentAttached(object->GetTransform());
    return object;
}

// Only queues the target. An object or component goes to the manager of its own world, and the
// current manager serves just as the fallback for other Object types.
void GameObject::Destroy(Object* target) {
    if (!target || !target->IsAlive()) return;
    SceneManager* manager = SceneManager::Current();
    if (auto* object = dynamic_cast<GameObject*>(target)) manager = object->_manager;
    if (auto* component = dynamic_cast<Component*>(target)) manager = component->_gameObject->_manager;
    if (manager) manager->QueueDestroy(*target);
}

void GameObject::DestroyImmediate(Object* target) {
    if (!target || !target->IsAlive()) return;
    if (auto* object = dynamic_cast<GameObject*>(target)) {
        object->_manager->DestroyObjectNow(*object);
    } else if (auto* component = dynamic_cast<Component*>(target)) {
        if (dynamic_cast<Transform*>(component)) {
            Log::Error("A Transform cannot be destroyed on its own; destroy its GameObject instead.");
            return;
        }
        component->_gameObject->_manager->DestroyComponentNow(*component);
    }
}

// Nothing is cached: the answer comes from walking up to the root, and one inactive ancestor is
// enough to make it false.
bool GameObject::ActiveInHierarchy() const {
    for (const GameObject* node = this; node; node = node->_parent) {
        if (!node->_activeSelf) return false;
    }
    return true;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    ChangeMarks::Structure();
    bool was = ActiveInHierarchy();
    _activeSelf = active;
    bool now = ActiveInHierarchy();
    // Compares effective states, not flags. Switching on a child whose parent is inactive changes
    // its flag but leaves both `was` and `now` false, so nothing is propagated; the child comes
    // alive when the parent does.
    if (was != now && !_destroying) _manager->PropagateActivation(*this, now);
}

// The unchecked cast relies on Create putting a Transform at the front and on AddRectTransform
// replacing that same slot. Inserting anything before it would break this.
Transform& GameObject::GetTransform() const {
    return static_cast<Transform&>(*_components.front());
}

RectTransform* GameObject::GetRectTransform() const {
    return _hasRect ? static_cast<RectTransform*>(_components.front().get()) : nullptr;
}

Scene GameObject::GetScene() const {
    const GameObject* root = this;
    while (root->_parent) root = root->_parent;
    return Scene(_manager, root->_sceneId);
}

void GameObject::DontDestroyOnLoad() {
    _manager->MarkSurvivor(*this);
}

GameObject& GameObject::Root() {
    GameObject* root = this;
    while (root->_parent) root = root->_parent;
    return *root;
}

// An object counts as its own child here, which is how SetParent also refuses to parent an object
// to itself.
bool GameObject::IsChildOf(const GameObject& ancestor) const {
    for (const GameObject* node = this; node; node = node->_parent) {
        if (node == &ancestor) return true;
    }
    return false;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    if (parent && parent->IsChildOf(*this)) {
        Log::Error("Cannot parent '" + _name + "' under its own descendant '" + parent->_name + "'.");
        return;
    }
    if (_destroying || (parent && parent->_destroying)) return;
    if (parent && parent->_manager != _manager) throw std::logic_error("objects of different worlds");

    // World placement and scene must be read before Detach, because both are worked out through
    // the old parent chain.
    Transform& t = GetTransform();
    Vector3 worldPosition = t.Position();
    Quaternion worldRotation = t.Rotation();
    Vector3 worldScale = t.LossyScale();
    int sceneId = GetScene().Handle();
    bool was = ActiveInHierarchy();

    // Detach hands over ownership, so `owned` is what keeps this object alive until it is pushed
    // into its new list.
    std::unique_ptr<GameObject> owned = _manager->Detach(*this);
    if (parent) {
        _parent = parent;
        _sceneId = -1;
        parent->_children.push_back(std::move(owned));
    } else {
        _parent = nullptr;
        SceneManager::SceneRecord* record = _manager->Record(sceneId);
        // The old scene's record may be gone; the object then joins the active scene.
        if (!record) record = &_manager->ActiveRecord();
        _sceneId = record->id;
        record->roots.push_back(std::move(owned));
    }

    if (worldPositionStays) {
        t.SetPosition(worldPosition);
        t.SetRotation(worldRotation);
        Vector3 parentScale = parent ? parent->GetTransform().LossyScale() : Vector3::One();
        // Local scale is world scale over parent scale: world 6 under a parent of 2 gives 3. A
        // zero parent scale can't be divided out, so the world value is used as it is.
        auto divide = [](float a, float b) { return b == 0.f ? a : a / b; };
        t.SetLocalScale({divide(worldScale.x, parentScale.x), divide(worldScale.y, parentScale.y),
                         divide(worldScale.z, parentScale.z)});
    }
    ChangeMarks::Structure();
    // Cached world matrices below here were made under the old parent.
    t._worldValid = true;
    t.InvalidateWorld();
    if (RectTransform* rect = GetRectTransform()) rect->DimensionsMayHaveChanged();

    bool now = ActiveInHierarchy();
    if (was != now) _manager->PropagateActivation(*this, now);
}

GameObject* GameObject::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return _children[static_cast<size_t>(index)].get();
}

// A snapshot, so a caller can reorder or reparent children while looping over it. The pointers
// don't keep the children alive.
std::vector<GameObject*> GameObject::Children() const {
    std::vector<GameObject*> out;
    out.reserve(_children.size());
    for (const auto& child : _children) out.push_back(child.get());
    return out;
}

int GameObject::SiblingIndex() const {
    auto& siblings = _manager->SiblingsOf(const_cast<GameObject&>(*this));
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) return static_cast<int>(i);
    }
    return -1;
}

void GameObject::SetSiblingIndex(int index) {
    auto& siblings = _manager->SiblingsOf(*this);
    int from = SiblingIndex();
    // Leaving here also protects the clamp below, which needs a non-empty list.
    if (from < 0) return;
    int last = static_cast<int>(siblings.size()) - 1;
    int to = std::clamp(index, 0, last);
    if (to == from) return;
    auto owned = std::move(siblings[static_cast<size_t>(from)]);
    siblings.erase(siblings.begin() + from);
    // `to` is the final index, because the entry is erased before it is inserted. Moving A to 2 in
    // A B C D leaves B C D, then gives B C A D.
    siblings.insert(siblings.begin() + to, std::move(owned));
    ChangeMarks::Structure();
}

void GameObject::SetAsLastSibling() {
    // One past the end on purpose; SetSiblingIndex clamps it to the last slot.
    SetSiblingIndex(static_cast<int>(_manager->SiblingsOf(*this).size()));
}
void GameObject::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

GameObject* GameObject::FindChild(std::string_view name) const {
    for (const auto& child : _children) {
        if (child->_name == name) return child.get();
    }
    return nullptr;
}

// Follows the first match at each level and never backtracks to a later sibling of the same name.
// An empty path gives null, as do empty parts: "/A", "A//B" and "A/" all fail.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* node = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        if (part.empty()) return nullptr;
        node = node->FindChild(part);
        if (!node) return nullptr;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
        if (path.empty()) return nullptr;
    }
    return node == this ? nullptr : const_cast<GameObject*>(node);
}

void GameObject::CollectSubtree(std::vector<GameObject*>& out, bool includeInactive) const {
    // Ancestors are checked once here; below this point each node's own flag is enough, since
    // children are pushed only for nodes that passed.
    if (!includeInactive && !ActiveInHierarchy()) return;
    // Depth-first, parent before children, without recursion limits on deep trees.
    std::vector<const GameObject*> stack{this};
    while (!stack.empty()) {
        const GameObject* node = stack.back();
        stack.pop_back();
        if (!includeInactive && !node->_activeSelf) continue;
        out.push_back(const_cast<GameObject*>(node));
        // Pushed in reverse so that the first child is popped first. If A holds B and C, and B
        // holds D, the output is A, B, D, C.
        for (auto it = node->_children.rbegin(); it != node->_children.rend(); ++it) stack.push_back(it->get());
    }
}

// The owner link and the list entry must exist before the manager is told, since it may use the
// component at once.
Component* GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->_gameObject = this;
    _components.push_back(std::move(component));
    _manager->OnComponentAttached(*raw);
    return raw;
}

RectTransform* GameObject::AddRectTransform() {
    if (auto* existing = GetRectTransform()) return existing;
    auto rect = std::make_unique<RectTransform>();
    Transform& old = GetTransform();
    rect->_gameObject = this;
    rect->_localPosition = old._localPosition;
    rect->_localRotation = old._localRotation;
    rect->_localScale = old._localScale;
    // Copied because `old` refers to the component that previous.reset() frees, and the value is
    // needed again after that.
    Vector3 oldLocal = old._localPosition;
    RectTransform* raw = rect.get();
    // The rect transform takes the old one's place and its handles die with it.
    std::unique_ptr<Component> previous = std::move(_components.front());
    previous->MarkDead();
    _manager->Unregister(*previous);
    _components.front() = std::move(rect);
    // Set only after the swap, because GetRectTransform casts the front component on the strength
    // of this flag alone.
    _hasRect = true;
    previous.reset();
    // The children's cached world matrices were made under the old transform.
    raw->_worldValid = true;
    raw->InvalidateWorld();
    ChangeMarks::Structure();
    raw->SetLocalPosition(oldLocal);
    raw->_lastSize = raw->GetRect().Size();
    _manager->OnComponentAttached(*raw);
    return raw;
}

}  // namespace Engine
