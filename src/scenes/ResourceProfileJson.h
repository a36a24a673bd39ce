/*
 * Reads optional fields from JSON and throws std::runtime_error, prefixed with the owner's name,
 * when a value has the wrong type. An absent field and an explicit null are treated alike.
 */
#pragma once
// Readers shared by the resource configuration assets.

#include "scenes/ResourceId.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>

namespace ZAV::Runtime::Services::ResourceProfileJson {

// The result points into `json`, so it is valid only while that document lives unchanged. Null
// means no list was given, which callers can tell from an empty one.
inline const nlohmann::json* List(const nlohmann::json& json, const char* field, const std::string& owner) {
    if (!json.is_object()) throw std::runtime_error(owner + ": the document must be an object");
    auto it = json.find(field);
    if (it == json.end() || it->is_null()) return nullptr;
    if (!it->is_array()) throw std::runtime_error(owner + ": " + field + " must be a list");
    return &*it;
}

inline std::optional<std::string> Text(const nlohmann::json& row, const char* field, const std::string& owner) {
    if (!row.is_object()) throw std::runtime_error(owner + ": a row must be an object");
    auto it = row.find(field);
    if (it == row.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) throw std::runtime_error(owner + ": " + field + " must be text");
    return it->get<std::string>();
}

// A row that is not an object reads as false, because find gives end() for it; Text rejects such a
// row.
inline bool Flag(const nlohmann::json& row, const char* field, const std::string& owner) {
    auto it = row.find(field);
    if (it == row.end() || it->is_null()) return false;
    if (!it->is_boolean()) throw std::runtime_error(owner + ": " + field + " must be true or false");
    return it->get<bool>();
}

}  // namespace ZAV::Runtime::Services::ResourceProfileJson
