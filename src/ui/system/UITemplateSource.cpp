/*
 * Turns an element's id into a loaded template of the expected kind and holds the resource handle
 * behind it until it is given back. A resolve finds the resource id, passes the availability
 * check, looks in the cache and only then joins or starts a load, which acquires the asset and
 * probes a throwaway instance for its kind. Handles, cached templates, usage counts and tracked
 * elements sit in separate maps under the same resource id. Usage is reported through the handle,
 * so it must be unregistered before the handle is dropped.
 */
#include "ui/system/UITemplateSource.h"

#include "engine/assets/AssetLoader.h"
#include "engine/assets/AssetType.h"
#include "engine/core/Log.h"
#include "engine/di/TypeName.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateRegistry.h"
#include "scenes/IResourceLifecycleService.h"
#include "scenes/IResourceManager.h"
#include "scenes/OnDemandResourceProfile.h"
#include "scenes/ResourceMonitor.h"
#include "scenes/SceneNameHelper.h"
#include "ui/elements/BaseBanner.h"
#include "ui/elements/BaseOverlay.h"
#include "ui/elements/BasePopup.h"
#include "ui/elements/BaseScreen.h"
#include "ui/system/UIConfig.h"

#include <algorithm>

namespace ZAV::Runtime::Services {

namespace {

bool Contains(const std::vector<ResourceId>& ids, const ResourceId& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

const char* KindClassName(UIElementKind kind) {
    switch (kind) {
        case UIElementKind::Screen:
            return "BaseScreen";
        case UIElementKind::Overlay:
            return "BaseOverlay";
        case UIElementKind::Popup:
            return "BasePopup";
        case UIElementKind::Banner:
            return "BaseBanner";
    }
    return "BaseElement";
}

// "Game::Ui::Journaled<Game::Ui::BasePopup>" -> "Journaled".
std::string SimpleName(const std::string& qualified) {
    // The cut at '<' has to come first, or the search for the last "::" would land inside the
    // template argument and yield "BasePopup>". Without a '<' the whole name is kept.
    std::string name = qualified.substr(0, qualified.find('<'));
    if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

}  // namespace

// An id written in the definition wins over the on-demand profile, which is looked up by element
// id. On failure resourceId is reset to empty, so no earlier value survives.
bool UITemplateSource::TryResolveResourceId(const std::string& definedResourceId, const std::string& id,
                                            ResourceId& resourceId) const {
    if (!definedResourceId.empty()) {
        resourceId = ResourceId(definedResourceId);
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

// Gives null on each failure, with a log entry except when this object went away during the wait.
// The strings are taken by value because they are used after waits.
Engine::Task<std::shared_ptr<const Engine::Template>> UITemplateSource::ResolveKindAsync(UIElementKind kind,
                                                                                         std::string definedResourceId,
                                                                                         std::string id,
                                                                                         bool anyScene) {
    ResourceId resourceId;
    if (!TryResolveResourceId(definedResourceId, id, resourceId)) {
        Engine::Log::Error("[UISystem] ResourceId missing for '" + id +
                           "'. Assign a ResourceId and register it in a resource profile.");
        co_return nullptr;
    }
    // Without a resource manager (development and test builds) templates come from the registry alone.
    if (!_resourceManager) {
        // This path acquires no handle, so it adds nothing that has to be released later.
        if (_templates) {
            if (auto found = _templates->Find(resourceId.Value())) co_return found;
        }
        Engine::Log::Error("[UISystem] Cannot load template for '" + id + "': ResourceManager is not available.");
        co_return nullptr;
    }
    if (!IsResourceAvailable(resourceId, anyScene)) {
        Engine::Log::Error("[UISystem] Resource '" + resourceId.Value() + "' for '" + id +
                           "' is not registered in the current global/scene resources.");
        co_return nullptr;
    }
    // A cached template of another kind stays cached, as elements of its own kind may be using it;
    // only this request fails.
    if (auto cached = _cache.find(resourceId); cached != _cache.end()) {
        if (cached->second.kind == kind) co_return cached->second.tmpl;
        Engine::Log::Error("[UISystem] Cached template type mismatch for '" + id + "'. Expected " +
                           KindClassName(kind) + ", got " + cached->second.className + ".");
        co_return nullptr;
    }

    // Overlapping first resolves of one resource share one acquisition, so the manager counts one reference.
    auto running = _loading.find(resourceId);
    Engine::Task<std::optional<Loaded>> loading =
        running != _loading.end() ? running->second : LoadAsync(resourceId, id);
    // A load that completes without waiting has already run its cleanup of _loading. Inserting it
    // now would leave a finished task there, and a resolve made after Forget would be handed its
    // old result.
    if (running == _loading.end() && !loading.IsCompleted()) _loading.insert_or_assign(resourceId, loading);
    const auto life = _lifetime.Token();
    std::optional<Loaded> loaded = co_await loading;
    if (!life || !loaded) co_return nullptr;
    if (loaded->kind == kind) co_return loaded->tmpl;

    Engine::Log::Error("[UISystem] Template component for '" + id + "' is of type '" + loaded->className +
                       "', expected '" + KindClassName(kind) + "'.");
    // Two callers can share one load of the wrong kind. The first erases the handle and releases
    // it; the second finds it missing, or finds a newer one, and leaves without a second release.
    auto held = _handles.find(resourceId);
    if (held == _handles.end() || held->second != loaded->handle) co_return nullptr;
    // Both records go before the wait below, so a resolve arriving meanwhile starts a new load
    // instead of getting a template that is being returned.
    _handles.erase(held);
    _cache.erase(resourceId);
    if (std::shared_ptr<IResourceManager> manager = _resourceManager) {
        auto releasing = manager->ReleaseAsync(loaded->handle);
        co_await releasing;
    }
    co_return nullptr;
}

// Acquires the resource, probes its template and stores the result before completing, so later
// resolves hit the cache. An asset that is not a template, or has no element in it, is given back
// and ends in nullopt. The manager is kept in a local because the source may be destroyed during
// the waits.
Engine::Task<std::optional<UITemplateSource::Loaded>> UITemplateSource::LoadAsync(ResourceId resourceId,
                                                                                  std::string id) {
    const auto life = _lifetime.Token();
    std::shared_ptr<IResourceManager> manager = _resourceManager;
    // Takes the entry out of _loading on each way out, exceptions included, so a failed load can
    // be tried again. The life token guards the raw pointer, which may be dangling by then.
    struct Leave {
        UITemplateSource* source;
        Engine::LifetimeToken life;
        ResourceId id;
        ~Leave() {
            if (life) source->_loading.erase(id);
        }
    } leave{this, life, resourceId};

    auto acquiring = manager->AcquireAnyAsync(resourceId);
    std::shared_ptr<IResourceHandle> handle = co_await acquiring;
    if (!handle || !handle->Asset()) {
        Engine::Log::Error("[UISystem] Failed to load resource '" + resourceId.Value() + "' for '" + id + "'.");
        co_return std::nullopt;
    }
    std::shared_ptr<const Engine::Template> tmpl;
    if (handle->Asset().Type == Engine::AssetType::Template) {
        // The cast is unchecked and relies on the type test above. The result shares ownership
        // with the asset's object.
        tmpl = std::static_pointer_cast<const Engine::Template>(handle->Asset().Object);
    } else {
        Engine::Log::Error("[UISystem] Resource '" + resourceId.Value() + "' resolved for '" + id +
                           "' is of unsupported type '" + std::string(Engine::ToString(handle->Asset().Type)) + "'.");
    }
    std::optional<Loaded> loaded;
    if (tmpl) {
        loaded = Probe(tmpl);
        if (!loaded) {
            Engine::Log::Error("[UISystem] Template '" + tmpl->Name() + "' for '" + id +
                               "' does not contain a BaseElement component.");
        }
    }
    if (!loaded) {
        auto releasing = manager->ReleaseAsync(handle);
        co_await releasing;
        co_return std::nullopt;
    }
    if (!life) {
        // The UI system went away while the template loaded: nobody holds this reference any more.
        auto releasing = manager->ReleaseAsync(handle);
        co_await releasing;
        co_return std::nullopt;
    }
    loaded->handle = handle;
    // The handle and the cache entry are written together and only after a successful probe, so a
    // cached template has its handle beside it.
    _handles.insert_or_assign(resourceId, handle);
    _cache.insert_or_assign(resourceId, *loaded);
    co_return loaded;
}

// Finds the kind by instantiating the template and looking for an element on the instance. Gives
// nullopt when there is no scene manager or no element. The instance hangs under the holder, so
// destroying the holder removes both, also when instantiation throws.
std::optional<UITemplateSource::Loaded> UITemplateSource::Probe(std::shared_ptr<const Engine::Template> tmpl) {
    if (!Engine::SceneManager::Current()) return std::nullopt;
    // Under an inactive holder the throwaway instance never wakes.
    Engine::GameObject* holder = Engine::GameObject::Create("UITemplateProbe");
    holder->SetActive(false);
    std::optional<Loaded> loaded;
    try {
        Engine::GameObject* root = tmpl->Instantiate(holder);
        if (auto* element = root ? root->GetComponent<BaseElement>() : nullptr) {
            loaded.emplace();
            loaded->tmpl = tmpl;
            loaded->className = SimpleName(Engine::TypeName(typeid(*element)));
            // The casts accept classes derived from each base, so a wrapper around a popup still
            // counts as a popup. The class name serves the error messages, not this decision.
            if (dynamic_cast<BaseScreen*>(element)) loaded->kind = UIElementKind::Screen;
            if (dynamic_cast<BaseOverlay*>(element)) loaded->kind = UIElementKind::Overlay;
            if (dynamic_cast<BasePopup*>(element)) loaded->kind = UIElementKind::Popup;
            if (dynamic_cast<BaseBanner*>(element)) loaded->kind = UIElementKind::Banner;
        }
    } catch (...) {
        Engine::GameObject::DestroyImmediate(holder);
        throw;
    }
    Engine::GameObject::DestroyImmediate(holder);
    return loaded;
}

// Accepts an empty id, then tries global resources, the current scene and the active scene. The
// flag widens the search to other scenes. With current scene 2 and active scene 1, a resource
// declared only in scene 1 passes either way, while one declared only in scene 3 passes only with
// the flag.
bool UITemplateSource::IsResourceAvailable(const ResourceId& resourceId, bool allowAnySceneDeclared) const {
    if (resourceId.IsEmpty()) return true;
    if (!_lifecycle) {
        Engine::Log::Error("[UISystem] Resource lifecycle is not configured; cannot validate resource '" +
                           resourceId.Value() + "'.");
        return false;
    }
    const IResourceLifecycleService& lifecycle = *_lifecycle;
    if (Contains(lifecycle.GetGlobalResources(), resourceId)) return true;
    const std::optional<ESceneId> current = lifecycle.CurrentSceneId();
    if (current && Contains(lifecycle.GetLoadedSceneResources(*current), resourceId)) return true;
    if (lifecycle.IsResourceDeclaredInGlobal(resourceId)) return true;
    if (current) {
        if (lifecycle.IsResourceDeclaredInScene(resourceId, *current)) return true;
        ESceneId active{};
        Engine::SceneManager* scenes = Engine::SceneManager::Current();
        // The service's current scene and the engine's active scene can differ, for instance
        // during a transition. Resources of both are then accepted.
        const bool activeKnown = scenes && scenes->GetActiveScene().IsValid() &&
                                 SceneNameHelper::TryGetSceneId(scenes->GetActiveScene().Name(), active) &&
                                 active != *current;
        if (activeKnown && (Contains(lifecycle.GetLoadedSceneResources(active), resourceId) ||
                            lifecycle.IsResourceDeclaredInScene(resourceId, active))) {
            return true;
        }
        if (!allowAnySceneDeclared) return false;
    } else {
        // With no current scene there is nothing narrower to check against, so a declaration in
        // any scene is enough even without the flag.
        if (lifecycle.IsResourceDeclaredInAnyScene(resourceId)) return true;
        if (!allowAnySceneDeclared) return false;
    }
    if (lifecycle.IsResourceDeclaredInAnyScene(resourceId)) return true;
    if (!_config) return false;
    // The last resort for callers that allow any scene: a screen row in the config naming the
    // resource counts as a declaration.
    return std::any_of(_config->Screens.begin(), _config->Screens.end(),
                       [&](const ScreenEntry& row) { return row.ResourceId == resourceId.Value(); });
}

// Counts per owner, but the monitor hears of an owner only once. Three calls for one owner give a
// count of 3 and one report; the matching unregister is reported when the third release takes the
// count from 1 to nothing. Without a held handle nothing is recorded.
void UITemplateSource::RegisterUsage(const ResourceId& resourceId, const std::string& ownerId) {
    auto handle = _handles.find(resourceId);
    if (resourceId.IsEmpty() || handle == _handles.end()) return;
    const std::string tag = UsageTag(ownerId);
    auto& tags = _usage[resourceId];
    if (auto it = tags.find(tag); it != tags.end()) {
        ++it->second;
        return;
    }
    tags.emplace(tag, 1);
    ResourceMonitor::RegisterUsage(handle->second->Id(), tag);
}

void UITemplateSource::UnregisterUsage(const ResourceId& resourceId, const std::string& ownerId) {
    auto it = _usage.find(resourceId);
    if (resourceId.IsEmpty() || it == _usage.end()) return;
    const std::string tagName = UsageTag(ownerId);
    auto tag = it->second.find(tagName);
    if (tag == it->second.end()) return;
    if (tag->second <= 1) {
        it->second.erase(tag);
        // The monitor is addressed by the handle's id. If the handle is already gone the local
        // count is still dropped, but nothing is reported.
        if (auto handle = _handles.find(resourceId); handle != _handles.end()) {
            ResourceMonitor::UnregisterUsage(handle->second->Id(), tagName);
        }
    } else {
        --tag->second;
    }
    if (it->second.empty()) _usage.erase(it);
}

// Makes one report per tag whatever its count, matching the single registration each tag had. It
// must run while the handle is still in _handles.
void UITemplateSource::UnregisterAllUsage(const ResourceId& resourceId) {
    auto it = _usage.find(resourceId);
    if (it == _usage.end()) return;
    if (auto handle = _handles.find(resourceId); handle != _handles.end()) {
        for (const auto& [tag, count] : it->second) ResourceMonitor::UnregisterUsage(handle->second->Id(), tag);
    }
    _usage.erase(it);
}

int32_t UITemplateSource::UsageCount(const ResourceId& resourceId, const std::string& ownerId) const {
    auto it = _usage.find(resourceId);
    if (it == _usage.end()) return 0;
    auto tag = it->second.find(UsageTag(ownerId));
    return tag == it->second.end() ? 0 : tag->second;
}

// Needs no held handle, so elements built from registry templates are tracked as well and can be
// found on release. Tracking the same id and kind twice keeps one entry.
void UITemplateSource::Track(const ResourceId& resourceId, const std::string& id, UIElementKind kind) {
    if (resourceId.IsEmpty()) return;
    auto& list = _elements[resourceId];
    const ResourceElementRef ref{id, kind};
    if (std::find(list.begin(), list.end(), ref) == list.end()) list.push_back(ref);
}

// Hands the list over and erases it, so a second removal finds nothing and elements tracked
// meanwhile start a new list.
std::vector<UITemplateSource::ResourceElementRef> UITemplateSource::TakeTracked(const ResourceId& resourceId) {
    auto tracked = _elements.find(resourceId);
    if (tracked == _elements.end()) return {};
    std::vector<ResourceElementRef> refs = std::move(tracked->second);
    _elements.erase(tracked);
    return refs;
}

// Returns a copy, so the caller can change the maps while walking it.
std::vector<ResourceId> UITemplateSource::HeldIds() const {
    std::vector<ResourceId> held;
    held.reserve(_handles.size());
    for (const auto& [id, handle] : _handles) held.push_back(id);
    return held;
}

// Removes the records but does not release: the caller receives the handle and must return it to
// the manager. Tracked elements are left for TakeTracked.
std::shared_ptr<IResourceHandle> UITemplateSource::Forget(const ResourceId& resourceId) {
    auto it = _handles.find(resourceId);
    if (it == _handles.end()) return nullptr;
    std::shared_ptr<IResourceHandle> handle = it->second;
    // Comes before the erase below, since the reports to the monitor look the handle up.
    UnregisterAllUsage(resourceId);
    _handles.erase(resourceId);
    _cache.erase(resourceId);
    return handle;
}

void UITemplateSource::ReleaseAllDetached() {
    std::vector<std::shared_ptr<IResourceHandle>> held;
    for (const ResourceId& id : HeldIds()) {
        UnregisterAllUsage(id);
        held.push_back(_handles.at(id));
    }
    // All records are gone before the first release starts, so nothing can find a template that is
    // on its way back.
    _handles.clear();
    _cache.clear();
    _usage.clear();
    _elements.clear();
    if (!_resourceManager || held.empty()) return;
    // The release outlives this call and perhaps this object, so it uses no member. Manager and
    // handles are passed as parameters, which the coroutine keeps in its own frame; captures would
    // die with the temporary lambda at its first wait.
    [](std::shared_ptr<IResourceManager> manager,
       std::vector<std::shared_ptr<IResourceHandle>> handles) -> Engine::Task<> {
        for (auto& handle : handles) {
            auto releasing = manager->ReleaseAsync(handle);
            co_await releasing;
        }
    }(_resourceManager, std::move(held))
                                                                     .Forget();
}

}  // namespace ZAV::Runtime::Services
