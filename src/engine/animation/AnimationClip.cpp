/*
 * Builds animation clips from JSON, checking the data as it goes, and maps a playing state's time
 * to a time within the clip. Parse walks the float tracks and then the sprite tracks, using small
 * helpers that throw with the clip's name and the faulty field, so a caller gets a complete clip
 * or an exception. Keys are sorted by time on the way in, whatever order they were written in.
 * SpriteKeys works on the raw JSON instead and skips what it can't use.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <utility>

namespace Engine {

namespace {

// Each row pairs a name with its enumerator, so row order is free. The declared size must equal
// the number of rows: a larger one would leave null names at the end, which the string comparison
// in Parse can't handle.
constexpr std::array<std::pair<const char*, AnimatedProperty>, 15> PROPERTIES{{
    {"localPosition.x", AnimatedProperty::LocalPositionX},
    {"localPosition.y", AnimatedProperty::LocalPositionY},
    {"localPosition.z", AnimatedProperty::LocalPositionZ},
    {"anchoredPosition.x", AnimatedProperty::AnchoredPositionX},
    {"anchoredPosition.y", AnimatedProperty::AnchoredPositionY},
    {"localEulerAngles.x", AnimatedProperty::LocalEulerX},
    {"localEulerAngles.y", AnimatedProperty::LocalEulerY},
    {"localEulerAngles.z", AnimatedProperty::LocalEulerZ},
    {"localScale.x", AnimatedProperty::LocalScaleX},
    {"localScale.y", AnimatedProperty::LocalScaleY},
    {"localScale.z", AnimatedProperty::LocalScaleZ},
    {"color.r", AnimatedProperty::ColorR},
    {"color.g", AnimatedProperty::ColorG},
    {"color.b", AnimatedProperty::ColorB},
    {"color.a", AnimatedProperty::ColorA},
}};

// Being noreturn, it lets the checks below go straight on to use the value they have just tested.
[[noreturn]] void Fail(const std::string& name, const std::string& what) {
    throw std::runtime_error("animation clip '" + name + "': " + what);
}

// Callers pass a null JSON value for a missing field, so absence is reported as "must be a number"
// too. Finiteness is tested after narrowing to float, because a valid double such as 1e39 becomes
// infinite there.
float Number(const nlohmann::json& value, const std::string& name, const std::string& where) {
    if (!value.is_number()) Fail(name, where + " must be a number");
    float f = value.get<float>();
    if (!std::isfinite(f)) Fail(name, where + " must be finite");
    return f;
}

std::string Path(const nlohmann::json& track, const std::string& name, const std::string& where) {
    auto it = track.find("path");
    if (it == track.end()) return {};
    if (!it->is_string()) Fail(name, where + ".path must be a text");
    return it->get<std::string>();
}

// Returns a reference into the track, so the JSON must outlive its use. Empty lists are rejected,
// which guarantees each parsed track at least one key.
const nlohmann::json& Keys(const nlohmann::json& track, const std::string& name, const std::string& where) {
    auto it = track.find("keys");
    if (it == track.end() || !it->is_array() || it->empty()) Fail(name, where + ".keys must be a list of keys");
    return *it;
}

// Accepts pairs and tangent objects, even mixed in one list. A single pair makes the whole curve
// straight, and the slopes then replace tangents given by objects on the inner sides of the keys.
AnimationCurve ParseCurve(const nlohmann::json& keys, const std::string& name, const std::string& where) {
    std::vector<Keyframe> frames;
    bool straight = false;
    for (size_t i = 0; i < keys.size(); ++i) {
        const auto& key = keys[i];
        std::string at = where + ".keys[" + std::to_string(i) + "]";
        if (key.is_array()) {
            if (key.size() != 2) Fail(name, at + " must be [time, value]");
            // The zero tangents are placeholders until the slopes are computed below.
            frames.push_back(Keyframe{Number(key[0], name, at), Number(key[1], name, at), 0.f, 0.f});
            straight = true;
        } else if (key.is_object()) {
            Keyframe k;
            k.time = Number(key.value("t", nlohmann::json()), name, at + ".t");
            k.value = Number(key.value("v", nlohmann::json()), name, at + ".v");
            if (key.contains("in")) k.inTangent = Number(key["in"], name, at + ".in");
            if (key.contains("out")) k.outTangent = Number(key["out"], name, at + ".out");
            frames.push_back(k);
        } else {
            Fail(name, at + " must be [time, value] or an object with t, v, in and out");
        }
    }
    // Must come before the slopes, which are taken between neighbours in time. Being stable, it
    // keeps keys with equal times in their written order.
    std::stable_sort(frames.begin(), frames.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    if (straight) {
        // Keys given as pairs join by straight lines: each tangent is the slope of its segment.
        for (size_t i = 0; i + 1 < frames.size(); ++i) {
            float dt = frames[i + 1].time - frames[i].time;
            // Keys [0, 0] and [0.4, 360] give 360 / 0.4 = 900, stored as the first key's out
            // tangent and the second's in tangent. Two keys at the same time get slope 0 instead
            // of a division by zero.
            float slope = dt > 0.f ? (frames[i + 1].value - frames[i].value) / dt : 0.f;
            frames[i].outTangent = slope;
            frames[i + 1].inTangent = slope;
        }
    }
    return AnimationCurve(std::move(frames));
}

}  // namespace

// Returns the keys in order of first appearance, with the set filtering out repeats. Malformed
// tracks and keys are passed over silently, whereas Parse throws on them.
std::vector<std::string> AnimationClip::SpriteKeys(const nlohmann::json& data) {
    std::vector<std::string> keys;
    std::set<std::string> seen;
    if (!data.is_object() || !data.contains("sprites") || !data["sprites"].is_array()) return keys;
    for (const auto& track : data["sprites"]) {
        if (!track.is_object() || !track.contains("keys") || !track["keys"].is_array()) continue;
        for (const auto& key : track["keys"]) {
            if (key.is_array() && key.size() == 2 && key[1].is_string() &&
                seen.insert(key[1].get<std::string>()).second)
                keys.push_back(key[1].get<std::string>());
        }
    }
    return keys;
}

std::shared_ptr<AnimationClip> AnimationClip::Parse(const nlohmann::json& data, const std::string& name,
                                                    const SpriteResolver& sprites) {
    if (!data.is_object()) Fail(name, "the clip must be an object");
    auto clip = std::make_shared<AnimationClip>();
    clip->_name = name;
    // The length is required and may be zero, a case ClipTime handles. Key times are not checked
    // against it, so keys beyond the end are accepted.
    clip->_length = Number(data.value("length", nlohmann::json()), name, "length");
    if (clip->_length < 0.f) Fail(name, "length must not be negative");
    if (data.contains("loop")) {
        if (!data["loop"].is_boolean()) Fail(name, "loop must be true or false");
        clip->_loop = data["loop"].get<bool>();
    }
    if (data.contains("curves")) {
        if (!data["curves"].is_array()) Fail(name, "curves must be a list");
        for (size_t i = 0; i < data["curves"].size(); ++i) {
            const auto& track = data["curves"][i];
            std::string where = "curves[" + std::to_string(i) + "]";
            if (!track.is_object()) Fail(name, where + " must be an object");
            FloatTrack out;
            out.path = Path(track, name, where);
            std::string property = track.value("property", std::string());
            auto found =
                std::find_if(PROPERTIES.begin(), PROPERTIES.end(), [&](const auto& p) { return property == p.first; });
            // A missing property arrives here as an empty string, matches no row and is rejected
            // as well.
            if (found == PROPERTIES.end()) Fail(name, where + ".property '" + property + "' is not animatable");
            out.property = found->second;
            out.curve = ParseCurve(Keys(track, name, where), name, where);
            clip->_floats.push_back(std::move(out));
        }
    }
    if (data.contains("sprites")) {
        if (!data["sprites"].is_array()) Fail(name, "sprites must be a list");
        for (size_t i = 0; i < data["sprites"].size(); ++i) {
            const auto& track = data["sprites"][i];
            std::string where = "sprites[" + std::to_string(i) + "]";
            if (!track.is_object()) Fail(name, where + " must be an object");
            SpriteTrack out;
            out.path = Path(track, name, where);
            const auto& keys = Keys(track, name, where);
            for (size_t k = 0; k < keys.size(); ++k) {
                std::string at = where + ".keys[" + std::to_string(k) + "]";
                if (!keys[k].is_array() || keys[k].size() != 2 || !keys[k][1].is_string())
                    Fail(name, at + " must be [time, sprite key]");
                SpriteKey key{Number(keys[k][0], name, at), keys[k][1].get<std::string>(), nullptr};
                // An empty std::function tests false, leaving the sprite null. Otherwise the
                // resolver is called for every key, including repeated ones.
                if (sprites) key.sprite = sprites(key.key);
                out.keys.push_back(std::move(key));
            }
            std::stable_sort(out.keys.begin(), out.keys.end(),
                             [](const SpriteKey& a, const SpriteKey& b) { return a.time < b.time; });
            clip->_sprites.push_back(std::move(out));
        }
    }
    return clip;
}

// For a looping clip of length 2, state time 5 gives 1, and -0.5 gives 1.5 because fmod keeps the
// sign and one length is added back. Exactly 2 wraps to 0 when looping but stays 2 otherwise. The
// zero-length test comes first because fmod by zero would return NaN.
float AnimationClip::ClipTime(float stateTime) const {
    if (_length <= 0.f) return 0.f;
    if (_loop) {
        float t = std::fmod(stateTime, _length);
        return t < 0.f ? t + _length : t;
    }
    return std::clamp(stateTime, 0.f, _length);
}

}  // namespace Engine
