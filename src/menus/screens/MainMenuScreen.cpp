/*
 * Connects the main menu's widgets to the services behind them. Construct looks the services up,
 * Start passes them to the widgets and subscribes to taps, and OnDestroy ends those subscriptions,
 * so Construct or SetServices has to come before Start. Taps are reported on the event bus; a play
 * press also becomes an event for an outside listener, and a balance tap opens a tab. Widgets and
 * services may be missing, in which case the step that needs them is skipped.
 */
#include "menus/screens/MainMenuScreen.h"

#include "config/AudioConfigSO.h"
#include "config/ProgressionConfigSO.h"
#include "core/services/IBalanceService.h"
#include "engine/core/Log.h"
#include "engine/di/Resolver.h"
#include "events/EventBus.h"
#include "feedback/IAudioManager.h"
#include "save/records/IMOXPlayerDataData.h"
#include "ui/system/IUISystem.h"
#include "ui/system/ProfileAvatarService.h"
#include "ui/tabs/TabNavigationController.h"
#include "widgets/BalanceWidget.h"
#include "widgets/LevelWidget.h"
#include "widgets/ProfileWidget.h"

namespace ZAV::Runtime::Core::UI::Displays::Screens {

void MainMenuScreen::Construct(Engine::Resolver& resolver) {
    BaseScreen::Construct(resolver);
    _services.balanceService = resolver.TryResolve<Services::IBalanceService>();
    _services.eventBus = resolver.TryResolve<EventBus>();
    _services.profileAvatarService = resolver.TryResolve<Services::ProfileAvatarService>();
    _services.playerData = resolver.TryResolve<SaveSystem::IMOXPlayerDataData>();
    _services.uiSystem = resolver.TryResolve<Services::IUISystem>();
    _services.audioManager = resolver.TryResolve<Services::IAudioManager>();
    _services.audioConfig = resolver.TryResolve<AudioConfigSO>();
    _services.progressionConfig = resolver.TryResolve<ProgressionConfigSO>();
}

void MainMenuScreen::Start() {
    BaseScreen::Start();
    if (auto* balance = _balanceWidget.Get()) {
        _balanceClicked = balance->Clicked().Subscribe([this] { HandleBalanceWidgetClicked(); });
        balance->Configure(_services.balanceService, _services.eventBus);
    }
    if (auto* card = _profileWidget.Get()) {
        _profileClicked = card->Clicked().Subscribe([this] { HandleProfileWidgetClicked(); });
        card->Configure(_services.uiSystem, _services.profileAvatarService, _services.playerData, true);
        // The stored name is optional; a player without one gets an empty text on the card.
        if (_services.playerData) card->SetName(_services.playerData->GetPlayerName().value_or(""));
    }
    // The level only changes at the end of a match, in another scene: once per showing of the menu is enough.
    if (auto* level = _levelWidget.Get(); level && _services.playerData) {
        // The requirement is looked up for the current level, and 0 is passed when there is no
        // progression config.
        const int current = _services.playerData->GetLevel();
        const int needed =
            _services.progressionConfig ? _services.progressionConfig->GetXPRequiredForLevel(current) : 0;
        level->Configure(current, _services.playerData->GetExperience(), needed);
    }
}

void MainMenuScreen::OnDestroy() {
    // Both callbacks capture this screen, so they are dropped before the base class handles its
    // own destruction.
    _profileClicked.Reset();
    _balanceClicked.Reset();
    BaseScreen::OnDestroy();
}

Engine::Task<> MainMenuScreen::ShowAsync(bool playAnimation) {
    co_await BaseScreen::ShowAsync(playAnimation);
    // Reached only once the base show has completed, so the menu music starts after it. Both the
    // config and the manager are needed; without either, whatever plays is left alone.
    if (_services.audioConfig && _services.audioManager) {
        _services.audioManager->PlayAmbient("");
        _services.audioManager->PlayMusic(_services.audioConfig->MenuMusic);
    }
}

Engine::Task<> MainMenuScreen::HideAsync(bool playAnimation) {
    co_await BaseScreen::HideAsync(playAnimation);
}

void MainMenuScreen::PlayButtonPressed() {
    // Sound and report are extras: the play request goes out even when neither service exists.
    if (_services.audioManager)
        _services.audioManager->PlaySFX(_services.audioConfig ? _services.audioConfig->ClickSound : "");
    if (_services.eventBus) _services.eventBus->NotifyButtonClicked("play_button", Id());
    _playRequested.Invoke();
}

void MainMenuScreen::HandleBalanceWidgetClicked() {
    // The index starts at -1, and anything below 0 means no tab. The check precedes the report, so
    // such a tap logs a warning but is not reported as a button click.
    if (_balanceTabIndex < 0) {
        Engine::Log::Warning("[MainMenuScreen] Balance tab index is not configured.");
        return;
    }
    if (_services.eventBus) _services.eventBus->NotifyButtonClicked("balance_button", Id());
    SelectTab(_balanceTabIndex);
}

void MainMenuScreen::SelectTab(int index) {
    auto* controller = _tabNavigationController.Get();
    // A missing controller leaves the current tab as it is.
    if (!controller) {
        Engine::Log::Warning("[MainMenuScreen] TabNavigationController reference is missing.");
        return;
    }
    controller->OpenTab(index);
}

void MainMenuScreen::HandleProfileWidgetClicked() {
    // The card opens the profile itself; the screen only reports the tap.
    if (_services.eventBus) _services.eventBus->NotifyButtonClicked("profile_button", Id());
}

}  // namespace ZAV::Runtime::Core::UI::Displays::Screens
