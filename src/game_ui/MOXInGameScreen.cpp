/*
 * Passes the match's calls on to the table's tiles, texts, dice and profile panels, and turns taps
 * into events on the bus. Collaborators and widgets are handed in first; InitializeAsync then
 * wires buttons and tiles, and ShowAsync starts listening for balance changes. Hiding ends that
 * listening, and disposal also releases the wiring. Whether the reroll button takes taps depends
 * on the balance and on two shared flags, one for a decision already taken and one for a free
 * reroll. Buttons appear at once but disappear after a delay, with request counters letting a
 * later call overrule a pending one.
 */
#include "game_ui/MOXInGameScreen.h"

#include "config/AudioConfigSO.h"
#include "config/EconomyConfigSO.h"
#include "core/services/IBalanceService.h"
#include "engine/async/Delay.h"
#include "engine/core/Log.h"
#include "engine/di/Resolver.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "events/EventBus.h"
#include "feedback/IAudioManager.h"
#include "game_ui/InGameProfileWidget.h"
#include "game_ui/MOXFlyingScore.h"
#include "game_ui/MOXTile.h"
#include "game_ui/MOXTileText.h"
#include "game_ui/TileMotion.h"
#include "game_ui/dice/DiceController.h"
#include "localization/LocalizationManager.h"
#include "save/records/IMOXPlayerDataData.h"
#include "ui/system/IUISystem.h"
#include "ui/system/ProfileAvatarService.h"

#include <algorithm>

namespace ZAV::Runtime::Core {

namespace {

using Localization::LocalizationManager;

// The string table's text for `key`; the built-in English when no table knows the key.
std::string Localized(const char* key, const char* fallback) {
    // An empty answer and an answer equal to the key both count as a missing entry, so the English
    // text is shown instead of a blank or a raw key.
    std::string text = LocalizationManager::GetLocalizedText(key);
    return text.empty() || text == key ? std::string(fallback) : text;
}

// Fills "{0}", "{1}", ... with the arguments in order.
std::string Format(std::string pattern, const std::vector<std::string>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string slot = "{" + std::to_string(i) + "}";
        // The search goes on behind the inserted text, so an argument that contains its own slot
        // cannot make the loop endless. With "Round {0}/{1}" and the arguments 3 and 10, the first
        // pass gives "Round 3/{1}" and the second "Round 3/10". An argument whose slot is absent
        // from the pattern is left out.
        for (size_t at = pattern.find(slot); at != std::string::npos; at = pattern.find(slot, at + args[i].size())) {
            pattern.replace(at, slot.size(), args[i]);
        }
    }
    return pattern;
}

void SetObjectActive(Engine::Component* component, bool active) {
    if (component != nullptr) component->GetGameObject().SetActive(active);
}

}  // namespace

MOXInGameScreen::~MOXInGameScreen() = default;

void MOXInGameScreen::Construct(Engine::Resolver& resolver) {
    BaseScreen::Construct(resolver);
    Collaborators services;
    services.balanceService = resolver.TryResolve<ZAV::Runtime::Services::IBalanceService>();
    services.uiSystem = resolver.TryResolve<ZAV::Runtime::Services::IUISystem>();
    services.eventBus = resolver.TryResolve<EventBus>();
    services.audioManager = resolver.TryResolve<ZAV::Runtime::Services::IAudioManager>();
    services.audioConfig = resolver.TryResolve<AudioConfigSO>();
    services.economyConfig = resolver.TryResolve<EconomyConfigSO>();
    services.avatarService = resolver.TryResolve<ZAV::Runtime::Services::ProfileAvatarService>();
    services.playerData = resolver.TryResolve<SaveSystem::IMOXPlayerDataData>();
    // The dice are kept as a plain pointer, so this screen does not keep the controller alive;
    // whoever owns it must let it outlive the screen's use.
    services.dice = resolver.TryResolve<GameUI::DiceController>().get();
    SetServices(std::move(services));
}

void MOXInGameScreen::SetServices(Collaborators services) {
    const bool wasSubscribed = _isSubscribed;
    // The old bus must be left while _services still points to it; after the move below there
    // would be no way to reach it. A screen that was listening then joins the new bus, and one
    // that was not stays unsubscribed.
    Unsubscribe();
    _services = std::move(services);
    if (wasSubscribed) Subscribe();
}

void MOXInGameScreen::SetButtons(const Buttons& buttons) {
    _rollButton = buttons.roll;
    _scoreButton = buttons.score;
    _rerollButton = buttons.reroll;
    _backButton = buttons.back;
    _settingsButton = buttons.settings;
}

