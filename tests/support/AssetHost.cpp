/*
 * Builds the loader on the application, scenes and template registry the host already holds, then
 * turns its asynchronous work into blocking calls by stepping frames in Wait.
 */
#include "support/AssetHost.h"

#include "engine/render/Sprite.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Image.h"

#include <thread>

namespace TestSupport {

AssetHost::AssetHost(const Engine::ApplicationOptions& options)
    : SceneHost(options), loader(std::make_unique<Engine::AssetLoader>(App(), templates, &Scenes())) {}

AssetHost::~AssetHost() {
    loader.reset();
    DestroyScenes();
}

// `done` is asked before the first frame and again after the last, so finished work costs no frame
// and a `maxFrames` of 0 still gets a true answer.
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

Engine::GameObject* AssetHost::FeltCanvas(const std::string& name) {
    auto* root = ScaledCanvas(name);
    auto* felt = Engine::GameObject::Create("Felt", root);
    auto* feltRect = felt->AddComponent<Engine::RectTransform>();
    feltRect->SetAnchorMin({0, 0});
    feltRect->SetAnchorMax({1, 1});
    feltRect->SetSizeDelta({0, 0});
    felt->AddComponent<Engine::Image>()->SetSprite(Load<Engine::Sprite>("art/ui/felt"));
    return root;
}

}  // namespace TestSupport
