/*
 * Turns a preset, a duration and options into a running tween or a sequence of phases on a
 * transform. CreateTween and CreateSequence clean the options, settle the ease and then build;
 * loop settings come last. Single movements go through BuildTween, while animations made of phases
 * are appended to a sequence. Builders need a live target and a running tween manager, and
 * failures are logged and give back an empty handle. Tween callbacks hold weak handles and check
 * them at each update, since a target can die while its animation runs.
 */
#include "feedback/animation/AnimationPresetLibrary.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/GraphicTweens.h"
#include "engine/scene/Quaternion.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "feedback/animation/AnimationConstants.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <utility>

namespace ZAV::Runtime::Services::Animation {

namespace {

using Engine::Quaternion;
using Engine::Ref;
using Engine::Transform;
using Engine::Tween;
using Engine::Vector2;
using Engine::Vector3;
using P = AnimationPresetType;

constexpr const char* PREFIX = AnimationConstants::LogPrefix;

// Shared by the whole library; the building of the four scale and pop presets reads it to decide
// whether to log.
bool g_verbose = false;
// The points of the most recent path move, kept for PathMoveBuffer. Running moves do not read it.
std::array<Vector3, 5> g_pathBuffer{};

// Returns null after a warning when no manager runs, so each caller has to check and give back an
// empty handle before it changes the target.
Engine::TweenManager* Manager() {
    Engine::TweenManager* manager = Engine::TweenManager::Current();
    if (!manager) Engine::Log::Warning("[Tween] no tween manager is running; the tween was not made");
    return manager;
}

// Accepts a dead target, because the failure warnings need a name even then.
std::string NameOf(const Ref<Transform>& target) {
    return target.IsAlive() ? target->GetGameObject().Name() : std::string("null");
}

std::string Vec(Vector3 v) {
    return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z);
}

// The end of a turn of the start's euler angles by `delta`, reached along the shortest arc.
Tween TurnBy(const Ref<Transform>& target, Vector3 delta, float duration) {
    return Engine::TransformTweens::LocalRotateDerived(
        target, [delta](const Quaternion& current) { return Quaternion::Euler(current.EulerAngles() + delta); },
        duration);
}

Tween ScaleBy(const Ref<Transform>& target, float factor, float duration) {
    return Engine::TransformTweens::ScaleDerived(
        target,
        [factor](const Vector3& s) {
            return std::pair{s, s * factor};
        },
        duration);
}

// Fades through a CanvasGroup, which is added when the object has none. The alpha jumps to `from`
// here, so the target does not show its old alpha until the first update.
Tween Fade(const Ref<Transform>& target, float from, float to, float duration) {
    auto* group = target->GetGameObject().GetOrAddComponent<Engine::CanvasGroup>();
    group->SetAlpha(from);
    return Engine::GraphicTweens::Fade(Ref<Engine::CanvasGroup>(group), to, duration);
}

// Unlike Fade, this does not add the component it needs: without an Image it warns and returns an
// empty tween, which CreateTween then reports as a failure as well. The manager is checked before
// the fill is set, so a failed call leaves the image as it was.
Tween Fill(const Ref<Transform>& target, float from, float to, float duration) {
    auto* image = target->GetGameObject().GetComponent<Engine::Image>();
    if (!image) {
        Engine::Log::Warning("[AnimationPresetLibrary] FillAmount preset requires an Image component on " +
                             NameOf(target) + ".");
        return {};
    }
    Engine::TweenManager* manager = Manager();
    if (!manager) return {};
    Ref<Engine::Image> handle(image);
    handle->SetFillAmount(from);
    return manager
        ->Value(from, to, duration,
                [handle](float v) {
                    if (auto* i = handle.Get()) i->SetFillAmount(v);
                })
        .SetTarget(handle);
}

// Points to the side where the offset end of the slide lies, so the in and out presets of one side
// share a direction. SlideInFromLeft starts at the left offset and SlideOutToLeft finishes there.
// The two bottom presets are served by the default case.
Vector3 SlideDirection(P preset) {
    switch (preset) {
        case P::SlideInFromLeft:
        case P::SlideOutToLeft:
            return {-1.f, 0.f, 0.f};
        case P::SlideInFromRight:
        case P::SlideOutToRight:
            return {1.f, 0.f, 0.f};
        case P::SlideInFromTop:
        case P::SlideOutToTop:
            return {0.f, 1.f, 0.f};
        default:
            return {0.f, -1.f, 0.f};
    }
}

Tween Slide(const Ref<Transform>& target, P preset, float duration, float intensity,
            const AnimationPresetOptions& options) {
    // Relies on the four slide-in presets standing next to each other in the enum; a preset
    // inserted between them would count as a slide-in.
    bool slideIn = preset >= P::SlideInFromLeft && preset <= P::SlideInFromBottom;
    Vector3 startOffset;
    Vector3 finishOffset;
    // Custom positions supply both ends, and the preset's direction and the intensity then have no
    // effect. Otherwise just one end is displaced: the start for a slide-in, the finish for a
    // slide-out.
    if (options.UseCustomSlidePositions) {
        startOffset = options.RelativeStartPosition;
        finishOffset = options.RelativeFinishPosition;
    } else {
        Vector3 offset = AnimationPresetLibrary::CalculateSlideOffset(target, SlideDirection(preset), intensity);
        (slideIn ? startOffset : finishOffset) = offset;
    }
    // UI elements move by their anchored position, in two dimensions, so the z of a custom offset
    // is dropped. Other transforms keep all three.
    if (auto rect = target.As<Engine::RectTransform>()) {
        Vector2 from = startOffset.XY();
        Vector2 to = finishOffset.XY();
        return Engine::TransformTweens::AnchorMoveDerived(
            rect,
            [from, to](const Vector2& a) {
                return std::pair{a + from, a + to};
            },
            duration);
    }
    return Engine::TransformTweens::MoveDerived(
        target,
        [startOffset, finishOffset](const Vector3& w) {
            return std::pair{w + startOffset, w + finishOffset};
        },
        duration);
}

// Moves the target along a curve through five points, which are stored relative to its local
// position at the time of the call. The destination is also read once, here, so a path target that
// moves later does not bend the path.
Tween PathMove(const Ref<Transform>& target, float duration, float intensity, const AnimationPresetOptions& options) {
    Engine::TweenManager* manager = Manager();
    if (!manager) return {};
    Vector3 p0 = target->LocalPosition();
    Vector3 destination = options.PathTargetTransform.IsAlive() ? options.PathTargetTransform->LocalPosition()
                                                                : options.PathTargetPosition;
    Vector3 delta = destination - p0;
    std::array<Vector3, 5> points{};
    // A destination closer than 0.00001 units counts as none, which also avoids a division by a
    // zero length below. The target then makes a round trip through a diamond: at intensity 1 it
    // passes (20, 10), (0, 20) and (-20, 10) and returns. Lower intensities do not shrink it.
    if (Vector3::Dot(delta, delta) < 1e-10f) {
        float k = std::max(intensity, 1.f);
        points = {Vector3{0.f, 0.f, 0.f}, Vector3{20.f * k, 10.f * k, 0.f}, Vector3{0.f, 20.f * k, 0.f},
                  Vector3{-20.f * k, 10.f * k, 0.f}, Vector3{0.f, 0.f, 0.f}};
    } else {
        float length = delta.Magnitude();
        Vector3 n = delta / length;
        Vector3 side = Vector3::Cross(n, {0.f, 0.f, 1.f});
        // The cross product gives a sideways direction in the XY plane, but it vanishes for a move
        // along z, so the y axis takes over there.
        if (Vector3::Dot(side, side) < 0.001f) side = {0.f, 1.f, 0.f};
        float sideLength = side.Magnitude();
        side = sideLength > 1e-5f ? side / sideLength : Vector3::Zero();
        // The curve swings to one side and then to the other. A move of 100 units along x at
        // intensity 1 has a bend of 25 and passes (33, -25) and (66, 25) before it reaches (100,
        // 0).
        float bend = std::max(intensity, 0.2f) * length * 0.25f;
        // The end is listed twice, so the target arrives at three quarters of the tween. The last
        // quarter carries it slightly past the end and brings it back.
        points = {Vector3::Zero(), delta * 0.33f + side * bend, delta * 0.66f - side * bend, delta, delta};
    }
    g_pathBuffer = points;
    // Each move keeps its own points: a shared buffer would bend a running move onto the next one's path.
    return manager
        ->Value(0.f, 1.f, duration,
                [target, p0, points](float v) {
                    if (auto* t = target.Get()) {
                        t->SetLocalPosition(p0 + AnimationPresetLibrary::EvaluateCatmullRomPath(points, v));
                    }
                })
        .SetTarget(target);
}

// Held through a shared pointer by Orbit and Spiral, so that copies of the callback work on the
// same circle and it is fixed just once.
struct CircleState {
    bool fixed = false;
    Vector3 centre;
    float radius = 0.f;
};

// The centre and radius of an orbit or spiral, read when it first moves.
void FixCircle(CircleState& state, const Transform& target, const AnimationPresetOptions& options,
               float automaticRadius) {
    // Set first, so that later updates keep this circle. Reading the position again would measure
    // from a target that is already moving.
    state.fixed = true;
    Vector3 local = target.LocalPosition();
    if (options.OrbitCenterTransform.IsAlive()) {
        Vector3 world = options.OrbitCenterTransform->Position();
        // The target is moved by its local position, so the world position of the centre has to be
        // brought into the space of its parent.
        Vector3 centre = target.Parent() ? target.Parent()->InverseTransformPoint(world) : world;
        state.centre = centre + options.OrbitCenterOffset;
        float distance = Vector3::Distance(local, state.centre);
        // An explicit radius wins, then the present distance to the centre. The automatic radius
        // is used when the target sits practically on the centre, where the distance would give no
        // circle.
        state.radius = options.OrbitRadius > 0.f ? options.OrbitRadius : distance > 0.001f ? distance : automaticRadius;
    } else {
        state.radius = options.OrbitRadius > 0.f ? options.OrbitRadius : automaticRadius;
        // Angle 0 lies to the right of the centre. Placing the centre one radius to the left
        // therefore starts the motion at the target's own position when no offset is given: with x
        // = 50 and a radius of 20, the centre is at x = 30.
        state.centre = local + options.OrbitCenterOffset - Vector3{state.radius, 0.f, 0.f};
    }
}

Tween Orbit(const Ref<Transform>& target, float duration, float intensity, const AnimationPresetOptions& options) {
    Engine::TweenManager* manager = Manager();
    if (!manager) return {};
    // At intensity 1 the automatic radius is 20; weak intensities stop at 5, so the orbit stays
    // visible.
    float automatic = std::max(20.f * intensity, 5.f);
    auto state = std::make_shared<CircleState>();
    return manager
        ->Value(0.f, 360.f, duration,
                [target, state, options, automatic](float degrees) {
                    auto* t = target.Get();
                    if (!t) return;
                    if (!state->fixed) FixCircle(*state, *t, options, automatic);
                    float a = degrees * std::numbers::pi_v<float> / 180.f;
                    t->SetLocalPosition({state->centre.x + std::cos(a) * state->radius,
                                         state->centre.y + std::sin(a) * state->radius, state->centre.z});
                })
        .SetTarget(target);
}

// Circles the centre while the radius shrinks evenly to zero, so the target ends on the centre and
// not where it began. Intensity 1 gives an automatic radius of 25 and two turns; weak intensities
// still get a radius of 10 and one turn.
Tween Spiral(const Ref<Transform>& target, float duration, float intensity, const AnimationPresetOptions& options) {
    Engine::TweenManager* manager = Manager();
    if (!manager) return {};
    float automatic = std::max(25.f * intensity, 10.f);
    float turns = std::max(2.f * intensity, 1.f);
    auto state = std::make_shared<CircleState>();
    return manager
        ->Value(0.f, 1.f, duration,
                [target, state, options, automatic, turns](float v) {
                    auto* t = target.Get();
                    if (!t) return;
                    if (!state->fixed) FixCircle(*state, *t, options, automatic);
                    float a = 2.f * std::numbers::pi_v<float> * turns * v;
                    // An overshooting ease can push `v` outside 0 to 1. Without the clamp the
                    // radius would turn negative and throw the target to the far side of the
                    // centre.
                    float r = state->radius * (1.f - std::clamp(v, 0.f, 1.f));
                    t->SetLocalPosition(
                        {state->centre.x + std::cos(a) * r, state->centre.y + std::sin(a) * r, state->centre.z});
                })
        .SetTarget(target);
}

// A full turn about the vertical axis: a rotation tween would take the shortest arc and not turn at all.
Tween Spin(const Ref<Transform>& target, float duration, float intensity) {
    Engine::TweenManager* manager = Manager();
    if (!manager) return {};
    // Filled at the first update. Each later angle is applied to this rotation and not to the
    // current one, so the turn does not add up from frame to frame.
    auto start = std::make_shared<std::optional<Quaternion>>();
    return manager
        ->Value(0.f, 360.f * intensity, duration,
                [target, start](float degrees) {
                    auto* t = target.Get();
                    if (!t) return;
                    if (!*start) *start = t->LocalRotation();
                    t->SetLocalRotation(Quaternion::AngleAxis(degrees, Vector3::Up()) * **start);
                })
        .SetTarget(target);
}

// Carries the loop type beside the tween, because CreateTween sets the loops again when the
// options ask for looping and has to keep a yoyo a yoyo.
struct Built {
    Tween tween;
    Engine::LoopType loopType = Engine::LoopType::Restart;
};

// Builds the movement of one preset and gives it its ease. CreateTween passes in a live target,
// cleaned options, and a duration and intensity of at least 0.01. An empty tween in the result
// means failure or P::None, and CreateTween logs it.
Built BuildTween(const Ref<Transform>& target, P preset, float d, float intensity,
                 const AnimationPresetOptions& options, const AnimationPresetLibrary::ResolvedEase& ease) {
    using Engine::TransformTweens;
    const float I = intensity;
    Built built;
    Tween& t = built.tween;
    bool shakeOrPunch = false;
    switch (preset) {
        case P::None:
            return built;
        case P::FadeIn:
            t = Fade(target, 0.f, 1.f, d);
            break;
        case P::FadeOut:
            t = Fade(target, 1.f, 0.f, d);
            break;
        case P::FadeCustom:
            t = Fade(target, options.InitialAlpha, options.TargetAlpha, d);
            break;
        // These four presets are built alike; what sets them apart here is the scales in their
        // options.
        case P::ScaleIn:
        case P::ScaleOut:
        case P::PopIn:
        case P::PopOut: {
            if (g_verbose) {
                Engine::Log::Info(fmt::format(
                    "#tween#Building scale tween for {0} from {1} to {2} over {3}s with setInitialScale={4} and "
                    "overrideEase={5}",
                    NameOf(target), Vec(options.InitialScale), Vec(options.TargetScale), d,
                    options.SetInitialScale ? "True" : "False",
                    ease.curve ? std::string("Curve") : std::string(Engine::EaseName(ease.ease))));
            }
            // Applies the start size at once instead of waiting for the tween's first update.
            if (options.SetInitialScale) target->SetLocalScale(options.InitialScale);
            Vector3 from = options.InitialScale;
            Vector3 to = options.TargetScale;
            t = TransformTweens::ScaleDerived(
                target,
                [from, to](const Vector3&) {
                    // Ignores the current scale, so the animation runs between the two configured
                    // sizes even if the target was some other size.
                    return std::pair{from, to};
                },
                d);
            break;
        }
        case P::Pulse:
        case P::Bounce:
            // Each leg takes half the duration and the second plays backwards. At intensity 1 and
            // 0.4 seconds the target grows by 5% in 0.2 seconds and shrinks back in the next 0.2.
            t = ScaleBy(target, 1.f + 0.05f * std::max(I, 0.1f), std::max(d / 2.f, 0.01f));
            // The assignment inside the call also records the loop type in `built`, so the two
            // cannot differ.
            t.SetLoops(2, built.loopType = Engine::LoopType::Yoyo);
            break;
        case P::SlideInFromLeft:
        case P::SlideInFromRight:
        case P::SlideInFromTop:
        case P::SlideInFromBottom:
        case P::SlideOutToLeft:
        case P::SlideOutToRight:
        case P::SlideOutToTop:
        case P::SlideOutToBottom:
            t = Slide(target, preset, d, I, options);
            break;
        case P::MoveBy: {
            // Upward only: 150 units at intensity 1, 75 at 0.5.
            Vector3 rise{0.f, 150.f * I, 0.f};
            t = TransformTweens::MoveDerived(
                target,
                [rise](const Vector3& w) {
                    return std::pair{w, w + rise};
                },
                d);
            break;
        }
        case P::RotateBy:
            t = TurnBy(target, options.RotateByEuler * std::max(I, 0.1f), d);
            // Sets its own loops, which is why CreateTween leaves this preset out. A count of -1
            // is passed on, while 0 and other negative counts become a single cycle.
            if (options.Loop) {
                int cycles = options.LoopCount == -1 ? -1 : std::max(options.LoopCount, 1);
                t.SetLoops(cycles, built.loopType = options.LoopType);
            }
            break;
        case P::RotateTo:
            // Returns the target to no local rotation at all; neither the intensity nor the
            // options choose the angle.
            t = TransformTweens::LocalRotate(target, Quaternion::Identity(), d);
            break;
        case P::Spin:
            t = Spin(target, d, I);
            break;
        // Shakes take their frequency from the constant, while the punches below take theirs from
        // the options. Both position variants leave z alone.
        case P::ShakePosition:
            t = TransformTweens::ShakePosition(target, {30.f * I, 30.f * I, 0.f}, d,
                                               static_cast<float>(AnimationConstants::DefaultVibrato));
            shakeOrPunch = true;
            break;
        case P::ShakeRotation:
            t = TransformTweens::ShakeRotation(target, {0.f, 0.f, 20.f * I}, d,
                                               static_cast<float>(AnimationConstants::DefaultVibrato));
            shakeOrPunch = true;
            break;
        case P::ShakeScale:
            t = TransformTweens::ShakeScale(target, Vector3::One() * (0.2f * I), d,
                                            static_cast<float>(AnimationConstants::DefaultVibrato));
            shakeOrPunch = true;
            break;
        case P::PunchPosition:
            t = TransformTweens::PunchPosition(target, {30.f * I, 30.f * I, 0.f}, d,
                                               static_cast<float>(options.PunchVibrato));
            shakeOrPunch = true;
            break;
        case P::PunchRotation:
            t = TransformTweens::PunchRotation(target, {0.f, 0.f, 20.f * I}, d,
                                               static_cast<float>(options.PunchVibrato));
            shakeOrPunch = true;
            break;
        case P::PunchScale: {
            // The sign decides whether the punch first swells or first shrinks the target: at
            // intensity 1 the strength is 0.2 or -0.2 on each axis.
            float s = 0.2f * I * (options.PunchScaleStartsDown ? -1.f : 1.f);
            t = TransformTweens::PunchScale(target, {s, s, s}, d, static_cast<float>(options.PunchVibrato));
            shakeOrPunch = true;
            break;
        }
        case P::Jump: {
            Vector3 up{0.f, std::max(10.f * I, 0.1f), 0.f};
            t = TransformTweens::LocalMoveDerived(
                target,
                [up](const Vector3& p) {
                    return std::pair{p, p + up};
                },
                d);
            t.SetLoops(1, built.loopType = Engine::LoopType::Yoyo);
            break;
        }
        // The names follow the mirrored direction, not the axis: FlipX turns about the y axis and
        // so swaps left and right, and FlipY turns about the x axis.
        case P::FlipX:
            t = TurnBy(target, {0.f, 180.f, 0.f}, d);
            break;
        case P::FlipY:
            t = TurnBy(target, {180.f, 0.f, 0.f}, d);
            break;
        case P::ScaleLoop:
            // Like Pulse, out and back in two half-length legs, but with twice the growth: 10% at
            // intensity 1.
            t = ScaleBy(target, 1.f + 0.1f * std::max(I, 0.1f), d / 2.f);
            t.SetLoops(2, built.loopType = Engine::LoopType::Yoyo);
            break;
        case P::RotatePingPong:
            // Tilts by 15 degrees at intensity 1 during the first half, and the yoyo brings it
            // back in the second.
            t = TurnBy(target, {0.f, 0.f, std::max(15.f * I, 0.f)}, d / 2.f);
            t.SetLoops(2, built.loopType = Engine::LoopType::Yoyo);
            break;
        case P::PathMove:
            t = PathMove(target, d, I, options);
            break;
        case P::Orbit:
            t = Orbit(target, d, I, options);
            break;
        case P::Spiral:
            t = Spiral(target, d, I, options);
            break;
        case P::FillAmountIn:
            t = Fill(target, 0.f, 1.f, d);
            break;
        case P::FillAmountOut:
            t = Fill(target, 1.f, 0.f, d);
            break;
        // Of the sequence-based presets, Bounce alone has a case above. The others arrive here and
        // yield an empty tween.
        default:
            Engine::Log::Warning(
                fmt::format("{0} Unhandled preset type {1}. Returning empty sequence.", PREFIX, ToString(preset)));
            return built;
    }
    if (t.IsAlive()) {
        // Shakes and punches receive the ease through Standard(). The other tweens go through
        // ApplyTo, which prefers a custom curve.
        if (shakeOrPunch) {
            t.SetEase(ease.Standard());
        } else {
            ease.ApplyTo(t);
        }
    }
    return built;
}

Engine::Sequence PhasesOf(Engine::TweenManager& manager) {
    return manager.NewSequence();
}

// Makes one phase of a sequence. The ease is applied to each phase by itself, so the motion eases
// anew at every phase and not once over the whole sequence.
Tween ScaleTo(const Ref<Transform>& target, Vector3 to, float duration,
              const AnimationPresetLibrary::ResolvedEase& ease) {
    Tween tween = Engine::TransformTweens::Scale(target, to, duration);
    ease.ApplyTo(tween);
    return tween;
}

}  // namespace

