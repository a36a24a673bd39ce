#pragma once
// A handle to a loaded scene. Cheap to copy; becomes invalid when the scene is unloaded. Main thread only.

#include <string>
#include <vector>

namespace Engine {

class GameObject;
class SceneManager;

class Scene {
public:
    Scene() = default;

    bool IsValid() const;
    bool IsLoaded() const;
    // Empty for an invalid handle.
    std::string Name() const;
    std::string Path() const;
    // -1 for a scene outside the build list (or an invalid handle).
    int BuildIndex() const;
    std::vector<GameObject*> GetRootGameObjects() const;
    int RootCount() const;

    bool operator==(const Scene& other) const { return _manager == other._manager && _id == other._id; }
    int Handle() const { return _id; }

private:
    friend class SceneManager;
    friend class GameObject;
    Scene(const SceneManager* manager, int id) : _manager(manager), _id(id) {}

    const SceneManager* _manager = nullptr;
    int _id = -1;
};

}  // namespace Engine
