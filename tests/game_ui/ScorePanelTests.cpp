// The flying tile values and the score panel: the flight's timeline, its one completion, the pools, the
// counts with their rounding, and that no awaited count or flight can leave its caller waiting.

#include "config/AudioConfigSO.h"
#include "engine/async/Task.h"
#include "engine/tween/Ease.h"
#include "game_ui/InGameProfileWidget.h"
#include "game_ui/MOXFlyingScore.h"
#include "game_ui/TableHost.h"
#include "support/RecordingAudio.h"

#include <gtest/gtest.h>

namespace {

using namespace ZAV::Runtime::Core;
using Engine::Ease;
using Engine::EvaluateEase;
using Engine::Vector3;
using TableTest::TableHost;

// Builds flying score labels and a score panel from plain objects and checks them against the
// clock. A label pops, flies to its target and reports either a landing or an interruption; the
// panel sends labels from its pool, waits for them, and then counts its texts up or down. The
// first fixture drives one label directly, the second drives labels through the panel. Many steps
// are chosen to fall just before or just after the end of a 0.6 second flight or a 0.35 second
// count.
MOXFlyingScore* MakeFlyingScore(Engine::GameObject* parent, const std::string& name) {
    auto* rect = TableHost::Rect(parent, name, {80, 60});
    auto* score = rect->GetGameObject().AddComponent<MOXFlyingScore>();
    // Body must be the first child and Trail the second, since the tests reach both by index.
    auto* body = TableHost::Rect(&rect->GetGameObject(), "Body", {80, 60});
    auto* label = body->GetGameObject().AddComponent<Engine::Text>();
    // The shadow sits under Body, the scale target, so it grows and shrinks with the label.
    auto* shadow =
        TableHost::Rect(&body->GetGameObject(), "Shadow", {80, 60})->GetGameObject().AddComponent<Engine::Text>();
    score->SetLabels(label, shadow);
    score->SetScaleTarget(body);
    auto* particles = Engine::GameObject::Create("Trail", &rect->GetGameObject());
    // Off at first, so that a trail seen in flight must have been switched on by Play.
    particles->SetActive(false);
    score->SetParticleObject(particles);
    return score;
}

class FlyingScore : public ::testing::Test {
protected:
    FlyingScore() {
        canvas = TableHost::Canvas();
        score = MakeFlyingScore(canvas, "Flying");
        config->MOXFlyingScoreSound = "audio/sfx_flying_score";
        score->SetAudio(audio, config);
        host.Step();  // the canvas takes its size, so world positions hold still
    }
    // The pop and the shrinking act on this child, while the move acts on the label's own
    // transform; the tests therefore read scale here and position on the parent.
    Engine::Transform& Body() { return *score->GetTransform().GetChild(0); }

