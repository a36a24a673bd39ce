/*
 * Exercises the ways an element leaves the UI: back presses, hides by id, the hide of everything
 * transient, and elements that close or are destroyed on their own. The fixture fills the
 * configuration and the templates, initializes the host, shows the main menu and then empties the
 * event log, so a test sees just what it causes itself. Most shows and hides are pumped to
 * completion by Await; tests about overlap keep the raw task and step frames by hand. Outcomes are
 * read from three places: the event log, the back-order stacks and the visibility of the elements.
 */
#include "TestElements.h"
#include "support/UIFrameworkHost.h"

#include "engine/async/Delay.h"
#include "engine/core/Log.h"
#include "engine/ui/BackAction.h"

#include <gtest/gtest.h>

#include <functional>
#include <list>

namespace {

using namespace ZAV::Runtime::Services;
using TestSupport::Await;
using TestSupport::UIFrameworkHost;
using UITest::Journal;

using Lines = std::vector<std::string>;

class UISystemHideTest : public ::testing::Test {
protected:
    // The rows and templates go in before Initialize, and the log is emptied last, because showing
    // the main menu reports an opened screen that would otherwise head every expected list. With
    // that screen current, later lines name it, as in "popup-closed main-menu b".
    UISystemHideTest() {
        Journal().clear();
        host.config->Screens = {{"main-menu", "screens/main", 0}};
        host.config->Popups = {{"a", "popups/a", 0}, {"b", "popups/b", 0}, {"c", "popups/c", 0}};
        host.config->Overlays = {{"o", "overlays/o", 0}, {"seq", "overlays/seq", 0}};
        host.config->Banners = {{"toast", "banners/toast", 0}};
        UITest::RegisterElement<UITest::TestScreen>(*host.templates, "screens/main", "MainMenuScreen",
                                                    {.disappearSeconds = 0.2f});
        UITest::RegisterElement<UITest::TestPopup>(*host.templates, "popups/a", "PopupA");
        UITest::RegisterElement<UITest::TestPopup>(*host.templates, "popups/b", "PopupB", {.disappearSeconds = 0.3f});
        UITest::RegisterElement<UITest::TestOverlay>(*host.templates, "overlays/o", "Overlay");
        // Elements that play their sequences on animated shows and hides.
        UITest::RegisterElement<UITest::TestPopup>(
            *host.templates, "popups/c", "PopupC",
            {.appearSeconds = 0.3f, .disappearSeconds = 0.3f, .extra = [](Engine::GameObject& root) {
                 root.GetComponent<UITest::TestPopup>()->SetPreferSequencerAnimation(true);
             }});
        UITest::RegisterElement<UITest::TestOverlay>(
            *host.templates, "overlays/seq", "SequencedOverlay",
            {.appearSeconds = 0.3f, .disappearSeconds = 0.3f, .extra = [](Engine::GameObject& root) {
                 root.GetComponent<UITest::TestOverlay>()->SetPreferSequencerAnimation(true);
             }});
        UITest::RegisterElement<UITest::TestBanner>(*host.templates, "banners/toast", "Toast",
                                                    {.extra = [](Engine::GameObject& root) {
                                                        // A minute is far longer than the frames these tests
                                                        // step through, so a toast goes away only when a
                                                        // test makes it go.
                                                        root.GetComponent<UITest::TestBanner>()->SetAutoHideSeconds(60);
                                                    }});
        host.Initialize();
        Show("main-menu");
        host.eventLog.lines.clear();
    }

    UIElementRef Show(const std::string& id) { return Await(host, host.system->ShowAsync(id)); }
    // Called without an id it leaves the choice to the system, which takes the element on top of
    // the back order.
    bool Hide(const std::string& id = "", bool animate = false) {
        return Await(host, host.system->HideAsync(id, animate));
    }
    // The two frames let an ordinary hide finish. A press that comes while an earlier one is still
    // being handled is dropped, so loops over this helper count on each press being done when it
    // returns.
    void PressBack() {
        host.Ui().PressBack();
        host.Step(2);
    }
    // Counts cannot be negative, so a sum of zero proves that all three stacks are empty. Screens
    // have no part in it.
    int StackSizes() const {
        return host.system->PopupOrder().Count() + host.system->OverlayOrder().Count() +
               host.system->BannerOrder().Count();
    }

