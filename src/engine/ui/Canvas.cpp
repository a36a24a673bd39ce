/*
 * Answers where a canvas stands among its ancestors, which sorting layer it uses and how large its
 * units are. The layer list is shared by all canvases, and changing it or the camera marks the
 * structure as changed. Scale comes from the outermost enabled canvas, so nested canvases share
 * their root's factor.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Frame.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/CanvasSystem.h"

#include <algorithm>

namespace Engine {

namespace {
std::vector<std::string>& Layers() {
    static std::vector<std::string> layers{"Default"};
    return layers;
}
}  // namespace

Camera* Canvas::WorldCamera() const {
    return _camera.Get();
}
void Canvas::SetWorldCamera(Camera* camera) {
    _camera = camera;
    ChangeMarks::Structure();
}

const std::vector<std::string>& Canvas::SortingLayers() {
    return Layers();
}

void Canvas::SetSortingLayers(std::vector<std::string> names) {
    // Keeps at least one layer, so the fallback index 0 stays valid.
    if (names.empty()) names.push_back("Default");
    Layers() = std::move(names);
    ChangeMarks::Structure();
}

int Canvas::SortingLayerIndex() const {
    const auto& layers = Layers();
    // Looked up by name on each call, so a new layer list applies without touching the canvases.
    auto it = std::find(layers.begin(), layers.end(), _sortingLayerName);
    return it == layers.end() ? 0 : static_cast<int>(it - layers.begin());
}

bool Canvas::IsRootCanvas() const {
    for (GameObject* node = GetGameObject().Parent(); node; node = node->Parent()) {
        // Disabled ancestors don't count: switching off a parent canvas can turn this one into a
        // root.
        if (Canvas* c = node->GetComponent<Canvas>(); c && c->Enabled()) return false;
    }
    return true;
}

Canvas* Canvas::RootCanvas() {
    Canvas* root = this;
    for (GameObject* node = GetGameObject().Parent(); node; node = node->Parent()) {
        // Keeps climbing after a match, because the last one found is the topmost.
        if (Canvas* c = node->GetComponent<Canvas>(); c && c->Enabled()) root = c;
    }
    return root;
}

float Canvas::ScaleFactor() const {
    const Canvas* root = IsRootCanvas() ? this : const_cast<Canvas*>(this)->RootCanvas();
    // The scaler's answer for the current screen, so that a label laid out before the first frame
    // already uses the size it will be drawn at.
    auto* scaler = root->GetGameObject().GetComponent<CanvasScaler>();
    auto* frame = IFrame::Current();
    // Without an enabled scaler on the root or a current frame, the stored factor is used, which
    // its setter keeps positive.
    if (scaler && scaler->Enabled() && frame) {
        return scaler->ComputeScaleFactor(static_cast<float>(frame->GetRenderer().Width()),
                                          static_cast<float>(frame->GetRenderer().Height()));
    }
    return root->_scaleFactor;
}

void Canvas::ForceUpdateCanvases() {
    if (auto* system = CanvasSystem::Current()) system->UpdateLayout();
}

}  // namespace Engine
