#pragma once
// The name of an asset in the resource registry. Ordinal, case-sensitive; an unset id is the empty id.

#include <functional>
#include <string>

namespace ZAV::Runtime::Services {

class ResourceId {
public:
    ResourceId() = default;
    ResourceId(std::string value) : _value(std::move(value)) {}    // NOLINT: implicit from text by design
    ResourceId(const char* value) : _value(value ? value : "") {}  // NOLINT

    const std::string& Value() const { return _value; }
    bool IsEmpty() const { return _value.empty(); }
    const std::string& ToString() const { return _value; }
    operator const std::string&() const { return _value; }  // NOLINT

    bool operator==(const ResourceId& other) const { return _value == other._value; }
    bool operator<(const ResourceId& other) const { return _value < other._value; }

private:
    std::string _value;
};

}  // namespace ZAV::Runtime::Services

template <>
struct std::hash<ZAV::Runtime::Services::ResourceId> {
    size_t operator()(const ZAV::Runtime::Services::ResourceId& id) const noexcept {
        return std::hash<std::string>()(id.Value());
    }
};
