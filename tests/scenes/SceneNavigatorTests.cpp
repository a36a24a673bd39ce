/*
 * Checks how scene file names become scene ids and how the navigator moves between scenes. A load
 * request turns the state to Loading and returns; the scene change, its events and the callback
 * come only as later frames are stepped. Scenes in the build list load directly, others by key
 * through the asset facility, and a load that fails returns to Idle with the current scene
 * unchanged. Both fixtures set up the scenes before the navigator, because it maps the build list
 * at construction. Handlers append text to one list, so tests compare the order of events as well
 * as their content.
 */
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "scenes/SceneNameHelper.h"
#include "scenes/SceneNavigator.h"
#include "support/AssetSandbox.h"
#include "support/SceneHost.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZAV::Runtime::Services;
using Engine::LogKind;

namespace {

const char* StateName(ESceneState s) {
    return s == ESceneState::Idle ? "Idle" : s == ESceneState::Loading ? "Loading" : "Loaded";
}

class NavigatorTest : public ::testing::Test {
protected:
    // Call this before making a navigator. Build index 0, the first path, becomes the active
    // scene, which is where the navigator's current scene starts.
    void Register(std::vector<std::string> buildList) {
        for (const auto& path : buildList)
            host.Scenes().RegisterScene(path, [](Engine::Scene) { Engine::GameObject::Create("Root"); });
        host.Scenes().SetBuildList(buildList);
        host.Scenes().LoadSceneImmediate(0);
    }
    void Listen(SceneNavigator& nav) {
        subs.push_back(nav.SceneStateChanged().Subscribe([this](ESceneState s) { events.push_back(StateName(s)); }));
        subs.push_back(nav.SceneLoaded().Subscribe(
            [this](ESceneId id) { events.push_back(std::string("loaded ") + SceneNameHelper::Name(id)); }));
        // Recording the current scene inside the handler shows whether the change has happened
        // yet; the scene must be set, since the optional is dereferenced.
        subs.push_back(nav.SceneUnloaded().Subscribe([this, &nav](ESceneId id) {
            events.push_back(std::string("unloaded ") + SceneNameHelper::Name(id) + " current " +
                             SceneNameHelper::Name(*nav.CurrentScene()));
        }));
    }

    TestSupport::SceneHost host;
    Engine::LogCapture log;
    std::vector<std::string> events;
    // Declared after events, so the subscriptions are destroyed before the list their handlers
    // write to.
    std::vector<Engine::Subscription> subs;
};

// Position in this list is the build index, so the order here decides which scene comes next.
const std::vector<std::string> GAME_SCENES = {"Scenes/0_Loading_Scene.scene", "Scenes/1_MainMenu_Scene.scene",
                                              "Scenes/2_In_Game_Scene.scene"};

}  // namespace

TEST(SceneNameHelperTest, NormalisesFileNamesToSceneIds) {
    struct Case {
        const char* raw;
        const char* normalized;
        std::optional<ESceneId> id;
    };
    // Digits, separators and the word "scene" in either case are dropped and the rest is
    // upper-cased. "Scenery_01" thus loses "Scene", "_" and "01" and leaves "RY", which matches no
    // id, and an empty name stays empty.
    const Case cases[] = {
        {"0_Loading_Scene", "LOADING", ESceneId::LOADING}, {"1_MainMenu_Scene", "MAINMENU", ESceneId::MAIN_MENU},
        {"2_In_Game_Scene", "INGAME", ESceneId::IN_GAME},  {"MainMenu", "MAINMENU", ESceneId::MAIN_MENU},
        {"Main-Menu 2", "MAINMENU", ESceneId::MAIN_MENU},  {"Scenery_01", "RY", std::nullopt},
        {"SCENEingameScEnE", "INGAME", ESceneId::IN_GAME}, {"", "", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SceneNameHelper::Normalize(c.raw), c.normalized) << c.raw;
        ESceneId id = ESceneId::LOADING;
        EXPECT_EQ(SceneNameHelper::TryGetSceneId(c.raw, id), c.id.has_value()) << c.raw;
        if (c.id) {
            EXPECT_EQ(id, *c.id) << c.raw;
        }
    }
}

