/*
 * Reads the locale in three layers, each built on the one before: the name as set, the language
 * tag, and the lower-case language alone. For example, pt_BR.UTF-8 becomes pt-BR and then pt. An
 * empty result from one layer stays empty in the next.
 */
#include "engine/device/DeviceLocale.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace Engine {

EnvironmentLookup ProcessEnvironment() {
    return [](const char* name) -> const char* { return std::getenv(name); };
}

std::string DeviceLocaleName(const EnvironmentLookup& lookup) {
    if (!lookup) return {};
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = lookup(variable);
        if (value == nullptr || *value == '\0') continue;
        std::string name(value);
        // This ends the search instead of passing to the next variable: LC_ALL=C.UTF-8 gives no
        // language even when LANG is de_DE.
        if (name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0) return {};
        return name;
    }
    return {};
}

std::string DeviceLanguageTag(const EnvironmentLookup& lookup) {
    std::string name = DeviceLocaleName(lookup);
    // language[_territory][.codeset][@modifier]: the codeset and modifier say nothing of the language.
    name = name.substr(0, name.find_first_of(".@"));
    std::replace(name.begin(), name.end(), '_', '-');
    // One character outside letters, digits and hyphens drops the whole name, so no half-usable
    // tag gets out.
    const bool wellFormed = !name.empty() && std::all_of(name.begin(), name.end(),
                                                         [](unsigned char c) { return std::isalnum(c) || c == '-'; });
    return wellFormed ? name : std::string();
}

std::string DeviceLanguage(const EnvironmentLookup& lookup) {
    std::string tag = DeviceLanguageTag(lookup);
    std::string language = tag.substr(0, tag.find('-'));
    std::transform(language.begin(), language.end(), language.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return language;
}

}  // namespace Engine
