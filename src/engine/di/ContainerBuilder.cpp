/*
 * Gives component registrations the current scene manager, or throws a ResolveException that names
 * the component type and who asked for it.
 */
#include "engine/di/ContainerBuilder.h"

namespace Engine::DiDetail {

SceneManager& RequireSceneManager(const std::string& componentType) {
    SceneManager* manager = SceneManager::Current();
    if (manager == nullptr) {
        throw ResolveException("Cannot make the '" + componentType + "' component: there is no scene manager.",
                               componentType, CurrentRequester());
    }
    return *manager;
}

}  // namespace Engine::DiDetail
