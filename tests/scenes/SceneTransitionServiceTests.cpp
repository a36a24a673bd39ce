/*
 * Drives scene transitions against a fake navigator and a fake resource provider, so the test
 * decides when a load finishes or fails. A transition waits for the global resources and the
 * scene's own, then asks the navigator to load the scene and reports completion; failure or
 * cancellation ends it without completion and frees the service for another. Progress is the mean
 * over the sets that exist. Provider settings that the first preload should see must be made
 * before Make(), because building the lifecycle service already starts that preload.
 */
#include "engine/core/Log.h"
#include "scenes/ResourceManager.h"
#include "scenes/SceneNameHelper.h"
#include "scenes/SceneTransitionService.h"
#include "support/FakeNavigator.h"
#include "support/FakeResourceProvider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

using namespace ZAV::Runtime::Services;
using Engine::LogKind;
using Lines = std::vector<std::string>;

namespace {

// Builds a profile row in code, so these tests do not depend on JSON parsing.
std::shared_ptr<SceneResourceProfile::SceneEntry> Row(ESceneId scene,
                                                      std::vector<SceneResourceProfile::ResourceEntry> rows) {
    auto entry = std::make_shared<SceneResourceProfile::SceneEntry>();
    entry->SceneId = scene;
    entry->Resources = std::move(rows);
    return entry;
}

class TransitionTest : public ::testing::Test {
protected:
    // The menu and the match each declare one resource; the loading scene none.
    void Make(std::vector<GlobalResourceProfile::ResourceEntry> global = {{"g"}}) {
        auto scenes =
            std::make_shared<SceneResourceProfile>(std::vector<std::shared_ptr<SceneResourceProfile::SceneEntry>>{
                Row(ESceneId::MAIN_MENU, {{"menu"}}), Row(ESceneId::IN_GAME, {{"match"}})});
        // The services keep copies of these shared pointers, so replacing the fixture's navigator
        // has an effect only before Make().
        lifecycle = std::make_shared<ResourceLifecycleService>(
            manager, navigator, std::make_shared<GlobalResourceProfile>(std::move(global)), scenes);
        transitions = std::make_shared<SceneTransitionService>(navigator, lifecycle);
        subs.push_back(transitions->TransitionStarted().Subscribe(
            [this](ESceneId id) { events.push_back(std::string("started ") + SceneNameHelper::Name(id)); }));
        subs.push_back(transitions->TransitionCompleted().Subscribe(
            [this](ESceneId id) { events.push_back(std::string("completed ") + SceneNameHelper::Name(id)); }));
        // std::to_string gives six decimals, so 0.5 becomes "0.500000" and the first four
        // characters are "0.50".
        subs.push_back(transitions->ProgressChanged().Subscribe(
            [this](float p) { events.push_back("progress " + std::to_string(p).substr(0, 4)); }));
    }

    std::shared_ptr<TestSupport::FakeResourceProvider> provider = std::make_shared<TestSupport::FakeResourceProvider>();
    std::shared_ptr<ResourceManager> manager = std::make_shared<ResourceManager>(provider);
    std::shared_ptr<TestSupport::FakeNavigator> navigator = std::make_shared<TestSupport::FakeNavigator>();
    std::shared_ptr<ResourceLifecycleService> lifecycle;
    std::shared_ptr<SceneTransitionService> transitions;
    std::vector<std::string> events;
    std::vector<Engine::Subscription> subs;
    Engine::LogCapture log;
};

}  // namespace

