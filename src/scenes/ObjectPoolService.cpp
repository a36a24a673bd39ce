/*
 * Keeps a list of template copies and lends them out by activation: an inactive copy is waiting,
 * an active one is in use. Initialize must come first, because Take refuses to work before it.
 * Copies go from CreateCopy into _objects, out through Take and back through ReturnObject, while
 * Remove destroys them. _objectInPoolCount is changed along with these switches, and is counted
 * anew when destroyed copies are found.
 */
#include "scenes/ObjectPoolService.h"

#include "engine/core/Log.h"
#include "engine/scene/Transform.h"

#include <fmt/format.h>

#include <algorithm>

namespace ZAV::Runtime::Services {

namespace {
void PoolError(const std::string& text) {
    Engine::Log::Error("[ObjectPoolService] : " + text);
}
}  // namespace

void ObjectPoolService::Initialize(std::shared_ptr<Engine::Template> templateObject, Engine::GameObject* container,
                                   std::string containerName, int32_t initialSize, int32_t batchSize,
                                   bool keepAcrossScenes,
                                   std::function<void(Engine::GameObject&)> behaviourInitializer) {
    // A second call is ignored as a whole, its template and container included.
    if (_isInitialized) return;
    _template = std::move(templateObject);
    Engine::Ref<Engine::GameObject> given(container);
    // A container that is null or being destroyed counts as not given, and a new one is made.
    _container = Alive(given) ? given : Engine::Ref<Engine::GameObject>(Engine::GameObject::Create(containerName));
    _keepAcrossScenes = keepAcrossScenes;
    if (_keepAcrossScenes) _container->DontDestroyOnLoad();
    _objects.clear();
    _behaviourInitializer = std::move(behaviourInitializer);
    _objectInPoolCount = 0;
    _batchSize = batchSize;
    for (int32_t i = 0; i < initialSize; ++i) CreateCopy();
    _isInitialized = true;
    Engine::Log::Info(fmt::format("[ObjectPoolService] Pool initialized with {} objects.", initialSize));
}

void ObjectPoolService::SetBatchSize(int32_t value) {
    if (value <= 0) PoolError("_batchSize must be greater than zero");
    _batchSize = value;
}

void ObjectPoolService::EnsureContainer() {
    if (Alive(_container)) return;
    _container = Engine::GameObject::Create(DEFAULT_CONTAINER_NAME);
    if (_keepAcrossScenes) _container->DontDestroyOnLoad();
}

void ObjectPoolService::CreateCopy() {
    if (!_template) return;
    EnsureContainer();
    Engine::GameObject* copy = _template->Instantiate(_container.Get(), true);
    if (!copy) return;
    // The initializer runs before the copy enters _objects, so a pool call made inside it cannot
    // be handed this unfinished copy.
    if (_behaviourInitializer) _behaviourInitializer(*copy);
    std::lock_guard lock(_lockObject);
    _objects.emplace_back(copy);
    copy->SetActive(false);
    ++_objectInPoolCount;
}

Engine::GameObject* ObjectPoolService::FindInactive() {
    bool removed = false;
    // Walks backwards so that erasing an element does not shift those still to be visited.
    for (size_t i = _objects.size(); i-- > 0;) {
        if (!Alive(_objects[i])) {
            _objects.erase(_objects.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
        }
    }
    if (removed) {
        // A copy destroyed elsewhere may have been waiting or in use, which can no longer be told,
        // so the count is rebuilt from the survivors.
        _objectInPoolCount = 0;
        for (const auto& obj : _objects)
            if (!obj->ActiveInHierarchy()) ++_objectInPoolCount;
    }
    for (const auto& obj : _objects)
        if (Alive(obj) && !obj->ActiveInHierarchy()) return obj.Get();
    return nullptr;
}

Engine::GameObject* ObjectPoolService::Take(const std::optional<Engine::Vector3>& position,
                                            const std::optional<Engine::Quaternion>& rotation) {
    if (!_isInitialized) {
        PoolError("the pool is not initialized; call Initialize before taking objects from it.");
        return nullptr;
    }
    std::lock_guard lock(_lockObject);
    Engine::GameObject* found = FindInactive();
    if (!found) {
        // CreateCopy takes the same lock again, which the recursive mutex permits. With a batch
        // size of 100 and no waiting copy, 100 are made and one is handed out, leaving 99 counted.
        // Without a template none are made and the result is null.
        for (int32_t i = 0; i < _batchSize; ++i) CreateCopy();
        found = FindInactive();
    }
    // Placed while still inactive, so the copy does not appear at its old spot when activated. A
    // rotation without a position is not applied.
    if (found && position) {
        found->GetTransform().SetPosition(*position);
        if (rotation) found->GetTransform().SetRotation(*rotation);
    }
    if (found && !found->ActiveInHierarchy()) {
        --_objectInPoolCount;
        found->SetActive(true);
    }
    return found;
}

Engine::GameObject* ObjectPoolService::GetObject() {
    return Take(std::nullopt, std::nullopt);
}

Engine::GameObject* ObjectPoolService::GetObjectAt(Engine::Vector3 position,
                                                   std::optional<Engine::Quaternion> rotation) {
    return Take(position, rotation);
}

void ObjectPoolService::ReturnObject(Engine::GameObject* obj) {
    Engine::Ref<Engine::GameObject> ref(obj);
    if (!Alive(ref)) {
        PoolError("obj can not be null");
        return;
    }
    const bool ours = std::any_of(_objects.begin(), _objects.end(), [&](const auto& pooled) { return pooled == ref; });
    if (!ours) {
        // Taking in an object it never made would let the pool hand out, and later destroy, someone else's.
        Engine::Log::Warning("[ObjectPoolService] " + obj->Name() + " was not made by this pool and is not taken in.");
        return;
    }
    EnsureContainer();
    obj->SetParent(_container.Get(), false);
    std::lock_guard lock(_lockObject);
    // A second return of the same copy finds it inactive and is reported, leaving the count
    // unchanged.
    if (obj->ActiveInHierarchy() || obj->ActiveSelf()) {
        ++_objectInPoolCount;
        obj->SetActive(false);
    } else {
        PoolError("obj is not managed by the pool or is already inactive.");
    }
}

void ObjectPoolService::ReturnAllObjects() {
    // Loops over a snapshot, since deactivating a copy may run behaviour code that changes
    // _objects.
    for (const auto& obj : std::vector<Engine::Ref<Engine::GameObject>>(_objects)) {
        if (!Alive(obj) || !obj->ActiveInHierarchy()) continue;
        std::lock_guard lock(_lockObject);
        ++_objectInPoolCount;
        obj->SetActive(false);
    }
}

void ObjectPoolService::Remove(Engine::GameObject* obj) {
    Engine::Ref<Engine::GameObject> ref(obj);
    if (!Alive(ref)) {
        PoolError("obj can not be null");
        return;
    }
    std::lock_guard lock(_lockObject);
    for (auto it = _objects.begin(); it != _objects.end(); ++it) {
        if (it->Get() != obj) continue;
        _objects.erase(it);
        // A copy in use was not part of the count, so just a waiting one lowers it.
        if (obj->ActiveInHierarchy())
            obj->SetActive(false);
        else
            --_objectInPoolCount;
        Engine::GameObject::Destroy(obj);
        return;
    }
    Engine::Log::Error("Object is not managed by the pool or is already inactive.");
}

void ObjectPoolService::RemoveAll() {
    while (!_objects.empty()) {
        Engine::Ref<Engine::GameObject> first = _objects.front();
        // Remove turns a dead reference away without erasing it, so it is dropped here; otherwise
        // the loop would not end.
        if (!Alive(first)) {
            _objects.erase(_objects.begin());
            continue;
        }
        Remove(first.Get());
    }
}

}  // namespace ZAV::Runtime::Services
