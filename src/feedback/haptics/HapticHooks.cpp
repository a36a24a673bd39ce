/*
 * Gives a light vibration on each button click or toggle change, by holding an event subscription
 * from OnEnable until OnDisable.
 */
#include "feedback/haptics/HapticHooks.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "feedback/haptics/HapticService.h"

namespace ZAV::Runtime::Services::HapticService::Utils {

void HapticOnButtonClick::OnEnable() {
    // A button set through SetButton beforehand wins over the lookup; one set while enabled is
    // only subscribed to at the next enable.
    if (!_button) _button = GetComponent<Engine::Button>();
    if (!_button) return;
    _click = _button->OnClick().Subscribe([] { HapticService::PlayHaptic(EHapticType::LOW); });
}

void HapticOnButtonClick::OnDisable() {
    _click.Reset();
}

void HapticOnToggleChange::Awake() {
    if (!_toggle) _toggle = GetComponent<Engine::Toggle>();
}

void HapticOnToggleChange::OnEnable() {
    if (!_toggle) _toggle = GetComponent<Engine::Toggle>();
    if (!_toggle) return;
    // The new value is ignored, so on and off feel alike.
    _changed = _toggle->OnValueChanged().Subscribe([](bool) { HapticService::PlayHaptic(EHapticType::LOW); });
}

void HapticOnToggleChange::OnDisable() {
    _changed.Reset();
}

}  // namespace ZAV::Runtime::Services::HapticService::Utils
