#pragma once
// Stored key-value preferences: one JSON file in the data folder. Main thread only.
//
// Values keep their kind: reading a key as another kind answers the default. Changes stay in memory
// until Save(), which the application also calls when it is paused and when it quits.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace Engine {

class Preferences {
public:
    explicit Preferences(std::filesystem::path file);

    int32_t GetInt(const std::string& key, int32_t defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.f) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetInt(const std::string& key, int32_t value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes the file atomically when something changed; false when the write failed, or when the file
    // was there but could not be read (too large, not a regular file): that one is never written over.
    bool Save();
    bool IsDirty() const { return _dirty; }
    const std::filesystem::path& File() const { return _file; }

private:
    void Load();

    std::filesystem::path _file;
    nlohmann::json _values = nlohmann::json::object();
    bool _dirty = false;
    bool _held = false;
};

}  // namespace Engine
