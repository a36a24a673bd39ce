/*
 * Builds the UI hierarchy that elements are placed in: a root that outlives scene changes, four
 * layers with a canvas each, and a content object inside every layer. Initialize makes the root
 * and has BuildLayer set up each layer from the shared canvas settings and that layer's own
 * sorting settings. The layer and content transforms are both kept, the content ones also as shake
 * targets.
 */
#include "ui/system/UILayerRootProvider.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "ui/system/UIConfig.h"

namespace ZAV::Runtime::Services {

namespace {

// Anchors on the parent's corners with zero offsets make the rectangle match the parent and follow
// its size: under a parent of 1920 by 1080 it is 1920 by 1080 too.
Engine::GameObject* Stretched(const char* name, Engine::GameObject& parent) {
    auto* object = Engine::GameObject::Create(name, &parent);
    auto* rect = object->AddComponent<Engine::RectTransform>();
    rect->SetAnchorMin({0.f, 0.f});
    rect->SetAnchorMax({1.f, 1.f});
    rect->SetOffsetMin({0.f, 0.f});
    rect->SetOffsetMax({0.f, 0.f});
    return object;
}

}  // namespace

void UILayerRootProvider::Initialize(Engine::Camera* camera, const UIConfig* config) {
    // Both are dereferenced below, so when either is missing nothing is built and the stored roots
    // stay as they were.
    if (!camera || !config) {
        Engine::Log::Error("[UILayerRootProvider] Cannot initialize with a null camera or null config!");
        return;
    }
    auto* root = Engine::GameObject::Create("UIRoot");
    root->AddComponent<Engine::RectTransform>();
    // Without this, loading another scene would destroy the root and leave the transforms stored
    // here pointing at dead objects.
    root->DontDestroyOnLoad();
    _root = &root->GetTransform();

    // Each call yields two roots: the returned object is the layer with the canvas, and the last
    // argument receives the content transform inside it.
    _screensRoot = &BuildLayer("Screens", *root, *camera, config->CanvasSettings(), config->ScreensLayerSettings(),
                               _screensContentRoot)
                        ->GetTransform();
    _popupsRoot = &BuildLayer("Popups", *root, *camera, config->CanvasSettings(), config->PopupsLayerSettings(),
                              _popupsContentRoot)
                       ->GetTransform();
    _overlaysRoot = &BuildLayer("Overlays", *root, *camera, config->CanvasSettings(), config->OverlaysLayerSettings(),
                                _overlaysContentRoot)
                         ->GetTransform();
    _bannersRoot = &BuildLayer("Banners", *root, *camera, config->CanvasSettings(), config->BannersLayerSettings(),
                               _bannersContentRoot)
                        ->GetTransform();
    // This has to follow the four calls, since it copies the content pointers they fill in.
    // Shaking the content leaves the layer's canvas object itself in place.
    _shakeTargets = {_screensContentRoot, _overlaysContentRoot, _popupsContentRoot, _bannersContentRoot};
}

// Creates one layer under the parent and hands back its object; contentRoot is an output, written
// just before the return.
Engine::GameObject* UILayerRootProvider::BuildLayer(const char* name, Engine::GameObject& parent,
                                                    Engine::Camera& camera, const UICanvasLayerSettings& canvasSettings,
                                                    const SortingLayerSettings& sorting,
                                                    Engine::Transform*& contentRoot) {
    auto* layer = Stretched(name, parent);
    auto* canvas = layer->AddComponent<Engine::Canvas>();
    canvas->SetWorldCamera(&camera);
    canvas->SetPixelPerfect(canvasSettings.PixelPerfect);
    // The scaler is optional. Without one the content keeps the stretched rectangle that matches
    // its layer.
    if (canvasSettings.AddScaler) {
        auto* scaler = layer->AddComponent<Engine::CanvasScaler>();
        scaler->SetUiScaleMode(canvasSettings.ScaleMode);
        scaler->SetReferenceResolution(canvasSettings.ReferenceResolution);
        scaler->SetMatchMode(canvasSettings.ScreenMatchMode);
        scaler->SetMatchWidthOrHeight(canvasSettings.MatchWidthOrHeight);
        scaler->SetReferencePixelsPerUnit(static_cast<float>(canvasSettings.ReferencePixelsPerUnit));
    }
    layer->AddComponent<Engine::GraphicRaycaster>();
    canvas->SetSortingLayerName(sorting.LayerName);
    auto* content = Stretched("Content", *layer);
    // A scaler that expands keeps the whole reference area on screen, whatever the window's shape; the
    // elements are laid out in that area, centred, and what the window has beyond it is left to the
    // graphics that fill their root canvas (felt, dims).
    if (canvasSettings.AddScaler && canvasSettings.ScaleMode == Engine::CanvasScaler::ScaleMode::ScaleWithScreenSize &&
        canvasSettings.ScreenMatchMode == Engine::CanvasScaler::ScreenMatchMode::Expand &&
        canvasSettings.ReferenceResolution.x > 0.f && canvasSettings.ReferenceResolution.y > 0.f) {
        // With both anchors at the centre, the size delta is the size itself. For a reference of
        // 1920 by 1080 in a 2400 by 1080 window the scale is 1, and the content leaves 240 units
        // free on the left and on the right. A reference with a zero or negative side fails the
        // check above, so the content stays stretched instead of collapsing.
        auto* rect = content->GetComponent<Engine::RectTransform>();
        rect->SetAnchorMin({0.5f, 0.5f});
        rect->SetAnchorMax({0.5f, 0.5f});
        rect->SetSizeDelta(canvasSettings.ReferenceResolution);
    }
    contentRoot = &content->GetTransform();
    return layer;
}

}  // namespace ZAV::Runtime::Services
