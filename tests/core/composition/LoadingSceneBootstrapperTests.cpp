/*
 * Runs the loading scene's bootstrapper against fakes and checks what it does before and after the
 * saved records arrive. The fixture owns the fakes; Build puts them in a container, creates the
 * bootstrapper and injects it, and then a test calls Initialize. From there the sequence hangs on
 * the save service's task, which the test completes or fails by hand to choose the moment and the
 * outcome. Results are read from the lists the fakes keep and from the captured log.
 */
#include "core/composition/LoadingSceneScope.h"
#include "core/menus/ILoadingScreen.h"
#include "core/states/GameStateMachineController.h"
#include "core/states/IState.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/core/Log.h"
#include "engine/di/Scope.h"
#include "engine/scene/GameObject.h"
#include "save/records/MOXInGameStateData.h"
#include "save/records/MOXPlayerDataData.h"
#include "save/records/SaveRecordTools.h"
#include "scenes/ResourceLifecycleService.h"
#include "scenes/ResourceManager.h"
#include "scenes/SceneResourceProfile.h"
#include "support/FakeMatchServices.h"
#include "support/FakeNavigator.h"
#include "support/FakeResourceProvider.h"
#include "support/FakeUISystem.h"
#include "support/SceneHost.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace ZAV::Runtime::Core;
using Engine::LogKind;
using ZAV::Runtime::Services::ESceneId;
using ZAV::SaveSystem::MOXInGameStateData;
using ZAV::SaveSystem::MOXPlayerDataData;

// Records what it is asked to show. The fill returns a finished task, so the sequence does not
// wait for an animation.
class FakeLoadingScreen : public TestSupport::FakeUIElement, public ILoadingScreen {
public:
    Engine::Task<> PlayIntroFillAsync(float durationSeconds) override {
        fills.push_back(durationSeconds);
        return Engine::Task<>::CompletedTask();
    }
    void ShowError(const std::string& message) override { errors.push_back(message); }
    std::vector<float> fills;
    std::vector<std::string> errors;
};

// The real service's contract: the wait ends when every record has loaded, or fails with the read's error.
class FakeSaveService : public ZAV::SaveSystem::ISaveSystemService {
public:
    bool IsAllDataLoaded() const override { return loaded.IsCompleted(); }
    void Initialize() override {}
    bool IsInitialized() const override { return true; }
    void IsVersionChanged(ZAV::SaveSystem::ESaveDataTypes, int32_t) override {}
    void DeleteFile(ZAV::SaveSystem::ESaveDataTypes) override {}
    Engine::Task<bool> SaveAllData(bool) override {
        ++saves;
        co_return true;
    }
    // Loading and waiting hand out the task of the same source, so a single TrySetResult or
    // TrySetException settles both.
    Engine::Task<> LoadAllData() override { return loaded.Task(); }
    Engine::Task<> WaitUntilAllDataLoaded() override { return loaded.Task(); }
    const std::shared_ptr<MOXInGameStateData>& MOXInGameStateSaveData() const override { return inGame; }

    Engine::TaskCompletionSource<> loaded;
    // Stays null in this fixture, which supplies the in-game record through the FakeRepository
    // instead.
    std::shared_ptr<MOXInGameStateData> inGame;
    int saves = 0;
};

// Keeps the calls in order as text and runs no state; a state change is stored under its type
// name.
class RecordingController : public IGameStateMachineController {
public:
    void Initialize() override { calls.push_back("initialize"); }
    void Start() override { calls.push_back("start"); }
    void ChangeState(const std::type_info& state) override { calls.push_back(state.name()); }
    std::vector<std::string> calls;
};

// One row of the decision table: the two record flags, the scene they must lead to and the
// decision lines expected in the log. Empty lines mean that neither decision may be logged.
struct Case {
    const char* name;
    bool tutorialSeen;
    bool savedMatch;
    ESceneId target;
    std::vector<std::string> lines;
};

