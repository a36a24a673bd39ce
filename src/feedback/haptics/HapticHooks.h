#pragma once
// Template hooks that give a button or a toggle a light vibration without code.

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Engine {
class Button;
class Toggle;
}  // namespace Engine

namespace ZAV::Runtime::Services::HapticService::Utils {

class HapticOnButtonClick : public Engine::Component {
public:
    // Empty: the button on this object.
    void SetButton(Engine::Button* button) { _button = button; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Ref<Engine::Button> _button;
    Engine::Subscription _click;
};

class HapticOnToggleChange : public Engine::Component {
public:
    void SetToggle(Engine::Toggle* toggle) { _toggle = toggle; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Ref<Engine::Toggle> _toggle;
    Engine::Subscription _changed;
};

}  // namespace ZAV::Runtime::Services::HapticService::Utils
