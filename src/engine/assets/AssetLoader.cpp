/*
 * Turns catalogue keys into loaded assets through coroutines that settle a shared AssetOperation.
 * RunLoad waits for the catalogue, finds the entry, checks its type and passes it to LoadEntry or
 * LoadScene; an exception on the way becomes the operation's failure. File reading and image
 * decoding go to the thread pool, while textures are created after the await. Atlases, clips and
 * controllers load their parts by calling LoadAssetAsync again. The coroutines may outlive the
 * loader, so each keeps a copy of _alive and must test it after an await before using a member.
 */
#include "engine/assets/AssetLoader.h"

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/AssetPath.h"
#include "engine/assets/JsonAsset.h"
#include "engine/async/ThreadPool.h"
#include "engine/core/Frame.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/text/FontAsset.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Engine {

namespace {
AssetLoader* g_current = nullptr;

std::string ReadWholeFile(const std::filesystem::path& file, const std::string& shownAs) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read '" + shownAs + "'");
    std::ostringstream text;
    // An empty file gives an empty string, not an error: only a failure to open it throws.
    text << in.rdbuf();
    return text.str();
}

bool IsSvg(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    // The parameter is unsigned char because tolower is undefined for negative values. "Panel.SVG"
    // therefore counts as an SVG too.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".svg";
}

using SurfacePtr = std::shared_ptr<SDL_Surface>;

// Worker side of a bitmap: decoding is plain CPU work; the texture is made on the main thread.
SurfacePtr DecodeImage(const std::filesystem::path& file, const std::string& shownAs) {
    std::string bytes = ReadWholeFile(file, shownAs);
    // SDL does not copy this memory, so bytes must stay alive until the decode is over. An empty
    // file yields a null rw here and ends in the same error as a damaged image.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes IMG_Load_RW close rw, even when decoding fails, so it must not be closed again
    // here.
    SDL_Surface* surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!surface) throw std::runtime_error("'" + shownAs + "' is not a readable image");
    return SurfacePtr(surface, SDL_FreeSurface);
}

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not expanded again: "a" to "aa" turns "aba" into "aabaa" and stops. The searched text must not
// be empty, or the loop would never end.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// Derives from std::runtime_error so that the handlers in RunInitialize and RunLoad catch it and
// fail the operation, which releases anyone still waiting on a handle.
class LoaderGone : public std::runtime_error {
public:
    LoaderGone() : std::runtime_error("the asset loader was shut down") {}
};
}  // namespace

AssetLoader* AssetLoader::Current() {
    return g_current;
}

AssetLoader::AssetLoader(IFrame& frame, TemplateRegistry& templates, SceneManager* scenes,
                         std::filesystem::path catalogueFile)
    : _frame(frame),
      _templates(templates),
      _scenes(scenes),
      _assetRoot(frame.AssetFolder()),
      _dataFolder(frame.DataFolder()),
      _catalogueFile(std::move(catalogueFile)) {
    // Throwing here leaves g_current on the first loader, since the destructor does not run for an
    // object whose constructor threw.
    if (g_current) throw std::logic_error("only one AssetLoader may exist at a time");
    // Done in the body because ExpandPlaceholders reads _assetRoot and _dataFolder, which must be
    // set first. With the asset root "/game/assets" the file becomes
    // "/game/assets/catalogue/settings.json".
    if (_catalogueFile.empty())
        _catalogueFile = std::filesystem::path(ExpandPlaceholders(RuntimePath())) / "settings.json";
    g_current = this;
}

// Suspended coroutines own copies of the _alive pointer, so they can still read the flag once the
// loader's members are gone.
AssetLoader::~AssetLoader() {
    *_alive = false;
    if (g_current == this) g_current = nullptr;
}

// ---- initialisation ------------------------------------------------------------------------------------

