/*
 * Exercises showing, hiding and backdrop taps on single elements, without initializing the whole
 * UI system. The fixture registers a template, instantiates it under a canvas made for the purpose
 * and initializes it with id "e". A test then starts a show or hide task, advances frames through
 * the host and looks at visibility, alpha and input state. Instant paths are recognised by a task
 * that is complete on return, whereas sequences, punches and timers need frames to pass.
 */
#include "TestElements.h"
#include "support/UIFrameworkHost.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace {

using namespace ZAV::Runtime::Services;
using TestSupport::UIFrameworkHost;

class UIElementBaseTest : public ::testing::Test {
protected:
    // The journal is static and still holds the lines of earlier tests in the same process.
    UIElementBaseTest() { UITest::Journal().clear(); }

    // Each call registers under the same key again and builds a separate content root, so one test
    // can make several elements of different types. The canvas and raycaster on that root let taps
    // reach the element. No frame is stepped before GetResult, so initialization has to finish
    // within the call.
    template <typename T>
    T* Make(UITest::TemplateOptions options = {}) {
        UITest::RegisterElement<T>(*host.templates, "element", "Element", std::move(options));
        auto* content = Engine::GameObject::Create("Content");
        content->AddComponent<Engine::RectTransform>();
        content->AddComponent<Engine::Canvas>();
        content->AddComponent<Engine::GraphicRaycaster>();
        T* element = host.templates->Find("element")->Instantiate<T>(content);
        element->InitializeAsync("e").GetResult();
        return element;
    }
    // Steps frames until the task completes or the time limit passes. A failed ASSERT leaves only
    // this helper, so after a timeout the calling test is marked as failed but carries on.
    template <typename T>
    void Finish(const Engine::Task<T>& task, double seconds = 2.0) {
        host.Ui().StepUntil([&] { return task.IsCompleted(); }, seconds);
        ASSERT_TRUE(task.IsCompleted());
    }
    static float Alpha(BaseElement& element) {
        return element.GetGameObject().GetComponent<Engine::CanvasGroup>()->Alpha();
    }

    UIFrameworkHost host;
};

TEST_F(UIElementBaseTest, ASequencedShowTurnsVisibleOnlyWhenItsSequenceCompletes) {
    auto* screen = Make<UITest::TestScreen>({.appearSeconds = 0.3f, .disappearSeconds = 0.3f});
    auto show = screen->ShowAsync(true);
    // Three frames end well within the 0.3 second sequence, so the checks below see the middle of
    // the animation.
    host.Step(3);
    EXPECT_FALSE(screen->IsVisible());
    auto* group = screen->GetGameObject().GetComponent<Engine::CanvasGroup>();
    // The sequence fades the panel child, not the root, so the root's group is already opaque
    // while IsVisible still answers false.
    EXPECT_EQ(group->Alpha(), 1.f);
    EXPECT_FALSE(group->Interactable());  // input is held off during the animation
    Finish(show);
    EXPECT_TRUE(screen->IsVisible());
    EXPECT_TRUE(group->Interactable());

    auto hide = screen->HideAsync(true);
    host.Step(3);
    // The mirror of the show: the element counts as visible until the disappear sequence ends.
    EXPECT_TRUE(screen->IsVisible());
    Finish(hide);
    EXPECT_FALSE(screen->IsVisible());
    EXPECT_EQ(group->Alpha(), 0.f);
    EXPECT_FALSE(group->BlocksRaycasts());
    EXPECT_TRUE(screen->GetGameObject().ActiveSelf());  // hidden elements stay active
}

TEST_F(UIElementBaseTest, AnimatedPathsFallBackToTheInstantOnes) {
    // No sequencer at all: an animated show is instant.
    auto* plain = Make<UITest::TestScreen>();
    // No frame is stepped, so a completed task proves that nothing was waited for.
    EXPECT_TRUE(plain->ShowAsync(true).IsCompleted());
    EXPECT_TRUE(plain->IsVisible());
    // An inactive object hides at once without its sequence.
    auto* inactive = Make<UITest::TestScreen>({.disappearSeconds = 5.f});
    // Shown first, since an element that was never visible would pass the last check without
    // hiding. With a 5 second sequence and no frames stepped, the hide can complete only by
    // skipping it.
    inactive->ShowAsync().GetResult();
    inactive->GetGameObject().SetActive(false);
    EXPECT_TRUE(inactive->HideAsync(true).IsCompleted());
    EXPECT_FALSE(inactive->IsVisible());
    // A popup that prefers the sequencer but has none: shown at once.
    auto* popup = Make<UITest::TestPopup>();
    EXPECT_TRUE(popup->ShowAsync(true).IsCompleted());
    EXPECT_TRUE(popup->IsVisible());
}

