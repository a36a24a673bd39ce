#pragma once
// A tappable spot on a screen (the gear) that opens an element by id, "settings" on this game's screens.

#include "engine/ui/IPointerClickHandler.h"
#include "ui/elements/BaseWidget.h"

#include <memory>
#include <string>

namespace ZAV::Runtime::Core {
class EventBus;
}  // namespace ZAV::Runtime::Core

namespace ZAV::Runtime::Services {
class IUISystem;
}  // namespace ZAV::Runtime::Services

namespace ZAV::Runtime::Services::UI::Widgets::Settings {

class SettingsWidget : public BaseWidget, public Engine::IPointerClickHandler {
public:
    void Construct(Engine::Resolver& resolver) override;
    void SetServices(std::shared_ptr<IUISystem> uiSystem, std::shared_ptr<Core::EventBus> eventBus) {
        _uiSystem = std::move(uiSystem);
        _eventBus = std::move(eventBus);
    }
    void SetUIElementIdToOpen(std::string id) { _uiElementIdToOpen = std::move(id); }

    void OnPointerClick(Engine::PointerEventData& data) override;

private:
    Engine::Task<> OpenAsync(std::string id);

    std::shared_ptr<IUISystem> _uiSystem;
    std::shared_ptr<Core::EventBus> _eventBus;
    std::string _uiElementIdToOpen;
};

}  // namespace ZAV::Runtime::Services::UI::Widgets::Settings
