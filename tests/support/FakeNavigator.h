/*
 * Separates asking for a scene from arriving in it: the load methods only note the id in `loads`,
 * and `current` moves when the test calls Enter, which also raises the events. Completion
 * callbacks are dropped, so they are not called even then.
 */
#pragma once
// A scene navigator the test drives: it raises scene loaded and unloaded when told, in the real order.

#include "scenes/ISceneNavigator.h"

#include <vector>

namespace TestSupport {

class FakeNavigator : public ZAV::Runtime::Services::ISceneNavigator {
public:
    using ESceneId = ZAV::Runtime::Services::ESceneId;
    using ESceneState = ZAV::Runtime::Services::ESceneState;

    std::optional<ESceneId> current = ESceneId::LOADING;
    std::vector<ESceneId> loads;

    ESceneState CurrentState() const override { return ESceneState::Loaded; }
    std::optional<ESceneId> CurrentScene() const override { return current; }
    Engine::Event<ESceneState>& SceneStateChanged() override { return _stateChanged; }
    Engine::Event<ESceneId>& SceneLoaded() override { return _loaded; }
    Engine::Event<ESceneId>& SceneUnloaded() override { return _unloaded; }
    void LoadScene(ESceneId id, Completed, bool) override { loads.push_back(id); }
    void LoadSceneDeferred(ESceneId id, Completed) override { loads.push_back(id); }
    void ActivatePendingScene() override {}
    void LoadNextScene(ESceneId, Completed, bool) override {}
    // IN_GAME ends the sequence: the result is false and `next` is set to LOADING. Any other scene
    // gives the following enum value.
    bool TryGetNextScene(ESceneId now, ESceneId& next) const override {
        if (now == ESceneId::IN_GAME) {
            next = ESceneId::LOADING;
            return false;
        }
        next = static_cast<ESceneId>(static_cast<int>(now) + 1);
        return true;
    }
    void UnloadScene(ESceneId) override {}

    // What the real navigator reports when the engine has replaced the scene.
    void Enter(ESceneId id) {
        // Unloaded is raised while `current` still names the old scene, loaded once it names the
        // new one. Entering the same scene again raises only loaded.
        if (current && *current != id) _unloaded.Invoke(*current);
        current = id;
        _loaded.Invoke(id);
    }

private:
    Engine::Event<ESceneState> _stateChanged;
    Engine::Event<ESceneId> _loaded;
    Engine::Event<ESceneId> _unloaded;
};

}  // namespace TestSupport