    UIFrameworkHost host;
};

TEST_F(UISystemHideTest, BackPressesCloseTheTopPopupThenOverlayThenBannerAndNeverTheScreen) {
    UIElementRef banner = Show("toast");
    UIElementRef overlay = Show("o");
    UIElementRef a = Show("a");
    UIElementRef b = Show("b");
    host.eventLog.lines.clear();
    // Four elements are open, so the presses take b, a, o and the toast in turn, and the fifth
    // finds only the screen, which has to stay. The toast leaves no line in the log, hence three
    // lines for four closings.
    for (int press = 0; press < 5; ++press) PressBack();
    EXPECT_EQ(host.eventLog.lines,
              (Lines{"popup-closed main-menu b", "popup-closed main-menu a", "overlay-closed main-menu o"}));
    for (const auto& element : {banner, overlay, a, b}) EXPECT_FALSE(element.Get()->IsVisible());
    EXPECT_EQ(StackSizes(), 0);
    EXPECT_EQ(host.system->CurrentScreenId(), "main-menu");
    // An unanimated show of the current screen does not make a hidden one visible again, so this
    // also proves that the presses never hid it.
    EXPECT_TRUE(Await(host, host.system->ShowAsync("main-menu")).Get()->IsVisible());
    // Hidden elements stay cached for their next show.
    EXPECT_EQ(Show("b").Get(), b.Get());
}

// An overlay that only its owner closes answers Back itself: it stays up and on the stack, and a popup
// above it still closes first.
TEST_F(UISystemHideTest, AnElementThatAnswersBackItselfStaysUpAndKeepsItsPlace) {
    UIElementRef overlay = Show("o");
    int answered = 0;
    // Returning true tells the system that the overlay dealt with the press. Of the three presses
    // the first closes popup a and the other two arrive here, which makes the count 2.
    overlay.As<UITest::TestOverlay>()->onBack = [&] { return ++answered > 0; };
    UIElementRef a = Show("a");
    host.eventLog.lines.clear();
    for (int press = 0; press < 3; ++press) PressBack();
    EXPECT_EQ(host.eventLog.lines, Lines{"popup-closed main-menu a"});
    EXPECT_EQ(answered, 2);
    EXPECT_TRUE(overlay.Get()->IsVisible());
    EXPECT_EQ(host.system->OverlayOrder().Count(), 1);
    EXPECT_TRUE(Await(host, host.system->HandleBackAsync())) << "a top that answers counts as handled";
    EXPECT_TRUE(overlay.Get()->IsVisible());
}

TEST_F(UISystemHideTest, ABackPressDuringTheHandlingOfAnotherIsDropped) {
    UIElementRef a = Show("a");
    UIElementRef b = Show("b");
    // The half second outlasts the two frames that PressBack steps, so the second press falls
    // inside the handling of the first. The 0.6 seconds stepped afterwards let b finish; a still
    // being visible then shows that the press was dropped and not queued.
    b.As<UITest::TestPopup>()->holdHide = [] { return Engine::Delay(0.5); };
    host.eventLog.lines.clear();
    PressBack();
    PressBack();  // while b's hide still runs
    host.StepSeconds(0.6);
    EXPECT_EQ(host.eventLog.lines, Lines{"popup-closed main-menu b"});
    EXPECT_TRUE(a.Get()->IsVisible());
    PressBack();
    EXPECT_EQ(host.eventLog.lines.back(), "popup-closed main-menu a");
    EXPECT_FALSE(a.Get()->IsVisible());
}

TEST_F(UISystemHideTest, HidingTheCurrentScreenKeepsItCurrentAndRaisesNothing) {
    UIElementRef screen = Await(host, host.system->ShowAsync("main-menu"));
    // The main menu's disappear sequence lasts 0.2 seconds, so two frames later the hide is still
    // under way and the screen must still be visible.
    auto task = host.system->HideAsync("main-menu", true);
    host.Step(2);
    EXPECT_TRUE(screen.Get()->IsVisible());  // the disappear sequence is still playing
    EXPECT_TRUE(Await(host, task));
    EXPECT_FALSE(screen.Get()->IsVisible());
    EXPECT_EQ(host.system->CurrentScreenId(), "main-menu");
    EXPECT_TRUE(host.eventLog.lines.empty());
    EXPECT_FALSE(Hide("nothing-here"));
}

// The second hide finds the popup cached but already hidden and off its stack. It still succeeds
// and reports, and the stack count stays at zero.
TEST_F(UISystemHideTest, HidingACachedHiddenPopupAgainRaisesItsClosedEventAgain) {
    Show("a");
    EXPECT_TRUE(Hide("a"));
    EXPECT_TRUE(Hide("a"));
    EXPECT_EQ(host.eventLog.lines,
              (Lines{"popup-opened main-menu a", "popup-closed main-menu a", "popup-closed main-menu a"}));
    EXPECT_EQ(host.system->PopupOrder().Count(), 0);
}

TEST_F(UISystemHideTest, HideAllTransientClearsEveryStackTopDownAndLeavesTheScreen) {
    UIElementRef banner = Show("toast");
    Show("o");
    Show("a");
    Show("b");
    host.eventLog.lines.clear();
    Await(host, host.system->HideAllTransientAsync());
    EXPECT_EQ(host.eventLog.lines,
              (Lines{"popup-closed main-menu b", "popup-closed main-menu a", "overlay-closed main-menu o"}));
    EXPECT_EQ(StackSizes(), 0);
    EXPECT_FALSE(banner.Get()->IsVisible());
    for (const char* id : {"a", "b", "o", "toast"}) EXPECT_TRUE(host.system->IsCached(id)) << id;
    EXPECT_EQ(host.system->CurrentScreenId(), "main-menu");
}

TEST_F(UISystemHideTest, ElementsThatHideThemselvesLeaveTheirStackSoTheNextBackPressActsOnTheNext) {
    const struct {
        const char* what;
        std::function<void(UIElementRef&)> close;
    } cases[] = {
        {"tap on the overlay", [&](UIElementRef&) { ASSERT_TRUE(host.Ui().Tap("Overlay")); }},
        {"overlay's own close", [](UIElementRef& e) { e.As<BaseOverlay>()->Close(); }},
    };
    for (const auto& c : cases) {
        // Leaves a popup that is cached but hidden, so the back press further down also shows that
        // such a popup does not catch it.
        UIElementRef a = Show("a");
        EXPECT_TRUE(Hide("a"));
        UIElementRef overlay = Show("o");
        host.Step(2);  // its first frame builds the backdrop
        UIElementRef toast = Show("toast");
        host.eventLog.lines.clear();
        c.close(overlay);
        host.Step();
        EXPECT_FALSE(overlay.Get()->IsVisible()) << c.what;
        // An element that closes itself leaves its stack without a closed event, unlike one hidden
        // through the system.
        EXPECT_TRUE(host.eventLog.lines.empty()) << c.what;
        EXPECT_EQ(host.system->OverlayOrder().Count(), 0) << c.what;
        // The next press goes to the banner under it.
        PressBack();
        EXPECT_FALSE(toast.Get()->IsVisible()) << c.what;
        EXPECT_EQ(host.system->BannerOrder().Count(), 0) << c.what;
        // Shown again, it is shown and reported.
        Show("o");
        EXPECT_TRUE(overlay.Get()->IsVisible());
        EXPECT_EQ(host.eventLog.lines.back(), "overlay-opened main-menu o") << c.what;
        // Takes the overlay off its stack again so the second case starts from the same state as
        // the first.
        Hide("o");
    }
    // A popup's own close alike.
    UIElementRef b = Show("b");
    UIElementRef a = Show("a");
    a.As<BasePopup>()->Close();
    EXPECT_EQ(host.system->PopupOrder().Order(), std::list<std::string>{"b"});
    host.eventLog.lines.clear();
    PressBack();
    EXPECT_EQ(host.eventLog.lines, Lines{"popup-closed main-menu b"});
}

TEST_F(UISystemHideTest, ACachedElementDestroyedBehindTheSystemsBackStillLeavesItsStack) {
    UIElementRef a = Show("a");
    Show("b");
    UIElementRef b = Show("b");
    // Destroys the object without asking the system, so b's entry is still on top of the stack.
    // The first hide below uses up that dead entry and succeeds; the second reaches a.
    Engine::GameObject::DestroyImmediate(&b.As<BasePopup>()->GetGameObject());
    EXPECT_TRUE(Hide());
    EXPECT_TRUE(Hide());
    EXPECT_FALSE(a.Get()->IsVisible());
    EXPECT_EQ(host.system->PopupOrder().Count(), 0);
}

TEST_F(UISystemHideTest, ASecondHideDuringAnAnimatedHideJoinsItWithOneClosedEvent) {
    UIElementRef c = Show("c");
    host.eventLog.lines.clear();
    // Popup c plays a 0.3 second sequence when its hide is animated, so after two frames this hide
    // is still running when the second one arrives.
    auto first = host.system->HideAsync("c", true);
    host.Step(2);
    auto second = host.system->HideAsync("", true);  // the back order still has c on top
    ASSERT_FALSE(first.IsCompleted());
    EXPECT_TRUE(Await(host, first));  // not cancelled by the second hide
    EXPECT_TRUE(Await(host, second));
    EXPECT_EQ(host.eventLog.lines, Lines{"popup-closed main-menu c"});
    EXPECT_FALSE(c.Get()->IsVisible());
    EXPECT_EQ(host.system->PopupOrder().Count(), 0);
}

TEST_F(UISystemHideTest, TheLaterOfAnOverlappingShowAndHideDecidesTheEndState) {
    // A transient hide during a cached overlay's sequenced show: hidden and off its stack.
    UIElementRef seq = Show("seq");
    // Hiding it first leaves the overlay cached, so the next show takes the cached path and not
    // the building one.
    EXPECT_TRUE(Hide("seq"));
    host.eventLog.lines.clear();
    auto showing = host.system->ShowAsync("seq", {}, true);
    host.Step(2);
    Await(host, host.system->HideAllTransientAsync());
    Await(host, showing);
    // Longer than the 0.3 second sequence, so a show that wrongly carried on after the hide would
    // have made the overlay visible by now.
    host.StepSeconds(0.5);
    EXPECT_FALSE(seq.Get()->IsVisible());
    EXPECT_EQ(host.system->OverlayOrder().Count(), 0);
    EXPECT_EQ(host.eventLog.lines, Lines{"overlay-closed main-menu seq"});

    // A show during a popup's animated hide: visible and on top of its stack.
    UIElementRef c = Show("c");
    host.eventLog.lines.clear();
    auto hiding = host.system->HideAsync("c", true);
    host.Step(2);
    auto again = host.system->ShowAsync("c");
    // The hide still reports success although a show was asked for meanwhile. Its closed event
    // comes first and the opened event follows, so the log matches the end state.
    EXPECT_TRUE(Await(host, hiding));
    EXPECT_EQ(Await(host, again).Get(), c.Get());
    host.StepSeconds(0.5);
    EXPECT_TRUE(c.Get()->IsVisible());
    EXPECT_EQ(host.system->PopupOrder().Order(), std::list<std::string>{"c"});
    EXPECT_EQ(host.eventLog.lines, (Lines{"popup-closed main-menu c", "popup-opened main-menu c"}));
}

// Covers both ways out, a hide by id and a back press, as well as two shows. None of them may add
// a line, while the stack is still kept up to date.
TEST_F(UISystemHideTest, BannersAreNeverReported) {
    Show("toast");
    EXPECT_TRUE(Hide("toast"));
    Show("toast");
    PressBack();
    EXPECT_TRUE(host.eventLog.lines.empty());
    EXPECT_EQ(host.system->BannerOrder().Count(), 0);
}

}  // namespace
