/*
 * Looks modules up by a linear search over a list of states. Reading and writing both stop at the
 * first match, so they agree on the entry they use.
 */
#include "services/modules/ThirdPartyModuleConfig.h"

#include <algorithm>

namespace ZAV::ThirdParty {

bool ThirdPartyModuleConfig::IsModuleEnabled(std::string_view moduleName) const {
    auto it = std::find_if(_modules.begin(), _modules.end(),
                           [&](const ModuleState& s) { return s.ModuleName == moduleName; });
    return it != _modules.end() && it->IsEnabled;
}

void ThirdPartyModuleConfig::SetModuleEnabled(std::string_view moduleName, bool enabled) {
    auto it = std::find_if(_modules.begin(), _modules.end(),
                           [&](const ModuleState& s) { return s.ModuleName == moduleName; });
    // Switching off an unknown module also appends an entry, which GetAllModules then returns.
    if (it != _modules.end())
        it->IsEnabled = enabled;
    else
        _modules.push_back({std::string(moduleName), enabled});
}

}  // namespace ZAV::ThirdParty
