/*
 * Builds a new tree inside one BuildScope, so the factory and any reparenting finish before its
 * components can wake.
 */
#include "engine/scene/Template.h"

#include "engine/scene/SceneManager.h"

#include <stdexcept>

namespace Engine {

GameObject* Template::Instantiate(GameObject* parent, bool worldPositionStays) const {
    SceneManager* manager = parent ? &parent->Manager() : SceneManager::Current();
    if (!manager) throw std::logic_error("instantiating a template needs a live SceneManager");
    GameObject* root = nullptr;
    Ref<GameObject> handle;
    {
        SceneManager::BuildScope scope(*manager);
        root = GameObject::Create(_name + "(Clone)", worldPositionStays ? nullptr : parent);
        handle = root;
        try {
            if (_build) _build(*root);
            // Parented only after the factory, which may have destroyed the root.
            if (worldPositionStays && parent && handle.IsAlive()) root->SetParent(parent, true);
        } catch (...) {
            // Still inside the build scope: the half-built tree goes before any of it wakes.
            GameObject::DestroyImmediate(handle.Get());
            throw;
        }
    }
    // Read once the scope has closed, because an Awake or OnEnable run there may also destroy the
    // root.
    return handle.Get();
}

}  // namespace Engine