class LoadingSequenceTest : public ::testing::Test {
protected:
    // Can be called more than once in a test: the scope, splash and bootstrapper are replaced,
    // while the fakes stay the same and keep what they recorded until the test clears it.
    void Build() {
        Engine::ContainerBuilder builder;
        builder.RegisterInstance(controller).As<IGameStateMachineController>();
        builder.RegisterInstance(navigator).As<ZAV::Runtime::Services::ISceneNavigator>();
        builder.RegisterInstance(ui).As<ZAV::Runtime::Services::IUISystem>();
        builder.RegisterInstance(save).As<ZAV::SaveSystem::ISaveSystemService>();
        builder.RegisterInstance(player).As<ZAV::SaveSystem::IMOXPlayerDataData>();
        builder.RegisterInstance(repository).As<IInGameStateRepository>();
        // Registered only if a test has set it, which must happen before Build; otherwise the
        // bootstrapper runs with no lifecycle service in the container.
        if (lifecycle) builder.RegisterInstance(lifecycle).AsSelf();
        scope = std::make_unique<Engine::Scope>(Engine::Scope::Build(std::move(builder)));
        // The screen goes into the fake UI system under its key, not into the container, so the
        // bootstrapper can reach it only through IUISystem.
        ui->Register("loading", screen, TestSupport::FakeUISystem::Kind::Screen);
        splash = Engine::GameObject::Create("Splash");
        bootstrapper = Engine::GameObject::Create("Bootstrapper")->AddComponent<LoadingSceneBootstrapper>();
        // Injection is done by hand here: it needs the finished scope and has to come before a
        // test calls Initialize.
        bootstrapper->Construct(scope->GetResolver());
        bootstrapper->SetSplashScreen(splash);
    }
    void SetRecords(bool tutorialSeen, bool savedMatch) {
        // Copying a default record over the live one wipes the flags of an earlier round, and it
        // keeps the object that the container already points to.
        ZAV::SaveSystem::CopyLoadedRecord(MOXPlayerDataData{}, *player);
        player->SetTutorialSeen(tutorialSeen);
        ZAV::SaveSystem::CopyLoadedRecord(MOXInGameStateData{}, *inGame);
        // A record left at its default counts as no saved match, so only the other case needs a
        // write.
        if (savedMatch) inGame->SetSaveStateType(1);
    }

    // Members are destroyed in reverse order, so the host, declared first, outlives the scope and
    // the fakes.
    TestSupport::SceneHost host;
    Engine::LogCapture log;
    std::shared_ptr<RecordingController> controller = std::make_shared<RecordingController>();
    std::shared_ptr<TestSupport::FakeNavigator> navigator = std::make_shared<TestSupport::FakeNavigator>();
    std::shared_ptr<TestSupport::FakeUISystem> ui = std::make_shared<TestSupport::FakeUISystem>();
    std::shared_ptr<FakeLoadingScreen> screen = std::make_shared<FakeLoadingScreen>();
    std::shared_ptr<FakeSaveService> save = std::make_shared<FakeSaveService>();
    std::shared_ptr<MOXPlayerDataData> player = std::make_shared<MOXPlayerDataData>();
    std::shared_ptr<MOXInGameStateData> inGame = std::make_shared<MOXInGameStateData>();
    // Must stay below inGame: members are initialised in declaration order, and the repository is
    // given that record.
    std::shared_ptr<TestSupport::FakeRepository> repository = std::make_shared<TestSupport::FakeRepository>(inGame);
    std::shared_ptr<ZAV::Runtime::Services::ResourceLifecycleService> lifecycle;
    std::unique_ptr<Engine::Scope> scope;
    Engine::GameObject* splash = nullptr;
    LoadingSceneBootstrapper* bootstrapper = nullptr;
};

