#pragma once
// The base of everything that lives in a scene (game objects and their components). Main thread only.
//
// Each object carries a shared life flag; handles (Ref<T>) hold the flag, never ownership, so a handle
// to a destroyed object answers "not alive" instead of dangling.

#include <memory>

namespace Engine {

struct ObjectLife {
    bool alive = true;
};

class Object {
public:
    virtual ~Object() { _life->alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::shared_ptr<const ObjectLife> Life() const { return _life; }
    // False once the object has been destroyed (during its OnDestroy it is still alive).
    bool IsAlive() const { return _life->alive; }

protected:
    Object() : _life(std::make_shared<ObjectLife>()) {}
    void MarkDead() { _life->alive = false; }

private:
    friend class SceneManager;
    friend class GameObject;
    std::shared_ptr<ObjectLife> _life;
};

}  // namespace Engine
