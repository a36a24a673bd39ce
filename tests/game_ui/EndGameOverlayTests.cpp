// The end-of-match overlay shown through the UI system from its template, over the real records, balance
// service and coin-flight overlay: what a showing fills in and reports, the one claim per showing with the
// gold paid before the flights and the experience after them, and the ways on. Also that nothing that
// fails in the claim can leave the player without New game and Home.

#include "config/EconomyConfigSO.h"
#include "config/ProgressionConfigSO.h"
#include "core/services/BalanceService.h"
#include "core/states/IGameStateMachineController.h"
#include "core/states/InGameState.h"
#include "engine/core/Log.h"
#include "engine/di/ContainerBuilder.h"
#include "engine/di/Scope.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "game_ui/EndGameOverlay.h"
#include "game_ui/EndGameTemplate.h"
#include "localization/LocalizationManager.h"
#include "save/records/MOXInGameStateData.h"
#include "save/records/MOXPlayerDataData.h"
#include "save/records/SessionDataData.h"
#include "support/BuildPaths.h"
#include "support/FakeMatchServices.h"
#include "support/LoadedRecord.h"
#include "support/TestApp.h"
#include "support/UIFrameworkHost.h"
#include "ui/system/ProfileAvatarLibrary.h"
#include "ui/system/ProfileAvatarService.h"
#include "widgets/MoneyEarnAnimation.h"
#include "widgets/WidgetTemplates.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <typeindex>