AssetHandle<AssetCatalogue> AssetLoader::InitializeAsync() {
    // A failed operation is shared as well: until its handle is released, later calls and loads
    // get the same failure without reading the file again.
    if (_init && !_init->IsReleased()) return AssetHandle<AssetCatalogue>(_init);
    _init = std::make_shared<AssetOperation>("catalogue", AssetType::Json);
    if (_catalogue) {
        // The cast drops const because the operation stores a shared_ptr<void>, which cannot be
        // made from a pointer to const.
        _init->Succeed(std::const_pointer_cast<AssetCatalogue>(_catalogue));
    } else {
        RunInitialize(_init).Forget();
    }
    return AssetHandle<AssetCatalogue>(_init);
}

Task<> AssetLoader::RunInitialize(std::shared_ptr<AssetOperation> op) {
    auto alive = _alive;
    // Copied out of the loader because the error handler below names the file even when the loader
    // has gone in the meantime.
    std::filesystem::path file = _catalogueFile;
    try {
        auto hop1 =
            RunOnThreadPool([file] { return AssetCatalogue::Parse(ReadWholeFile(file, file.filename().string())); });
        auto catalogue = co_await hop1;
        if (!*alive) throw LoaderGone();
        _catalogue = catalogue;
        op->Succeed(std::const_pointer_cast<AssetCatalogue>(_catalogue));
    } catch (const std::exception& error) {
        // Named in full: the player (or whoever repairs the install) has to find the file.
        std::string reason = "the asset catalogue " + file.string() + " could not be read: " + error.what();
        Log::Error("[Assets] " + reason);
        op->Fail(reason);
    }
}

// ---- loads ---------------------------------------------------------------------------------------------

std::shared_ptr<AssetOperation> AssetLoader::StartLoad(const std::string& key, AssetType type) {
    auto op = std::make_shared<AssetOperation>(key, type);
    // The task can be forgotten because RunLoad reports its outcome, including exceptions, through
    // op, which its coroutine keeps alive.
    RunLoad(op).Forget();
    return op;
}

Task<> AssetLoader::RunLoad(std::shared_ptr<AssetOperation> op) {
    auto alive = _alive;
    std::string failure;
    try {
        // This handle shares its operation with every other caller, so it is not released here:
        // that would make it invalid for all of them.
        auto init = InitializeAsync();
        co_await init;
        if (!*alive) throw LoaderGone();
        if (init.Status() != AsyncOperationStatus::Succeeded || !_catalogue) {
            throw std::runtime_error("the catalogue is not available");
        }
        // The key may also be a GUID, as Find tries both; the operation keeps the text the caller
        // passed.
        const AssetEntry* entry = _catalogue->Find(op->Key());
        if (!entry) throw std::runtime_error("no asset has this key in the catalogue");
        // The result travels as shared_ptr<void> and AssetHandle<T>::Result() casts it back
        // unchecked, so a mismatch must stop here. Asking for a Sprite with a font's key fails
        // rather than handing out a wrongly typed pointer.
        if (entry->type != op->Type()) {
            throw std::runtime_error(std::string("the asset is a ") + ToString(entry->type) + ", not a " +
                                     ToString(op->Type()));
        }
        std::shared_ptr<void> result;
        if (entry->type == AssetType::Scene) {
            result = co_await LoadScene(*entry, op);
        } else {
            result = co_await LoadEntry(*entry);
        }
        if (!*alive) throw LoaderGone();
        op->Succeed(std::move(result));
        // Success leaves here; only a caught exception reaches the failure handling below the try
        // block.
        co_return;
    } catch (const std::exception& error) {
        failure = error.what();
    }
    // The record is keyed by the operation's address. If it stayed behind, a later operation
    // allocated at the same address could be taken for a held scene.
    if (*alive) _heldScenes.erase(op.get());
    Log::Error("[Assets] Load of '" + op->Key() + "' as " + ToString(op->Type()) + " failed: " + failure);
    op->Fail(failure);
}

// Callers run this before they queue any file work, so a path that leaves the asset folder is
// never opened.
std::filesystem::path AssetLoader::ResolveOrThrow(const AssetEntry& entry, const std::string& relative) const {
    auto resolved = AssetPath::Resolve(_assetRoot, relative);
    if (!resolved)
        throw std::runtime_error("the path '" + relative + "' of '" + entry.key + "' leaves the asset folder");
    return *resolved;
}