void MOXInGameScreen::SetTexts(Engine::Text* roundText, Engine::Text* turnInfoText, Engine::Text* rerollButtonText,
                               Engine::Text* bustedScoreText) {
    _roundText = roundText;
    _turnInfoText = turnInfoText;
    _rerollButtonText = rerollButtonText;
    _bustedScoreText = bustedScoreText;
}

void MOXInGameScreen::SetProfiles(InGameProfileWidget* player, InGameProfileWidget* opponent) {
    _playerProfile = player;
    _opponentProfile = opponent;
}

// The order of these calls sets the tile's index, since InitializeTiles numbers the list from 0.
// Both lists grow together, even for a null tile or text, so that the same position in each
// belongs to the same tile.
void MOXInGameScreen::AddPlayerTile(MOXTile* tile, MOXTileText* text) {
    _playerTiles.emplace_back(tile);
    _playerTileTexts.emplace_back(text);
}

void MOXInGameScreen::AddOpponentTile(MOXTile* tile, MOXTileText* text) {
    _opponentTiles.emplace_back(tile);
    _opponentTileTexts.emplace_back(text);
}

void MOXInGameScreen::SetDelays(float aiTileCloseDelay, float aiDiceRollDelay, float bustedDecisionVisibilityDelay) {
    // Values outside the range are pulled to its nearest end, not refused: a close delay of 1.0
    // becomes 0.6, and a roll delay of 0.2 becomes 0.5. The decision delay has only a lower bound,
    // so -1 becomes 0.
    _aiTileCloseDelay = std::clamp(aiTileCloseDelay, 0.1f, 0.6f);
    _aiDiceRollDelay = std::clamp(aiDiceRollDelay, 0.5f, 0.8f);
    _bustedDecisionVisibilityDelay = std::max(0.f, bustedDecisionVisibilityDelay);
}

// --- lifecycle -----------------------------------------------------------------------------------------------

Engine::Task<> MOXInGameScreen::InitializeAsync(std::string id) {
    co_await BaseScreen::InitializeAsync(std::move(id));
    if (!_services.dice) Engine::Log::Error("[MOXInGameScreen] DiceController is not assigned.");
    RefreshEconomyTexts();
    WireButtons();
    InitializeTiles();
    // Texts filled from the string tables follow a change of language.
    _languageChanged = LocalizationManager::OnLanguageChanged().Subscribe([this] {
        RefreshRoundText();
        // The free caption carries no price, so the flag picks which of the two texts is written
        // again. Refreshing the priced one regardless would put a price on a free reroll as soon
        // as the language changes.
        if (_isRerollFree) {
            SetTutorialRerollText();
        } else {
            RefreshEconomyTexts();
        }
    });
}

Engine::Task<> MOXInGameScreen::ShowAsync(bool playAnimation) {
    co_await BaseScreen::ShowAsync(playAnimation);
    if (_services.audioManager && _services.audioConfig) {
        _services.audioManager->PlayMusic(_services.audioConfig->GameplayMusic);
    }
    Subscribe();
    // Balance changes made before Subscribe did not reach this screen, so the button is brought up
    // to date once here; from now on OnBalanceUpdated does it.
    RefreshRerollButtonInteractable();
}

Engine::Task<> MOXInGameScreen::HideAsync(bool playAnimation) {
    StopScoreAnimations();
    Unsubscribe();
    co_await BaseScreen::HideAsync(playAnimation);
}

Engine::Task<> MOXInGameScreen::DisposeAsync() {
    StopScoreAnimations();
    // Disposal may follow a hide that has already unsubscribed; the flag inside Unsubscribe makes
    // the second call do nothing.
    Unsubscribe();
    UnwireButtons();
    DisposeTiles();
    _tileClickValidator = nullptr;
    _languageChanged.Reset();
    co_await BaseScreen::DisposeAsync();
}

// The object can be deactivated without HideAsync being called, so the panels' score animations
// are stopped here as well.
void MOXInGameScreen::OnDisable() {
    StopScoreAnimations();
}

void MOXInGameScreen::OnDestroy() {
    // The bus was given this object's address, so the entry has to go before the object does, even
    // when neither HideAsync nor DisposeAsync has run.
    Unsubscribe();
    _languageChanged.Reset();
}

void MOXInGameScreen::OnBalanceUpdated(int64_t) {
    RefreshRerollButtonInteractable();
}

