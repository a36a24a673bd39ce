/*
 * Runs three switches and a quit button. Initialization waits for the save data, copies the stored
 * values into the toggles and only then subscribes to them, so loading is not mistaken for a
 * player's change. From there a flip goes one way: disabled image, settings record, authored
 * event, audio or haptics service, analytics. Quitting either asks through a separate confirmation
 * popup or goes straight on, and both routes lead to HandleQuitConfirmed. The services are
 * optional and checked before use.
 */
#include "menus/popups/SettingsPopup.h"

#include "core/services/IGameStartContext.h"
#include "engine/core/Log.h"
#include "engine/di/Resolver.h"
#include "events/EventBus.h"
#include "feedback/IAudioManager.h"
#include "feedback/haptics/HapticService.h"
#include "save/records/IMOXAppSettingsData.h"
#include "save/service/ISaveSystemService.h"
#include "ui/system/IUISystem.h"
#include "ui/system/UIConfigIds.h"

#include "core/table/IQuitGameConfirmationPopup.h"

namespace ZAV::Runtime::Services::UI::Displays::Popups {

namespace {
const char* BoolText(bool value) {
    return value ? "True" : "False";
}
}  // namespace

void SettingsPopup::Construct(Engine::Resolver& resolver) {
    BasePopup::Construct(resolver);
    _services.uiSystem = resolver.TryResolve<IUISystem>();
    _services.appSettings = resolver.TryResolve<SaveSystem::IMOXAppSettingsData>();
    _services.audioManager = resolver.TryResolve<IAudioManager>();
    _services.eventBus = resolver.TryResolve<Core::EventBus>();
    _services.gameStartContext = resolver.TryResolve<Core::IGameStartContext>();
    _services.saveSystem = resolver.TryResolve<SaveSystem::ISaveSystemService>();
}

Engine::Task<> SettingsPopup::InitializeAsync(std::string id) {
    co_await BasePopup::InitializeAsync(std::move(id));
    // The record is read once, when it is known to hold the stored values.
    if (auto save = _services.saveSystem) co_await save->WaitUntilAllDataLoaded();
    // Wire comes after LoadPrefs. RefreshToggleVisuals is needed at the end because the toggles
    // were set without notification, which leaves the disabled images untouched.
    LoadPrefs();
    Wire();
    RefreshToggleVisuals();
}

Engine::Task<> SettingsPopup::DisposeAsync() {
    // Listeners go first, so no toggle change reaches a popup that is being disposed.
    Unwire();
    // OnQuit hands the quit popup an action that captures this popup, so that popup is asked to
    // close too; the hide is started but not awaited.
    if (_services.uiSystem) _services.uiSystem->HideAsync(std::string(UIConfigIds::Quit), false).Forget();
    co_await BasePopup::DisposeAsync();
}

void SettingsPopup::LoadPrefs() {
    if (auto settings = _services.appSettings) {
        SetToggleWithoutNotify(_soundToggle.Get(), settings->GetSound());
        SetToggleWithoutNotify(_musicToggle.Get(), settings->GetMusic());
        SetToggleWithoutNotify(_hapticsToggle.Get(), settings->GetHaptic());
        return;
    }
    // Without a record all three switches show on; nothing is stored and no service is called.
    Engine::Log::Warning("[SettingsPopup] AppSettingsData not available; using default toggle values.");
    SetToggleWithoutNotify(_soundToggle.Get(), true);
    SetToggleWithoutNotify(_musicToggle.Get(), true);
    SetToggleWithoutNotify(_hapticsToggle.Get(), true);
}

void SettingsPopup::Wire() {
    // Dropping old listeners first keeps a second initialization from handling a flip twice.
    Unwire();
    if (auto* toggle = _soundToggle.Get())
        _soundListener = toggle->OnValueChanged().Subscribe([this](bool on) { OnSound(on); });
    if (auto* toggle = _musicToggle.Get())
        _musicListener = toggle->OnValueChanged().Subscribe([this](bool on) { OnMusic(on); });
    if (auto* toggle = _hapticsToggle.Get()) {
        _hapticsListener = toggle->OnValueChanged().Subscribe([this](bool on) { OnHaptics(on); });
    }
}

void SettingsPopup::Unwire() {
    _soundListener.Reset();
    _musicListener.Reset();
    _hapticsListener.Reset();
}

void SettingsPopup::OnSound(bool on) {
    if (auto* image = _soundDisabledImage.Get()) image->SetActive(!on);
    // HandleToggleChanged stores the value and raises the event first, so subscribers run before
    // the audio manager has been told.
    HandleToggleChanged(on, _onSoundChanged, [on](SaveSystem::IMOXAppSettingsData& data) { data.SetSound(on); });
    if (_services.audioManager) _services.audioManager->ToggleSFX(on);
    Report("sound", on);
}

void SettingsPopup::OnMusic(bool on) {
    if (auto* image = _musicDisabledImage.Get()) image->SetActive(!on);
    HandleToggleChanged(on, _onMusicChanged, [on](SaveSystem::IMOXAppSettingsData& data) { data.SetMusic(on); });
    if (_services.audioManager) _services.audioManager->ToggleMusic(on);
    Report("music", on);
}

void SettingsPopup::OnHaptics(bool on) {
    if (auto* image = _hapticsDisabledImage.Get()) image->SetActive(!on);
    HandleToggleChanged(on, _onHapticsChanged, [on](SaveSystem::IMOXAppSettingsData& data) { data.SetHaptic(on); });
    // A static call, so haptics are switched even when no service was resolved.
    HapticService::HapticService::SetHapticsEnabled(on);
    Report("haptics", on);
}

void SettingsPopup::HandleToggleChanged(bool value, Engine::Event<bool>& authored,
                                        const std::function<void(SaveSystem::IMOXAppSettingsData&)>& store) {
    if (auto settings = _services.appSettings) {
        store(*settings);
    } else {
        Engine::Log::Warning("[SettingsPopup] AppSettingsData not resolved; setting change is not persisted.");
    }
    // Raised even when the value could not be stored, so listeners still follow the switch.
    authored.Invoke(value);
}

void SettingsPopup::Report(const char* name, bool on) {
    // A flip inverts the value, so the old one is derived rather than remembered: turning sound on
    // sends "sound", "False", "True".
    if (_services.eventBus) _services.eventBus->NotifySettingsChanged(name, BoolText(!on), BoolText(on));
}

void SettingsPopup::RefreshToggleVisuals() {
    RefreshToggleVisual(_soundToggle.Get(), _soundDisabledImage.Get());
    RefreshToggleVisual(_musicToggle.Get(), _musicDisabledImage.Get());
    RefreshToggleVisual(_hapticsToggle.Get(), _hapticsDisabledImage.Get());
}

void SettingsPopup::SetToggleWithoutNotify(Engine::Toggle* toggle, bool value) {
    if (toggle) toggle->SetIsOnWithoutNotify(value);
}

void SettingsPopup::RefreshToggleVisual(Engine::Toggle* toggle, Engine::GameObject* image) {
    // The image marks the off state, so it is active exactly when the toggle is not on.
    if (toggle && image) image->SetActive(!toggle->IsOn());
}

void SettingsPopup::OnQuit() {
    if (_services.eventBus) _services.eventBus->NotifyButtonClicked("quit_button", Id());
    const auto& context = _services.gameStartContext;
    // A missing context counts like a committed life, so the player is asked; a context that
    // reports none skips the question.
    if (!context || context->HasCommittedLifeForCurrentRun()) {
        if (_services.uiSystem) {
            _services.uiSystem
                ->ShowAsync(
                    std::string(UIConfigIds::Quit),
                    [this](IUIElement& element) {
                        if (auto* quit = dynamic_cast<Core::IQuitGameConfirmationPopup*>(&element)) {
                            quit->SetConfirmAction([this] { HandleQuitConfirmed(); });
                        }
                    },
                    true)
                .Forget();
            // From here the quit goes on only if the confirm action runs.
            return;
        }
        Engine::Log::Warning("[SettingsPopup] UI system is not available; quitting without showing the give-up popup.");
    }
    HandleQuitConfirmed();
}

void SettingsPopup::HandleQuitConfirmed() {
    if (_services.uiSystem) _services.uiSystem->HideAsync(Id(), true).Forget();
    if (_services.eventBus) _services.eventBus->NotifyGameEnded(true);
    _onQuit.Invoke();
    // Runs last, after the game's end has been notified and the quit event raised. The check
    // matters because calling an empty std::function throws.
    if (_quitAction) _quitAction();
}

}  // namespace ZAV::Runtime::Services::UI::Displays::Popups