Task<nlohmann::json> AssetLoader::ReadJson(const AssetEntry& entry) {
    auto file = ResolveOrThrow(entry, entry.path);
    std::string shown = entry.path;
    // The job captures copies, not this or entry, because the worker may still be reading after
    // the loader is destroyed.
    auto hop = RunOnThreadPool([file, shown] {
        // The false turns off the parser's own exceptions, so that malformed text comes back as a
        // discarded value and the error can name the file.
        nlohmann::json parsed = nlohmann::json::parse(ReadWholeFile(file, shown), nullptr, false);
        if (parsed.is_discarded()) throw std::runtime_error("'" + shown + "' is not valid JSON");
        return parsed;
    });
    nlohmann::json data = co_await hop;
    co_return data;
}

// The entry is taken by value: it comes from the catalogue, which can go away with the loader
// while this coroutine is suspended, and the atlas loop walks entry.sprites across awaits.
Task<std::shared_ptr<void>> AssetLoader::LoadEntry(AssetEntry entry) {
    auto alive = _alive;
    switch (entry.type) {
        case AssetType::Template: {
            auto found = _templates.Find(entry.target);
            if (!found) throw std::runtime_error("no template is registered as '" + entry.target + "'");
            auto hop2 = RunOnThreadPool([] {});
            co_await hop2;  // complete from the frame loop, like every load
            co_return std::const_pointer_cast<Template>(found);
        }
        case AssetType::Json: {
            auto read = ReadJson(entry);
            auto data = co_await read;
            co_return std::make_shared<JsonAsset>(JsonAsset{entry.key, std::move(data)});
        }
        case AssetType::AudioClip: {
            auto file = ResolveOrThrow(entry, entry.path);
            std::string shown = entry.path;
            auto hop4 = RunOnThreadPool([file, shown] {
                std::string raw = ReadWholeFile(file, shown);
                return std::vector<uint8_t>(raw.begin(), raw.end());
            });
            auto bytes = co_await hop4;
            co_return std::make_shared<AudioClip>(AudioClip{entry.key, std::move(bytes)});
        }
        case AssetType::Texture: {
            auto file = ResolveOrThrow(entry, entry.path);
            std::string shown = entry.path;
            auto hop5 = RunOnThreadPool([file, shown] { return DecodeImage(file, shown); });
            SurfacePtr surface = co_await hop5;
            // The renderer is reached through the member _frame, so the loader must still exist at
            // this point.
            if (!*alive) throw LoaderGone();
            auto texture = _frame.GetRenderer().CreateTexture(surface.get());
            if (!texture) throw std::runtime_error("the renderer refused the texture of '" + shown + "'");
            co_return texture;
        }
        case AssetType::Sprite: {
            auto file = ResolveOrThrow(entry, entry.path);
            std::string shown = entry.path;
            // The sprite is named after its file without folder or extension: "art/ui/panel.svg"
            // gives "panel".
            std::string name = std::filesystem::path(entry.path).stem().string();
            if (IsSvg(file)) {
                // Reading the SVG's natural size rasterises it once; that stays off the main thread too.
                auto hop6 = RunOnThreadPool([file, shown, name] {
                    auto sprite = Sprite::FromSvgText(ReadWholeFile(file, shown), name);
                    if (!sprite) throw std::runtime_error("'" + shown + "' is not a readable SVG");
                    return sprite;
                });
                // Nothing after this await touches the loader, so no _alive check is needed;
                // RunLoad makes one before it publishes the result.
                std::shared_ptr<Sprite> sprite = co_await hop6;
                co_return sprite;
            }
            auto hop7 = RunOnThreadPool([file, shown] { return DecodeImage(file, shown); });
            SurfacePtr surface = co_await hop7;
            if (!*alive) throw LoaderGone();
            auto texture = _frame.GetRenderer().CreateTexture(surface.get());
            if (!texture) throw std::runtime_error("the renderer refused the texture of '" + shown + "'");
            co_return Sprite::FromTexture(texture, std::nullopt, name);
        }
        case AssetType::SpriteAtlas: {
            std::vector<std::shared_ptr<Sprite>> sprites;
            // Sprites load one after another in the entry's order, and the first failure fails the
            // whole atlas.
            for (const auto& key : entry.sprites) {
                auto handle = LoadAssetAsync<Sprite>(key);
                auto sprite = co_await handle;
                if (!*alive) throw LoaderGone();
                if (!sprite) throw std::runtime_error("its sprite '" + key + "' failed: " + handle.Error());
                sprites.push_back(sprite);
                // Releasing only drops the operation's reference; the copy in sprites keeps the
                // sprite alive. It has to follow the error check, as the handle is invalid
                // afterwards.
                handle.Release();
            }
            co_return std::make_shared<SpriteAtlas>(entry.tag, std::move(sprites));
        }
        case AssetType::Font: {
            auto regular = ResolveOrThrow(entry, entry.path);
            std::filesystem::path bold;
            if (!entry.boldPath.empty()) bold = ResolveOrThrow(entry, entry.boldPath);
            std::string shown = entry.path;
            // The worker only checks that the files exist, with a separate message for the bold
            // face. FontAsset::Load opens them after the await; an empty bold path means there is
            // no bold face.
            auto hop8 = RunOnThreadPool([regular, bold, shown] {
                if (!std::filesystem::is_regular_file(regular)) throw std::runtime_error("cannot read '" + shown + "'");
                if (!bold.empty() && !std::filesystem::is_regular_file(bold)) {
                    throw std::runtime_error("cannot read the bold face of '" + shown + "'");
                }
            });
            co_await hop8;
            if (!*alive) throw LoaderGone();
            auto font = FontAsset::Load(entry.key, regular, bold);
            if (!font) throw std::runtime_error("'" + shown + "' is not a readable font");
            co_return font;
        }
        case AssetType::AnimationClip: {
            auto read = ReadJson(entry);
            auto data = co_await read;
            if (!*alive) throw LoaderGone();
            // The sprites a clip swaps to are loaded with it, so that playing it never waits for art.
            std::map<std::string, std::shared_ptr<Sprite>> sprites;
            for (const auto& key : AnimationClip::SpriteKeys(data)) {
                auto handle = LoadAssetAsync<Sprite>(key);
                auto sprite = co_await handle;
                if (!*alive) throw LoaderGone();
                if (!sprite) throw std::runtime_error("its sprite '" + key + "' failed: " + handle.Error());
                sprites[key] = sprite;
                handle.Release();
            }
            // The lookup gives null for a key that SpriteKeys did not list, because operator[]
            // inserts an empty pointer.
            co_return AnimationClip::Parse(data, entry.key, [&](const std::string& key) { return sprites[key]; });
        }
        case AssetType::AnimatorController: {
            auto read = ReadJson(entry);
            auto data = co_await read;
            if (!*alive) throw LoaderGone();
            std::map<std::string, std::shared_ptr<const AnimationClip>> clips;
            for (const auto& key : AnimatorController::ClipKeys(data)) {
                // Each clip takes the full load path and so brings its own sprites. The nesting
                // ends there, since the requested types are fixed: controller, then clip, then
                // sprite.
                auto handle = LoadAssetAsync<AnimationClip>(key);
                auto clip = co_await handle;
                if (!*alive) throw LoaderGone();
                if (!clip) throw std::runtime_error("its clip '" + key + "' failed: " + handle.Error());
                clips[key] = clip;
                handle.Release();
            }
            co_return AnimatorController::Parse(data, entry.key, [&](const std::string& key) { return clips[key]; });
        }
        case AssetType::Scene:
            break;
    }
    // RunLoad sends scenes to LoadScene, so arriving here means a caller bypassed it or a type has
    // no case above.
    throw std::logic_error("unhandled asset type");
}

