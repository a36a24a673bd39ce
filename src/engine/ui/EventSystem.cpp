/*
 * Pointer input takes two steps here: the platform callback converts SDL coordinates to screen
 * points and queues them, and the PointerEvents phase drains the queue into Down, Move and Up.
 * Those three form one press state machine over _pressed and _data, where Down picks the press and
 * drag targets, Move may turn the press into a drag, and Up settles both and clears them. Text and
 * key presses skip the queue and go at once to the components of the selected object.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Frame.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/ExecuteEvents.h"

#include <SDL.h>

namespace Engine {

namespace {
EventSystem* g_current = nullptr;
}

EventSystem* EventSystem::Current() {
    return g_current;
}

EventSystem::EventSystem(IFrame& frame, CanvasSystem& canvases) : _frame(frame), _canvases(canvases) {
    // The newest instance becomes the current one. Both lambdas below capture this, so their
    // subscriptions are kept as members.
    g_current = this;
    _platform = frame.GameInputEvent().Subscribe([this](const SDL_Event& e) { OnPlatformEvent(e); });
    _phase = frame.AddPhaseHandler(FramePhase::PointerEvents, [this] { ProcessQueued(); });
}

EventSystem::~EventSystem() {
    // A newer event system may have taken over already; only the one still registered clears the
    // pointer.
    if (g_current == this) g_current = nullptr;
}

// SDL reports the mouse in window units from the top-left, and the window size can differ from the
// output size. In an 800x600 window with 1600x1200 output, (100, 50) becomes (200, 1100). Without
// a window, or with a zero size, the scale stays 1 and only y is flipped.
Vector2 EventSystem::WindowToScreen(float x, float y) const {
    float scaleX = 1.f, scaleY = 1.f;
    if (SDL_Window* window = _frame.Window()) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        if (w > 0 && h > 0) {
            scaleX = static_cast<float>(_frame.GetRenderer().Width()) / static_cast<float>(w);
            scaleY = static_cast<float>(_frame.GetRenderer().Height()) / static_cast<float>(h);
        }
    }
    return Vector2{x * scaleX, static_cast<float>(_frame.GetRenderer().Height()) - y * scaleY};
}

void EventSystem::OnPlatformEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive as finger events too; their mouse copies would press twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                QueuePointerDown(WindowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            } else {
                QueuePointerUp(WindowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            }
            return;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            QueuePointerMove(WindowToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            return;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger coordinates are fractions of the window from the top-left, so they scale
            // straight to output pixels and need no window size.
            Vector2 p{e.tfinger.x * static_cast<float>(_frame.GetRenderer().Width()),
                      (1.f - e.tfinger.y) * static_cast<float>(_frame.GetRenderer().Height())};
            int64_t finger = static_cast<int64_t>(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) {
                if (_finger != -1) return;  // one pointer: later fingers are ignored
                _finger = finger;
                QueuePointerDown(p);
            } else if (finger == _finger) {
                if (e.type == SDL_FINGERMOTION) {
                    QueuePointerMove(p);
                } else {
                    // The finger is freed when its release arrives, not when the queue is
                    // dispatched, so a new touch in the same frame can already become the pointer.
                    _finger = -1;
                    QueuePointerUp(p);
                }
            }
            return;
        }
        case SDL_TEXTINPUT:
            if (auto* selected = _selected.Get()) {
                std::string text = e.text.text;
                for (int i = 0; i < selected->ComponentCount(); ++i) {
                    if (auto* k = dynamic_cast<IKeyboardHandler*>(selected->GetComponentAt(i))) k->OnTextInput(text);
                }
            }
            return;
        case SDL_KEYDOWN:
            if (auto* selected = _selected.Get()) {
                // A key handler may run code that destroys components (Enter in an input field
                // calls its submit listeners), so the loop walks a list of refs taken beforehand
                // and looks each one up again before the cast.
                std::vector<Ref<Component>> targets;
                for (int i = 0; i < selected->ComponentCount(); ++i) targets.emplace_back(selected->GetComponentAt(i));
                for (auto& t : targets) {
                    if (auto* k = dynamic_cast<IKeyboardHandler*>(t.Get())) k->OnKeyDown(e.key.keysym.sym);
                }
            }
            return;
        default:
            return;
    }
}

void EventSystem::QueuePointerDown(Vector2 screen) {
    _queue.push_back({Kind::Down, screen});
}
void EventSystem::QueuePointerMove(Vector2 screen) {
    _queue.push_back({Kind::Move, screen});
}
void EventSystem::QueuePointerUp(Vector2 screen) {
    _queue.push_back({Kind::Up, screen});
}

void EventSystem::ProcessQueued() {
    // Taking the queue out first means that events queued by a handler wait for the next call
    // instead of changing the vector being walked.
    auto queue = std::move(_queue);
    _queue.clear();
    // While disabled, the queued events are dropped rather than saved up. A release lost this way
    // leaves _pressed set, and the next Down settles it.
    if (!_enabled) return;
    for (const auto& q : queue) {
        switch (q.kind) {
            case Kind::Down:
                Down(q.position);
                break;
            case Kind::Move:
                Move(q.position);
                break;
            case Kind::Up:
                Up(q.position);
                break;
        }
    }
}

GameObject* EventSystem::RaycastTop(Vector2 screen) {
    auto hits = _canvases.RaycastAll(screen);
    return hits.empty() ? nullptr : hits.front().gameObject.Get();
}

// Deselects the old object before selecting the new one; null only deselects. Selecting the
// current object again does nothing, so its handlers get no second OnSelect.
void EventSystem::SetSelectedGameObject(GameObject* object) {
    if (_selected.Get() == object) return;
    if (GameObject* old = _selected.Get()) {
        // Cleared before the handlers run, so that an OnDeselect that asks for the selection no
        // longer finds the old object.
        _selected.Reset();
        std::vector<Ref<Component>> targets;
        for (int i = 0; i < old->ComponentCount(); ++i) targets.emplace_back(old->GetComponentAt(i));
        for (auto& t : targets) {
            if (auto* h = dynamic_cast<IDeselectHandler*>(t.Get())) h->OnDeselect();
        }
    }
    _selected = object;
    if (object) {
        std::vector<Ref<Component>> targets;
        for (int i = 0; i < object->ComponentCount(); ++i) targets.emplace_back(object->GetComponentAt(i));
        for (auto& t : targets) {
            if (auto* h = dynamic_cast<ISelectHandler*>(t.Get())) h->OnSelect();
        }
    }
}

void EventSystem::Down(Vector2 position) {
    // This has to precede the reset of _data below, since Up still needs the old press and drag
    // targets.
    if (_pressed) Up(_data.position);  // a lost release: finish the old press first
    _data = PointerEventData{};
    _data.position = position;
    _data.pressPosition = position;
    _data.eligibleForClick = true;
    _data.clickTime = _frame.GetTime().UnscaledTime();
    _pressed = true;

    GameObject* hit = RaycastTop(position);
    _data.pointerEnter = hit;
    _data.pointerPressRaycast = hit;
    GameObject* press =
        ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(hit, _data, &IPointerDownHandler::OnPointerDown);
    // With no pointer-down handler in the hierarchy, the nearest click handler takes the press, so
    // an object that handles only clicks can still be tapped.
    if (!press) press = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    // Pressing anywhere but on the selected object drops the selection, which is how a tap outside
    // an input field ends its editing.
    if (_selected.Get() && _selected.Get() != press) SetSelectedGameObject(nullptr);
    _data.pointerPress = press;
    // The drag target is looked up separately from the press: a button inside a scroll view can
    // take the press while the view is the candidate for the drag.
    GameObject* drag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
    _data.pointerDrag = drag;
    if (drag) {
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            drag, _data, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
    }
}

void EventSystem::Move(Vector2 position) {
    // The delta is measured from the last dispatched position, so it must be computed before that
    // position is overwritten. Both are kept current even with no press.
    _data.delta = position - _data.position;
    _data.position = position;
    if (!_pressed) return;
    _data.pointerEnter = RaycastTop(position);
    GameObject* drag = _data.pointerDrag.Get();
    if (!drag) return;
    if (!_data.dragging) {
        float moved = Vector2::Distance(_data.pressPosition, position);
        // Reaching the threshold exactly is enough. With the default 10, a press at (100, 100)
        // moved to (106, 107) is about 9.2 away and waits, while (106, 108) is 10 away and starts
        // the drag.
        if (_data.useDragThreshold && moved < _dragThreshold) return;
        ExecuteEvents::Execute<IBeginDragHandler>(drag, _data, &IBeginDragHandler::OnBeginDrag);
        _data.dragging = true;
        // A drag taken by another object than the press ends the press: no tap will follow.
        GameObject* press = _data.pointerPress.Get();
        // When one object holds both the press and the drag, the press stays, and a release over
        // it can still click.
        if (press && press != drag) {
            ExecuteEvents::Execute<IPointerUpHandler>(press, _data, &IPointerUpHandler::OnPointerUp);
            _data.eligibleForClick = false;
            _data.pointerPress.Reset();
        }
    }
    // The target is read again because the begin handler may have changed it. The move that starts
    // a drag also delivers the first OnDrag.
    if (GameObject* d = _data.pointerDrag.Get()) ExecuteEvents::Execute<IDragHandler>(d, _data, &IDragHandler::OnDrag);
}

void EventSystem::Up(Vector2 position) {
    if (!_pressed) return;
    // A release away from the last position counts as a move first, so the drag reaches the final
    // point, or even begins there, before it ends.
    if (position != _data.position) Move(position);
    _data.delta = Vector2::Zero();
    GameObject* hit = RaycastTop(position);
    _data.pointerEnter = hit;
    GameObject* press = _data.pointerPress.Get();
    if (press) ExecuteEvents::Execute<IPointerUpHandler>(press, _data, &IPointerUpHandler::OnPointerUp);
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    // Read again, as the pointer-up handler may have cleared the press or destroyed its object.
    press = _data.pointerPress.Get();
    // The click needs the nearest click handler under the release to be the very object that took
    // the press. If a child took it through a pointer-down handler and only its parent handles
    // clicks, there is no click.
    if (press && press == clickHandler && _data.eligibleForClick) {
        _data.clickCount = 1;
        ExecuteEvents::Execute<IPointerClickHandler>(press, _data, &IPointerClickHandler::OnPointerClick);
    }
    if (_data.dragging) {
        if (GameObject* drag = _data.pointerDrag.Get()) {
            ExecuteEvents::Execute<IEndDragHandler>(drag, _data, &IEndDragHandler::OnEndDrag);
        }
    }
    // The state is cleared after the last handler, so the pointer-up, click and end-drag handlers
    // still see the press and its targets.
    _data.dragging = false;
    _data.pointerPress.Reset();
    _data.pointerDrag.Reset();
    _data.eligibleForClick = false;
    _pressed = false;
}

}  // namespace Engine