TEST_F(TransitionTest, WaitsForBothSetsThenLoadsAndPreloadsTheNextScene) {
    // Loads stay pending until Finish names them, which lets the test look at the state between
    // the two sets.
    provider->immediate = false;
    Make();
    EXPECT_EQ(provider->loads, (Lines{"menu"})) << "the scene after the loading scene preloads at construction";
    auto start = lifecycle->StartAsync({});
    auto transition = transitions->TransitionToAsync(ESceneId::MAIN_MENU);
    // The refused call returns a finished task, so a completed task alone does not mean the scene
    // was loaded.
    EXPECT_TRUE(transitions->TransitionToAsync(ESceneId::IN_GAME).IsCompleted()) << "one transition at a time";
    EXPECT_TRUE(transitions->IsTransitioning());
    provider->Finish("menu");
    EXPECT_TRUE(navigator->loads.empty()) << "the global set is not loaded yet";
    provider->Finish("g");
    EXPECT_TRUE(transition.IsCompleted());
    EXPECT_EQ(navigator->loads, (std::vector<ESceneId>{ESceneId::MAIN_MENU}));
    // The two sets count equally: with "menu" in and "g" pending, progress is (1 + 0) / 2 = 0.50,
    // then 1.00.
    EXPECT_EQ(events, (Lines{"started MAIN_MENU", "progress 0.50", "progress 1.00", "completed MAIN_MENU"}));
    EXPECT_FALSE(transitions->IsTransitioning());
    // "menu" appears once: the transition joined the running preload and did not load it again.
    EXPECT_EQ(provider->loads, (Lines{"menu", "g"}));

    // The fake only records load requests, so the test has to announce the arrival itself.
    navigator->Enter(ESceneId::MAIN_MENU);
    EXPECT_EQ(provider->loads, (Lines{"menu", "g", "match"})) << "entering the menu preloads the match";
    transitions->BeginPreload(ESceneId::IN_GAME);
    transitions->BeginPreload(ESceneId::LOADING);  // declares nothing
    // "match" is already being loaded and LOADING declares no resources, so neither call adds a
    // load.
    EXPECT_EQ(provider->loads.size(), 3u);
    provider->Finish("match");
    ASSERT_TRUE(start.IsCompleted());

    provider->immediate = true;
    events.clear();
    EXPECT_TRUE(transitions->TransitionToAsync(ESceneId::IN_GAME).IsCompleted());
    navigator->Enter(ESceneId::IN_GAME);
    EXPECT_EQ(events, (Lines{"started IN_GAME", "completed IN_GAME"})) << "progress was 1 already";
    // Entering the match releases the menu's set, while the global "g" stays loaded.
    EXPECT_EQ(provider->unloads, (Lines{"menu"}));
    EXPECT_EQ(provider->loads.size(), 3u) << "nothing preloads after the match scene";
}

TEST_F(TransitionTest, ASetThatFailsAbortsAndAnotherTransitionCanStart) {
    provider->missing = {"match"};
    Make();
    ASSERT_TRUE(lifecycle->StartAsync({}).IsCompleted());
    EXPECT_TRUE(transitions->TransitionToAsync(ESceneId::IN_GAME).IsCompleted());
    EXPECT_TRUE(
        log.Contains(LogKind::Warning,
                     "[SceneTransitionService] Scene resources for 'IN_GAME' were not ready; transition aborted."));
    EXPECT_TRUE(navigator->loads.empty());
    // The global set is complete and "match" is not, so the refresh gives (1 + 0) / 2.
    EXPECT_EQ(events, (Lines{"progress 0.50", "started IN_GAME"}))
        << "progress is refreshed before the start is raised";
    EXPECT_FALSE(transitions->IsTransitioning());

    provider->missing.clear();
    // A failed set is tried again, so the same scene succeeds once its resource exists.
    EXPECT_TRUE(transitions->TransitionToAsync(ESceneId::IN_GAME).IsCompleted());
    EXPECT_EQ(navigator->loads, (std::vector<ESceneId>{ESceneId::IN_GAME}));
}

TEST_F(TransitionTest, CancellingTheWaitForTheGlobalSetEndsQuietly) {
    provider->immediate = false;
    Make();
    auto start = lifecycle->StartAsync({});
    Engine::CancellationTokenSource cancel;
    auto transition = transitions->TransitionToAsync(ESceneId::MAIN_MENU, cancel.Token());
    cancel.Cancel();
    EXPECT_TRUE(transition.IsCompleted());
    EXPECT_FALSE(transitions->IsTransitioning());
    EXPECT_TRUE(navigator->loads.empty());
    EXPECT_EQ(events, (Lines{"started MAIN_MENU"}));
    // Cancelling is a normal end and must not leave the "not ready" warning.
    EXPECT_EQ(log.Count(LogKind::Warning), 0u);
    provider->Finish("menu");
    provider->Finish("g");
}

