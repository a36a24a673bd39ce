#include "game_ui/TileMotion.h"

#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ZAV::Runtime::Core {

Rgba Rgba::Lerp(Rgba from, Rgba to, float p) {
    return {from.r + (to.r - from.r) * p, from.g + (to.g - from.g) * p, from.b + (to.b - from.b) * p,
            from.a + (to.a - from.a) * p};
}

Rgba Rgba::From(Engine::Color color) {
    return {color.r / 255.f, color.g / 255.f, color.b / 255.f, color.a / 255.f};
}

Engine::Color Rgba::ToColor() const {
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    return {byte(r), byte(g), byte(b), byte(a)};
}

namespace TileMotion {

void AppendProgress(Engine::Sequence& sequence, float duration, Engine::Ease ease, std::function<void(float)> apply) {
    auto* tweens = Engine::TweenManager::Current();
    if (duration <= 0.f || !tweens) {
        // Applied when the sequence reaches the step, so later steps still see it in order.
        sequence.AppendCallback([apply] { apply(1.f); });
        return;
    }
    sequence.Append(tweens->Value(0.f, 1.f, duration, std::move(apply)).SetEase(ease));
}

Engine::Vector3 ShakeOffset(const TileMotionTuning& tuning, int directionSign, float t) {
    const Engine::Vector3 strength = tuning.invalidShakeStrength * (directionSign < 0 ? -1.f : 1.f);
    const float frequency = tuning.invalidShakeFrequency < 2 ? 1.f : static_cast<float>(tuning.invalidShakeFrequency);
    const float s = std::sin(2.f * std::numbers::pi_v<float> * frequency * t);
    float e = Engine::EvaluateEase(tuning.invalidShakeEaseBetweenShakes, std::fabs(s));
    if (s < 0.f) e = -e;
    const float a = tuning.invalidShakeFalloff ? 1.f - t : 1.f;
    return strength * (e * a);
}

bool Stop(Engine::Tween& slot) {
    const bool running = slot.IsAlive();
    if (running) slot.Kill(false);
    slot = Engine::Tween{};
    return running;
}

int DrawDirectionSign() {
    auto* tweens = Engine::TweenManager::Current();
    if (!tweens) return 1;
    return tweens->GetRandom().Range(0, 2) == 0 ? -1 : 1;
}

}  // namespace TileMotion

}  // namespace ZAV::Runtime::Core
