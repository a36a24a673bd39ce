#pragma once
// "settings": sound, music and haptics switches that take effect at once, are stored in the settings
// record and reported for analytics, and a quit that leaves through the template's quit wiring.

#include "engine/core/Event.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Toggle.h"
#include "ui/elements/BasePopup.h"

#include <functional>
#include <memory>
#include <string>

namespace ZAV::SaveSystem {
class IMOXAppSettingsData;
class ISaveSystemService;
}  // namespace ZAV::SaveSystem

namespace ZAV::Runtime::Core {
class EventBus;
class IGameStartContext;
}  // namespace ZAV::Runtime::Core

namespace ZAV::Runtime::Services {
class IUISystem;
class IAudioManager;
}  // namespace ZAV::Runtime::Services

namespace ZAV::Runtime::Services::UI::Displays::Popups {

class SettingsPopup : public BasePopup {
public:
    struct ServiceSet {
        std::shared_ptr<IUISystem> uiSystem;
        std::shared_ptr<SaveSystem::IMOXAppSettingsData> appSettings;
        std::shared_ptr<IAudioManager> audioManager;
        std::shared_ptr<Core::EventBus> eventBus;
        std::shared_ptr<Core::IGameStartContext> gameStartContext;
        std::shared_ptr<SaveSystem::ISaveSystemService> saveSystem;
    };

    void Construct(Engine::Resolver& resolver) override;
    // For a popup that is not injected (tests).
    void SetServices(ServiceSet services) { _services = std::move(services); }

    Engine::Task<> InitializeAsync(std::string id) override;
    Engine::Task<> DisposeAsync() override;
    // Bound to the quit button.
    void OnQuit();

    // Authoring.
    void SetToggles(Engine::Toggle* sound, Engine::Toggle* music, Engine::Toggle* haptics) {
        _soundToggle = sound;
        _musicToggle = music;
        _hapticsToggle = haptics;
    }
    void SetDisabledImages(Engine::GameObject* sound, Engine::GameObject* music, Engine::GameObject* haptics) {
        _soundDisabledImage = sound;
        _musicDisabledImage = music;
        _hapticsDisabledImage = haptics;
    }
    Engine::Event<bool>& OnSoundChanged() { return _onSoundChanged; }
    Engine::Event<bool>& OnMusicChanged() { return _onMusicChanged; }
    Engine::Event<bool>& OnHapticsChanged() { return _onHapticsChanged; }
    Engine::Event<>& OnQuitEvent() { return _onQuit; }
    // The template's quit: what leaving means where the popup is shown. Run after the quit event.
    void SetQuitAction(std::function<void()> action) { _quitAction = std::move(action); }

private:
    void LoadPrefs();
    void Wire();
    void Unwire();
    void OnSound(bool on);
    void OnMusic(bool on);
    void OnHaptics(bool on);
    void HandleToggleChanged(bool value, Engine::Event<bool>& authored,
                             const std::function<void(SaveSystem::IMOXAppSettingsData&)>& store);
    void RefreshToggleVisuals();
    void HandleQuitConfirmed();
    static void SetToggleWithoutNotify(Engine::Toggle* toggle, bool value);
    static void RefreshToggleVisual(Engine::Toggle* toggle, Engine::GameObject* image);
    void Report(const char* name, bool on);

    ServiceSet _services;
    Engine::Ref<Engine::Toggle> _soundToggle;
    Engine::Ref<Engine::Toggle> _musicToggle;
    Engine::Ref<Engine::Toggle> _hapticsToggle;
    Engine::Ref<Engine::GameObject> _soundDisabledImage;
    Engine::Ref<Engine::GameObject> _musicDisabledImage;
    Engine::Ref<Engine::GameObject> _hapticsDisabledImage;
    Engine::Event<bool> _onSoundChanged;
    Engine::Event<bool> _onMusicChanged;
    Engine::Event<bool> _onHapticsChanged;
    Engine::Event<> _onQuit;
    std::function<void()> _quitAction;
    Engine::Subscription _soundListener;
    Engine::Subscription _musicListener;
    Engine::Subscription _hapticsListener;
};

}  // namespace ZAV::Runtime::Services::UI::Displays::Popups
