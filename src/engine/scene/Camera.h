#pragma once
// An orthographic camera looking along its forward axis. Screen points are pixels with the origin at the
// bottom-left; z of a screen point is the distance in front of the camera. Main thread only.

#include "engine/scene/ChangeMarks.h"
#include "engine/scene/Component.h"
#include "engine/scene/Vector2.h"
#include "engine/scene/Vector3.h"

namespace Engine {

struct Ray {
    Vector3 origin;
    Vector3 direction;
};

class Camera : public Component {
public:
    Camera() = default;

    // Half the height of the view in world units.
    float OrthographicSize() const { return _orthographicSize; }
    void SetOrthographicSize(float size) {
        _orthographicSize = size;
        ChangeMarks::Placement();
    }
    float NearClipPlane() const { return _near; }
    void SetNearClipPlane(float value) {
        _near = value;
        ChangeMarks::Placement();
    }
    // The output size in pixels; 0 (the default) follows the live application's renderer.
    int PixelWidth() const;
    int PixelHeight() const;
    void SetPixelSize(int width, int height);
    float Aspect() const;

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Ray ScreenPointToRay(Vector2 screen) const;

    // The first enabled camera on an active object tagged "MainCamera", or null.
    static Camera* Main();

private:
    float _orthographicSize = 5.f;
    float _near = 0.3f;
    int _pixelWidth = 0;
    int _pixelHeight = 0;
};

}  // namespace Engine