TEST_F(NavigatorTest, FirstLoadLeavesTheLoadingSceneThenEntersTheTarget) {
    Register(GAME_SCENES);
    SceneNavigator nav;
    // The log line is written by the constructor, which is why the capture is a fixture member
    // that exists before the navigator.
    EXPECT_TRUE(log.Contains(LogKind::Log,
                             "[SceneNavigator] Registered scenes: 0_Loading_Scene -> LOADING, "
                             "1_MainMenu_Scene -> MAIN_MENU, 2_In_Game_Scene -> IN_GAME"));
    ASSERT_EQ(nav.CurrentScene(), ESceneId::LOADING);
    Listen(nav);
    int callbacks = 0;
    // The last argument asks for a synchronous load, which is not honoured: the request logs a
    // warning and runs as an asynchronous one.
    nav.LoadScene(
        ESceneId::MAIN_MENU,
        [&] {
            events.push_back("callback");
            ++callbacks;
        },
        false);
    EXPECT_TRUE(log.Contains(LogKind::Warning,
                             "[SceneNavigator] Synchronous scene load requested for 'MAIN_MENU'. "
                             "Falling back to async to avoid main-thread stalls."));
    // A second request while loading is dropped: no events and its callback never runs.
    nav.LoadScene(ESceneId::IN_GAME, [&] { ++callbacks; });
    EXPECT_TRUE(
        log.Contains(LogKind::Warning, "[SceneNavigator] Scene load already in progress; new load request ignored."));
    EXPECT_EQ(events, (std::vector<std::string>{"Loading"})) << "nothing completes inside the call";
    host.Step(3);
    // The order matters to listeners: leaving is reported while LOADING is still the current
    // scene, and the callback runs after the entry event.
    EXPECT_EQ(events, (std::vector<std::string>{"Loading", "Loaded", "unloaded LOADING current LOADING",
                                                "loaded MAIN_MENU", "callback"}));
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(host.Scenes().GetActiveScene().Name(), "1_MainMenu_Scene");
    EXPECT_EQ(nav.CurrentScene(), ESceneId::MAIN_MENU);

    events.clear();
    nav.LoadScene(ESceneId::MAIN_MENU);
    host.Step(3);
    EXPECT_EQ(events, (std::vector<std::string>{"Loading", "Loaded", "loaded MAIN_MENU"}))
        << "reloading the current scene leaves nothing";
}

TEST_F(NavigatorTest, NextSceneFollowsTheBuildOrder) {
    Register(GAME_SCENES);
    SceneNavigator nav;
    struct Case {
        ESceneId current;
        bool found;
        ESceneId next;
    };
    for (const Case& c :
         {Case{ESceneId::LOADING, true, ESceneId::MAIN_MENU}, Case{ESceneId::MAIN_MENU, true, ESceneId::IN_GAME},
          Case{ESceneId::IN_GAME, false, ESceneId::LOADING}}) {
        // Starts at a value other than LOADING, so the last case shows that a failed search
        // overwrites the output with LOADING.
        ESceneId next = ESceneId::IN_GAME;
        EXPECT_EQ(nav.TryGetNextScene(c.current, next), c.found);
        EXPECT_EQ(next, c.next);
    }
}

TEST_F(NavigatorTest, UnmatchedAndDuplicateBuildScenes) {
    Register({"Scenes/0_Loading_Scene.scene", "Scenes/Scenery_01.scene", "Scenes/MainMenu.scene",
              "Scenes/Main-Menu 2.scene"});
    SceneNavigator nav;
    EXPECT_TRUE(
        log.Contains(LogKind::Warning, "[SceneNavigator] \u201cScenery_01\u201d could not be matched to ESceneId."));
    // The later duplicate's info is used; the id stands twice and the next scene comes from its first place.
    EXPECT_EQ(nav.SceneMap().at(ESceneId::MAIN_MENU).BuildIndex, 3);
    EXPECT_EQ(nav.OrderedScenes(),
              (std::vector<ESceneId>{ESceneId::LOADING, ESceneId::MAIN_MENU, ESceneId::MAIN_MENU, ESceneId::IN_GAME}));
    ESceneId next;
    ASSERT_TRUE(nav.TryGetNextScene(ESceneId::MAIN_MENU, next));
    // The first MAIN_MENU stands at place 1 and place 2 holds the same id, so the scene is
    // followed by itself.
    EXPECT_EQ(next, ESceneId::MAIN_MENU);
    // The in-game scene is missing from the build list and falls back to its default path, without a key
    // config.
    const SSceneInfo& inGame = nav.SceneMap().at(ESceneId::IN_GAME);
    EXPECT_FALSE(inGame.HasBuildIndex());
    EXPECT_EQ(inGame.LoadKey, "Scenes/2_In_Game_Scene.scene");
    EXPECT_EQ(inGame.SceneName, "2_In_Game_Scene");
}

