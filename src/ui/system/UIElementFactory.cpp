/*
 * Turns a template into a live element with its dependencies filled in. Creation uses the function
 * registered for the requested type if there is one, otherwise it instantiates the template and
 * lets the picker choose the component; both paths then meet at the injection step.
 */
#include "ui/system/UIElementFactory.h"

#include "engine/core/Log.h"
#include "engine/di/Resolver.h"
#include "engine/scene/SceneManager.h"
#include "scenes/SceneResolverProvider.h"

#include <optional>

namespace ZAV::Runtime::Services {

UIElementFactory::UIElementFactory(std::shared_ptr<Engine::Resolver> resolver,
                                   std::shared_ptr<Core::SceneResolverProvider> sceneResolverProvider)
    : _resolver(std::move(resolver)), _sceneResolverProvider(std::move(sceneResolverProvider)) {
    _overrides.reserve(8);
}

// An empty function removes the type's override, so that type goes back to plain instantiation; a
// repeated registration replaces the earlier one.
void UIElementFactory::SetFactoryFunction(std::type_index type, CreateFunction create) {
    if (create) {
        _overrides.insert_or_assign(type, std::move(create));
    } else {
        _overrides.erase(type);
    }
}

Engine::Component* UIElementFactory::CreateComponent(const Engine::Template* tmpl, Engine::Transform* parent,
                                                     std::type_index type, const std::string& typeName, Picker pick) {
    if (!tmpl) {
        Engine::Log::Error("[UIElementFactory] Attempted to instantiate null template for " + typeName + ".");
        return nullptr;
    }
    // The new tree wakes (Awake, OnEnable) when this scope closes, after its injection: an element that
    // refreshes itself when it is enabled then already holds its services.
    std::optional<Engine::SceneManager::BuildScope> asleep;
    // Without a parent the current manager is used; if that is null too, no scope is opened and
    // nothing holds back the new tree's waking.
    if (auto* manager = parent ? &parent->GetGameObject().Manager() : Engine::SceneManager::Current()) {
        asleep.emplace(*manager);
    }
    Engine::Component* instance = nullptr;
    // An override's result is taken as it comes: the renaming and the clean-up after a failed pick
    // belong to the plain path.
    if (auto it = _overrides.find(type); it != _overrides.end()) {
        instance = it->second(*tmpl, parent);
    } else if (Engine::GameObject* root = tmpl->Instantiate(parent ? &parent->GetGameObject() : nullptr, false)) {
        root->SetName(tmpl->Name());
        instance = pick(*root);
        // A template whose root is not of the asked kind leaves nothing behind.
        if (!instance) Engine::GameObject::DestroyImmediate(root);
    }
    if (!instance) {
        Engine::Log::Error("[UIElementFactory] Factory returned null for '" + tmpl->Name() + "'.");
        return nullptr;
    }
    Inject(instance->GetGameObject());
    return instance;
}

void UIElementFactory::Inject(Engine::GameObject& instance) const {
    // The scene's resolver is asked for on each call, so an element gets the services of the scene
    // current at its creation. The root scope is locked only as a fallback, and with neither the
    // instance stays uninjected.
    std::shared_ptr<Engine::Resolver> resolver;
    if (_sceneResolverProvider) resolver = _sceneResolverProvider->CurrentResolver();
    if (!resolver) resolver = _resolver.lock();
    if (resolver) resolver->InjectGameObject(instance);
}

}  // namespace ZAV::Runtime::Services
