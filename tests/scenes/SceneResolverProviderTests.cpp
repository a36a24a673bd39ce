/*
 * Checks that the provider hands out the current scene's resolver without keeping it alive: the
 * result turns null once the scope is disposed or the provider is cleared. A new scene scope has
 * to be set explicitly to take the old one's place.
 */
#include "engine/di/ContainerBuilder.h"
#include "engine/di/Scope.h"
#include "scenes/SceneResolverProvider.h"

#include <gtest/gtest.h>

namespace {

using ZAV::Runtime::Core::SceneResolverProvider;

TEST(SceneResolverProvider, HoldsTheCurrentSceneScopeOnlyWhileThatScopeLives) {
    SceneResolverProvider provider;
    EXPECT_EQ(provider.CurrentResolver(), nullptr) << "none before the first scene sets it";

    Engine::Scope root = Engine::Scope::Build(Engine::ContainerBuilder{});
    auto scene = std::make_unique<Engine::Scope>(root.CreateChild([](Engine::ContainerBuilder&) {}));
    provider.SetCurrentResolver(scene->WeakResolver().lock());
    EXPECT_EQ(provider.CurrentResolver().get(), &scene->GetResolver());

    // The Scope object still exists here, so disposal alone ends access.
    scene->Dispose();
    EXPECT_EQ(provider.CurrentResolver(), nullptr) << "a disposed scope never injects new elements";
    scene.reset();
    EXPECT_EQ(provider.CurrentResolver(), nullptr);

    auto next = root.CreateChild([](Engine::ContainerBuilder&) {});
    provider.SetCurrentResolver(next.WeakResolver().lock());
    provider.Clear();
    EXPECT_EQ(provider.CurrentResolver(), nullptr);
}

}  // namespace