void MOXInGameScreen::Subscribe() {
    // The flag keeps the handler from being registered twice when the screen is shown again
    // without a hide. Without a bus it stays false, so a later call can still subscribe.
    if (_isSubscribed || !_services.eventBus) return;
    _services.eventBus->Subscribe<IBalanceUpdatedHandler>(this, 0);
    _isSubscribed = true;
}

void MOXInGameScreen::Unsubscribe() {
    if (!_isSubscribed || !_services.eventBus) return;
    _services.eventBus->Unsubscribe<IBalanceUpdatedHandler>(this);
    _isSubscribed = false;
}

void MOXInGameScreen::StopScoreAnimations() {
    if (auto* panel = _playerProfile.Get()) panel->StopScoreAnimations();
    if (auto* panel = _opponentProfile.Get()) panel->StopScoreAnimations();
}

void MOXInGameScreen::WireButtons() {
    auto wire = [](Engine::Ref<Engine::Button>& button, Engine::Subscription& slot, std::function<void()> handler) {
        // The earlier subscription is dropped even if the button is now missing, so running the
        // wiring again leaves one handler for a tap, not two.
        slot.Reset();
        if (auto* b = button.Get()) slot = b->OnClick().Subscribe(std::move(handler));
    };
    wire(_rollButton, _rollClick, [this] { HandleRollClicked(); });
    wire(_scoreButton, _scoreClick, [this] { HandleScoreClicked(); });
    wire(_rerollButton, _rerollClick, [this] { HandleRerollClicked(); });
    wire(_backButton, _backClick, [this] { HandleBackClicked(); });
    wire(_settingsButton, _settingsClick, [this] { HandleSettingsClicked(); });
}

void MOXInGameScreen::UnwireButtons() {
    for (auto* slot : {&_rollClick, &_scoreClick, &_rerollClick, &_backClick, &_settingsClick}) slot->Reset();
    for (auto* button : {&_rollButton, &_scoreButton, &_rerollButton, &_backButton, &_settingsButton}) {
        if (auto* b = button->Get()) b->OnClick().Clear();
    }
}

void MOXInGameScreen::InitializeTiles() {
    for (size_t i = 0; i < _playerTiles.size(); ++i) {
        const int index = static_cast<int>(i);
        if (auto* tile = _playerTiles[i].Get())
            tile->Initialize(index, [this](int tapped) { HandleTileClicked(tapped); });
        if (i < _playerTileTexts.size()) {
            // Indices count from 0 and the numbers on the table from 1, so the text at index 8 is
            // given 9. GetTileLabel and AnimateTileScoresAsync use the same offset and must change
            // together with this one.
            if (auto* text = _playerTileTexts[i].Get()) text->Initialize(index, index + 1);
        }
    }
    for (size_t i = 0; i < _opponentTiles.size(); ++i) {
        const int index = static_cast<int>(i);
        if (auto* tile = _opponentTiles[i].Get()) {
            // The opponent's tiles get an empty handler and take no input, so HandleTileClicked
            // hears only of the player's tiles.
            tile->Initialize(index, {});
            tile->SetInteractable(false);
        }
        if (i < _opponentTileTexts.size()) {
            if (auto* text = _opponentTileTexts[i].Get()) text->Initialize(index, index + 1);
        }
    }
}

void MOXInGameScreen::DisposeTiles() {
    for (auto* tiles : {&_playerTiles, &_opponentTiles}) {
        for (auto& tile : *tiles) {
            if (auto* t = tile.Get()) t->Dispose();
        }
    }
    for (auto* texts : {&_playerTileTexts, &_opponentTileTexts}) {
        for (auto& text : *texts) {
            if (auto* t = text.Get()) t->Dispose();
        }
    }
}

// --- texts, scores, boards --------------------------------------------------------------------------------

void MOXInGameScreen::RefreshEconomyTexts() {
    if (auto* caption = _rerollButtonText.Get()) {
        caption->SetText(
            Format(Localized("ui_reroll_button", "Reroll <sprite=0>{0}"), {std::to_string(RerollPrice())}));
    }
}

void MOXInGameScreen::RefreshRoundText() {
    // Until UpdateRound has reported a positive total there are no numbers to show, so a change of
    // language leaves the text alone.
    if (_totalRounds <= 0) return;
    if (auto* text = _roundText.Get()) {
        text->SetText(Format(Localized("ui_round", "Round {0}/{1}"),
                             {std::to_string(_currentRound), std::to_string(_totalRounds)}));
    }
}

