#pragma once
// The tree every UI element lives under for the whole run: "UIRoot" with the camera-space layer canvases
// "Screens", "Popups", "Overlays" and "Banners", each with a "Content" child for its elements.

#include <vector>

namespace Engine {
class Camera;
class Transform;
class GameObject;
}  // namespace Engine

namespace ZAV::Runtime::Services {

class UIConfig;
struct UICanvasLayerSettings;
struct SortingLayerSettings;

class UILayerRootProvider {
public:
    void Initialize(Engine::Camera* camera, const UIConfig* config);

    Engine::Transform* Root() const { return _root; }
    Engine::Transform* Screens() const { return _screensContentRoot; }
    Engine::Transform* Overlays() const { return _overlaysContentRoot; }
    Engine::Transform* Popups() const { return _popupsContentRoot; }
    Engine::Transform* Banners() const { return _bannersContentRoot; }
    // The content roots of screens, overlays, popups and banners, in that order; empty before Initialize.
    const std::vector<Engine::Transform*>& ShakeTargets() const { return _shakeTargets; }

private:
    static Engine::GameObject* BuildLayer(const char* name, Engine::GameObject& parent, Engine::Camera& camera,
                                          const UICanvasLayerSettings& canvas, const SortingLayerSettings& sorting,
                                          Engine::Transform*& contentRoot);

    Engine::Transform* _root = nullptr;
    Engine::Transform* _screensRoot = nullptr;
    Engine::Transform* _screensContentRoot = nullptr;
    Engine::Transform* _overlaysRoot = nullptr;
    Engine::Transform* _overlaysContentRoot = nullptr;
    Engine::Transform* _popupsRoot = nullptr;
    Engine::Transform* _popupsContentRoot = nullptr;
    Engine::Transform* _bannersRoot = nullptr;
    Engine::Transform* _bannersContentRoot = nullptr;
    std::vector<Engine::Transform*> _shakeTargets;
};

}  // namespace ZAV::Runtime::Services
