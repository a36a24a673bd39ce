#pragma once
// The language the player set for the machine, from the process locale. POSIX gives LC_ALL precedence
// over LC_MESSAGES over LANG; an unset or empty variable passes to the next, and "C"/"POSIX" mean no
// language at all. The lookup is injectable so tests choose the device without touching the process.

#include <functional>
#include <string>

namespace Engine {

// Returns the value of an environment variable, or null when it is unset.
using EnvironmentLookup = std::function<const char*(const char*)>;

// The process environment (std::getenv).
EnvironmentLookup ProcessEnvironment();

// The locale name as set ("de_DE.UTF-8@euro"), or "" when none is set or it is "C"/"POSIX".
std::string DeviceLocaleName(const EnvironmentLookup& lookup = ProcessEnvironment());
// The locale as a language tag ("de-DE", "tr", "sr-Latn-RS"), or "" without one.
std::string DeviceLanguageTag(const EnvironmentLookup& lookup = ProcessEnvironment());
// The lower-case language subtag ("de"), or "" without one.
std::string DeviceLanguage(const EnvironmentLookup& lookup = ProcessEnvironment());

}  // namespace Engine
