/*
 * Ties a container scope to the life of a component: waking may build it and destruction disposes
 * it. Building goes up to the parent first, because the new resolver links to the parent's at
 * creation.
 */
#include "engine/di/LifetimeScope.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace Engine {

void LifetimeScope::Awake() {
    if (_buildOnAwake) Build();
}

void LifetimeScope::OnDestroy() {
    _scope.Dispose();
}

void LifetimeScope::Build() {
    // Also stops re-entry, as when a chain of parents leads back to a scope still being built.
    if (_scope.IsBuilt() || _building) return;
    _building = true;
    try {
        LifetimeScope* parent = FindParent();
        if (parent == this) parent = nullptr;
        if (parent != nullptr && !parent->IsBuilt()) parent->Build();
        if (parent != nullptr && !parent->IsBuilt()) {
            throw ResolveException("The parent scope of '" + TypeName(typeid(*this)) + "' could not be built.",
                                   TypeName(typeid(*parent)), TypeName(typeid(*this)));
        }
        ContainerBuilder builder;
        builder.SetScene(GetGameObject().GetScene());
        Configure(builder);
        // Build callbacks and start-ups run inside this call, before _scope is assigned, so
        // IsBuilt still answers false to them.
        _scope = Scope::Build(std::move(builder), parent != nullptr ? &parent->_scope : nullptr);
    } catch (const std::exception& error) {
        Log::Exception(error);
    }
    _building = false;
}

}  // namespace Engine
