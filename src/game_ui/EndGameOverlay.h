#pragma once
// "end-game": the close of a match. It shows Victory or Defeat, both players' cards with their totals,
// what the match earns and the player's gold and level. One Claim per showing pays the gold at once and
// then flies coins and experience icons into the balance and level widgets; New game and Home follow.
// Whatever goes wrong in the claim, it ends with New game and Home offered, the gold paid once and the
// experience applied once, so the player is never stranded on this overlay.

#include "engine/async/Task.h"
#include "engine/core/Event.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/scene/Vector3.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game_ui/EndGameProfileWidget.h"
#include "ui/elements/BaseOverlay.h"
#include "widgets/BalanceWidget.h"
#include "widgets/LevelWidget.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class MoneyEarnAnimation;

namespace ZAV::ThirdParty {
class IAnalyticsService;
}  // namespace ZAV::ThirdParty

namespace ZAV::SaveSystem {
class ISessionDataData;
class IMOXPlayerDataData;
class IMOXInGameStateData;
}  // namespace ZAV::SaveSystem

namespace ZAV::Runtime::Services {
class IBalanceService;
class ISceneTransitionService;
class IUISystem;
class ProfileAvatarService;
}  // namespace ZAV::Runtime::Services

namespace ZAV::Runtime::Core {

class EventBus;
class IGameStateMachineController;
struct EconomyConfigSO;
struct ProgressionConfigSO;

class EndGameOverlay : public Services::BaseOverlay {
public:
    enum class MoneyEarnVisualType { Gold = 0, Product = 1 };

    static constexpr int RewardAnimationObjectCount = 12;
    static constexpr float DEFAULT_XP_FLY_DURATION = 0.6f;

    void Construct(Engine::Resolver& resolver) override;

    // Template references and tuning.
    void SetTitleText(Engine::Text* text) { _titleText = text; }
    void SetProfiles(EndGameProfileWidget* player, EndGameProfileWidget* opponent) {
        _playerProfile = player;
        _opponentProfile = opponent;
    }
    void SetRewardGroups(Engine::GameObject* xpGroup, Engine::GameObject* goldGroup) {
        _xpRewardGroupObject = xpGroup;
        _gemRewardGroupObject = goldGroup;
    }
    void SetRewardIcons(Engine::Transform* xpIcon, Engine::Transform* goldIcon) {
        _xpIconTransform = xpIcon;
        _gemIconTransform = goldIcon;
    }
    void SetRewardTexts(Engine::Text* xpAmount, Engine::Text* goldAmount) {
        _xpAmountText = xpAmount;
        _gemAmountText = goldAmount;
    }
    void SetWidgets(UI::Widgets::BalanceWidget* balance, UI::Widgets::LevelWidget* level) {
        _balanceWidget = balance;
        _levelWidget = level;
    }
    void SetClaimButton(Engine::Button* button, Engine::GameObject* group) {
        _claimButton = button;
        _claimButtonObject = group;
    }
    void SetPostClaimButtons(Engine::Button* newGame, Engine::Button* home, Engine::GameObject* group) {
        _newGameButton = newGame;
        _homeButton = home;
        _postClaimButtonsObject = group;
    }
    void AddVfxObject(Engine::GameObject* effect) { _vfxObjects.emplace_back(effect); }
    // Kept within 0.3..2 seconds.
    void SetXpFlyDuration(float seconds);
    float XpFlyDuration() const { return _xpFlyDuration; }

    Engine::Task<> ShowAsync(bool playAnimation = false) override;
    Engine::Task<> HideAsync(bool playAnimation = false) override;
    // Claim, New game and Home are the only ways on; hidden by Back they would be gone with the rewards.
    bool OnBackPressed() override { return true; }

    bool IsClaimed() const { return _claimed; }
    // The claim sequence of this showing, once Claim was tapped; it always completes.
    const std::optional<Engine::Task<>>& ClaimSequence() const { return _claimSequence; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void SetupUI();
    void AttachButtonHandlers();
    void DetachButtonHandlers();
    void OnClaimButtonClicked();
    void OnNewGameButtonClicked();
    void OnHomeButtonClicked();
    Engine::Task<> PlayClaimSequenceAsync();
    Engine::Task<> PlayFlightsAsync(int xp, int gold);
    Engine::Task<> PlayMoneyEarnAnimation(MoneyEarnAnimation* overlay, Engine::Vector3 start, Engine::Vector3 end,
                                          int amount, MoneyEarnVisualType visualType,
                                          std::shared_ptr<Engine::Sprite> productSprite,
                                          std::function<void(float)> onProductValueIncreased,
                                          std::function<void()> onAnimCompleted);
    void FinishClaim(int xp);
    void ApplyGemReward(int goldReward);
    void ApplyXPReward(int xpReward);
    int XpReward(bool won) const;
    int GoldReward(bool won) const;
    bool WonLastSession() const;

    std::shared_ptr<ThirdParty::IAnalyticsService> _analyticsService;
    std::shared_ptr<IGameStateMachineController> _gameStateMachineController;
    std::shared_ptr<Services::ISceneTransitionService> _sceneTransitionService;
    std::shared_ptr<SaveSystem::ISessionDataData> _sessionData;
    std::shared_ptr<SaveSystem::IMOXPlayerDataData> _playerData;
    std::shared_ptr<SaveSystem::IMOXInGameStateData> _inGameStateData;
    std::shared_ptr<Services::IBalanceService> _balanceService;
    std::shared_ptr<EventBus> _eventBus;
    std::shared_ptr<Services::ProfileAvatarService> _avatarService;
    std::shared_ptr<Services::IUISystem> _uiSystem;
    std::shared_ptr<ProgressionConfigSO> _progressionConfig;
    std::shared_ptr<EconomyConfigSO> _economyConfig;

    Engine::Ref<Engine::Text> _titleText;
    Engine::Ref<EndGameProfileWidget> _playerProfile;
    Engine::Ref<EndGameProfileWidget> _opponentProfile;
    Engine::Ref<Engine::GameObject> _xpRewardGroupObject;
    Engine::Ref<Engine::GameObject> _gemRewardGroupObject;
    Engine::Ref<Engine::Transform> _xpIconTransform;
    Engine::Ref<Engine::Transform> _gemIconTransform;
    Engine::Ref<Engine::Text> _xpAmountText;
    Engine::Ref<Engine::Text> _gemAmountText;
    Engine::Ref<UI::Widgets::BalanceWidget> _balanceWidget;
    Engine::Ref<UI::Widgets::LevelWidget> _levelWidget;
    Engine::Ref<Engine::Button> _claimButton;
    Engine::Ref<Engine::GameObject> _claimButtonObject;
    Engine::Ref<Engine::Button> _newGameButton;
    Engine::Ref<Engine::Button> _homeButton;
    Engine::Ref<Engine::GameObject> _postClaimButtonsObject;
    std::vector<Engine::Ref<Engine::GameObject>> _vfxObjects;
    float _xpFlyDuration = DEFAULT_XP_FLY_DURATION;

    bool _claimed = false;
    Engine::Vector3 _xpIconInitialPosition{};
    Engine::Vector3 _gemIconInitialPosition{};
    std::optional<Engine::Task<>> _claimSequence;
    Engine::Subscription _claimSubscription;
    Engine::Subscription _newGameSubscription;
    Engine::Subscription _homeSubscription;
};

}  // namespace ZAV::Runtime::Core
