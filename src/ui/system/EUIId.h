#pragma once

#include <cstdint>

namespace ZAV::Runtime::Services {

// The game's UI elements; UIConfigIds::Of gives their text ids.
enum class EUIId : int32_t {
    MAIN_MENU = 0,
    IN_GAME = 1,
    LOADING = 2,
    SHOP = 3,
    MONEY_EARN_OVERLAY = 4,
    SHOP_INFO_OVERLAY = 5,
    END_GAME = 6,
    MATCHMAKE = 7,
    BUSTED_ANIM_OVERLAY = 8,
    TUTORIAL_OVERLAY = 9,
    SCORE_COMMIT_OVERLAY = 10,
    PROFILE = 11,
    QUIT = 12,
    SETTINGS = 13,
    INSUFFICIENT_FUNDS = 14,
    CHECKOUT = 15,
};

}  // namespace ZAV::Runtime::Services