// A curve takes precedence over the named ease.
void AnimationPresetLibrary::ResolvedEase::ApplyTo(Engine::Tween& tween) const {
    if (curve) {
        tween.SetEase(*curve);
    } else {
        tween.SetEase(ease);
    }
}

// Two results are equal when their named eases match and they have either no curve or curves with
// the same keys. Times, values and tangents are compared exactly, with no tolerance for rounding.
bool AnimationPresetLibrary::ResolvedEase::operator==(const ResolvedEase& other) const {
    if (ease != other.ease || curve.has_value() != other.curve.has_value()) return false;
    if (!curve) return true;
    const auto& a = curve->Keys();
    const auto& b = other.curve->Keys();
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
               return x.time == y.time && x.value == y.value && x.inTangent == y.inTangent &&
                      x.outTangent == y.outTangent;
           });
}

bool AnimationPresetLibrary::IsSequenceBasedPreset(AnimationPresetType presetType) {
    // Depends on the enum order: SquashStretch, Hover and the three stamps form one block, and
    // Bounce stands apart from it. A sequence preset added outside the block needs its own test
    // here.
    return presetType == P::Bounce || (presetType >= P::SquashStretch && presetType <= P::StampDisappear);
}

const AnimationPresetOptions& AnimationPresetLibrary::DefaultOptions() {
    // Built at the first call and kept until the program ends, so the reference may be held. It
    // stands in wherever a caller passes null options.
    static const AnimationPresetOptions defaults = AnimationPresetOptions::Default();
    return defaults;
}

