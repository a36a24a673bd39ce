#pragma once
// A reference to an asset by the GUID the catalogue gives it, as templates and configuration assets
// store it. It remembers the operation of its last load so that the asset can be released through it.
// Main thread only.

#include "engine/assets/AssetHandle.h"
#include "engine/assets/AssetLoader.h"

#include <string>

namespace Engine {

class AssetReference {
public:
    AssetReference() = default;
    explicit AssetReference(std::string guid) : _guid(std::move(guid)) {}

    const std::string& AssetGUID() const { return _guid; }
    // A runtime key is valid when the GUID is well formed: 32 hexadecimal digits. Whether the catalogue
    // holds it is for the load to find out.
    bool RuntimeKeyIsValid() const;
    // The operation of the last load (invalid when none or released).
    const AssetHandle<>& OperationHandle() const { return _operation; }

    // Loads through the live loader; fails like any load when there is none or the GUID is unknown.
    template <typename T>
    AssetHandle<T> LoadAssetAsync() {
        AssetLoader* loader = AssetLoader::Current();
        if (!loader) {
            auto op = std::make_shared<AssetOperation>(_guid, AssetTypeOf<T>);
            op->Fail("no asset loader is running");
            _operation = AssetHandle<>(op);
            return AssetHandle<T>(op);
        }
        AssetHandle<T> handle = loader->LoadAssetAsync<T>(_guid);
        _operation = handle;
        return handle;
    }
    void ReleaseAsset();

private:
    std::string _guid;
    AssetHandle<> _operation;
};

}  // namespace Engine
