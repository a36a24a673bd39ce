#pragma once
// A save service whose one load the test finishes by hand: the records are marked loaded first, then the
// waiters resume, as the real service does. Only the waiting is real; saving does nothing.

#include "engine/async/TaskCompletionSource.h"
#include "save/records/MOXAppSettingsData.h"
#include "save/service/ISaveSystemService.h"

#include <memory>

namespace TestSupport {

class FakeSaveSystem final : public ZAV::SaveSystem::ISaveSystemService {
public:
    std::shared_ptr<ZAV::SaveSystem::MOXAppSettingsData> settings =
        std::make_shared<ZAV::SaveSystem::MOXAppSettingsData>();

    // Loads the settings record with these switches.
    void FinishLoad(bool sound, bool music, bool haptic) {
        settings->Sound = sound;
        settings->Music = music;
        settings->Haptic = haptic;
        settings->IsLoaded = true;
        _loaded.TrySetResult();
    }

    bool IsAllDataLoaded() const override { return _loaded.IsCompleted(); }
    void Initialize() override {}
    bool IsInitialized() const override { return true; }
    void IsVersionChanged(ZAV::SaveSystem::ESaveDataTypes, int32_t) override {}
    void DeleteFile(ZAV::SaveSystem::ESaveDataTypes) override {}
    Engine::Task<bool> SaveAllData(bool) override { co_return true; }
    Engine::Task<> LoadAllData() override { return _loaded.Task(); }
    Engine::Task<> WaitUntilAllDataLoaded() override { return _loaded.Task(); }
    const std::shared_ptr<ZAV::SaveSystem::MOXInGameStateData>& MOXInGameStateSaveData() const override {
        return _inGame;
    }

private:
    Engine::TaskCompletionSource<> _loaded;
    std::shared_ptr<ZAV::SaveSystem::MOXInGameStateData> _inGame;
};

}  // namespace TestSupport
