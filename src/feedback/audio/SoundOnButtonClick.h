#pragma once
// Template hook: a click of the button plays an interface sound of the audio manager in existence.

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Engine {
class Button;
}

namespace ZAV::Runtime::Services::Audio::Utils {

class SoundOnButtonClick : public Engine::Component {
public:
    // Index 1 is the plain button sound.
    int soundIndex = 1;
    // Empty: the button on this object.
    void SetButton(Engine::Button* button) { _button = button; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Ref<Engine::Button> _button;
    Engine::Subscription _click;
};

}  // namespace ZAV::Runtime::Services::Audio::Utils
