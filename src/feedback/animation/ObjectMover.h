#pragma once
// Whenever it is enabled, moves its own object from a source to a target at a constant speed. Nothing in
// the game starts it: it acts only where a scene places it.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace ZAV::Runtime::Core::Animation::Misc {

class ObjectMover : public Engine::Component {
public:
    // Authoring.
    void SetSource(Engine::Ref<Engine::Transform> source) { _source = std::move(source); }
    void SetTarget(Engine::Ref<Engine::Transform> target) { _target = std::move(target); }
    void SetMovementSpeed(float unitsPerSecond) { _movementSpeed = unitsPerSecond > 0.f ? unitsPerSecond : 0.f; }
    void SetEase(Engine::Ease ease) { _ease = ease; }

    // Starts the move again from the source.
    void RestartMove();
    const Engine::Tween& MoveTween() const { return _moveTween; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool HasReferences();
    void StartMove();

    Engine::Ref<Engine::Transform> _source;
    Engine::Ref<Engine::Transform> _target;
    float _movementSpeed = 1.f;
    Engine::Ease _ease = Engine::Ease::Linear;
    Engine::Tween _moveTween;
    bool _missingReferenceWarningShown = false;
};

}  // namespace ZAV::Runtime::Core::Animation::Misc
