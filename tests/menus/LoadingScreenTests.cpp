/*
 * Steps a scene frame by frame and checks how loading progress reaches a progress bar and what
 * happens when it is full. In the first half a loading screen takes values from a transition
 * service and feeds the bar, never letting it fall back. In the second half the bar works alone:
 * it follows the global resources of a lifecycle service and then moves to its scene once. In
 * both, a new value sets the bar's target at once while the shown fill glides towards it, so tests
 * step between a report and a look at the fill or label.
 */
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/di/ContainerBuilder.h"
#include "engine/di/Scope.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "menus/LoadingScreen.h"
#include "menus/ProgressBarWidget.h"
#include "scenes/ResourceLifecycleService.h"
#include "scenes/ResourceManager.h"
#include "support/FakeMatchServices.h"
#include "support/FakeNavigator.h"
#include "support/FakeResourceProvider.h"
#include "support/SceneHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using ZAV::Runtime::Core::UI::Displays::Screens::LoadingScreen;
using ZAV::Runtime::Core::UI::Widgets::ProgressBarWidget;

// A transition service whose progress the test reports.
class ReportingTransitions : public TestSupport::FakeSceneTransitions {
public:
    float Progress() const override { return progress; }
    void Report(float value) {
        // Stored before the event goes out, so a listener that asks for Progress() while handling
        // it gets the new value.
        progress = value;
        ProgressChanged().Invoke(value);
    }
    float progress = 0.f;
};

// Builds the screen by hand as Loading > Bar > Fill and Label, with the transition service as the
// one thing to resolve. The fixture keeps raw pointers to the parts so that tests can read them
// directly.
class LoadingScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* root = Engine::GameObject::Create("Loading");
        root->AddComponent<Engine::RectTransform>();
        screen = root->AddComponent<LoadingScreen>();
        auto* barObject = Engine::GameObject::Create("Bar", root);
        barObject->AddComponent<Engine::RectTransform>();
        bar = barObject->AddComponent<ProgressBarWidget>();
        auto* fillObject = Engine::GameObject::Create("Fill", barObject);
        fillObject->AddComponent<Engine::RectTransform>();
        fill = fillObject->AddComponent<Engine::Image>();
        auto* labelObject = Engine::GameObject::Create("Label", barObject);
        labelObject->AddComponent<Engine::RectTransform>();
        label = labelObject->AddComponent<Engine::Text>();
        bar->SetFillImage(fill);
        bar->SetProgressLabel(label);
        Engine::ContainerBuilder builder;
        builder.RegisterInstance(transitions).As<ZAV::Runtime::Services::ISceneTransitionService>();
        // Kept as a member, so the scope behind the resolver given to the screen lives as long as
        // the test.
        scope = std::make_unique<Engine::Scope>(Engine::Scope::Build(std::move(builder)));
        screen->Construct(scope->GetResolver());
        host.Step();
    }
    // Turns seconds into frames at 60 per second. The added 0.5 rounds to the nearest frame before
    // the cast cuts off: 0.5 seconds gives 30.5, so 30 frames.
    void StepSeconds(double seconds) { host.Step(static_cast<int>(seconds * 60.0 + 0.5)); }

    TestSupport::SceneHost host;
    std::shared_ptr<ReportingTransitions> transitions = std::make_shared<ReportingTransitions>();
    std::unique_ptr<Engine::Scope> scope;
    LoadingScreen* screen = nullptr;
    ProgressBarWidget* bar = nullptr;
    Engine::Image* fill = nullptr;
    Engine::Text* label = nullptr;
};

TEST_F(LoadingScreenTest, TheIntroFillRunsLinearlyToFullWithTheLabelReadingTheShownFill) {
    auto intro = screen->PlayIntroFillAsync(1.f);
    EXPECT_NE(label->GetText(), "100%");
    EXPECT_FLOAT_EQ(bar->CurrentFill(), 0.f);
    StepSeconds(0.5);
    // Halfway through a one-second intro a linear fill stands at one half. The tolerance of 0.05
    // allows for three frames.
    EXPECT_NEAR(bar->CurrentFill(), 0.5f, 0.05f);
    // The label is worked out from the shown fill and not from the target, which is already 1 at
    // this point.
    EXPECT_EQ(label->GetText(), std::to_string(ProgressBarWidget::Percent(bar->CurrentFill())) + "%");
    EXPECT_NE(label->GetText(), "100%") << "not while the fill still glides";
    StepSeconds(0.6);
    EXPECT_EQ(label->GetText(), "100%");
    EXPECT_TRUE(intro.IsCompleted());
    EXPECT_FLOAT_EQ(bar->CurrentFill(), 1.f);
    EXPECT_FLOAT_EQ(fill->FillAmount(), 1.f);
    // The intro leaves the floor at 1, and this is what keeps the lower report below from changing
    // the target.
    EXPECT_FLOAT_EQ(screen->ProgressFloor(), 1.f);
    // The intro changes the bar's speed for its own duration, so the default has to be back for
    // later fills.
    EXPECT_FLOAT_EQ(bar->FillSpeed(), ProgressBarWidget::DEFAULT_FILL_SPEED);

    // After the intro only a full report still reaches the bar.
    transitions->Report(0.4f);
    EXPECT_FLOAT_EQ(bar->TargetFill(), 1.f);
}

