#pragma once
// A headless application with a scene manager and a save service on a given data folder. Destroying
// the host ends the scenes (and the service) before the application, as a real quit does; a new host
// on the same folder is the next start of the game.

#include "engine/async/Task.h"
#include "engine/device/DeviceInfo.h"
#include "engine/runtime/Application.h"
#include "engine/scene/GameObject.h"
#include "save/config/PlayerDataSO.h"
#include "save/crypto/EncryptionService.h"
#include "save/format/JsonFileManager.h"
#include "save/service/SaveSystemService.h"
#include "support/BuildPaths.h"
#include "support/SceneHost.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace TestSupport {

// The shipped save settings (so the cipher keys live in one place), with the start-up load and the backup
// interval chosen by the test.
inline ZAV::SaveSystem::PlayerDataSO SaveSettings(bool loadOnStart = true, int32_t backupInterval = 5) {
    static const ZAV::SaveSystem::PlayerDataSO shipped =
        ZAV::SaveSystem::PlayerDataSO::Load(std::filesystem::path(TestPaths::SourceDir()) /
                                            "assets/config/PlayerDataSO.json")
            .value();
    ZAV::SaveSystem::PlayerDataSO settings = shipped;
    settings.LoadOnStart = loadOnStart;
    settings.DataBackupIntervalInSession = backupInterval;
    return settings;
}

inline Engine::ApplicationOptions SaveHostOptions(const std::filesystem::path& folder) {
    auto options = HeadlessOptions(folder);
    // Key derivation is slow under the sanitizers; a quit must not give up on a save because of it.
    options.quitDrainSeconds = 30.0;
    return options;
}

class SaveServiceHost : public SceneHost {
public:
    SaveServiceHost(const std::filesystem::path& folder, ZAV::SaveSystem::PlayerDataSO settings)
        : SceneHost(SaveHostOptions(folder)) {
        auto* object = Engine::GameObject::Create("SaveSystemService");
        object->DontDestroyOnLoad();
        _service = object->AddComponent<ZAV::SaveSystem::SaveSystemService>(std::move(settings));
    }
    SaveServiceHost(const SaveServiceHost&) = delete;
    SaveServiceHost& operator=(const SaveServiceHost&) = delete;

    ZAV::SaveSystem::SaveSystemService& Service() { return *_service; }

    // Runs frames until `done` holds; fails the test after a generous wall-clock limit.
    bool PumpUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "timed out waiting for background work";
                return false;
            }
            App().StepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    template <typename T>
    T Await(const Engine::Task<T>& task) {
        PumpUntil([&] { return task.IsCompleted(); });
        return task.GetResult();
    }
    // Until every save, load and file creation started so far has finished.
    void Settle() {
        PumpUntil([&] { return App().Background().Pending() == 0; });
    }

    // A file manager with this machine's cipher, for reading what the service wrote.
    ZAV::SaveSystem::JsonFileManager FileReader() {
        ZAV::SaveSystem::JsonFileManager manager;
        manager.Initialize(std::make_shared<const ZAV::SaveSystem::EncryptionService>(
            App().GetDeviceInfo().DeviceUniqueIdentifier(), SaveSettings().MasterPassword, SaveSettings().IvSalt));
        return manager;
    }

private:
    ZAV::SaveSystem::SaveSystemService* _service = nullptr;
};

}  // namespace TestSupport
