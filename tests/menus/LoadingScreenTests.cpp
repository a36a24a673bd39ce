#include "engine/core/Application.h"
#include "engine/di/ContainerBuilder.h"
#include "engine/di/Scope.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "menus/LoadingScreen.h"
#include "menus/ProgressBarWidget.h"
#include "support/FakeMatchServices.h"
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
        progress = value;
        ProgressChanged().Invoke(value);
    }
    float progress = 0.f;
};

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
        scope = std::make_unique<Engine::Scope>(Engine::Scope::Build(std::move(builder)));
        screen->Construct(scope->GetResolver());
        host.Step();
    }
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
    EXPECT_NEAR(bar->CurrentFill(), 0.5f, 0.05f);
    EXPECT_EQ(label->GetText(), std::to_string(ProgressBarWidget::Percent(bar->CurrentFill())) + "%");
    EXPECT_NE(label->GetText(), "100%") << "not while the fill still glides";
    StepSeconds(0.6);
    EXPECT_EQ(label->GetText(), "100%");
    EXPECT_TRUE(intro.IsCompleted());
    EXPECT_FLOAT_EQ(bar->CurrentFill(), 1.f);
    EXPECT_FLOAT_EQ(fill->FillAmount(), 1.f);
    EXPECT_FLOAT_EQ(screen->ProgressFloor(), 1.f);
    EXPECT_FLOAT_EQ(bar->FillSpeed(), ProgressBarWidget::DEFAULT_FILL_SPEED);

    // After the intro only a full report still reaches the bar.
    transitions->Report(0.4f);
    EXPECT_FLOAT_EQ(bar->TargetFill(), 1.f);
}

TEST_F(LoadingScreenTest, TransitionProgressNeverMovesTheBarBack) {
    auto shown = screen->ShowAsync(false);
    transitions->Report(0.3f);
    StepSeconds(0.5);
    EXPECT_EQ(label->GetText(), "30%");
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
    EXPECT_TRUE(intro.IsCompleted());
    EXPECT_FLOAT_EQ(bar->CurrentFill(), 1.f);
    StepSeconds(0.4);
    auto hide = screen->HideAsync(false);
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
    for (Row row : {Row{0.125f, 12}, Row{0.505f, 50}, Row{-0.5f, 0}, Row{1.5f, 100}, Row{0.3f, 30}}) {
        EXPECT_EQ(ProgressBarWidget::Percent(row.value), row.percent) << row.value;
    }
}

TEST_F(LoadingScreenTest, ATimedFillMovesAtTheSpeedThatReachesItsTargetInTime) {
    bar->SetProgressWithDuration(0.5f, 2.f);
    EXPECT_FLOAT_EQ(bar->FillSpeed(), 0.25f);
    StepSeconds(1.0);
    EXPECT_NEAR(bar->CurrentFill(), 0.25f, 0.02f);
    StepSeconds(1.1);
    EXPECT_NEAR(bar->CurrentFill(), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(bar->FillSpeed(), ProgressBarWidget::DEFAULT_FILL_SPEED);
}

}  // namespace
