/*
 * Turns animator JSON into layers of states whose transitions are resolved to state indices, and
 * hashes the names that states are looked up by. Parse is strict: the first fault throws with the
 * controller's name and the place in the data. ClipKeys reads the same layout leniently, which
 * lets a caller learn the clip keys before it has a resolver to hand to Parse. Both lookups and
 * the duplicate check go through FindState, so names are compared by hash only.
 */
#include "engine/animation/AnimatorController.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

namespace Engine {

namespace {
[[noreturn]] void Fail(const std::string& name, const std::string& what) {
    throw std::runtime_error("animator controller '" + name + "': " + what);
}

// A missing optional field gives an empty text, but a field of the wrong type fails even when it
// is optional.
std::string Text(const nlohmann::json& item, const char* field, const std::string& name, const std::string& where,
                 bool required) {
    auto it = item.find(field);
    if (it == item.end()) {
        if (required) Fail(name, where + " has no " + field);
        return {};
    }
    if (!it->is_string()) Fail(name, where + "." + field + " must be a text");
    return it->get<std::string>();
}

float Number(const nlohmann::json& item, const char* field, float fallback, const std::string& name,
             const std::string& where) {
    auto it = item.find(field);
    if (it == item.end()) return fallback;
    // The value is tested as a float, so a number beyond its range, such as 1e40, turns infinite
    // and is refused.
    if (!it->is_number() || !std::isfinite(it->get<float>())) Fail(name, where + "." + field + " must be a number");
    return it->get<float>();
}
}  // namespace

int AnimatorStringToHash(std::string_view name) {
    uint32_t h = 2166136261u;  // FNV-1a
    // The bytes are taken as unsigned, so those above 127 in UTF-8 names hash alike whether char
    // is signed or not. The multiplication wraps at 32 bits by design.
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    int32_t out;
    // Copies the bits unchanged into the signed type. About half of all names get a negative hash,
    // so a negative value is no sign of an error.
    std::memcpy(&out, &h, sizeof out);
    return out;
}

int AnimatorLayer::FindState(int hash) const {
    // The first match wins. Either form of the name works, for example "Idle" or "Base
    // Layer.Idle".
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].shortNameHash == hash || states[i].fullPathHash == hash) return static_cast<int>(i);
    }
    return -1;
}

std::vector<std::string> AnimatorController::ClipKeys(const nlohmann::json& data) {
    std::vector<std::string> keys;
    std::set<std::string> seen;
    // Data of the wrong shape is skipped here without an error; Parse is what reports it.
    if (!data.is_object() || !data.contains("layers") || !data["layers"].is_array()) return keys;
    for (const auto& layer : data["layers"]) {
        if (!layer.is_object() || !layer.contains("states") || !layer["states"].is_array()) continue;
        for (const auto& state : layer["states"]) {
            // Keys keep the order of their first appearance: states with the clips A, B, A give A,
            // B.
            if (state.is_object() && state.contains("clip") && state["clip"].is_string() &&
                seen.insert(state["clip"].get<std::string>()).second)
                keys.push_back(state["clip"].get<std::string>());
        }
    }
    return keys;
}

std::shared_ptr<AnimatorController> AnimatorController::Parse(const nlohmann::json& data, const std::string& name,
                                                              const ClipResolver& clips) {
    if (!data.is_object() || !data.contains("layers") || !data["layers"].is_array() || data["layers"].empty())
        Fail(name, "layers must be a list of at least one layer");
    auto controller = std::make_shared<AnimatorController>();
    controller->_name = name;
    for (size_t l = 0; l < data["layers"].size(); ++l) {
        const auto& layerData = data["layers"][l];
        std::string where = "layers[" + std::to_string(l) + "]";
        if (!layerData.is_object()) Fail(name, where + " must be an object");
        AnimatorLayer layer;
        layer.name = Text(layerData, "name", name, where, false);
        // The name must be settled before the states are read, as it goes into their full-path
        // hashes. A second layer without a name becomes "Layer 1".
        if (layer.name.empty()) layer.name = l == 0 ? "Base Layer" : "Layer " + std::to_string(l);
        if (!layerData.contains("states") || !layerData["states"].is_array() || layerData["states"].empty())
            Fail(name, where + ".states must be a list of at least one state");
        const auto& statesData = layerData["states"];
        for (size_t s = 0; s < statesData.size(); ++s) {
            std::string at = where + ".states[" + std::to_string(s) + "]";
            if (!statesData[s].is_object()) Fail(name, at + " must be an object");
            AnimatorState state;
            state.name = Text(statesData[s], "name", name, at, true);
            if (state.name.empty()) Fail(name, at + ".name must not be empty");
            state.shortNameHash = AnimatorStringToHash(state.name);
            state.fullPathHash = AnimatorStringToHash(layer.name + "." + state.name);
            // Runs before the state is added, so it compares with the earlier ones only. Two
            // different names with the same hash are refused as well, since a lookup could not
            // tell them apart.
            if (layer.FindState(state.shortNameHash) >= 0) Fail(name, at + " repeats the state '" + state.name + "'");
            state.speed = Number(statesData[s], "speed", 1.f, name, at);
            std::string clipKey = Text(statesData[s], "clip", name, at, false);
            // Without a resolver the key is only checked to be a text, and the state keeps a
            // length of 0.
            if (!clipKey.empty() && clips) {
                state.clip = clips(clipKey);
                if (!state.clip) Fail(name, at + ".clip '" + clipKey + "' is not available");
            }
            layer.states.push_back(std::move(state));
        }
        // Transitions name their target, so they are read once every state of the layer is known.
        for (size_t s = 0; s < statesData.size(); ++s) {
            std::string at = where + ".states[" + std::to_string(s) + "]";
            auto it = statesData[s].find("transitions");
            if (it == statesData[s].end()) continue;
            if (!it->is_array()) Fail(name, at + ".transitions must be a list");
            for (size_t t = 0; t < it->size(); ++t) {
                std::string tat = at + ".transitions[" + std::to_string(t) + "]";
                const auto& item = (*it)[t];
                if (!item.is_object()) Fail(name, tat + " must be an object");
                AnimatorTransition transition;
                std::string to = Text(item, "to", name, tat, true);
                // The target may be given by short name or full path, and a state may name itself.
                transition.to = layer.FindState(AnimatorStringToHash(to));
                if (transition.to < 0) Fail(name, tat + ".to names the unknown state '" + to + "'");
                // The default of 1 leaves the state once its clip has played through.
                transition.exitTime = Number(item, "exitTime", 1.f, name, tat);
                // A negative duration becomes 0, which the animator treats as a switch without a
                // fade.
                transition.duration = std::max(0.f, Number(item, "duration", 0.f, name, tat));
                // The index s fits both lists because every state before this point was either
                // added or ended the parse. The authored order is kept, and it decides which
                // transition wins when several are due.
                layer.states[s].transitions.push_back(transition);
            }
        }
        std::string defaultName = Text(layerData, "defaultState", name, where, false);
        // Without a default the index stays 0, so the layer starts in its first state.
        if (!defaultName.empty()) {
            layer.defaultState = layer.FindState(AnimatorStringToHash(defaultName));
            if (layer.defaultState < 0)
                Fail(name, where + ".defaultState names the unknown state '" + defaultName + "'");
        }
        controller->_layers.push_back(std::move(layer));
    }
    return controller;
}

}  // namespace Engine
