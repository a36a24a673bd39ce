#pragma once
// Copies of one template made in batches when the pool runs dry; they wait deactivated under one
// container. Scene objects are main-thread objects; the lock only keeps the pooled state consistent
// for re-entrant callers (a behaviour initializer that asks the pool again).

#include "engine/di/Deps.h"
#include "engine/scene/Ref.h"
#include "scenes/IObjectPoolService.h"

#include <mutex>
#include <vector>

namespace ZAV::Runtime::Services {

class ObjectPoolService final : public IObjectPoolService {
public:
    using Inject = Engine::Deps<>;

    void Initialize(std::shared_ptr<Engine::Template> templateObject, Engine::GameObject* container = nullptr,
                    std::string containerName = DEFAULT_CONTAINER_NAME, int32_t initialSize = 100,
                    int32_t batchSize = 100, bool keepAcrossScenes = false,
                    std::function<void(Engine::GameObject&)> behaviourInitializer = {}) override;
    Engine::GameObject* GetObject() override;
    Engine::GameObject* GetObjectAt(Engine::Vector3 position,
                                    std::optional<Engine::Quaternion> rotation = std::nullopt) override;
    void ReturnObject(Engine::GameObject* obj) override;
    void ReturnAllObjects() override;
    void Remove(Engine::GameObject* obj) override;
    void RemoveAll() override;

    int32_t BatchSize() const { return _batchSize; }
    void SetBatchSize(int32_t value);
    int32_t ObjectCount() const { return static_cast<int32_t>(_objects.size()); }
    Engine::GameObject* Container() const { return _container.Get(); }
    // The number of inactive pooled copies.
    int32_t InactiveCount() const { return _objectInPoolCount; }

private:
    static bool Alive(const Engine::Ref<Engine::GameObject>& obj) { return obj.IsAlive() && !obj->IsDestroying(); }
    void EnsureContainer();
    void CreateCopy();
    Engine::GameObject* FindInactive();
    Engine::GameObject* Take(const std::optional<Engine::Vector3>& position,
                             const std::optional<Engine::Quaternion>& rotation);

    std::recursive_mutex _lockObject;
    std::vector<Engine::Ref<Engine::GameObject>> _objects;
    std::function<void(Engine::GameObject&)> _behaviourInitializer;
    bool _keepAcrossScenes = false;
    std::shared_ptr<Engine::Template> _template;
    Engine::Ref<Engine::GameObject> _container;
    int32_t _batchSize = 100;
    int32_t _objectInPoolCount = 0;
    bool _isInitialized = false;
};

}  // namespace ZAV::Runtime::Services
