/*
 * Supplies the authored starting settings of a preset and turns stored settings into ones a tween
 * can run with. Both functions return a new object, and Sanitize edits only its own copy. It
 * settles the ease before the curve, because the curve check reads the corrected ease.
 */
#include "feedback/animation/AnimationPresetOptions.h"

#include <algorithm>

namespace ZAV::Runtime::Services::Animation {

namespace {
Engine::AnimationCurve LinearCurve() {
    return Engine::AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
}
}  // namespace

AnimationPresetOptions AnimationPresetOptions::Default() {
    AnimationPresetOptions options;
    options.EaseType = AnimationEaseType::Default;
    options.CustomEase = Engine::Ease::OutQuad;
    options.CustomCurve = LinearCurve();
    options.InitialAlpha = 0.f;
    options.TargetAlpha = 1.f;
    options.SetInitialScale = true;
    options.InitialScale = Engine::Vector3::Zero();
    options.TargetScale = Engine::Vector3::One();
    options.RotateByEuler = {0.f, 90.f, 0.f};
    options.Intensity = 1.f;
    options.PunchVibrato = 10;
    options.Loop = false;
    options.LoopCount = -1;
    options.LoopType = Engine::LoopType::Restart;
    return options;
}

AnimationPresetOptions AnimationPresetOptions::Sanitize(const AnimationPresetOptions& source) {
    AnimationPresetOptions options = source;
    // A stored number outside the list would evaluate as no ease at all.
    if (options.CustomEase == Engine::Ease::Default ||
        (options.CustomEase != Engine::Ease::Custom && !Engine::IsStandardEase(options.CustomEase))) {
        options.CustomEase = Engine::Ease::OutQuad;
    }
    bool curveChosen =
        (options.EaseType == AnimationEaseType::Default || options.EaseType == AnimationEaseType::Custom) &&
        options.CustomEase == Engine::Ease::Custom;
    // A curve with fewer than two keys is replaced only when the options pick it; behind EaseIn,
    // for example, it stays as stored.
    if (!options.CustomCurve || (curveChosen && options.CustomCurve->Length() < 2)) options.CustomCurve = LinearCurve();
    options.InitialAlpha = std::clamp(options.InitialAlpha, 0.f, 1.f);
    options.TargetAlpha = std::clamp(options.TargetAlpha, 0.f, 1.f);
    options.Intensity = std::clamp(options.Intensity, 0.1f, 3.f);
    // Must precede the clamp, which would turn 0 into 1 instead of the default 10. A stored 100
    // ends as 64.
    if (options.PunchVibrato <= 0) options.PunchVibrato = 10;
    options.PunchVibrato = std::clamp(options.PunchVibrato, 1, 64);
    if (options.Loop) {
        // A looping preset with a count of 0 or less repeats forever; 3 stays 3.
        if (options.LoopCount <= 0) options.LoopCount = -1;
    } else {
        options.LoopCount = -1;
    }
    return options;
}

}  // namespace ZAV::Runtime::Services::Animation
