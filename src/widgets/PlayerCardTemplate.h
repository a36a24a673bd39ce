#pragma once
// The player card's look: avatar in its frame with the name beside it. Built alone (the menus' card) and
// inside the match panels, whose widget derives from the card.

#include "widgets/ProfileWidget.h"
#include "widgets/TemplateKit.h"

namespace ZAV::Runtime::Core {

ProfileWidget* BuildPlayerCard(Engine::GameObject& root, ProfileWidget* card, const Kit::SpriteLookup& sprites,
                               Engine::Color nameColor);

}  // namespace ZAV::Runtime::Core