bool AnimationPresetLibrary::EnableVerboseLogging() {
    return g_verbose;
}
void AnimationPresetLibrary::SetEnableVerboseLogging(bool enabled) {
    g_verbose = enabled;
}

// A view of the shared buffer and not a copy: the next path move overwrites what the caller sees.
std::span<const Vector3, 5> AnimationPresetLibrary::PathMoveBuffer() {
    return g_pathBuffer;
}

// OutBack runs a little past the end and settles, which suits an arrival; InBack draws back before
// it leaves. Presets without a case get OutQuad.
Engine::Ease AnimationPresetLibrary::GetDefaultEase(AnimationPresetType presetType) {
    switch (presetType) {
        case P::Pulse:
        case P::Spin:
            return Engine::Ease::Linear;
        case P::Bounce:
        case P::SlideInFromLeft:
        case P::SlideInFromRight:
        case P::SlideInFromTop:
        case P::SlideInFromBottom:
            return Engine::Ease::OutBack;
        case P::SlideOutToLeft:
        case P::SlideOutToRight:
        case P::SlideOutToTop:
        case P::SlideOutToBottom:
            return Engine::Ease::InBack;
        default:
            return Engine::Ease::OutQuad;
    }
}

AnimationPresetLibrary::ResolvedEase AnimationPresetLibrary::ResolveEase(AnimationPresetType presetType,
                                                                         const AnimationPresetOptions& options) {
    // A named ease type wins at once, and the custom ease and curve in the options are then
    // ignored.
    switch (options.EaseType) {
        case AnimationEaseType::EaseIn:
            return {Engine::Ease::InQuad, std::nullopt};
        case AnimationEaseType::EaseOut:
            return {Engine::Ease::OutQuad, std::nullopt};
        case AnimationEaseType::EaseInOut:
            return {Engine::Ease::InOutQuad, std::nullopt};
        case AnimationEaseType::Linear:
            return {Engine::Ease::Linear, std::nullopt};
        case AnimationEaseType::Default:
        case AnimationEaseType::Custom:
            // Default and Custom are treated alike, so a custom ease counts even when the type is
            // still Default. The value Ease::Custom means "look at the curve".
            if (options.CustomEase != Engine::Ease::Custom) return {options.CustomEase, std::nullopt};
            // One key describes no motion, so a shorter curve falls through to the preset's
            // default ease.
            if (options.CustomCurve && options.CustomCurve->Length() > 1) {
                return {Engine::Ease::Custom, options.CustomCurve};
            }
            return {GetDefaultEase(presetType), std::nullopt};
    }
    return {GetDefaultEase(presetType), std::nullopt};
}