// ---- scenes --------------------------------------------------------------------------------------------

AssetHandle<SceneInstance> AssetLoader::LoadSceneAsync(const std::string& key, bool activateOnLoad) {
    auto op = std::make_shared<AssetOperation>(key, AssetType::Scene);
    // A null record means the scene is to be held but has not reached the scene manager. It must
    // exist before RunLoad starts, which can get as far as LoadScene without suspending.
    if (!activateOnLoad) _heldScenes[op.get()] = nullptr;
    RunLoad(op).Forget();
    return AssetHandle<SceneInstance>(op);
}

Task<std::shared_ptr<void>> AssetLoader::LoadScene(const AssetEntry& entry, std::shared_ptr<AssetOperation> op) {
    if (!_scenes) throw std::runtime_error("no scene manager loads scenes");
    auto sceneOp = _scenes->LoadSceneAsync(entry.target);
    if (!sceneOp) throw std::runtime_error("the scene '" + entry.target + "' is not registered");
    auto held = _heldScenes.find(op.get());
    if (held != _heldScenes.end()) {
        // Set before the await below, so that the scene stops short of activation. Storing sceneOp
        // gives ActivateScene something to let go.
        sceneOp->SetAllowSceneActivation(false);
        held->second = sceneOp;
    }
    auto alive = _alive;
    Scene scene = co_await *sceneOp;
    if (!*alive) throw LoaderGone();
    _heldScenes.erase(op.get());
    co_return std::make_shared<SceneInstance>(SceneInstance{scene, sceneOp});
}

