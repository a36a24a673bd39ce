// Animator states on the frame loop: a play takes effect at the next update, normalised time grows with
// scaled time, exit transitions hand over (at once or cross-fading), and clips write transforms and
// sprites. Also the polling a roll does on the dice: wait for the state to be entered, then for it to
// end, each wait bounded by a time-out.

#include "engine/animation/Animator.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>

namespace {

using namespace Engine;
using nlohmann::json;

constexpr float DT = 0.05f;  // 20 frames a second keeps the sampled times exact in binary

// Builds a headless application with a fixed time step and a small object tree for the animator to
// drive. Frames pass only when a test calls StepFrames, so each sampled time follows from a count
// of frames.
class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() {
        ApplicationOptions options;
        options.backend = Backend::Headless;
        options.renderer = RendererKind::Null;
        options.timeStep = DT;
        app = std::make_unique<TestSupport::TestApp>(options);
        scenes = std::make_unique<SceneManager>(*app);
        app->StepFrames(1);  // the first frame advances no time

        sprites["up"] = Sprite::FromSvgText(R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"/>)", "up");
        sprites["press"] =
            Sprite::FromSvgText(R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"/>)", "press");
        // Looks the key up when a clip is parsed, so the sprites must be in the map by then.
        // operator[] inserts a null entry for an unknown key and returns it.
        auto resolveSprite = [this](const std::string& key) { return sprites[key]; };
        // A clip of length 0 with a single key holds its value, so entering Idle sets the angle of
        // Body back to 0.
        clips["Idle"] = AnimationClip::Parse(
            json::parse(
                R"({"length": 0, "curves": [{"path": "Body", "property": "localEulerAngles.x", "keys": [[0, 0]]}]})"),
            "Idle");
        // Ten frames long: one frame adds 9 degrees and 5 units of height.
        clips["Up"] = AnimationClip::Parse(json::parse(R"({"length": 0.5, "curves": [
                {"path": "Body", "property": "localEulerAngles.x", "keys": [[0, 0], [0.5, 90]]},
                {"path": "Body", "property": "anchoredPosition.y", "keys": [[0, 0], [0.5, 50]]}]})"),
                                           "Up");
        // Has no curve for the angle, which matters when another state fades into this one.
        clips["Down"] = AnimationClip::Parse(json::parse(R"({"length": 0.4, "curves": [
                {"path": "Body", "property": "anchoredPosition.y", "keys": [[0, 50], [0.4, 0]]}]})"),
                                             "Down");
        clips["Click"] = AnimationClip::Parse(
            json::parse(
                R"({"length": 0.5, "loop": true, "sprites": [{"path": "Hand", "keys": [[0, "up"], [0.2, "press"]]}]})"),
            "Click", resolveSprite);
        // Dice_Up has no transition and stays current after its end. Dice_Down goes to Idle at its
        // end without a fade. Fade plays the same clip as Dice_Up and starts its cross-fade half
        // way through; exitTime is a fraction of the clip, while duration is in seconds, so 0.1 is
        // two frames.
        controller = AnimatorController::Parse(json::parse(R"({"layers": [{"name": "Base Layer", "defaultState": "Idle",
            "states": [
                {"name": "Idle", "clip": "Idle"},
                {"name": "Dice_Up", "clip": "Up"},
                {"name": "Dice_Down", "clip": "Down", "transitions": [{"to": "Idle", "exitTime": 1.0}]},
                {"name": "Fade", "clip": "Up", "transitions": [{"to": "Dice_Down", "exitTime": 0.5, "duration": 0.1}]},
                {"name": "Click", "clip": "Click"}]}]})"),
                                               "Dice", [this](const std::string& key) { return clips[key]; });

        // The clip paths "Body" and "Hand" name children of the object that carries the Animator,
        // so the names created here must match those in the JSON.
        root = GameObject::Create("Die");
        root->AddComponent<RectTransform>();
        body = GameObject::Create("Body", root)->AddComponent<RectTransform>();
        hand = GameObject::Create("Hand", root)->AddComponent<RectTransform>()->GetGameObject().AddComponent<Image>();
        animator = root->AddComponent<Animator>();
        animator->SetController(controller);
    }
    ~AnimatorTest() override {
        // The scene manager was built on the application, so it goes first. Doing both here also
        // destroys them before the sprites, clips and controller, which are members and outlive
        // the destructor body.
        scenes.reset();
        app.reset();
    }

    AnimatorStateInfo Current() const { return animator->GetCurrentAnimatorStateInfo(0); }
    // The angle doubles as a trace of which clip last wrote to Body: the Up clip raises it, Idle
    // sets it to 0.
    float X() const { return body->LocalEulerAngles().x; }

    std::unique_ptr<TestSupport::TestApp> app;
    std::unique_ptr<SceneManager> scenes;
    std::map<std::string, std::shared_ptr<Sprite>> sprites;
    std::map<std::string, std::shared_ptr<const AnimationClip>> clips;
    std::shared_ptr<AnimatorController> controller;
    // Plain pointers that the fixture never deletes.
    GameObject* root = nullptr;
    RectTransform* body = nullptr;
    Image* hand = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, StateAndNormalisedTimeAtSampledFrames) {
    const int up = Animator::StringToHash("Dice_Up");
    EXPECT_TRUE(Current().IsName("Idle"));
    EXPECT_TRUE(Current().IsName("Base Layer.Idle"));

    // The arguments are state, layer and normalised start time; an explicit 0 restarts the state
    // even if it already runs.
    animator->Play(up, 0, 0.f);
    EXPECT_TRUE(Current().IsName("Idle")) << "a play waits for the next update";
    // The update that enters a state does not advance it, so the time still reads 0 here. Later
    // tests write their steps as 1 + n for this reason.
    app->StepFrames(1);
    EXPECT_EQ(Current().shortNameHash, up);
    // A state can be matched by its short name or by layer name and state name joined with a dot;
    // the two give different hashes.
    EXPECT_EQ(Current().fullPathHash, Animator::StringToHash("Base Layer.Dice_Up"));
    EXPECT_FLOAT_EQ(Current().normalizedTime, 0.f);
    EXPECT_FLOAT_EQ(Current().length, 0.5f);

    struct Sample {
        int frames;  // more frames stepped
        float normalized;
        float angle;   // the clip's rotation of Body
        float height;  // and its anchored height
    };
    // Frames add up from row to row: 1, 5, 10 and 14 frames are 0.05, 0.25, 0.5 and 0.7 s of a 0.5
    // s clip. Normalised time runs on past 1 to 1.4, while the pose stays at the last key.
    for (const Sample& s : {Sample{1, 0.1f, 9.f, 5.f}, Sample{4, 0.5f, 45.f, 25.f}, Sample{5, 1.f, 90.f, 50.f},
                            Sample{4, 1.4f, 90.f, 50.f}}) {
        app->StepFrames(s.frames);
        EXPECT_EQ(Current().shortNameHash, up);
        EXPECT_NEAR(Current().normalizedTime, s.normalized, 1e-4f);
        EXPECT_NEAR(X(), s.angle, 1e-2f);
        EXPECT_NEAR(body->AnchoredPosition().y, s.height, 1e-3f);
        EXPECT_FALSE(animator->IsInTransition(0));
    }

    // Scaled time: a paused game holds the state.
    app->GetTime().SetTimeScale(0.f);
    // The play itself is taken up even at time scale 0: the time goes from 1.4 back to 0 and then
    // stays there.
    animator->Play("Dice_Up", 0, 0.f);
    app->StepFrames(3);
    EXPECT_FLOAT_EQ(Current().normalizedTime, 0.f);
    app->GetTime().SetTimeScale(1.f);

    // A play from the current time keeps a state that already runs, and restarts from 0 otherwise.
    app->StepFrames(2);
    animator->Play("Dice_Up");
    app->StepFrames(1);
    // A restart would read 0 here; 0.2 shows that the running state kept its time.
    EXPECT_NEAR(Current().normalizedTime, 0.2f, 1e-4f);
}

