/*
 * Checks text effects by reading the vertices of laid-out labels: tracks that move, scale or
 * rotate characters, a sequencer that turns steps into such tracks, a curve deformation, a
 * per-character pop and layered titles. The fixture supplies a canvas and a clock of 10 ms frames.
 * Track tests tick an idle animator by hand, while pop tests step the application so that its
 * routines advance. In both, the label's mesh must be laid out before an effect starts, because
 * expected positions are measured from that rest geometry.
 */
#include "feedback/text/CurvedRichText.h"
#include "feedback/text/GlyphMeshAnimationSequencer.h"
#include "feedback/text/GlyphMeshAnimator.h"
#include "feedback/text/GlyphPerCharacterPop.h"
#include "feedback/text/GlyphTextLayerAnimator.h"
#include "ui/elements/AnimatedText.h"

#include "engine/core/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Text.h"
#include "support/SceneHost.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace ZAV::Runtime::Services::Animation;
using Engine::Vector3;
using Engine::Vertex;

// A headless application with canvases (for the default font) and one wide label.
class TextEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        canvas = Engine::GameObject::Create("canvas");
        canvas->AddComponent<Engine::RectTransform>();
        canvas->AddComponent<Engine::Canvas>();
    }
    static Engine::ApplicationOptions Options() {
        Engine::ApplicationOptions options;
        options.backend = Engine::Backend::Headless;
        options.renderer = Engine::RendererKind::Null;
        // Frames of 10 ms: the pop's 40 ms stagger is a whole number of frames.
        options.timeStep = 0.01;
        return options;
    }

    // Lays the text out at once, so a test can read its vertices without stepping a frame. Without
    // a parent the label goes under the fixture's canvas, which must therefore exist already.
    Engine::Text* Label(const std::string& text, Engine::GameObject* parent = nullptr,
                        const std::string& name = "label") {
        auto* object = Engine::GameObject::Create(name, parent ? parent : canvas);
        object->AddComponent<Engine::RectTransform>()->SetSizeDelta({2000, 200});
        auto* label = object->AddComponent<Engine::Text>();
        label->SetText(text);
        label->ForceMeshUpdate();
        return label;
    }
    // The label's rest geometry, laid out afresh on a twin label.
    static std::vector<std::vector<Vertex>> Meshes(Engine::Text& label) {
        // Copies the vertices as they are now, one inner vector per mesh. Call it before an effect
        // deforms the label, or the deformed shape is taken for the rest shape.
        std::vector<std::vector<Vertex>> out;
        for (const auto& m : label.GetTextInfo().meshInfo) out.push_back(m.vertices);
        return out;
    }
    // The first vertex of the n-th visible character.
    static Vertex Corner(Engine::Text& label, int n) {
        // The count goes down only on visible characters, because && skips the decrement for the
        // others. In "A B", n = 1 therefore finds B, not the space. Running out of characters
        // fails the test and returns a default vertex.
        for (const auto& c : label.GetTextInfo().characterInfo)
            if (c.isVisible && n-- == 0)
                return label.GetTextInfo()
                    .meshInfo[static_cast<size_t>(c.materialReferenceIndex)]
                    .vertices[static_cast<size_t>(c.vertexIndex)];
        ADD_FAILURE() << "no such character";
        return {};
    }
    // An animator that no runner drives: the test ticks it by hand.
    GlyphMeshAnimator* IdleAnimator(Engine::Text* label) {
        // The object is made inactive before the component is added, so frames do not advance the
        // animator and its time is exactly the sum of the Tick calls.
        auto* object = Engine::GameObject::Create("animator");
        object->SetActive(false);
        auto* animator = object->AddComponent<GlyphMeshAnimator>();
        animator->_texts = {label};
        return animator;
    }

    TestSupport::SceneHost _host{Options()};
    Engine::GameObject* canvas = nullptr;
};

