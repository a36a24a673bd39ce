/*
 * Joins three roles in one object: a UI screen with an async lifecycle, the interface the match
 * state drives, and a listener for balance changes. Collaborators, template references and tile
 * pairs have to be supplied before the calls that use them. State then flows down from the public
 * calls to tiles, labels, dice and profiles, while clicks come back up through the private
 * handlers, which the subscriptions keep connected. Both directions share the tile validator, the
 * round numbers, the reroll and decision flags and the visibility request counters.
 */
#pragma once
// The match table ("in-game"): both boards, the dice, the score panels and the turn buttons. A passive
// view: the In-Game state pushes every state into it and awaits its animations; the player's taps leave it
// only as event-bus requests, after the state's tile validator, and a paid reroll takes its gold here
// before its request goes out. Main thread only.

#include "core/table/IMOXInGameScreen.h"
#include "engine/async/Cancellation.h"
#include "engine/core/Event.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "events/handlers/IBalanceUpdatedHandler.h"
#include "ui/elements/BaseScreen.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ZAV::SaveSystem {
// Forward declarations are enough here because the class holds these types only through pointers,
// shared_ptr or Ref; a source file that calls into them needs their full headers.
class IMOXPlayerDataData;
}
namespace ZAV::Runtime::Services {
class IAudioManager;
class IBalanceService;
class IUISystem;
class ProfileAvatarService;
}  // namespace ZAV::Runtime::Services
namespace ZAV::Runtime::GameUI {
class DiceController;
}

namespace ZAV::Runtime::Core {

class EventBus;
class InGameProfileWidget;
class MOXTile;
class MOXTileText;
struct AudioConfigSO;
struct EconomyConfigSO;

class MOXInGameScreen : public Services::BaseScreen, public IMOXInGameScreen, public IBalanceUpdatedHandler {
public:
    // The same id that MOXScoreCommitAnimation is known by, so the two strings have to change
    // together.
    static constexpr const char* ScoreCommitOverlayId = "score-commit-overlay";
    static constexpr const char* BustedOverlayId = "busted-anim-overlay";
    static constexpr const char* SettingsPopupId = "settings";

    // What the screen uses from outside. The shared_ptr members keep their targets alive for as
    // long as the screen holds them, and each one is null until it is filled in.
    struct Collaborators {
        std::shared_ptr<ZAV::Runtime::Services::IBalanceService> balanceService;
        std::shared_ptr<ZAV::Runtime::Services::IUISystem> uiSystem;
        std::shared_ptr<EventBus> eventBus;
        std::shared_ptr<ZAV::Runtime::Services::IAudioManager> audioManager;
        std::shared_ptr<AudioConfigSO> audioConfig;
        std::shared_ptr<EconomyConfigSO> economyConfig;
        std::shared_ptr<ZAV::Runtime::Services::ProfileAvatarService> avatarService;
        std::shared_ptr<SaveSystem::IMOXPlayerDataData> playerData;
        // A bare pointer, unlike the other members: it does not keep the controller alive, so the
        // controller has to outlive its use here.
        GameUI::DiceController* dice = nullptr;
    };

    MOXInGameScreen() = default;
    ~MOXInGameScreen() override;

    void Construct(Engine::Resolver& resolver) override;
    // Taken by value, so a later change to the caller's struct does not reach the screen.
    void SetServices(Collaborators services);

    // Template references.
    struct Buttons {
        // Named fields keep five pointers of one type from being swapped unnoticed; a field that
        // is left out stays null.
        Engine::Button* roll = nullptr;
        Engine::Button* score = nullptr;
        Engine::Button* reroll = nullptr;
        Engine::Button* back = nullptr;
        Engine::Button* settings = nullptr;
    };
    void SetButtons(const Buttons& buttons);
    void SetTexts(Engine::Text* roundText, Engine::Text* turnInfoText, Engine::Text* rerollButtonText,
                  Engine::Text* bustedScoreText);
    void SetBustedScoreObject(Engine::GameObject* object) { _bustedScoreObject = object; }
    // A clear raycast target over the whole table, on while its input is held.
    void SetInputShield(Engine::GameObject* shield) { _inputShield = shield; }
    void SetProfiles(InGameProfileWidget* player, InGameProfileWidget* opponent);
    // Tile and label are handed over as a pair because they are kept in two parallel lists, and
    // UpdateTiles takes those lists side by side: position is what ties a label to its tile.
    void AddPlayerTile(MOXTile* tile, MOXTileText* text);
    void AddOpponentTile(MOXTile* tile, MOXTileText* text);
    void SetDelays(float aiTileCloseDelay, float aiDiceRollDelay, float bustedDecisionVisibilityDelay);

