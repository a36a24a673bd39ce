#pragma once
// A resource provider whose loads finish when the test says so (or at once, with `immediate`).

#include "engine/async/TaskCompletionSource.h"
#include "scenes/IResourceProvider.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace TestSupport {

class FakeResourceProvider : public ZAV::Runtime::Services::IResourceProvider {
public:
    using ResourceId = ZAV::Runtime::Services::ResourceId;
    using LoadedAsset = ZAV::Runtime::Services::LoadedAsset;

    // Ids whose loads fail: nothing is given and nothing is held.
    std::vector<std::string> missing;
    // Ids whose loads succeed with a null result, which the provider holds until it is unloaded (as the
    // keyed-asset provider records every succeeded operation).
    std::vector<std::string> nullResults;
    // What the provider holds: an unload forgets it; unloads of anything else change nothing.
    std::set<std::string> held;
    // Ids whose loads give these assets.
    std::map<std::string, LoadedAsset> assets;
    bool immediate = true;
    std::vector<std::string> loads, unloads;
    std::map<std::string, Engine::TaskCompletionSource<LoadedAsset>> pending;

    Engine::Task<LoadedAsset> LoadAsync(const ResourceId& id, ZAV::Runtime::Services::ResourceType type) override {
        loads.push_back(id.Value());
        if (immediate) return Engine::Task<LoadedAsset>::FromResult(Make(id, type));
        Engine::TaskCompletionSource<LoadedAsset> source;
        pending.insert_or_assign(id.Value(), source);
        return source.Task();
    }
    // Finishes a held load with an asset (or nothing, for an id in `missing`).
    void Finish(const std::string& id, Engine::AssetType type = Engine::AssetType::Json) {
        auto source = pending.at(id);
        pending.erase(id);
        source.TrySetResult(Make(id, type));
    }
    Engine::Task<> UnloadAsync(const ResourceId& id, const LoadedAsset&) override {
        if (held.erase(id.Value())) unloads.push_back(id.Value());
        return Engine::Task<>::CompletedTask();
    }
    std::string GetDisplayName(const ResourceId& id) override { return "display:" + id.Value(); }

    // A fixed asset per id, so tests can tell them apart.
    static LoadedAsset AssetFor(const std::string& id, Engine::AssetType type = Engine::AssetType::Json) {
        return {std::make_shared<std::string>(id), type};
    }

private:
    LoadedAsset Make(const ResourceId& id, ZAV::Runtime::Services::ResourceType type) {
        for (const auto& m : missing)
            if (m == id.Value()) return {};
        held.insert(id.Value());
        for (const auto& n : nullResults)
            if (n == id.Value()) return {};
        if (auto it = assets.find(id.Value()); it != assets.end()) return it->second;
        return AssetFor(id.Value(), type.value_or(Engine::AssetType::Json));
    }
};

}  // namespace TestSupport
