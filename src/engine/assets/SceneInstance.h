#pragma once
// A scene loaded through the asset facility: the scene and the scene manager's operation behind it.

#include "engine/assets/AssetType.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoadOperation.h"

#include <memory>

namespace Engine {

struct SceneInstance {
    static constexpr AssetType ASSET_TYPE = AssetType::Scene;

    Scene scene;
    std::shared_ptr<SceneLoadOperation> operation;
};

}  // namespace Engine