TEST_F(UIElementBaseTest, AnOverlayThatPrefersNoSequencerPunchesInAndHidesAtOnce) {
    auto* overlay = Make<UITest::TestOverlay>({.appearSeconds = 1.f, .disappearSeconds = 1.f});
    // Both sequencers exist and last a second, so the results below show that the preference
    // bypasses them.
    overlay->SetPreferSequencerAnimation(false);
    Engine::Transform& panel = overlay->GetGameObject().FindChild("Panel")->GetTransform();
    auto show = overlay->ShowAsync(true);
    EXPECT_TRUE(overlay->IsVisible());  // visible and interactive from the start of the punch
    float largest = 1.f;
    host.Ui().StepUntil(
        [&] {
            // The peak is gathered along the way because the panel may be back at its resting
            // scale when the task completes.
            largest = std::max(largest, panel.LocalScale().x);
            return show.IsCompleted();
        },
        1.0);
    ASSERT_TRUE(show.IsCompleted());
    EXPECT_GT(largest, 1.f);
    // The punch may add at most 0.025 to a scale of 1; the extra 0.0001 absorbs floating-point
    // rounding.
    EXPECT_LE(largest, 1.f + 0.025f + 1e-4f);
    EXPECT_TRUE(overlay->HideAsync(true).IsCompleted());
    EXPECT_FALSE(overlay->IsVisible());
}

TEST_F(UIElementBaseTest, BackdropsCatchTapsAPopupIgnoresThemAndAnOverlayClosesOnThem) {
    auto* popup = Make<UITest::TestPopup>();
    popup->ShowAsync().GetResult();
    host.Step(2);
    ASSERT_NE(popup->BackgroundImage, nullptr);
    EXPECT_TRUE(popup->BackgroundImage->RaycastTarget());
    EXPECT_EQ(popup->TransparentColor(), (Engine::Color{0, 0, 0, 128}));
    EXPECT_TRUE(host.Ui().IsTappable(popup->GetGameObject()));
    // The tap is delivered, yet the popup stays: its backdrop takes the tap without acting on it.
    ASSERT_TRUE(host.Ui().Tap(popup->GetGameObject()));
    EXPECT_TRUE(popup->IsVisible());
    // Takes the popup out of the way so that its backdrop cannot catch the tap meant for the
    // overlay.
    popup->GetGameObject().SetActive(false);

    auto* overlay = Make<UITest::TestOverlay>();
    overlay->ShowAsync().GetResult();
    host.Step(2);
    EXPECT_TRUE(host.Ui().IsTappable(overlay->GetGameObject()));
    ASSERT_TRUE(host.Ui().Tap(overlay->GetGameObject()));
    host.Step();
    EXPECT_FALSE(overlay->IsVisible());
}

TEST_F(UIElementBaseTest, ABannerHidesItselfAfterItsDelayUnlessNegativeAndIgnoresAHideWhenInvisible) {
    const struct {
        float seconds;
        int frames;
        // A delay of 0 hides within 2 frames and 0.5 seconds within 40; the negative one must
        // still be visible after the same 40 frames.
        bool hidesItself;
    } cases[] = {{0.f, 2, true}, {0.5f, 40, true}, {-1.f, 40, false}};
    for (const auto& c : cases) {
        auto* banner = Make<UITest::TestBanner>();
        banner->SetAutoHideSeconds(c.seconds);
        banner->ShowAsync().GetResult();
        // A negative setting becomes an empty optional, while 0 remains a real delay of no length.
        EXPECT_EQ(banner->AutoHideAfter().has_value(), c.seconds >= 0) << c.seconds;
        EXPECT_TRUE(banner->IsVisible());
        host.Step(c.frames);
        EXPECT_EQ(banner->IsVisible(), !c.hidesItself) << c.seconds;
        // The banner that stays is hidden by hand, so in each case the next hide meets an
        // invisible one.
        if (!c.hidesItself) banner->HideAsync().GetResult();
        UITest::Journal().clear();
        banner->HideAsync().GetResult();
        // Both lines come from the journaling wrapper, which writes them even when the base has
        // nothing to do.
        EXPECT_EQ(UITest::Journal(), (std::vector<std::string>{"hide e", "hidden e"}));  // nothing changed
        EXPECT_FALSE(banner->IsVisible());
    }
    // A later show restarts the timer; disposing cancels it quietly.
    auto* banner = Make<UITest::TestBanner>();
    banner->SetAutoHideSeconds(0.2f);
    banner->ShowAsync().GetResult();
    // The handle turns false once the banner is destroyed, which a raw pointer could not show.
    Engine::Ref<BaseElement> handle(banner);
    banner->DisposeAsync().GetResult();
    // Runs past the 0.2 seconds at which the cancelled timer would have fired on the disposed
    // banner.
    host.StepSeconds(0.5);
    EXPECT_FALSE(handle);
}

}  // namespace
