#pragma once
// Colour and alpha tweens of UI targets, written against how a target exposes its colour or alpha rather
// than against the UI classes, so that any graphic fits:
//   - colour: Color GetColor() const / SetColor(Color) (Image, Text and every Graphic);
//   - alpha in 0..1: float Alpha() const / SetAlpha(float) (CanvasGroup), or GetAlpha() / SetAlpha(float).
// A class with other names specialises TweenColorAccess or TweenAlphaAccess for itself.
//
// Like the transform tweens, each reads its start value when it starts, dies with its target (any
// Engine::Object behind a Ref) and runs on the given manager or TweenManager::Current().

#include "engine/core/Log.h"
#include "engine/render/Color.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Engine {

// Empty unless the target has the accessors below; specialise for a class with other names.
template <typename G>
struct TweenColorAccess {};

template <typename G>
requires requires(G& g, const G& cg, Color c) {
    { cg.GetColor() } -> std::convertible_to<Color>;
    g.SetColor(c);
}
struct TweenColorAccess<G> {
    static Color Get(const G& g) { return g.GetColor(); }
    static void Set(G& g, Color c) { g.SetColor(c); }
};

template <typename G>
struct TweenAlphaAccess {};

template <typename G>
requires requires(G& g, const G& cg, float a) {
    { cg.Alpha() } -> std::convertible_to<float>;
    g.SetAlpha(a);
}
struct TweenAlphaAccess<G> {
    static float Get(const G& g) { return g.Alpha(); }
    static void Set(G& g, float a) { g.SetAlpha(a); }
};

template <typename G>
requires requires(G& g, const G& cg, float a) {
    { cg.GetAlpha() } -> std::convertible_to<float>;
    g.SetAlpha(a);
} &&(!requires(const G& cg) { cg.Alpha(); }) struct TweenAlphaAccess<G> {
    static float Get(const G& g) { return g.GetAlpha(); }
    static void Set(G& g, float a) { g.SetAlpha(a); }
};

template <typename G>
concept HasTweenColor = requires(G& g, const G& cg, Color c) {
    { TweenColorAccess<G>::Get(cg) } -> std::convertible_to<Color>;
    TweenColorAccess<G>::Set(g, c);
};

template <typename G>
concept HasTweenAlpha = requires(G& g, const G& cg, float a) {
    { TweenAlphaAccess<G>::Get(cg) } -> std::convertible_to<float>;
    TweenAlphaAccess<G>::Set(g, a);
};

class GraphicTweens {
public:
    // The whole colour, channel by channel.
    template <HasTweenColor G>
    static Tween ColorTo(Ref<G> target, Color to, float duration, TweenManager* manager = nullptr) {
        if (!target.IsAlive() || !(manager = Resolve(manager))) return {};
        return manager
            ->To<Color>([target] { return TweenColorAccess<G>::Get(*target); },
                        [target](const Color& c) { TweenColorAccess<G>::Set(*target, c); }, to, duration)
            .SetTarget(target);
    }

    // Alpha (0..1) of a target with its own alpha (a canvas group); of its colour otherwise, leaving the
    // colour's other channels to whatever else writes them.
    template <typename G>
    requires HasTweenAlpha<G> || HasTweenColor<G>
    static Tween Fade(Ref<G> target, float to, float duration, TweenManager* manager = nullptr) {
        if (!target.IsAlive() || !(manager = Resolve(manager))) return {};
        if constexpr (HasTweenAlpha<G>) {
            return manager
                ->To<float>([target] { return TweenAlphaAccess<G>::Get(*target); },
                            [target](const float& a) { TweenAlphaAccess<G>::Set(*target, a); }, to, duration)
                .SetTarget(target);
        } else {
            return manager
                ->To<float>([target] { return TweenColorAccess<G>::Get(*target).a / 255.f; },
                            [target](const float& a) {
                                Color c = TweenColorAccess<G>::Get(*target);
                                c.a = static_cast<uint8_t>(std::lround(std::clamp(a, 0.f, 1.f) * 255.f));
                                TweenColorAccess<G>::Set(*target, c);
                            },
                            to, duration)
                .SetTarget(target);
        }
    }

private:
    static TweenManager* Resolve(TweenManager* manager) {
        if (manager) return manager;
        manager = TweenManager::Current();
        if (!manager) Log::Warning("[Tween] no tween manager is running; the tween was not made");
        return manager;
    }
};

}  // namespace Engine
