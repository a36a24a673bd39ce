/*
 * Turns a resource id into a loaded asset and keeps the operation behind it so that it can be
 * released later. A load first awaits the shared start of the facility, then reuses a recorded
 * handle, and otherwise goes through the registry row or the id's own text. Successful loads pass
 * through Record, which fills _handles and _loadedMetadata under the same id; UnloadAsync empties
 * both again. A load that fails comes back as an empty LoadedAsset.
 */
#include "scenes/KeyedAssetResourceProvider.h"

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/AssetLoader.h"
#include "engine/assets/JsonAsset.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/device/Preferences.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Template.h"
#include "engine/text/FontAsset.h"
#include "scenes/ResourceMonitor.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>

namespace ZAV::Runtime::Services {

namespace fs = std::filesystem;

namespace {

constexpr const char* PREFIX = "[KeyedAssetResourceProvider] ";
constexpr const char* FACILITY = "Asset catalogue ";

const char* StatusName(Engine::AsyncOperationStatus status) {
    switch (status) {
        case Engine::AsyncOperationStatus::Succeeded:
            return "Succeeded";
        case Engine::AsyncOperationStatus::Failed:
            return "Failed";
        case Engine::AsyncOperationStatus::None:
            break;
    }
    return "None";
}

std::string TypeName(const ResourceType& type) {
    return type ? Engine::ToString(*type) : "Object";
}

// The catalogue type a key names, when the request leaves it open.
std::optional<Engine::AssetType> ResolveType(const std::string& key, const ResourceType& requested) {
    // A requested type wins and the catalogue is not asked, so a result here does not prove that
    // the key exists.
    if (requested) return requested;
    auto* loader = Engine::AssetLoader::Current();
    auto catalogue = loader ? loader->Catalogue() : nullptr;
    const Engine::AssetEntry* entry = catalogue ? catalogue->Find(key) : nullptr;
    if (!entry) return std::nullopt;
    return entry->type;
}

// Bridges a type known at run time to the loader's templates: start is a generic lambda whose call
// operator takes the asset class as its template argument, so AssetType::Sprite calls it with
// Engine::Sprite. A new asset type needs its own case here, or its loads end as failed handles.
template <typename Start>
Engine::AssetHandle<> Dispatch(Engine::AssetType type, Start&& start) {
    using Engine::AssetType;
    switch (type) {
        case AssetType::Template:
            return start.template operator()<Engine::Template>();
        case AssetType::Texture:
            return start.template operator()<Engine::Texture>();
        case AssetType::Sprite:
            return start.template operator()<Engine::Sprite>();
        case AssetType::SpriteAtlas:
            return start.template operator()<Engine::SpriteAtlas>();
        case AssetType::AudioClip:
            return start.template operator()<Engine::AudioClip>();
        case AssetType::Font:
            return start.template operator()<Engine::FontAsset>();
        case AssetType::Json:
            return start.template operator()<Engine::JsonAsset>();
        case AssetType::AnimationClip:
            return start.template operator()<Engine::AnimationClip>();
        case AssetType::AnimatorController:
            return start.template operator()<Engine::AnimatorController>();
        case AssetType::Scene:
            break;  // scenes are the navigator's
    }
    // A handle without an operation tells LoadByKey and LoadByReference that nothing was started;
    // both replace it with a failed one.
    return {};
}

// A failed operation standing in for a load that could not be started.
Engine::AssetHandle<> FailedHandle(const std::string& key, const std::string& reason) {
    // Json is passed whatever the request asked for, so the type on a failed handle carries no
    // meaning. Having an operation lets callers await Completion and read Status as they do for a
    // started load.
    auto op = std::make_shared<Engine::AssetOperation>(key, Engine::AssetType::Json);
    op->Fail(reason);
    return Engine::AssetHandle<>(op);
}

Engine::AssetHandle<> LoadByKey(const std::string& key, const ResourceType& requested) {
    auto* loader = Engine::AssetLoader::Current();
    auto type = ResolveType(key, requested);
    if (!loader || !type) return FailedHandle(key, "no asset has this key in the catalogue");
    auto handle = Dispatch(*type, [&]<typename T>() { return Engine::AssetHandle<>(loader->LoadAssetAsync<T>(key)); });
    return handle.Operation() ? handle : FailedHandle(key, "scenes are not loaded as resources");
}

Engine::AssetHandle<> LoadByReference(Engine::AssetReference& reference, const ResourceType& requested) {
    auto type = ResolveType(reference.AssetGUID(), requested);
    if (!type) return FailedHandle(reference.AssetGUID(), "no asset has this GUID in the catalogue");
    auto handle = Dispatch(*type, [&]<typename T>() { return Engine::AssetHandle<>(reference.LoadAssetAsync<T>()); });
    return handle.Operation() ? handle : FailedHandle(reference.AssetGUID(), "scenes are not loaded as resources");
}

LoadedAsset ResultOf(const Engine::AssetHandle<>& handle) {
    if (handle.Status() != Engine::AsyncOperationStatus::Succeeded) return {};
    return {handle.Result(), handle.Operation()->Type()};
}

// Types must match exactly: an asset loaded as Texture does not fit a request for Sprite. An open
// request accepts whatever was loaded.
bool Fits(const LoadedAsset& asset, const ResourceType& requested) {
    return !requested || asset.Type == *requested;
}

// When several files share the name, the first one the iterator reaches is returned, and the
// standard leaves that order open. The error_code overloads make a missing folder or a failed step
// end the search with nullopt instead of throwing.
std::optional<fs::path> FindBelow(const fs::path& folder, const std::string& name) {
    std::error_code error;
    if (!fs::is_directory(folder, error)) return std::nullopt;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        if (it->path().filename() == name && it->is_regular_file(error)) return it->path();
    }
    return std::nullopt;
}

}  // namespace

