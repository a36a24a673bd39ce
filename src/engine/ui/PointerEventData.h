#pragma once
// One pointer's state as handlers see it. Positions are screen pixels with the origin at the bottom-left
// (as cameras use them).

#include "engine/scene/Ref.h"
#include "engine/scene/Vector2.h"

namespace Engine {

class GameObject;

struct PointerEventData {
    int pointerId = 0;
    Vector2 position;
    Vector2 delta;          // since the previous pointer event
    Vector2 pressPosition;  // where the pointer went down
    double clickTime = 0;   // unscaled time of the press
    int clickCount = 0;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    bool used = false;

    Ref<GameObject> pointerEnter;         // the object under the pointer
    Ref<GameObject> pointerPressRaycast;  // the object hit when the pointer went down
    Ref<GameObject> pointerPress;         // the object that took the press (down, or click, handler)
    Ref<GameObject> pointerDrag;          // the object that takes drags

    void Use() { used = true; }
};

}  // namespace Engine