Engine::Tween AnimationPresetLibrary::CreateTween(Engine::Ref<Engine::Transform> target, AnimationPresetType presetType,
                                                  float duration, const AnimationPresetOptions* options,
                                                  bool applyLoopSettings) {
    // Warns but carries on: Bounce still gets a usable tween from BuildTween.
    if (IsSequenceBasedPreset(presetType)) {
        Engine::Log::Warning(
            fmt::format("{0} Preset {1} is sequence-based and should use CreateSequence() for proper looping behavior. "
                        "Creating fallback tween.",
                        PREFIX, ToString(presetType)));
    }
    if (!target.IsAlive()) {
        Engine::Log::Warning("[AnimationPresetLibrary] Cannot create tween: target is null.");
        return {};
    }
    AnimationPresetOptions sanitized = AnimationPresetOptions::Sanitize(options ? *options : DefaultOptions());
    // The floors keep a zero or negative intensity or duration from producing a tween that does
    // nothing.
    float intensity = std::max(sanitized.Intensity, 0.01f);
    float d = std::max(duration, 0.01f);
    ResolvedEase ease = ResolveEase(presetType, sanitized);
    Built built = BuildTween(target, presetType, d, intensity, sanitized, ease);
    if (built.tween.IsAlive()) {
        // RotateBy has already set its loops. For the out-and-back presets this replaces their two
        // cycles, and the count then means single legs: a Pulse with 4 loops pulses twice, and
        // with 3 it ends enlarged.
        if (applyLoopSettings && presetType != P::RotateBy && sanitized.Loop) {
            built.tween.SetLoops(sanitized.LoopCount, built.loopType);
        }
        return built.tween;
    }
    Engine::Log::Warning(
        fmt::format("{0} Failed to create tween for preset {1} on {2}.", PREFIX, ToString(presetType), NameOf(target)));
    return {};
}