    TableHost host;
    std::shared_ptr<TestSupport::RecordingAudio> audio = std::make_shared<TestSupport::RecordingAudio>();
    std::shared_ptr<AudioConfigSO> config = std::make_shared<AudioConfigSO>();
    Engine::GameObject* canvas = nullptr;
    MOXFlyingScore* score = nullptr;
};

// Follows one flight of 0.6 seconds: a pop of 0.1 and a move of 0.5.
TEST_F(FlyingScore, PopsThenFliesBackingOffAndShrinksCompletingOnce) {
    const Vector3 from{0, 0, 0}, to{200, 400, 0};
    int landed = 0;
    score->Play(from, to, 6, [&] { ++landed; });
    EXPECT_EQ(audio->played, std::vector<std::string>{"audio/sfx_flying_score"});
    auto* label = Body().GetGameObject().GetComponent<Engine::Text>();
    EXPECT_EQ(label->GetText(), "6");
    EXPECT_TRUE(score->GetTransform().GetChild(1)->GetGameObject().ActiveSelf()) << "the trail flies along";
    struct Sample {
        double t;
        float scale;
        float progress;  // of the move
    };
    // The share of the move done at time t, for times from 0.1 on. At 0.20 a fifth of the time has
    // passed, and the ease is still below zero.
    auto move = [](double t) { return EvaluateEase(Ease::InBack, static_cast<float>((t - 0.1) / 0.5)); };
    // The pop grows the scale from 1 to 1.2, and the move then brings it down by 0.6 with the same
    // ease as the position.
    const Sample samples[] = {
        {0.05, 1.f + 0.2f * EvaluateEase(Ease::OutBack, 0.5f), 0.f},
        {0.10, 1.2f, 0.f},
        {0.20, 1.2f - 0.6f * move(0.20), move(0.20)},
        {0.45, 1.2f - 0.6f * move(0.45), move(0.45)},
    };
    double now = 0;
    for (const Sample& s : samples) {
        // The sample times are absolute, so the host is stepped by the difference from the
        // previous one.
        host.StepSeconds(s.t - now);
        now = s.t;
        const std::string where = "at " + std::to_string(s.t);
        EXPECT_NEAR(Body().LocalScale().x, s.scale, 2e-3f) << where;
        // The path climbs from 0 to 400, so the height is 400 times the progress, negative while
        // the label backs away.
        EXPECT_NEAR(score->GetTransform().Position().y, 400.f * s.progress, 0.5f) << where;
        EXPECT_EQ(landed, 0) << where;
    }
    EXPECT_LT(move(0.20), 0.f) << "the flight first backs away from its target";
    // 0.45 and 0.16 make 0.61, just past the end of the flight.
    host.StepSeconds(0.16);
    EXPECT_EQ(landed, 1);
    EXPECT_NEAR(score->GetTransform().Position().x, 200.f, 1e-3f);
    EXPECT_NEAR(Body().LocalScale().x, 0.6f, 1e-3f);
    EXPECT_FALSE(score->GetTransform().GetChild(1)->GetGameObject().ActiveSelf());
    host.StepSeconds(0.5);
    EXPECT_EQ(landed, 1);
}

TEST_F(FlyingScore, ARestartDropsTheEarlierCompletionAndADeactivatedLabelNeverLands) {
    int first = 0, second = 0, interrupted = 0;
    score->Play({0, 0, 0}, {100, 0, 0}, 3, [&] { ++first; });
    host.StepSeconds(0.3);
    // The first flight runs along y = 0, so a height of 50 right after the call shows that the
    // label has jumped to the new start.
    score->Play({50, 50, 0}, {100, 0, 0}, 4, [&] { ++second; });
    EXPECT_NEAR(score->GetTransform().Position().y, 50.f, 1e-3f);
    // Longer than a whole flight, so the first completion would have shown up by now if it were
    // still pending.
    host.StepSeconds(0.7);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    // The last callback is for an interrupted flight; a flight reports a landing or an
    // interruption, not both.
    score->Play(
        {0, 0, 0}, {100, 0, 0}, 5, [&] { ++second; }, [&] { ++interrupted; });
    host.StepSeconds(0.2);
    score->GetGameObject().SetActive(false);
    EXPECT_EQ(interrupted, 1);
    // The scale is put back to 1, so a label cut off in flight is ready for its next use.
    EXPECT_NEAR(Body().LocalScale().x, 1.f, 1e-3f);
    host.StepSeconds(1.0);
    // Still the one landing from the restart above.
    EXPECT_EQ(second, 1);
}

// A panel with a total and a round text, both at 0. It has no flying labels until a test adds a
// pool of the size it needs.
class ScorePanel : public ::testing::Test {
protected:
    ScorePanel() {
        canvas = TableHost::Canvas();
        auto* root = TableHost::Rect(canvas, "Panel", {500, 200});
        panel = root->GetGameObject().AddComponent<InGameProfileWidget>();
        total = TableHost::Rect(&root->GetGameObject(), "Total", {120, 60}, {-100, 0})
                    ->GetGameObject()
                    .AddComponent<Engine::Text>();
        round = TableHost::Rect(&root->GetGameObject(), "Round", {120, 60}, {100, 0})
                    ->GetGameObject()
                    .AddComponent<Engine::Text>();
        total->SetText("0");
        round->SetText("0");
        panel->SetScoreTexts(total, round);
    }
    void AddPool(int count) {
        for (int i = 0; i < count; ++i) {
            auto* label = MakeFlyingScore(&panel->GetGameObject(), "Flying" + std::to_string(i));
            // An inactive label counts as free, so the pool starts out fully available.
            label->GetGameObject().SetActive(false);
            panel->AddFlyingScore(label);
            pool.push_back(label);
        }
    }
    // Labels are switched on for a flight and off after it, so this is the number in the air.
    int ActiveLabels() const {
        int active = 0;
        for (auto* label : pool) active += label->GetGameObject().ActiveSelf() ? 1 : 0;
        return active;
    }

