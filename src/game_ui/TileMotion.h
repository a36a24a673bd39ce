#pragma once
// What a tile and its number label share: the fold, hint-stretch and refusal-shake tuning, RGBA colours
// in 0..1 (the tuning is authored that way, the engine stores bytes) and the player of those motions,
// which both hold. Each motion has its own slot, so that a tap refused during a hint, or a fold during a
// hint, leaves the other running.

#include "engine/render/Color.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/scene/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

#include <functional>
#include <optional>

namespace Engine {
class Component;
}  // namespace Engine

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

// The part of a tile the player draws through. The tile and its label each have their own look (a face
// sprite or a font) and their own idea of which colour a hint or a refusal returns to.
class TileLook {
public:
    virtual void WriteColor(Rgba color) = 0;
    // The whole look of a state, as a finished fold leaves it.
    virtual void ApplyRestLook(bool isOpen) = 0;
    // The look a fold starts from, the state it leaves.
    virtual void ApplyFoldStartLook(bool isOpen) = 0;
    // After a hint or a refusal; a part whose colour they never touch keeps it.
    virtual void RestoreStateColor() {}
    // The tilt at which a fold swaps the face; none when the face changes only at the fold's ends.
    virtual std::optional<float> FaceSwapAngle() const { return std::nullopt; }
    virtual void SwapFace(bool /*toOpen*/) {}

protected:
    ~TileLook() = default;
};

class TileMotionPlayer {
public:
    // A colour pulse over a hint or a refusal: from `from` to `to`, held, and back.
    struct Flash {
        Rgba from;
        Rgba to;
        float inDuration = 0.f;
        Engine::Ease inEase = Engine::Ease::Linear;
        float holdDuration = 0.f;
        float outDuration = 0.f;
        Engine::Ease outEase = Engine::Ease::Linear;

        bool Plays() const { return inDuration > 0.f || holdDuration > 0.f || outDuration > 0.f; }
    };

    // The tweens die with `owner`; `tuning` is read as each motion plays, so a template may change it.
    TileMotionPlayer(Engine::Component& owner, TileLook& look, const TileMotionTuning& tuning)
        : _owner(owner), _look(look), _tuning(tuning) {}
    TileMotionPlayer(const TileMotionPlayer&) = delete;
    TileMotionPlayer& operator=(const TileMotionPlayer&) = delete;

    // The transform the motions move, with its pose at rest, and the colour of the open look; taken once.
    // Without a target of its own the part moves its graphic, else the owner's own transform.
    void Cache(Engine::Transform* target, Engine::Component* graphic, Rgba baseColor);
    bool IsCached() const { return _cached; }
    Engine::Transform* Target() const { return _target.Get(); }
    Engine::Vector3 BaseScale() const { return _baseScale; }
    Rgba BaseColor() const { return _baseColor; }

    // Tilts the target about x and sets its height, from its pose at rest.
    void WriteLook(float rotationX, float height);

    // Close (grow, then tip back and darken) or open (unfold, then settle); stops a running refusal.
    void PlayFold(bool toOpen);
    void StopFold();
    // The stretch that points a tile out, with the tile's colour pulse when it has one; `onComplete` runs
    // at once when there is nothing to play.
    void PlayHint(std::function<void()> onComplete, const Flash* flash = nullptr);
    void StopHint(bool restoreVisuals);
    // The shake of a refused tap, with the tile's colour pulse when it has one.
    void PlayRefusal(int shakeDirectionSign, const Flash* flash = nullptr);
    void StopRefusal(bool restoreVisuals);
    // All three, leaving the pose where they were.
    void StopAll();

private:
    void SwapFaceAt(float rotationX, bool closing);

    Engine::Component& _owner;
    TileLook& _look;
    const TileMotionTuning& _tuning;

    Engine::Tween _foldSequence;
    Engine::Tween _refusalSequence;
    Engine::Tween _hintSequence;

    bool _cached = false;
    Engine::Ref<Engine::Transform> _target;
    Engine::Vector3 _baseScale = Engine::Vector3::One();
    Engine::Vector3 _baseEulerAngles = Engine::Vector3::Zero();
    Engine::Vector3 _baseLocalPosition = Engine::Vector3::Zero();
    Rgba _baseColor;
    bool _faceSwappedDuringFold = false;
};

namespace TileMotion {

// Stops a tween slot without its completion and forgets it; true when it was running.
bool Stop(Engine::Tween& slot);
// -1 or +1, drawn as the screen draws it.
int DrawDirectionSign();

}  // namespace TileMotion

}  // namespace ZAV::Runtime::Core