namespace {

using namespace ZAV::Runtime::Core;
using ZAV::Localization::LocalizationManager;
using ZAV::Runtime::Services::ESceneId;
using ZAV::Runtime::Services::IUISystem;

// Stands in for the state machine by noting the requested state types in order and entering none
// of them, so a test can compare the whole list and catch a doubled or stray change. It keeps
// type_index because a type_info can't be copied into a vector.
class RecordingStateMachine : public IGameStateMachineController {
public:
    void Initialize() override {}
    void Start() override {}
    void ChangeState(const std::type_info& stateType) override { changes.emplace_back(stateType); }
    std::vector<std::type_index> changes;
};

// Forwards to the real UI system, but fails the show of one id: a fault inside the claim.
class FailingShowUISystem : public IUISystem {
public:
    // The inner system is held by reference and must outlive this wrapper. The id is matched
    // exactly, so shows of other ids pass straight through.
    FailingShowUISystem(IUISystem& inner, std::string failingId) : _inner(inner), _failingId(std::move(failingId)) {}
    const std::optional<std::string>& CurrentScreenId() const override { return _inner.CurrentScreenId(); }
    Engine::Transform* Root() const override { return _inner.Root(); }
    std::vector<Engine::Transform*> ShakeTargets() const override { return _inner.ShakeTargets(); }
    void Initialize(std::shared_ptr<ZAV::Runtime::Services::UIConfig> config, Engine::Camera* camera,
                    std::shared_ptr<ZAV::Runtime::Services::IUIElementFactory> factory) override {
        _inner.Initialize(std::move(config), camera, std::move(factory));
    }
    Engine::Task<ZAV::Runtime::Services::UIElementRef> ShowAsync(std::string id, Configure configure,
                                                                 bool playAnimation) override {
        // This is a plain function and not a coroutine, so the exception leaves the call itself
        // before there is a task to await. The claim has to cope with a throw at that point too.
        if (id == _failingId) throw std::runtime_error("no overlay today");
        return _inner.ShowAsync(std::move(id), std::move(configure), playAnimation);
    }
    Engine::Task<bool> HideAsync(std::string id, bool playAnimation) override {
        return _inner.HideAsync(std::move(id), playAnimation);
    }
    Engine::Task<bool> HandleBackAsync() override { return _inner.HandleBackAsync(); }
    Engine::Task<> HideAllTransientAsync() override { return _inner.HideAllTransientAsync(); }

private:
    IUISystem& _inner;
    std::string _failingId;
};

// Wires one overlay to real records and services that the tests can change and read directly. A
// test normally calls Finish to store a result, Show to open the overlay and then Claim. The
// services are registered by Build, which Show calls by itself when the test has not done so.
class EndGame : public ::testing::Test {
protected:
    explicit EndGame(bool withCoinFlight = true, std::optional<Engine::ApplicationOptions> options = std::nullopt)
        : host(options ? *options : TestSupport::HeadlessOptions()) {
        // The language lookup is replaced by one that answers LANG alone, so expected texts such
        // as "Victory" do not depend on the language of the machine running the tests. The
        // destructor puts an empty configuration back, because this setting is static and would
        // otherwise carry over into later tests.
        LocalizationManager::Configure({TestPaths::AssetDir(), nullptr, [](const char* name) -> const char* {
                                            return std::string_view(name) == "LANG" ? "en_US.UTF-8" : nullptr;
                                        }});
        host.config->_canvasSettings.AddScaler = true;
        host.config->_canvasSettings.ScaleMode = Engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
        host.config->_canvasSettings.ReferenceResolution = {1080.f, 1920.f};
        host.config->_canvasSettings.MatchWidthOrHeight = 0.5f;
        // The coin-flight overlay is listed only on request, while its template is registered
        // below either way. Leaving it out gives a UI system whose configuration does not hold the
        // id that the claim asks for. The lists and templates are in place before
        // host.Initialize().
        host.config->Overlays = {{"end-game", EndGameTemplateKeys::EndGameOverlay, 50}};
        if (withCoinFlight)
            host.config->Overlays.push_back({"money-earn-overlay", WidgetTemplateKeys::MoneyEarnOverlay, 100});
        // The shipped pictures: the experience flight flies copies of its icon's picture.
        auto art = [](const std::string& key) {
            return Engine::Sprite::FromSvgFile(std::string(TestPaths::AssetDir()) + "/" + key + ".svg");
        };
        RegisterWidgetTemplates(*host.templates, art);
        RegisterEndGameTemplates(*host.templates, art);
        host.Initialize();
        // Fixed here so the sums in the tests can be followed: starting from 500 gold, a win leads
        // to 600 and a loss to 530. The experience rewards are not set, so the +50 and +20 the
        // tests expect are the defaults of ProgressionConfigSO.
        economy->WinGoldReward = 100;
        economy->LoseGoldReward = 30;
        player->SetPlayerName(std::string("Ada"));
        player->SetGold(500);
        opponentRecord->SetOpponentName(std::string("Rival"));
        opponentRecord->SetOpponentAvatarIndex(3);
        host.Step();
    }
    ~EndGame() override { LocalizationManager::Configure({}); }

