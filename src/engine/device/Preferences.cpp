#include "engine/device/Preferences.h"

#include "engine/core/Log.h"
#include "engine/device/FileSystem.h"

#include <cmath>
#include <limits>

namespace Engine {

// Each value is stored as {"int": n}, {"float": x} or {"string": s} so that its kind survives the file
// (JSON alone cannot tell 5 stored as a float from 5 stored as an int).
namespace {
constexpr uint64_t kMaxFileBytes = 16u << 20;

// A number the file spells beyond float's range (1e39, 1e400) would come back as infinity.
bool IsStorableFloat(const nlohmann::json& number) {
    const double value = number.get<double>();
    return std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max();
}
}  // namespace

Preferences::Preferences(std::filesystem::path file) : _file(std::move(file)) {
    Load();
}

void Preferences::Load() {
    FileRead read = ReadFile(_file, kMaxFileBytes);
    if (read.status == ReadStatus::Missing) return;
    if (read.status != ReadStatus::Read) {
        // What could not be read may still be the player's settings: it is kept as it is, and this run's
        // changes stay in memory rather than replace it.
        _held = true;
        Log::Warning("[Preferences] " + _file.string() + " cannot be read (" + read.error +
                     "); it is kept, and changes made in this run will not be saved");
        return;
    }
    try {
        auto parsed = nlohmann::json::parse(read.bytes.begin(), read.bytes.end());
        if (!parsed.is_object()) throw std::runtime_error("not an object");
        for (auto& [key, value] : parsed.items()) {
            if (value.is_object() && value.size() == 1 &&
                ((value.contains("int") && value["int"].is_number_integer()) ||
                 (value.contains("float") && value["float"].is_number() && IsStorableFloat(value["float"])) ||
                 (value.contains("string") && value["string"].is_string()))) {
                _values[key] = value;
            }
        }
    } catch (const std::exception& e) {
        Log::Warning("[Preferences] " + _file.string() + " is unreadable and was ignored: " + e.what());
        _values = nlohmann::json::object();
    }
}

int32_t Preferences::GetInt(const std::string& key, int32_t defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end() || !it->contains("int")) return defaultValue;
    return (*it)["int"].get<int32_t>();
}

float Preferences::GetFloat(const std::string& key, float defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end() || !it->contains("float")) return defaultValue;
    return (*it)["float"].get<float>();
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end() || !it->contains("string")) return defaultValue;
    return (*it)["string"].get<std::string>();
}

void Preferences::SetInt(const std::string& key, int32_t value) {
    _values[key] = {{"int", value}};
    _dirty = true;
}

void Preferences::SetFloat(const std::string& key, float value) {
    _values[key] = {{"float", value}};
    _dirty = true;
}

void Preferences::SetString(const std::string& key, const std::string& value) {
    _values[key] = {{"string", value}};
    _dirty = true;
}

bool Preferences::HasKey(const std::string& key) const {
    return _values.contains(key);
}

void Preferences::DeleteKey(const std::string& key) {
    if (_values.erase(key) > 0) _dirty = true;
}

void Preferences::DeleteAll() {
    if (!_values.empty()) _dirty = true;
    _values = nlohmann::json::object();
}

bool Preferences::Save() {
    if (!_dirty) return true;
    if (_held) return false;
    std::string error;
    if (!WriteFileAtomically(_file, _values.dump(2), &error)) {
        Log::Warning("[Preferences] could not save " + _file.string() + ": " + error);
        return false;
    }
    _dirty = false;
    return true;
}

}  // namespace Engine
