/*
 * Ties asynchronous work to a component's life. Routines go through a runner made on first use,
 * delayed calls are coroutines matched to slots in _invokes, and tween waits hang on the destroy
 * token. EndAsyncWork ends all three, and runs again from the destructor for whatever was started
 * since. Enabling and disabling only flip a flag here; the scene manager does the rest, and only
 * for objects active in the hierarchy.
 */
#include "engine/scene/Component.h"

#include "engine/async/Delay.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tween.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

namespace Engine {

Component::~Component() {
    // Nothing may wait on a component that is gone.
    EndAsyncWork();
}

Transform& Component::GetTransform() const {
    return _gameObject->GetTransform();
}
RectTransform* Component::GetRectTransform() const {
    return _gameObject->GetRectTransform();
}
const std::string& Component::Name() const {
    return _gameObject->Name();
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && !_destroying && _gameObject->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // On an inactive object only the flag changes, as there is no activation to begin or end.
    if (_destroying || !_gameObject->ActiveInHierarchy()) return;
    if (enabled) {
        _gameObject->Manager().Activate(*this);
    } else {
        _gameObject->Manager().Deactivate(*this);
    }
}

CancellationToken Component::DestroyCancellationToken() {
    if (!_destroySource) {
        _destroySource = std::make_unique<CancellationTokenSource>();
        // A source first made during destruction is cancelled at once, so late callers do not wait
        // for a cancel that has already passed.
        if (_destroying || !IsAlive()) _destroySource->Cancel();
    }
    return _destroySource->Token();
}

// ---- routines ------------------------------------------------------------------------------------------

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!routine) return {};
    if (!IsActiveAndEnabled()) {
        Log::Warning("Routine not started on '" + Name() + "': the component is not active and enabled.");
        return {};
    }
    if (!_routines) _routines = std::make_unique<RoutineRunner>();
    return _routines->Start(std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    if (_routines && handle.IsValid()) _routines->Stop(handle);
}

void Component::StopAllRoutines() {
    if (_routines) _routines->StopAll();
}

bool Component::IsRoutineRunning(RoutineHandle handle) const {
    return _routines && handle.IsValid() && _routines->IsRunning(handle);
}

// ---- tweens --------------------------------------------------------------------------------------------

Task<bool> Component::PlayTweenAsync(Tween tween) {
    struct Wait {
        // The only producer of the task: dropping it unfinished abandons the task.
        std::optional<TaskCompletionSource<bool>> source{std::in_place};
        CancellationRegistration untilDestroyed;
    };
    auto wait = std::make_shared<Wait>();
    Task<bool> task = wait->source->Task();
    // The token's callback holds the wait weakly; the tween's finish listener is what keeps it
    // alive.
    std::weak_ptr<Wait> weak = wait;
    // Runs at once when the component is already on its way out.
    wait->untilDestroyed = DestroyCancellationToken().Register([weak] {
        if (auto kept = weak.lock()) kept->source.reset();
    });
    // The source is empty here when the token was already cancelled; the tween is then never
    // played and the abandoned task is returned.
    if (!wait->source) return task;
    tween.Play();
    tween.AddFinishListener([wait](bool completed) {
        // The component's token keeps no callback for a wait that is over.
        wait->untilDestroyed.Reset();
        // The slot is emptied before the result is set. If the component ended first it is already
        // empty, and the tween's finish is ignored.
        if (auto source = std::exchange(wait->source, std::nullopt)) source->TrySetResult(completed);
    });
    return task;
}

// ---- delayed calls -------------------------------------------------------------------------------------

void Component::Invoke(std::string name, double delaySeconds, std::function<void()> method) {
    if (!method || _destroying) return;
    auto slot = std::make_unique<InvokeSlot>(InvokeSlot{_nextAsyncId++, std::move(name), CancellationTokenSource()});
    // The id and token are read before the slot moves into the list, which must hold it before the
    // coroutine looks it up by id.
    uint64_t id = slot->id;
    CancellationToken token = slot->source.Token();
    _invokes.push_back(std::move(slot));
    RunInvoke(Ref<Component>(this), id, delaySeconds, std::move(method), token).Forget();
}

// Static and given a Ref, because the coroutine can resume after its component has gone; it
// touches members only once owner.Get() returns non-null.
Task<> Component::RunInvoke(Ref<Component> owner, uint64_t id, double delaySeconds, std::function<void()> method,
                            CancellationToken token) {
    try {
        if (delaySeconds > 0.0) {
            co_await Delay(delaySeconds, token);
        } else {
            co_await NextFrame(token);
        }
    } catch (const OperationCanceled&) {
        co_return;
    }
    Component* component = owner.Get();
    if (!component) co_return;
    auto& invokes = component->_invokes;
    auto it = std::find_if(invokes.begin(), invokes.end(), [&](auto& slot) { return slot->id == id; });
    // A missing slot means the call was cancelled, even if its wait had already ended normally.
    if (it == invokes.end()) co_return;
    // The slot goes before the call, so a method that invokes itself again under the same name
    // adds a fresh slot and keeps it. Nothing of the component is touched after method(), which
    // may therefore destroy it.
    invokes.erase(it);
    method();
}

void Component::CancelInvoke(const std::string& name) {
    // Matching slots leave _invokes before any is cancelled, so code that a cancel sets running
    // can change the list without breaking the loop. Two calls named alike, with ids 1 and 2, are
    // both taken.
    std::vector<std::unique_ptr<InvokeSlot>> cancelled;
    for (auto it = _invokes.begin(); it != _invokes.end();) {
        if ((*it)->name == name) {
            cancelled.push_back(std::move(*it));
            it = _invokes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& slot : cancelled) slot->source.Cancel();
}

void Component::CancelInvoke() {
    auto cancelled = std::move(_invokes);
    _invokes.clear();
    for (auto& slot : cancelled) slot->source.Cancel();
}

bool Component::IsInvoking(const std::string& name) const {
    return std::any_of(_invokes.begin(), _invokes.end(), [&](auto& slot) { return slot->name == name; });
}

// The token is cancelled last, when the routines and delayed calls have already been stopped.
// Running this twice is harmless: the second pass finds nothing left to end.
void Component::EndAsyncWork() {
    StopAllRoutines();
    CancelInvoke();
    if (_destroySource) _destroySource->Cancel();
}

}  // namespace Engine
