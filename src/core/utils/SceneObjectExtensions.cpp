/*
 * Measures objects by carrying their local rectangle into world space. The sprite size is taken
 * from transformed corners and so follows rotation, while the UI size only multiplies by the scale
 * and ignores rotation.
 */
#include "core/utils/SceneObjectExtensions.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Image.h"

#include <algorithm>

namespace ZAV::Runtime::Utils {

Engine::Vector3 SceneObjectExtensions::GetSpriteSize(const Engine::GameObject& sceneObject) {
    auto* image = sceneObject.GetComponent<Engine::Image>();
    auto* rect = image ? image->GetRectTransform() : nullptr;
    if (!rect) {
        Engine::Log::Error("[SceneObjectExtensions] " + sceneObject.Name() + " must have a sprite renderer.");
        return {};
    }
    // The world bounding box of the drawn rectangle, whatever its rotation.
    auto r = rect->GetRect();
    Engine::Vector3 corners[4] = {
        {r.XMin(), r.YMin(), 0}, {r.XMin(), r.YMax(), 0}, {r.XMax(), r.YMax(), 0}, {r.XMax(), r.YMin(), 0}};
    // Starting both bounds at a real corner, not at zero, keeps the world origin out of the box. A
    // 100 by 50 rectangle at scale 1, turned 90 degrees about z, measures 50 by 100.
    Engine::Vector3 lo = rect->TransformPoint(corners[0]);
    Engine::Vector3 hi = lo;
    for (auto& c : corners) {
        auto w = rect->TransformPoint(c);
        lo = {std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z)};
        hi = {std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z)};
    }
    return {hi.x - lo.x, hi.y - lo.y, hi.z - lo.z};
}

Engine::Vector3 UiRectExtensions::GetCenter(const Engine::RectTransform& rect) {
    auto r = rect.GetRect();
    // The middle is found in local space before transforming, so the rectangle need not be centred
    // on its own origin: x -20 with width 100 gives local x 30.
    auto world = rect.TransformPoint({r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0.f});
    return {world.x, world.y, 0.f};
}

Engine::Vector3 UiRectExtensions::GetSize(const Engine::RectTransform& rect) {
    auto r = rect.GetRect();
    auto scale = rect.LossyScale();
    return {r.width * scale.x, r.height * scale.y, 0.f};
}

}  // namespace ZAV::Runtime::Utils
