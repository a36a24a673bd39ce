#pragma once
// Knows where each scene comes from (build list, authored keys, default paths) and loads one at a time
// in single mode through the engine's scene manager or the asset facility. Main thread only.

#include "engine/assets/AssetHandle.h"
#include "engine/assets/SceneInstance.h"
#include "engine/async/Lifetime.h"
#include "engine/di/Deps.h"
#include "engine/scene/SceneLoadOperation.h"
#include "scenes/ISceneNavigator.h"
#include "scenes/KeyedSceneConfig.h"
#include "scenes/SSceneInfo.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ZAV::Runtime::Services {

class SceneNavigator final : public ISceneNavigator {
public:
    using Inject = Engine::Deps<Engine::Optional<KeyedSceneConfig>>;

    // Reads the build list of the live scene manager, when there is one.
    explicit SceneNavigator(std::shared_ptr<KeyedSceneConfig> keyedSceneConfig = nullptr);
    ~SceneNavigator() override;

    ESceneState CurrentState() const override { return _currentState; }
    std::optional<ESceneId> CurrentScene() const override { return _currentScene; }
    Engine::Event<ESceneState>& SceneStateChanged() override { return _sceneStateChanged; }
    Engine::Event<ESceneId>& SceneLoaded() override { return _sceneLoaded; }
    Engine::Event<ESceneId>& SceneUnloaded() override { return _sceneUnloaded; }

    void LoadScene(ESceneId id, Completed onCompleted = {}, bool async = true) override;
    void LoadSceneDeferred(ESceneId id, Completed onCompleted = {}) override;
    void ActivatePendingScene() override;
    void LoadNextScene(ESceneId current, Completed onCompleted = {}, bool async = true) override;
    bool TryGetNextScene(ESceneId current, ESceneId& next) const override;
    void UnloadScene(ESceneId id) override;

    // The scene registrations, for diagnostics and tests.
    const std::map<ESceneId, SSceneInfo>& SceneMap() const { return _sceneMap; }
    const std::vector<ESceneId>& OrderedScenes() const { return _orderedScenes; }

    static const std::vector<std::pair<ESceneId, std::string>>& DefaultSceneAddresses();

private:
    void BuildKeyedConfigLookup();
    void InitializeSceneMap();
    void SetState(ESceneState state);
    void Fail(const std::string& message, ESceneId id);
    void CompleteLoad(Completed onCompleted);
    void FinishUnload();
    // The engine or the facility would not unload it: back to Idle, nothing reported.
    void RefuseUnload(const std::string& sceneName);
    std::optional<std::string> KeyOf(const SSceneInfo& info) const;

    ESceneState _currentState = ESceneState::Idle;
    Engine::Event<ESceneState> _sceneStateChanged;
    Engine::Event<ESceneId> _sceneLoaded;
    Engine::Event<ESceneId> _sceneUnloaded;
    std::map<ESceneId, SSceneInfo> _sceneMap;
    std::vector<ESceneId> _orderedScenes;
    std::map<ESceneId, Engine::AssetHandle<Engine::SceneInstance>> _keyedHandles;
    std::map<ESceneId, std::shared_ptr<KeyedSceneConfig::SceneEntry>> _keyedConfigMap;
    std::vector<ESceneId> _keyedConfigOrder;
    std::shared_ptr<KeyedSceneConfig> _keyedSceneConfig;
    std::optional<ESceneId> _currentScene;
    std::optional<ESceneId> _pendingScene;
    std::optional<ESceneId> _pendingUnload;
    std::shared_ptr<Engine::SceneLoadOperation> _pendingLoadOperation;
    std::optional<Engine::AssetHandle<Engine::SceneInstance>> _pendingKeyedLoadOperation;
    Completed _pendingLoadCompleted;
    // Completion callbacks of the engine may arrive after the navigator is gone.
    Engine::Lifetime _lifetime;
};

}  // namespace ZAV::Runtime::Services
