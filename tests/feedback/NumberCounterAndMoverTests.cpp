#include "FeedbackHost.h"

#include "engine/async/Cancellation.h"
#include "engine/core/Log.h"
#include "feedback/animation/NumberCounter.h"
#include "feedback/animation/ObjectMover.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using FeedbackTest::FeedbackHost;
using ZAV::Runtime::Core::Animation::Misc::NumberCounter;
using ZAV::Runtime::Core::Animation::Misc::ObjectMover;

std::vector<int> Count(FeedbackHost& host, int from, int to, float duration, int frames = 200,
                       Engine::CancellationToken token = {}) {
    std::vector<int> values;
    host.Step();  // counts start inside a frame that has a time step
    auto task = NumberCounter::CountAsync(
        from, to, duration, [&](int v) { values.push_back(v); }, token, false);
    for (int i = 0; i < frames && !task.IsCompleted(); ++i) host.Step();
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    return values;
}

TEST(NumberCounterTest, CountsUpFrameByFrameAndReportsTheTargetOnceMoreAtTheEnd) {
    FeedbackHost host;
    // At 64 frames a second: one report a frame from one frame in, the last loop value 640, then 640 again.
    std::vector<int> expected;
    for (int k = 1; k <= 64; ++k) expected.push_back(10 * k);
    expected.push_back(640);
    EXPECT_EQ(Count(host, 0, 640, 1.f), expected);

    std::vector<int> flat = Count(host, 5, 5, 0.1f);
    EXPECT_EQ(flat, std::vector<int>(flat.size(), 5));
    // A zero duration counts as 0.01: the first frame already reports the target.
    EXPECT_EQ(Count(host, 3, 8, 0.f), (std::vector<int>{8, 8}));
}

TEST(NumberCounterTest, HalvesRoundToTheEvenNeighbour) {
    // Quarter-second frames over one second: 2.5 and 7.5 come up on the way.
    FeedbackHost host(Engine::RendererKind::Null, 0.25);
    struct Case {
        int to;
        std::vector<int> reported;
    };
    const Case cases[] = {{10, {2, 5, 8, 10, 10}}, {-10, {-2, -5, -8, -10, -10}}, {14, {4, 7, 10, 14, 14}}};
    for (const auto& c : cases) EXPECT_EQ(Count(host, 0, c.to, 1.f), c.reported) << c.to;
}

TEST(NumberCounterTest, CancellingEndsTheCountQuietlyWithoutTheFinalReport) {
    FeedbackHost host;
    Engine::CancellationTokenSource source;
    std::vector<int> values;
    auto task = NumberCounter::CountAsync(
        0, 100, 1.f, [&](int v) { values.push_back(v); }, source.Token());
    host.Step(10);
    source.Cancel();
    host.Step(2);
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    ASSERT_FALSE(values.empty());
    EXPECT_LT(values.back(), 100);
    size_t reported = values.size();
    host.Step(80);
    EXPECT_EQ(values.size(), reported);
}

TEST(ObjectMoverTest, MovesFromSourceToTargetAtItsSpeedOrJumpsWhenThereIsNoWay) {
    FeedbackHost host;
    Engine::LogCapture log;
    auto& source = Engine::GameObject::Create("Source")->GetTransform();
    auto& target = Engine::GameObject::Create("Target")->GetTransform();
    source.SetPosition({0.f, 0.f, 0.f});
    target.SetPosition({10.f, 0.f, 0.f});

    auto* object = Engine::GameObject::Create("Mover");
    object->SetActive(false);
    auto* mover = object->AddComponent<ObjectMover>();
    mover->SetSource(&source);
    mover->SetTarget(&target);
    mover->SetMovementSpeed(5.f);
    object->SetActive(true);
    EXPECT_EQ(object->GetTransform().Position(), source.Position());
    host.StepSeconds(1.0);
    EXPECT_NEAR(object->GetTransform().Position().x, 5.f, 1e-3f);  // linear: half way after one of two seconds
    host.StepSeconds(1.0 + 2 * FeedbackTest::DT);
    EXPECT_NEAR(object->GetTransform().Position().x, 10.f, 1e-4f);
    EXPECT_FALSE(mover->MoveTween().IsAlive());

    // Disabling stops the move where it stands.
    mover->RestartMove();
    host.StepSeconds(0.5);
    object->SetActive(false);
    float held = object->GetTransform().Position().x;
    host.StepSeconds(0.5);
    EXPECT_EQ(object->GetTransform().Position().x, held);

    // No speed, or no distance: straight to the target.
    mover->SetMovementSpeed(0.f);
    object->SetActive(true);
    EXPECT_EQ(object->GetTransform().Position(), target.Position());
    mover->SetMovementSpeed(5.f);
    source.SetPosition(target.Position());
    mover->RestartMove();
    EXPECT_EQ(object->GetTransform().Position(), target.Position());
    EXPECT_FALSE(mover->MoveTween().IsAlive());
    EXPECT_EQ(log.Count(Engine::LogKind::Warning), 0u);

    // A missing reference warns once between enables, and nothing moves.
    mover->SetTarget(nullptr);
    mover->RestartMove();
    mover->RestartMove();
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_EQ(log.Messages(Engine::LogKind::Warning),
              std::vector<std::string>(2, "ObjectMover on 'Mover' requires both source and target transforms."));
}

}  // namespace
