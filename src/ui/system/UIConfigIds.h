#pragma once
// The text ids under which the game asks the UI system for its elements.

#include "ui/system/EUIId.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ZAV::Runtime::Services {

class UIConfigIds {
public:
    UIConfigIds() = delete;

    static constexpr std::string_view MainMenu = "main-menu";
    static constexpr std::string_view InGame = "in-game";
    static constexpr std::string_view Loading = "loading";
    static constexpr std::string_view Shop = "shop";
    static constexpr std::string_view MoneyEarnOverlay = "money-earn-overlay";
    static constexpr std::string_view ShopInfoOverlay = "shop-info-overlay";
    static constexpr std::string_view EndGame = "end-game";
    static constexpr std::string_view Matchmake = "matchmake";
    static constexpr std::string_view BustedAnimOverlay = "busted-anim-overlay";
    static constexpr std::string_view TutorialOverlay = "tutorial-overlay";
    static constexpr std::string_view ScoreCommitOverlay = "score-commit-overlay";
    static constexpr std::string_view Profile = "profile";
    static constexpr std::string_view Quit = "quit";
    static constexpr std::string_view Settings = "settings";
    static constexpr std::string_view InsufficientFunds = "insufficient-funds";
    static constexpr std::string_view Checkout = "checkout";

    // A switch rather than a table in step with the enumeration: the build's -Werror=switch names any
    // EUIId left without an id here. Empty for a value outside the enumeration.
    static constexpr std::string_view Of(EUIId id) {
        switch (id) {
            case EUIId::MAIN_MENU:
                return MainMenu;
            case EUIId::IN_GAME:
                return InGame;
            case EUIId::LOADING:
                return Loading;
            case EUIId::SHOP:
                return Shop;
            case EUIId::MONEY_EARN_OVERLAY:
                return MoneyEarnOverlay;
            case EUIId::SHOP_INFO_OVERLAY:
                return ShopInfoOverlay;
            case EUIId::END_GAME:
                return EndGame;
            case EUIId::MATCHMAKE:
                return Matchmake;
            case EUIId::BUSTED_ANIM_OVERLAY:
                return BustedAnimOverlay;
            case EUIId::TUTORIAL_OVERLAY:
                return TutorialOverlay;
            case EUIId::SCORE_COMMIT_OVERLAY:
                return ScoreCommitOverlay;
            case EUIId::PROFILE:
                return Profile;
            case EUIId::QUIT:
                return Quit;
            case EUIId::SETTINGS:
                return Settings;
            case EUIId::INSUFFICIENT_FUNDS:
                return InsufficientFunds;
            case EUIId::CHECKOUT:
                return Checkout;
        }
        return {};
    }
    // As Of, but a value outside the enumeration throws std::out_of_range naming the parameter "id".
    static std::string_view GetId(EUIId id) {
        const std::string_view text = Of(id);
        if (text.empty()) {
            throw std::out_of_range("id: " + std::to_string(static_cast<int32_t>(id)) + " is not a UI id");
        }
        return text;
    }
};

inline std::string_view ToId(EUIId id) {
    return UIConfigIds::GetId(id);
}

}  // namespace ZAV::Runtime::Services
