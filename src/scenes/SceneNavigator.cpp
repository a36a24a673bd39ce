/*
 * Registers each scene id under a source, then loads and unloads scenes by id while reporting
 * state through events. The constructor fills _sceneMap and _orderedScenes from the build list,
 * then the authored rows, then the default paths, and an id found earlier is not replaced by a
 * later source. LoadScene takes one step; LoadSceneDeferred parks an operation until
 * ActivatePendingScene lets it go on. Both routes end in CompleteLoad or Fail. The Loading state
 * is the lock shared by loads, deferred loads and unloads, so each exit path has to leave it.
 */
#include "scenes/SceneNavigator.h"

#include "engine/assets/AssetLoader.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "scenes/SceneNameHelper.h"

#include <fmt/format.h>

#include <algorithm>

namespace ZAV::Runtime::Services {

namespace {
// Used for the final check in InitializeSceneMap. A new enum value has to be added here by hand to
// be covered by that check.
constexpr ESceneId ALL_IDS[] = {ESceneId::LOADING, ESceneId::MAIN_MENU, ESceneId::IN_GAME};
}

// The list order matters: ids registered from here are appended to _orderedScenes in this order,
// and TryGetNextScene walks that vector.
const std::vector<std::pair<ESceneId, std::string>>& SceneNavigator::DefaultSceneAddresses() {
    static const std::vector<std::pair<ESceneId, std::string>> addresses = {
        {ESceneId::LOADING, "Scenes/0_Loading_Scene.scene"},
        {ESceneId::MAIN_MENU, "Scenes/1_MainMenu_Scene.scene"},
        {ESceneId::IN_GAME, "Scenes/2_In_Game_Scene.scene"},
    };
    return addresses;
}

SceneNavigator::SceneNavigator(std::shared_ptr<KeyedSceneConfig> keyedSceneConfig)
    : _keyedSceneConfig(std::move(keyedSceneConfig)) {
    // Has to run first, because InitializeSceneMap reads the lookup for load keys and for the
    // scenes outside the build list.
    BuildKeyedConfigLookup();
    InitializeSceneMap();
}

SceneNavigator::~SceneNavigator() {
    // Ends the tokens held by completion callbacks. They test the token before touching this, so a
    // callback arriving later does nothing.
    _lifetime.End();
}

void SceneNavigator::BuildKeyedConfigLookup() {
    _keyedConfigMap.clear();
    _keyedConfigOrder.clear();
    if (!_keyedSceneConfig || !_keyedSceneConfig->Entries()) return;
    for (const auto& entry : *_keyedSceneConfig->Entries()) {
        if (!entry) continue;
        // The order keeps the first appearance of an id, while the map keeps its last row. Rows
        // MAIN_MENU (a), IN_GAME, MAIN_MENU (b) give the order MAIN_MENU, IN_GAME, with MAIN_MENU
        // using row b.
        if (!_keyedConfigMap.count(entry->SceneId)) _keyedConfigOrder.push_back(entry->SceneId);
        _keyedConfigMap[entry->SceneId] = entry;
    }
}

// Three passes fill the map, and the second and third skip ids already present. The resulting
// order is that of registration, not of the enum: with only MAIN_MENU in the build list and no
// authored rows, it is MAIN_MENU, LOADING, IN_GAME, so the scene after LOADING is IN_GAME.
void SceneNavigator::InitializeSceneMap() {
    std::vector<ESceneId> registered;
    std::vector<std::string> lines;
    auto* scenes = Engine::SceneManager::Current();
    // Without a live scene manager the count is 0, and registration rests on the authored rows and
    // the default paths alone.
    int count = scenes ? scenes->SceneCountInBuildSettings() : 0;
    for (int index = 0; index < count; ++index) {
        std::string path = scenes->GetScenePathByBuildIndex(index);
        std::string rawName = Engine::SceneManager::SceneNameFromPath(path);
        ESceneId id;
        if (!SceneNameHelper::TryGetSceneId(rawName, id)) {
            Engine::Log::Warning("[SceneNavigator] \u201c" + rawName + "\u201d could not be matched to ESceneId.");
            continue;
        }
        std::optional<std::string> loadKey;
        // An authored row does not displace a build-list scene, it only adds a load key: the
        // reference's GUID if its runtime key is valid, else the address override, else the build
        // path. LoadScene still prefers the build index.
        if (auto it = _keyedConfigMap.find(id); it != _keyedConfigMap.end()) {
            const auto& entry = it->second;
            if (entry->SceneReference && entry->SceneReference->RuntimeKeyIsValid())
                loadKey = entry->SceneReference->AssetGUID();
            else if (!entry->AddressOverride.empty())
                loadKey = entry->AddressOverride;
            else
                loadKey = path;
        }
        _sceneMap[id] = SSceneInfo::FromBuildList(index, rawName, path, loadKey);
        _orderedScenes.push_back(id);
        registered.push_back(id);
        lines.push_back(fmt::format("{} -> {}", rawName, SceneNameHelper::Name(id)));
    }
    if (!lines.empty())
        Engine::Log::Info("[SceneNavigator] Registered scenes: " + fmt::format("{}", fmt::join(lines, ", ")));

    for (ESceneId id : _keyedConfigOrder) {
        if (_sceneMap.count(id)) continue;
        const auto& entry = _keyedConfigMap[id];
        // Address and load key rank their sources differently. With the override "Scenes/A.scene"
        // and a valid reference whose GUID is "abc", the address is "Scenes/A.scene" and the load
        // key is "abc". With an invalid reference, both are "Scenes/A.scene".
        std::optional<std::string> address;
        if (!entry->AddressOverride.empty())
            address = entry->AddressOverride;
        else if (entry->SceneReference && !entry->SceneReference->AssetGUID().empty())
            address = entry->SceneReference->AssetGUID();
        std::optional<std::string> loadKey = address;
        if (entry->SceneReference && entry->SceneReference->RuntimeKeyIsValid())
            loadKey = entry->SceneReference->AssetGUID();
        std::string sceneName = (!address || address->empty()) ? SceneNameHelper::Name(id)
                                                               : Engine::SceneManager::SceneNameFromPath(*address);
        // The row claims the id even when it yields neither address nor key, so the default path
        // below is not used for that id.
        _sceneMap[id] = SSceneInfo::FromKey(loadKey, sceneName, address);
        _orderedScenes.push_back(id);
        registered.push_back(id);
    }

    for (const auto& [id, path] : DefaultSceneAddresses()) {
        if (_sceneMap.count(id)) continue;
        _sceneMap[id] = SSceneInfo::FromKey(path, Engine::SceneManager::SceneNameFromPath(path), path);
        _orderedScenes.push_back(id);
        registered.push_back(id);
    }

    // The default table lists the same three ids, so this speaks up only when an id is added to
    // ALL_IDS and no source registers it.
    for (ESceneId id : ALL_IDS) {
        if (std::find(registered.begin(), registered.end(), id) == registered.end())
            Engine::Log::Warning(
                fmt::format("[SceneNavigator] SceneId '{}' is defined but not present in the build settings or default "
                            "address map.",
                            SceneNameHelper::Name(id)));
    }

    // Picks up a scene that was already active before the navigator existed. No event is raised
    // for it, so a later subscriber has to ask CurrentScene.
    if (scenes) {
        ESceneId active;
        Engine::Scene scene = scenes->GetActiveScene();
        if (scene.IsValid() && SceneNameHelper::TryGetSceneId(scene.Name(), active)) _currentScene = active;
    }
}

// The state is stored before the event, so a handler that reads CurrentState sees the new value.
// Setting the same state again still raises the event.
void SceneNavigator::SetState(ESceneState state) {
    _currentState = state;
    _sceneStateChanged.Invoke(state);
}

// The message is a format string whose "{}" receives the scene name. The pending id is cleared
// before the Idle event, so a load started by a handler of that event keeps its own pending id.
// The caller's completion callback is not run.
void SceneNavigator::Fail(const std::string& message, ESceneId id) {
    Engine::Log::Error(fmt::format(fmt::runtime(message), SceneNameHelper::Name(id)));
    _pendingScene.reset();
    SetState(ESceneState::Idle);
}

// An explicit load key wins over the address. An empty address counts as none, and the caller then
// has to fail the load.
std::optional<std::string> SceneNavigator::KeyOf(const SSceneInfo& info) const {
    if (info.LoadKey) return info.LoadKey;
    if (!info.Address.empty()) return info.Address;
    return std::nullopt;
}

// Returns before the scene is entered. onCompleted runs only from CompleteLoad, so an unknown id,
// a refused request or a failed start ends without calling it.
void SceneNavigator::LoadScene(ESceneId id, Completed onCompleted, bool async) {
    Engine::Log::Info(fmt::format("#mox# SceneNavigator] LoadScene called with id: {}, async: {}, state: {}",
                                  SceneNameHelper::Name(id), async ? "True" : "False",
                                  _currentState == ESceneState::Idle      ? "Idle"
                                  : _currentState == ESceneState::Loading ? "Loading"
                                                                          : "Loaded"));
    auto it = _sceneMap.find(id);
    if (it == _sceneMap.end()) {
        Engine::Log::Error(fmt::format("[SceneNavigator] SceneId '{}' not found!", SceneNameHelper::Name(id)));
        return;
    }
    // Loading is also the state during an unload and while a deferred load waits for activation,
    // so those block new loads as well. Idle and Loaded both accept one.
    if (_currentState == ESceneState::Loading) {
        Engine::Log::Warning("[SceneNavigator] Scene load already in progress; new load request ignored.");
        return;
    }
    SetState(ESceneState::Loading);
    _pendingScene = id;
    const SSceneInfo info = it->second;
    // Callbacks capture this as a bare pointer, and the token tells them whether the navigator
    // still exists.
    const auto life = _lifetime.Token();

    // The build index decides the route: a scene in the build list goes through the scene manager
    // even when it also has a load key.
    if (info.HasBuildIndex()) {
        if (!async)
            Engine::Log::Warning(
                fmt::format("[SceneNavigator] Synchronous scene load requested for '{}'. Falling back to async to "
                            "avoid main-thread stalls.",
                            SceneNameHelper::Name(id)));
        auto* scenes = Engine::SceneManager::Current();
        auto op = scenes ? scenes->LoadSceneAsync(*info.BuildIndex) : nullptr;
        if (!op) return Fail("[SceneNavigator] Failed to start async load for '{}'.", id);
        op->OnCompleted([this, life, onCompleted](Engine::SceneLoadOperation&) {
            if (life) CompleteLoad(onCompleted);
        });
        return;
    }

    auto key = KeyOf(info);
    if (!key) return Fail("[SceneNavigator] SceneId '{}' has no build index or addressable key configured.", id);
    if (!async)
        Engine::Log::Warning(fmt::format(
            "[SceneNavigator] Synchronous keyed scene load requested for '{}'. Loading asynchronously instead.",
            SceneNameHelper::Name(id)));
    auto* loader = Engine::AssetLoader::Current();
    if (!loader) return Fail("[SceneNavigator] Failed to start addressable load for '{}'.", id);
    auto handle = loader->LoadSceneAsync(*key, true);
    // Kept for UnloadScene, which needs the handle of a scene loaded by key. It is stored before
    // the callback is attached, so that the failure branch finds an entry to erase.
    _keyedHandles[id] = handle;
    handle.OnCompleted([this, life, onCompleted, id](Engine::AssetHandle<Engine::SceneInstance> done) {
        if (!life) return;
        // A scene that never loaded is not reported as entered.
        if (done.Status() != Engine::AsyncOperationStatus::Succeeded) {
            _keyedHandles.erase(id);
            // The error text is copied before the handle is released, because it is still needed
            // for the message.
            const std::string error = done.Error();
            // Nothing else will ever let go of the failed operation.
            if (done.IsValid()) done.Release();
            return Fail("[SceneNavigator] Keyed scene load for '{}' failed: " + error, id);
        }
        CompleteLoad(onCompleted);
    });
}

// Handlers see a fixed order: state Loaded, SceneUnloaded for the old scene, SceneLoaded for the
// new one, then the caller's callback. During SceneUnloaded CurrentScene still gives the old
// scene; during SceneLoaded it gives the new one.
void SceneNavigator::CompleteLoad(Completed onCompleted) {
    SetState(ESceneState::Loaded);
    if (_pendingScene) {
        ESceneId pending = *_pendingScene;
        // Loading the current scene again raises SceneLoaded but not SceneUnloaded. Going from
        // MAIN_MENU to IN_GAME raises both.
        if (_currentScene && *_currentScene != pending) _sceneUnloaded.Invoke(*_currentScene);
        _currentScene = pending;
        _sceneLoaded.Invoke(pending);
        _pendingScene.reset();
    }
    _pendingLoadOperation.reset();
    // onCompleted is a parameter taken by value, so clearing the member here leaves the callback
    // below intact when the member was what the caller passed in.
    _pendingLoadCompleted = nullptr;
    _pendingKeyedLoadOperation.reset();
    if (onCompleted) onCompleted();
}

// Starts loading but holds the scene back. The state stays Loading until ActivatePendingScene has
// finished the job, so a deferred load that is not activated blocks every other load and unload.
void SceneNavigator::LoadSceneDeferred(ESceneId id, Completed onCompleted) {
    auto it = _sceneMap.find(id);
    if (it == _sceneMap.end()) {
        Engine::Log::Error(fmt::format("[SceneNavigator] SceneId '{}' not found!", SceneNameHelper::Name(id)));
        return;
    }
    if (_currentState == ESceneState::Loading) {
        Engine::Log::Warning("[SceneNavigator] Scene load already in progress; deferred load ignored.");
        return;
    }
    SetState(ESceneState::Loading);
    _pendingScene = id;
    // Parked here because the callback is attached only on activation. Each failure exit below
    // clears it, so it cannot be run for a later load.
    _pendingLoadCompleted = std::move(onCompleted);
    const SSceneInfo info = it->second;
    if (info.HasBuildIndex()) {
        auto* scenes = Engine::SceneManager::Current();
        auto op = scenes ? scenes->LoadSceneAsync(*info.BuildIndex) : nullptr;
        if (!op) {
            _pendingLoadCompleted = nullptr;
            return Fail("[SceneNavigator] Failed to start async load for '{}'.", id);
        }
        // Holds back the activation of the scene; ActivatePendingScene sets this to true again.
        op->SetAllowSceneActivation(false);
        _pendingLoadOperation = op;
        return;
    }
    auto key = KeyOf(info);
    if (!key) {
        _pendingLoadCompleted = nullptr;
        return Fail("[SceneNavigator] SceneId '{}' has no build index or addressable key configured for deferred load.",
                    id);
    }
    auto* loader = Engine::AssetLoader::Current();
    // False leaves activation to ActivatePendingScene, where LoadScene passes true. A missing
    // loader gives a default handle, so one validity test covers both failures.
    auto handle = loader ? loader->LoadSceneAsync(*key, false) : Engine::AssetHandle<Engine::SceneInstance>();
    if (!handle.IsValid()) {
        _pendingLoadCompleted = nullptr;
        return Fail("[SceneNavigator] Failed to start addressable load for '{}'.", id);
    }
    // Two copies serve two purposes: this one is used up by activation, the one in _keyedHandles
    // stays for a later unload.
    _pendingKeyedLoadOperation = handle;
    _keyedHandles[id] = handle;
}

void SceneNavigator::ActivatePendingScene() {
    const auto life = _lifetime.Token();
    if (_pendingLoadOperation) {
        // Taken: a second activation finds nothing pending instead of completing the load twice.
        auto op = _pendingLoadOperation;
        _pendingLoadOperation.reset();
        op->SetAllowSceneActivation(true);
        op->OnCompleted([this, life](Engine::SceneLoadOperation&) {
            // The callback is read when the operation completes, not when activation is requested.
            // It is passed as a copy, since CompleteLoad clears the member before running it.
            if (life) CompleteLoad(_pendingLoadCompleted);
        });
        return;
    }
    if (!_pendingKeyedLoadOperation) {
        Engine::Log::Warning("[SceneNavigator] No pending deferred scene to activate.");
        return;
    }
    auto handle = *_pendingKeyedLoadOperation;
    _pendingKeyedLoadOperation.reset();
    auto* loader = Engine::AssetLoader::Current();
    // Remembered before the handle's callback is attached, so that a failure can still name the
    // scene and drop its entry from _keyedHandles.
    const std::optional<ESceneId> pending = _pendingScene;
    if (!handle.IsValid() || !loader) {
        Engine::Log::Warning("[SceneNavigator] Pending addressable scene handle is invalid.");
        // The load can never finish: back to Idle so that later loads are not refused.
        if (pending) _keyedHandles.erase(*pending);
        _pendingLoadCompleted = nullptr;
        _pendingScene.reset();
        SetState(ESceneState::Idle);
        return;
    }
    loader->ActivateScene(handle);
    handle.OnCompleted([this, life, pending](Engine::AssetHandle<Engine::SceneInstance> done) {
        if (!life) return;
        if (done.Status() != Engine::AsyncOperationStatus::Succeeded) {
            const std::string error = done.Error();
            if (pending) _keyedHandles.erase(*pending);
            if (done.IsValid()) done.Release();
            _pendingLoadCompleted = nullptr;
            // Fail needs an id for its message, so without one the same reset is done here by
            // hand.
            if (!pending) {
                _pendingScene.reset();
                SetState(ESceneState::Idle);
                return;
            }
            return Fail("[SceneNavigator] Keyed scene load for '{}' failed: " + error, *pending);
        }
        CompleteLoad(_pendingLoadCompleted);
    });
}

// Follows the registration order. For the last scene, or one that is not registered, it returns
// false and sets next to LOADING as a mere filler, so callers have to test the result first.
bool SceneNavigator::TryGetNextScene(ESceneId current, ESceneId& next) const {
    auto it = std::find(_orderedScenes.begin(), _orderedScenes.end(), current);
    if (it != _orderedScenes.end() && std::next(it) != _orderedScenes.end()) {
        next = *std::next(it);
        return true;
    }
    next = ESceneId::LOADING;
    return false;
}

// With no next scene nothing happens at all: no log, no state change and no call of onCompleted.
void SceneNavigator::LoadNextScene(ESceneId current, Completed onCompleted, bool async) {
    ESceneId next;
    if (TryGetNextScene(current, next)) LoadScene(next, std::move(onCompleted), async);
}

void SceneNavigator::UnloadScene(ESceneId id) {
    auto it = _sceneMap.find(id);
    if (it == _sceneMap.end()) {
        Engine::Log::Error(fmt::format("[SceneNavigator] SceneId '{}' not found!", SceneNameHelper::Name(id)));
        return;
    }
    if (_currentState == ESceneState::Loading) return;
    // Borrows the Loading state to keep loads out while the unload runs. RefuseUnload and
    // FinishUnload both lead back to Idle.
    SetState(ESceneState::Loading);
    _pendingUnload = id;
    const auto life = _lifetime.Token();
    const SSceneInfo info = it->second;
    auto keyed = _keyedHandles.find(id);
    auto* loader = Engine::AssetLoader::Current();
    // Only a scene loaded by key has a handle here. All others, including those loaded by build
    // index, are unloaded by name through the scene manager below.
    if (info.HasAddress() && keyed != _keyedHandles.end() && keyed->second.IsValid() && loader) {
        auto done = loader->UnloadSceneAsync(keyed->second);
        if (!done.IsValid()) {
            RefuseUnload(info.SceneName);
            return;
        }
        // The name is copied into the callback, because info is a local that is gone when the
        // unload finishes.
        done.OnCompleted([this, life, id, name = info.SceneName](Engine::AssetHandle<> finished) {
            if (!life) return;
            // Only a scene that actually went away is reported as unloaded.
            if (finished.Status() != Engine::AsyncOperationStatus::Succeeded) return RefuseUnload(name);
            // The handle is dropped only after success, so a refused unload can be tried again
            // with the same handle.
            _keyedHandles.erase(id);
            FinishUnload();
        });
        return;
    }
    auto* scenes = Engine::SceneManager::Current();
    auto op = scenes ? scenes->UnloadSceneAsync(info.SceneName) : nullptr;
    // The engine refuses to unload a scene that is not loaded; the navigator must not stay Loading.
    if (!op) return RefuseUnload(info.SceneName);
    op->OnCompleted([this, life](Engine::SceneLoadOperation&) {
        if (life) FinishUnload();
    });
}

// _currentScene is left as it was, since the scene is still there. The state ends as Idle even if
// it was Loaded before the attempt.
void SceneNavigator::RefuseUnload(const std::string& sceneName) {
    Engine::Log::Warning(fmt::format("[SceneNavigator] Scene '{}' could not be unloaded.", sceneName));
    _pendingUnload.reset();
    SetState(ESceneState::Idle);
}

void SceneNavigator::FinishUnload() {
    SetState(ESceneState::Idle);
    if (_pendingUnload) {
        ESceneId unloaded = *_pendingUnload;
        // Raised before _currentScene is cleared, so a handler still sees the unloaded scene as
        // current if it was. Unloading some other scene leaves _currentScene alone.
        _sceneUnloaded.Invoke(unloaded);
        if (_currentScene == unloaded) _currentScene.reset();
        _pendingUnload.reset();
    }
}

}  // namespace ZAV::Runtime::Services
