#pragma once
// Drives the element factory for the UI system: the instance goes under its kind's content root, bears
// its template's name and gets the drawing order its id is configured with.

#include "engine/async/Task.h"
#include "engine/core/Log.h"
#include "engine/di/TypeName.h"
#include "engine/scene/Template.h"
#include "ui/system/IUIElementFactory.h"

#include <memory>
#include <string>

namespace ZAV::Runtime::Services {

class BaseElement;
class UIConfig;

class UIElementBuilder {
public:
    UIElementBuilder(std::shared_ptr<UIConfig> config, std::shared_ptr<IUIElementFactory> factory)
        : _config(std::move(config)), _factory(std::move(factory)) {}

    // Always complete when returned: the instance, or null after a logged error.
    template <typename T>
    Engine::Task<T*> CreateAsync(const Engine::Template* tmpl, Engine::Transform* layerRoot, const std::string& id) {
        if (!tmpl) {
            Engine::Log::Error("[UIElementBuilder] Attempted to instantiate null template for " +
                               Engine::TypeName<T>() + ".");
            return Engine::Task<T*>::FromResult(nullptr);
        }
        if (!_factory) {
            Engine::Log::Error("[UIElementBuilder] UI element factory is not configured.");
            return Engine::Task<T*>::FromResult(nullptr);
        }
        T* instance = _factory->Create<T>(tmpl, layerRoot);
        if (!instance) {
            Engine::Log::Error("[UIElementBuilder] Factory failed to create instance of '" + Engine::TypeName<T>() +
                               "' for id '" + id + "'.");
            return Engine::Task<T*>::FromResult(nullptr);
        }
        instance->GetGameObject().SetName(tmpl->Name());
        ConfigureSorting(instance, id, layerRoot);
        return Engine::Task<T*>::FromResult(instance);
    }

    void ConfigureSorting(BaseElement* element, const std::string& id, Engine::Transform* layerRoot) const;

private:
    std::shared_ptr<UIConfig> _config;
    std::shared_ptr<IUIElementFactory> _factory;
};

}  // namespace ZAV::Runtime::Services
