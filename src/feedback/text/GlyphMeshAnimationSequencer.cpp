/*
 * Turns authored steps into tracks on the animator. Playback first prepares the labels, then works
 * out each step's duration, stagger and start delay, and hands everything over at once; from there
 * the animator alone keeps time. Squash steps become scale tracks whose two end scales are
 * computed here.
 */
#include "feedback/text/GlyphMeshAnimationSequencer.h"

#include "engine/scene/GameObject.h"
#include "feedback/text/CurvedRichText.h"
#include "feedback/text/GlyphMeshAnimator.h"

#include <algorithm>

namespace ZAV::Runtime::Services::Animation {

using Engine::Vector3;

void GlyphMeshAnimationSequencer::OnEnable() {
    if (_playOnEnable) PlaySequence();
}

// Fills the list of curved labels only when it is empty and keeps it for later plays. Callers
// check that the animator is alive before coming here.
void GlyphMeshAnimationSequencer::Prepare() {
    if (_applyCurvesBeforePlay) {
        if (_curvedTexts.empty())
            for (auto* curved : _animator->GetGameObject().GetComponentsInChildren<CurvedRichText>(true))
                _curvedTexts.emplace_back(curved);
        for (const auto& curved : _curvedTexts)
            if (curved.IsAlive()) curved->ApplyCurve();
    }
    if (_refreshAnimatorBeforePlay) _animator->RefreshOriginals();
}

// Running tracks are not cleared, so playing again before the end adds a second set on top of the
// first.
void GlyphMeshAnimationSequencer::PlaySequence() {
    if (!_animator.IsAlive()) return;
    Prepare();
    if (!_sequence.Steps.empty()) ScheduleSequence();
}

void GlyphMeshAnimationSequencer::PlayStep(int stepIndex) {
    if (!_animator.IsAlive() || _sequence.Steps.empty()) return;
    if (stepIndex < 0 || static_cast<size_t>(stepIndex) >= _sequence.Steps.size()) return;
    const Step& step = _sequence.Steps[static_cast<size_t>(stepIndex)];
    if (!step.Enabled) return;
    Prepare();
    // Passing no overrides lets ScheduleStep work out the scaled duration and stagger itself.
    ScheduleStep(step, std::nullopt, std::nullopt, 0.f);
}

float GlyphMeshAnimationSequencer::StepDuration(const Step& step) const {
    // A larger time scale means slower playback: 0.5 with a scale of 2 lasts 1 second. The step's
    // Delay is not scaled.
    return (_unifiedDuration ? _globalDuration : step.Duration) * _timeScale;
}

float GlyphMeshAnimationSequencer::StepPerCharDelay(const Step& step) const {
    return (_unifiedPerCharacterDelay ? _globalPerCharacterDelay : step.PerCharacterDelay) * _timeScale;
}

void GlyphMeshAnimationSequencer::ScheduleSequence() {
    // Taken from the label with the most animated characters, as that one finishes last.
    const int m = _animator->GetMaxVisibleCharacterCount();
    float sum = 0.f;
    for (const auto& step : _sequence.Steps) {
        if (!step.Enabled) continue;
        const float d = StepDuration(step);
        const float p = StepPerCharDelay(step);
        ScheduleStep(step, d, p, (_sequence.Sequential ? sum : 0.f) + std::max(0.f, step.Delay));
        // The next step waits for the last character. With d 0.5, p 0.1, five characters and Delay
        // 0.2, the sum grows by 0.5 + 0.4 + 0.2 = 1.1. With fewer than two characters there is no
        // stagger to add.
        if (_sequence.Sequential) sum += d + (m >= 2 ? p * static_cast<float>(m - 1) : 0.f) + step.Delay;
    }
}

void GlyphMeshAnimationSequencer::ScheduleStep(const Step& step, std::optional<float> durationOverride,
                                               std::optional<float> perCharDelayOverride, float startDelay) {
    // The time scale is applied exactly once, whether the caller scaled the values or not.
    const float d = durationOverride ? *durationOverride : StepDuration(step);
    const float p = perCharDelayOverride ? *perCharDelayOverride : StepPerCharDelay(step);
    auto& animator = *_animator;
    using AnimatorTrack = GlyphMeshAnimator::TrackType;
    switch (step.Type) {
        // Both kinds give the same track, as glyphs are moved within their label's mesh. From is
        // always passed on, so the animator's own default start values do not apply to these
        // steps.
        case TrackType::Move:
        case TrackType::LocalMove:
            animator.AddTrack(AnimatorTrack::Move, step.Value, d, step.Curve, startDelay, p, step.From,
                              step.SnapFromAtStart);
            break;
        case TrackType::Rotate:
            animator.AddTrack(AnimatorTrack::Rotate, step.Value, d, step.Curve, startDelay, p, step.From,
                              step.SnapFromAtStart);
            break;
        case TrackType::Scale:
            animator.AddTrack(AnimatorTrack::Scale, step.Value, d, step.Curve, startDelay, p, step.From,
                              step.SnapFromAtStart);
            break;
        case TrackType::RotateFromToInitial:
            // Value is the starting angle here, and From is not used.
            animator.RotateFromToInitial(step.Value, d, step.Curve, startDelay, p, step.SnapFromAtStart);
            break;
        case TrackType::VerticalSquash:
        case TrackType::HorizontalSquash: {
            const bool vertical = step.Type == TrackType::VerticalSquash;
            animator.AddTrack(AnimatorTrack::Scale, SquashScaleForStep(step, vertical, false), d, step.Curve,
                              startDelay, p, SquashScaleForStep(step, vertical, true), step.SnapFromAtStart);
            break;
        }
    }
}

// Gives the scale at one end of a squash track. In aspect mode only the curve's values at 0 and 1
// count; the animator blends between them. Width and height are reciprocal, which keeps the area:
// a ratio of 1.25 on a vertical squash gives 1.25 by 0.8.
Vector3 GlyphMeshAnimationSequencer::SquashScaleForStep(const Step& step, bool vertical, bool isFrom) const {
    if (step.UseAspectCurveForSquash) {
        float r =
            step.AspectCurve ? step.AspectCurve->Evaluate(isFrom ? 0.f : 1.f) : (vertical ? step.Stretch : step.Squash);
        // Keeps the reciprocal finite and the scale from reaching zero or flipping the glyph.
        r = std::max(r, 0.01f);
        return vertical ? Vector3{r, 1.f / r, 1.f} : Vector3{1.f / r, r, 1.f};
    }
    // A start component that is zero or negative counts as 1, so a From left at zero starts at the
    // glyph's normal size.
    if (isFrom) return {step.From.x > 0.f ? step.From.x : 1.f, step.From.y > 0.f ? step.From.y : 1.f, 1.f};
    const float a = std::max(step.Stretch, 0.01f);
    const float b = std::max(step.Squash, 0.01f);
    return vertical ? Vector3{a, b, 1.f} : Vector3{b, a, 1.f};
}

float GlyphMeshAnimationSequencer::SafeAspect(const std::optional<Engine::AnimationCurve>& curve, float time,
                                              float fallback) {
    return std::max(0.01f, curve ? curve->Evaluate(time) : fallback);
}

Vector3 GlyphMeshAnimationSequencer::SquashScale(float squash, float stretch, bool vertical) {
    const float a = std::max(stretch, 0.01f);
    const float b = std::max(squash, 0.01f);
    return vertical ? Vector3{a, b, 1.f} : Vector3{b, a, 1.f};
}

}  // namespace ZAV::Runtime::Services::Animation