    // Element lifecycle.
    Engine::Task<> InitializeAsync(std::string id) override;
    // C++ picks a default argument by the static type of the call, so this default has to match
    // the one in the base, or the same call would behave differently through a base pointer.
    Engine::Task<> ShowAsync(bool playAnimation = false) override;
    Engine::Task<> HideAsync(bool playAnimation = false) override;
    Engine::Task<> DisposeAsync() override;

    void OnBalanceUpdated(int64_t balance) override;

    // What the In-Game state calls.
    float AIDiceRollDelay() const override { return _aiDiceRollDelay; }
    float AITileCloseDelay() const override { return _aiTileCloseDelay; }
    // Replaces any earlier validator. The screen stores the callable, so whatever it captures by
    // reference has to live until it is replaced or the screen is gone.
    void SetTileClickValidator(TileValidator validator) override { _tileClickValidator = std::move(validator); }
    void UpdateRound(int32_t currentRound, int32_t totalRounds) override;
    void UpdateTurnInfo(const std::string& info) override;
    void UpdateScores(int32_t playerTotalScore, int32_t opponentTotalScore) override;
    void UpdateRoundScores(int32_t playerRoundScore, int32_t opponentRoundScore) override;
    void UpdatePlayerTiles(const Board& openTiles) override;
    void UpdateOpponentTiles(const Board& openTiles) override;
    void ConfigurePlayerProfile(int32_t avatarIndex) override;
    void ConfigureOpponentProfile(const std::string& name, int32_t avatarIndex) override;

    void ClearDice() override;
    void RollDice() override;
    void RollDiceInstant() override;
    int32_t GetLastDice1() const override;
    int32_t GetLastDice2() const override;
    Engine::Task<> RevealDiceAsync() override;
    void ShowDiceInstant() override;
    void HideDiceInstant() override;
    Engine::Task<> AnimateDiceValuesAsync(int32_t dice1, int32_t dice2) override;
    void RestoreDiceValuesInstant(int32_t dice1, int32_t dice2) override;

    void SetRollButtonVisible(bool visible) override;
    void SetBustedDecisionButtonsVisible(bool visible, int32_t scoreValue) override;
    void SetTutorialRerollText() override;
    void SetDefaultRerollText() override;
    void SetTileSelectionEnabled(bool enabled) override;
    // The optional separates two inputs: no value at all, and a list that is present but empty.
    // Callers should not use one for the other.
    void SetClickableTiles(const std::optional<std::vector<int32_t>>& clickableIndices) override;
    void SetInputHeld(bool held) override;
    bool IsInputHeld() const;

    Engine::Task<> PlayBustedAnimationAsync() override;
    Engine::Task<> PlayScoreCommitAnimationAsync() override;
    // The indices come by value because the task can outlast the caller's statement; a reference
    // to a temporary list would dangle by then.
    Engine::Task<> AnimateTileScoresAsync(std::vector<int32_t> tileIndices, bool isPlayer,
                                          int32_t newRoundScore) override;
    Engine::Task<> AnimateRoundToTotalAsync(bool isPlayer, int32_t roundScore, int32_t newTotalScore) override;
    Engine::Task<> PlayAppearAnimationAsync() override;

    void PlayHintOnTile(int32_t tileIndex, Callback onComplete) override;
    void PlayHintOnRollButton(Callback onComplete) override;
    void PlayHintOnBustedButtons(Callback onComplete) override;
    void StopAllHints() override;

    // Kept for tools; the match does not call them.
    void UpdateDice(int32_t dice1, int32_t dice2);
    void SetDiceVisible(bool visible);
    Engine::Task<> HideDiceAnimatedAsync();
    std::string GetTileLabel(int32_t tileIndex) const;

