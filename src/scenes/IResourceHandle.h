#pragma once
// A holder's share of one loaded asset. Holders give it back through IResourceManager::ReleaseAsync.

#include "engine/assets/AssetLoader.h"
#include "engine/async/Task.h"
#include "scenes/ResourceId.h"

#include <memory>
#include <optional>

namespace ZAV::Runtime::Services {

// What an asset was asked for as: one catalogue type, or none for "any engine object".
using ResourceType = std::optional<Engine::AssetType>;

// A loaded asset and the catalogue type it really has.
struct LoadedAsset {
    std::shared_ptr<void> Object;
    Engine::AssetType Type = Engine::AssetType::Json;
    explicit operator bool() const { return Object != nullptr; }
};

class IResourceHandle {
public:
    virtual ~IResourceHandle() = default;
    virtual const ResourceId& Id() const = 0;
    virtual int32_t ReferenceCount() const = 0;
    // The unload step the manager runs when the count reaches zero; never called by holders.
    virtual Engine::Task<> ReleaseAsync() = 0;

    virtual const LoadedAsset& Asset() const = 0;
    // The type of the request that loaded it.
    virtual const ResourceType& RequestedType() const = 0;

    // The asset as T, or null when it is of another type.
    template <typename T>
    std::shared_ptr<T> AssetAs() const {
        const LoadedAsset& asset = Asset();
        if (!asset || asset.Type != Engine::AssetTypeOf<T>) return nullptr;
        return std::static_pointer_cast<T>(asset.Object);
    }
};

}  // namespace ZAV::Runtime::Services
