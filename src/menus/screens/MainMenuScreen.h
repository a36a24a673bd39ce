#pragma once
// "main-menu": the play button, the gold balance, the player's card and the tab bar with the home, dice
// and shop pages. The screen only reports a Play press; the Main Menu state starts the match.

#include "core/menus/IMainMenuScreen.h"
#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "ui/elements/BaseScreen.h"
#include "ui/tabs/TabContentViewScreen.h"
#include "ui/tabs/TabNavigationController.h"
#include "widgets/BalanceWidget.h"
#include "widgets/LevelWidget.h"
#include "widgets/ProfileWidget.h"

#include <memory>

namespace ZAV::SaveSystem {
class IMOXPlayerDataData;
}  // namespace ZAV::SaveSystem

namespace ZAV::Runtime::Services {
class IBalanceService;
class IUISystem;
class IAudioManager;
class ProfileAvatarService;
}  // namespace ZAV::Runtime::Services

namespace ZAV::Runtime::Core {
struct AudioConfigSO;
class EventBus;
struct ProgressionConfigSO;
}  // namespace ZAV::Runtime::Core

namespace ZAV::Runtime::Core::UI::Displays::Screens {

class MainMenuScreen : public Services::BaseScreen, public IMainMenuScreen {
public:
    struct ServiceSet {
        std::shared_ptr<Services::IBalanceService> balanceService;
        std::shared_ptr<EventBus> eventBus;
        std::shared_ptr<Services::ProfileAvatarService> profileAvatarService;
        std::shared_ptr<SaveSystem::IMOXPlayerDataData> playerData;
        std::shared_ptr<Services::IUISystem> uiSystem;
        std::shared_ptr<Services::IAudioManager> audioManager;
        std::shared_ptr<AudioConfigSO> audioConfig;
        std::shared_ptr<ProgressionConfigSO> progressionConfig;
    };

    void Construct(Engine::Resolver& resolver) override;
    void SetServices(ServiceSet services) { _services = std::move(services); }

    Engine::Task<> ShowAsync(bool playAnimation = false) override;
    Engine::Task<> HideAsync(bool playAnimation = false) override;
    Engine::Event<>& PlayRequested() override { return _playRequested; }
    // Declared for a level mode this game does not have: nothing raises it.
    Engine::Event<>& LevelRequested() { return _levelRequested; }

    // Bound to the play button.
    void PlayButtonPressed();
    void SelectTab(int index);

    // Authoring.
    void SetTabNavigationController(Services::TabNavigationController* controller) {
        _tabNavigationController = controller;
    }
    void SetProfileWidget(ProfileWidget* widget) { _profileWidget = widget; }
    void SetBalanceWidget(Widgets::BalanceWidget* widget) { _balanceWidget = widget; }
    void SetLevelWidget(Widgets::LevelWidget* widget) { _levelWidget = widget; }
    // The tab the balance display opens; below 0: none.
    void SetBalanceTabIndex(int index) { _balanceTabIndex = index; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void HandleBalanceWidgetClicked();
    void HandleProfileWidgetClicked();

    ServiceSet _services;
    Engine::Ref<Services::TabNavigationController> _tabNavigationController;
    Engine::Ref<ProfileWidget> _profileWidget;
    Engine::Ref<Widgets::BalanceWidget> _balanceWidget;
    Engine::Ref<Widgets::LevelWidget> _levelWidget;
    int _balanceTabIndex = -1;
    Engine::Event<> _playRequested;
    Engine::Event<> _levelRequested;
    Engine::Subscription _profileClicked;
    Engine::Subscription _balanceClicked;
};

}  // namespace ZAV::Runtime::Core::UI::Displays::Screens

namespace ZAV::Runtime::Core::UI::Screens {

// The home tab page; its content is the template's.
class HomeContentViewScreen : public Services::TabContentViewScreen {};

}  // namespace ZAV::Runtime::Core::UI::Screens