KeyedAssetResourceProvider::KeyedAssetResourceProvider(std::shared_ptr<ResourceRegistry> registry)
    : _registry(std::move(registry)) {}

// Sets expectedPath on success and on failure alike: to the place that was found, or to the one an
// error message should name. Though const, it writes a found path to the preferences, so the next
// call can try that file before searching.
bool KeyedAssetResourceProvider::RuntimeDataExists(std::string& expectedPath) const {
#if defined(__ANDROID__) || defined(__APPLE__) && defined(TARGET_OS_IPHONE)
    expectedPath = "Mobile_Internal_Package";
    return true;
#else
    auto* loader = Engine::AssetLoader::Current();
    auto* app = Engine::Application::Current();
    std::string stored = app ? app->GetPreferences().GetString(RUNTIME_DATA_PREF) : std::string();
    if (!stored.empty()) {
        // substr shortens a text below five characters instead of throwing, and such a text cannot
        // match. For example guid:ab12 gives the head guid:, which becomes GUID: and is accepted
        // with its original casing in expectedPath.
        std::string head = stored.substr(0, 5);
        std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::toupper(c); });
        if (head == "GUID:") {
            expectedPath = stored;
            return true;
        }
        // A remembered path is outside input: only a file inside the game's own folders is taken.
        std::error_code error;
        if (loader) {
            if (auto path = loader->AcceptStoredPath(stored); path && fs::is_regular_file(*path, error)) {
                expectedPath = path->string();
                return true;
            }
        }
    }
    if (!loader) {
        expectedPath = stored;
        return false;
    }
    const fs::path runtime(loader->ExpandPlaceholders(loader->RuntimePath()));
    const fs::path first = runtime / "settings.json";
    std::optional<fs::path> found;
    std::error_code error;
    // The search tries the runtime folder, its parent, then everything below the runtime folder,
    // and last the aa folder under the asset root. Within each place the single file test comes
    // before the recursive walk.
    if (fs::is_regular_file(first, error)) {
        found = first;
    } else if (runtime.has_parent_path() && fs::is_regular_file(runtime.parent_path() / "settings.json", error)) {
        found = runtime.parent_path() / "settings.json";
    } else if (auto below = FindBelow(runtime, "settings.json")) {
        found = below;
    } else {
        const fs::path streaming = loader->AssetRoot() / "aa";
        if (fs::is_regular_file(streaming / "settings.json", error))
            found = streaming / "settings.json";
        else
            found = FindBelow(streaming, "settings.json");
    }
    if (found) {
        if (app) app->GetPreferences().SetString(RUNTIME_DATA_PREF, found->string());
        expectedPath = found->string();
        return true;
    }
    expectedPath = stored.empty() ? first.string() : stored;
    return false;
#endif
}

Engine::Task<> KeyedAssetResourceProvider::EnsureInitializedAsync() {
    // One start for every load that arrives before it has finished: two starts would race on the flags.
    if (!_initialization) _initialization = InitializeFacilityAsync();
    // The finished task stays stored, so a failed start is not attempted again by this provider;
    // later loads get the same task back and read the flags.
    return *_initialization;
}

