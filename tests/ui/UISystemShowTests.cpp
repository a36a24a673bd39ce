/*
 * Follows an element from a show request to its place on the layers: lookup of the id, building,
 * configuring, caching, stacking and the opened event. Screens replace one another, while popups
 * are cached and only change places on their stack. The fixture initializes the system but shows
 * no screen, so events name the screen as "unknown" until a test opens one. The journal records
 * the calls an element receives and the event log what the system reports, and many tests compare
 * both. The last two tests build their own host, because they are about an initialization that is
 * absent or incomplete.
 */
#include "TestElements.h"
#include "support/UIFrameworkHost.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace {

using namespace ZAV::Runtime::Services;
using TestSupport::Await;
using TestSupport::UIFrameworkHost;
using UITest::Journal;

using Lines = std::vector<std::string>;

class UISystemTest : public ::testing::Test {
protected:
    // The rows hold the awkward cases on purpose: "settings" is both a screen and a popup,
    // "profile" shares the settings popup's template, "missing" has no template registered, and
    // "wrong-kind" leads a popup to a screen's template.
    UISystemTest() {
        Journal().clear();
        host.config->Screens = {{"main-menu", "screens/main", 0},
                                {"in-game", "screens/game", 0},
                                {"settings", "screens/settings", 0},
                                {"broken", "screens/broken", 0}};
        host.config->Popups = {{"settings", "popups/settings", 10},
                               {"quit", "popups/quit", 20},
                               {"profile", "popups/settings", 0},
                               {"missing", "popups/missing", 0},
                               {"wrong-kind", "screens/main", 0}};
        host.config->Overlays = {{"shop", "overlays/shop", 0}, {"end-game", "overlays/end", 0}};
        host.config->Banners = {{"toast", "banners/toast", 0}};
        // Sequences of 0.2 seconds are long enough for an animated show to be unfinished after two
        // frames, which the tests about overlap and completion rely on.
        UITest::RegisterElement<UITest::TestScreen>(*host.templates, "screens/main", "MainMenuScreen",
                                                    {.appearSeconds = 0.2f, .disappearSeconds = 0.2f});
        UITest::RegisterElement<UITest::TestScreen>(*host.templates, "screens/game", "InGameScreen",
                                                    {.appearSeconds = 0.2f});
        UITest::RegisterElement<UITest::TestScreen>(*host.templates, "screens/settings", "SettingsScreen");
        UITest::RegisterElement<UITest::TestPopup>(*host.templates, "popups/settings", "SettingsPopup");
        UITest::RegisterElement<UITest::TestPopup>(*host.templates, "popups/quit", "QuitPopup",
                                                   {.appearSeconds = 0.2f});
        UITest::RegisterElement<UITest::TestOverlay>(*host.templates, "overlays/shop", "ShopOverlay");
        UITest::RegisterElement<UITest::TestOverlay>(*host.templates, "overlays/end", "EndOverlay");
        UITest::RegisterElement<UITest::TestBanner>(*host.templates, "banners/toast", "Toast");
        // A root without any element component: the builder cannot make a screen of it.
        host.templates->Register("screens/broken", "Broken",
                                 [](Engine::GameObject& root) { root.AddComponent<Engine::RectTransform>(); });
        host.Initialize();
    }

    UIElementRef Show(const std::string& id, IUISystem::Configure configure = {}, bool animate = false) {
        return Await(host, host.system->ShowAsync(id, std::move(configure), animate));
    }
    bool Hide(const std::string& id = "", bool animate = false) {
        return Await(host, host.system->HideAsync(id, animate));
    }
    // Copies the order into a vector so it can be compared with Lines. The last entry is the top
    // of the stack, the one shown or brought forward most recently.
    std::vector<std::string> PopupStack() const {
        return {host.system->PopupOrder().Order().begin(), host.system->PopupOrder().Order().end()};
    }

    UIFrameworkHost host;
    Engine::LogCapture log;
};

// An empty id is only a warning, an unknown one an error. Neither may touch the current screen,
// the event log or an element.
TEST_F(UISystemTest, EmptyAndUnknownIdsShowNothing) {
    EXPECT_FALSE(Show(""));
    EXPECT_TRUE(log.Contains(Engine::LogKind::Warning, "[UISystem] ShowAsync called with null or empty id."));
    EXPECT_FALSE(Show("nowhere"));
    EXPECT_TRUE(log.Contains(Engine::LogKind::Error, "[UISystem] ShowAsync: Unknown id 'nowhere'."));
    EXPECT_FALSE(host.system->CurrentScreenId());
    EXPECT_TRUE(host.eventLog.lines.empty());
    EXPECT_TRUE(Journal().empty());
}

