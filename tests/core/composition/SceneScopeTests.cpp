/*
 * Builds two minimal scenes around the scene scopes and checks what loading them sets off: the
 * state the state machine ends in, and the order in which the in-game scope serves the components
 * registered with it. RegisterTestScene supplies the scene contents, the fixture starts the
 * project scope and its controller before a test body, and OrderProbe writes down the calls that
 * reach it. That record is static, so the fixture has to empty it. The last test does without the
 * fixture, to see how the bootstrappers behave when the container holds no controller.
 */
#include "core/composition/InGameSceneScope.h"
#include "core/composition/MainMenuSceneScope.h"
#include "core/composition/ProjectScope.h"
#include "core/states/GameStateMachineController.h"
#include "core/states/InGameState.h"
#include "core/states/MainMenuState.h"
#include "engine/core/Log.h"
#include "engine/di/Scope.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "scenes/SceneResolverProvider.h"
#include "support/SceneHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ZAV::Runtime::Core;

// Counts what reached it, in order, as a second receiver of the in-game scene.
class OrderProbe final : public Engine::Component,
                         public ISceneBootstrapper,
                         public ISceneContextReceiver<InGameSceneScope> {
public:
    void ReceiveSceneContext(Engine::Resolver& resolver) override {
        auto holder = resolver.Resolve<SceneResolverProvider>();
        // Compares addresses, so the longer text is recorded only if the holder already points at
        // this very resolver when the scope calls. A scope that filled the holder afterwards would
        // leave plain "context".
        calls.push_back(holder->CurrentResolver().get() == &resolver ? "context, holder set" : "context");
    }
    void Initialize() override { calls.push_back("initialize"); }
    // Static because the scene callback creates the probe and the tests keep no pointer to it;
    // entries therefore outlive the scene.
    static inline std::vector<std::string> calls;
};

template <typename Scope, typename Bootstrapper>
void RegisterTestScene(Engine::SceneManager& scenes, const std::string& path, bool withProbe = false) {
    // withProbe is captured by value because the callback runs when the scene loads, after this
    // function has returned.
    scenes.RegisterScene(path, [withProbe](Engine::Scene) {
        Engine::GameObject::Create("Bootstrapper")->AddComponent<Bootstrapper>();
        if (withProbe) Engine::GameObject::Create("Probe")->AddComponent<OrderProbe>();
        auto* scope = Engine::GameObject::Create("Scope")->AddComponent<Scope>();
        // Discarded at compile time for other scope types, which therefore need no
        // SetDiceController for this template to build.
        if constexpr (std::is_same_v<Scope, InGameSceneScope>) {
            if (withProbe) {
                scope->SetDiceController([](Engine::ContainerBuilder& builder) {
                    builder.RegisterComponentInHierarchy<OrderProbe>()
                        .As<ISceneBootstrapper>()
                        .As<ISceneContextReceiver<InGameSceneScope>>();
                });
            }
        }
    });
}

class SceneScopeTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = ProjectScope::Create({});
        RegisterTestScene<MainMenuSceneScope, MainMenuSceneBootstrapper>(host.Scenes(),
                                                                         "Assets/Scenes/MainMenuScene.scene");
        RegisterTestScene<InGameSceneScope, InGameSceneBootstrapper>(host.Scenes(), "Assets/Scenes/InGameScene.scene",
                                                                     true);
        // The position in this list is the index the tests load by: 0 is the menu, 1 the in-game
        // scene.
        host.Scenes().SetBuildList({"Assets/Scenes/MainMenuScene.scene", "Assets/Scenes/InGameScene.scene"});
        controller = root->GetResolver().Resolve<GameStateMachineController>();
        controller->Initialize();
        controller->Start();
        // Drops whatever was recorded during start-up or by an earlier test, so a test sees just
        // the calls from its own load.
        OrderProbe::calls.clear();
    }
    const IState* State() const { return controller->Machine()->CurrentState(); }

    TestSupport::SceneHost host;
    Engine::LogCapture log;
    ProjectScope* root = nullptr;
    std::shared_ptr<GameStateMachineController> controller;
};

TEST_F(SceneScopeTest, EachSceneScopeMovesTheMachineToItsState) {
    host.Scenes().LoadSceneImmediate(0);
    EXPECT_NE(dynamic_cast<const MainMenuState*>(State()), nullptr);
    host.Scenes().LoadSceneImmediate(1);
    EXPECT_NE(dynamic_cast<const InGameState*>(State()), nullptr);
    host.Scenes().LoadSceneImmediate(0);
    EXPECT_NE(dynamic_cast<const MainMenuState*>(State()), nullptr);
}

TEST_F(SceneScopeTest, TheInGameScopeSetsTheResolverHolderThenServesReceiversThenBootstrappers) {
    host.Scenes().LoadSceneImmediate(1);
    auto* scope = Engine::LifetimeScope::Find<InGameSceneScope>();
    ASSERT_NE(scope, nullptr);
    EXPECT_EQ(root->GetResolver().Resolve<SceneResolverProvider>()->CurrentResolver().get(), &scope->GetResolver());
    // Comparing the whole list catches a repeated or extra call as well as a wrong order.
    EXPECT_EQ(OrderProbe::calls, (std::vector<std::string>{"context, holder set", "initialize"}));
    EXPECT_FALSE(log.Contains(Engine::LogKind::Warning, "[InGameSceneScope] DiceController reference is missing."));
}

TEST(SceneBootstrappersWithout, AControllerReportItAndMoveNothing) {
    TestSupport::SceneHost host;
    Engine::LogCapture log;
    // Nothing is registered here, so the controller cannot be resolved. Both bootstrappers get
    // this resolver before Initialize, the same order the probe expects from the in-game scope.
    Engine::Scope empty = Engine::Scope::Build(Engine::ContainerBuilder{});
    auto* inGame = Engine::GameObject::Create("InGame")->AddComponent<InGameSceneBootstrapper>();
    auto* mainMenu = Engine::GameObject::Create("MainMenu")->AddComponent<MainMenuSceneBootstrapper>();
    inGame->ReceiveSceneContext(empty.GetResolver());
    mainMenu->ReceiveSceneContext(empty.GetResolver());
    inGame->Initialize();
    mainMenu->Initialize();
    EXPECT_TRUE(log.Contains(Engine::LogKind::Warning,
                             "[InGameSceneBootstrapper] GameStateMachineController is not resolved."));
    EXPECT_TRUE(log.Contains(Engine::LogKind::Error,
                             "[MainMenuSceneBootstrapper] GameStateMachineController is not resolved."));
}

}  // namespace