    void Build(std::shared_ptr<IUISystem> ui = nullptr) {
        // This form of shared_ptr has an empty owner, so it points at the host's system without
        // owning it. Releasing the scope then deletes nothing, and the host stays responsible for
        // the system.
        if (!ui) ui = std::shared_ptr<IUISystem>(std::shared_ptr<void>(), host.system);
        Engine::ContainerBuilder builder;
        builder.RegisterInstance(analytics).As<ZAV::ThirdParty::IAnalyticsService>();
        builder.RegisterInstance(machine).As<IGameStateMachineController>();
        builder.RegisterInstance(transitions).As<ZAV::Runtime::Services::ISceneTransitionService>();
        builder.RegisterInstance(session).As<ZAV::SaveSystem::ISessionDataData>();
        builder.RegisterInstance(player).As<ZAV::SaveSystem::IMOXPlayerDataData>();
        builder.RegisterInstance(opponentRecord).As<ZAV::SaveSystem::IMOXInGameStateData>();
        builder.RegisterInstance(balance).As<ZAV::Runtime::Services::IBalanceService>();
        builder.RegisterInstance(host.bus).AsSelf();
        builder.RegisterInstance(avatars).AsSelf();
        builder.RegisterInstance(ui).As<IUISystem>();
        builder.RegisterInstance(progression).AsSelf();
        builder.RegisterInstance(economy).AsSelf();
        // The container shares the fixture's own instances, so a test may still change a record or
        // a reward after this and the overlay's services see the change.
        scope = std::make_unique<Engine::Scope>(Engine::Scope::Build(std::move(builder)));
        // Must happen before the first show, since this is the resolver the UI host gets for the
        // overlay's dependencies. A test that wants a different IUISystem therefore calls Build
        // itself before Show.
        host.sceneResolvers->SetCurrentResolver(scope->WeakResolver().lock());
    }
    // A finished match as the match driver records it.
    void Finish(int playerTotal, int opponentTotal) {
        // The comparison is strict, so a draw such as 100:100 is stored as not won.
        session->SetWonLastSession(playerTotal > opponentTotal);
        session->SetLastSessionScore(playerTotal);
        session->SetLastSessionOpponentScore(opponentTotal);
    }
    // Shows through host.system even when Build was given another IUISystem, so a wrapper affects
    // the calls the overlay makes and not this one. The null check is an EXPECT because ASSERT
    // can't be used in a function that returns a value.
    EndGameOverlay* Show() {
        if (!scope) Build();
        auto ref = TestSupport::Await(host, host.system->ShowAsync("end-game", {}, true));
        auto* overlay = ref.As<EndGameOverlay>();
        EXPECT_NE(overlay, nullptr);
        host.Step();
        return overlay;
    }
    // Taps the button as a player would, then waits for the sequence the tap started, with a limit
    // of 10 seconds. The optional is checked before it is dereferenced. A failed ASSERT leaves
    // this helper only, and the calling test carries on.
    void Claim(EndGameOverlay* overlay) {
        ASSERT_TRUE(host.Ui().Tap("ClaimButton"));
        ASSERT_TRUE(overlay->ClaimSequence().has_value());
        TestSupport::Await(host, *overlay->ClaimSequence(), 10.0);
    }
    std::string Text(const std::string& path) { return host.Ui().ReadText(path); }
    // Works for hidden parts because the automation's Find gives null for them, so false means
    // hidden or absent.
    bool Active(const std::string& path) { return host.Ui().Find(path) != nullptr; }

