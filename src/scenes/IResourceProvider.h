#pragma once
// The back end that loads and unloads the asset of one resource id.

#include "scenes/IResourceHandle.h"

#include <string>

namespace ZAV::Runtime::Services {

class IResourceProvider {
public:
    virtual ~IResourceProvider() = default;
    // An empty LoadedAsset when it cannot be loaded.
    virtual Engine::Task<LoadedAsset> LoadAsync(const ResourceId& id, ResourceType type) = 0;
    virtual Engine::Task<> UnloadAsync(const ResourceId& id, const LoadedAsset& asset) = 0;
    virtual std::string GetDisplayName(const ResourceId& id) = 0;
};

}  // namespace ZAV::Runtime::Services
