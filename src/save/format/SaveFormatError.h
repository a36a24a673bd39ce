#pragma once

#include <stdexcept>

namespace ZAV::SaveSystem {

// A save payload or file that cannot be read: malformed, truncated, of the wrong shape or too large.
class SaveFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace ZAV::SaveSystem
