/*
 * Checks how scenes are loaded, held back, awaited and unloaded, and how templates build object
 * trees. The fixture registers three small scenes, makes the first one active and logs the loaded
 * and unloaded events next to the callbacks of Marker components, so one list shows how both
 * interleave. Asynchronous requests return an operation that makes progress only in host.Step;
 * completion callbacks and coroutines attached to it write to the same log.
 */
#include "engine/core/Log.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/scene/TemplateRegistry.h"
#include "support/SceneHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <coroutine>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Engine;

namespace {

std::vector<std::string> g_log;

class Marker : public Component {
public:
    explicit Marker(std::string name) : _name(std::move(name)) {}
    // Per-instance data that a template factory fills in, used to show that two instances share
    // nothing.
    std::vector<int> values;

protected:
    void Awake() override { g_log.push_back(_name + ":Awake"); }
    void OnDisable() override { g_log.push_back(_name + ":OnDisable"); }
    void OnDestroy() override { g_log.push_back(_name + ":OnDestroy"); }

private:
    std::string _name;
};

// The smallest coroutine that can await an operation (the task facility is not needed for this).
struct Detached {
    // With no initial suspension the body runs inside the call up to its first co_await, and with
    // no final suspension the frame frees itself on finishing. The returned object keeps no
    // handle, so a frame still suspended can only be destroyed by whoever received the handle at
    // the co_await.
    struct promise_type {
        Detached get_return_object() { return {}; }
        std::suspend_never initial_suspend() { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
};

// op is taken by value so that the suspended frame shares ownership of the operation. sceneName is
// a reference, so the caller's string must outlive the wait.
Detached AwaitLoad(std::shared_ptr<SceneLoadOperation> op, std::string& sceneName) {
    Scene scene = co_await *op;
    sceneName = scene.Name();
    g_log.push_back("awaited");
}

class SceneLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        auto& scenes = host.Scenes();
        for (std::string name : {"0_Loading", "1_MainMenu", "2_InGame"}) {
            // The builder runs when the scene is loaded, long after this loop iteration, hence
            // name is captured by value. "1_MainMenu" gives the path "Scenes/1_MainMenu.scene" and
            // one root, "1_MainMenuRoot", whose marker logs as "1_MainMenu".
            scenes.RegisterScene("Scenes/" + name + ".scene",
                                 [name](Scene) { GameObject::Create(name + "Root")->AddComponent<Marker>(name); });
        }
        // The position in this list is the build index, so LoadSceneAsync(1) means the main menu.
        scenes.SetBuildList({"Scenes/0_Loading.scene", "Scenes/1_MainMenu.scene", "Scenes/2_InGame.scene"});
        loadedSub = scenes.SceneLoaded().Subscribe([](Scene s) { g_log.push_back("loaded " + s.Name()); });
        unloadedSub = scenes.SceneUnloaded().Subscribe([](Scene s) { g_log.push_back("unloaded " + s.Name()); });
        scenes.LoadSceneImmediate(0);
        // Forgets the lines of the initial load, so each test begins with scene 0 active and an
        // empty log.
        g_log.clear();
    }
    std::vector<std::string> Take() {
        auto out = g_log;
        g_log.clear();
        return out;
    }
    TestSupport::SceneHost host;
    // Declared after host, so they are destroyed before it.
    Subscription loadedSub, unloadedSub;
};

using Lines = std::vector<std::string>;

TEST_F(SceneLoadTest, BuildListAndActiveScene) {
    auto& scenes = host.Scenes();
    EXPECT_EQ(scenes.SceneCountInBuildSettings(), 3);
    EXPECT_EQ(scenes.GetScenePathByBuildIndex(2), "Scenes/2_InGame.scene");
    // Valid indices are 0 to 2; one past the end gives an empty path.
    EXPECT_EQ(scenes.GetScenePathByBuildIndex(3), "");
    Scene active = scenes.GetActiveScene();
    EXPECT_TRUE(active.IsValid());
    EXPECT_EQ(active.Name(), "0_Loading");
    EXPECT_EQ(active.BuildIndex(), 0);
    EXPECT_EQ(active.RootCount(), 1);

    LogCapture log;
    // A request that cannot be met returns null and logs one error: index 7 is outside the build
    // list, and "Nowhere" is not a registered scene.
    EXPECT_EQ(scenes.LoadSceneAsync(7), nullptr);
    EXPECT_EQ(scenes.LoadSceneAsync("Nowhere"), nullptr);
    EXPECT_EQ(log.Count(LogKind::Error), 2u);
}

TEST_F(SceneLoadTest, SingleModeDestroysTheOldSceneBeforeReportingCompletion) {
    auto& scenes = host.Scenes();
    GameObject* survivor = GameObject::Create("Survivor");
    survivor->AddComponent<Marker>("survivor");
    survivor->DontDestroyOnLoad();
    Ref<GameObject> survivorRef = survivor;
    Scene oldScene = scenes.GetActiveScene();
    Take();

    auto op = scenes.LoadSceneAsync(1);
    ASSERT_NE(op, nullptr);
    // Registered before the coroutine starts waiting, which matches the order below: "completed"
    // precedes "awaited".
    op->OnCompleted([&](SceneLoadOperation& done) {
        g_log.push_back("completed " + done.GetScene().Name() + " active=" + scenes.GetActiveScene().Name());
    });
    std::string awaitedName;
    AwaitLoad(op, awaitedName);
    EXPECT_FALSE(op->IsDone()) << "a load never completes inside the call";
    EXPECT_TRUE(Take().empty());

    host.Step();
    // The old scene's objects are torn down and its unload is reported before anything in the new
    // scene wakes. By the time completion is reported, the new scene is already the active one.
    EXPECT_EQ(Take(), (Lines{"0_Loading:OnDisable", "0_Loading:OnDestroy", "unloaded 0_Loading", "1_MainMenu:Awake",
                             "loaded 1_MainMenu", "completed 1_MainMenu active=1_MainMenu", "awaited"}));
    EXPECT_EQ(awaitedName, "1_MainMenu");
    EXPECT_FALSE(oldScene.IsValid());
    EXPECT_TRUE(survivorRef.IsAlive());
    EXPECT_EQ(survivor->GetScene().Name(), "DontDestroyOnLoad");
    // The scene that holds the survivor is not counted here.
    EXPECT_EQ(scenes.LoadedSceneCount(), 1);

    // By name, and the completion callback given after the fact runs at once.
    auto byName = scenes.LoadSceneAsync("2_InGame");
    host.Step();
    bool late = false;
    byName->OnCompleted([&](SceneLoadOperation&) { late = true; });
    EXPECT_TRUE(late);
    EXPECT_EQ(scenes.GetActiveScene().Name(), "2_InGame");
    EXPECT_TRUE(survivorRef.IsAlive());
}

TEST_F(SceneLoadTest, HeldActivationWaitsAndBlocksLaterLoads) {
    auto& scenes = host.Scenes();
    auto held = scenes.LoadSceneAsync(1);
    held->SetAllowSceneActivation(false);
    auto next = scenes.LoadSceneAsync(2);
    // However many frames pass, the held load stops at 0.9 and scene 0 stays active. The second
    // load was never held itself; it waits because loads finish in the order they were requested.
    host.Step(3);
    EXPECT_FALSE(held->IsDone());
    EXPECT_FALSE(next->IsDone());
    EXPECT_FLOAT_EQ(held->Progress(), 0.9f);
    EXPECT_EQ(scenes.GetActiveScene().Name(), "0_Loading");

    held->SetAllowSceneActivation(true);
    // One frame is enough for both: scene 1 activates first, then scene 2 replaces it.
    host.Step();
    EXPECT_TRUE(held->IsDone());
    EXPECT_TRUE(next->IsDone());
    EXPECT_EQ(scenes.GetActiveScene().Name(), "2_InGame");
}

// Lives as a local inside a coroutine frame, so its destructor tells the test when that frame is
// destroyed, whether by finishing or while suspended.
struct FrameGuard {
    bool* freed;
    ~FrameGuard() { *freed = true; }
};

Detached AwaitLoadGuarded(std::shared_ptr<SceneLoadOperation> op, bool* freed) {
    FrameGuard guard{freed};
    co_await *op;
    g_log.push_back("awaited");
}

TEST_F(SceneLoadTest, AWaiterOfALoadThatNeverFinishesIsFreedWithTheSceneManager) {
    auto op = host.Scenes().LoadSceneAsync(1);
    op->SetAllowSceneActivation(false);
    bool freed = false;
    AwaitLoadGuarded(op, &freed);
    host.Step(2);
    EXPECT_FALSE(freed);
    // The test still holds op here, so the frame is released by the teardown of the scenes and not
    // by the last reference to the operation going away.
    host.DestroyScenes();
    EXPECT_TRUE(freed) << "the waiting frame is destroyed, not leaked";
    // The frame was destroyed without being resumed: the line after its co_await never ran.
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "awaited"), 0);
}

