/*
 * Checks the shape of a stored GUID and lets go of the operation kept from the last load.
 */
#include "engine/assets/AssetReference.h"

#include <algorithm>
#include <cctype>

namespace Engine {

bool AssetReference::RuntimeKeyIsValid() const {
    // Taking unsigned char keeps bytes above 127 from reaching isxdigit as negative values, which
    // would be undefined.
    return _guid.size() == 32 &&
           std::all_of(_guid.begin(), _guid.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

void AssetReference::ReleaseAsset() {
    _operation.Release();
    _operation = AssetHandle<>();
}

}  // namespace Engine