void AssetLoader::ActivateScene(const AssetHandle<SceneInstance>& handle) {
    auto it = _heldScenes.find(handle.Operation().get());
    if (it == _heldScenes.end()) return;
    if (it->second) {
        // The record stays for now; LoadScene erases it once the scene is active.
        it->second->SetAllowSceneActivation(true);
    } else {
        // The load has not reached the scene manager yet: just stop holding it.
        _heldScenes.erase(it);
    }
}

AssetHandle<> AssetLoader::UnloadSceneAsync(const AssetHandle<SceneInstance>& handle) {
    auto op = std::make_shared<AssetOperation>(handle.Key(), AssetType::Scene);
    // Fetched before Release(), which empties the operation's result. A handle that is still
    // loading has no result, so it takes the failure path below and is released all the same.
    auto instance = handle.Result();
    handle.Release();
    if (!instance || !_scenes || !instance->scene.IsValid()) {
        op->Fail("the scene of this handle is not loaded");
        return AssetHandle<>(op);
    }
    auto unload = _scenes->UnloadSceneAsync(instance->scene.Name());
    if (!unload) {
        op->Fail("the scene could not be unloaded");
        return AssetHandle<>(op);
    }
    // An unload has no asset to return, so success shows in Status() while Result() stays null.
    unload->OnCompleted([op](SceneLoadOperation&) { op->Succeed(nullptr); });
    return AssetHandle<>(op);
}

// ---- paths ---------------------------------------------------------------------------------------------

std::string AssetLoader::ExpandPlaceholders(std::string text) const {
    ReplaceAll(text, "{AssetRoot}", _assetRoot.string());
    ReplaceAll(text, "{DataFolder}", _dataFolder.string());
    return text;
}

std::optional<std::filesystem::path> AssetLoader::AcceptStoredPath(const std::string& text) const {
    // System calls end a path at a NUL character, so the path checked here could differ from the
    // one opened later.
    if (text.empty() || text.find('\0') != std::string::npos) return std::nullopt;
    std::filesystem::path path(ExpandPlaceholders(text));
    if (!path.is_absolute()) return std::nullopt;
    for (const auto& part : path) {
        // Whole components are compared: "a..b" passes, while "x/../y" is refused even where it
        // would stay inside the folder.
        if (part == "..") return std::nullopt;
    }
    if (!AssetPath::IsInside(path, {_assetRoot, _dataFolder})) return std::nullopt;
    return path;
}

// ---- atlases -------------------------------------------------------------------------------------------

void AssetLoader::RequestAtlas(const std::string& tag, AtlasCallback callback) {
    // With no listener the callback is dropped without being called, so a requester cannot count
    // on an answer.
    if (_atlasRequested.HandlerCount() == 0) {
        Log::Warning("[Assets] Sprite atlas '" + tag + "' was requested but nothing supplies atlases.");
        return;
    }
    _atlasRequested.Invoke(tag, callback);
}

}  // namespace Engine