    TestSupport::UIFrameworkHost host;
    std::shared_ptr<TestSupport::FakeAnalytics> analytics = std::make_shared<TestSupport::FakeAnalytics>();
    std::shared_ptr<RecordingStateMachine> machine = std::make_shared<RecordingStateMachine>();
    std::shared_ptr<TestSupport::FakeSceneTransitions> transitions =
        std::make_shared<TestSupport::FakeSceneTransitions>();
    std::shared_ptr<ZAV::SaveSystem::SessionDataData> session = TestSupport::Loaded<ZAV::SaveSystem::SessionDataData>();
    std::shared_ptr<ZAV::SaveSystem::MOXPlayerDataData> player = TestSupport::Loaded<ZAV::SaveSystem::MOXPlayerDataData>();
    std::shared_ptr<ZAV::SaveSystem::MOXInGameStateData> opponentRecord = TestSupport::Loaded<ZAV::SaveSystem::MOXInGameStateData>();
    // Works on the same player record and bus as the rest of the fixture. Members are initialised
    // in the order they are declared, so this one has to stay below both host and player.
    std::shared_ptr<ZAV::Runtime::Services::BalanceService> balance =
        std::make_shared<ZAV::Runtime::Services::BalanceService>(player, host.bus);
    std::shared_ptr<ZAV::Runtime::Services::ProfileAvatarService> avatars =
        std::make_shared<ZAV::Runtime::Services::ProfileAvatarService>();
    std::shared_ptr<ProgressionConfigSO> progression = std::make_shared<ProgressionConfigSO>();
    std::shared_ptr<EconomyConfigSO> economy = std::make_shared<EconomyConfigSO>();
    // Declared last so that it is destroyed first, while the host and the records it was built
    // from still exist.
    std::unique_ptr<Engine::Scope> scope;
};

// Shows the same overlay several times over one scope, which also proves that texts, winner marks
// and buttons left by one result do not leak into the next.
TEST_F(EndGame, AShowingFillsInTheResultAndReportsItEachTime) {
    struct Case {
        int player, opponent;
        const char *title, *event, *xp, *gold;
        bool playerWins;
    };
    // The stored streak stays at 3 through the two lost cases as well, and the card still reads "3
    // Win Streak": the overlay displays the record and does not work out a new streak from the
    // result.
    player->SetWinStreak(3);
    // A drawn match counts as lost: Defeat, the loss rewards and the opponent flagged as the winner.
    for (const Case c : {Case{120, 80, "Victory", "game_win", "+50", "+100", true},
                         Case{100, 100, "Defeat", "game_lose", "+20", "+30", false},
                         Case{60, 90, "Defeat", "game_lose", "+20", "+30", false}}) {
        Finish(c.player, c.opponent);
        // Cleared for each case, so the comparison with a one-element list below proves that a
        // showing reports exactly once.
        analytics->events.clear();
        auto* overlay = Show();
        const std::string where = std::to_string(c.player) + ":" + std::to_string(c.opponent);
        EXPECT_EQ(Text("Title"), c.title) << where;
        EXPECT_EQ(analytics->events, std::vector<std::string>{c.event}) << where;
        EXPECT_EQ(Text("PlayerCard/Name"), "Ada");
        EXPECT_EQ(Text("PlayerCard/Score"), std::to_string(c.player));
        EXPECT_EQ(Text("PlayerCard/Streak"), "3 Win Streak");
        EXPECT_EQ(Text("OpponentCard/Name"), "Rival");
        EXPECT_EQ(Text("OpponentCard/Score"), std::to_string(c.opponent));
        EXPECT_EQ(Text("OpponentCard/Streak"), "");
        EXPECT_EQ(Active("PlayerCard/Winner"), c.playerWins) << where;
        EXPECT_EQ(Active("OpponentCard/Winner"), !c.playerWins) << where;
        EXPECT_EQ(Text("XpReward/Amount"), c.xp);
        EXPECT_EQ(Text("GoldReward/Amount"), c.gold);
        EXPECT_EQ(Active("Glow"), c.playerWins);
        // Nothing is claimed in this loop, so gold and experience keep their starting values in
        // all three cases, even though the reward texts differ.
        EXPECT_EQ(Text("Balance/Amount"), "500");
        EXPECT_EQ(Text("Level/Experience"), "0 / 100");
        EXPECT_TRUE(Active("ClaimButton"));
        EXPECT_FALSE(Active("NewGameButton"));
        EXPECT_FALSE(overlay->IsClaimed());
        // Hidden again so that the next Show is a new showing and has to fill in the result
        // afresh.
        TestSupport::Await(host, host.system->HideAsync("end-game", false));
    }
    // A streak of zero gives an empty text and not "0 Win Streak".
    player->SetWinStreak(0);
    Show();
    EXPECT_EQ(Text("PlayerCard/Streak"), "");
}

TEST_F(EndGame, ClaimPaysTheGoldFirstFliesBothRewardsTogetherAndThenOffersTheWayOn) {
    Finish(120, 80);
    player->SetExperience(60);
    auto* overlay = Show();
    ASSERT_TRUE(host.Ui().Tap("ClaimButton"));
    // Paid at once, while the shown balance waits for the coins.
    EXPECT_EQ(player->GetGold(), 600);
    EXPECT_EQ(Text("Balance/Amount"), "500");
    host.Step(3);
    // Looks up objects by name and counts those active in the hierarchy, so inactive ones of the
    // same name do not add to the result.
    auto flying = [&](const char* pool) {
        int count = 0;
        for (auto* object : host.Ui().FindAll(pool)) count += object->ActiveInHierarchy() ? 1 : 0;
        return count;
    };
    // Both counts are taken at the same moment. If the experience waited for the coins to land,
    // one of them would be 0.
    EXPECT_EQ(flying("Gold"), 1);
    EXPECT_EQ(flying("Products"), 1);
    // A second tap during the flights does nothing.
    host.Ui().Tap("ClaimButton");
    // Set once the balance text is seen at something other than its two end values, for example
    // 540, and then kept. A text that jumped from 500 straight to 600 would leave it false.
    bool sawCountUp = false;
    host.Ui().StepUntil(
        [&] {
            const std::string shown = Text("Balance/Amount");
            sawCountUp = sawCountUp || (shown != "500" && shown != "600");
            return overlay->ClaimSequence()->IsCompleted();
        },
        10.0);
    EXPECT_TRUE(sawCountUp);
    // Also the proof that the second tap did not pay: a second claim would have made it 700.
    EXPECT_EQ(player->GetGold(), 600);
    EXPECT_EQ(Text("Balance/Amount"), "600");
    // Experience after the flights: 60 + 50 leaves level 1.
    EXPECT_EQ(player->GetLevel(), 2);
    EXPECT_EQ(player->GetExperience(), 10);
    EXPECT_EQ(Text("Level/Star/Level"), "2");
    EXPECT_EQ(Text("Level/Experience"), "10 / 125");
    EXPECT_FALSE(Active("XpReward"));
    EXPECT_FALSE(Active("GoldReward"));
    EXPECT_FALSE(Active("ClaimButton"));
    EXPECT_TRUE(Active("NewGameButton"));
    EXPECT_TRUE(Active("HomeButton"));

    // The ways on are only recorded here, so the overlay is still up after Home and New game can
    // be tapped in the same showing. Comparing whole lists shows that each button caused its own
    // request once and nothing else.
    ASSERT_TRUE(host.Ui().Tap("HomeButton"));
    EXPECT_EQ(transitions->transitions, std::vector<ESceneId>{ESceneId::MAIN_MENU});
    ASSERT_TRUE(host.Ui().Tap("NewGameButton"));
    EXPECT_EQ(machine->changes, std::vector<std::type_index>{std::type_index(typeid(InGameState))});

    // The next showing starts unclaimed and pays again.
    TestSupport::Await(host, host.system->HideAsync("end-game", false));
    Show();
    EXPECT_TRUE(Active("ClaimButton"));
    EXPECT_FALSE(Active("NewGameButton"));
    // Uses the pointer from the first showing, so it relies on the UI system keeping the same
    // overlay object across a hide and a show. The second payment takes 600 to 700.
    Claim(overlay);
    EXPECT_EQ(player->GetGold(), 700);
}

TEST_F(EndGame, ExperienceCanGainSeveralLevelsAndStopsAtTheTop) {
    struct Case {
        int level, xp, reward, endLevel, endXp;
        const char* bar;
    };
    // The expected bars fit a level costing 100 + 25 * (level - 1). From level 1 with 0, a reward
    // of 300 pays 100 and then 125 and leaves 75 of 150 at level 3. From level 99 with 2540,
    // adding 100 gives 2640, which pays 2550 and leaves 90 of 2575 at level 100.
    for (const Case c : {Case{1, 60, 50, 2, 10, "10 / 125"}, Case{1, 0, 300, 3, 75, "75 / 150"},
                         Case{100, 40, 50, 100, 90, "90 / 2575"}, Case{99, 2540, 100, 100, 90, "90 / 2575"}}) {
        progression->WinXPReward = c.reward;
        player->SetLevel(c.level);
        player->SetExperience(c.xp);
        Finish(120, 80);
        auto* overlay = Show();
        Claim(overlay);
        const std::string where = std::to_string(c.level) + "/" + std::to_string(c.xp) + "+" + std::to_string(c.reward);
        EXPECT_EQ(player->GetLevel(), c.endLevel) << where;
        EXPECT_EQ(player->GetExperience(), c.endXp) << where;
        EXPECT_EQ(Text("Level/Experience"), c.bar) << where;
        TestSupport::Await(host, host.system->HideAsync("end-game", false));
    }
}

// The match is a loss, so zeroing the two loss rewards is enough to leave nothing to pay. The
// claim must still run to its end and offer the way on.
TEST_F(EndGame, NothingToPaySkipsTheFlightOverlay) {
    progression->LoseXPReward = 0;
    economy->LoseGoldReward = 0;
    Finish(10, 90);
    auto* overlay = Show();
    EXPECT_EQ(Text("GoldReward/Amount"), "+0");
    Claim(overlay);
    // Searches the host's event log for the id anywhere in a line, since the overlay must not be
    // shown at all when there is nothing to fly.
    for (const auto& line : host.eventLog.lines) EXPECT_EQ(line.find("money-earn-overlay"), std::string::npos) << line;
    EXPECT_EQ(player->GetGold(), 500);
    EXPECT_TRUE(Active("NewGameButton"));
}

// Calls the click handler directly, as a tap beside the buttons would, once before and once after
// the claim. The steps after each call give a hide time to begin, so a wrong dismissal would be
// noticed.
TEST_F(EndGame, ABackgroundTapLeavesTheOverlayAndItsButtons) {
    Finish(120, 80);
    auto* overlay = Show();
    Engine::PointerEventData tap;
    overlay->OnPointerClick(tap);
    host.Step(2);
    EXPECT_TRUE(overlay->IsVisible());
    Claim(overlay);
    overlay->OnPointerClick(tap);
    host.Step(2);
    EXPECT_TRUE(overlay->IsVisible());
    EXPECT_TRUE(host.Ui().IsTappable(*host.Ui().Find("NewGameButton")));
}

TEST_F(EndGame, AFailureInTheClaimIsLoggedAndStillEndsWithTheWayOnPaidOnce) {
    FailingShowUISystem failing(*host.system, "money-earn-overlay");
    // Has to come before Show, which would otherwise build the scope around the plain system and
    // the failure would not happen.
    Build(std::shared_ptr<IUISystem>(std::shared_ptr<void>(), &failing));
    Finish(120, 80);
    auto* overlay = Show();
    // Capturing starts after the show, so the exception counted below comes from the claim.
    Engine::LogCapture log;
    Claim(overlay);
    EXPECT_GE(log.Count(Engine::LogKind::Exception), 1u);
    EXPECT_EQ(player->GetGold(), 600);
    // No coins arrive to drive the count-up, yet the text must still end at the paid amount. The
    // experience is granted as well: 0 + 50 stays below the 100 that level 1 needs.
    EXPECT_EQ(Text("Balance/Amount"), "600");
    EXPECT_EQ(player->GetLevel(), 1);
    EXPECT_EQ(player->GetExperience(), 50);
    EXPECT_TRUE(Active("NewGameButton"));
    EXPECT_TRUE(Active("HomeButton"));
    // Later balance changes still show.
    balance->Add(5, "test");
    EXPECT_EQ(Text("Balance/Amount"), "605");
}

// Leaves the coin-flight overlay out of the configuration, so the claim finds no such overlay to
// show, unlike the test above where the show itself throws.
class EndGameWithoutCoinFlight : public EndGame {
protected:
    EndGameWithoutCoinFlight() : EndGame(false) {}
};

TEST_F(EndGameWithoutCoinFlight, TheCountUpEndsAtOnceSoLaterBalancesStillShow) {
    Finish(120, 80);
    auto* overlay = Show();
    Claim(overlay);
    EXPECT_EQ(Text("Balance/Amount"), "600");
    EXPECT_EQ(player->GetExperience(), 50);
    EXPECT_TRUE(Active("NewGameButton"));
    // The balance text is held back during a count-up. If that hold were not released, this change
    // would leave the text at 600 and not take it to 640.
    balance->Add(40, "test");
    EXPECT_EQ(Text("Balance/Amount"), "640");
}

// Drawn with the software renderer at both portrait sizes the game targets, into the test's working
// folder for a person to look at: Victory with coins and stars in flight, Victory claimed, and Defeat.
class EndGameLook : public EndGame, public ::testing::WithParamInterface<Engine::Vector2> {
protected:
    // The host is built by the base constructor, so the window size must be known by then. Options
    // is static and GetParam is too, which makes them usable before this object is complete.
    EndGameLook() : EndGame(true, Options()) {}
    static Engine::ApplicationOptions Options() {
        auto options = TestSupport::HeadlessOptions(Engine::RendererKind::Software);
        options.width = static_cast<int>(GetParam().x);
        options.height = static_cast<int>(GetParam().y);
        return options;
    }
    // Runs after the constructor, so the host is already up when these objects are created. The
    // low sorting order keeps the table behind the overlay, and anchors from 0 to 1 with no size
    // delta stretch the felt over the whole canvas.
    void SetUp() override {
        // The game's scaling, over a bit of table.
        auto* table = Engine::GameObject::Create("Table");
        table->AddComponent<Engine::RectTransform>();
        table->AddComponent<Engine::Canvas>()->SetSortingOrder(-100);
        auto* felt = Engine::GameObject::Create("Felt", table);
        auto* rect = felt->AddComponent<Engine::RectTransform>();
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({1, 1});
        rect->SetSizeDelta({0, 0});
        felt->AddComponent<Engine::Image>()->SetSprite(
            Engine::Sprite::FromSvgFile(std::string(TestPaths::AssetDir()) + "/art/ui/felt.svg"));
        avatars->SetLibrary(Library());
        player->SetAvatarIndex(1);
        player->SetWinStreak(2);
    }
    // Loads ten pictures in number order, padding single digits: 7 gives avatar_07 and 10 gives
    // avatar_10. The first entry of the list is therefore avatar_01.
    static std::shared_ptr<ZAV::Runtime::Services::ProfileAvatarLibrary> Library() {
        auto library = std::make_shared<ZAV::Runtime::Services::ProfileAvatarLibrary>();
        for (int i = 1; i <= 10; ++i) {
            library->_avatars.push_back(Engine::Sprite::FromSvgFile(std::string(TestPaths::AssetDir()) +
                                                                    "/art/avatars/avatar_" + (i < 10 ? "0" : "") +
                                                                    std::to_string(i) + ".svg"));
        }
        return library;
    }
    // Puts the size into the name, as in end_game_defeat_540x960.png, so the two parameter runs do
    // not overwrite each other's pictures.
    std::string Name(const std::string& what) const {
        return "end_game_" + what + "_" + std::to_string(static_cast<int>(GetParam().x)) + "x" +
               std::to_string(static_cast<int>(GetParam().y)) + ".png";
    }
};

TEST_P(EndGameLook, VictoryInFlightClaimedAndDefeat) {
    player->SetExperience(60);
    Finish(143, 97);
    auto* overlay = Show();
    host.Ui().StepSeconds(0.4);
    ASSERT_TRUE(host.Ui().Tap("ClaimButton"));
    // The claim is deliberately not awaited before the first picture, which is taken while the
    // flights are under way. Claim can't be used here because it would wait for the end.
    host.Ui().StepSeconds(0.75);
    EXPECT_TRUE(host.Ui().Screenshot(Name("victory_flight")));
    // With 60 experience to start from, the reward of 50 also brings a level up, so the second
    // picture shows level 2 with 10 of 125.
    TestSupport::Await(host, *overlay->ClaimSequence(), 10.0);
    host.Ui().StepSeconds(0.3);
    EXPECT_TRUE(host.Ui().Screenshot(Name("victory_claimed")));
    TestSupport::Await(host, host.system->HideAsync("end-game", false));
    Finish(88, 131);
    Show();
    host.Ui().StepSeconds(0.4);
    EXPECT_TRUE(host.Ui().Screenshot(Name("defeat")));
}

// Both sizes have the proportions of the 1080 by 1920 reference, with ratios of 0.5 and 1 on both
// axes, so the layout should differ in scale alone.
INSTANTIATE_TEST_SUITE_P(Sizes, EndGameLook, ::testing::Values(Engine::Vector2{540, 960}, Engine::Vector2{1080, 1920}));

}  // namespace
