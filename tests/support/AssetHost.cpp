#include "support/AssetHost.h"

#include <thread>

namespace TestSupport {

AssetHost::AssetHost(const Engine::ApplicationOptions& options)
    : SceneHost(options), loader(std::make_unique<Engine::AssetLoader>(App(), templates, &Scenes())) {}

AssetHost::~AssetHost() {
    loader.reset();
    DestroyScenes();
}

bool AssetHost::Wait(const std::function<bool()>& done, int maxFrames, std::chrono::microseconds pause) {
    for (int i = 0; i < maxFrames && !done(); ++i) {
        Step();
        std::this_thread::sleep_for(pause);
    }
    return done();
}

bool AssetHost::Initialize() {
    auto init = loader->InitializeAsync();
    return Wait([&] { return init.IsDone(); });
}

}  // namespace TestSupport
