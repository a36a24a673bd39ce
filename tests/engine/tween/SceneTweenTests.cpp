/*
 * Drives transform, graphic and sequence tweens through a running scene and checks what they leave
 * on the components. The fixture's host advances the frames, and the tween builders, which are
 * given no manager, end up in the fixture's TweenManager, so its counts and Kill calls cover them.
 * A tween reads its start value when it starts, not when it is built, which the tests show by
 * changing the target in between. AwaitInto turns the way a tween ends into a string that can be
 * compared.
 */
#include "support/SceneHost.h"

#include "engine/async/Cancellation.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/GraphicTweens.h"
#include "engine/scene/TransformTweens.h"
#include "engine/tween/TweenAwait.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <string>

namespace Engine {
namespace {

// Writes the outcome through a pointer, so the string has to outlive the coroutine. It catches the
// cancellation itself, which lets the returned task complete normally in both cases.
Task<> AwaitInto(Tween tween, std::string* outcome) {
    try {
        co_await WaitForCompletionAsync(tween);
        *outcome = "completed";
    } catch (const OperationCanceled&) {
        *outcome = "canceled";
    }
}

void ExpectNear(Vector3 actual, Vector3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

class SceneTweenTest : public ::testing::Test {
protected:
    SceneTweenTest() { host.Step(1); }  // the first frame has no time step
    // Must stay above tweens, whose initialiser uses host.App(). Members are destroyed in reverse
    // order, so the manager goes before the app it refers to.
    TestSupport::SceneHost host;
    TweenManager tweens{host.App()};
};

TEST_F(SceneTweenTest, TransformTweensReadTheirStartWhenTheyStartAndLandOnTheTarget) {
    GameObject* parent = GameObject::Create("parent");
    // The parent's offset separates world from local space: a world x of 20 is a local x of 20 -
    // 10 = 10.
    parent->GetTransform().SetLocalPosition({10.f, 0.f, 0.f});
    GameObject* child = GameObject::Create("child", parent);
    Transform& t = child->GetTransform();
    GameObject* panel = GameObject::Create("panel");
    RectTransform* rect = panel->AddComponent<RectTransform>();

    TransformTweens::Scale(&t, 2.f, 0.5f).SetEase(Ease::Linear);
    TransformTweens::Move(&t, {20.f, 4.f, 0.f}, 0.5f).SetEase(Ease::Linear);  // world space
    TransformTweens::AnchorMove(rect, {100.f, -50.f}, 0.5f).SetEase(Ease::Linear);
    t.SetLocalScale({4.f, 4.f, 4.f});  // after building: the scale tween starts from here
    // 15 frames are 0.25 s at 60 frames per second, half of each tween.
    host.Step(15);
    ExpectNear(t.LocalScale(), {3.f, 3.f, 3.f}, "half way from 4 to 2");
    // 45 frames in all, well past the 30 the tweens need, so the values below are final and the
    // tweens have been removed.
    host.Step(30);
    ExpectNear(t.LocalScale(), {2.f, 2.f, 2.f}, "scale");
    ExpectNear(t.Position(), {20.f, 4.f, 0.f}, "world position");
    ExpectNear(t.LocalPosition(), {10.f, 4.f, 0.f}, "local position");
    EXPECT_EQ(rect->AnchoredPosition().x, 100.f);
    EXPECT_EQ(rect->AnchoredPosition().y, -50.f);
    EXPECT_EQ(tweens.ActiveCount(), 0);

    TransformTweens::LocalMove(&t, {1.f, 2.f, 3.f}, 0.25f);
    EXPECT_TRUE(tweens.IsTweening(&t));
    // Kill returns how many tweens it ended on this target; the earlier ones have finished, which
    // leaves the local move.
    EXPECT_EQ(tweens.Kill(&t), 1);
}

TEST_F(SceneTweenTest, LocalRotationTakesTheShortestArcAndPunchesComeToRest) {
    GameObject* object = GameObject::Create("spinner");
    Transform& t = object->GetTransform();
    // 270 degrees is the same orientation as -90, so the short way round passes -45 at half time,
    // not 135.
    TransformTweens::LocalRotate(&t, Vector3{0.f, 0.f, 270.f}, 1.f).SetEase(Ease::Linear);
    host.App().StepSeconds(0.5);
    EXPECT_NEAR(Quaternion::Angle(t.LocalRotation(), Quaternion::Euler(0.f, 0.f, -45.f)), 0.f, 0.5f);
    host.App().StepSeconds(0.6);
    EXPECT_NEAR(Quaternion::Angle(t.LocalRotation(), Quaternion::Euler(0.f, 0.f, -90.f)), 0.f, 0.1f);

    Vector3 scale{1.5f, 1.5f, 1.5f};
    t.SetLocalScale(scale);
    Vector3 position{3.f, 4.f, 0.f};
    t.SetLocalPosition(position);
    // Read back instead of written out, because one rotation has several Euler forms, such as 270
    // and -90.
    Vector3 euler = t.LocalEulerAngles();
    TransformTweens::PunchScale(&t, {0.2f, 0.2f, 0.2f}, 0.4f);
    TransformTweens::ShakePosition(&t, {30.f, 30.f, 0.f}, 0.4f);
    TransformTweens::PunchRotation(&t, {0.f, 0.f, 20.f}, 0.4f);
    host.App().StepSeconds(0.1);
    // Proves that the punch moved the scale, so the checks at rest cannot pass on a tween that did
    // nothing.
    EXPECT_NE(t.LocalScale().x, scale.x);
    host.App().StepSeconds(0.4);
    ExpectNear(t.LocalScale(), scale, "scale at rest");
    ExpectNear(t.LocalPosition(), position, "position at rest");
    ExpectNear(t.LocalEulerAngles(), euler, "rotation at rest");
}

// The callbacks receive the value found when the tween starts. Those for scale and anchor return
// both ends of the motion, while the one for rotation returns the target alone.
TEST_F(SceneTweenTest, DerivedTweensComputeBothEndsFromTheValueAtStart) {
    GameObject* object = GameObject::Create("derived");
    Transform& t = object->GetTransform();
    RectTransform* rect = GameObject::Create("rect")->AddComponent<RectTransform>();
    TransformTweens::ScaleDerived(
        &t,
        [](const Vector3& s) {
            return std::pair{s, s * 2.f};
        },
        0.5f)
        .SetEase(Ease::Linear)
        .SetLoops(2, LoopType::Yoyo);
    TransformTweens::AnchorMoveDerived(
        rect,
        [](const Vector2& a) {
            return std::pair{a + Vector2{-100.f, 0.f}, a + Vector2{50.f, 0.f}};
        },
        0.5f)
        .SetEase(Ease::Linear);
    TransformTweens::LocalRotateDerived(
        &t,
        [](const Quaternion& q) {
            return Quaternion::Euler(q.EulerAngles() + Vector3{0.f, 0.f, 90.f});
        },
        0.5f)
        .SetEase(Ease::Linear);
    // Changed after building: the tweens start from these.
    t.SetLocalScale({3.f, 3.f, 3.f});
    t.SetLocalEulerAngles({0.f, 0.f, 30.f});
    rect->SetAnchoredPosition({10.f, 0.f});
    // Half way through, the scale is between 3 and 6, the anchor between 10 - 100 = -90 and 10 +
    // 50 = 60, which is -15, and the angle between 30 and 120, which is 75.
    host.Step(15);
    ExpectNear(t.LocalScale(), {4.5f, 4.5f, 4.5f}, "half way up from 3 to 6");
    EXPECT_NEAR(rect->AnchoredPosition().x, 10.f - 100.f + 75.f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(t.LocalRotation(), Quaternion::Euler(0.f, 0.f, 75.f)), 0.f, 0.1f);
    host.Step(15);
    ExpectNear(t.LocalScale(), {6.f, 6.f, 6.f}, "the yoyo's turning point");
    EXPECT_NEAR(rect->AnchoredPosition().x, 60.f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(t.LocalRotation(), Quaternion::Euler(0.f, 0.f, 120.f)), 0.f, 0.1f);
    // The way back takes 30 frames; the extra one absorbs rounding in the summed frame times.
    host.Step(31);
    ExpectNear(t.LocalScale(), {3.f, 3.f, 3.f}, "back at the start");
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(SceneTweenTest, ATweenDiesWithItsObjectAndItsAwaiterIsCanceled) {
    GameObject* object = GameObject::Create("doomed");
    Tween move = TransformTweens::LocalMove(&object->GetTransform(), {5.f, 0.f, 0.f}, 1.f);
    std::string outcome = "pending";
    Task<> task = AwaitInto(move, &outcome);
    host.Step(10);
    // Destroys the target while the move is under way, 10 frames into its 60.
    GameObject::DestroyImmediate(object);
    host.Step(1);  // would throw from the setter if the tween touched the dead transform
    EXPECT_FALSE(move.IsAlive());
    EXPECT_EQ(outcome, "canceled");
    EXPECT_TRUE(task.IsCompleted());
    // Building on a target that is already gone gives an empty handle.
    EXPECT_FALSE(TransformTweens::Scale(Ref<Transform>(), 2.f, 1.f).IsAlive());
}

TEST_F(SceneTweenTest, AwaitingASequenceCompletesWithItOrIsCanceledWhenItIsKilled) {
    struct Case {
        const char* name;
        int killAfterFrames;  // -1: let it run; -2: complete it early
        const char* outcome;
    };
    const Case cases[] = {
        {"runs to the end", -1, "completed"},
        {"completed early", -2, "completed"},
        {"killed", 5, "canceled"},
    };
    for (const auto& c : cases) {
        GameObject* object = GameObject::Create(c.name);
        Transform& t = object->GetTransform();
        Sequence seq = tweens.NewSequence();
        // Lasts 0.5 s including the trailing interval, so the awaiter has to wait beyond the end
        // of the scale tween.
        seq.Append(TransformTweens::Scale(&t, 2.f, 0.25f)).AppendInterval(0.25f);
        std::string outcome = "pending";
        Task<> task = AwaitInto(seq, &outcome);
        // The awaiter is already waiting at this point, so Kill and Complete have to wake it.
        if (c.killAfterFrames >= 0) {
            host.Step(c.killAfterFrames);
            seq.Kill();
        } else if (c.killAfterFrames == -2) {
            seq.Complete();
        }
        // Longer than the whole sequence, which carries the uninterrupted case to its end.
        host.App().StepSeconds(0.6);
        EXPECT_EQ(outcome, c.outcome) << c.name;
        EXPECT_TRUE(task.IsCompleted()) << c.name;
    }
    // An already finished or empty handle does not leave its awaiter hanging either.
    std::string outcome;
    // No frame is stepped before the checks, so the coroutine has to run to its end within this
    // call.
    Task<> late = AwaitInto(Tween(), &outcome);
    EXPECT_EQ(outcome, "canceled");
    EXPECT_TRUE(late.IsCompleted());
}

TEST_F(SceneTweenTest, ColourAndAlphaTweensOfGroupsImagesAndTexts) {
    GameObject* object = GameObject::Create("ui");
    object->AddComponent<RectTransform>();
    auto* group = object->AddComponent<CanvasGroup>();
    auto* image = object->AddComponent<Image>();
    GameObject* label = GameObject::Create("label", object);
    label->AddComponent<RectTransform>();
    auto* text = label->AddComponent<Text>();
    image->SetColor(Color{10, 20, 30, 255});
    text->SetColor(Color{0, 0, 0, 0});
    // Only red differs between the two colours: half way it is (10 + 210) / 2 = 110.
    GraphicTweens::ColorTo(Ref<Image>(image), Color{210, 20, 30, 255}, 0.5f).SetEase(Ease::Linear);
    GraphicTweens::Fade(Ref<CanvasGroup>(group), 0.f, 0.5f).SetEase(Ease::Linear);
    GraphicTweens::Fade(Ref<Text>(text), 1.f, 0.5f).SetEase(Ease::Linear);
    host.Step(15);
    EXPECT_EQ(image->GetColor(), (Color{110, 20, 30, 255}));
    EXPECT_FLOAT_EQ(group->Alpha(), 0.5f);
    // Half of 255 is 127.5, which is expected to round up to 128.
    EXPECT_EQ(text->GetColor(), (Color{0, 0, 0, 128}));
    host.App().StepSeconds(0.3);
    EXPECT_EQ(image->GetColor(), (Color{210, 20, 30, 255}));
    EXPECT_EQ(group->Alpha(), 0.f);
    // A colour fade moves the alpha alone and leaves the other channels to whatever else writes them.
    EXPECT_EQ(text->GetColor(), (Color{0, 0, 0, 255}));
}

}  // namespace
}  // namespace Engine
