#pragma once
// A parameter value as the game hands it to analytics: none, a text, a number of one of four kinds, a
// boolean, or an enumeration value (kept by its name). The kind decides how the value is sent.

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace ZAV::ThirdParty {

// An enumeration value by name. Enumerations give their name through an `AnalyticsEnumName(value)`
// found next to them.
struct AnalyticsEnumValue {
    std::string Name;
    bool operator==(const AnalyticsEnumValue&) const = default;
};

class AnalyticsValue {
public:
    using Storage =
        std::variant<std::monostate, std::string, int32_t, int64_t, float, double, bool, AnalyticsEnumValue>;

    AnalyticsValue() = default;
    AnalyticsValue(std::nullptr_t) {}
    AnalyticsValue(std::string text) : _value(std::move(text)) {}
    // Without this a literal would become a bool.
    AnalyticsValue(const char* text) : _value(text == nullptr ? Storage{} : Storage{std::string(text)}) {}
    AnalyticsValue(int32_t value) : _value(value) {}
    AnalyticsValue(int64_t value) : _value(value) {}
    AnalyticsValue(float value) : _value(value) {}
    AnalyticsValue(double value) : _value(value) {}
    AnalyticsValue(bool value) : _value(value) {}
    AnalyticsValue(AnalyticsEnumValue value) : _value(std::move(value)) {}
    template <typename E>
    requires std::is_enum_v<E> AnalyticsValue(E value)
        : _value(AnalyticsEnumValue{std::string(AnalyticsEnumName(value))}) {}

    bool IsNone() const { return std::holds_alternative<std::monostate>(_value); }
    const Storage& Get() const { return _value; }

    bool operator==(const AnalyticsValue&) const = default;

private:
    Storage _value;
};

using AnalyticsParam = std::pair<std::string, AnalyticsValue>;
using AnalyticsParams = std::vector<AnalyticsParam>;

}  // namespace ZAV::ThirdParty