TEST_F(UISystemTest, FirstScreenBecomesCurrentOnlyWhenItsAnimatedShowHasCompleted) {
    auto task = host.system->ShowAsync("main-menu", {}, true);
    host.Step(2);
    ASSERT_FALSE(task.IsCompleted());
    // While the appear sequence plays, the screen is neither current nor reported. Both follow
    // only once the show has completed.
    EXPECT_FALSE(host.system->CurrentScreenId());
    EXPECT_TRUE(host.eventLog.lines.empty());
    UIElementRef screen = Await(host, task);
    ASSERT_TRUE(screen);
    EXPECT_EQ(host.system->CurrentScreenId(), "main-menu");
    EXPECT_EQ(host.eventLog.lines, Lines{"screen-opened main-menu"});
    EXPECT_TRUE(screen.Get()->IsVisible());
    auto* object = &screen.As<BaseScreen>()->GetGameObject();
    EXPECT_EQ(object->Name(), "MainMenuScreen");
    // The first shake target is the layer that holds the screens; popups are found under index 2
    // in other tests.
    EXPECT_EQ(object->Parent(), &host.system->ShakeTargets()[0]->GetGameObject());
}

TEST_F(UISystemTest, ReplacingAScreenHidesAndDestroysTheOldOneBeforeTheNewOneExists) {
    UIElementRef first = Show("main-menu");
    Journal().clear();
    bool currentAbsentDuringReplacement = false;
    UIElementRef second = Show(
        "in-game", [&](IUIElement&) { currentAbsentDuringReplacement = !host.system->CurrentScreenId(); }, true);
    // The reference turns false by itself once the replaced screen is destroyed.
    EXPECT_FALSE(first);
    ASSERT_TRUE(second);
    EXPECT_TRUE(currentAbsentDuringReplacement);
    // The old screen has to be hidden, disposed and destroyed before the new one is initialized,
    // so two screens never share the layer. No closed event is raised for it.
    EXPECT_EQ(Journal(), (Lines{"hide main-menu animated", "hidden main-menu", "dispose main-menu",
                                "destroyed main-menu", "init in-game", "show in-game animated", "shown in-game"}));
    EXPECT_EQ(host.system->CurrentScreenId(), "in-game");
    EXPECT_EQ(host.eventLog.lines, (Lines{"screen-opened main-menu", "screen-opened in-game"}));
    EXPECT_EQ(host.system->ShakeTargets()[0]->GetGameObject().ChildCount(), 1);
}

TEST_F(UISystemTest, ShowingTheCurrentScreenAgainConfiguresItAndPlaysItsShowOnlyWhenAnimated) {
    UIElementRef first = Show("main-menu");
    // Hiding does not give up the current screen, so the shows below meet a hidden instance that
    // is still current.
    EXPECT_TRUE(Hide("main-menu"));
    EXPECT_FALSE(first.Get()->IsVisible());
    EXPECT_EQ(host.system->CurrentScreenId(), "main-menu");
    Journal().clear();
    int configured = 0;
    UIElementRef again = Show("main-menu", [&](IUIElement&) { ++configured; });
    EXPECT_EQ(again.Get(), first.Get());
    EXPECT_EQ(configured, 1);
    // Without animation the show only configures the current screen and leaves it hidden. The
    // animated one below makes it visible, again without a second opened event, since the screen
    // was not replaced.
    EXPECT_FALSE(first.Get()->IsVisible());
    EXPECT_TRUE(Journal().empty());
    Show(
        "main-menu", [&](IUIElement&) { ++configured; }, true);
    EXPECT_EQ(configured, 2);
    EXPECT_TRUE(first.Get()->IsVisible());
    EXPECT_EQ(host.eventLog.lines, Lines{"screen-opened main-menu"});
}

// The old screen is removed before the new one is built, so a failed build cannot fall back on it.
// The layer ends up empty, which shows that the half-made root was removed too.
TEST_F(UISystemTest, AScreenThatCannotBeBuiltLeavesNoCurrentScreen) {
    Show("main-menu");
    EXPECT_FALSE(Show("broken"));
    EXPECT_TRUE(log.Contains(Engine::LogKind::Error, "[UISystem] Failed to create screen instance for 'broken'."));
    EXPECT_FALSE(host.system->CurrentScreenId());
    EXPECT_EQ(host.system->ShakeTargets()[0]->GetGameObject().ChildCount(), 0);
}

