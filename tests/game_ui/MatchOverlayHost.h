#pragma once
// The UI framework host with the table's templates, for the overlays that open and coach a match: the
// scene's dice from their template.

#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TemplateRegistry.h"
#include "game_ui/TableTemplates.h"
#include "game_ui/dice/DiceController.h"
#include "game_ui/dice/DiceTemplate.h"
#include "save/records/MOXPlayerDataData.h"
#include "support/LoadedRecord.h"
#include "support/UIFrameworkHost.h"
#include "ui/system/IUISystem.h"

#include <memory>
#include <string>

namespace MatchOverlayTest {

using ZAV::SaveSystem::SaveString;

using TestSupport::Square;

// The UI system as a service the overlays do not own.
inline std::shared_ptr<ZAV::Runtime::Services::IUISystem> Borrowed(TestSupport::UIFrameworkHost& host) {
    return std::shared_ptr<ZAV::Runtime::Services::IUISystem>(std::shared_ptr<void>(), host.system);
}

// The scene's two dice without animators: they land at once.
inline ZAV::Runtime::GameUI::DiceController* MakeDice(std::shared_ptr<ZAV::Runtime::Core::EventBus> bus) {
    Engine::TemplateRegistry registry;
    auto made = ZAV::Runtime::GameUI::RegisterDiceTemplate(registry, {nullptr, Square("dice/classic_texture")});
    auto* dice = made->Instantiate()->GetComponent<ZAV::Runtime::GameUI::DiceController>();
    dice->SetTextureLoader(
        [](const std::string& key, ZAV::Runtime::GameUI::DiceController::TextureCallback done) { done(Square(key)); });
    dice->SetServices(std::move(bus), nullptr, nullptr, nullptr);
    return dice;
}

}  // namespace MatchOverlayTest