void MOXInGameScreen::UpdateRound(int32_t currentRound, int32_t totalRounds) {
    // Kept so that RefreshRoundText can write the same round again in another language without
    // asking the match.
    _currentRound = currentRound;
    _totalRounds = totalRounds;
    if (auto* text = _roundText.Get()) {
        text->SetText(Format(Localized("ui_round", "Round {0}/{1}"),
                             {std::to_string(currentRound), std::to_string(totalRounds)}));
    }
}

void MOXInGameScreen::UpdateTurnInfo(const std::string& info) {
    if (auto* text = _turnInfoText.Get()) text->SetText(info);
}

void MOXInGameScreen::UpdateScores(int32_t playerTotalScore, int32_t opponentTotalScore) {
    if (auto* panel = _playerProfile.Get()) panel->UpdateTotalScore(playerTotalScore);
    if (auto* panel = _opponentProfile.Get()) panel->UpdateTotalScore(opponentTotalScore);
}

void MOXInGameScreen::UpdateRoundScores(int32_t playerRoundScore, int32_t opponentRoundScore) {
    if (auto* panel = _playerProfile.Get()) panel->UpdateRoundScore(playerRoundScore);
    if (auto* panel = _opponentProfile.Get()) panel->UpdateRoundScore(opponentRoundScore);
}

void MOXInGameScreen::UpdateTiles(const std::vector<Engine::Ref<MOXTile>>& tiles,
                                  const std::vector<Engine::Ref<MOXTileText>>& texts, const Board& openTiles) {
    // Only positions present in both lists are touched. With 12 tiles and a board of 9 entries,
    // indices 0 to 8 are updated and the last three tiles keep their state; surplus board entries
    // are ignored. The texts have their own bound below because that list may be shorter.
    const size_t count = std::min(tiles.size(), openTiles.size());
    for (size_t i = 0; i < count; ++i) {
        if (auto* tile = tiles[i].Get()) tile->SetState(openTiles[i]);
        if (i < texts.size()) {
            if (auto* text = texts[i].Get()) text->SetState(openTiles[i]);
        }
    }
}

void MOXInGameScreen::UpdatePlayerTiles(const Board& openTiles) {
    UpdateTiles(_playerTiles, _playerTileTexts, openTiles);
}

void MOXInGameScreen::UpdateOpponentTiles(const Board& openTiles) {
    UpdateTiles(_opponentTiles, _opponentTileTexts, openTiles);
}

void MOXInGameScreen::ConfigurePlayerProfile(int32_t avatarIndex) {
    auto* panel = _playerProfile.Get();
    if (panel == nullptr) return;
    panel->Configure(_services.uiSystem, _services.avatarService, _services.playerData, true);
    panel->SetAvatarFromIndex(avatarIndex, false);
    // A player without a stored name gets an empty one, which also replaces whatever name the
    // panel showed before. Without player data the panel's name is not touched.
    if (_services.playerData) panel->SetName(_services.playerData->GetPlayerName().value_or(""));
}

void MOXInGameScreen::ConfigureOpponentProfile(const std::string& name, int32_t avatarIndex) {
    auto* panel = _opponentProfile.Get();
    if (panel == nullptr) return;
    panel->Configure(_services.uiSystem, _services.avatarService, _services.playerData, false);
    panel->SetAvatarFromIndex(avatarIndex, false);
    panel->SetName(name);
}

std::string MOXInGameScreen::GetTileLabel(int32_t tileIndex) const {
    return std::to_string(tileIndex + 1);
}

// --- dice ------------------------------------------------------------------------------------------------

void MOXInGameScreen::ClearDice() {
    if (auto* dice = _services.dice) dice->Clear();
}

void MOXInGameScreen::RollDice() {
    if (auto* dice = _services.dice) dice->Roll();
}

void MOXInGameScreen::RollDiceInstant() {
    if (auto* dice = _services.dice) dice->RollInstant();
}

int32_t MOXInGameScreen::GetLastDice1() const {
    // Zero stands in when there is no dice controller, so callers must not take the result for a
    // rolled value without checking.
    return _services.dice ? _services.dice->LastDice1() : 0;
}

int32_t MOXInGameScreen::GetLastDice2() const {
    return _services.dice ? _services.dice->LastDice2() : 0;
}

Engine::Task<> MOXInGameScreen::RevealDiceAsync() {
    // Without a controller the task finishes at once, so a turn that awaits the dice goes on
    // instead of hanging. The other awaited dice calls behave the same way.
    if (auto* dice = _services.dice) co_await dice->EnsureVisibleAsync(true);
}

