#pragma once
// A keyframed clip, authored as JSON: float curves on properties of objects under the animated object,
// and sprite tracks that swap an image's sprite at given times.
//
//   { "length": 0.4, "loop": false,
//     "curves": [ { "path": "Tumble", "property": "localEulerAngles.x",
//                   "keys": [[0, 0], [0.4, 360]] },                       // [time, value]: straight lines
//                 { "path": "", "property": "localScale.y",
//                   "keys": [{"t": 0, "v": 1, "in": 0, "out": 2}, ...] } ], // Hermite tangents
//     "sprites": [ { "path": "Hand", "keys": [[0, "art/icons/hand_pointer"], [0.1, "art/icons/hand_press"]] } ] }
//
// Paths are child names below the animated object joined by "/" ("" is the object itself). Properties:
// localPosition.{x,y,z}, anchoredPosition.{x,y}, localEulerAngles.{x,y,z}, localScale.{x,y,z} and
// color.{r,g,b,a} (0..1, on the object's graphic). Sprite keys are asset-catalogue keys.

#include "engine/assets/AssetType.h"
#include "engine/tween/AnimationCurve.h"

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace Engine {

class Sprite;

enum class AnimatedProperty {
    LocalPositionX,
    LocalPositionY,
    LocalPositionZ,
    AnchoredPositionX,
    AnchoredPositionY,
    LocalEulerX,
    LocalEulerY,
    LocalEulerZ,
    LocalScaleX,
    LocalScaleY,
    LocalScaleZ,
    ColorR,
    ColorG,
    ColorB,
    ColorA,
};

struct FloatTrack {
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalPositionX;
    AnimationCurve curve;
};

struct SpriteKey {
    float time = 0.f;
    std::string key;
    std::shared_ptr<Sprite> sprite;  // null when the key was not resolved
};

struct SpriteTrack {
    std::string path;
    std::vector<SpriteKey> keys;  // by time
};

class AnimationClip {
public:
    static constexpr AssetType ASSET_TYPE = AssetType::AnimationClip;

    using SpriteResolver = std::function<std::shared_ptr<Sprite>(const std::string& key)>;

    // Throws std::runtime_error naming `name` and the faulty field. Without a resolver sprite keys stay
    // unresolved (the track then changes nothing).
    static std::shared_ptr<AnimationClip> Parse(const nlohmann::json& data, const std::string& name,
                                                const SpriteResolver& sprites = {});
    // Every sprite key the clip's tracks name, once each.
    static std::vector<std::string> SpriteKeys(const nlohmann::json& data);

    const std::string& Name() const { return _name; }
    float Length() const { return _length; }
    bool Loop() const { return _loop; }
    const std::vector<FloatTrack>& FloatTracks() const { return _floats; }
    const std::vector<SpriteTrack>& SpriteTracks() const { return _sprites; }

    // Clip time for a state time: wrapped when looping, else held between 0 and the length.
    float ClipTime(float stateTime) const;

private:
    std::string _name;
    float _length = 0.f;
    bool _loop = false;
    std::vector<FloatTrack> _floats;
    std::vector<SpriteTrack> _sprites;
};

}  // namespace Engine