TEST_F(UISystemTest, ADestroyedCurrentScreenIsDroppedBeforeTheNextShow) {
    UIElementRef first = Show("main-menu");
    // Destroys the screen without telling the system, which still has it as current. The next show
    // has to notice that and must not try to hide a dead object, so the journal starts with the
    // new screen's initialization.
    Engine::GameObject::DestroyImmediate(&first.As<BaseScreen>()->GetGameObject());
    Journal().clear();
    EXPECT_TRUE(Show("in-game"));
    EXPECT_TRUE(
        log.Contains(Engine::LogKind::Warning,
                     "[UISystem] Dropping stale current screen reference 'main-menu' before showing 'in-game'."));
    EXPECT_EQ(Journal().front(), "init in-game");
}

TEST_F(UISystemTest, APopupIsInitialisedConfiguredAndShownThenCachedOnTopOfItsStack) {
    Lines seen;
    // Configure is called for new and for cached elements alike, which is why "seen" holds one
    // entry here and two further down.
    UIElementRef popup = Show("quit", [&](IUIElement& e) { seen.push_back("configure " + e.Id()); });
    ASSERT_TRUE(popup.As<IPopup>());
    EXPECT_EQ(Journal(), (Lines{"init quit", "show quit", "shown quit"}));
    EXPECT_EQ(seen, Lines{"configure quit"});
    EXPECT_EQ(host.eventLog.lines, Lines{"popup-opened unknown quit"});
    EXPECT_EQ(PopupStack(), Lines{"quit"});

    Show("main-menu");
    Journal().clear();
    // Visible and cached: only configured, brought to the top, no event.
    Show("profile");
    // Drops the lines made by the profile popup, so that any entry found below would come from
    // showing "quit" again.
    Journal().clear();
    UIElementRef again = Show("quit", [&](IUIElement& e) { seen.push_back("configure " + e.Id()); });
    EXPECT_EQ(again.Get(), popup.Get());
    EXPECT_EQ(seen, (Lines{"configure quit", "configure quit"}));
    EXPECT_TRUE(Journal().empty());
    // "profile" was opened later and stood on top; showing "quit" again moves it to the end
    // without adding a second entry.
    EXPECT_EQ(PopupStack(), (Lines{"profile", "quit"}));
    EXPECT_EQ(host.eventLog.lines.back(), "popup-opened main-menu profile");
}

// The first show builds the screen, since nothing is cached under the id and screen rows are
// looked up first. The typed show then asks for the popup by kind and caches it. From then on a
// plain show of the same id finds the popup in the cache and never gets to the screen row.
TEST_F(UISystemTest, ACachedIdIsShownFromItsCacheEvenWhenAScreenHasTheSameId) {
    UIElementRef popup = Show("settings");  // the screen row is looked up first for an id not yet cached
    ASSERT_TRUE(popup.As<BaseScreen>());
    host.system->HideAsync("settings").Forget();
    auto asPopup = Await(host, host.system->Show<BasePopup>("settings"));
    ASSERT_TRUE(asPopup);
    UIElementRef cached = Show("settings");
    EXPECT_EQ(cached.As<IPopup>(), asPopup->Element);
    EXPECT_TRUE(cached.As<IPopup>());
}

TEST_F(UISystemTest, FailedPopupCreationsCacheNothingAndRetryLater) {
    const struct {
        const char* id;
        const char* error;
    } cases[] = {
        {"missing", "[UISystem] Popup template not found for id 'missing'."},
        {"wrong-kind", "[UIElementBuilder] Factory failed to create instance of 'BasePopup' for id 'wrong-kind'."},
    };
    for (const auto& c : cases) {
        // Trying twice shows that a failure is not remembered as a cached element. The empty popup
        // layer checked afterwards shows that no half-built object stays behind either.
        for (int attempt = 0; attempt < 2; ++attempt) {
            EXPECT_FALSE(Show(c.id)) << c.id;
        }
        EXPECT_EQ(log.Messages(Engine::LogKind::Error).size() > 0, true);
        EXPECT_TRUE(log.Contains(Engine::LogKind::Error, c.error)) << c.id;
        EXPECT_FALSE(host.system->IsCached(c.id));
    }
    EXPECT_TRUE(host.eventLog.lines.empty());
    EXPECT_EQ(host.system->ShakeTargets()[2]->GetGameObject().ChildCount(), 0);
    // The template arrives: the next show builds it.
    UITest::RegisterElement<UITest::TestPopup>(*host.templates, "popups/missing", "Late");
    EXPECT_TRUE(Show("missing"));
}

