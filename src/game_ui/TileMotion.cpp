/*
 * Plays a fold, a hint stretch and a refusal shake on one transform, each as a sequence of 0..1
 * progress steps that write the pose to the target and the colour through the look. Cache has to
 * run first, as the steps compute from the pose and colour it took and not from the current ones.
 * A sequence that completes empties its slot and puts the resting look back. A stopped one skips
 * that completion, so StopHint and StopRefusal restore the visuals themselves when asked, while
 * StopFold leaves them as they are.
 */
#include "game_ui/TileMotion.h"

#include "engine/scene/Component.h"
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ZAV::Runtime::Core {

// p is not clamped, so an ease that overshoots gives channels outside 0..1; ToColor clips them.
Rgba Rgba::Lerp(Rgba from, Rgba to, float p) {
    return {from.r + (to.r - from.r) * p, from.g + (to.g - from.g) * p, from.b + (to.b - from.b) * p,
            from.a + (to.a - from.a) * p};
}

Rgba Rgba::From(Engine::Color color) {
    return {color.r / 255.f, color.g / 255.f, color.b / 255.f, color.a / 255.f};
}

Engine::Color Rgba::ToColor() const {
    // Rounds instead of truncating, so a byte that went through From comes back unchanged: 0.75
    // gives 191.25 and becomes 191.
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    return {byte(r), byte(g), byte(b), byte(a)};
}

namespace {

// A progress step p in 0..1 over `duration` with `ease`; a step of no duration is applied with p = 1 and
// adds nothing to the sequence's length.
void AppendProgress(Engine::Sequence& sequence, float duration, Engine::Ease ease, std::function<void(float)> apply) {
    auto* tweens = Engine::TweenManager::Current();
    if (duration <= 0.f || !tweens) {
        // Applied when the sequence reaches the step, so later steps still see it in order.
        sequence.AppendCallback([apply] { apply(1.f); });
        return;
    }
    sequence.Append(tweens->Value(0.f, 1.f, duration, std::move(apply)).SetEase(ease));
}

// Offset of the refusal shake at t in 0..1, for a sign drawn by the caller.
Engine::Vector3 ShakeOffset(const TileMotionTuning& tuning, int directionSign, float t) {
    // Only the sign counts: a negative one mirrors the shake, zero and above leave it as tuned.
    const Engine::Vector3 strength = tuning.invalidShakeStrength * (directionSign < 0 ? -1.f : 1.f);
    // The number of full swings over the whole shake; below 2 there is a single one.
    const float frequency = tuning.invalidShakeFrequency < 2 ? 1.f : static_cast<float>(tuning.invalidShakeFrequency);
    const float s = std::sin(2.f * std::numbers::pi_v<float> * frequency * t);
    // The ease works on the size of the swing in 0..1 and the sign is put back after it, so both
    // sides have the same shape. With the default tuning, t = 1/48 gives a sine of 1 and a falloff
    // of 47/48, an x offset of about 17.6; t = 3/48 gives about -16.9.
    float e = Engine::EvaluateEase(tuning.invalidShakeEaseBetweenShakes, std::fabs(s));
    if (s < 0.f) e = -e;
    const float a = tuning.invalidShakeFalloff ? 1.f - t : 1.f;
    return strength * (e * a);
}

// A hint's colour without a fade back returns at once when its colour part ends; a refusal's stays until
// the whole refusal, shake included, is over.
void AppendFlash(Engine::Sequence& sequence, const TileMotionPlayer::Flash& flash, bool returnWithoutFade,
                 TileLook& look) {
    // Copied because the steps run after the caller's flash may be gone; `look` is held by
    // reference and must outlive the sequence.
    const Rgba from = flash.from, to = flash.to;
    if (flash.inDuration > 0.f) {
        AppendProgress(sequence, flash.inDuration, flash.inEase,
                       [&look, from, to](float p) { look.WriteColor(Rgba::Lerp(from, to, p)); });
    } else {
        sequence.AppendCallback([&look, to] { look.WriteColor(to); });
    }
    if (flash.holdDuration > 0.f) sequence.AppendInterval(flash.holdDuration);
    if (flash.outDuration > 0.f) {
        AppendProgress(sequence, flash.outDuration, flash.outEase,
                       [&look, from, to](float p) { look.WriteColor(Rgba::Lerp(to, from, p)); });
    } else if (returnWithoutFade) {
        sequence.AppendCallback([&look, from] { look.WriteColor(from); });
    }
}

// True for a length under about 1e-5, so a strength that is zero but for rounding starts no shake.
bool IsZero(Engine::Vector3 v) {
    return v.x * v.x + v.y * v.y + v.z * v.z < 1e-10f;
}

}  // namespace

// Call it while nothing is moving: the pose read here is what the motions start from and return
// to.
void TileMotionPlayer::Cache(Engine::Transform* target, Engine::Component* graphic, Rgba baseColor) {
    _cached = true;
    if (!target) target = graphic ? &graphic->GetTransform() : &_owner.GetTransform();
    _target = target;
    if (target) {
        _baseScale = target->LocalScale();
        _baseEulerAngles = target->LocalEulerAngles();
        _baseLocalPosition = target->LocalPosition();
    }
    _baseColor = baseColor;
}

// The tilt is added to the resting angles and x and z keep their resting scale; `height` is the
// full y scale, not a factor.
void TileMotionPlayer::WriteLook(float rotationX, float height) {
    auto* target = _target.Get();
    if (!target) return;
    target->SetLocalEulerAngles(_baseEulerAngles + Engine::Vector3{rotationX, 0.f, 0.f});
    target->SetLocalScale({_baseScale.x, height, _baseScale.z});
}

void TileMotionPlayer::SwapFaceAt(float rotationX, bool closing) {
    if (_faceSwappedDuringFold) return;
    const std::optional<float> angle = _look.FaceSwapAngle();
    // Closing raises the tilt from 0 and opening lowers it to 0, hence the opposite tests. For a
    // tilt of 55 and a swap angle of 30, closing swaps once p reaches about 0.55 and opening once
    // it reaches about 0.45. The flag keeps later steps of the same fold from swapping again.
    if (!angle || (closing ? rotationX < *angle : rotationX > *angle)) return;
    _look.SwapFace(!closing);
    _faceSwappedDuringFold = true;
}

void TileMotionPlayer::PlayFold(bool toOpen) {
    TileMotion::Stop(_foldSequence);
    // Has to come before the start look, or the restored state colour would overwrite it.
    StopRefusal(true);
    _look.ApplyFoldStartLook(!toOpen);
    auto* tweens = Engine::TweenManager::Current();
    const bool nothingToPlay = toOpen ? _tuning.openUnfoldDuration <= 0.f && _tuning.openSettleDuration <= 0.f
                                      : _tuning.closeGrowDuration <= 0.f && _tuning.closeFoldDuration <= 0.f;
    // Both steps must be without duration to skip the fold; with just one of them, the other is
    // still applied once at p = 1.
    if (nothingToPlay || !tweens) {
        _look.ApplyRestLook(toOpen);
        return;
    }
    _faceSwappedDuringFold = false;
    Engine::Sequence sequence = tweens->NewSequence();
    const float baseHeight = _baseScale.y;
    if (toOpen) {
        // For a resting height of 1 and a multiplier of 1.12 the tile unfolds to 1.12, then
        // settles back to 1.
        const float peak = baseHeight * _tuning.openScaleYMultiplier;
        // Even without a duration this step runs once with a tilt of 0, so the swap test is made
        // before the settle, which has none.
        AppendProgress(sequence, _tuning.openUnfoldDuration, _tuning.openUnfoldEase, [this, baseHeight](float p) {
            const float rotation = _tuning.closeRotationX * (1.f - p);
            WriteLook(rotation, baseHeight * (1.f + (_tuning.openScaleYMultiplier - 1.f) * p));
            _look.WriteColor(Rgba::Lerp(_tuning.closeFoldTintColor, _baseColor, p));
            SwapFaceAt(rotation, false);
        });
        AppendProgress(sequence, _tuning.openSettleDuration, _tuning.openSettleEase, [this, baseHeight, peak](float p) {
            WriteLook(0.f, peak + (baseHeight - peak) * p);
            _look.WriteColor(_baseColor);
        });
    } else {
        const float peak = baseHeight * _tuning.closeScaleYMultiplier;
        AppendProgress(sequence, _tuning.closeGrowDuration, _tuning.closeGrowEase, [this, baseHeight](float p) {
            WriteLook(0.f, baseHeight * (1.f + (_tuning.closeScaleYMultiplier - 1.f) * p));
            _look.WriteColor(Rgba::Lerp(_baseColor, _tuning.closeTintColor, p));
        });
        // Shrinks from the peak back to the resting height while tilting; the closed look is then
        // written on completion.
        AppendProgress(sequence, _tuning.closeFoldDuration, _tuning.closeFoldEase, [this, baseHeight, peak](float p) {
            const float rotation = _tuning.closeRotationX * p;
            WriteLook(rotation, peak + (baseHeight - peak) * p);
            _look.WriteColor(Rgba::Lerp(_tuning.closeTintColor, _tuning.closeFoldTintColor, p));
            SwapFaceAt(rotation, true);
        });
    }
    sequence.OnComplete([this, toOpen] {
        // Emptied first, so that the slot no longer holds the finished sequence when the look is
        // written.
        _foldSequence = {};
        _look.ApplyRestLook(toOpen);
    });
    sequence.SetTarget(Engine::Ref<Engine::Component>(&_owner));
    _foldSequence = sequence;
}

void TileMotionPlayer::StopFold() {
    TileMotion::Stop(_foldSequence);
}

void TileMotionPlayer::PlayHint(std::function<void()> onComplete, const Flash* flash) {
    // Puts the scale and colour of an interrupted hint back before the new one begins; the
    // interrupted hint's `onComplete` does not run.
    StopHint(true);
    const float baseHeight = _baseScale.y;
    const float peak = baseHeight * _tuning.hintScaleMultiplier;
    const bool colour = flash && flash->Plays();
    const bool stretch = _target && (_tuning.hintScaleUpDuration > 0.f || _tuning.hintScaleDownDuration > 0.f);
    auto* tweens = Engine::TweenManager::Current();
    if ((!colour && !stretch) || !tweens) {
        if (onComplete) onComplete();
        return;
    }
    auto writeHeight = [this](float h) {
        // Looked up at each step, so a target destroyed during the hint is skipped.
        if (auto* t = _target.Get()) t->SetLocalScale({_baseScale.x, h, _baseScale.z});
    };
    Engine::Sequence colourPart;
    if (colour) {
        colourPart = tweens->NewSequence();
        AppendFlash(colourPart, *flash, true, _look);
    }
    Engine::Sequence pulse = tweens->NewSequence();
    if (stretch) {
        // The colour pulse ends with the stretch: it starts with the stretch's last step.
        float lastStart = 0.f;
        float elapsed = 0.f;
        if (_tuning.hintScaleUpDuration > 0.f) {
            pulse.Append(tweens
                             ->Value(0.f, 1.f, _tuning.hintScaleUpDuration,
                                     [=](float p) { writeHeight(baseHeight + (peak - baseHeight) * p); })
                             .SetEase(_tuning.hintScaleUpEase));
            lastStart = elapsed;
            elapsed += _tuning.hintScaleUpDuration;
        }
        if (_tuning.hintScaleDownDuration > 0.f) {
            // Starts at the peak even when there was no step up, in which case the tile jumps to
            // its full stretch first.
            pulse.Append(tweens
                             ->Value(0.f, 1.f, _tuning.hintScaleDownDuration,
                                     [=](float p) { writeHeight(peak + (baseHeight - peak) * p); })
                             .SetEase(_tuning.hintScaleDownEase));
            lastStart = elapsed;
        }
        // With the default 0.18 up and 0.22 down, the colour starts at 0.18, as the tile begins to
        // shrink. With a single stretch step `lastStart` is 0 and both start together.
        if (colour) pulse.Insert(lastStart, colourPart);
    } else {
        // Without a stretch there must be a colour pulse, or the early return above would have
        // been taken.
        pulse.Append(colourPart);
    }
    // The scale is reset here because a hint without a step down ends at its peak. The slot is
    // emptied before `onComplete`, so a hint started from that callback keeps its own sequence in
    // it.
    pulse.OnComplete([this, onComplete] {
        _hintSequence = {};
        _look.RestoreStateColor();
        if (auto* t = _target.Get()) t->SetLocalScale(_baseScale);
        if (onComplete) onComplete();
    });
    pulse.SetTarget(Engine::Ref<Engine::Component>(&_owner));
    _hintSequence = pulse;
}

void TileMotionPlayer::StopHint(bool restoreVisuals) {
    // Nothing is restored when no hint was running, so a look written since then is left alone.
    if (!TileMotion::Stop(_hintSequence) || !restoreVisuals) return;
    _look.RestoreStateColor();
    if (auto* target = _target.Get()) target->SetLocalScale(_baseScale);
}

void TileMotionPlayer::PlayRefusal(int shakeDirectionSign, const Flash* flash) {
    StopRefusal(true);
    auto* target = _target.Get();
    // Read anew for each refusal, since the tile may have moved since Cache. The stop above must
    // come first, or an offset from the interrupted shake would become the new resting position.
    if (target) _baseLocalPosition = target->LocalPosition();
    const bool colour = flash && flash->Plays();
    const bool shake = target && _tuning.invalidShakeDuration > 0.f && !IsZero(_tuning.invalidShakeStrength);
    auto* tweens = Engine::TweenManager::Current();
    if ((!colour && !shake) || !tweens) return;
    Engine::Sequence sequence = tweens->NewSequence();
    if (colour) AppendFlash(sequence, *flash, false, _look);
    if (shake) {
        const Engine::Vector3 base = _baseLocalPosition;
        // Inserted at 0 so that the shake runs along with the colour pulse instead of after it.
        sequence.Insert(
            0.f, tweens
                     ->Value(0.f, 1.f, _tuning.invalidShakeDuration,
                             [this, base, shakeDirectionSign](float t) {
                                 if (auto* target = _target.Get())
                                     target->SetLocalPosition(base + ShakeOffset(_tuning, shakeDirectionSign, t));
                             })
                     .SetEase(Engine::Ease::Linear));
    }
    sequence.OnComplete([this] {
        _refusalSequence = {};
        _look.RestoreStateColor();
        // Writes the exact position, clearing what rounding in the last shake step may have left.
        if (auto* target = _target.Get()) target->SetLocalPosition(_baseLocalPosition);
    });
    sequence.SetTarget(Engine::Ref<Engine::Component>(&_owner));
    _refusalSequence = sequence;
}

void TileMotionPlayer::StopRefusal(bool restoreVisuals) {
    if (!TileMotion::Stop(_refusalSequence) || !restoreVisuals) return;
    _look.RestoreStateColor();
    if (auto* target = _target.Get()) target->SetLocalPosition(_baseLocalPosition);
}

void TileMotionPlayer::StopAll() {
    StopFold();
    StopRefusal(false);
    StopHint(false);
}

namespace TileMotion {

// The state is read before the kill, and the slot is emptied even when its tween had already
// ended.
bool Stop(Engine::Tween& slot) {
    const bool running = slot.IsAlive();
    if (running) slot.Kill(false);
    slot = Engine::Tween{};
    return running;
}

// The random source belongs to the tween manager. Without one the sign is fixed at 1, which has no
// effect as PlayRefusal then plays nothing.
int DrawDirectionSign() {
    auto* tweens = Engine::TweenManager::Current();
    if (!tweens) return 1;
    return tweens->GetRandom().Range(0, 2) == 0 ? -1 : 1;
}

}  // namespace TileMotion

}  // namespace ZAV::Runtime::Core
