/*
 * Shows the result of the last session and runs the claim of its rewards. ShowAsync fills the
 * cards and resets the claim state, so one overlay can be shown repeatedly. A claim click starts a
 * coroutine that pays the gold, flies the reward icons to the level and balance widgets, and then
 * lets FinishClaim store the XP and swap the claim button for the new game and home buttons.
 * Failures on the way are logged and do not stop the later steps. Waits can outlast the overlay,
 * so the coroutines check a Ref to it before touching members again.
 */
#include "game_ui/EndGameOverlay.h"

#include "config/EconomyConfigSO.h"
#include "config/ProgressionConfigSO.h"
#include "core/services/IBalanceService.h"
#include "core/states/IGameStateMachineController.h"
#include "core/states/InGameState.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/async/When.h"
#include "engine/core/Log.h"
#include "engine/di/Resolver.h"
#include "events/EventBus.h"
#include "localization/LocalizationManager.h"
#include "save/records/IMOXInGameStateData.h"
#include "save/records/IMOXPlayerDataData.h"
#include "save/records/ISessionDataData.h"
#include "scenes/ISceneTransitionService.h"
#include "services/IAnalyticsService.h"
#include "ui/system/IUISystem.h"
#include "ui/system/ProfileAvatarService.h"
#include "ui/system/UIConfigIds.h"
#include "widgets/MoneyEarnAnimation.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