Engine::Task<> KeyedAssetResourceProvider::InitializeFacilityAsync() {
    if (_catalogInitialized || _catalogInitializationFailed) co_return;
    std::string expectedPath;
    if (!RuntimeDataExists(expectedPath)) {
        _initErrorMessage = std::string(FACILITY) + "runtime data not found. Expected settings.json under '" +
                            expectedPath + "'. Build the asset content first.";
        _catalogInitializationFailed = true;
        co_return;
    }
    auto* loader = Engine::AssetLoader::Current();
    Engine::AssetHandle<Engine::AssetCatalogue> init =
        loader ? loader->InitializeAsync() : Engine::AssetHandle<Engine::AssetCatalogue>();
    // Covers a missing loader too, which RuntimeDataExists lets through for a GUID: value. The
    // test has to come before the wait, as an empty handle has no operation to wait for.
    if (!init.IsValid()) {
        _initErrorMessage = std::string(FACILITY) + "initialization returned an invalid handle.";
        _catalogInitializationFailed = true;
        co_return;
    }
    // A failed start is kept as a flag and a message, so that loads waiting on this task continue
    // and report it instead of receiving the exception.
    try {
        co_await init;
        if (init.Status() == Engine::AsyncOperationStatus::Succeeded) {
            _initErrorMessage.reset();
            _catalogInitialized = true;
            _catalogInitializationFailed = false;
        } else {
            _initErrorMessage = fmt::format("{}initialization failed. Status={}", FACILITY, StatusName(init.Status()));
            _catalogInitializationFailed = true;
        }
    } catch (const std::exception& error) {
        _initErrorMessage = fmt::format("{}initialization threw: {}", FACILITY, error.what());
        _catalogInitializationFailed = true;
    }
    if (init.IsValid()) init.Release();
}

void KeyedAssetResourceProvider::LogInitFailureOnce() {
    if (_initErrorLogged) return;
    // Loads that follow a failed start all come through here; the flag limits the log to one line
    // per provider.
    _initErrorLogged = true;
    if (_initErrorMessage && !_initErrorMessage->empty())
        Engine::Log::Error(PREFIX + *_initErrorMessage);
    else
        Engine::Log::Error(std::string(PREFIX) + FACILITY + "failed to initialize; load aborted.");
}

// Not a coroutine itself: it passes both arguments by value into Load, whose frame then owns its
// id. A coroutine holding the caller's reference could resume after that object is gone.
Engine::Task<LoadedAsset> KeyedAssetResourceProvider::LoadAsync(const ResourceId& id, ResourceType type) {
    return Load(id, type);
}

Engine::Task<LoadedAsset> KeyedAssetResourceProvider::Load(ResourceId id, ResourceType type) {
    co_await EnsureInitializedAsync();
    if (!_catalogInitialized) {
        LogInitFailureOnce();
        co_return LoadedAsset{};
    }
    if (auto it = _handles.find(id); it != _handles.end()) {
        // A valid record answers without touching the registry. If its type does not fit, this
        // request gets an empty asset while the record stays; an invalid record is dropped and the
        // load starts over.
        if (it->second.IsValid()) {
            LoadedAsset recorded = ResultOf(it->second);
            co_return Fits(recorded, type) ? recorded : LoadedAsset{};
        }
        _handles.erase(it);
    }
    std::shared_ptr<ResourceEntry> row;
    // Covers a missing registry as well. TryLoadByKeyAsync records the result under an id built
    // from the same text, so UnloadAsync with this id finds it.
    if (!_registry || !_registry->TryGet(id, row)) {
        Engine::Log::Warning(fmt::format("{}Registry entry not found for id {}; falling back to direct address load.",
                                         PREFIX, id.Value()));
        co_return co_await TryLoadByKeyAsync(id.Value(), type);
    }
    const std::string guid = row->AssetGuid().value_or(std::string());
    if (row->HasAssetLink()) {
        auto& reference = *row->AssetLink();
        Engine::AssetHandle<> current = reference.OperationHandle();
        // The reference may already carry an operation, which is joined rather than started twice.
        // It may have been begun for another type, so its result needs the Fits test; the branch
        // further down loads with the requested type.
        if (current.IsValid()) {
            co_await current.Completion();
            if (current.Status() == Engine::AsyncOperationStatus::Succeeded) {
                LoadedAsset asset = ResultOf(current);
                if (asset && !Fits(asset, type)) {
                    Engine::Log::Error(fmt::format("{}Loaded GUID '{}' but type mismatch for id {} (expected {}).",
                                                   PREFIX, guid, id.Value(), TypeName(type)));
                    // Nobody records this operation: released now, the next request starts afresh.
                    reference.ReleaseAsset();
                    co_return LoadedAsset{};
                }
                Record(id, current, guid, asset);
                co_return asset;
            }
            Engine::Log::Error(fmt::format("{}Failed to load GUID '{}' for id {}. Status={}", PREFIX, guid, id.Value(),
                                           StatusName(current.Status())));
            reference.ReleaseAsset();
            co_return LoadedAsset{};
        }
        Engine::AssetHandle<> handle = LoadByReference(reference, type);
        co_await handle.Completion();
        if (handle.Status() == Engine::AsyncOperationStatus::Succeeded) {
            LoadedAsset asset = ResultOf(handle);
            Record(id, handle, guid, asset);
            co_return asset;
        }
        Engine::Log::Error(fmt::format("{}Failed to load GUID '{}' for id {}.", PREFIX, guid, id.Value()));
        // A failed operation left on the reference would be waited on, and fail again, by the next load.
        reference.ReleaseAsset();
        co_return LoadedAsset{};
    }
    // Reached when the row has no asset link; a link that fails does not fall back to the address.
    // An empty address counts as none.
    if (auto address = row->Address(); address && !address->empty()) {
        Engine::AssetHandle<> handle = LoadByKey(*address, type);
        co_await handle.Completion();
        if (handle.Status() == Engine::AsyncOperationStatus::Succeeded) {
            LoadedAsset asset = ResultOf(handle);
            Record(id, handle, *address, asset);
            co_return asset;
        }
        Engine::Log::Error(fmt::format("{}Failed to load address '{}' for id {}.", PREFIX, *address, id.Value()));
        // The handle was not recorded, so UnloadAsync would not find it; it has to be given back
        // here.
        if (handle.IsValid()) handle.Release();
        co_return LoadedAsset{};
    }
    Engine::Log::Error(
        fmt::format("{}Entry '{}' lacks a valid address or asset of type {}.", PREFIX, id.Value(), TypeName(type)));
    co_return LoadedAsset{};
}

