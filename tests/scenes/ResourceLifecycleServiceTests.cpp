/*
 * Drives the service that loads and releases global and per-scene resource sets, using a fake
 * provider and navigator with a real resource manager between them. Each test builds profiles,
 * calls Make to create the service and record its events as text, then compares those lines with
 * the provider's load and unload lists. With the provider's immediate flag off, loads stay pending
 * until Finish is called, which lets a test overlap calls, cancel, release or dispose in the
 * middle of a load. Event order matters as much as content, so most results are compared as whole
 * lists.
 */
#include "engine/core/Log.h"
#include "scenes/ResourceLifecycleService.h"
#include "scenes/ResourceManager.h"
#include "scenes/SceneNameHelper.h"
#include "support/FakeNavigator.h"
#include "support/FakeResourceProvider.h"

#include <gtest/gtest.h>

using namespace ZAV::Runtime::Services;
using Engine::LogKind;
using Ids = std::vector<ResourceId>;

namespace {

// Wraps the rows in a profile that declares exactly one scene, so a query for another scene meets
// an undeclared one.
std::shared_ptr<SceneResourceProfile> Scenes(ESceneId scene, std::vector<SceneResourceProfile::ResourceEntry> rows) {
    auto entry = std::make_shared<SceneResourceProfile::SceneEntry>();
    entry->SceneId = scene;
    entry->Resources = std::move(rows);
    return std::make_shared<SceneResourceProfile>(
        std::vector<std::shared_ptr<SceneResourceProfile::SceneEntry>>{entry});
}

class LifecycleTest : public ::testing::Test {
protected:
    // Subscribes before any load is started, so the first progress event is captured too. Either
    // profile may be null, which stands for nothing declared.
    void Make(std::shared_ptr<GlobalResourceProfile> global, std::shared_ptr<SceneResourceProfile> scenes,
              bool autoLoad = true) {
        service = std::make_shared<ResourceLifecycleService>(manager, navigator, global, scenes, autoLoad);
        // The number is cut to four characters, not rounded: 2/3 becomes "0.666667" and then
        // "0.66". Expected lines must be written the same way.
        subs.push_back(service->GlobalResourcesProgressed().Subscribe(
            [this](float p) { events.push_back("global " + std::to_string(p).substr(0, 4)); }));
        subs.push_back(service->GlobalResourcesLoaded().Subscribe([this] { events.push_back("global loaded"); }));
        subs.push_back(service->GlobalResourcesReady().Subscribe(
            [this](const Ids& ids) { events.push_back("global ready " + std::to_string(ids.size())); }));
        subs.push_back(service->SceneResourcesProgressed().Subscribe([this](ESceneId s, float p) {
            events.push_back(std::string(SceneNameHelper::Name(s)) + " " + std::to_string(p).substr(0, 4));
        }));
        subs.push_back(service->SceneResourcesLoaded().Subscribe([this](ESceneId s, const Ids& prewarm) {
            events.push_back(std::string(SceneNameHelper::Name(s)) + " loaded " + std::to_string(prewarm.size()));
        }));
        // The number of unloads is read while the event is being raised, so the recorded line
        // shows whether the announcement came before the release.
        subs.push_back(service->SceneResourcesReleasing().Subscribe([this](ESceneId s, const Ids& ids) {
            events.push_back(std::string(SceneNameHelper::Name(s)) + " releasing " + std::to_string(ids.size()) +
                             " unloaded so far " + std::to_string(provider->unloads.size()));
        }));
    }