TEST_F(LoadingScreenTest, TransitionProgressNeverMovesTheBarBack) {
    auto shown = screen->ShowAsync(false);
    EXPECT_FALSE(bar->UsesResourceLifecycle()) << "the screen feeds its bar itself";
    transitions->Report(0.3f);
    StepSeconds(0.5);
    EXPECT_EQ(label->GetText(), "30%");
    // A report below the 30% already reached is dropped. Only the later 0.6 lifts the bar again.
    transitions->Report(0.2f);
    StepSeconds(0.5);
    EXPECT_EQ(label->GetText(), "30%");
    transitions->Report(0.6f);
    StepSeconds(0.5);
    EXPECT_EQ(label->GetText(), "60%");
}

TEST_F(LoadingScreenTest, AZeroIntroFillsAtOnceAndTheHideWaitsOutTheMinimumTime) {
    auto shown = screen->ShowAsync(false);
    auto intro = screen->PlayIntroFillAsync(0.f);
    // No frame has run since the call: with a duration of zero the fill is set directly and the
    // task is complete on return.
    EXPECT_TRUE(intro.IsCompleted());
    EXPECT_FLOAT_EQ(bar->CurrentFill(), 1.f);
    StepSeconds(0.4);
    auto hide = screen->HideAsync(false);
    // The hide is asked for 0.4 s after the show. It must still be pending at 0.9 s and be done by
    // 1.1 s.
    StepSeconds(0.5);
    EXPECT_FALSE(hide.IsCompleted());
    StepSeconds(0.2);
    EXPECT_TRUE(hide.IsCompleted());
}

TEST(ProgressBarLabel, RoundsHalvesToTheEvenNeighbourAndClamps) {
    struct Row {
        float value;
        int percent;
    };
    // 0.125 is exactly 12.5 percent and goes to the even 12, where rounding halves up would give
    // 13. Values outside 0 to 1 are held at 0 and 100 percent.
    for (Row row : {Row{0.125f, 12}, Row{0.505f, 50}, Row{-0.5f, 0}, Row{1.5f, 100}, Row{0.3f, 30}}) {
        EXPECT_EQ(ProgressBarWidget::Percent(row.value), row.percent) << row.value;
    }
}

