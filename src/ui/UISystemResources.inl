// The UI system's template resolution, included by its sources: templates come from the resource manager,
// once per resource id, after the resource has been checked against the current global and scene sets.

#pragma once

#include "ui/UISystem.h"

#include "engine/assets/AssetLoader.h"
#include "engine/assets/AssetType.h"
#include "engine/core/Log.h"
#include "engine/di/TypeName.h"
#include "engine/scene/TemplateRegistry.h"
#include "scenes/IResourceManager.h"
#include "scenes/OnDemandResourceProfile.h"

namespace ZAV::Runtime::Services {

template <typename T>
Engine::Task<T*> UISystem::CreateElementWithBuilder(const Engine::Template* tmpl, Engine::Transform* layerRoot,
                                                    const std::string& id) {
    if (!_elementBuilder) {
        Engine::Log::Error("[UISystem] UIElementBuilder is not initialized.");
        return Engine::Task<T*>::FromResult(nullptr);
    }
    return _elementBuilder->CreateAsync<T>(tmpl, layerRoot, id);
}

template <typename B>
bool UISystem::TryResolveResourceId(const UIElementDefinition<B>& definition, const std::string& id,
                                    ResourceId& resourceId) {
    if (definition.HasResourceId()) {
        resourceId = ResourceId(definition.ResourceId());
        return true;
    }
    OnDemandResourceProfile::Entry entry;
    if (_onDemandProfile && _onDemandProfile->TryGet(id, entry) && !entry.TemplateId().IsEmpty()) {
        resourceId = entry.TemplateId();
        return true;
    }
    resourceId = ResourceId();
    return false;
}

template <typename B>
Engine::Task<std::shared_ptr<const Engine::Template>> UISystem::ResolveTemplateAsync(UIElementDefinition<B> definition,
                                                                                     std::string id,
                                                                                     bool allowAnySceneDeclared) {
    ResourceId resourceId;
    if (!TryResolveResourceId(definition, id, resourceId)) {
        Engine::Log::Error("[UISystem] ResourceId missing for '" + id +
                           "'. Assign a ResourceId and register it in a resource profile.");
        co_return nullptr;
    }
    // Without a resource manager (development and test builds) templates come from the registry alone.
    if (!_resourceManager) {
        if (_templates) {
            if (auto found = _templates->Find(resourceId.Value())) co_return found;
        }
        Engine::Log::Error("[UISystem] Cannot load template for '" + id + "': ResourceManager is not available.");
        co_return nullptr;
    }
    const bool anyScene = allowAnySceneDeclared || std::is_same_v<B, BaseScreen>;
    if (!IsResourceAvailable(resourceId, anyScene)) {
        Engine::Log::Error("[UISystem] Resource '" + resourceId.Value() + "' for '" + id +
                           "' is not registered in the current global/scene resources.");
        co_return nullptr;
    }
    if (auto cached = _templateCache.find(resourceId); cached != _templateCache.end() && cached->second) {
        co_return cached->second;
    }
    auto acquiring = _resourceManager->AcquireAnyAsync(resourceId);
    std::shared_ptr<IResourceHandle> handle = co_await acquiring;
    if (!handle || !handle->Asset()) {
        Engine::Log::Error("[UISystem] Failed to load resource '" + resourceId.Value() + "' for '" + id + "'.");
        co_return nullptr;
    }
    std::shared_ptr<const Engine::Template> tmpl;
    if (handle->Asset().Type == Engine::AssetType::Template) {
        tmpl = std::static_pointer_cast<const Engine::Template>(handle->Asset().Object);
    } else {
        Engine::Log::Error("[UISystem] Resource '" + resourceId.Value() + "' resolved for '" + id +
                           "' is of unsupported type '" + std::string(Engine::ToString(handle->Asset().Type)) + "'.");
    }
    if (!tmpl) {
        auto releasing = _resourceManager->ReleaseAsync(handle);
        co_await releasing;
        co_return nullptr;
    }
    // A template is a factory: whether its element is of the asked kind shows when the builder makes it.
    _templateHandles.insert_or_assign(resourceId, handle);
    _templateCache.insert_or_assign(resourceId, tmpl);
    co_return tmpl;
}

}  // namespace ZAV::Runtime::Services
