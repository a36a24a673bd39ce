#pragma once
// Turns the platform's pointer input into UI events. Mouse and touch are one pointer (the first finger
// only); the topmost raycast target under it receives, bubbling to the nearest handler: pointer down,
// initialize-potential-drag, begin drag / drag / end drag once the pointer moved the drag threshold,
// pointer up and a tap (click) when it is released over the object that took the press. Events are
// queued as they arrive and dispatched in the PointerEvents phase. One at a time (Current()).

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Vector2.h"
#include "engine/ui/PointerEventData.h"

#include <cstdint>
#include <string>
#include <vector>

union SDL_Event;

namespace Engine {

class IFrame;
class CanvasSystem;
class GameObject;

class EventSystem {
public:
    EventSystem(IFrame& frame, CanvasSystem& canvases);
    ~EventSystem();
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    static EventSystem* Current();

    // Pixels the pointer must travel from its press before a drag begins.
    float DragThreshold() const { return _dragThreshold; }
    void SetDragThreshold(float pixels) { _dragThreshold = pixels; }
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled) { _enabled = enabled; }

    // Screen points have their origin at the bottom-left, in output pixels. These queue like device input.
    void QueuePointerDown(Vector2 screen);
    void QueuePointerMove(Vector2 screen);
    void QueuePointerUp(Vector2 screen);
    // Dispatches what is queued now (the PointerEvents phase does it every frame).
    void ProcessQueued();

    bool IsPointerDown() const { return _pressed; }
    const PointerEventData& Pointer() const { return _data; }
    // The topmost raycast target under a screen point, or null.
    GameObject* RaycastTop(Vector2 screen);

    GameObject* CurrentSelected() const { return _selected.Get(); }
    void SetSelectedGameObject(GameObject* object);

private:
    enum class Kind { Down, Move, Up };
    struct Queued {
        Kind kind;
        Vector2 position;
    };
    void OnPlatformEvent(const SDL_Event& event);
    Vector2 WindowToScreen(float x, float y) const;
    void Down(Vector2 position);
    void Move(Vector2 position);
    void Up(Vector2 position);

    IFrame& _frame;
    CanvasSystem& _canvases;
    float _dragThreshold = 10.f;
    bool _enabled = true;
    bool _pressed = false;
    int64_t _finger = -1;  // the touch that is the pointer, or -1
    PointerEventData _data;
    Ref<GameObject> _selected;
    std::vector<Queued> _queue;
    Subscription _platform;
    Subscription _phase;
};

}  // namespace Engine
