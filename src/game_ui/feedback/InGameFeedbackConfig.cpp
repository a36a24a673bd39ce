/*
 * Turns a cleared-line count and a full-board flag into a category, and tests that category
 * against a condition's list.
 */
#include "game_ui/feedback/InGameFeedbackConfig.h"

#include <algorithm>

namespace ZAV::Runtime::Core {

LineClearCategory InGameFeedbackConfig::ResolveCategory(int linesCleared, bool isFullBoardClear) {
    if (isFullBoardClear) return LineClearCategory::FullBoardClear;
    // The cast relies on the enumerators 1 to 4 equalling the line counts; 5 lines without a full
    // clear give None.
    if (linesCleared >= 1 && linesCleared <= 4) return static_cast<LineClearCategory>(linesCleared);
    return LineClearCategory::None;
}

bool LineClearCondition::Matches(int linesCleared, bool isFullBoardClear) const {
    // An empty list matches nothing, not even a full-board clear.
    if (_categories.empty()) return false;
    LineClearCategory category = LineClearCategory::FullBoardClear;
    if (!isFullBoardClear) {
        if (linesCleared < 1 || linesCleared > 4) return false;
        category = static_cast<LineClearCategory>(linesCleared);
    }
    return std::find(_categories.begin(), _categories.end(), category) != _categories.end();
}

}  // namespace ZAV::Runtime::Core