TEST_F(AnimatorTest, ExitTransitionsHandOverAtOnceOrCrossFading) {
    animator->Play("Dice_Down", 0, 0.f);
    // One frame to enter and seven to advance: 0.35 s of 0.4 s is 0.875.
    app->StepFrames(1 + 7);
    EXPECT_TRUE(Current().IsName("Dice_Down"));
    EXPECT_NEAR(Current().normalizedTime, 0.875f, 1e-4f);
    app->StepFrames(1);  // reaches 1: hands over to Idle in the same update
    EXPECT_TRUE(Current().IsName("Idle"));
    EXPECT_FALSE(animator->IsInTransition(0));

    animator->Play("Fade", 0, 0.f);
    // Five frames after entry is 0.25 s of the 0.5 s clip.
    app->StepFrames(1 + 5);  // normalised 0.5: the cross-fade starts
    EXPECT_TRUE(animator->IsInTransition(0));
    // During a fade the state being left still counts as current, and the target is reported as
    // the next one.
    EXPECT_TRUE(Current().IsName("Fade"));
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("Dice_Down"));
    app->StepFrames(1);  // half way: Fade at 0.3 s (30 high, 54 degrees), Down at 0.05 s (43.75 high)
    EXPECT_NEAR(body->AnchoredPosition().y, (30.f + 43.75f) / 2.f, 1e-3f);
    EXPECT_NEAR(X(), 54.f / 2.f, 1e-2f) << "Down does not animate the angle: it fades to its value before";
    app->StepFrames(1);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_TRUE(Current().IsName("Dice_Down"));
    // The target runs from the start of the fade, not from its end: two frames are 0.1 s of 0.4 s.
    EXPECT_NEAR(Current().normalizedTime, 0.25f, 1e-4f);
}

