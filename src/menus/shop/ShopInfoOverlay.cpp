/*
 * Shows a single shop message with a way to close it, putting the default text in place of a blank
 * one.
 */
#include "menus/shop/ShopInfoOverlay.h"

#include "engine/di/Resolver.h"
#include "events/EventBus.h"
#include "ui/system/IUISystem.h"

namespace ZAV::Runtime::Core::UI::Displays::Overlays {

void ShopInfoOverlay::Construct(Engine::Resolver& resolver) {
    BaseOverlay::Construct(resolver);
    _eventBus = resolver.TryResolve<EventBus>();
    _uiSystem = resolver.TryResolve<Services::IUISystem>();
}

void ShopInfoOverlay::SetCloseButton(Engine::Button* button) {
    _closeButton = button;
    // Released before the null check, so passing null also lets go of the previous button.
    _closeSubscription = {};
    if (button == nullptr) return;
    button->OnClick().Clear();
    _closeSubscription = button->OnClick().Subscribe([this] { Close(); });
}

void ShopInfoOverlay::SetDescription(const std::string& description) {
    auto* label = _descriptionText.Get();
    if (label == nullptr) return;
    // Spaces, tabs and line breaks alone count as blank, so "  " shows the default message.
    const bool blank = description.find_first_not_of(" \t\r\n") == std::string::npos;
    label->SetText(blank ? _defaultMessage : description);
}

}  // namespace ZAV::Runtime::Core::UI::Displays::Overlays
