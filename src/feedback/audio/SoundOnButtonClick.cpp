/*
 * Listens to the button only while enabled and looks the manager up at each click, so a click
 * without a manager is silent.
 */
#include "feedback/audio/SoundOnButtonClick.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "feedback/audio/AudioManager.h"

namespace ZAV::Runtime::Services::Audio::Utils {

void SoundOnButtonClick::OnEnable() {
    if (!_button) _button = GetComponent<Engine::Button>();
    if (!_button) return;
    _click = _button->OnClick().Subscribe([this] {
        if (AudioManager* manager = AudioManager::Instance()) manager->PlayInterfaceSound(soundIndex);
    });
}

void SoundOnButtonClick::OnDisable() {
    // The subscribed callback uses this component, so it must end here.
    _click.Reset();
}

}  // namespace ZAV::Runtime::Services::Audio::Utils