TEST_F(NavigatorTest, AKeyedLoadThatCannotStartOrFailsIsNotReportedAsEntered) {
    Register({"Scenes/0_Loading_Scene.scene"});
    SceneNavigator nav;
    Listen(nav);
    // No asset facility runs: the keyed load of the main menu cannot start.
    bool called = false;
    nav.LoadScene(ESceneId::MAIN_MENU, [&] { called = true; });
    host.Step(3);
    // Loading gives way to Idle with no unload or entry event, so listeners are not told that the
    // current scene was left.
    EXPECT_EQ(events, (std::vector<std::string>{"Loading", "Idle"}));
    EXPECT_FALSE(called);
    EXPECT_EQ(nav.CurrentScene(), ESceneId::LOADING);
    EXPECT_EQ(nav.CurrentState(), ESceneState::Idle);
    EXPECT_TRUE(log.Contains(LogKind::Error, "[SceneNavigator] Failed to start addressable load for 'MAIN_MENU'."));
}

TEST_F(NavigatorTest, DeferredLoadWaitsForActivation) {
    Register(GAME_SCENES);
    SceneNavigator nav;
    Listen(nav);
    nav.ActivatePendingScene();
    EXPECT_TRUE(log.Contains(LogKind::Warning, "[SceneNavigator] No pending deferred scene to activate."));
    int calls = 0;
    nav.LoadSceneDeferred(ESceneId::IN_GAME, [&] { ++calls; });
    // Frames alone do not finish a deferred load: the state stays Loading and the old scene stays
    // active until activation.
    host.Step(5);
    EXPECT_EQ(events, (std::vector<std::string>{"Loading"}));
    EXPECT_EQ(host.Scenes().GetActiveScene().Name(), "0_Loading_Scene");
    nav.ActivatePendingScene();
    nav.ActivatePendingScene();  // a second activation finds nothing pending
    host.Step(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(nav.CurrentScene(), ESceneId::IN_GAME);
    EXPECT_EQ(events,
              (std::vector<std::string>{"Loading", "Loaded", "unloaded LOADING current LOADING", "loaded IN_GAME"}));
}

TEST_F(NavigatorTest, UnloadThatTheEngineRefusesReturnsToIdle) {
    Register(GAME_SCENES);
    SceneNavigator nav;
    nav.UnloadScene(ESceneId::IN_GAME);  // not loaded: the engine gives no operation
    EXPECT_EQ(nav.CurrentState(), ESceneState::Idle);
    nav.LoadScene(ESceneId::MAIN_MENU);
    host.Step(3);
    EXPECT_EQ(nav.CurrentScene(), ESceneId::MAIN_MENU) << "a refused unload must not block later loads";
}

// A sandbox whose catalogue knows the menu scene by key, at the loading scene, with a navigator that keys
// the in-game scene to an address the catalogue does not know, and its scene events in order.
class KeyedSceneLoadTest : public ::testing::Test {
protected:
    // Steps until the navigator has finished loading, at most 500 frames.
    void Settle() {
        // Ends on Idle as well as Loaded, and the wait's own result is ignored, so success has to
        // be checked afterwards.
        sandbox.Wait([&] { return nav.CurrentState() != ESceneState::Loading; }, 500, std::chrono::milliseconds(1));
    }
    // The scenes are set up before the navigator, which maps the build list when it is made.
    static Engine::SceneManager& AtTheLoadingScene(Engine::SceneManager& scenes) {
        scenes.RegisterScene("Scenes/0_Loading_Scene.scene", [](Engine::Scene) {});
        scenes.RegisterScene("Scenes/Menu.scene", [](Engine::Scene) { Engine::GameObject::Create("MenuRoot"); });
        // Menu.scene is registered but left out of the build list, so the main menu can be reached
        // only by key.
        scenes.SetBuildList({"Scenes/0_Loading_Scene.scene"});
        scenes.LoadSceneImmediate(0);
        return scenes;
    }

    // The key is the main menu's default path, but it leads to a scene file with another name; an
    // active scene called "Menu" therefore proves that the catalogue was used.
    TestSupport::AssetSandbox sandbox{R"([
        {"key": "Scenes/1_MainMenu_Scene.scene", "type": "scene", "scene": "Scenes/Menu.scene"}])"};
    Engine::LogCapture log;
    // Members are initialised in declaration order: this one needs the sandbox above it and must
    // run before nav below.
    Engine::SceneManager& scenes = AtTheLoadingScene(sandbox.Scenes());
    // Scene id 2 is IN_GAME; the authored address replaces its default path as the load key.
    SceneNavigator nav{KeyedSceneConfig::FromJson(
        nlohmann::json::parse(R"({"_entries": [{"SceneId": 2, "AddressOverride": "scenes/missing"}]})"))};
    std::vector<std::string> events;
    Engine::Subscription loaded = nav.SceneLoaded().Subscribe(
        [this](ESceneId id) { events.push_back(std::string("loaded ") + SceneNameHelper::Name(id)); });
    Engine::Subscription unloaded = nav.SceneUnloaded().Subscribe(
        [this](ESceneId id) { events.push_back(std::string("unloaded ") + SceneNameHelper::Name(id)); });
};

