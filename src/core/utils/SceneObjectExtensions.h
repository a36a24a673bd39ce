#pragma once
// Measurements of scene objects and UI rectangles in world units.

#include "engine/scene/Vector3.h"

namespace Engine {
class GameObject;
class RectTransform;
}  // namespace Engine

namespace ZAV::Runtime::Utils {

class SceneObjectExtensions {
public:
    // The world size of the object's sprite (its Image, the engine's sprite drawer); zero, with an error
    // logged, for an object that has none.
    static Engine::Vector3 GetSpriteSize(const Engine::GameObject& sceneObject);
};

class UiRectExtensions {
public:
    // The rectangle's centre in world coordinates, z 0.
    static Engine::Vector3 GetCenter(const Engine::RectTransform& rect);
    // Width and height times the world scale, z 0.
    static Engine::Vector3 GetSize(const Engine::RectTransform& rect);
};

}  // namespace ZAV::Runtime::Utils