TEST_F(UISystemTest, ShowingAgainDoesNotReorderTheDrawingOrder) {
    // The untyped show builds the screen of that name, so the typed show two lines down is what
    // creates the popup.
    Show("settings");
    host.system->HideAsync("settings").Forget();
    Await(host, host.system->Show<BasePopup>("settings"));
    Show("quit");
    // A copy of the children, taken before the popup is shown again. The back order changes from
    // settings, quit to quit, settings, while the children must match this copy.
    auto popups = host.system->ShakeTargets()[2]->GetGameObject().Children();
    Show("settings");
    EXPECT_EQ(PopupStack(), (Lines{"quit", "settings"}));
    EXPECT_EQ(host.system->ShakeTargets()[2]->GetGameObject().Children(), popups);
}

TEST_F(UISystemTest, AnExceptionFromConfigureReachesTheCallerAndLowersTheBlock) {
    auto task = host.system->ShowAsync("quit", [](IUIElement&) { throw std::runtime_error("bad configure"); });
    // Stepped by hand, so the faulted task can be looked at before GetResult throws the stored
    // exception again.
    host.Ui().StepUntil([&] { return task.IsCompleted(); }, 1.0);
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_THROW(task.GetResult(), std::runtime_error);
    // A show blocks input while it runs. If the exception skipped the release, the depth would
    // stay above zero and the UI would remain blocked.
    EXPECT_EQ(host.system->InputBlocker()->Depth(), 0);
    EXPECT_FALSE(host.system->InputBlocker()->BlockerObject()->ActiveSelf());
}

TEST_F(UISystemTest, ACachedElementDestroyedBehindTheSystemsBackIsMadeAfresh) {
    UIElementRef first = Show("quit");
    // Leaves the popup cached, hidden and off its stack before it is destroyed, so the next show
    // meets a cache entry with a dead object. It must build a new instance and report it as
    // opened.
    EXPECT_TRUE(Hide("quit"));
    Engine::GameObject::DestroyImmediate(&first.As<BasePopup>()->GetGameObject());
    Journal().clear();
    host.eventLog.lines.clear();
    UIElementRef again = Show("quit");
    ASSERT_TRUE(again);
    EXPECT_TRUE(again.Get()->IsVisible());
    EXPECT_EQ(Journal(), (Lines{"init quit", "show quit", "shown quit"}));
    EXPECT_EQ(host.eventLog.lines, Lines{"popup-opened unknown quit"});
    EXPECT_EQ(PopupStack(), Lines{"quit"});
}

TEST_F(UISystemTest, OverlappingShowsOfOneIdMakeOneInstanceAndRaiseOneOpenedEvent) {
    // Both passes run the same code. In the first no instance exists; in the second the popup is
    // cached and hidden, left so by the hide at the end of the first.
    for (const char* path : {"first show", "cached show"}) {
        host.eventLog.lines.clear();
        int configured = 0;
        auto count = [&](IUIElement&) { ++configured; };
        // An animated show plays the appear sequence: the second tap comes while the first show runs.
        auto first = host.system->ShowAsync("quit", count, true);
        // No frame is stepped between the two calls, so this one arrives while the first is still
        // working. Both must return the same instance, and both configure callbacks run on it,
        // which makes the count 2 for one opened event.
        auto second = host.system->ShowAsync("quit", count, true);
        ASSERT_FALSE(first.IsCompleted()) << path;
        UIElementRef a = Await(host, first);
        UIElementRef b = Await(host, second);
        ASSERT_TRUE(a) << path;
        EXPECT_EQ(a.Get(), b.Get()) << path;
        EXPECT_EQ(configured, 2) << path;
        EXPECT_EQ(host.eventLog.lines, Lines{"popup-opened unknown quit"}) << path;
        EXPECT_EQ(host.system->ShakeTargets()[2]->GetGameObject().ChildCount(), 1) << path;
        EXPECT_EQ(PopupStack(), Lines{"quit"}) << path;
        EXPECT_TRUE(Hide("quit"));
    }
}