TEST_F(AnimatorTest, SpriteTracksLoopingStatesAndUnknownStates) {
    animator->Play("Click", 0, 0.f);
    app->StepFrames(1);
    EXPECT_EQ(hand->GetSprite(), sprites["up"]);
    // A sprite key holds until the next one, so the image changes exactly at 0.2 s.
    app->StepFrames(4);  // 0.2 s
    EXPECT_EQ(hand->GetSprite(), sprites["press"]);
    app->StepFrames(6);  // 0.5 s: the second loop starts over
    EXPECT_EQ(hand->GetSprite(), sprites["up"]);
    // Normalised time counts whole loops and does not wrap, unlike the time used to sample the
    // clip.
    EXPECT_NEAR(Current().normalizedTime, 1.f, 1e-4f);
    // 15 frames after entry is 0.75 s, or 0.25 s into the second loop, which is past the key at
    // 0.2 s.
    app->StepFrames(5);
    EXPECT_EQ(hand->GetSprite(), sprites["press"]);
    EXPECT_NEAR(Current().normalizedTime, 1.5f, 1e-4f);
    EXPECT_TRUE(Current().loop);

    LogCapture log;
    // An unknown name leaves the running state alone and costs one warning. The capture starts
    // just above, so earlier output is not counted.
    animator->Play("NoSuchState", 0, 0.f);
    app->StepFrames(1);
    EXPECT_TRUE(Current().IsName("Click"));
    EXPECT_EQ(log.Count(LogKind::Warning), 1u);
}

// The waits of a dice roll, polled once per frame as the roll does: an entry wait until the state is
// current, then a play wait until it is left or has played to the end outside a transition.
float WaitForState(Application& app, Animator& animator, int hash, float timeout) {
    float elapsed = 0.f, total = 0.f;
    // Asks the animator again at each call, because the state may have changed with the last
    // frame.
    auto current = [&] { return animator.GetCurrentAnimatorStateInfo(0); };
    while (elapsed < timeout) {
        // Accepts the hash of a short name or of a full path, as the caller may hold either.
        if (current().shortNameHash == hash || current().fullPathHash == hash) break;
        app.StepFrames(1);
        elapsed += app.GetTime().DeltaTime();
    }
    total += elapsed;
    // The play wait gets a full time-out of its own, so the returned total can come close to twice
    // the time-out.
    elapsed = 0.f;
    while (elapsed < timeout) {
        auto info = current();
        // Ends the wait for states with an exit transition at their end. Dice_Down hands over to
        // Idle in the update that reaches 1, so the check on normalised time below never sees it
        // finished.
        if (info.shortNameHash != hash && info.fullPathHash != hash) break;
        // Ends the wait for states that stay current after their end, such as Dice_Up.
        if (info.normalizedTime >= 1.f && !animator.IsInTransition(0)) break;
        app.StepFrames(1);
        elapsed += app.GetTime().DeltaTime();
    }
    return total + elapsed;
}