TEST_F(TextEffectTest, SequentialStepsStartWhenThePreviousStepsLastCharacterEnds) {
    struct Case {
        float timeScale;
        float secondStepDelay;
        float expectedSecondStart;
    };
    // Two steps of 0.5 s, 0.05 s per character, five characters: 0.5 + 0.05 * 4. Step delays are not scaled.
    const Case cases[] = {{1.f, 0.f, 0.7f}, {2.f, 0.f, 1.4f}, {1.f, 0.25f, 0.95f}, {2.f, 0.25f, 1.65f}};
    // With scale 2 and delay 0.25 the first step lasts (0.5 + 0.05 * 4) * 2 = 1.4 s, and the delay
    // is added unscaled: 1.65 s.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "time scale " << c.timeScale << ", delay " << c.secondStepDelay);
        auto* label = Label("HELLO");
        auto* animator = IdleAnimator(label);
        auto* sequencer = label->GetGameObject().AddComponent<GlyphMeshAnimationSequencer>();
        sequencer->_animator = animator;
        sequencer->_timeScale = c.timeScale;
        GlyphMeshAnimationSequencer::Step step;
        step.Type = GlyphMeshAnimationSequencer::TrackType::Move;
        step.Value = {0, 10, 0};
        step.PerCharacterDelay = 0.05f;
        // Both entries are copies, so the delay set on the second leaves the first at 0.
        sequencer->_sequence.Steps = {step, step};
        sequencer->_sequence.Steps[1].Delay = c.secondStepDelay;
        sequencer->PlaySequence();

        // PlaySequence queues both tracks straight away and expresses the sequence through their
        // delays, so the timing can be read without a single tick.
        const auto& tracks = animator->Tracks();
        ASSERT_EQ(tracks.size(), 2u);
        EXPECT_FLOAT_EQ(tracks[0].Delay, 0.f);
        EXPECT_FLOAT_EQ(tracks[1].Delay, c.expectedSecondStart);
        for (const auto& track : tracks) {
            EXPECT_FLOAT_EQ(track.Duration, 0.5f * c.timeScale);
            EXPECT_FLOAT_EQ(track.PerCharDelay, 0.05f * c.timeScale);
        }
        Engine::GameObject::Destroy(&label->GetGameObject());
        Engine::GameObject::Destroy(&animator->GetGameObject());
        _host.Step();
    }
}

TEST_F(TextEffectTest, SequencerStepsMapToTracksAndBadStepsDoNothing) {
    auto* label = Label("AB");
    auto* animator = IdleAnimator(label);
    auto* sequencer = label->GetGameObject().AddComponent<GlyphMeshAnimationSequencer>();
    sequencer->_animator = animator;
    using T = GlyphMeshAnimationSequencer::TrackType;
    GlyphMeshAnimationSequencer::Step squash;
    squash.Type = T::VerticalSquash;
    GlyphMeshAnimationSequencer::Step toInitial;
    toInitial.Type = T::RotateFromToInitial;
    toInitial.Value = {0, 0, 90};
    GlyphMeshAnimationSequencer::Step disabled;
    disabled.Enabled = false;
    sequencer->_sequence.Steps = {squash, toInitial, disabled};

    // Three indices that must be ignored: 2 is a disabled step, 3 is one past the end and -1 lies
    // before the start.
    sequencer->PlayStep(2);
    sequencer->PlayStep(3);
    sequencer->PlayStep(-1);
    EXPECT_TRUE(animator->Tracks().empty());

    sequencer->PlayStep(0);
    sequencer->PlayStep(1);
    const auto& tracks = animator->Tracks();
    ASSERT_EQ(tracks.size(), 2u);
    // A squash has no track type of its own; it becomes a scale from full size. The step sets no
    // Value, so 1.2 and 0.8 are what the sequencer supplies by default.
    EXPECT_EQ(tracks[0].Type, GlyphMeshAnimator::TrackType::Scale);
    EXPECT_EQ(tracks[0].FromValue, (Vector3{1, 1, 1}));
    EXPECT_EQ(tracks[0].Value, (Vector3{1.2f, 0.8f, 1}));  // wider and lower
    EXPECT_EQ(tracks[1].Type, GlyphMeshAnimator::TrackType::RotateToInitial);
    // For a "to initial" step the given value is the start and zero rotation the end, the reverse
    // of a plain rotation by that value.
    EXPECT_EQ(tracks[1].FromValue, (Vector3{0, 0, 90}));
    EXPECT_EQ(tracks[1].Value, (Vector3{}));
}

