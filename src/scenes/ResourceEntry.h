#pragma once
// One row of the resource registry: an id and where its asset comes from.

#include "engine/assets/AssetReference.h"
#include "scenes/ResourceId.h"

#include <memory>
#include <optional>
#include <string>

namespace ZAV::Runtime::Services {

class ResourceEntry {
public:
    ResourceEntry() = default;
    ResourceEntry(std::optional<std::string> resourceId, std::string address,
                  std::shared_ptr<Engine::AssetReference> assetLink = nullptr)
        : _resourceId(std::move(resourceId)), _address(std::move(address)), _assetLink(std::move(assetLink)) {}

    // As stored; absent when the author left it unset.
    const std::optional<std::string>& Id() const { return _resourceId; }
    ResourceId GetResourceId() const { return ResourceId(_resourceId.value_or(std::string())); }
    const std::shared_ptr<Engine::AssetReference>& AssetLink() const { return _assetLink; }
    bool HasAssetLink() const { return _assetLink && _assetLink->RuntimeKeyIsValid(); }
    std::optional<std::string> AssetGuid() const {
        if (!_assetLink) return std::nullopt;
        return _assetLink->AssetGUID();
    }
    // The address, else the reference's GUID, else absent.
    std::optional<std::string> Address() const {
        if (!_address.empty()) return _address;
        return AssetGuid();
    }

private:
    std::optional<std::string> _resourceId;
    std::string _address;
    std::shared_ptr<Engine::AssetReference> _assetLink;
};

}  // namespace ZAV::Runtime::Services
