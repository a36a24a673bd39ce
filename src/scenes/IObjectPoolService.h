/*
 * Contract for a pool that is first given its template through Initialize, then lends objects
 * through GetObject or GetObjectAt and gets them back through ReturnObject or ReturnAllObjects.
 */
#pragma once
// Reusable copies of one template, handed out active and taken back inactive.

#include "engine/scene/GameObject.h"
#include "engine/scene/Quaternion.h"
#include "engine/scene/Template.h"
#include "engine/scene/Vector3.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ZAV::Runtime::Services {

class IObjectPoolService {
public:
    static constexpr const char* DEFAULT_CONTAINER_NAME = "[ObjectPool]";

    virtual ~IObjectPoolService() = default;
    // Default arguments follow the static type of the call, so through this interface these apply
    // even if an override declares others. Passing only a template asks for an initial size of
    // 100, batches of 100 and no container.
    virtual void Initialize(std::shared_ptr<Engine::Template> templateObject, Engine::GameObject* container = nullptr,
                            std::string containerName = DEFAULT_CONTAINER_NAME, int32_t initialSize = 100,
                            int32_t batchSize = 100, bool keepAcrossScenes = false,
                            std::function<void(Engine::GameObject&)> behaviourInitializer = {}) = 0;
    virtual Engine::GameObject* GetObject() = 0;
    // With no rotation given the implementation receives nullopt, which it can tell apart from an
    // explicit identity rotation.
    virtual Engine::GameObject* GetObjectAt(Engine::Vector3 position,
                                            std::optional<Engine::Quaternion> rotation = std::nullopt) = 0;
    virtual void ReturnObject(Engine::GameObject* obj) = 0;
    virtual void ReturnAllObjects() = 0;
    virtual void Remove(Engine::GameObject* obj) = 0;
    virtual void RemoveAll() = 0;
};

}  // namespace ZAV::Runtime::Services
