#pragma once
// What a tile and its number label share: the fold, hint-stretch and refusal-shake tuning, RGBA colours
// in 0..1 (the tuning is authored that way, the engine stores bytes) and the tween slots' helpers.

#include "engine/render/Color.h"
#include "engine/scene/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

#include <functional>

namespace ZAV::Runtime::Core {

struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;

    static Rgba Lerp(Rgba from, Rgba to, float p);
    static Rgba From(Engine::Color color);
    Engine::Color ToColor() const;
    bool operator==(const Rgba&) const = default;
};

// Field defaults are the components' construction defaults; a template overrides them.
struct TileMotionTuning {
    float closeGrowDuration = 0.08f;
    Engine::Ease closeGrowEase = Engine::Ease::OutSine;
    float closeFoldDuration = 0.12f;
    Engine::Ease closeFoldEase = Engine::Ease::InSine;
    float closeRotationX = 55.f;
    float closeScaleYMultiplier = 1.12f;
    Rgba closeTintColor{0.75f, 0.75f, 0.75f, 1.f};
    Rgba closeFoldTintColor{0.55f, 0.55f, 0.55f, 1.f};
    float openUnfoldDuration = 0.12f;
    Engine::Ease openUnfoldEase = Engine::Ease::OutSine;
    float openSettleDuration = 0.08f;
    Engine::Ease openSettleEase = Engine::Ease::InSine;
    float openScaleYMultiplier = 1.12f;
    float hintScaleMultiplier = 1.08f;
    float hintScaleUpDuration = 0.18f;
    Engine::Ease hintScaleUpEase = Engine::Ease::OutSine;
    float hintScaleDownDuration = 0.22f;
    Engine::Ease hintScaleDownEase = Engine::Ease::InSine;
    float invalidShakeDuration = 0.22f;
    Engine::Vector3 invalidShakeStrength{18.f, 0.f, 0.f};
    int invalidShakeFrequency = 12;
    Engine::Ease invalidShakeEaseBetweenShakes = Engine::Ease::OutSine;
    bool invalidShakeFalloff = true;
};

namespace TileMotion {

// A progress step p in 0..1 over `duration` with `ease`; a step of no duration is applied at once
// with p = 1 and adds nothing to the sequence.
void AppendProgress(Engine::Sequence& sequence, float duration, Engine::Ease ease, std::function<void(float)> apply);
// Offset of the refusal shake at t in 0..1, for a sign drawn by the caller.
Engine::Vector3 ShakeOffset(const TileMotionTuning& tuning, int directionSign, float t);
// Stops a tween slot without its completion and forgets it; true when it was running.
bool Stop(Engine::Tween& slot);
// -1 or +1, drawn as the screen draws it.
int DrawDirectionSign();

}  // namespace TileMotion

}  // namespace ZAV::Runtime::Core