Engine::Task<LoadedAsset> KeyedAssetResourceProvider::TryLoadByKeyAsync(std::string key, ResourceType type) {
    // An empty key ends without a message. The key is a by-value parameter because the coroutine
    // uses it again after the wait.
    if (key.empty()) co_return LoadedAsset{};
    Engine::AssetHandle<> handle = LoadByKey(key, type);
    co_await handle.Completion();
    if (handle.Status() == Engine::AsyncOperationStatus::Succeeded) {
        LoadedAsset asset = ResultOf(handle);
        Record(ResourceId(key), handle, key, asset);
        co_return asset;
    }
    Engine::Log::Error(
        fmt::format("{}Fallback load failed for key '{}' with status {}.", PREFIX, key, StatusName(handle.Status())));
    if (handle.IsValid()) handle.Release();
    co_return LoadedAsset{};
}

// Needs a handle that has an operation: when the asset is empty, its type is taken from there. The
// key is the GUID, the address or the id's text, depending on the route that loaded it, and names
// the resource to the monitor again on unload.
void KeyedAssetResourceProvider::Record(const ResourceId& id, const Engine::AssetHandle<>& handle,
                                        const std::string& key, const LoadedAsset& asset) {
    _handles[id] = handle;
    Engine::AssetType type = asset ? asset.Type : handle.Operation()->Type();
    _loadedMetadata[id] = LoadedInfo{key, type, 0};
    ResourceMonitor::NotifyLoaded(id, key, type);
}

// Works synchronously and returns a finished task. Handles and metadata are looked up separately,
// so an id that was not loaded, or a second unload, passes through without effect.
Engine::Task<> KeyedAssetResourceProvider::UnloadAsync(const ResourceId& id, const LoadedAsset& asset) {
    if (auto it = _handles.find(id); it != _handles.end()) {
        if (it->second.IsValid()) {
            std::shared_ptr<ResourceEntry> row;
            // An operation held by the reference must be released through it, or the reference
            // would keep pointing at an operation that was given back and the next Load could join
            // it. Equality with the recorded handle rules out a different operation begun on the
            // reference since.
            bool viaReference = _registry && _registry->TryGet(id, row) && row->HasAssetLink() &&
                                row->AssetLink()->OperationHandle().IsValid() &&
                                row->AssetLink()->OperationHandle() == it->second;
            if (viaReference)
                row->AssetLink()->ReleaseAsset();
            else
                it->second.Release();
        }
        _handles.erase(it);
    }
    if (auto info = _loadedMetadata.find(id); info != _loadedMetadata.end()) {
        ResourceMonitor::NotifyUnloaded(id, info->second.Key,
                                        asset ? ResourceMonitor::AssetKind(asset.Type) : std::nullopt);
        _loadedMetadata.erase(info);
    }
    return Engine::Task<>::CompletedTask();
}

// Needs no started facility. A row that has an asset link but no address is shown by its id.
std::string KeyedAssetResourceProvider::GetDisplayName(const ResourceId& id) {
    std::shared_ptr<ResourceEntry> row;
    if (_registry && _registry->TryGet(id, row)) {
        if (auto address = row->Address(); address && !address->empty()) return *address;
    }
    return id.Value();
}

}  // namespace ZAV::Runtime::Services