// Builds the presets that consist of phases and returns an empty sequence for any other. The
// values to return to are read from the target during this call, so it should be at rest: a target
// caught in mid-scale would settle at that size.
Engine::Sequence AnimationPresetLibrary::CreateSequence(Engine::Ref<Engine::Transform> target,
                                                        AnimationPresetType presetType, float duration,
                                                        const AnimationPresetOptions* options, bool applyLoopSettings) {
    if (!target.IsAlive()) {
        Engine::Log::Warning("[AnimationPresetLibrary] Cannot create sequence: target is null.");
        return {};
    }
    AnimationPresetOptions sanitized = AnimationPresetOptions::Sanitize(options ? *options : DefaultOptions());
    float strength = std::max(sanitized.Intensity, 0.01f);
    // Zero is allowed here, whereas CreateTween raises the duration to 0.01.
    float d = std::max(duration, 0.f);
    ResolvedEase ease = ResolveEase(presetType, sanitized);
    Engine::TweenManager* manager = Manager();
    if (!manager) return {};

    Engine::Sequence sequence;
    Vector3 rest = target->LocalScale();
    switch (presetType) {
        case P::Bounce:
            sequence = PhasesOf(*manager);
            // At strength 1 and half a second the target grows to 1.2 times its size in 0.2
            // seconds and returns in 0.3.
            sequence.Append(ScaleTo(target, rest * (1.f + 0.2f * strength), 0.4f * d, ease));
            sequence.Append(ScaleTo(target, rest, 0.6f * d, ease));
            break;
        case P::SquashStretch: {
            // Width gains what height loses: at strength 1 a target of scale 1 becomes 1.25 wide
            // and 0.75 high. Depth is unchanged.
            float s = 0.25f * std::max(strength, 0.1f);
            sequence = PhasesOf(*manager);
            sequence.Append(ScaleTo(target, {rest.x * (1.f + s), rest.y * (1.f - s), rest.z}, d / 2.f, ease));
            sequence.Append(ScaleTo(target, rest, d / 2.f, ease));
            break;
        }
        case P::Hover: {
            // One number serves as both the rise in units and the tilt in degrees: 5 of each at
            // strength 1.
            float h = 5.f * std::max(strength, 0.1f);
            float half = std::max(d / 2.f, 0.01f);
            Vector3 p = target->LocalPosition();
            Vector3 e = target->LocalEulerAngles();
            // Works on `sequence` by reference, so the sequence has to be created before the first
            // call.
            auto phase = [&](Vector3 position, Vector3 euler) {
                Tween move = Engine::TransformTweens::LocalMove(target, position, half);
                Tween turn = Engine::TransformTweens::LocalRotate(target, euler, half);
                ease.ApplyTo(move);
                ease.ApplyTo(turn);
                sequence.Append(move);
                // Joined after the append, so the turn runs alongside the move instead of after
                // it.
                sequence.Join(turn);
            };
            sequence = PhasesOf(*manager);
            phase(p + Vector3{0.f, h, 0.f}, e + Vector3{0.f, 0.f, h});
            phase(p, e);
            break;
        }
        case P::Stamp:
            sequence = BuildStampSequence(target, d, strength, StampMode::Normal, ease);
            break;
        case P::StampAppear:
            sequence = BuildStampSequence(target, d, strength, StampMode::Appear, ease);
            break;
        case P::StampDisappear:
            sequence = BuildStampSequence(target, d, strength, StampMode::Disappear, ease);
            break;
        default:
            Engine::Log::Warning(
                fmt::format("{0} Preset {1} is not a sequence-based animation.", PREFIX, ToString(presetType)));
            return {};
    }
    if (applyLoopSettings && sanitized.Loop) {
        // An endless count is refused because the sequence may be nested in another. The sequence
        // is still returned and plays without loops.
        if (sanitized.LoopCount >= 0) {
            sequence.SetLoops(sanitized.LoopCount);
        } else {
            Engine::Log::Warning(fmt::format(
                "{0} Infinite loops (cycles: -1) are not allowed in nested sequences. Skipping loop for preset {1}. "
                "Use finite loops or handle at sequence level.",
                PREFIX, ToString(presetType)));
        }
    }
    return sequence;
}