TEST_F(TextEffectTest, TracksStaggerAnimatedCharactersAndPoseFromRest) {
    auto* label = Label("A B");
    auto rest = Meshes(*label);
    auto* animator = IdleAnimator(label);
    // Each character moves for 0.1 s, with 0.5 s between starts: A from 0 to 0.1 s and B from 0.5
    // to 0.6 s. Were the space counted, B would start at 1.0 s.
    animator->MoveBy({0, 10, 0}, 0.1f, std::nullopt, 0.f, 0.5f);
    const float restA = Corner(*label, 0).y;
    const float restB = Corner(*label, 1).y;

    animator->Tick(0.2f);
    EXPECT_FLOAT_EQ(Corner(*label, 0).y, restA + 10);
    EXPECT_FLOAT_EQ(Corner(*label, 1).y, restB) << "the space takes no stagger step, B waits one";
    animator->Tick(0.35f);  // 0.55 s: B is halfway
    EXPECT_NEAR(Corner(*label, 1).y, restB + 5, 1e-3);
    EXPECT_FLOAT_EQ(Corner(*label, 0).y, restA + 10) << "poses do not accumulate";
    // The clock reaches 0.65 s, past B's end at 0.6 s, so the track is finished and removed.
    animator->Tick(0.1f);
    EXPECT_TRUE(animator->Tracks().empty());
    EXPECT_FLOAT_EQ(Corner(*label, 1).y, restB + 10) << "the final pose stays without restore";

    // With restore the labels go back to rest after the last track.
    animator->_restoreOnComplete = true;
    animator->MoveBy({0, 10, 0}, 0.1f);
    // No stagger this time, so one tick finishes both characters. The label stood 10 higher from
    // the previous move, yet it returns to the laid-out height, not to where this move began.
    animator->Tick(0.2f);
    EXPECT_EQ(Meshes(*label).size(), rest.size());
    EXPECT_FLOAT_EQ(Corner(*label, 0).y, restA);
    EXPECT_FLOAT_EQ(Corner(*label, 1).y, restB);
}

TEST_F(TextEffectTest, SnappedTracksHoldWaitingCharactersAtTheirStartAndCurvesMayOvershoot) {
    auto* label = Label("AB");
    auto* animator = IdleAnimator(label);
    // The last two arguments are the starting scale and the switch that applies it while a
    // character waits. With 1 s of stagger, B is still waiting when the clock shows 0.05 s.
    animator->ScaleBy({1, 1, 1}, 0.1f, std::nullopt, 0.f, 1.f, Vector3{0, 0, 0}, true);
    animator->Tick(0.05f);
    // B has not started: collapsed to its centre (invisible) rather than at rest.
    auto b0 = Corner(*label, 1);
    const auto& info = label->GetTextInfo();
    const auto& bInfo = info.characterInfo[1];
    // Vertex +2 is the corner diagonally opposite the first. When the two coincide, the character
    // has no width and no height.
    auto b2 = info.meshInfo[static_cast<size_t>(bInfo.materialReferenceIndex)]
                  .vertices[static_cast<size_t>(bInfo.vertexIndex) + 2];
    EXPECT_FLOAT_EQ(b0.x, b2.x);
    EXPECT_FLOAT_EQ(b0.y, b2.y);

    auto* other = Label("A", nullptr, "other");
    const float rest = Corner(*other, 0).y;
    auto* overshoot = IdleAnimator(other);
    // The curve ends at 1.5 instead of 1. The move follows it to 10 * 1.5 = 15, whereas the
    // rotation would reach 135 degrees and is held at 90.
    Engine::AnimationCurve curve({{0, 0, 0, 0}, {1, 1.5f, 0, 0}});
    overshoot->MoveBy({0, 10, 0}, 0.1f, curve);
    overshoot->RotateBy({0, 0, 90}, 0.1f, curve);
    overshoot->Tick(0.1f);
    auto v = Corner(*other, 0);
    // A quarter turn at most: the rotation is clamped, the move is not (15 for 10).
    auto info2 = other->GetTextInfo();
    auto& c = info2.characterInfo[0];
    auto& verts = info2.meshInfo[static_cast<size_t>(c.materialReferenceIndex)].vertices;
    float cy = 0;
    // Turning a character about its own centre leaves the average of its four corners in place, so
    // this average measures the move alone.
    for (int j = 0; j < 4; ++j) cy += verts[static_cast<size_t>(c.vertexIndex + j)].y;
    cy /= 4;
    auto* twin = Label("A", nullptr, "twin");
    auto& tv = twin->GetTextInfo().meshInfo[0].vertices;
    float restCy = (tv[0].y + tv[1].y + tv[2].y + tv[3].y) / 4;
    EXPECT_NEAR(cy, restCy + 15, 1e-3);
    (void)rest;
    // Rotated by exactly 90 degrees: the bottom-left corner now lies at the centre's x plus its old y offset.
    float restCx = (tv[0].x + tv[1].x + tv[2].x + tv[3].x) / 4;
    // A positive quarter turn takes an offset (dx, dy) to (-dy, dx), so the new x offset is the
    // old y offset with its sign changed.
    EXPECT_NEAR(v.x - restCx, -(tv[0].y - restCy), 1e-2);
}

