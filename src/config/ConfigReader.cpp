/*
 * Parses a JSON object once and then answers typed requests for its fields. The requests go
 * through Find, which notes the name as asked for and gives null when the fallback applies. A
 * value that does not fit ends in an exception built from the source and the field's full path.
 * ObjectList hands out child readers that carry the same source and a longer path, so nested
 * errors are located the same way. WarnUnknownFields compares the noted names with the object, so
 * it belongs after the last read.
 */
#include "config/ConfigReader.h"

#include "config/ConfigError.h"
#include "engine/core/Log.h"

#include <fstream>
#include <optional>
#include <sstream>

namespace ZAV::Runtime::Utils {

namespace {
// Integers are tested first because is_number holds for them too.
std::string KindOf(const nlohmann::json& value) {
    if (value.is_number_integer()) return "the integer " + value.dump();
    if (value.is_number()) return "the number " + value.dump();
    if (value.is_string()) return "a text";
    if (value.is_boolean()) return "a boolean";
    if (value.is_array()) return "an array";
    if (value.is_object()) return "an object";
    return "null";
}

// Gives nothing for a value written with a fraction, even 3.0, since the parser stores that as
// floating point.
std::optional<int64_t> AsInt64(const nlohmann::json& value) {
    if (!value.is_number_integer()) return std::nullopt;
    // The parser keeps 9223372036854775808 as unsigned; converting it to int64_t would wrap to a
    // negative number.
    if (value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
    return value.get<int64_t>();
}
}  // namespace

ConfigReader::ConfigReader(std::string_view jsonText, std::string source) : _source(std::move(source)) {
    try {
        _object = nlohmann::json::parse(jsonText);
    } catch (const nlohmann::json::exception& e) {
        // Not only syntax errors: a number beyond any floating-point range (1e500) fails the parse as well.
        throw ConfigError(_source + ": not valid JSON (" + e.what() + ")");
    }
    if (!_object.is_object()) throw ConfigError(_source + ": expected a JSON object at the top level");
}

// Used for nested objects, which are already parsed and checked by ObjectList.
ConfigReader::ConfigReader(nlohmann::json object, std::string source, std::string path)
    : _object(std::move(object)), _source(std::move(source)), _path(std::move(path)) {}

std::string ConfigReader::ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ConfigError(path.string() + ": cannot open the configuration file");
    std::ostringstream text;
    // An empty file gives an empty string here and is then refused by the constructor as invalid
    // JSON.
    text << in.rdbuf();
    if (in.bad()) throw ConfigError(path.string() + ": cannot read the configuration file");
    return text.str();
}

const nlohmann::json* ConfigReader::Find(std::string_view field) {
    // Noted before the lookup, so a field that is present but null counts as known and draws no
    // warning.
    _read.emplace(field);
    auto it = _object.find(field);
    if (it == _object.end() || it->is_null()) return nullptr;
    return &*it;
}

bool ConfigReader::Has(std::string_view field) {
    return Find(field) != nullptr;
}

std::string ConfigReader::PathOf(std::string_view field) const {
    // With the path "Levels[2]", the field "Cost" becomes "Levels[2].Cost"; at the top level the
    // name stands alone.
    return _path.empty() ? std::string(field) : _path + "." + std::string(field);
}

void ConfigReader::Fail(std::string_view field, std::string_view problem) const {
    throw ConfigError(_source + ": field '" + PathOf(field) + "' " + std::string(problem));
}

int64_t ConfigReader::Int64(std::string_view field, int64_t fallback) {
    const auto* value = Find(field);
    if (value == nullptr) return fallback;
    const auto number = AsInt64(*value);
    // Fail does not return, so the number is present when it is dereferenced below.
    if (!number) Fail(field, "must be a 64-bit integer, found " + KindOf(*value));
    return *number;
}

int32_t ConfigReader::Int32(std::string_view field, int32_t fallback, int32_t minimum) {
    const auto* value = Find(field);
    if (value == nullptr) return fallback;
    const auto number = AsInt64(*value);
    // The range is checked on the 64-bit value, so 2147483648 is refused here instead of being cut
    // short by the cast at the end.
    if (!number || *number < INT32_MIN || *number > INT32_MAX) {
        Fail(field, "must be a 32-bit integer, found " + KindOf(*value));
    }
    // Applies to values from the file; a fallback below the minimum is returned unchecked.
    if (*number < minimum) Fail(field, "must be at least " + std::to_string(minimum) + ", found " + value->dump());
    return static_cast<int32_t>(*number);
}

bool ConfigReader::Bool(std::string_view field, bool fallback) {
    const auto* value = Find(field);
    if (value == nullptr) return fallback;
    if (!value->is_boolean()) Fail(field, "must be true or false, found " + KindOf(*value));
    return value->get<bool>();
}

std::string ConfigReader::String(std::string_view field, std::string fallback) {
    const auto* value = Find(field);
    if (value == nullptr) return fallback;
    if (!value->is_string()) Fail(field, "must be a text, found " + KindOf(*value));
    return value->get<std::string>();
}

std::vector<std::string> ConfigReader::StringList(std::string_view field) {
    const auto* value = Find(field);
    if (value == nullptr) return {};
    if (!value->is_array()) Fail(field, "must be an array of texts, found " + KindOf(*value));
    std::vector<std::string> out;
    out.reserve(value->size());
    for (size_t i = 0; i < value->size(); ++i) {
        const auto& item = (*value)[i];
        if (!item.is_string()) {
            // The index goes into the field name, and Fail adds the reader's own path in front.
            Fail(std::string(field) + "[" + std::to_string(i) + "]", "must be a text, found " + KindOf(item));
        }
        out.push_back(item.get<std::string>());
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> ConfigReader::StringMap(std::string_view field) {
    const auto* value = Find(field);
    if (value == nullptr) return {};
    if (!value->is_object()) Fail(field, "must be an object of texts, found " + KindOf(*value));
    std::vector<std::pair<std::string, std::string>> out;
    out.reserve(value->size());
    for (const auto& [name, item] : value->items()) {
        if (!item.is_string()) Fail(std::string(field) + "." + name, "must be a text, found " + KindOf(item));
        out.emplace_back(name, item.get<std::string>());
    }
    return out;
}

// An absent field and an empty array both give an empty list. Elements are checked in order, and
// the first that is not an object, null included, ends the read.
std::vector<ConfigReader> ConfigReader::ObjectList(std::string_view field) {
    const auto* value = Find(field);
    if (value == nullptr) return {};
    if (!value->is_array()) Fail(field, "must be an array of objects, found " + KindOf(*value));
    std::vector<ConfigReader> out;
    out.reserve(value->size());
    for (size_t i = 0; i < value->size(); ++i) {
        const auto& item = (*value)[i];
        const std::string itemPath = PathOf(field) + "[" + std::to_string(i) + "]";
        if (!item.is_object()) {
            // Thrown directly because itemPath already holds the reader's path, which Fail would
            // put in front a second time.
            throw ConfigError(_source + ": field '" + itemPath + "' must be an object, found " + KindOf(item));
        }
        // The element is copied, so a child reader stays valid after its parent is gone and keeps
        // its own set of read names. The constructor is private, so the reader is built here and
        // then moved in, as emplace_back could not call it.
        out.push_back(ConfigReader(item, _source, itemPath));
    }
    return out;
}

// Looks at this object's own fields only; nested objects are checked by their own readers, as
// EachObject does.
void ConfigReader::WarnUnknownFields() const {
    for (const auto& [name, value] : _object.items()) {
        if (_read.find(name) == _read.end()) {
            Engine::Log::Warning("[ConfigReader] " + _source + ": unknown field '" + PathOf(name) + "' is ignored.");
        }
    }
}

}  // namespace ZAV::Runtime::Utils
