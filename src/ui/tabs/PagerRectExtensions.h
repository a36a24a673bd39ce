/*
 * Sets anchors, pivot, size and position on the rectangles passed in and keeps no state.
 * MakeFixedWidth and PlaceAtIndex work as a pair: the left anchor and left pivot make the anchored
 * x the page's left edge, so pages of one width line up side by side.
 */
#pragma once
// Layout operations of the tab pager on one rectangle.

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"

namespace ZAV::Runtime::Services {

class PagerRectExtensions {
public:
    PagerRectExtensions() = delete;

    // Full parent height, fixed width, left-anchored.
    static void MakeFixedWidth(Engine::RectTransform& rect, float width) {
        rect.SetAnchorMin({0.f, 0.f});
        rect.SetAnchorMax({0.f, 1.f});
        rect.SetPivot({0.f, 0.5f});
        rect.SetSizeDelta({width, 0.f});
    }
    // At a width of 1080, index 2 lands at x 2160. The y goes back to 0, whereas SetAnchoredX
    // keeps it.
    static void PlaceAtIndex(Engine::RectTransform& rect, float width, int index) {
        rect.SetAnchoredPosition({static_cast<float>(index) * width, 0.f});
    }
    static void SetAnchoredX(Engine::RectTransform& rect, float x) {
        rect.SetAnchoredPosition({x, rect.AnchoredPosition().y});
    }
    static void StretchToFill(Engine::RectTransform& rect) {
        rect.SetAnchorMin({0.f, 0.f});
        rect.SetAnchorMax({1.f, 1.f});
        rect.SetPivot({0.5f, 0.5f});
        // Zero offsets put the edges on the anchors, whatever size the rectangle had before.
        rect.SetOffsetMin({0.f, 0.f});
        rect.SetOffsetMax({0.f, 0.f});
    }
    static void EnsureActive(Engine::RectTransform& rect) {
        if (!rect.GetGameObject().ActiveSelf()) rect.GetGameObject().SetActive(true);
    }
    // Clips to the rectangle without taking pointer hits itself.
    static void EnsureMaskOnly(Engine::RectTransform* rect) {
        if (!rect) return;
        Engine::GameObject& object = rect->GetGameObject();
        // Added only when absent, so repeated calls don't stack masks.
        if (!object.GetComponent<Engine::RectMask>()) object.AddComponent<Engine::RectMask>();
        if (auto* image = object.GetComponent<Engine::Image>()) image->SetRaycastTarget(false);
    }
};

}  // namespace ZAV::Runtime::Services