namespace ZAV::Runtime::Core {

namespace {

using Localization::LocalizationManager;

constexpr float SPLASH_TIME = 0.35f;
constexpr const char* GOLD_ITEM_NAME = "end_game_claim";

std::string MoneyEarnOverlayId() {
    return std::string(Services::UIConfigIds::Of(Services::EUIId::MONEY_EARN_OVERLAY));
}

// A missing transform gives the origin, so a flight can still be set up without its icon or
// widget.
Engine::Vector3 WorldPosition(const Engine::Transform* transform) {
    return transform ? transform->Position() : Engine::Vector3{};
}

std::string Plus(int amount) {
    return "+" + std::to_string(amount);
}

// Each step of the end of a claim runs whatever failed before it.
template <typename F>
void Guarded(F&& step) {
    try {
        step();
    } catch (const std::exception& error) {
        Engine::Log::Exception(error);
    } catch (...) {
        Engine::Log::Exception(std::current_exception());
    }
}

}  // namespace

// Dependencies are resolved as optional, so the methods below test a member before calling through
// it and fall back to a default or do nothing.
void EndGameOverlay::Construct(Engine::Resolver& resolver) {
    BaseOverlay::Construct(resolver);
    _analyticsService = resolver.TryResolve<ThirdParty::IAnalyticsService>();
    _gameStateMachineController = resolver.TryResolve<IGameStateMachineController>();
    _sceneTransitionService = resolver.TryResolve<Services::ISceneTransitionService>();
    _sessionData = resolver.TryResolve<SaveSystem::ISessionDataData>();
    _playerData = resolver.TryResolve<SaveSystem::IMOXPlayerDataData>();
    _inGameStateData = resolver.TryResolve<SaveSystem::IMOXInGameStateData>();
    _balanceService = resolver.TryResolve<Services::IBalanceService>();
    _eventBus = resolver.TryResolve<EventBus>();
    _avatarService = resolver.TryResolve<Services::ProfileAvatarService>();
    _uiSystem = resolver.TryResolve<Services::IUISystem>();
    _progressionConfig = resolver.TryResolve<ProgressionConfigSO>();
    _economyConfig = resolver.TryResolve<EconomyConfigSO>();
}

void EndGameOverlay::SetXpFlyDuration(float seconds) {
    // Keeps the flight between 0.3 and 2 seconds: 0.1 becomes 0.3 and 5 becomes 2.
    _xpFlyDuration = std::clamp(seconds, 0.3f, 2.f);
}

void EndGameOverlay::Awake() {
    BaseOverlay::Awake();
    // Local positions: the overlay may be placed under a layer after it was built.
    if (auto* icon = _xpIconTransform.Get()) _xpIconInitialPosition = icon->LocalPosition();
    if (auto* icon = _gemIconTransform.Get()) _gemIconInitialPosition = icon->LocalPosition();
}

void EndGameOverlay::OnDestroy() {
    // The click handlers capture a plain this, so they have to go before the object does.
    DetachButtonHandlers();
    BaseOverlay::OnDestroy();
}

// Missing session data counts as a loss, which also selects the losing rewards.
bool EndGameOverlay::WonLastSession() const {
    return _sessionData && _sessionData->GetWonLastSession();
}

int EndGameOverlay::XpReward(bool won) const {
    return _progressionConfig ? _progressionConfig->GetXPReward(won) : 0;
}

int EndGameOverlay::GoldReward(bool won) const {
    if (!_economyConfig) return 0;
    return won ? _economyConfig->WinGoldReward : _economyConfig->LoseGoldReward;
}

Engine::Task<> EndGameOverlay::ShowAsync(bool playAnimation) {
    SetupUI();
    AttachButtonHandlers();
    if (auto* group = _claimButtonObject.Get()) group->SetActive(true);
    if (auto* group = _postClaimButtonsObject.Get()) group->SetActive(false);
    // Arms the claim again; without this a second showing would ignore the click, as the flag
    // stays set after a claim.
    _claimed = false;
    _claimSequence.reset();
    if (auto* button = _claimButton.Get()) button->SetInteractable(true);

    const bool won = WonLastSession();
    for (const auto& effect : _vfxObjects) {
        // The effects are switched off as well as on, so a defeat shown after a victory does not
        // keep them.
        if (effect) effect->SetActive(won);
    }
    // FinishClaim hides both reward rows, so they are brought back for the next result.
    for (auto* row : {_xpRewardGroupObject.Get(), _gemRewardGroupObject.Get()}) {
        if (row) row->SetActive(true);
    }
    if (auto* icon = _xpIconTransform.Get()) {
        icon->GetGameObject().SetActive(true);
        // Returns the icon to the local position captured in Awake, which is where its flight
        // starts.
        icon->SetLocalPosition(_xpIconInitialPosition);
    }
    if (auto* icon = _gemIconTransform.Get()) {
        icon->GetGameObject().SetActive(true);
        icon->SetLocalPosition(_gemIconInitialPosition);
    }
    if (_analyticsService) _analyticsService->SendCustomEvent(won ? "game_win" : "game_lose");
    co_await BaseOverlay::ShowAsync(playAnimation);
}

Engine::Task<> EndGameOverlay::HideAsync(bool playAnimation) {
    // Detached before the hide animation, so clicks while the overlay fades out do nothing.
    DetachButtonHandlers();
    for (const auto& effect : _vfxObjects) {
        if (effect) effect->SetActive(false);
    }
    co_await BaseOverlay::HideAsync(playAnimation);
}

// Fills every widget from saved data, with fallbacks where a source is missing: scores, streak and
// experience become 0, the level 1. The reward texts use the same XpReward and GoldReward as the
// claim, so the amounts shown match those granted.
void EndGameOverlay::SetupUI() {
    const bool won = WonLastSession();
    const int playerTotal = _sessionData ? _sessionData->GetLastSessionScore() : 0;
    const int opponentTotal = _sessionData ? _sessionData->GetLastSessionOpponentScore() : 0;
    const int streak = _playerData ? _playerData->GetWinStreak() : 0;

    if (auto* title = _titleText.Get()) {
        title->SetText(LocalizationManager::GetLocalizedText(won ? "ui_end_game_victory" : "ui_end_game_defeat"));
    }
    if (auto* card = _playerProfile.Get()) {
        card->Configure(_uiSystem, _avatarService, _playerData, true);
        card->SetAvatarFromIndex(_playerData ? _playerData->GetAvatarIndex() : 0, false);
        if (_playerData) card->SetName(_playerData->GetPlayerName().value_or(""));
        card->ConfigureEndGame(playerTotal, streak, won);
    }
    if (auto* card = _opponentProfile.Get()) {
        card->Configure(_uiSystem, _avatarService, _playerData, false);
        card->SetAvatarFromIndex(_inGameStateData ? _inGameStateData->GetOpponentAvatarIndex() : 0, false);
        if (_inGameStateData) card->SetName(_inGameStateData->GetOpponentName().value_or(""));
        // The opponent gets the inverted result, so exactly one card is marked as the winner; its
        // streak is passed as 0.
        card->ConfigureEndGame(opponentTotal, 0, !won);
    }
    if (auto* text = _xpAmountText.Get()) text->SetText(Plus(XpReward(won)));
    if (auto* text = _gemAmountText.Get()) text->SetText(Plus(GoldReward(won)));
    if (auto* balance = _balanceWidget.Get()) balance->Configure(_balanceService, _eventBus);
    if (auto* level = _levelWidget.Get()) {
        const int current = _playerData ? _playerData->GetLevel() : 1;
        const int experience = _playerData ? _playerData->GetExperience() : 0;
        level->Configure(current, experience,
                         _progressionConfig ? _progressionConfig->GetXPRequiredForLevel(current) : 0);
    }
}

void EndGameOverlay::AttachButtonHandlers() {
    // Starts with no subscriptions, so one from an earlier showing cannot survive if its button is
    // gone.
    DetachButtonHandlers();
    if (auto* button = _claimButton.Get()) {
        _claimSubscription = button->OnClick().Subscribe([this] { OnClaimButtonClicked(); });
    }
    if (auto* button = _newGameButton.Get()) {
        _newGameSubscription = button->OnClick().Subscribe([this] { OnNewGameButtonClicked(); });
    }
    if (auto* button = _homeButton.Get()) {
        _homeSubscription = button->OnClick().Subscribe([this] { OnHomeButtonClicked(); });
    }
}

void EndGameOverlay::DetachButtonHandlers() {
    _claimSubscription = {};
    _newGameSubscription = {};
    _homeSubscription = {};
}

void EndGameOverlay::OnClaimButtonClicked() {
    // The flag stops a second click even if one arrives after the button was disabled, so one
    // showing starts at most one claim.
    if (_claimed) return;
    _claimed = true;
    if (auto* button = _claimButton.Get()) button->SetInteractable(false);
    // Held in a member, so the running claim belongs to the overlay until the next showing resets
    // it.
    _claimSequence = PlayClaimSequenceAsync();
}

void EndGameOverlay::OnNewGameButtonClicked() {
    if (_gameStateMachineController) _gameStateMachineController->ChangeState<InGameState>();
}

void EndGameOverlay::OnHomeButtonClicked() {
    if (_sceneTransitionService) {
        _sceneTransitionService->TransitionToAsync(Services::ESceneId::MAIN_MENU, {}).Forget();
    }
}

// Computes the rewards, pays the gold, waits for the flights, then finishes. If reading the
// rewards throws, both amounts keep their 0 or the value already read, and the sequence still
// reaches FinishClaim.
Engine::Task<> EndGameOverlay::PlayClaimSequenceAsync() {
    Engine::Ref<EndGameOverlay> self(this);
    int xp = 0;
    int gold = 0;
    Guarded([&] {
        const bool won = WonLastSession();
        xp = XpReward(won);
        gold = GoldReward(won);
    });
    // Paid before anything can fail, and only here, so it is paid exactly once.
    if (gold > 0) {
        // The count-up begins before the balance changes, so the widget is already animating when
        // the gold arrives. Widget and payment have separate guards, so an error in the widget
        // cannot stop the payment.
        Guarded([&] {
            if (auto* balance = _balanceWidget.Get()) balance->BeginBalanceAnimation(gold);
        });
        Guarded([&] { ApplyGemReward(gold); });
    }
    if (xp > 0 || gold > 0) {
        // Written out here because Guarded runs a plain callable and cannot wait on a coroutine.
        try {
            co_await PlayFlightsAsync(xp, gold);
        } catch (const std::exception& error) {
            Engine::Log::Exception(error);
        } catch (...) {
            Engine::Log::Exception(std::current_exception());
        }
    }
    // Destroying the overlay during the flights ends the sequence here, before any member is used.
    if (!self) co_return;
    FinishClaim(xp);
}

// Shows the money overlay, runs both flights in it and hides it after both have ended. Where no
// flight can run, the balance count-up is completed at once, so the widget does not stay in
// mid-count.
Engine::Task<> EndGameOverlay::PlayFlightsAsync(int xp, int gold) {
    Engine::Ref<EndGameOverlay> self(this);
    if (!_uiSystem) {
        if (auto* balance = _balanceWidget.Get()) balance->CompleteBalanceAnimation();
        co_return;
    }
    const std::string id = MoneyEarnOverlayId();
    Services::UIElementRef element = co_await _uiSystem->ShowAsync(id, {}, false);
    if (!self) co_return;
    auto* money = element.As<MoneyEarnAnimation>();
    if (!money) {
        if (auto* balance = _balanceWidget.Get()) balance->CompleteBalanceAnimation();
    } else {
        // The widgets are looked up after the wait, so the pointers are current and not ones from
        // before it.
        auto* level = _levelWidget.Get();
        auto* balance = _balanceWidget.Get();
        std::shared_ptr<Engine::Sprite> xpSprite;
        if (auto* icon = _xpIconTransform.Get()) {
            if (auto* image = icon->GetGameObject().GetComponent<Engine::Image>()) xpSprite = image->GetSprite();
        }
        // The flight callbacks may fire after the widget is destroyed, so they hold a Ref and test
        // it on every call.
        Engine::Ref<UI::Widgets::BalanceWidget> balanceRef(balance);
        auto xpFlight = PlayMoneyEarnAnimation(money, WorldPosition(_xpIconTransform.Get()),
                                               WorldPosition(level ? level->WidgetTransform() : nullptr), xp,
                                               MoneyEarnVisualType::Product, xpSprite, {}, {});
        auto goldFlight = PlayMoneyEarnAnimation(
            money, WorldPosition(_gemIconTransform.Get()),
            WorldPosition(balance ? static_cast<Engine::Transform*>(balance->WidgetTransform()) : nullptr), gold,
            MoneyEarnVisualType::Gold, nullptr,
            [balanceRef](float delta) {
                if (balanceRef) balanceRef->StepBalanceAnimation(delta);
            },
            [balanceRef] {
                if (balanceRef) balanceRef->CompleteBalanceAnimation();
            });
        // Waits for the slower of the two flights, as hiding the shared overlay earlier would cut
        // the other one short.
        co_await Engine::WhenAll(std::move(xpFlight), std::move(goldFlight));
        if (!self) co_return;
    }
    // Reached as well when the element shown was of another type, so it does not stay on screen.
    co_await _uiSystem->HideAsync(id, false);
}

// Turns the callback-based flight into something a coroutine can wait for. An amount of 0 or less
// returns without calling onAnimCompleted, while a product without a sprite reports completion at
// once because there is nothing to draw.
Engine::Task<> EndGameOverlay::PlayMoneyEarnAnimation(MoneyEarnAnimation* overlay, Engine::Vector3 start,
                                                      Engine::Vector3 end, int amount, MoneyEarnVisualType visualType,
                                                      std::shared_ptr<Engine::Sprite> productSprite,
                                                      std::function<void(float)> onProductValueIncreased,
                                                      std::function<void()> onAnimCompleted) {
    if (!overlay || amount <= 0) co_return;
    if (visualType == MoneyEarnVisualType::Product && !productSprite) {
        if (onAnimCompleted) onAnimCompleted();
        co_return;
    }
    Engine::TaskCompletionSource<> done;
    // Runs the caller's completion before the result is set, so the balance count is closed before
    // the waiting coroutine goes on. If the overlay did not call finish, the wait below would not
    // end.
    auto finish = [done, onAnimCompleted]() mutable {
        if (onAnimCompleted) onAnimCompleted();
        done.TrySetResult();
    };
    if (visualType == MoneyEarnVisualType::Gold) {
        overlay->PlayGoldAnimation(start, end, std::move(onProductValueIncreased), {}, finish,
                                   RewardAnimationObjectCount, SPLASH_TIME, _xpFlyDuration, amount);
    } else {
        overlay->PlayProductAnim(start, end, std::move(productSprite), RewardAnimationObjectCount, 1.f,
                                 std::move(onProductValueIncreased), {}, finish, SPLASH_TIME, _xpFlyDuration, amount);
    }
    co_await done.Task();
}

// Closes the claim whether the flights ran, failed or were skipped. Each step but the last has its
// own guard, so an error in one still leads to the buttons that let the player leave.
void EndGameOverlay::FinishClaim(int xp) {
    // The count-up ends on the real balance even when its flight never reported.
    Guarded([&] {
        if (auto* balance = _balanceWidget.Get()) balance->CompleteBalanceAnimation();
    });
    Guarded([&] {
        for (auto* row : {_xpRewardGroupObject.Get(), _gemRewardGroupObject.Get()}) {
            if (row) row->SetActive(false);
        }
    });
    // Stored before the new game and home buttons appear, so the next session starts from the
    // updated level.
    Guarded([&] { ApplyXPReward(xp); });
    Guarded([&] {
        if (auto* group = _claimButtonObject.Get()) group->SetActive(false);
    });
    // Comes last, because these buttons lead out of the overlay and everything above should be
    // settled by then.
    if (auto* group = _postClaimButtonsObject.Get()) group->SetActive(true);
}

void EndGameOverlay::ApplyGemReward(int goldReward) {
    // Also asks for the economy config, the source of the amount; without it GoldReward returns 0
    // and the claim skips this call.
    if (_balanceService && _economyConfig) _balanceService->Add(goldReward, GOLD_ITEM_NAME);
}

// Adds the reward and carries the excess through as many levels as it covers. With 80 XP, a reward
// of 50 and 100 needed, the total of 130 raises the level by one and leaves 30 towards the next.
void EndGameOverlay::ApplyXPReward(int xpReward) {
    if (!_playerData || !_progressionConfig) return;
    int level = _playerData->GetLevel();
    int xp = _playerData->GetExperience() + xpReward;
    int need = _progressionConfig->GetXPRequiredForLevel(level);
    // At MaxLevel the loop stops and the XP is kept, so the stored value may then exceed the
    // requirement.
    while (xp >= need && level < _progressionConfig->MaxLevel) {
        xp -= need;
        ++level;
        // The requirement depends on the level, so it is read again before the next comparison;
        // the last value read also goes to the widget below.
        need = _progressionConfig->GetXPRequiredForLevel(level);
    }
    _playerData->SetExperience(xp);
    _playerData->SetLevel(level);
    if (auto* widget = _levelWidget.Get()) {
        widget->UpdateLevel(level);
        widget->UpdateExperience(xp, need);
    }
}

}  // namespace ZAV::Runtime::Core