void MOXInGameScreen::ShowDiceInstant() {
    if (auto* dice = _services.dice) dice->ShowInstant();
}

void MOXInGameScreen::HideDiceInstant() {
    if (auto* dice = _services.dice) dice->HideInstant();
}

Engine::Task<> MOXInGameScreen::AnimateDiceValuesAsync(int32_t dice1, int32_t dice2) {
    if (auto* dice = _services.dice) co_await dice->AnimateValuesAsync(dice1, dice2, true);
}

void MOXInGameScreen::RestoreDiceValuesInstant(int32_t dice1, int32_t dice2) {
    if (auto* dice = _services.dice) dice->ShowValuesInstant(dice1, dice2, true);
}

void MOXInGameScreen::UpdateDice(int32_t dice1, int32_t dice2) {
    if (auto* dice = _services.dice) dice->ShowValues(dice1, dice2);
}

void MOXInGameScreen::SetDiceVisible(bool visible) {
    if (visible) {
        ShowDiceInstant();
    } else {
        HideDiceInstant();
    }
}

Engine::Task<> MOXInGameScreen::HideDiceAnimatedAsync() {
    if (auto* dice = _services.dice) co_await dice->HideWithShrinkAsync();
}

// --- buttons ---------------------------------------------------------------------------------------------

void MOXInGameScreen::HandleRollClicked() {
    if (!_services.eventBus) return;
    _services.eventBus->NotifyButtonClicked("roll_button", Id());
    _services.eventBus->NotifyRollRequested();
}

void MOXInGameScreen::HandleScoreClicked() {
    // The buttons close before the request goes out, so a second tap on either of them cannot send
    // another decision for the same bust.
    LockBustedDecision();
    if (!_services.eventBus) return;
    _services.eventBus->NotifyButtonClicked("score_button", Id());
    _services.eventBus->NotifyScoreRequested();
}

void MOXInGameScreen::HandleRerollClicked() {
    // Locked before the gold moves: the spend's balance update must not open the button again.
    LockBustedDecision();
    if (!TrySpendRerollCost()) {
        // The spend was refused, so the decision is still open: the flag is cleared first, because
        // the refresh below would otherwise keep the reroll button shut. Score opens without a
        // condition, while reroll opens only if the balance covers the price. No event is sent, so
        // the match does not learn of the attempt.
        _bustedDecisionTaken = false;
        if (auto* score = _scoreButton.Get()) score->SetInteractable(true);
        RefreshRerollButtonInteractable();
        return;
    }
    if (!_services.eventBus) return;
    _services.eventBus->NotifyButtonClicked("reroll_button", Id());
    _services.eventBus->NotifyRerollRequested();
}

void MOXInGameScreen::HandleBackClicked() {
    if (!_services.eventBus) return;
    _services.eventBus->NotifyButtonClicked("back_button", Id());
    _services.eventBus->NotifyBackRequested();
}

void MOXInGameScreen::HandleSettingsClicked() {
    if (_services.eventBus) _services.eventBus->NotifyButtonClicked("settings_button", Id());
    // The popup is opened without waiting for it, so the click handler returns at once. It needs
    // only the UI system and opens even when there is no event bus.
    if (_services.uiSystem) _services.uiSystem->ShowAsync(SettingsPopupId, {}, true).Forget();
}

void MOXInGameScreen::LockBustedDecision() {
    _bustedDecisionTaken = true;
    if (auto* score = _scoreButton.Get()) score->SetInteractable(false);
    if (auto* reroll = _rerollButton.Get()) reroll->SetInteractable(false);
}

int64_t MOXInGameScreen::RerollPrice() const {
    // Without an economy config the price is 0, which CanAffordReroll and TrySpendRerollCost both
    // treat as free.
    return _services.economyConfig ? _services.economyConfig->RerollPriceGold : 0;
}

bool MOXInGameScreen::CanAffordReroll() const {
    if (_isRerollFree) return true;
    const int64_t price = RerollPrice();
    if (price <= 0) return true;
    // A paid reroll without a balance service counts as out of reach. The comparison includes
    // equality: at a price of 50, a balance of 50 is enough and 49 is not.
    return _services.balanceService && _services.balanceService->GetBalance() >= price;
}

