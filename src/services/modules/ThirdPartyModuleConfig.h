#pragma once
// Which outside-service modules are switched on. Names are compared exactly (case matters).

#include <string>
#include <string_view>
#include <vector>

namespace ZAV::ThirdParty {

struct ModuleState {
    std::string ModuleName;
    bool IsEnabled = false;
};

class ThirdPartyModuleConfig {
public:
    // False for a module never set.
    bool IsModuleEnabled(std::string_view moduleName) const;
    // Changes the first state of that name, or appends one.
    void SetModuleEnabled(std::string_view moduleName, bool enabled);
    // A copy, in order.
    std::vector<ModuleState> GetAllModules() const { return _modules; }

private:
    std::vector<ModuleState> _modules;
};

}  // namespace ZAV::ThirdParty
