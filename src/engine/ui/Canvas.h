#pragma once
// A surface that UI graphics are drawn on. A root canvas (no canvas above it) fills the screen: it drives
// its own RectTransform to the screen size divided by its scale factor and, with a camera, places itself
// in front of that camera (camera space) so that world positions under it agree with the camera's screen
// mapping; without a camera its world units are screen pixels. A nested canvas belongs to its parent's
// drawing unless it overrides sorting.
//
// Draw and hit order: sorting layer (the order of SortingLayers()), then sorting order, then hierarchy.

#include "engine/scene/ChangeMarks.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/GraphicRaycaster.h"

#include <string>
#include <vector>

namespace Engine {

class Camera;

class Canvas : public Component {
public:
    Camera* WorldCamera() const;
    void SetWorldCamera(Camera* camera);
    // Distance in front of the camera of a camera-space root canvas.
    float PlaneDistance() const { return _planeDistance; }
    void SetPlaneDistance(float distance) {
        _planeDistance = distance;
        ChangeMarks::Placement();
    }

    const std::string& SortingLayerName() const { return _sortingLayerName; }
    void SetSortingLayerName(std::string name) {
        _sortingLayerName = std::move(name);
        ChangeMarks::Structure();
    }
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) {
        if (order == _sortingOrder) return;
        _sortingOrder = order;
        ChangeMarks::Structure();
    }
    bool OverrideSorting() const { return _overrideSorting; }
    void SetOverrideSorting(bool value) {
        _overrideSorting = value;
        ChangeMarks::Structure();
    }
    bool PixelPerfect() const { return _pixelPerfect; }
    void SetPixelPerfect(bool value) { _pixelPerfect = value; }

    bool IsRootCanvas() const;
    // The root canvas above (or this one).
    Canvas* RootCanvas();
    // Screen pixels per canvas unit, set by a canvas scaler on the root canvas (1 without one).
    float ScaleFactor() const;
    void SetScaleFactor(float factor) { _scaleFactor = factor > 0 ? factor : 1.f; }
    // Draws in its own slot (a root, or a nested canvas that overrides sorting).
    bool IsSortingRoot() const { return IsRootCanvas() || _overrideSorting; }
    // Index of the sorting layer in SortingLayers(); unknown names sort as the first layer.
    int SortingLayerIndex() const;

    // The project's sorting layers, lowest first. Starts as {"Default"}.
    static const std::vector<std::string>& SortingLayers();
    static void SetSortingLayers(std::vector<std::string> names);
    // Lays out every canvas now (the canvas system also does it before each frame's drawing).
    static void ForceUpdateCanvases();

private:
    Ref<Camera> _camera;
    float _planeDistance = 100.f;
    std::string _sortingLayerName = "Default";
    int _sortingOrder = 0;
    bool _overrideSorting = false;
    bool _pixelPerfect = false;
    float _scaleFactor = 1.f;
};

}  // namespace Engine
