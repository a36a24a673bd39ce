#pragma once
// "matchmake": opens every new match. The opponent card flicks through the avatars and slows down, the
// opponent the driver drew is revealed, then one die per side is rolled until the two differ; the
// higher face begins. It chooses nothing about the opponent and only closes when the driver hides it.

#include "core/table/IMatchmakeOverlay.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"
#include "ui/elements/BaseOverlay.h"
#include "widgets/ProfileWidget.h"

#include <memory>
#include <string>

namespace ZAV::SaveSystem {
class IMOXPlayerDataData;
}  // namespace ZAV::SaveSystem

namespace ZAV::Runtime::Services {
class IUISystem;
class ProfileAvatarService;
}  // namespace ZAV::Runtime::Services

namespace ZAV::Runtime::GameUI {
class DiceController;
}  // namespace ZAV::Runtime::GameUI

namespace ZAV::Runtime::Core {

class MatchmakeOverlay : public Services::BaseOverlay, public IMatchmakeOverlay {
public:
    static constexpr const char* ROLLING_TEXT = "Rolling dice to determine who goes first.";

    struct Tuning {
        float avatarCycleDuration = 0.15f;  // 0.1..0.3
        float searchDuration = 2.5f;        // 1..4
        float postDiceRevealDelay = 0.5f;   // 0..1
        float tieRerollDelay = 1.5f;        // 0..2
        float postResultDelay = 1.0f;       // 0..2
    };

    void Construct(Engine::Resolver& resolver) override;
    void SetServices(std::shared_ptr<Services::ProfileAvatarService> avatars,
                     std::shared_ptr<SaveSystem::IMOXPlayerDataData> playerData,
                     std::shared_ptr<Services::IUISystem> uiSystem, GameUI::DiceController* dice);
    void SetProfiles(ProfileWidget* player, ProfileWidget* opponent) {
        _playerProfile = player;
        _opponentProfile = opponent;
    }
    void SetStatusText(Engine::Text* text) { _statusText = text; }
    // Values outside their ranges are brought into them.
    void SetTuning(const Tuning& tuning);
    const Tuning& GetTuning() const { return _tuning; }

    Engine::Task<> ShowAsync(bool playAnimation = false) override;
    // Only the match driver closes it: hidden by Back, the match would go on unseen behind it.
    bool OnBackPressed() override { return true; }
    void ConfigurePlayerProfile(int32_t avatarIndex) override;
    void ClearForcedOrderRoll() override;
    void ConfigureForcedOrderRoll(int32_t playerTotal, int32_t opponentTotal) override;
    Engine::Task<> RunMatchmakeSequenceAsync(std::string opponentName, int32_t opponentAvatarIndex,
                                             Engine::CancellationToken cancellation) override;
    int32_t ResultFirstPlayerIndex() const override { return _resultFirstPlayerIndex; }
    int32_t ResultPlayerTotal() const { return _resultPlayerTotal; }
    int32_t ResultOpponentTotal() const { return _resultOpponentTotal; }
    std::string StatusText() const;

private:
    Engine::Task<> PlayOpponentSearchAnimationAsync(Engine::CancellationToken token);
    Engine::Task<> RollDiceForOrderAsync(Engine::CancellationToken token);
    void StoreResult(int32_t player, int32_t opponent);
    void SetStatus(const std::string& text);

    std::shared_ptr<Services::ProfileAvatarService> _avatarService;
    std::shared_ptr<SaveSystem::IMOXPlayerDataData> _playerData;
    std::shared_ptr<Services::IUISystem> _uiSystem;
    Engine::Ref<GameUI::DiceController> _dices;
    Engine::Ref<ProfileWidget> _playerProfile;
    Engine::Ref<ProfileWidget> _opponentProfile;
    Engine::Ref<Engine::Text> _statusText;
    Tuning _tuning;

    int32_t _resultPlayerTotal = 0;
    int32_t _resultOpponentTotal = 0;
    int32_t _resultFirstPlayerIndex = 0;
    bool _hasForcedOrderRoll = false;
    int32_t _forcedPlayerTotal = 0;
    int32_t _forcedOpponentTotal = 0;
};

}  // namespace ZAV::Runtime::Core