TEST_F(LoadingScreenTest, ATimedFillMovesAtTheSpeedThatReachesItsTargetInTime) {
    bar->SetProgressWithDuration(0.5f, 2.f);
    // The speed is the distance over the time: (0.5 - 0) / 2 = 0.25 per second, hence 0.25 after
    // one second.
    EXPECT_FLOAT_EQ(bar->FillSpeed(), 0.25f);
    StepSeconds(1.0);
    EXPECT_NEAR(bar->CurrentFill(), 0.25f, 0.02f);
    // 2.1 seconds in all, just past the duration, so the bar has arrived and the default speed is
    // back.
    StepSeconds(1.1);
    EXPECT_NEAR(bar->CurrentFill(), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(bar->FillSpeed(), ProgressBarWidget::DEFAULT_FILL_SPEED);
}

// A bar on its own in the resource-lifecycle mode, over a real lifecycle service whose two global
// resources load when the test says.
class LifecycleBarTest : public ::testing::Test {
protected:
    using ESceneId = ZAV::Runtime::Services::ESceneId;

    LifecycleBarTest() {
        // Loads stay open until a test calls Finish, which lets it stop between the two resources.
        provider->immediate = false;
        lifecycle = std::make_shared<ZAV::Runtime::Services::ResourceLifecycleService>(
            std::make_shared<ZAV::Runtime::Services::ResourceManager>(provider), navigator,
            std::make_shared<ZAV::Runtime::Services::GlobalResourceProfile>(
                std::vector<ZAV::Runtime::Services::GlobalResourceProfile::ResourceEntry>{{"A", false}, {"B", false}}));
    }
    // A bar that goes to the main menu once the global resources are in; it always knows the lifecycle
    // service, and the transition service and the navigator only when asked.
    ProgressBarWidget* MakeBar(bool withTransitions, bool withNavigator) {
        Engine::ContainerBuilder builder;
        builder.RegisterInstance(lifecycle);
        if (withTransitions)
            builder.RegisterInstance(transitions).As<ZAV::Runtime::Services::ISceneTransitionService>();
        if (withNavigator) builder.RegisterInstance(navigator).As<ZAV::Runtime::Services::ISceneNavigator>();
        // Every bar gets a scope of its own, kept here so that it outlives the call and the
        // services stay resolvable.
        scopes.push_back(std::make_unique<Engine::Scope>(Engine::Scope::Build(std::move(builder))));
        auto* object = Engine::GameObject::Create("Bar");
        object->AddComponent<Engine::RectTransform>();
        auto* made = object->AddComponent<ProgressBarWidget>();
        made->SetAutoNavigateOnComplete(true);
        made->SetDestinationScene(ESceneId::MAIN_MENU);
        // The bar is configured before it gets its services. It has not had a frame yet, so it
        // starts following only at the caller's next step.
        made->Construct(scopes.back()->GetResolver());
        return made;
    }

    TestSupport::SceneHost host;
    std::shared_ptr<TestSupport::FakeResourceProvider> provider = std::make_shared<TestSupport::FakeResourceProvider>();
    std::shared_ptr<TestSupport::FakeNavigator> navigator = std::make_shared<TestSupport::FakeNavigator>();
    std::shared_ptr<TestSupport::FakeSceneTransitions> transitions =
        std::make_shared<TestSupport::FakeSceneTransitions>();
    std::shared_ptr<ZAV::Runtime::Services::ResourceLifecycleService> lifecycle;
    std::vector<std::unique_ptr<Engine::Scope>> scopes;
};

TEST_F(LifecycleBarTest, FollowsTheGlobalResourcesUntilTheyAreInThenGoesOnceToItsScene) {
    auto* bar = MakeBar(true, true);
    auto start = lifecycle->StartAsync({});
    host.Step();  // the bar's first frame: it starts following
    EXPECT_TRUE(bar->IsSubscribed());
    provider->Finish("A");
    // One of two resources is in, so the target is 1 / 2. Only the target is read, as no frame has
    // moved the fill.
    EXPECT_FLOAT_EQ(bar->TargetFill(), 0.5f);
    bar->SetUseResourceLifecycle(false);
    // The load ends while the bar is not listening, so switching it on again has to read the state
    // rather than wait for an event.
    provider->Finish("B");
    EXPECT_FLOAT_EQ(bar->TargetFill(), 0.5f) << "switched off, the bar no longer follows";
    EXPECT_TRUE(transitions->transitions.empty());

    // Switched on again after the load: it catches up at once and moves to its scene, once.
    bar->SetUseResourceLifecycle(true);
    EXPECT_FLOAT_EQ(bar->TargetFill(), 1.f);
    // With everything loaded there is nothing left to follow.
    EXPECT_FALSE(bar->IsSubscribed());
    EXPECT_EQ(transitions->transitions, std::vector<ESceneId>{ESceneId::MAIN_MENU});
    bar->Complete(true);
    EXPECT_EQ(transitions->transitions.size(), 1u);
    EXPECT_TRUE(navigator->loads.empty()) << "the transition service goes there, not the navigator";
    // Half a second of frames is enough for the glide, and the fill must end on exactly 1, not
    // merely near it.
    host.Step(30);
    EXPECT_EQ(bar->CurrentFill(), 1.f);
}

// Already loaded when the bar starts: it completes at once, through the transition service when there is
// one, else straight through the navigator, else it says what is missing; a second completion goes nowhere.
TEST_F(LifecycleBarTest, AlreadyLoadedWhenTheBarStartsItCompletesAtOnceAndNavigatesOnce) {
    // Overrides the fixture's setting before the start, so both resources are in before any bar
    // exists.
    provider->immediate = true;
    auto start = lifecycle->StartAsync({});
    ASSERT_TRUE(lifecycle->AreGlobalResourcesLoaded());
    for (const bool withTransitions : {true, false}) {
        for (const bool withNavigator : {true, false}) {
            // Names the round in a failure: "10" is with the transition service and without the
            // navigator.
            SCOPED_TRACE(std::to_string(withTransitions) + std::to_string(withNavigator));
            transitions->transitions.clear();
            navigator->loads.clear();
            // A new capture for each round, so a warning from one combination cannot count for the
            // next.
            Engine::LogCapture log;
            auto* bar = MakeBar(withTransitions, withNavigator);
            host.Step();
            EXPECT_FLOAT_EQ(bar->TargetFill(), 1.f);
            EXPECT_FALSE(bar->IsSubscribed());
            bar->Complete(true);  // a later completion adds nothing
            const std::vector<ESceneId> once{ESceneId::MAIN_MENU};
            EXPECT_EQ(transitions->transitions, withTransitions ? once : std::vector<ESceneId>{});
            // The navigator is used only when it is there and the transition service is not. With
            // both present its list must stay empty.
            EXPECT_EQ(navigator->loads, !withTransitions && withNavigator ? once : std::vector<ESceneId>{});
            EXPECT_EQ(
                log.Contains(Engine::LogKind::Warning, "[ProgressBarWidget] SceneNavigator reference is missing."),
                !withTransitions && !withNavigator);
            // Removed at once, so this round's bar gets no more frames while the next one is
            // tested.
            Engine::GameObject::DestroyImmediate(&bar->GetGameObject());
        }
    }
}

}  // namespace
