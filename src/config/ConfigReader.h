#pragma once
// Reads the fields of one JSON configuration object. An absent (or null) field gives its default; a field of
// the wrong kind or outside its range throws ConfigError naming the file and the field's path, since a
// silently replaced value would ship the wrong economy. Unknown fields are reported as warnings, as they are
// almost always a misspelt name whose value would otherwise be lost without a word.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace ZAV::Runtime::Utils {

class ConfigReader {
public:
    // `source` names the file in every message.
    ConfigReader(std::string_view jsonText, std::string source);

    // The whole file as text; throws ConfigError naming the file when it cannot be read.
    static std::string ReadFile(const std::filesystem::path& path);

    int32_t Int32(std::string_view field, int32_t fallback, int32_t minimum = std::numeric_limits<int32_t>::min());
    int64_t Int64(std::string_view field, int64_t fallback);
    bool Bool(std::string_view field, bool fallback);
    std::string String(std::string_view field, std::string fallback = {});
    std::vector<std::string> StringList(std::string_view field);
    // An object whose members all hold texts, as (member name, text) pairs in name order.
    std::vector<std::pair<std::string, std::string>> StringMap(std::string_view field);
    // One reader per element of an array of objects; each reports its own fields under "field[i]".
    std::vector<ConfigReader> ObjectList(std::string_view field);

    // Field reads into a record's member: the member's current value is the default, its type picks the
    // check, so each field is named once.
    void Read(std::string_view field, int32_t& value, int32_t minimum = std::numeric_limits<int32_t>::min()) {
        value = Int32(field, value, minimum);
    }
    void Read(std::string_view field, int64_t& value) { value = Int64(field, value); }
    void Read(std::string_view field, bool& value) { value = Bool(field, value); }
    void Read(std::string_view field, std::string& value) { value = String(field, std::move(value)); }
    // An absent list keeps the member as it is.
    void Read(std::string_view field, std::vector<std::string>& value) {
        if (Has(field)) value = StringList(field);
    }
    // An enumeration stored as its number.
    template <typename E>
    requires std::is_enum_v<E>
    void Read(std::string_view field, E& value, int32_t minimum = std::numeric_limits<int32_t>::min()) {
        value = static_cast<E>(Int32(field, static_cast<int32_t>(value), minimum));
    }

    // Hands each object of an array field to `read`, then warns about the fields it did not ask for.
    template <typename ReadObject>
    void EachObject(std::string_view field, ReadObject&& read) {
        for (auto& entry : ObjectList(field)) {
            read(entry);
            entry.WarnUnknownFields();
        }
    }
    // The same, one `T` per object, which `read` fills from its default.
    template <typename T, typename ReadObject>
    std::vector<T> Objects(std::string_view field, ReadObject&& read) {
        std::vector<T> out;
        EachObject(field, [&](ConfigReader& entry) { read(entry, out.emplace_back()); });
        return out;
    }

    // Whether the field is present and not null (counts as read).
    bool Has(std::string_view field);

    // Logs a warning for every field of this object that no read asked for.
    void WarnUnknownFields() const;

    const std::string& Source() const { return _source; }

private:
    ConfigReader(nlohmann::json object, std::string source, std::string path);

    const nlohmann::json* Find(std::string_view field);
    std::string PathOf(std::string_view field) const;
    [[noreturn]] void Fail(std::string_view field, std::string_view problem) const;

    nlohmann::json _object;
    std::string _source;
    std::string _path;
    std::set<std::string, std::less<>> _read;
};

}  // namespace ZAV::Runtime::Utils
