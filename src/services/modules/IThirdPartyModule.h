#pragma once
// Describes one optional outside-service module and the compile-time symbol that switches it on. Read by
// authoring tools; nothing in the running game asks.

#include <string>

namespace ZAV::ThirdParty {

class IThirdPartyModule {
public:
    virtual ~IThirdPartyModule() = default;
    virtual std::string ModuleName() const = 0;
    virtual std::string DefineSymbol() const = 0;
};

// The descriptor's annotation: how a tool lists the module, and in which order (higher first).
struct ModuleAttribute {
    ModuleAttribute(std::string displayName, std::string description, int priority)
        : DisplayName(std::move(displayName)), Description(std::move(description)), Priority(priority) {}
    const std::string DisplayName;
    const std::string Description;
    const int Priority;
};

}  // namespace ZAV::ThirdParty
