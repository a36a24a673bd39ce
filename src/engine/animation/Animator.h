#pragma once
// Runs an animator controller on the object: per layer, the current state with its time, an optional
// cross-fade to the next state, and the clip values written to the objects below every frame.
//
// Timing: Play() takes effect at the animator's next update, as a state machine that is evaluated once
// per frame does; until then the current state still reports the old state. Every enabled animator
// updates once per frame in the tween phase, by the frame's scaled delta time; a state that was entered
// in an update starts moving in the next one. Normalised time is the state's time over its clip length
// (past 1 for a state that has finished and holds its last frame; counting loops for a looping one).
// Enabling the animator (re)enters each layer's default state. Main thread only.

#include "engine/animation/AnimatorController.h"
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class GameObject;

struct AnimatorStateInfo {
    int shortNameHash = 0;
    int fullPathHash = 0;
    float normalizedTime = 0.f;
    float length = 0.f;
    float speed = 1.f;
    bool loop = false;

    // True for the state's short name or "<layer>.<state>".
    bool IsName(std::string_view name) const;
};

class Animator : public Component {
public:
    static constexpr float FROM_CURRENT = -std::numeric_limits<float>::infinity();

    // The hash that state names are looked up by; the same text always gives the same value.
    static int StringToHash(std::string_view name);

    const std::shared_ptr<const AnimatorController>& Controller() const { return _controller; }
    // Enters each layer's default state at once (values written at the next update).
    void SetController(std::shared_ptr<const AnimatorController> controller);
    float Speed() const { return _speed; }
    void SetSpeed(float speed);
    int LayerCount() const;

    // Plays a state on a layer (-1: the first layer that has it) from a normalised time; FROM_CURRENT
    // starts it from 0 unless it is the current state already. A state that no layer has is reported
    // as a warning and changes nothing.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = FROM_CURRENT);
    void Play(int stateNameHash, int layer = -1, float normalizedTime = FROM_CURRENT);
    bool HasState(int layer, int stateHash) const;

    // Zero hashes for a layer that does not exist or an animator without a controller.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The state a cross-fade is heading to; zero hashes when none runs.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;

    // One update by `deltaTime` seconds (times the animator's speed), then the values are written. The
    // frame loop calls it; tests may call it directly.
    void Advance(float deltaTime);
    // Whether the next updates can still change anything: a state asked for, a cross-fade, a looping or
    // unfinished clip, a state that will hand over. One that holds a finished clip's last frame is still.
    bool IsMoving() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct LayerRun {
        int state = -1;
        float time = 0.f;
        int next = -1;
        float nextTime = 0.f;
        float fade = 0.f;
        float fadeDuration = 0.f;
        bool pending = false;
        int pendingState = -1;
        float pendingNormalizedTime = 0.f;
    };
    struct Target {
        Ref<GameObject> object;
        std::map<int, float> rest;  // values before the animator first wrote them, by property
    };

    void EnterDefaults();
    AnimatorStateInfo Info(int layer, int state, float time) const;
    void StartTransitions(LayerRun& run, const AnimatorLayer& layer);
    void Write();
    GameObject* Resolve(const std::string& path);
    float ReadRest(Target& target, int property);

    std::shared_ptr<const AnimatorController> _controller;
    std::vector<LayerRun> _layers;
    std::map<std::string, Target> _targets;
    float _speed = 1.f;
    Subscription _frame;
};

}  // namespace Engine
