#pragma once
// The asset-loading facility: loads assets by catalogue key (or GUID) asynchronously. File work runs on
// the thread pool; every operation completes on the main thread, never inside the call that started it.
// One live loader at a time (Current()); main thread only.
//
// Keys are looked up in the catalogue and nowhere else: a key is never taken as a file path, and every
// path the catalogue gives is checked to stay inside the asset folder before anything is opened.
//
// The catalogue is the facility's runtime data: "settings.json" in the runtime folder
// (RuntimePath(), "{AssetRoot}/catalogue" by default).

#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/AssetHandle.h"
#include "engine/assets/AssetType.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/SceneInstance.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/core/Event.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Engine {

class Application;
class SceneManager;
class TemplateRegistry;

class AssetLoader {
public:
    // `scenes` may be null when nothing loads scenes by key. An empty catalogue file means
    // RuntimePath()/settings.json.
    AssetLoader(Application& app, TemplateRegistry& templates, SceneManager* scenes = nullptr,
                std::filesystem::path catalogueFile = {});
    ~AssetLoader();
    AssetLoader(const AssetLoader&) = delete;
    AssetLoader& operator=(const AssetLoader&) = delete;

    static AssetLoader* Current();

    // Reads the catalogue. However often it is called, callers share one operation until that one is
    // released; after a release the next call hands out the finished result again (or retries a
    // failure).
    AssetHandle<AssetCatalogue> InitializeAsync();
    // The catalogue once initialisation has succeeded, else null.
    std::shared_ptr<const AssetCatalogue> Catalogue() const { return _catalogue; }

    // Fails (with a reason in Error()) for an unknown key, a key of another asset type, a path outside
    // the asset folder, an unreadable or malformed file, or an unusable catalogue.
    template <typename T>
    AssetHandle<T> LoadAssetAsync(const std::string& key) {
        return AssetHandle<T>(StartLoad(key, AssetTypeOf<T>));
    }
    void Release(const AssetHandle<>& handle) { handle.Release(); }

    // A scene entry's scene, loaded in single mode through the scene manager. With activateOnLoad false
    // the scene waits, loaded, until ActivateScene. The handle completes once the scene is active.
    AssetHandle<SceneInstance> LoadSceneAsync(const std::string& key, bool activateOnLoad = true);
    void ActivateScene(const AssetHandle<SceneInstance>& handle);
    // Unloads the handle's scene by name and releases the handle; the returned handle completes when the
    // scene is gone.
    AssetHandle<> UnloadSceneAsync(const AssetHandle<SceneInstance>& handle);

    // --- runtime data path -------------------------------------------------------------------------------
    const std::filesystem::path& AssetRoot() const { return _assetRoot; }
    // The folder of the runtime data, with its placeholder unexpanded.
    std::string RuntimePath() const { return "{AssetRoot}/catalogue"; }
    // Replaces "{AssetRoot}" and "{DataFolder}".
    std::string ExpandPlaceholders(std::string text) const;
    // A path remembered in stored preferences, placeholders expanded, accepted only when it lies inside
    // the game's own folders (the asset folder or the data folder).
    std::optional<std::filesystem::path> AcceptStoredPath(const std::string& text) const;

    // --- late-bound atlases ----------------------------------------------------------------------------
    // Raised when a sprite asks for the atlas of a tag that nothing has supplied; a listener loads the
    // atlas and hands it to the callback.
    using AtlasCallback = std::function<void(std::shared_ptr<SpriteAtlas>)>;
    Event<const std::string&, const AtlasCallback&>& AtlasRequested() { return _atlasRequested; }
    // Asks the listeners for an atlas by tag; logs a warning when nobody listens.
    void RequestAtlas(const std::string& tag, AtlasCallback callback);

private:
    std::shared_ptr<AssetOperation> StartLoad(const std::string& key, AssetType type);
    Task<> RunInitialize(std::shared_ptr<AssetOperation> op);
    Task<> RunLoad(std::shared_ptr<AssetOperation> op);
    Task<std::shared_ptr<void>> LoadEntry(AssetEntry entry);
    Task<nlohmann::json> ReadJson(const AssetEntry& entry);
    Task<std::shared_ptr<void>> LoadScene(const AssetEntry& entry, std::shared_ptr<AssetOperation> op);
    std::filesystem::path ResolveOrThrow(const AssetEntry& entry, const std::string& relative) const;

    Application& _app;
    TemplateRegistry& _templates;
    SceneManager* _scenes;
    std::filesystem::path _assetRoot;
    std::filesystem::path _dataFolder;
    std::filesystem::path _catalogueFile;
    std::shared_ptr<AssetOperation> _init;
    std::shared_ptr<const AssetCatalogue> _catalogue;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    std::map<AssetOperation*, std::shared_ptr<SceneLoadOperation>> _heldScenes;
    Event<const std::string&, const AtlasCallback&> _atlasRequested;
};

}  // namespace Engine