// Swells the target, squashes it below its size and then settles it, or shrinks it to nothing for
// Disappear. The shares of the duration add up to 1 in each mode, so the whole stamp takes
// `duration`.
Engine::Sequence AnimationPresetLibrary::BuildStampSequence(Engine::Ref<Engine::Transform> target, float duration,
                                                            float intensity, StampMode mode, const ResolvedEase& ease) {
    Engine::TweenManager* manager = Manager();
    if (!target.IsAlive() || !manager) return {};
    // Strength above 1 adds nothing to a stamp. At 1 the peak is 1.25 times the size and the
    // squash 0.6; at 0.5 they are 1.125 and 0.8.
    float s = std::clamp(intensity, 0.f, 1.f);
    float overshoot = 1.f + 0.25f * s;
    float squash = std::max(1.f - 0.4f * s, 0.1f);
    float d = duration;
    // Read before Appear zeroes it, so that the stamp grows back to the size the target had.
    Vector3 rest = target->LocalScale();
    Engine::Sequence sequence = manager->NewSequence();
    switch (mode) {
        case StampMode::Normal:
            sequence.Append(ScaleTo(target, rest * overshoot, 0.25f * d, ease));
            sequence.Append(ScaleTo(target, rest * squash, 0.35f * d, ease));
            sequence.Append(ScaleTo(target, rest, 0.4f * d, ease));
            break;
        case StampMode::Appear:
            // Takes effect while the sequence is being built, so the target vanishes at once and
            // the first phase grows it from nothing.
            target->SetLocalScale(Vector3::Zero());
            sequence.Append(ScaleTo(target, rest * overshoot, 0.35f * d, ease));
            sequence.Append(ScaleTo(target, rest * squash, 0.25f * d, ease));
            sequence.Append(ScaleTo(target, rest, 0.4f * d, ease));
            break;
        case StampMode::Disappear:
            sequence.Append(ScaleTo(target, rest * overshoot, 0.25f * d, ease));
            sequence.Append(ScaleTo(target, rest * squash, 0.25f * d, ease));
            // Leaves the target at scale zero. The scale has to be put back before another stamp
            // is built, or zero would be read as the size to return to.
            sequence.Append(ScaleTo(target, Vector3::Zero(), 0.5f * d, ease));
            break;
    }
    return sequence;
}