bool MOXInGameScreen::TrySpendRerollCost() {
    const int64_t price = RerollPrice();
    // The free cases match those of CanAffordReroll and have to stay in step with it; otherwise an
    // open button could refuse its tap. For a paid reroll the answer of TrySpend decides, whatever
    // the button showed.
    if (_isRerollFree || price <= 0) return true;
    if (!_services.balanceService) return false;
    return _services.balanceService->TrySpend(price, "reroll");
}

void MOXInGameScreen::RefreshRerollButtonInteractable() {
    // Both conditions are needed: affordability alone would open the button again when a balance
    // update arrives after the decision, and the flag alone would offer a reroll that cannot be
    // paid for.
    if (auto* reroll = _rerollButton.Get()) reroll->SetInteractable(!_bustedDecisionTaken && CanAffordReroll());
}

void MOXInGameScreen::SetDefaultRerollText() {
    // Set before the refresh below, which reads it: with the old value a reroll that now costs
    // gold would still count as affordable.
    _isRerollFree = false;
    RefreshEconomyTexts();
    RefreshRerollButtonInteractable();
}

void MOXInGameScreen::SetTutorialRerollText() {
    // From here on RerollPrice is ignored both for the button and for the spend, until
    // SetDefaultRerollText clears the flag. The flag also makes the language handler write this
    // caption again.
    _isRerollFree = true;
    if (auto* caption = _rerollButtonText.Get()) caption->SetText(Localized("ui_reroll_free", "Reroll"));
    RefreshRerollButtonInteractable();
}

// --- visibility of the roll button and the busted decision ------------------------------------------------

void MOXInGameScreen::SetRollButtonVisible(bool visible) {
    // The counter rises for showing too, which is what cancels a pending hide. If a hide takes
    // request 1 and a show follows as request 2, the first timer wakes, finds 2 and does nothing.
    // Two hides in a row leave only the second one valid, so the delay counts from the latest
    // call.
    const int request = ++_rollButtonVisibilityRequestId;
    if (visible) {
        SetRollButtonActive(true);
    } else {
        HideAfterDelayAsync(true, request).Forget();
    }
}

void MOXInGameScreen::SetBustedDecisionButtonsVisible(bool visible, int32_t scoreValue) {
    // This counter is separate from the roll button's, so showing one group does not cancel a
    // pending hide of the other.
    const int request = ++_bustedDecisionVisibilityRequestId;
    if (visible) {
        SetBustedDecisionButtonsActive(true, scoreValue);
    } else {
        HideAfterDelayAsync(false, request).Forget();
    }
}

Engine::Task<> MOXInGameScreen::HideAfterDelayAsync(bool rollButton, int requestId) {
    // The wait is tied to the screen's destruction, so a cancelled delay does not go on to touch
    // its members. Even a delay of 0 passes through here, and the request number is therefore
    // checked after the wait, not before it, since newer calls may have come in meanwhile.
    co_await Engine::Delay(_bustedDecisionVisibilityDelay, DestroyCancellationToken());
    if (rollButton) {
        if (_rollButtonVisibilityRequestId == requestId) SetRollButtonActive(false);
    } else if (_bustedDecisionVisibilityRequestId == requestId) {
        SetBustedDecisionButtonsActive(false, 0);
    }
}

void MOXInGameScreen::SetRollButtonActive(bool active) {
    SetObjectActive(_rollButton.Get(), active);
}

void MOXInGameScreen::SetBustedDecisionButtonsActive(bool visible, int32_t scoreValue) {
    if (visible) {
        // A decision shown anew takes its taps again.
        _bustedDecisionTaken = false;
        if (auto* score = _scoreButton.Get()) score->SetInteractable(true);
    }
    SetObjectActive(_scoreButton.Get(), visible);
    SetObjectActive(_rerollButton.Get(), visible);
    // Comes after the flag has been cleared, so a new decision offers the reroll whenever it can
    // be paid. Placed earlier, it would still see the previous decision as taken and leave the
    // button shut.
    RefreshRerollButtonInteractable();
    if (auto* group = _bustedScoreObject.Get()) group->SetActive(visible);
    // The text is left alone on hiding, so the 0 that HideAfterDelayAsync passes is not shown as a
    // score.
    if (visible) {
        if (auto* text = _bustedScoreText.Get()) {
            text->SetText(Format(Localized("ui_busted_points", "{0} Points!"), {std::to_string(scoreValue)}));
        }
    }
}

// --- tiles -----------------------------------------------------------------------------------------------

void MOXInGameScreen::SetTileSelectionEnabled(bool enabled) {
    for (auto& tile : _playerTiles) {
        if (auto* t = tile.Get()) t->SetInteractable(enabled);
    }
}

