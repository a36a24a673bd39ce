/*
 * Maps points between the world and the screen for an orthographic view. Both directions derive
 * the half extents from _orthographicSize and Aspect(), so one undoes the other while the size and
 * transform stay the same. The pixel size comes from the camera's own setting, then the live
 * frame's renderer, then a fixed portrait fallback.
 */
#include "engine/scene/Camera.h"

#include "engine/core/Frame.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace Engine {

namespace {
constexpr int FALLBACK_WIDTH = 1080;
constexpr int FALLBACK_HEIGHT = 1920;
}  // namespace

int Camera::PixelWidth() const {
    if (_pixelWidth > 0) return _pixelWidth;
    if (auto* frame = IFrame::Current()) return frame->GetRenderer().Width();
    return FALLBACK_WIDTH;
}

int Camera::PixelHeight() const {
    if (_pixelHeight > 0) return _pixelHeight;
    if (auto* frame = IFrame::Current()) return frame->GetRenderer().Height();
    return FALLBACK_HEIGHT;
}

void Camera::SetPixelSize(int width, int height) {
    _pixelWidth = width;
    _pixelHeight = height;
    ChangeMarks::Placement();
}

float Camera::Aspect() const {
    int h = PixelHeight();
    // A zero height gives 1 instead of a division by zero.
    return h > 0 ? static_cast<float>(PixelWidth()) / static_cast<float>(h) : 1.f;
}

// The view ignores the camera's scale, as cameras do.
Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Transform& t = GetTransform();
    // The position comes off before the rotation is undone; ScreenToWorldPoint applies the two in
    // the opposite order.
    Vector3 local = t.Rotation().Inverse() * (world - t.Position());
    float halfHeight = _orthographicSize;
    float halfWidth = _orthographicSize * Aspect();
    // With size 5 on 1080 x 1920, halfWidth is 2.8125, so local.x 1.40625 gives (0.5 + 1) * 0.5 *
    // 1080 = 810.
    float sx = (local.x / halfWidth + 1.f) * 0.5f * static_cast<float>(PixelWidth());
    float sy = (local.y / halfHeight + 1.f) * 0.5f * static_cast<float>(PixelHeight());
    return {sx, sy, local.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Transform& t = GetTransform();
    float halfHeight = _orthographicSize;
    float halfWidth = _orthographicSize * Aspect();
    Vector3 local{(screen.x / static_cast<float>(PixelWidth()) * 2.f - 1.f) * halfWidth,
                  (screen.y / static_cast<float>(PixelHeight()) * 2.f - 1.f) * halfHeight, screen.z};
    return t.Position() + t.Rotation() * local;
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
    // Rays of one camera pose differ only in origin, which lies _near in front of the camera.
    return {ScreenToWorldPoint({screen.x, screen.y, _near}), GetTransform().Forward()};
}

Camera* Camera::Main() {
    SceneManager* manager = SceneManager::Current();
    if (!manager) return nullptr;
    for (Camera* camera : manager->FindObjectsOfType<Camera>()) {
        if (camera->GetGameObject().CompareTag("MainCamera")) return camera;
    }
    return nullptr;
}

}  // namespace Engine
