#pragma once

#include <stdexcept>
#include <string>

namespace ZAV::Runtime::Utils {

// A configuration file that cannot be read as authored. The message names the file and, where one is at
// fault, the field.
class ConfigError : public std::runtime_error {
public:
    explicit ConfigError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace ZAV::Runtime::Utils
