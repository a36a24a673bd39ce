/*
 * Keeps a card's picture, name, frame and tap in step with the profile. The avatar setters end in
 * ApplyAvatar, either directly or through ShowAvatarFromService, which turns an index into a
 * sprite. ApplyAvatar records what is shown and may broadcast it to the other cards of the current
 * player through a static event. Configure supplies the services and renews the subscriptions,
 * Start hooks up the button, and OnDestroy drops the subscriptions, whose handlers capture this.
 */
#include "widgets/ProfileWidget.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "save/records/IMOXPlayerDataData.h"
#include "ui/system/IUISystem.h"
#include "ui/system/ProfileAvatarService.h"

#include <algorithm>

namespace ZAV::Runtime::Core {

// A function-local static gives one event for the whole process, created at first use.
Engine::Event<ProfileWidget::SpritePtr, int>& ProfileWidget::AvatarChanged() {
    static Engine::Event<SpritePtr, int> event;
    return event;
}

Engine::Event<std::string>& ProfileWidget::PlayerNameChanged() {
    static Engine::Event<std::string> event;
    return event;
}

ProfileWidget::~ProfileWidget() = default;

void ProfileWidget::Start() {
    BaseWidget::Start();
    // The button is looked up here once, so it has to be set before Start; one set later gets no
    // click handler.
    if (auto* button = _button.Get()) _clickSubscription = button->OnClick().Subscribe([this] { HandleClick(); });
    RefreshFrame();
}

void ProfileWidget::OnDestroy() {
    _clickSubscription = {};
    _avatarChangedSubscription = {};
    _nameChangedSubscription = {};
    _avatarsLoadedSubscription = {};
}

void ProfileWidget::Configure(std::shared_ptr<Services::IUISystem> uiSystem,
                              std::shared_ptr<Services::ProfileAvatarService> avatarService,
                              std::shared_ptr<SaveSystem::IMOXPlayerDataData> playerData, bool isCurrentPlayer) {
    // Dropped before the service is replaced, so a late load of the previous service can't refresh
    // the newly configured card.
    _avatarsLoadedSubscription = {};
    _uiSystem = std::move(uiSystem);
    _avatarService = std::move(avatarService);
    _playerData = std::move(playerData);
    _isCurrentPlayer = isCurrentPlayer;
    RenewBroadcastSubscriptions();
    // A missing save or a negative saved index becomes 0. For another player's card the saved
    // index is ignored and the earlier request stands.
    if (_isCurrentPlayer) _desiredAvatarIndex = std::max(0, _playerData ? _playerData->GetAvatarIndex() : 0);
    ShowAvatarFromService(false);
    if (_avatarService && !_avatarService->IsLoaded()) {
        _avatarsLoadedSubscription = _avatarService->AvatarsLoaded().Subscribe([this] {
            // Once: the load is reported after it happened, and a later load changes nothing here.
            _avatarsLoadedSubscription = {};
            ShowAvatarFromService(true);
        });
    }
}

void ProfileWidget::RenewBroadcastSubscriptions() {
    _avatarChangedSubscription = {};
    _nameChangedSubscription = {};
    if (!_isCurrentPlayer) return;
    _avatarChangedSubscription = AvatarChanged().Subscribe([this](SpritePtr sprite, int index) {
        if (!_isCurrentPlayer) return;
        // Shown without echoing the broadcast back to every other card.
        _suppressBroadcast = true;
        ApplyAvatar(std::move(sprite), index, true);
        _suppressBroadcast = false;
    });
    _nameChangedSubscription = PlayerNameChanged().Subscribe([this](const std::string& name) {
        if (_isCurrentPlayer) SetName(name);
    });
}

// With 8 avatars, a request for 12 shows index 7. If that sprite is missing, the first avatar is
// shown as index 0, and if that is null too, the fallback sprite. The clamp works on a local copy,
// so a request made before the avatars load is looked up again in full afterwards.
void ProfileWidget::ShowAvatarFromService(bool broadcast) {
    int index = std::max(0, _desiredAvatarIndex);
    broadcast = broadcast && _isCurrentPlayer;
    if (!_avatarService || !_avatarService->IsLoaded()) {
        ApplyAvatar(nullptr, index, false);
        return;
    }
    const auto& avatars = _avatarService->Avatars();
    if (!avatars.empty()) {
        index = std::min(index, static_cast<int>(avatars.size()) - 1);
        SpritePtr sprite;
        if (_avatarService->TryGetSprite(index, sprite) && sprite) {
            ApplyAvatar(sprite, index, broadcast);
            return;
        }
        if (avatars.front()) {
            ApplyAvatar(avatars.front(), 0, broadcast);
            return;
        }
    }
    ApplyAvatar(nullptr, index, false);
}

void ProfileWidget::ApplyAvatar(SpritePtr sprite, int index, bool broadcast) {
    auto* image = _profileImage.Get();
    if (!image) {
        Engine::Log::Error("[ProfileWidget] _profileImage is not assigned.");
        return;
    }
    // With no fallback either, the sprite stays null and the image is disabled and hidden below.
    if (!sprite) sprite = _fallbackSprite;
    _currentSprite = sprite;
    _currentSpriteIndex = index;
    image->SetSprite(sprite);
    image->SetPreserveAspect(true);
    image->SetEnabled(sprite != nullptr);
    image->GetGameObject().SetActive(sprite != nullptr);
    RefreshFrame();
    // A subscribed sender receives its own broadcast. Its handler sets _suppressBroadcast and
    // calls ApplyAvatar again, and this test ends the round there instead of recursing.
    if (broadcast && _isCurrentPlayer && !_suppressBroadcast) AvatarChanged().Invoke(sprite, index);
}

void ProfileWidget::RefreshFrame() {
    auto* frame = _frameImage.Get();
    if (!frame) return;
    frame->SetEnabled(_showFrame);
    frame->GetGameObject().SetActive(_showFrame);
    if (_showFrame) frame->SetColor({255, 255, 255, 255});
}

void ProfileWidget::SetName(const std::string& name) {
    auto* text = _nameText.Get();
    if (!text) return;
    // A name is the player's own text: "<size=200>" typed into it is shown, never obeyed.
    text->SetRichText(false);
    text->SetText(name);
}

void ProfileWidget::SetAvatarFromIndex(int avatarIndex, bool broadcast) {
    _desiredAvatarIndex = std::max(0, avatarIndex);
    ShowAvatarFromService(broadcast);
}

void ProfileWidget::SetAvatar(SpritePtr sprite, int index) {
    ApplyAvatar(std::move(sprite), index, _isCurrentPlayer);
}

void ProfileWidget::SetProfilePreview(SpritePtr sprite, int index) {
    ApplyAvatar(std::move(sprite), index, false);
}

void ProfileWidget::SetProfileSprite(SpritePtr sprite) {
    // Swaps the picture but keeps the current index, so the two need not match the service's list.
    ApplyAvatar(std::move(sprite), _currentSpriteIndex, false);
}

void ProfileWidget::ClearAvatar() {
    // Clearing shows the fallback sprite when there is one; the index -1 tells this apart from a
    // chosen avatar.
    ApplyAvatar(nullptr, -1, false);
}

void ProfileWidget::SetVisible(bool visible) {
    GetGameObject().SetActive(visible);
}

void ProfileWidget::SetInteractable(bool interactable) {
    if (auto* button = _button.Get()) button->SetInteractable(interactable);
    _isInteractable = interactable;
}

void ProfileWidget::SetFrameVisible(bool visible) {
    if (visible == _showFrame) return;
    _showFrame = visible;
    RefreshFrame();
}

void ProfileWidget::SetIsCurrentPlayer(bool isCurrentPlayer) {
    if (isCurrentPlayer == _isCurrentPlayer) return;
    _isCurrentPlayer = isCurrentPlayer;
    // This changes who the card listens to, not what it shows: the current picture and name stay
    // until the next update.
    RenewBroadcastSubscriptions();
}

// The flag is tested here as well as set on the button, so a card without a button keeps the same
// state. Listeners hear the click before the element, if an id is set, is opened.
void ProfileWidget::HandleClick() {
    if (!_isInteractable) return;
    _clicked.Invoke();
    if (!_uiElementIdToOpen.empty() && _uiSystem) _uiSystem->ShowAsync(_uiElementIdToOpen, {}, true).Forget();
}

}  // namespace ZAV::Runtime::Core
