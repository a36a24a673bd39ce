#pragma once
// A weak handle to a scene object or component. Main thread only.
//
// A Ref never keeps its target alive. Once the target is destroyed every Ref to it reports !IsAlive(),
// Get() gives null, and -> throws MissingReferenceError, so a stale handle fails loudly instead of
// touching freed memory. A Ref compares equal to nullptr when its target is gone.

#include "engine/scene/Object.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace Engine {

class MissingReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}              // NOLINT: a null handle converts implicitly, as a pointer would
    Ref(T* target) : _target(target) {  // NOLINT: handles are taken from raw pointers everywhere
        if (target) _life = static_cast<const Object*>(target)->Life();
    }
    template <typename U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : _target(other._target), _life(other._life) {}  // NOLINT: upcast

    bool IsAlive() const { return _target && _life && _life->alive; }
    explicit operator bool() const { return IsAlive(); }
    T* Get() const { return IsAlive() ? _target : nullptr; }
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }

    // The same target seen as U, or a null handle when it is not a U (or is gone).
    template <typename U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(Get()));
    }

    void Reset() {
        _target = nullptr;
        _life.reset();
    }

    // Identity: two handles to one target are equal whether or not it is still alive.
    template <typename U>
    bool operator==(const Ref<U>& other) const {
        return static_cast<const void*>(_target) == static_cast<const void*>(other._target) && _life == other._life;
    }
    bool operator==(std::nullptr_t) const { return !IsAlive(); }

    // The stored address, alive or not; for hashing and identity only.
    const void* Address() const { return _target; }

private:
    template <typename U>
    friend class Ref;

    T& Checked() const {
        if (!IsAlive()) throw MissingReferenceError("the object behind this reference has been destroyed");
        return *_target;
    }

    T* _target = nullptr;
    std::shared_ptr<const ObjectLife> _life;
};

}  // namespace Engine

template <typename T>
struct std::hash<Engine::Ref<T>> {
    size_t operator()(const Engine::Ref<T>& ref) const noexcept { return std::hash<const void*>()(ref.Address()); }
};