    TableHost host;
    Engine::GameObject* canvas = nullptr;
    InGameProfileWidget* panel = nullptr;
    Engine::Text* total = nullptr;
    Engine::Text* round = nullptr;
    std::vector<MOXFlyingScore*> pool;
};

// Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. A text must be an integer from
// its first character to its last: "12a" and " 7" both read as 0.
TEST(ScoreRounding, HalvesGoToTheEvenNeighbourAndTextsParseAsIntegers) {
    const std::pair<float, int> rounding[] = {{2.5f, 2}, {3.5f, 4}, {0.5f, 0},  {1.5f, 2},
                                              {2.4f, 2}, {2.6f, 3}, {-2.5f, -2}};
    for (auto [value, shown] : rounding) EXPECT_EQ(InGameProfileWidget::RoundHalfToEven(value), shown) << value;
    const std::pair<const char*, int> texts[] = {{"42", 42}, {"-3", -3}, {"", 0}, {"12a", 0}, {"abc", 0}, {" 7", 0}};
    for (auto [text, value] : texts) EXPECT_EQ(InGameProfileWidget::ParseScore(text), value) << text;
}

TEST_F(ScorePanel, FourValuesFlyFromAPoolOfFourThenTheRoundCountStarts) {
    AddPool(4);
    auto task =
        panel->AnimateTileScoresAsync({{0, -300, 0}, {50, -300, 0}, {100, -300, 0}, {150, -300, 0}}, {1, 2, 3, 4}, 10);
    EXPECT_EQ(ActiveLabels(), 4);
    // The flights last 0.6 seconds: at 0.55 the task is still open, and 0.07 later it is done.
    host.StepSeconds(0.55);
    EXPECT_FALSE(task.IsCompleted());
    host.StepSeconds(0.07);
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_EQ(ActiveLabels(), 0) << "landed labels are back in the pool";
    EXPECT_EQ(round->GetText(), "0") << "the count begins as the labels land";
    // The task ends with the landings and does not wait for the count, which needs another 0.35
    // seconds.
    host.StepSeconds(0.36);
    EXPECT_EQ(round->GetText(), "10");
}

// Four positions, three labels and two values: the fourth flight is dropped, and the third label
// has no value of its own.
TEST_F(ScorePanel, AnExhaustedPoolFliesWhatItHasAndStillCounts) {
    AddPool(3);
    auto task = panel->AnimateTileScoresAsync({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {5, 6}, 20);
    EXPECT_EQ(ActiveLabels(), 3);
    EXPECT_EQ(pool[2]->GetTransform().GetChild(0)->GetGameObject().GetComponent<Engine::Text>()->GetText(), "3")
        << "a value missing from the list shows its position";
    host.StepSeconds(0.62);
    EXPECT_TRUE(task.IsCompleted());
    host.StepSeconds(0.4);
    EXPECT_EQ(round->GetText(), "20");

    // Without positions there is nothing to wait for, so the task is complete on return.
    auto empty = panel->AnimateTileScoresAsync({}, {}, 25);
    EXPECT_TRUE(empty.IsCompleted());
}

// One label is switched off at 0.2 seconds; the other lands at 0.6, and the task must not wait for
// the missing one.
TEST_F(ScorePanel, ALabelDeactivatedInFlightCountsAsLanded) {
    AddPool(2);
    auto task = panel->AnimateTileScoresAsync({{0, 0, 0}, {1, 0, 0}}, {1, 2}, 3);
    host.StepSeconds(0.2);
    pool[0]->GetGameObject().SetActive(false);
    host.StepSeconds(0.42);
    EXPECT_TRUE(task.IsCompleted());
}

TEST_F(ScorePanel, RoundCountRewritesNonNumbersAndSkipsAnUnchangedValue) {
    // Not a number, so the count takes its start as 0 and writes that at once.
    round->SetText("seven");
    panel->UpdateRoundScore(10);
    EXPECT_EQ(round->GetText(), "0");
    // Half of the 0.35 second count from 0 to 10, hence 5.
    host.StepSeconds(0.175);
    EXPECT_EQ(round->GetText(), "5");
    EXPECT_GT(round->GetTransform().LocalScale().x, 1.1f) << "the pulse is at its height midway";
    host.StepSeconds(0.2);
    EXPECT_EQ(round->GetText(), "10");
    EXPECT_FLOAT_EQ(round->GetTransform().LocalScale().x, 1.f);

    // The text already reads 10, so there is no count and no pulse.
    panel->UpdateRoundScore(10);
    host.Step();
    EXPECT_FLOAT_EQ(round->GetTransform().LocalScale().x, 1.f);
}

TEST_F(ScorePanel, CommitCountsRoundDownAndTotalUpTogether) {
    round->SetText("5");
    total->SetText("7");
    auto task = panel->AnimateRoundToTotalAsync(5, 12);
    // Early in the count both texts are already on the move, so neither waits for the other.
    host.StepSeconds(0.1);
    EXPECT_LT(InGameProfileWidget::ParseScore(round->GetText()), 5);
    EXPECT_GT(InGameProfileWidget::ParseScore(total->GetText()), 7);
    EXPECT_FALSE(task.IsCompleted());
    // Together with the first step 0.36 seconds, just past the end of the count.
    host.StepSeconds(0.26);
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_EQ(round->GetText(), "0");
    EXPECT_EQ(total->GetText(), "12");

    // With a round score of 0 there is nothing to count: the total jumps to 40 and the odd text is
    // rewritten as 0.
    round->SetText("x");
    auto instant = panel->AnimateRoundToTotalAsync(0, 40);
    EXPECT_TRUE(instant.IsCompleted());
    EXPECT_EQ(total->GetText(), "40");
    EXPECT_EQ(round->GetText(), "0");
}

// A count can be cut short by an explicit stop or by switching the panel off; either way the
// awaiting task must complete.
TEST_F(ScorePanel, AStoppedCountReleasesItsAwaiter) {
    round->SetText("8");
    total->SetText("10");
    auto commit = panel->AnimateRoundToTotalAsync(8, 18);
    host.StepSeconds(0.1);
    panel->StopScoreAnimations();
    host.Step();
    EXPECT_TRUE(commit.IsCompleted());
    // The pulse is undone as well, so a stopped text does not stay enlarged.
    EXPECT_FLOAT_EQ(total->GetTransform().LocalScale().x, 1.f);

    auto again = panel->AnimateRoundToTotalAsync(3, 30);
    host.StepSeconds(0.1);
    panel->GetGameObject().SetActive(false);
    host.Step();
    EXPECT_TRUE(again.IsCompleted());
}

// The labels are children of the panel and go with it, so after the destruction the test touches
// nothing but the task.
TEST_F(ScorePanel, APanelDestroyedDuringTheFlightsReleasesItsAwaiter) {
    AddPool(2);
    auto task = panel->AnimateTileScoresAsync({{0, 0, 0}, {1, 0, 0}}, {1, 2}, 3);
    host.StepSeconds(0.2);
    Engine::GameObject::Destroy(&panel->GetGameObject());
    host.Step(2);
    EXPECT_TRUE(task.IsCompleted());
}

}  // namespace