void MOXInGameScreen::SetInputHeld(bool held) {
    // Above every button and tile, so a tap lands on nothing; nothing on the table changes its look.
    if (auto* shield = _inputShield.Get()) {
        shield->GetTransform().SetAsLastSibling();
        shield->SetActive(held);
    }
}

bool MOXInGameScreen::IsInputHeld() const {
    const auto* shield = _inputShield.Get();
    // Without a shield input cannot be held, so the answer is false even after SetInputHeld(true).
    return shield && shield->ActiveSelf();
}

// No list and an empty list both switch the player's tiles off. A list such as {0, 4} switches all
// of them on, not just those two, so the contents matter only in being there.
void MOXInGameScreen::SetClickableTiles(const std::optional<std::vector<int32_t>>& clickableIndices) {
    // Which tile fits the roll is the validator's answer per tap; here every open tile takes taps or none.
    SetTileSelectionEnabled(clickableIndices.has_value() && !clickableIndices->empty());
}

void MOXInGameScreen::HandleTileClicked(int tileIndex) {
    // Without a validator each tap is accepted. A refused tap only shakes the tile: it makes no
    // click sound here and sends no event. An accepted one does not change the tile either; its
    // look follows when UpdatePlayerTiles brings the new board.
    if (_tileClickValidator && !_tileClickValidator(tileIndex)) {
        PlayInvalidTileClickAnimation(tileIndex);
        return;
    }
    if (_services.audioManager) {
        _services.audioManager->PlaySFX(_services.audioConfig ? _services.audioConfig->MOXTileClickSound
                                                              : std::string());
    }
    if (_services.eventBus) _services.eventBus->NotifyTileToggled(tileIndex);
}

void MOXInGameScreen::PlayInvalidTileClickAnimation(int tileIndex) {
    if (tileIndex < 0 || static_cast<size_t>(tileIndex) >= _playerTiles.size()) return;
    // One sign for both, so the tile and its number shake the same way.
    const int sign = TileMotion::DrawDirectionSign();
    const auto index = static_cast<size_t>(tileIndex);
    if (auto* tile = _playerTiles[index].Get()) tile->PlayInvalidClickAnimation(sign);
    if (index < _playerTileTexts.size()) {
        if (auto* text = _playerTileTexts[index].Get()) text->PlayInvalidClickAnimation(sign);
    }
}

// --- effects ---------------------------------------------------------------------------------------------

Engine::Task<> MOXInGameScreen::PlayBustedAnimationAsync() {
    if (!_services.uiSystem) co_return;
    // The local copy keeps the UI system alive across the wait, even if SetServices replaces the
    // collaborators or the screen goes away meanwhile. PlayScoreCommitAnimationAsync does the
    // same.
    auto ui = _services.uiSystem;
    co_await ui->ShowAsync(BustedOverlayId, {}, false);
}

Engine::Task<> MOXInGameScreen::PlayScoreCommitAnimationAsync() {
    if (!_services.uiSystem) co_return;
    auto ui = _services.uiSystem;
    co_await ui->ShowAsync(ScoreCommitOverlayId, {}, false);
}

Engine::Task<> MOXInGameScreen::AnimateTileScoresAsync(std::vector<int32_t> tileIndices, bool isPlayer,
                                                       int32_t newRoundScore) {
    const auto& tiles = isPlayer ? _playerTiles : _opponentTiles;
    auto* panel = (isPlayer ? _playerProfile : _opponentProfile).Get();
    std::vector<Engine::Vector3> starts;
    std::vector<int> values;
    for (int32_t index : tileIndices) {
        // Unknown indices and missing tiles are skipped before anything is stored, so starts and
        // values stay paired by position. With 12 tiles, the indices {2, 40, 4} give two starting
        // points and the values {3, 5}.
        if (index < 0 || static_cast<size_t>(index) >= tiles.size()) continue;
        auto* tile = tiles[static_cast<size_t>(index)].Get();
        if (tile == nullptr) continue;
        starts.push_back(tile->GetVisualCenterWorldPosition());
        values.push_back(index + 1);
    }
    if (panel == nullptr) co_return;
    // The panel is called even when no tile was usable, so the new round score still reaches it.
    // The lists are moved in and must not be read afterwards.
    co_await panel->AnimateTileScoresAsync(std::move(starts), std::move(values), newRoundScore);
}