TEST_F(TextEffectTest, SineArcIsARampFromTheLeftEdgeToTheRight) {
    auto* label = Label("WAVE");
    auto rest = Meshes(*label);
    auto* curved = label->GetGameObject().AddComponent<CurvedRichText>();
    curved->_mode = CurvedRichText::DeformMode::SineArc;
    curved->ApplyNow();

    // The horizontal extent is taken over all meshes of the undeformed label, since the curve
    // places each vertex by its share t of the whole width.
    float minX = 1e9f, maxX = -1e9f;
    for (const auto& m : rest)
        for (const auto& v : m) {
            minX = std::min(minX, v.x);
            maxX = std::max(maxX, v.x);
        }
    const auto& bent = label->GetTextInfo().meshInfo;
    int left = 0, right = 0;
    for (size_t m = 0; m < rest.size(); ++m)
        for (size_t i = 0; i < rest[m].size(); ++i) {
            float dy = bent[m].vertices[i].y - rest[m][i].y;
            float t = (rest[m][i].x - minX) / (maxX - minX);
            // The height change is 25 * sin((t - 0.5) * pi): -25 at the left edge, 0 in the middle
            // and 25 at the right edge.
            EXPECT_NEAR(dy, std::sin((t - 0.5f) * 3.14159265f) * 25.f, 1e-3);
            if (rest[m][i].x == minX) {
                EXPECT_NEAR(dy, -25.f, 1e-4);
                ++left;
            }
            if (rest[m][i].x == maxX) {
                EXPECT_NEAR(dy, 25.f, 1e-4);
                ++right;
            }
        }
    // Shows that the edge checks inside the loop really ran, on at least one vertex at either
    // side.
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);

    // A new text is bent again when it is laid out.
    label->SetText("WAVES");
    label->ForceMeshUpdate();
    const auto& info = label->GetTextInfo();
    float lowest = 1e9f;
    for (const auto& m : info.meshInfo)
        for (const auto& v : m.vertices) lowest = std::min(lowest, v.y);
    auto* twin = Label("WAVES", nullptr, "twin");
    float twinLowest = 1e9f;
    for (const auto& m : twin->GetTextInfo().meshInfo)
        for (const auto& v : m.vertices) twinLowest = std::min(twinLowest, v.y);
    // The left edge sinks by 25, so a bent text must reach clearly below an unbent twin; the 20
    // leaves a margin of 5.
    EXPECT_LT(lowest, twinLowest - 20.f);
}

// Frames until every routine of the pop has ended, in seconds of the manual clock.
double RunUntilDone(Engine::Application& app, const std::vector<GlyphPerCharacterPop*>& pops) {
    double start = app.GetTime().GameTime();
    // The cap of 600 frames, 6 s at 10 ms each, ends the loop if a routine never finishes. The
    // check comes before the step, so pops that are already done add no time.
    for (int frame = 0; frame < 600; ++frame) {
        bool running = false;
        for (auto* p : pops) running = running || p->RunningRoutineCount() > 0;
        if (!running) break;
        app.StepFrames(1);
    }
    return app.GetTime().GameTime() - start;
}

TEST_F(TextEffectTest, PopTakesStaggerPerCharacterPlusOneGrowAndSquish) {
    auto* label = Label("ABCDEFGHIJ");
    auto rest = Meshes(*label);
    auto* pop = label->GetGameObject().AddComponent<GlyphPerCharacterPop>();
    // Play collapses the characters itself: the corners are compared before any frame is stepped,
    // and on the last letter, whose own turn comes 0.36 s later.
    pop->Play();
    // All characters collapse at once.
    auto first = Corner(*label, 9);
    const auto& c9 = label->GetTextInfo().characterInfo[9];
    auto opposite = label->GetTextInfo()
                        .meshInfo[static_cast<size_t>(c9.materialReferenceIndex)]
                        .vertices[static_cast<size_t>(c9.vertexIndex) + 2];
    EXPECT_FLOAT_EQ(first.x, opposite.x);

    double total = RunUntilDone(_host.App(), {pop});
    // 0.04 * 9 + 0.5 + 0.12 = 0.98 s, plus the frames' rounding.
    EXPECT_NEAR(total, 0.98, 0.03);
    // Every character back at its laid-out place.
    const auto& now = label->GetTextInfo().meshInfo;
    for (size_t m = 0; m < rest.size(); ++m)
        for (size_t i = 0; i < rest[m].size(); ++i) {
            EXPECT_NEAR(now[m].vertices[i].x, rest[m][i].x, 1e-3);
            EXPECT_NEAR(now[m].vertices[i].y, rest[m][i].y, 1e-3);
        }
}

