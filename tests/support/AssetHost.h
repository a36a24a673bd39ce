#pragma once
// A scene host with a live asset loader, over the game's assets unless the options name another folder,
// and the template registry the loader instantiates from. Loads finish on the loader's workers, so the
// waits give each frame a little wall time too.

#include "engine/assets/AssetLoader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TemplateRegistry.h"
#include "support/SceneHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace TestSupport {

class AssetHost : public SceneHost {
public:
    explicit AssetHost(const Engine::ApplicationOptions& options = HeadlessOptions());
    // The loader goes first, then the scenes, while the templates they were made from still exist.
    ~AssetHost() override;

    // Frames, each followed by `pause`, until `done` holds or `maxFrames` have run; whether it holds.
    bool Wait(const std::function<bool()>& done, int maxFrames = 5000,
              std::chrono::microseconds pause = std::chrono::microseconds(200));
    // Reads the catalogue; whether it was read in time.
    bool Initialize();
    // The asset of `key`, waited for; a load that fails fails the test.
    template <typename T>
    std::shared_ptr<T> Load(const std::string& key) {
        auto handle = loader->LoadAssetAsync<T>(key);
        Wait([&] { return handle.IsDone(); });
        EXPECT_EQ(handle.Status(), Engine::AsyncOperationStatus::Succeeded) << key << ": " << handle.Error();
        return handle.Result();
    }
    // A root canvas with a scaler, covered edge to edge by the game's felt.
    Engine::GameObject* FeltCanvas(const std::string& name);

    Engine::TemplateRegistry templates;
    std::unique_ptr<Engine::AssetLoader> loader;
};

}  // namespace TestSupport
