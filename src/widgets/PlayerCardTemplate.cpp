/*
 * Builds the card's objects under the given root and hands them to a card widget that the caller
 * has already created, then returns that same widget. The card must not be null, and its behaviour
 * stays in the widget.
 */
#include "widgets/PlayerCardTemplate.h"

#include "engine/ui/Button.h"

namespace ZAV::Runtime::Core {

ProfileWidget* BuildPlayerCard(Engine::GameObject& root, ProfileWidget* card, const Kit::SpriteLookup& sprites,
                               Engine::Color nameColor) {
    auto sprite = [&sprites](const std::string& key) { return sprites ? sprites(key) : nullptr; };
    auto* frameRect = Kit::Rect(root, "Frame", {150, 150}, {90, 0}, {0, 0.5f});
    auto* avatarRect = Kit::Rect(frameRect->GetGameObject(), "Avatar", {124, 124});
    auto* avatar = Kit::Picture(avatarRect, sprite("art/avatars/avatar_01"));
    auto* frame = Kit::Picture(Kit::Stretch(frameRect->GetGameObject(), "Ring"), sprite("art/avatars/avatar_frame"));
    // Placed by centres: the frame covers 15 to 165 from the left edge and the name 185 to 515,
    // leaving a gap of 20.
    auto* nameRect = Kit::Rect(root, "Name", {330, 60}, {350, 28}, {0, 0.5f});
    auto* name = Kit::Label(nameRect, "Player", 44, nameColor, true, Engine::TextAlignH::Left);
    auto* button = root.AddComponent<Engine::Button>();
    card->SetProfileImage(avatar);
    card->SetFrameImage(frame);
    card->SetNameText(name);
    card->SetButton(button);
    card->SetFallbackSprite(sprite("art/avatars/avatar_01"));
    return card;
}

}  // namespace ZAV::Runtime::Core