// Does the squash with two separate tweens instead of a sequence. The returned handle belongs to
// the second, so waiting on it covers the whole animation, but stopping it does not stop the
// first.
Engine::Tween AnimationPresetLibrary::BuildSquashStretchTween(Engine::Ref<Engine::Transform> target, float duration,
                                                              float intensity) {
    if (!target.IsAlive()) return {};
    float d = std::max(duration, 0.f);
    float s = 0.25f * std::max(intensity, 0.1f);
    Vector3 rest = target->LocalScale();
    Tween squash = Engine::TransformTweens::Scale(target, {rest.x * (1.f + s), rest.y * (1.f - s), rest.z}, d / 2.f);
    squash.SetEase(Engine::Ease::OutQuad);
    Tween back = Engine::TransformTweens::Scale(target, rest, d / 2.f);
    // The delay equals the length of the squash, so the return begins as the squash ends.
    back.SetEase(Engine::Ease::InQuad).SetDelay(d / 2.f);
    return back;
}

// Starts four separate tweens: a rise with a tilt, then both in reverse after a delay of one half.
// The returned handle is the last turn back and controls that tween alone.
Engine::Tween AnimationPresetLibrary::BuildHoverTween(Engine::Ref<Engine::Transform> target, float duration,
                                                      float intensity) {
    if (!target.IsAlive()) return {};
    float h = 5.f * std::max(intensity, 0.1f);
    float half = std::max(std::max(duration, 0.f) / 2.f, 0.01f);
    Vector3 p = target->LocalPosition();
    // Position and angles are read before any tween starts, so the way back ends exactly where the
    // target stood.
    Vector3 e = target->LocalEulerAngles();
    Engine::TransformTweens::LocalMove(target, p + Vector3{0.f, h, 0.f}, half).SetEase(Engine::Ease::InOutSine);
    Engine::TransformTweens::LocalRotate(target, e + Vector3{0.f, 0.f, h}, half).SetEase(Engine::Ease::Default);
    Engine::TransformTweens::LocalMove(target, p, half).SetEase(Engine::Ease::InOutSine).SetDelay(half);
    Tween turnBack = Engine::TransformTweens::LocalRotate(target, e, half);
    turnBack.SetEase(Engine::Ease::Default).SetDelay(half);
    return turnBack;
}

Engine::Tween AnimationPresetLibrary::CreateScaleTween(Engine::Ref<Engine::Transform> target, Engine::Vector3 toScale,
                                                       float duration, AnimationPresetType easeSource,
                                                       const AnimationPresetOptions* options) {
    if (!target.IsAlive()) {
        Engine::Log::Warning("[AnimationPresetLibrary] Cannot create scale tween: target is null.");
        return {};
    }
    Tween tween = Engine::TransformTweens::Scale(target, toScale, std::max(duration, 0.f));
    // `easeSource` does not choose an animation; it supplies the default ease when the options
    // name none.
    ResolveEase(easeSource, options ? *options : DefaultOptions()).ApplyTo(tween);
    return tween;
}

Engine::Tween AnimationPresetLibrary::CreateFillAmountTween(Engine::Ref<Engine::Image> image, float from, float to,
                                                            float duration, AnimationPresetType easeSource,
                                                            const AnimationPresetOptions* options) {
    if (!image.IsAlive()) {
        Engine::Log::Warning("[AnimationPresetLibrary] Cannot create fill tween: Image is null.");
        return {};
    }
    Engine::TweenManager* manager = Manager();
    if (!manager) return {};
    // Shows the starting fill right away, and only once a manager is known to exist, so a failed
    // call does not alter the image.
    image->SetFillAmount(from);
    Tween tween = manager
                      ->Value(from, to, std::max(duration, 0.f),
                              [image](float v) {
                                  if (auto* i = image.Get()) i->SetFillAmount(v);
                              })
                      .SetTarget(image);
    ResolveEase(easeSource, options ? *options : DefaultOptions()).ApplyTo(tween);
    return tween;
}

Engine::Tween AnimationPresetLibrary::CreateShakeScaleTween(Engine::Ref<Engine::Transform> target, float duration,
                                                            float strength, int vibrato, float /*randomness*/,
                                                            bool fadeOut) {
    if (!target.IsAlive()) {
        Engine::Log::Warning("[AnimationPresetLibrary] Cannot create shake tween: target is null.");
        return {};
    }
    Tween tween = Engine::TransformTweens::ShakeScale(target, Vector3::One() * strength, std::max(duration, 0.f),
                                                      static_cast<float>(vibrato < 2 ? 1 : vibrato),
                                                      AnimationConstants::DefaultRandomness, fadeOut);
    tween.SetEase(Engine::Ease::Default);
    return tween;
}

// Null options count as no custom positions.
bool AnimationPresetLibrary::IsUsingCustomSlidePositions(const AnimationPresetOptions* options) {
    return options && options->UseCustomSlidePositions;
}

