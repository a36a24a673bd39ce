#pragma once
// Turns a named preset, a target, a duration and options into one tween (CreateTween) or, for the presets
// made of several phases, into a timeline of tweens (CreateSequence). Every sequencer step is built here,
// and so every appear and disappear animation of the UI. Main thread only; the tweens run on
// Engine::TweenManager::Current() in scaled game time.

#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/scene/Vector3.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "feedback/animation/AnimationPresetOptions.h"
#include "feedback/animation/AnimationPresetType.h"

#include <array>
#include <optional>
#include <span>

namespace Engine {
class Image;
}  // namespace Engine

namespace ZAV::Runtime::Services::Animation {

class AnimationPresetLibrary {
public:
    static constexpr int DeprecatedPopInValue = 5;
    static constexpr int DeprecatedPopOutValue = 6;

    enum class StampMode : int32_t { Normal = 0, Appear = 1, Disappear = 2 };

    // A standard ease, or an authored curve that the tween's progress follows.
    struct ResolvedEase {
        Engine::Ease ease = Engine::Ease::OutQuad;
        std::optional<Engine::AnimationCurve> curve;

        void ApplyTo(Engine::Tween& tween) const;
        // What shakes and punches ease with between their oscillations: a curve has no standard form.
        Engine::Ease Standard() const { return curve ? Engine::Ease::Default : ease; }
        bool operator==(const ResolvedEase& other) const;
    };

    // True for Bounce and SquashStretch to StampDisappear.
    static bool IsSequenceBasedPreset(AnimationPresetType presetType);

    // `options` null: DefaultOptions(). An empty handle when nothing could be built.
    static Engine::Tween CreateTween(Engine::Ref<Engine::Transform> target, AnimationPresetType presetType,
                                     float duration, const AnimationPresetOptions* options = nullptr,
                                     bool applyLoopSettings = true);
    static Engine::Sequence CreateSequence(Engine::Ref<Engine::Transform> target, AnimationPresetType presetType,
                                           float duration, const AnimationPresetOptions* options = nullptr,
                                           bool applyLoopSettings = true);

    static ResolvedEase ResolveEase(AnimationPresetType presetType, const AnimationPresetOptions& options);
    static Engine::Ease GetDefaultEase(AnimationPresetType presetType);

    // Public helpers; the game itself does not call them.
    static Engine::Tween CreateScaleTween(Engine::Ref<Engine::Transform> target, Engine::Vector3 toScale,
                                          float duration, AnimationPresetType easeSource,
                                          const AnimationPresetOptions* options = nullptr);
    static Engine::Tween CreateFillAmountTween(Engine::Ref<Engine::Image> image, float from, float to, float duration,
                                               AnimationPresetType easeSource,
                                               const AnimationPresetOptions* options = nullptr);
    static Engine::Tween CreateShakeScaleTween(Engine::Ref<Engine::Transform> target, float duration, float strength,
                                               int vibrato, float randomness, bool fadeOut = true);
    static bool IsUsingCustomSlidePositions(const AnimationPresetOptions* options);

    // The phase builders of the sequence presets (called by CreateSequence) and two standalone tween forms.
    static Engine::Sequence BuildStampSequence(Engine::Ref<Engine::Transform> target, float duration, float intensity,
                                               StampMode mode, const ResolvedEase& ease);
    static Engine::Tween BuildSquashStretchTween(Engine::Ref<Engine::Transform> target, float duration,
                                                 float intensity);
    static Engine::Tween BuildHoverTween(Engine::Ref<Engine::Transform> target, float duration, float intensity);

    // The offset a slide of `direction` travels: to just outside the root canvas for a UI rect, else by
    // half the larger screen side.
    static Engine::Vector3 CalculateSlideOffset(Engine::Ref<Engine::Transform> target, Engine::Vector3 direction,
                                                float intensity);
    // Catmull-Rom point of the control points at t in 0..1 (outside it the end segments extrapolate).
    static Engine::Vector3 EvaluateCatmullRomPath(std::span<const Engine::Vector3> points, float t);
    // The five control points of the last path move built (relative to its start).
    static std::span<const Engine::Vector3, 5> PathMoveBuffer();

    static const AnimationPresetOptions& DefaultOptions();
    static bool EnableVerboseLogging();
    static void SetEnableVerboseLogging(bool enabled);
};

}  // namespace ZAV::Runtime::Services::Animation