TEST_F(SceneLoadTest, UnloadByName) {
    auto& scenes = host.Scenes();
    LogCapture log;
    // The scene is registered but not loaded, so there is nothing to unload: null and one error.
    EXPECT_EQ(scenes.UnloadSceneAsync("1_MainMenu"), nullptr);
    EXPECT_EQ(log.Count(LogKind::Error), 1u);

    auto op = scenes.UnloadSceneAsync("0_Loading");
    ASSERT_NE(op, nullptr);
    host.Step();
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(Take(), (Lines{"0_Loading:OnDisable", "0_Loading:OnDestroy", "unloaded 0_Loading"}));
    EXPECT_FALSE(scenes.GetSceneByName("0_Loading").IsValid());
    // New objects still have a home.
    EXPECT_TRUE(GameObject::Create("After")->GetScene().IsValid());
}

TEST_F(SceneLoadTest, TemplateInstancesAreIndependentFreshTrees) {
    TemplateRegistry templates;
    int built = 0;
    // The factory runs anew for every Instantiate, as the built count of 2 shows, instead of
    // copying a finished tree.
    templates.Register("ui/Panel", [&](GameObject& root) {
        ++built;
        auto* marker = root.AddComponent<Marker>("panel");
        marker->values = {1, 2, 3};
        GameObject::Create("Title", &root);
    });
    auto panel = templates.Find("ui/Panel");
    ASSERT_NE(panel, nullptr);
    // The name is the last part of the registered path, and instances add "(Clone)" to it.
    EXPECT_EQ(panel->Name(), "Panel");
    EXPECT_EQ(templates.Find("ui/Missing"), nullptr);

    GameObject* parent = GameObject::Create("Layer");
    Take();
    auto* first = panel->Instantiate<Marker>(parent);
    auto* second = panel->Instantiate<Marker>(parent);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Take(), (Lines{"panel:Awake", "panel:Awake"}));
    EXPECT_EQ(built, 2);
    EXPECT_EQ(first->GetGameObject().Parent(), parent);
    EXPECT_EQ(first->GetGameObject().Name(), "Panel(Clone)");
    first->values.push_back(4);
    // Renames the child in the first tree only; finding "Title" in the second proves the children
    // are separate objects too.
    first->GetGameObject().FindChild("Title")->SetName("Changed");
    EXPECT_EQ(second->values, (std::vector<int>{1, 2, 3}));
    EXPECT_NE(second->GetGameObject().FindChild("Title"), nullptr);

    // Asking for a component the template's root lacks leaves nothing behind.
    LogCapture log;
    EXPECT_EQ(panel->Instantiate<Camera>(parent), nullptr);
    // Still the two panels from above.
    EXPECT_EQ(parent->ChildCount(), 2);
    EXPECT_EQ(log.Count(LogKind::Error), 1u);

    // A factory that fails half-way leaves no half-built tree behind, and nothing of it wakes.
    Take();
    // The marker is added before the throw, so the empty log below shows that its Awake was held
    // back while the factory ran.
    templates.Register("ui/Broken", [](GameObject& root) {
        root.AddComponent<Marker>("broken");
        throw std::runtime_error("missing sprite");
    });
    EXPECT_THROW(templates.Find("ui/Broken")->Instantiate(parent), std::runtime_error);
    EXPECT_EQ(parent->ChildCount(), 2);
    EXPECT_EQ(Take(), Lines{});
}

}  // namespace
