#pragma once
// Loads the asset of a resource id through the asset facility: by the registry row's asset reference,
// else its address, else (with a warning) by the id's own text as a catalogue key. Starts the facility
// once, before the first load, after checking that its runtime data can be found. Main thread only.

#include "engine/assets/AssetHandle.h"
#include "engine/di/Deps.h"
#include "scenes/IResourceProvider.h"
#include "scenes/ResourceRegistry.h"

#include <optional>
#include <string>
#include <unordered_map>

namespace ZAV::Runtime::Services {

class KeyedAssetResourceProvider final : public IResourceProvider {
public:
    using Inject = Engine::Deps<ResourceRegistry>;

    struct LoadedInfo {
        std::string Key;
        Engine::AssetType AssetType = Engine::AssetType::Json;
        int64_t SizeBytes = 0;
    };

    // The stored preference that remembers where the facility's runtime data was found.
    static constexpr const char* RUNTIME_DATA_PREF = "AssetCatalogue.RuntimeDataPath";

    explicit KeyedAssetResourceProvider(std::shared_ptr<ResourceRegistry> registry);

    Engine::Task<LoadedAsset> LoadAsync(const ResourceId& id, ResourceType type) override;
    Engine::Task<> UnloadAsync(const ResourceId& id, const LoadedAsset& asset) override;
    std::string GetDisplayName(const ResourceId& id) override;

    bool RuntimeDataExists(std::string& expectedPath) const;

private:
    Engine::Task<> EnsureInitializedAsync();
    Engine::Task<> InitializeFacilityAsync();
    void LogInitFailureOnce();
    Engine::Task<LoadedAsset> Load(ResourceId id, ResourceType type);
    Engine::Task<LoadedAsset> TryLoadByKeyAsync(std::string key, ResourceType type);
    void Record(const ResourceId& id, const Engine::AssetHandle<>& handle, const std::string& key,
                const LoadedAsset& asset);

    std::shared_ptr<ResourceRegistry> _registry;
    std::unordered_map<ResourceId, Engine::AssetHandle<>> _handles;
    std::unordered_map<ResourceId, LoadedInfo> _loadedMetadata;
    std::optional<Engine::Task<>> _initialization;
    bool _catalogInitialized = false;
    bool _catalogInitializationFailed = false;
    bool _initErrorLogged = false;
    std::optional<std::string> _initErrorMessage;
};

}  // namespace ZAV::Runtime::Services
