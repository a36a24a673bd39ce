#pragma once
// The state machines an Animator runs, authored as JSON: layers of named states, each playing one clip
// at a speed, with optional exit transitions that cross-fade to another state once the state has played
// to a normalised time.
//
//   { "layers": [ { "name": "Base Layer", "defaultState": "Idle",
//       "states": [ { "name": "Idle", "clip": "animation/dice/Idle" },
//                   { "name": "Dice_Down", "clip": "animation/dice/Dice_Down", "speed": 1,
//                     "transitions": [ { "to": "Idle", "exitTime": 1.0, "duration": 0.0 } ] } ] } ] }
//
// "clip" is an asset-catalogue key. A state without a clip plays nothing for a length of 0.

#include "engine/animation/AnimationClip.h"
#include "engine/assets/AssetType.h"

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// The hash that state names are looked up by (Animator::StringToHash); the same text always gives the
// same value.
int AnimatorStringToHash(std::string_view name);

struct AnimatorTransition {
    int to = -1;           // state index in the same layer
    float exitTime = 1.f;  // normalised time of the source state at which it starts
    float duration = 0.f;  // seconds of cross-fade
};

struct AnimatorState {
    std::string name;
    int shortNameHash = 0;
    int fullPathHash = 0;  // hash of "<layer name>.<state name>"
    std::shared_ptr<const AnimationClip> clip;
    float speed = 1.f;
    std::vector<AnimatorTransition> transitions;

    float Length() const { return clip ? clip->Length() : 0.f; }
};

struct AnimatorLayer {
    std::string name;
    int defaultState = 0;
    std::vector<AnimatorState> states;

    // -1 when no state has this short-name or full-path hash.
    int FindState(int hash) const;
};

class AnimatorController {
public:
    static constexpr AssetType ASSET_TYPE = AssetType::AnimatorController;

    using ClipResolver = std::function<std::shared_ptr<const AnimationClip>(const std::string& key)>;

    // Throws std::runtime_error naming `name` and the faulty field; a clip the resolver cannot give is an
    // error too. Without a resolver states have no clips.
    static std::shared_ptr<AnimatorController> Parse(const nlohmann::json& data, const std::string& name,
                                                     const ClipResolver& clips = {});
    // Every clip key the states name, once each.
    static std::vector<std::string> ClipKeys(const nlohmann::json& data);

    const std::string& Name() const { return _name; }
    const std::vector<AnimatorLayer>& Layers() const { return _layers; }

private:
    std::string _name;
    std::vector<AnimatorLayer> _layers;
};

}  // namespace Engine
