#pragma once
// The life of an owner that is not a scene object (a service, a state, the composition), for the
// coroutines and callbacks it leaves running: they keep a LifetimeToken and ask it, after each wait,
// whether the owner still exists before they touch it. The owner holds the Lifetime and ends it first
// thing in its destructor (or wherever it stops taking work), so that what runs while it is torn down
// already sees it gone. Scene objects need none of this: they have Ref<T>, their destroy token and
// Component::PlayTweenAsync.
//
// Main thread only.

#include <memory>
#include <utility>

namespace Engine {

// A copyable view of one Lifetime; it may outlive the owner and then reports it gone.
class LifetimeToken {
public:
    // The token of no owner: never alive.
    LifetimeToken() = default;

    bool IsAlive() const { return _alive && *_alive; }
    explicit operator bool() const { return IsAlive(); }

private:
    friend class Lifetime;
    explicit LifetimeToken(std::shared_ptr<const bool> alive) : _alive(std::move(alive)) {}
    std::shared_ptr<const bool> _alive;
};

class Lifetime {
public:
    Lifetime() = default;
    // Ends it, if the owner has not already.
    ~Lifetime() { End(); }
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    // From now on every token reports the owner gone; later calls do nothing.
    void End() { *_alive = false; }
    bool IsAlive() const { return *_alive; }
    LifetimeToken Token() const { return LifetimeToken(_alive); }

private:
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Engine