TEST_F(TextEffectTest, PopWithoutStaggerStartsEveryCharacterInOneFrameAndSkipsSpaces) {
    auto* label = Label("A B C");
    auto* pop = label->GetGameObject().AddComponent<GlyphPerCharacterPop>();
    GlyphPerCharacterPop::Settings settings;
    settings.Stagger = 0.f;
    settings.Duration = 0.f;  // kept: not above 0
    settings.SquishDuration = 0.2f;
    pop->ApplySettings(settings);
    // A stagger of 0 is a valid setting and is taken over, while a duration of 0 is ignored and
    // the earlier 0.5 stays. A negative stagger ends up as 0.
    EXPECT_FLOAT_EQ(pop->CaptureSettings().Stagger, 0.f);
    EXPECT_FLOAT_EQ(pop->CaptureSettings().Duration, 0.5f);
    settings.Stagger = -1.f;
    pop->ApplySettings(settings);
    EXPECT_FLOAT_EQ(pop->CaptureSettings().Stagger, 0.f);

    pop->Play();
    // Three visible characters, three per-character routines, the staggering one already done.
    EXPECT_EQ(pop->RunningRoutineCount(), 3);
    EXPECT_FALSE(pop->IsStaggering());
}

TEST_F(TextEffectTest, LayeredTitlePopsEveryLayerInStep) {
    auto* title = Engine::GameObject::Create("title", canvas);
    title->AddComponent<Engine::RectTransform>();
    std::vector<Engine::Text*> layers;
    for (const char* name : {"fill", "outline", "shadow"}) layers.push_back(Label("POP", title, name));
    for (auto* layer : layers) {
        auto* pop = layer->GetGameObject().AddComponent<GlyphPerCharacterPop>();
        pop->_stagger = 0.3f;  // overridden by the shared settings
    }
    auto* animator = title->AddComponent<GlyphTextLayerAnimator>();
    // Needs the layers to exist as children of the title already; the assertion after it makes
    // sure that all three were found before anything is compared.
    animator->DiscoverLayers();
    ASSERT_EQ(animator->_layers.size(), 3u);
    animator->_sharedSettings.Stagger = 0.1f;
    animator->Play();
    // The first comparison comes before any step and covers the state right after Play. The 50
    // frames span 0.5 s, and with a stagger of 0.1 the third letter starts at 0.2 s, well inside
    // that.
    for (int frame = 0; frame < 50; ++frame) {
        for (size_t l = 1; l < layers.size(); ++l) {
            const auto& a = layers[0]->GetTextInfo().meshInfo;
            const auto& b = layers[l]->GetTextInfo().meshInfo;
            // Stops the test on differing mesh counts, which would otherwise send the indexing
            // below out of range.
            ASSERT_EQ(a.size(), b.size());
            for (size_t m = 0; m < a.size(); ++m)
                for (size_t i = 0; i < a[m].vertices.size(); ++i) {
                    ASSERT_FLOAT_EQ(a[m].vertices[i].x, b[m].vertices[i].x) << "frame " << frame;
                    ASSERT_FLOAT_EQ(a[m].vertices[i].y, b[m].vertices[i].y) << "frame " << frame;
                }
        }
        _host.Step();
    }
    EXPECT_FLOAT_EQ(layers[2]->GetGameObject().GetComponent<GlyphPerCharacterPop>()->CaptureSettings().Stagger, 0.1f);
}

}  // namespace

namespace {

TEST_F(TextEffectTest, AnimatedTextFillsEverySetLayerAndPlaysItsSequence) {
    auto* root = Engine::GameObject::Create("animated", canvas);
    root->AddComponent<Engine::RectTransform>();
    auto* fill = Label("", root, "fill");
    auto* shadow = Label("", root, "shadow");
    shadow->GetGameObject().SetActive(false);
    auto* animated = root->AddComponent<ZAV::Runtime::Services::AnimatedText>();
    // The list holds an empty slot and a label whose object is inactive. SetText has to pass over
    // the first, and both fill and activate the second.
    animated->_layers = {fill, nullptr, shadow};
    animated->Play();  // no sequencer: nothing

    animated->SetText("GO");
    EXPECT_EQ(fill->GetText(), "GO");
    EXPECT_EQ(shadow->GetText(), "GO");
    EXPECT_TRUE(shadow->GetGameObject().ActiveSelf());

    auto* animator = IdleAnimator(fill);
    auto* sequencer = root->AddComponent<GlyphMeshAnimationSequencer>();
    sequencer->_animator = animator;
    // A step left at its defaults is enabled and yields one track, so the count of 1 below shows
    // that Play reached the animator through the sequencer.
    sequencer->_sequence.Steps = {GlyphMeshAnimationSequencer::Step{}};
    animated->_meshAnimator = sequencer;
    animated->Play();
    EXPECT_EQ(animator->Tracks().size(), 1u);
}

}  // namespace