    // For inspection.
    bool IsRerollFree() const { return _isRerollFree; }
    bool IsSubscribed() const { return _isSubscribed; }
    // 64 bits wide like the balance in OnBalanceUpdated, so price and balance compare without
    // narrowing.
    int64_t RerollPrice() const;
    bool CanAffordReroll() const;
    // The live list, not a copy: the reference is good only while the screen exists, and iterators
    // into it may not survive a tile being added or removed.
    const std::vector<Engine::Ref<MOXTile>>& PlayerTiles() const { return _playerTiles; }
    const std::vector<Engine::Ref<MOXTile>>& OpponentTiles() const { return _opponentTiles; }

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    void RefreshEconomyTexts();
    void RefreshRoundText();
    void WireButtons();
    void UnwireButtons();
    void InitializeTiles();
    void DisposeTiles();
    void Subscribe();
    void Unsubscribe();
    void StopScoreAnimations();

    void HandleRollClicked();
    void HandleScoreClicked();
    void HandleRerollClicked();
    void HandleBackClicked();
    void HandleSettingsClicked();
    // The signature fits the callback of MOXTile::Initialize: a clicked tile reports the index it
    // was initialised with.
    void HandleTileClicked(int tileIndex);
    // Tile and label need one shared direction sign. Their overloads without an argument each draw
    // their own, so the number could shake left while its tile shakes right.
    void PlayInvalidTileClickAnimation(int tileIndex);

    bool TrySpendRerollCost();
    void RefreshRerollButtonInteractable();
    // A Score or Reroll tap has gone out: neither button takes another until the decision is shown again.
    void LockBustedDecision();

    void SetRollButtonActive(bool active);
    void SetBustedDecisionButtonsActive(bool visible, int32_t scoreValue);
    // Carries the number of the request that started it, so that a hide still waiting can be told
    // from a newer request for the same buttons.
    Engine::Task<> HideAfterDelayAsync(bool rollButton, int requestId);
    void PlayButtonPulseHint(Engine::Button* button, Callback onComplete);
    // Static, with the lists passed in, so one routine serves both boards and cannot touch other
    // screen state.
    static void UpdateTiles(const std::vector<Engine::Ref<MOXTile>>& tiles,
                            const std::vector<Engine::Ref<MOXTileText>>& texts, const Board& openTiles);

    Collaborators _services;

    Engine::Ref<Engine::Text> _roundText;
    Engine::Ref<Engine::Text> _turnInfoText;
    Engine::Ref<Engine::Text> _rerollButtonText;
    Engine::Ref<Engine::Text> _bustedScoreText;
    Engine::Ref<Engine::GameObject> _bustedScoreObject;
    Engine::Ref<Engine::GameObject> _inputShield;
    Engine::Ref<Engine::Button> _rollButton;
    Engine::Ref<Engine::Button> _scoreButton;
    Engine::Ref<Engine::Button> _rerollButton;
    Engine::Ref<Engine::Button> _backButton;
    Engine::Ref<Engine::Button> _settingsButton;
    Engine::Ref<InGameProfileWidget> _playerProfile;
    Engine::Ref<InGameProfileWidget> _opponentProfile;
    std::vector<Engine::Ref<MOXTile>> _playerTiles;
    std::vector<Engine::Ref<MOXTileText>> _playerTileTexts;
    std::vector<Engine::Ref<MOXTile>> _opponentTiles;
    std::vector<Engine::Ref<MOXTileText>> _opponentTileTexts;

    // Defaults until SetDelays replaces them. The match state reads the first two through their
    // getters; the third has no getter and stays within the screen.
    float _aiTileCloseDelay = 0.3f;
    float _aiDiceRollDelay = 0.6f;
    float _bustedDecisionVisibilityDelay = 0.1f;

    // One counter for each button group, so requests for the roll button and for the decision
    // buttons are numbered independently.
    int _rollButtonVisibilityRequestId = 0;
    int _bustedDecisionVisibilityRequestId = 0;
    TileValidator _tileClickValidator;
    bool _isSubscribed = false;
    bool _isRerollFree = false;
    bool _bustedDecisionTaken = false;
    // Kept because RefreshRoundText takes no arguments: the text can be built again, for example
    // in another language, without a new UpdateRound.
    int32_t _currentRound = 0;
    int32_t _totalRounds = 0;

    // Members are destroyed in reverse order of declaration, so these connections go before the
    // references and services above that their handlers rely on.
    Engine::Subscription _rollClick, _scoreClick, _rerollClick, _backClick, _settingsClick;
    Engine::Subscription _languageChanged;
};

}  // namespace ZAV::Runtime::Core
