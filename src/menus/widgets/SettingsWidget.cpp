/*
 * A tap reports the click with the current screen's id, then starts a task that shows the
 * configured element; without an element id it does neither.
 */
#include "menus/widgets/SettingsWidget.h"

#include "engine/di/Resolver.h"
#include "events/EventBus.h"
#include "ui/system/IUISystem.h"

namespace ZAV::Runtime::Services::UI::Widgets::Settings {

void SettingsWidget::Construct(Engine::Resolver& resolver) {
    BaseWidget::Construct(resolver);
    _uiSystem = resolver.TryResolve<IUISystem>();
    _eventBus = resolver.TryResolve<Core::EventBus>();
}

void SettingsWidget::OnPointerClick(Engine::PointerEventData& /*data*/) {
    if (_uiElementIdToOpen.empty()) return;
    if (_eventBus) {
        std::string screen = "unknown";
        if (_uiSystem && _uiSystem->CurrentScreenId()) screen = *_uiSystem->CurrentScreenId();
        _eventBus->NotifyButtonClicked("settings_button", screen);
    }
    // Not awaited, so the click handler does not wait for the element to be shown.
    OpenAsync(_uiElementIdToOpen).Forget();
}

// The id is taken by value because the coroutine may still need it after the caller has returned.
Engine::Task<> SettingsWidget::OpenAsync(std::string id) {
    if (!_uiSystem) co_return;
    (void)co_await _uiSystem->ShowAsync(
        std::move(id), [](IUIElement&) {}, true);
}

}  // namespace ZAV::Runtime::Services::UI::Widgets::Settings
