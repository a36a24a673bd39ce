#pragma once
// A scene loaded through the asset facility: the scene and the scene manager's operation behind it.

#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoadOperation.h"

#include <memory>

namespace Engine {

struct SceneInstance {
    Scene scene;
    std::shared_ptr<SceneLoadOperation> operation;
};

}  // namespace Engine
