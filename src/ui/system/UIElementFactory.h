#pragma once
// Instantiates element templates and fills the new instance's injected fields from the current scene's
// scope, or from the root scope before any scene scope has been set.

#include "scenes/fwd.h"
#include "ui/system/IUIElementFactory.h"

#include <memory>
#include <unordered_map>

namespace Engine {
class Resolver;
}

namespace ZAV::Runtime::Services {

class UIElementFactory : public IUIElementFactory {
public:
    UIElementFactory(std::shared_ptr<Engine::Resolver> resolver,
                     std::shared_ptr<Core::SceneResolverProvider> sceneResolverProvider);

protected:
    Engine::Component* CreateComponent(const Engine::Template* tmpl, Engine::Transform* parent, std::type_index type,
                                       const std::string& typeName, Picker pick) override;
    void SetFactoryFunction(std::type_index type, CreateFunction create) override;

private:
    void Inject(Engine::GameObject& instance) const;

    // Weak: the root scope owns this factory, so a strong hold would keep the scope alive forever.
    std::weak_ptr<Engine::Resolver> _resolver;
    std::shared_ptr<Core::SceneResolverProvider> _sceneResolverProvider;
    std::unordered_map<std::type_index, CreateFunction> _overrides;
};

}  // namespace ZAV::Runtime::Services