// Scenes outside the build list load through the asset facility by their default path or authored key;
// a key the catalogue does not know leaves the navigator Idle instead of reporting the scene entered.
TEST_F(KeyedSceneLoadTest, LoadsThroughTheFacilityAndReportsFailureAsFailure) {
    EXPECT_EQ(nav.SceneMap().at(ESceneId::IN_GAME).LoadKey, "scenes/missing");

    nav.LoadScene(ESceneId::MAIN_MENU);
    Settle();
    EXPECT_EQ(events, (std::vector<std::string>{"unloaded LOADING", "loaded MAIN_MENU"}));
    EXPECT_EQ(scenes.GetActiveScene().Name(), "Menu");

    events.clear();
    nav.LoadScene(ESceneId::IN_GAME);
    Settle();
    EXPECT_EQ(nav.CurrentState(), ESceneState::Idle);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(nav.CurrentScene(), ESceneId::MAIN_MENU);
    // Only the fixed start of the message is compared, not the reason that follows the colon.
    EXPECT_TRUE(log.ContainsSubstring(LogKind::Error, "[SceneNavigator] Keyed scene load for 'IN_GAME' failed: "));
}

TEST_F(KeyedSceneLoadTest, AFailedDeferredActivationOrAnUnloadOfAGoneSceneReportsNothing) {

    bool called = false;
    nav.LoadSceneDeferred(ESceneId::IN_GAME, [&] { called = true; });
    // The frames run before activation so that the deferred load is under way when it is
    // activated.
    sandbox.Step(3);
    nav.ActivatePendingScene();
    Settle();
    EXPECT_EQ(nav.CurrentState(), ESceneState::Idle);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(events.empty()) << events.front();
    EXPECT_FALSE(called);
    EXPECT_TRUE(log.ContainsSubstring(LogKind::Error, "[SceneNavigator] Keyed scene load for 'IN_GAME' failed: "));

    // The menu comes by key, then the loading scene replaces it: an unload of the menu has nothing to unload.
    nav.LoadScene(ESceneId::MAIN_MENU);
    Settle();
    ASSERT_EQ(events, (std::vector<std::string>{"unloaded LOADING", "loaded MAIN_MENU"}));
    // LOADING is in the build list, so this load works without the catalogue and takes the menu's
    // place.
    nav.LoadScene(ESceneId::LOADING);
    Settle();
    events.clear();
    nav.UnloadScene(ESceneId::MAIN_MENU);
    Settle();
    EXPECT_EQ(nav.CurrentState(), ESceneState::Idle);
    EXPECT_TRUE(events.empty()) << events.front();
}