// Finds how far to shift the target so that it lies outside the visible area. UI elements are
// measured against their root canvas; anything else, or an element without one, falls back to the
// size of the screen.
Engine::Vector3 AnimationPresetLibrary::CalculateSlideOffset(Engine::Ref<Engine::Transform> target,
                                                             Engine::Vector3 direction, float intensity) {
    // A direction with practically no length cannot be normalized, so it is taken as pointing
    // right.
    Vector3 dir = direction.Magnitude() > 1e-8f ? direction.Normalized() : Vector3{1.f, 0.f, 0.f};
    // Intensity can widen the gap beyond the edge but not take it below 100.
    float margin = 100.f * std::max(intensity, 1.f);
    if (auto rect = target.As<Engine::RectTransform>()) {
        auto* canvas = rect->GetGameObject().GetComponentInParent<Engine::Canvas>(true);
        Engine::Canvas* root = canvas ? canvas->RootCanvas() : nullptr;
        Engine::RectTransform* rootRect = root ? root->GetRectTransform() : nullptr;
        if (rootRect) {
            Engine::Rect outer = rootRect->GetRect();
            Engine::Rect inner = rect->GetRect();
            float outerWidth = std::abs(outer.width), outerHeight = std::abs(outer.height);
            float w = std::abs(inner.width), h = std::abs(inner.height);
            // The slide follows the stronger axis alone, and a tie goes to the horizontal. Half
            // the canvas plus half the element carries a centred element just past the edge, and
            // the margin comes on top: with widths 1080 and 200 the shift is 100 + 640 = 740.
            if (std::abs(dir.x) >= std::abs(dir.y)) {
                return {(dir.x >= 0.f ? 1.f : -1.f) * (margin + (outerWidth + w) / 2.f), 0.f, 0.f};
            }
            return {0.f, (dir.y >= 0.f ? 1.f : -1.f) * (margin + (outerHeight + h) / 2.f), 0.f};
        }
    }
    float screen = 0.f;
    if (auto* app = Engine::Application::Current()) {
        // Uses the longer side for every direction: on a 1920 by 1080 screen the distance is 100 +
        // 960 = 1060. With no application running, the margin alone remains.
        screen = static_cast<float>(std::max(app->GetRenderer().Width(), app->GetRenderer().Height()));
    }
    float distance = margin + screen / 2.f;
    if (distance <= 0.f) distance = 600.f * std::max(intensity, 1.f);
    return dir * distance;
}

// Gives the position at `t` on a smooth curve that passes through the points, with each segment
// taking an equal share of `t`. No points give zero, and a single point is returned as it is.
Engine::Vector3 AnimationPresetLibrary::EvaluateCatmullRomPath(std::span<const Engine::Vector3> points, float t) {
    const int n = static_cast<int>(points.size());
    if (n == 0) return Vector3::Zero();
    if (n == 1) return points[0];
    float u = static_cast<float>(n - 1) * t;
    int floorU = static_cast<int>(std::floor(u));
    // With five points, t = 0.3 gives u = 1.2, which is segment 1 at f = 0.2. At t = 1 the floor
    // is 4, and the clamp keeps segment 3 with f = 1, which lands on the last point.
    int i = std::clamp(floorU, 0, n - 2);
    auto at = [&](int k) { return points[static_cast<size_t>(k)]; };
    Vector3 p1 = at(i);
    Vector3 p2 = at(i + 1);
    // The first segment has no point before it and the last none after it, so the end point itself
    // takes the place of the absent neighbour.
    Vector3 p0 = i == 0 ? at(0) : at(i - 1);
    Vector3 p3 = floorU < n - 2 ? at(i + 2) : p2;
    float f = u - static_cast<float>(i);
    float f2 = f * f;
    float f3 = f2 * f;
    // At f = 0 this reduces to p1 and at f = 1 to p2, so neighbouring segments meet at their
    // common point.
    return (p1 * 2.f + (p2 - p0) * f + (p0 * 2.f - p1 * 5.f + p2 * 4.f - p3) * f2 +
            (p1 * 3.f - p0 - p2 * 3.f + p3) * f3) *
           0.5f;
}

std::string ToString(AnimationPresetType preset) {
    // Indexed by the enum value, so the names must keep the enum's order: 8 is Bounce. A preset
    // added to the enum needs its name at the same position, or the log messages would name the
    // wrong one.
    static constexpr const char* NAMES[] = {"None",
                                            "FadeIn",
                                            "FadeOut",
                                            "ScaleIn",
                                            "ScaleOut",
                                            "PopIn",
                                            "PopOut",
                                            "Pulse",
                                            "Bounce",
                                            "SlideInFromLeft",
                                            "SlideInFromRight",
                                            "SlideInFromTop",
                                            "SlideInFromBottom",
                                            "SlideOutToLeft",
                                            "SlideOutToRight",
                                            "SlideOutToTop",
                                            "SlideOutToBottom",
                                            "MoveBy",
                                            "RotateBy",
                                            "RotateTo",
                                            "Spin",
                                            "ShakePosition",
                                            "ShakeRotation",
                                            "ShakeScale",
                                            "PunchPosition",
                                            "PunchRotation",
                                            "PunchScale",
                                            "Jump",
                                            "FlipX",
                                            "FlipY",
                                            "ScaleLoop",
                                            "RotatePingPong",
                                            "PathMove",
                                            "Orbit",
                                            "Spiral",
                                            "SquashStretch",
                                            "Hover",
                                            "Stamp",
                                            "StampAppear",
                                            "StampDisappear",
                                            "FadeCustom",
                                            "FillAmountIn",
                                            "FillAmountOut"};
    // A value outside the table is written as its number, for example 43, so a log line can still
    // be made for it.
    auto value = static_cast<int32_t>(preset);
    if (value >= 0 && value < static_cast<int32_t>(std::size(NAMES))) return NAMES[value];
    return std::to_string(value);
}

}  // namespace ZAV::Runtime::Services::Animation
