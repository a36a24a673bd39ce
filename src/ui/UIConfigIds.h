/*
 * Maps UI enumeration values to text ids by using the value as an index into one table. Of reads
 * the table directly, GetId checks the range first, and ToId is a free-function shorthand for
 * GetId.
 */
#pragma once
// The text ids under which the game asks the UI system for its elements, in the order of EUIId.

#include "ui/EUIId.h"

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ZAV::Runtime::Services {

// The named constants and the table share the same strings, so code may use either a constant or
// an enumeration value and reach the same element.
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

    // No range check: the caller must pass a listed value. In a constant expression a bad index
    // fails to compile, at run time it is undefined behaviour.
    static constexpr std::string_view Of(EUIId id) { return ALL[static_cast<size_t>(id)]; }
    // As Of, but a value outside the enumeration throws std::out_of_range naming the parameter "id".
    static std::string_view GetId(EUIId id) {
        // Signed, so a negative value is caught by the test below and appears unchanged in the
        // message instead of as a huge number.
        const auto index = static_cast<int32_t>(id);
        // With 15 entries the valid indices are 0 to 14; 3 returns "shop", and 15 throws.
        if (index < 0 || index >= static_cast<int32_t>(ALL.size())) {
            throw std::out_of_range("id: " + std::to_string(index) + " is not a UI id");
        }
        return ALL[static_cast<size_t>(index)];
    }

private:
    // Position is the mapping: entry n must belong to the EUIId of value n, so inserting or
    // reordering on one side alone shifts the ids after it. Raise the size with each new entry.
    // Too small a size does not compile, but too large a one does and leaves empty ids at the end.
    static constexpr std::array<std::string_view, 15> ALL{MainMenu,
                                                          InGame,
                                                          Loading,
                                                          Shop,
                                                          MoneyEarnOverlay,
                                                          ShopInfoOverlay,
                                                          EndGame,
                                                          Matchmake,
                                                          BustedAnimOverlay,
                                                          TutorialOverlay,
                                                          ScoreCommitOverlay,
                                                          Profile,
                                                          Quit,
                                                          Settings,
                                                          InsufficientFunds};
};

// Goes through the checked lookup, so it throws std::out_of_range for a value outside the table.
inline std::string_view ToId(EUIId id) {
    return UIConfigIds::GetId(id);
}

}  // namespace ZAV::Runtime::Services