Engine::Task<> MOXInGameScreen::AnimateRoundToTotalAsync(bool isPlayer, int32_t roundScore, int32_t newTotalScore) {
    auto* panel = (isPlayer ? _playerProfile : _opponentProfile).Get();
    if (panel == nullptr) co_return;
    co_await panel->AnimateRoundToTotalAsync(roundScore, newTotalScore);
}

Engine::Task<> MOXInGameScreen::PlayAppearAnimationAsync() {
    auto* appear = AppearAnimation();
    if (appear == nullptr) co_return;
    // Rewound first, so that a repeated appearance plays from its start and not from the end state
    // of the last one.
    appear->Rewind();
    co_await appear->PlayAsync(true);
}

// --- hints -----------------------------------------------------------------------------------------------

void MOXInGameScreen::PlayHintOnTile(int32_t tileIndex, Callback onComplete) {
    if (tileIndex < 0 || static_cast<size_t>(tileIndex) >= _playerTiles.size() ||
        _playerTiles[static_cast<size_t>(tileIndex)].Get() == nullptr) {
        // With no tile to animate, the callback runs before this method returns, so a caller
        // waiting for the hint is not held up.
        if (onComplete) onComplete();
        return;
    }
    const auto index = static_cast<size_t>(tileIndex);
    // The tile and its number animate separately, and onComplete must wait for both. Each copy of
    // step shares this one counter: the first to finish takes it from 2 to 1, the second to 0, and
    // only then does the callback run. A plain int captured by value would give each copy its own
    // count, and zero would not be reached.
    auto countdown = std::make_shared<int>(2);
    auto step = [countdown, onComplete = std::move(onComplete)] {
        if (--*countdown == 0 && onComplete) onComplete();
    };
    _playerTiles[index]->PlayHintAnimation(step);
    auto* text = index < _playerTileTexts.size() ? _playerTileTexts[index].Get() : nullptr;
    if (text != nullptr) {
        text->PlayHintAnimation(step);
    } else {
        // There is no number to wait for, so its share of the count is settled here; otherwise the
        // counter would stop at 1 and onComplete would not run.
        step();
    }
}

void MOXInGameScreen::PlayButtonPulseHint(Engine::Button* button, Callback onComplete) {
    auto* tweens = Engine::TweenManager::Current();
    // A pulse on a hidden button would not be seen, so a missing or inactive button, or the lack
    // of a tween manager, reports completion at once.
    if (button == nullptr || !button->GetGameObject().ActiveInHierarchy() || tweens == nullptr) {
        if (onComplete) onComplete();
        return;
    }
    Engine::Ref<Engine::Transform> target = &button->GetTransform();
    const Engine::Vector3 rest = target->LocalScale();
    Engine::Sequence pulse = tweens->NewSequence();
    // The button grows by a tenth in 0.15 seconds and shrinks again in 0.2, so the callback
    // appended after both steps comes after 0.35 seconds. The factor applies to the current scale:
    // 0.8 grows to 0.88.
    pulse.Append(Engine::TransformTweens::Scale(target, rest * 1.1f, 0.15f).SetEase(Engine::Ease::OutSine));
    pulse.Append(Engine::TransformTweens::Scale(target, rest, 0.2f).SetEase(Engine::Ease::InSine));
    if (onComplete) pulse.AppendCallback(std::move(onComplete));
}

void MOXInGameScreen::PlayHintOnRollButton(Callback onComplete) {
    PlayButtonPulseHint(_rollButton.Get(), std::move(onComplete));
}

void MOXInGameScreen::PlayHintOnBustedButtons(Callback onComplete) {
    auto countdown = std::make_shared<int>(2);
    auto step = [countdown, onComplete = std::move(onComplete)] {
        if (--*countdown == 0 && onComplete) onComplete();
    };
    // PlayButtonPulseHint runs step at once for a button it cannot pulse, so the count reaches 0
    // in every mix: with one button hidden onComplete follows the other's pulse, and with both
    // hidden it runs before this method returns.
    PlayButtonPulseHint(_scoreButton.Get(), step);
    PlayButtonPulseHint(_rerollButton.Get(), step);
}

void MOXInGameScreen::StopAllHints() {
    // PlayHintOnTile works on the player's tiles alone, so the opponent's have no hint to stop.
    for (auto& tile : _playerTiles) {
        if (auto* t = tile.Get()) t->StopHintAnimation(true);
    }
    for (auto& text : _playerTileTexts) {
        if (auto* t = text.Get()) t->StopHintAnimation(true);
    }
}

}  // namespace ZAV::Runtime::Core
