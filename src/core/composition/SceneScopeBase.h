#pragma once
// The base of the scene scopes: a child of the root scope that, once built, hands its resolver to the
// scene's context receivers (its own and the root's) and then runs the scene's bootstrappers.

#include "core/composition/ProjectScope.h"
#include "engine/di/LifetimeScope.h"
#include "scenes/ISceneBootstrapper.h"
#include "scenes/ISceneContextReceiver.h"

namespace ZAV::Runtime::Core {

template <typename TScope>
class SceneScopeBase : public Engine::LifetimeScope {
protected:
    void Configure(Engine::ContainerBuilder& builder) override {
        // The scene this scope sits in, not whichever scene happens to be active.
        builder.SetScene(GetGameObject().GetScene());
        ConfigureScene(builder);
        builder.RegisterBuildCallback([this](Engine::Resolver& resolver) { OnSceneScopeBuilt(resolver); });
    }
    Engine::LifetimeScope* FindParent() override { return Engine::LifetimeScope::Find<ProjectScope>(); }

    virtual void ConfigureScene(Engine::ContainerBuilder& builder) = 0;
    virtual void OnScopeBuilt(Engine::Resolver& resolver) { (void)resolver; }

private:
    // A failure stops the remaining steps and reaches the container, which logs it.
    void OnSceneScopeBuilt(Engine::Resolver& resolver) {
        for (auto& receiver : resolver.ResolveAll<ISceneContextReceiver<TScope>>())
            receiver->ReceiveSceneContext(resolver);
        for (auto& bootstrapper : resolver.ResolveAll<ISceneBootstrapper>()) bootstrapper->Initialize();
        OnScopeBuilt(resolver);
    }
};

}  // namespace ZAV::Runtime::Core