TEST_F(UISystemTest, TheSystemGoingAwayMidShowLeavesNoWorkRunningOnIt) {
    auto popup = host.system->ShowAsync("quit", {}, true);
    auto screen = host.system->ShowAsync("main-menu", {}, true);
    auto hideAll = host.system->HideAllTransientAsync();
    host.Step(2);
    // Guards the premise: if the popup's show had already finished, destroying the system would
    // interrupt nothing.
    ASSERT_FALSE(popup.IsCompleted());
    // The host's pointer is cleared right after this, so nothing steps or reads a destroyed
    // system.
    Engine::GameObject::DestroyImmediate(&host.system->GetGameObject());
    host.system = nullptr;
    host.StepSeconds(0.5);
    // The test allows a task to stay unfinished or to complete after the system has gone, but a
    // completed one must not hand out an element.
    if (popup.IsCompleted()) {
        EXPECT_FALSE(popup.GetResult());
    }
    if (screen.IsCompleted()) {
        EXPECT_FALSE(screen.GetResult());
    }
}

TEST_F(UISystemTest, ASecondInitializeWarnsAndKeepsTheRunningLayersAndBlocker) {
    Engine::Transform* root = host.system->Root();
    UIInputBlocker* blocker = host.system->InputBlocker();
    // Started before the second Initialize, so the blocker is in use at that moment. Replacing it
    // or the layers would strand this show; instead it completes and brings the same blocker's
    // depth back to zero.
    auto showing = host.system->ShowAsync("quit", {}, true);
    host.system->Initialize(host.config, host.camera, host.factory);
    EXPECT_TRUE(log.Contains(Engine::LogKind::Warning,
                             "[UISystem] Initialize called again; the UI system is already initialized."));
    EXPECT_EQ(host.system->Root(), root);
    EXPECT_EQ(host.system->InputBlocker(), blocker);
    EXPECT_TRUE(Await(host, showing));
    EXPECT_EQ(blocker->Depth(), 0);
    EXPECT_FALSE(blocker->BlockerObject()->ActiveSelf());
}

TEST(UISystemInitialize, ShowsWithoutLayersLogAndShowNothing) {
    // The first pass never initializes the system, the second does so without a camera. Either way
    // there is no builder, so shows of both kinds log an error and give nothing, and a hide
    // reports false.
    for (bool withCameralessInitialize : {false, true}) {
        UIFrameworkHost host;
        Engine::LogCapture log;
        host.config->Screens = {{"main-menu", "screens/main", 0}};
        host.config->Popups = {{"quit", "popups/quit", 0}};
        UITest::RegisterElement<UITest::TestScreen>(*host.templates, "screens/main", "MainMenuScreen");
        UITest::RegisterElement<UITest::TestPopup>(*host.templates, "popups/quit", "QuitPopup");
        host.config->OnEnable();
        if (withCameralessInitialize) host.system->Initialize(host.config, nullptr, host.factory);
        EXPECT_FALSE(Await(host, host.system->ShowAsync("main-menu")));
        EXPECT_FALSE(Await(host, host.system->ShowAsync("quit")));
        EXPECT_FALSE(Await(host, host.system->Show<BasePopup>("quit")));
        EXPECT_TRUE(log.Contains(Engine::LogKind::Error, "[UISystem] UIElementBuilder is not initialized."));
        EXPECT_FALSE(Await(host, host.system->HideAsync()));
        EXPECT_FALSE(host.system->CurrentScreenId());
        EXPECT_TRUE(host.eventLog.lines.empty());
    }
}

TEST(UISystemInitialize, StopsWithoutConfigurationFactoryOrCameraAndKeepsWhatItWasGiven) {
    const struct {
        bool config, camera, factory;
        const char* error;
    } cases[] = {
        {false, true, true, "[UISystem] Initialize aborted: UIConfig missing."},
        {true, true, false, "[UISystem] Initialize: UI element factory is missing."},
        {true, false, true, "[UISystem] Initialize: UI camera is missing; the layers need a camera and are not built."},
    };
    for (const auto& c : cases) {
        UIFrameworkHost host;
        Engine::LogCapture log;
        // Leaves out one piece per case. In the first case the call gets no configuration but does
        // get the camera and the factory.
        host.system->Initialize(c.config ? host.config : nullptr, c.camera ? host.camera : nullptr,
                                c.factory ? host.factory : nullptr);
        EXPECT_TRUE(log.Contains(Engine::LogKind::Error, c.error)) << c.error;
        EXPECT_EQ(host.system->Root(), nullptr);
        EXPECT_TRUE(host.system->ShakeTargets().empty());
        // What was given is kept: a later call with only the missing piece completes the set-up.
        host.system->Initialize(c.config ? nullptr : host.config, c.camera ? nullptr : host.camera,
                                c.factory ? nullptr : host.factory);
        EXPECT_NE(host.system->Root(), nullptr) << c.error;
        EXPECT_EQ(host.system->ShakeTargets().size(), 4u);
    }
}

}  // namespace