    std::shared_ptr<TestSupport::FakeResourceProvider> provider = std::make_shared<TestSupport::FakeResourceProvider>();
    std::shared_ptr<ResourceManager> manager = std::make_shared<ResourceManager>(provider);
    std::shared_ptr<TestSupport::FakeNavigator> navigator = std::make_shared<TestSupport::FakeNavigator>();
    std::shared_ptr<ResourceLifecycleService> service;
    std::vector<std::string> events;
    // Declared after the event list and the service, so the subscriptions are destroyed before
    // either of them; their handlers capture the fixture and write to that list.
    std::vector<Engine::Subscription> subs;
    Engine::LogCapture log;
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(LifecycleTest, StartsOnceAndLoadsTheGlobalSetInOrder) {
    provider->immediate = false;
    // Four rows give two loads: the empty id is skipped, and so is the second "A" together with
    // its true prewarm flag. That leaves A and B, and nothing to prewarm.
    Make(std::make_shared<GlobalResourceProfile>(
             std::vector<GlobalResourceProfile::ResourceEntry>{{"A", false}, {"", true}, {"A", true}, {"B", false}}),
         nullptr);
    auto first = service->StartAsync({});
    // The second call joins the pass already under way instead of starting another, so it
    // completes only when B has arrived.
    auto second = service->StartAsync({});
    provider->Finish("A");
    EXPECT_FALSE(second.IsCompleted());
    provider->Finish("B");
    EXPECT_TRUE(first.IsCompleted() && second.IsCompleted());
    EXPECT_EQ(provider->loads, (Lines{"A", "B"}));
    // One of two resources gives 0.50 and two of two gives 1.00. The pass then reports 1.00 once
    // more as it closes, before the loaded and ready events.
    EXPECT_EQ(events, (Lines{"global 0.50", "global 1.00", "global 1.00", "global loaded", "global ready 0"}));
    EXPECT_TRUE(service->GetGlobalPrewarmResources().empty()) << "only the first occurrence of an id counts";
    // Repeated starts must not add handlers to the navigator, or one scene change would be handled
    // several times.
    EXPECT_EQ(navigator->SceneLoaded().HandlerCount(), 1u);
    EXPECT_TRUE(service->StartAsync({}).IsCompleted());
    EXPECT_EQ(navigator->SceneUnloaded().HandlerCount(), 1u);
}

TEST_F(LifecycleTest, WithoutAGlobalProfileTheGlobalPassEndsAtOnce) {
    Make(nullptr, nullptr);
    EXPECT_TRUE(service->StartAsync({}).IsCompleted());
    // An empty set still raises the closing events, so listeners that wait for them are not left
    // hanging.
    EXPECT_EQ(events, (Lines{"global 1.00", "global loaded", "global ready 0"}));
    EXPECT_TRUE(service->GetGlobalResources().empty());
    EXPECT_TRUE(service->AreGlobalResourcesLoaded());
}

TEST_F(LifecycleTest, AMissingSceneResourceReleasesThePartialSet) {
    provider->missing = {"b"};
    Make(nullptr, Scenes(ESceneId::MAIN_MENU, {{"a"}, {"b"}, {"c"}}));
    EXPECT_TRUE(service->LoadSceneResourcesAsync(ESceneId::MAIN_MENU).IsCompleted());
    // The missing "b" does not stop the pass: "c" is still loaded, and progress goes 0, 1/3, 2/3.
    // It never reaches 1.00, and neither the loaded nor the releasing event is raised.
    EXPECT_EQ(events, (Lines{"MAIN_MENU 0.00", "MAIN_MENU 0.33", "MAIN_MENU 0.66"}));
    EXPECT_EQ(provider->unloads, (Lines{"a", "c"}));
    EXPECT_TRUE(log.Contains(LogKind::Warning,
                             "[ResourceLifecycleService] Scene resource load for 'MAIN_MENU' did not "
                             "complete; releasing 2 partial resource(s)."));
    EXPECT_FALSE(service->AreSceneResourcesLoaded(ESceneId::MAIN_MENU));
    EXPECT_EQ(service->GetSceneResourceProgress(ESceneId::MAIN_MENU), 0.f) << "the scene is forgotten";
}

TEST_F(LifecycleTest, SceneSetLoadsOnceAndReleasesAfterAnnouncing) {
    provider->immediate = false;
    Make(nullptr, Scenes(ESceneId::IN_GAME, {{"x", true}, {"y"}}));
    auto first = service->PreloadSceneResourcesAsync(ESceneId::IN_GAME);
    // A load asked for while the preload is pending shares its work, so each id reaches the
    // provider once and both tasks end together.
    auto second = service->LoadSceneResourcesAsync(ESceneId::IN_GAME);
    provider->Finish("x");
    EXPECT_FALSE(second.IsCompleted());
    provider->Finish("y");
    EXPECT_TRUE(first.IsCompleted() && second.IsCompleted());
    EXPECT_EQ(provider->loads, (Lines{"x", "y"}));
    EXPECT_EQ(events, (Lines{"IN_GAME 0.00", "IN_GAME 0.50", "IN_GAME 1.00", "IN_GAME loaded 1"}));

    events.clear();
    EXPECT_TRUE(service->LoadSceneResourcesAsync(ESceneId::IN_GAME).IsCompleted());
    EXPECT_TRUE(events.empty()) << "a loaded set asked again raises nothing";

    EXPECT_TRUE(service->UnloadSceneResourcesAsync(ESceneId::IN_GAME).IsCompleted());
    // The trailing 0 shows that listeners hear of the release while both assets are still held,
    // which gives them time to let go.
    EXPECT_EQ(events, (Lines{"IN_GAME releasing 2 unloaded so far 0"}));
    EXPECT_EQ(provider->unloads, (Lines{"x", "y"}));
    EXPECT_TRUE(service->GetLoadedSceneResources(ESceneId::IN_GAME).empty());
    // The prewarm list comes from what the scene declares, not from what is loaded, so it outlives
    // the unload.
    EXPECT_EQ(service->GetScenePrewarmResources(ESceneId::IN_GAME), (Ids{"x"}));
    EXPECT_FALSE(service->AreSceneResourcesLoaded(ESceneId::IN_GAME));
}

TEST_F(LifecycleTest, ASceneChangeLoadsTheNewSetAndReleasesTheOldOne) {
    // Both scenes list "shared", while "boot" and "menu" belong to one scene each. This overlap is
    // what the unload list below depends on.
    auto profile =
        std::make_shared<SceneResourceProfile>(std::vector<std::shared_ptr<SceneResourceProfile::SceneEntry>>{
            std::make_shared<SceneResourceProfile::SceneEntry>(SceneResourceProfile::SceneEntry{
                ESceneId::LOADING, std::vector<SceneResourceProfile::ResourceEntry>{{"shared"}, {"boot"}}}),
            std::make_shared<SceneResourceProfile::SceneEntry>(SceneResourceProfile::SceneEntry{
                ESceneId::MAIN_MENU, std::vector<SceneResourceProfile::ResourceEntry>{{"shared"}, {"menu"}}})});
    Make(nullptr, profile);
    EXPECT_TRUE(service->StartAsync({}).IsCompleted());
    EXPECT_TRUE(service->AreSceneResourcesLoaded(ESceneId::LOADING)) << "the current scene's set loads at start";
    // A transition acquires the next set before the scene changes.
    EXPECT_TRUE(service->PreloadSceneResourcesAsync(ESceneId::MAIN_MENU).IsCompleted());
    // Both sets are held at this moment, so "shared" has two holders. Releasing the old set takes
    // one away and unloads only "boot"; releasing before the preload would have unloaded "shared"
    // and loaded it again.
    navigator->Enter(ESceneId::MAIN_MENU);
    EXPECT_EQ(provider->unloads, (Lines{"boot"})) << "what both scenes declare is never dropped";
    EXPECT_EQ(provider->loads, (Lines{"shared", "boot", "menu"}));
    EXPECT_TRUE(service->AreSceneResourcesLoaded(ESceneId::MAIN_MENU));
}

TEST_F(LifecycleTest, ASetReleasedWhileLoadingGivesBackWhatArrivesLater) {
    provider->immediate = false;
    Make(nullptr, Scenes(ESceneId::MAIN_MENU, {{"a"}, {"b"}}));
    auto load = service->LoadSceneResourcesAsync(ESceneId::MAIN_MENU);
    provider->Finish("a");
    // Only "a" has arrived, so only "a" can be given back now. The load of "b" is still in flight.
    EXPECT_TRUE(service->UnloadSceneResourcesAsync(ESceneId::MAIN_MENU).IsCompleted());
    EXPECT_EQ(provider->unloads, (Lines{"a"}));
    // The late "b" no longer has a set to join, so the load hands it straight back and still
    // completes normally.
    provider->Finish("b");
    EXPECT_TRUE(load.IsCompleted());
    EXPECT_EQ(provider->unloads, (Lines{"a", "b"}));
    EXPECT_FALSE(manager->IsLoaded("b"));
    EXPECT_FALSE(service->AreSceneResourcesLoaded(ESceneId::MAIN_MENU));
}

TEST_F(LifecycleTest, ACancelledSceneLoadIsReleasedAndForgotten) {
    provider->immediate = false;
    Make(nullptr, Scenes(ESceneId::MAIN_MENU, {{"a"}, {"b"}}));
    Engine::CancellationTokenSource cancel;
    auto load = service->LoadSceneResourcesAsync(ESceneId::MAIN_MENU, cancel.Token());
    // Cancelling does not withdraw the request for "a", which is already with the provider. It
    // arrives, is counted as 1 of 2, and is then released, and the task completes without being
    // left pending.
    cancel.Cancel();
    provider->Finish("a");
    EXPECT_TRUE(load.IsCompleted());
    EXPECT_TRUE(log.Contains(LogKind::Warning,
                             "[ResourceLifecycleService] Scene resource load for 'MAIN_MENU' was "
                             "cancelled after loading 1 of 2 resources."));
    EXPECT_EQ(provider->unloads, (Lines{"a"}));
    EXPECT_FALSE(service->AreSceneResourcesLoaded(ESceneId::MAIN_MENU));
}

TEST_F(LifecycleTest, AtlasRequestsAreAnsweredByTheLatestAtlasOfATag) {
    auto older = std::make_shared<Engine::SpriteAtlas>("UI", std::vector<std::shared_ptr<Engine::Sprite>>{});
    auto newer = std::make_shared<Engine::SpriteAtlas>("UI", std::vector<std::shared_ptr<Engine::Sprite>>{});
    provider->assets["old"] = {older, Engine::AssetType::SpriteAtlas};
    provider->assets["new"] = {newer, Engine::AssetType::SpriteAtlas};
    // Both atlases carry the tag "UI" and load in row order, so the one under "new" replaces the
    // one under "old" as the answer.
    Make(std::make_shared<GlobalResourceProfile>(std::vector<GlobalResourceProfile::ResourceEntry>{{"old"}, {"new"}}),
         nullptr);
    EXPECT_TRUE(service->StartAsync({}).IsCompleted());
    std::shared_ptr<Engine::SpriteAtlas> answered;
    int answers = 0;
    auto callback = [&](std::shared_ptr<Engine::SpriteAtlas> atlas) {
        answered = atlas;
        ++answers;
    };
    service->HandleAtlasRequested("UI", callback);
    EXPECT_EQ(answered, newer);
    // An unknown tag and an empty one leave the callback uncalled, rather than calling it with
    // null, so the count stays at 1.
    service->HandleAtlasRequested("Other", callback);
    service->HandleAtlasRequested("", callback);
    EXPECT_EQ(answers, 1);
}

TEST_F(LifecycleTest, DeclarationQueries) {
    // The scene's empty row is there to show that declaration queries refuse an empty id even when
    // a profile contains it.
    Make(std::make_shared<GlobalResourceProfile>(std::vector<GlobalResourceProfile::ResourceEntry>{{"g"}}),
         Scenes(ESceneId::IN_GAME, {{""}, {"s"}}));
    EXPECT_TRUE(service->IsResourceDeclaredInGlobal("g"));
    EXPECT_FALSE(service->IsResourceDeclaredInGlobal("s"));
    EXPECT_TRUE(service->IsResourceDeclaredInScene("s", ESceneId::IN_GAME));
    EXPECT_FALSE(service->IsResourceDeclaredInScene("s", ESceneId::MAIN_MENU));
    EXPECT_TRUE(service->IsResourceDeclaredInAnyScene("s"));
    EXPECT_FALSE(service->IsResourceDeclaredInAnyScene("")) << "even though a scene lists an empty id";
    EXPECT_TRUE(service->HasDeclaredSceneResources(ESceneId::IN_GAME));
    EXPECT_FALSE(service->HasDeclaredSceneResources(ESceneId::LOADING));
}

TEST_F(LifecycleTest, AThrowingGlobalAcquireCountsAsMissingAndThePassFinishes) {
    // Held under another type, "A" makes the any-type acquire throw.
    auto held = manager->AcquireAsync("A", Engine::AssetType::Texture).GetResult();
    Make(std::make_shared<GlobalResourceProfile>(
             std::vector<GlobalResourceProfile::ResourceEntry>{{"A", false}, {"B", false}}),
         nullptr);
    // The exception for "A" is logged and swallowed inside the pass, so the start completes, "B"
    // still loads and the global set counts as loaded.
    EXPECT_TRUE(service->StartAsync({}).IsCompleted());
    EXPECT_TRUE(service->AreGlobalResourcesLoaded());
    EXPECT_TRUE(log.Contains(LogKind::Error,
                             "[ResourceLifecycleService] Failed to acquire global resource 'A': Resource id A is "
                             "already loaded with a different asset type."));
    EXPECT_EQ(events.back(), "global ready 0");
    EXPECT_TRUE(manager->IsLoaded("B"));
}

TEST_F(LifecycleTest, ADisposeDuringTheGlobalPassGivesBackWhatArrivesAfterIt) {
    provider->immediate = false;
    Make(std::make_shared<GlobalResourceProfile>(
             std::vector<GlobalResourceProfile::ResourceEntry>{{"A", false}, {"B", false}}),
         nullptr);
    auto start = service->StartAsync({});
    provider->Finish("A");
    // Dispose gives back "A" at once, while "B" is still pending. When "B" arrives it finds the
    // service disposed and is released too, so nothing stays loaded in the manager.
    service->Dispose();
    provider->Finish("B");
    EXPECT_FALSE(manager->IsLoaded("A"));
    EXPECT_FALSE(manager->IsLoaded("B"));
    EXPECT_EQ(provider->unloads, (Lines{"A", "B"}));
}