TEST_F(AnimatorTest, TheRollsPollingEndsWithTheStateNotTheTimeOut) {
    const int up = Animator::StringToHash("Dice_Up"), down = Animator::StringToHash("Dice_Down");
    animator->Play(up, 0, 0.f);
    // One frame to enter and ten to play. The tolerance is far below one frame, so a wait that is
    // a frame too long or too short fails.
    EXPECT_NEAR(WaitForState(*app, *animator, up, 2.f), 0.5f + DT, 1e-4f);
    animator->Play(down, 0, 0.f);
    EXPECT_NEAR(WaitForState(*app, *animator, down, 2.f), 0.4f + DT, 1e-4f);
    EXPECT_TRUE(Current().IsName("Idle"));
    // The Up clip left the angle at 90 and Down does not touch it, so the 0 comes from Idle.
    EXPECT_NEAR(X(), 0.f, 1e-3f);

    // A state that is never entered costs the entry wait's time-out, then ends the play wait at once.
    animator->Play("Missing", 0, 0.f);
    // The tolerance is a whole frame because the summed float steps may end just short of 2 and
    // need one more.
    EXPECT_NEAR(WaitForState(*app, *animator, Animator::StringToHash("Missing"), 2.f), 2.f, DT);
}

TEST(AnimatorAssets, MalformedClipsAndControllersAreRefusedWithTheField) {
    struct Case {
        // Holds the JSON of a clip in the first loop and that of a controller in the second.
        const char* clip;
        const char* error;
    };
    for (const Case& c :
         {Case{R"({"curves": []})", "length must be a number"},
          Case{R"({"length": 1, "curves": [{"property": "size.x", "keys": [[0, 1]]}]})",
               "curves[0].property 'size.x' is not animatable"},
          Case{R"({"length": 1, "curves": [{"property": "localScale.x", "keys": [[0]]}]})",
               "curves[0].keys[0] must be [time, value]"},
          Case{R"({"length": 1, "sprites": [{"keys": [[0, 3]]}]})", "sprites[0].keys[0] must be [time, sprite key]"}}) {
        try {
            AnimationClip::Parse(json::parse(c.clip), "c");
            // Reached only if Parse accepted the text; it marks the test as failed and lets the
            // remaining cases run.
            ADD_FAILURE() << c.clip;
        } catch (const std::runtime_error& e) {
            // Searches for a part of the message, so the parser may add context such as the name
            // of the clip around it.
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
    for (const Case& c :
         {Case{R"({"layers": []})", "at least one layer"},
          Case{R"({"layers": [{"states": [{"name": "A"}, {"name": "A"}]}]})", "repeats the state 'A'"},
          Case{R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "B"}]}]}]})", "unknown state 'B'"},
          Case{R"({"layers": [{"defaultState": "B", "states": [{"name": "A"}]}]})", "unknown state 'B'"},
          Case{R"({"layers": [{"states": [{"name": "A", "clip": "gone"}]}]})", "'gone' is not available"}}) {
        try {
            // The resolver returns null for any key. That matters only to the last case, the one
            // whose state names a clip; the others must fail for their own reason.
            AnimatorController::Parse(json::parse(c.clip), "c",
                                      [](const std::string&) { return std::shared_ptr<const AnimationClip>(); });
            ADD_FAILURE() << c.clip;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}

}  // namespace