TEST_F(TransitionTest, ProgressWeighsOnlyTheSetsThatExist) {
    // Without a current scene "match" is not preloaded, so the transition below is the first to
    // request it.
    navigator->current = std::nullopt;
    Make({});
    ASSERT_TRUE(lifecycle->StartAsync({}).IsCompleted());
    provider->immediate = false;
    auto transition = transitions->TransitionToAsync(ESceneId::IN_GAME);
    // An absent set counted as finished would give 0.50 here.
    EXPECT_EQ(transitions->Progress(), 0.f) << "no global set: the scene's progress alone";
    provider->Finish("match");
    EXPECT_TRUE(transition.IsCompleted());
    EXPECT_EQ(transitions->Progress(), 1.f);

    auto bare = std::make_shared<SceneTransitionService>(navigator, nullptr);
    EXPECT_TRUE(bare->TransitionToAsync(ESceneId::MAIN_MENU).IsCompleted());
    EXPECT_EQ(bare->Progress(), 1.f) << "without a lifecycle service the scene loads at once";
    EXPECT_EQ(navigator->loads.back(), ESceneId::MAIN_MENU);
}

TEST_F(TransitionTest, AFailingLoadOrAMissingNavigatorEndsTheTransitionWithoutCompletion) {
    struct RefusingNavigator : TestSupport::FakeNavigator {
        // The exception leaves LoadScene itself; the transition must catch it and stop counting as
        // running, or later transitions would be refused.
        void LoadScene(ESceneId, Completed, bool) override { throw std::runtime_error("engine refused"); }
    };
    navigator = std::make_shared<RefusingNavigator>();
    Make({});
    ASSERT_TRUE(lifecycle->StartAsync({}).IsCompleted());
    EXPECT_TRUE(transitions->TransitionToAsync(ESceneId::IN_GAME).IsCompleted());
    EXPECT_FALSE(transitions->IsTransitioning()) << "a later transition can start";
    EXPECT_TRUE(
        log.Contains(LogKind::Error, "[SceneTransitionService] Transition to 'IN_GAME' failed: engine refused"));
    // Only completion is counted, because start and progress events are still raised before the
    // load fails.
    EXPECT_EQ(std::count(events.begin(), events.end(), "completed IN_GAME"), 0);

    events.clear();
    auto headless = std::make_shared<SceneTransitionService>(nullptr, lifecycle);
    subs.push_back(headless->TransitionCompleted().Subscribe([this](ESceneId) { events.push_back("completed"); }));
    // LOADING declares nothing, so the call gets straight to the missing navigator.
    EXPECT_TRUE(headless->TransitionToAsync(ESceneId::LOADING).IsCompleted());
    EXPECT_TRUE(events.empty()) << "nothing was loaded, so nothing completed";
    EXPECT_TRUE(
        log.Contains(LogKind::Error, "[SceneTransitionService] No scene navigator; 'LOADING' cannot be loaded."));
    EXPECT_FALSE(headless->IsTransitioning());
}

TEST_F(TransitionTest, ASceneWhoseListHoldsOnlyEmptyIdsIsLoadedAtOnce) {
    // Built by hand because Make() fixes the scene profile. Empty ids do not count as declared, so
    // the two rows amount to no set and there is nothing to wait for.
    auto scenes = std::make_shared<SceneResourceProfile>(
        std::vector<std::shared_ptr<SceneResourceProfile::SceneEntry>>{Row(ESceneId::IN_GAME, {{""}, {""}})});
    lifecycle = std::make_shared<ResourceLifecycleService>(manager, navigator, nullptr, scenes);
    transitions = std::make_shared<SceneTransitionService>(navigator, lifecycle);
    ASSERT_TRUE(lifecycle->StartAsync({}).IsCompleted());
    EXPECT_FALSE(lifecycle->HasDeclaredSceneResources(ESceneId::IN_GAME));
    EXPECT_TRUE(transitions->TransitionToAsync(ESceneId::IN_GAME).IsCompleted());
    EXPECT_EQ(navigator->loads, (std::vector<ESceneId>{ESceneId::IN_GAME}));
}
