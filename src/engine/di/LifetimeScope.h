#pragma once
// A scope that is a component of its scene: its subclass's Configure registers the composition, and the
// scope is built when the component wakes (unless switched off), with the scope FindParent gives as its
// parent. When the component is destroyed (its scene goes) the scope is disposed. Main thread.
//
// The project-wide scope is a LifetimeScope too, on an object that survives scene loads; scene scopes
// find it with LifetimeScope::Find<ProjectScopeType>().

#include "engine/di/ContainerBuilder.h"
#include "engine/di/Resolver.h"
#include "engine/di/Scope.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneManager.h"

namespace Engine {

class LifetimeScope : public Component {
public:
    bool IsBuilt() const { return _scope.IsBuilt() && !_scope.GetResolver().IsDisposed(); }
    // Requires IsBuilt().
    Resolver& GetResolver() const { return _scope.GetResolver(); }
    const Scope& GetScope() const { return _scope; }

    // Builds the scope once: finds the parent (building it first when it is not built yet), lets Configure
    // register, then builds. A failure is logged as an exception and leaves this scope unbuilt.
    void Build();

    // Whether waking builds the scope (on by default). Turn it off before the component wakes to build
    // later by calling Build.
    void SetBuildOnAwake(bool build) { _buildOnAwake = build; }
    bool BuildOnAwake() const { return _buildOnAwake; }

    // The first live scope of type T (or derived from it) anywhere, or null.
    template <typename T>
    static T* Find() {
        SceneManager* manager = SceneManager::Current();
        return manager != nullptr ? manager->FindObjectOfType<T>(true) : nullptr;
    }

protected:
    void Awake() override;
    void OnDestroy() override;

    virtual void Configure(ContainerBuilder& builder) { (void)builder; }
    // The parent scope, or null for a root.
    virtual LifetimeScope* FindParent() { return nullptr; }

private:
    Scope _scope;
    bool _buildOnAwake = true;
    bool _building = false;
};

}  // namespace Engine
