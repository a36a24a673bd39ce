#pragma once

#include <stdexcept>

namespace ZAV::SaveSystem {

// A cipher operation refused its input (bad padding, a ciphertext that is no whole number of blocks)
// or the cryptography library failed. Messages never carry key material.
class CryptographicError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace ZAV::SaveSystem