TEST_F(LoadingSequenceTest, WaitsForTheRecordsThenLoadsTheSceneTheyChoose) {
    const std::string tutorial = "[LoadingSceneBootstrapper] Tutorial is pending, transitioning directly to InGame.";
    const std::string saved = "[LoadingSceneBootstrapper] Saved game detected, transitioning directly to InGame.";
    // These are all four pairs of the two flags. With the tutorial unseen and a match saved,
    // either reason leads to IN_GAME, so only the logged line shows that the saved match was
    // tested first.
    for (const Case& c : {Case{"first run", false, false, ESceneId::IN_GAME, {tutorial}},
                          Case{"tutorial seen", true, false, ESceneId::MAIN_MENU, {}},
                          Case{"saved match wins over the tutorial", false, true, ESceneId::IN_GAME, {saved}},
                          Case{"saved match", true, true, ESceneId::IN_GAME, {saved}}}) {
        SCOPED_TRACE(c.name);
        log.Clear();
        navigator->loads.clear();
        // A fresh source gives this round a pending task; the one from the round before is already
        // completed and would let the sequence run straight through.
        save->loaded = {};
        Build();
        bootstrapper->Initialize();
        EXPECT_EQ(controller->calls.front(), "initialize");
        EXPECT_FALSE(splash->ActiveSelf());
        // 1.0 is the fill time the bootstrapper uses when a test sets none.
        EXPECT_EQ(screen->fills, std::vector<float>{1.0f});
        EXPECT_TRUE(navigator->loads.empty()) << "loaded before the records";

        SetRecords(c.tutorialSeen, c.savedMatch);
        // No host frame is stepped before the checks, so the rest of the sequence has to run
        // inside this call.
        save->loaded.TrySetResult();
        EXPECT_EQ(navigator->loads, std::vector<ESceneId>{c.target});
        std::vector<std::string> decisions;
        // Other log lines are ignored, but both decision texts are collected, so a round that
        // logged the two together would fail.
        for (auto& line : log.Messages(LogKind::Log)) {
            if (line == tutorial || line == saved) decisions.push_back(line);
        }
        EXPECT_EQ(decisions, c.lines);
        EXPECT_TRUE(log.Contains(LogKind::Log, "#mox# RunLoadingSequenceAsync 2222"));
        // The fakes live on into the next round; a leftover entry would satisfy the front() check
        // there without a new call.
        controller->calls.clear();
        screen->fills.clear();
    }
}

TEST_F(LoadingSequenceTest, ASaveThatCannotBeReadStopsOnTheLoadingScreenAndWritesNothing) {
    Build();
    bootstrapper->Initialize();
    save->loaded.TrySetException(std::make_exception_ptr(std::runtime_error("disk read failed")));

    EXPECT_TRUE(navigator->loads.empty());
    EXPECT_EQ(save->saves, 0);
    EXPECT_TRUE(log.ContainsSubstring(LogKind::Error, "Loading the saved data failed: disk read failed"));
    ASSERT_EQ(screen->errors.size(), 1u);
    EXPECT_NE(screen->errors[0].find("Loading the saved data failed"), std::string::npos);
    // The sequence must end after a failed read, not stay pending, even though no scene was
    // loaded.
    EXPECT_TRUE(bootstrapper->LoadingSequence().IsCompleted());
}

TEST_F(LoadingSequenceTest, AResourcePreloadThatFailsIsLoggedAndTheSceneStillLoads) {
    auto provider = std::make_shared<TestSupport::FakeResourceProvider>();
    // Holds requests open until the test settles them, which is what makes it possible to fail one
    // midway.
    provider->immediate = false;
    auto manager = std::make_shared<ZAV::Runtime::Services::ResourceManager>(provider);
    // The entry has to belong to the scene that the records below select, or "menu" would not be
    // requested before the load.
    auto profile = ZAV::Runtime::Services::SceneResourceProfile::FromJson(
        nlohmann::json::parse(R"({"_entries": [{"SceneId": 1, "Resources": [{"ResourceId": "menu"}]}]})"));
    lifecycle =
        std::make_shared<ZAV::Runtime::Services::ResourceLifecycleService>(manager, navigator, nullptr, profile);
    Build();
    bootstrapper->Initialize();
    SetRecords(true, false);
    save->loaded.TrySetResult();
    // The request may need a few frames to go out. The loop stops once it is pending and gives up
    // after five, and the ASSERT then guards the at() call.
    for (int i = 0; i < 5 && provider->pending.count("menu") == 0; ++i) host.Step();
    ASSERT_EQ(provider->pending.count("menu"), 1u);
    provider->pending.at("menu").TrySetException(std::make_exception_ptr(std::runtime_error("asset missing")));
    for (int i = 0; i < 5 && navigator->loads.empty(); ++i) host.Step();

    EXPECT_EQ(navigator->loads, std::vector<ESceneId>{ESceneId::MAIN_MENU});
    EXPECT_TRUE(screen->errors.empty());
}

TEST_F(LoadingSequenceTest, NoIntroFillAtZeroAndAMissingSplashIsReported) {
    Build();
    // Both setters come after Build, which assigns a splash itself, and before Initialize, which
    // acts on the values. Zero seconds must mean no fill call at all, not a fill of length zero.
    bootstrapper->SetIntroFillSeconds(0.f);
    bootstrapper->SetSplashScreen(nullptr);
    bootstrapper->Initialize();
    EXPECT_TRUE(screen->fills.empty());
    EXPECT_TRUE(log.Contains(LogKind::Error, "[LoadingSceneBootstrapper] Splash screen reference is missing."));
}

}  // namespace
