/*
 * Declares a card that is first given its scene references, then its services through Configure,
 * and afterwards changed through setters. It separates what was asked for, the desired index, from
 * what is on show, the current sprite and index, because avatars may load later than the request.
 * Scene parts are held through Ref handles and services through shared pointers. The subscriptions
 * are members, so handlers can be dropped or replaced one by one.
 */
#pragma once
// The player card: avatar, name, optional frame and tap. A card of the current player follows the saved
// avatar and the process-wide avatar and name broadcasts, so every such card changes at once when the
// profile is saved.

#include "engine/core/Event.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/elements/BaseWidget.h"

#include <memory>
#include <string>

namespace ZAV::SaveSystem {
class IMOXPlayerDataData;
}  // namespace ZAV::SaveSystem

namespace ZAV::Runtime::Services {
class IUISystem;
class ProfileAvatarService;
}  // namespace ZAV::Runtime::Services

namespace ZAV::Runtime::Core {

class ProfileWidget : public Services::BaseWidget {
public:
    using SpritePtr = std::shared_ptr<Engine::Sprite>;

    ~ProfileWidget() override;

    // Template references and settings.
    void SetButton(Engine::Button* button) { _button = button; }
    void SetFrameImage(Engine::Image* frame) { _frameImage = frame; }
    void SetProfileImage(Engine::Image* image) { _profileImage = image; }
    void SetNameText(Engine::Text* text) { _nameText = text; }
    // Used at the next avatar change; setting it does not redraw the card.
    void SetFallbackSprite(SpritePtr sprite) { _fallbackSprite = std::move(sprite); }
    void SetUIElementIdToOpen(std::string id) { _uiElementIdToOpen = std::move(id); }

    void Configure(std::shared_ptr<Services::IUISystem> uiSystem,
                   std::shared_ptr<Services::ProfileAvatarService> avatarService,
                   std::shared_ptr<SaveSystem::IMOXPlayerDataData> playerData, bool isCurrentPlayer);
    void SetName(const std::string& name);
    // A negative index counts as 0 and one past the end as the last avatar. The broadcast flag has
    // effect just for a current player's card.
    void SetAvatarFromIndex(int avatarIndex, bool broadcast);
    // Broadcasts when this is a current player's card; SetProfilePreview shows the same thing on
    // this card alone.
    void SetAvatar(SpritePtr sprite, int index);
    void SetProfilePreview(SpritePtr sprite, int index);
    void SetProfileSprite(SpritePtr sprite);
    void ClearAvatar();
    void SetVisible(bool visible);
    void SetInteractable(bool interactable);
    void SetFrameVisible(bool visible);
    void SetIsCurrentPlayer(bool isCurrentPlayer);

    // The sprite really on show, so it may be the fallback, or null when the image is hidden.
    const SpritePtr& CurrentSprite() const { return _currentSprite; }
    int CurrentSpriteIndex() const { return _currentSpriteIndex; }
    bool IsCurrentPlayer() const { return _isCurrentPlayer; }
    Engine::Event<>& Clicked() { return _clicked; }

    static Engine::Event<SpritePtr, int>& AvatarChanged();
    static Engine::Event<std::string>& PlayerNameChanged();
    // Needs no card of its own: it reaches the cards subscribed at that moment, and a card
    // configured later does not receive it.
    static void BroadcastAvatarChanged(SpritePtr sprite, int index) {
        AvatarChanged().Invoke(std::move(sprite), index);
    }
    static void BroadcastPlayerNameChanged(const std::string& name) { PlayerNameChanged().Invoke(name); }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void RenewBroadcastSubscriptions();
    void ShowAvatarFromService(bool broadcast);
    void ApplyAvatar(SpritePtr sprite, int index, bool broadcast);
    void RefreshFrame();
    void HandleClick();

    Engine::Ref<Engine::Button> _button;
    Engine::Ref<Engine::Image> _frameImage;
    Engine::Ref<Engine::Image> _profileImage;
    Engine::Ref<Engine::Text> _nameText;
    SpritePtr _fallbackSprite;
    bool _showFrame = true;
    bool _isInteractable = true;
    std::string _uiElementIdToOpen;
    // True from the start, but listening to broadcasts begins in Configure, or when
    // SetIsCurrentPlayer changes the value.
    bool _isCurrentPlayer = true;

    std::shared_ptr<Services::IUISystem> _uiSystem;
    std::shared_ptr<Services::ProfileAvatarService> _avatarService;
    std::shared_ptr<SaveSystem::IMOXPlayerDataData> _playerData;

    SpritePtr _currentSprite;
    // -1 until an avatar is applied, and again after ClearAvatar.
    int _currentSpriteIndex = -1;
    // True just while a received avatar broadcast is being applied.
    bool _suppressBroadcast = false;
    // The request before it is limited to the list's size; -1 until one is made, which is looked
    // up as 0.
    int _desiredAvatarIndex = -1;

    Engine::Event<> _clicked;
    Engine::Subscription _clickSubscription;
    Engine::Subscription _avatarChangedSubscription;
    Engine::Subscription _nameChangedSubscription;
    Engine::Subscription _avatarsLoadedSubscription;
};

}  // namespace ZAV::Runtime::Core
