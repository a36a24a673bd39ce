/*
 * Fills the end-of-match parts of a player card, skipping a part whose reference is empty.
 */
#include "game_ui/EndGameProfileWidget.h"

#include "localization/LocalizationManager.h"

#include <string>

namespace ZAV::Runtime::Core {

void EndGameProfileWidget::ConfigureEndGame(int score, int winStreak, bool isWinner) {
    if (auto* text = _scoreText.Get()) text->SetText(std::to_string(score));
    if (auto* text = _winStreakText.Get()) {
        std::string line;
        // A streak of 0 or less blanks the line, so an earlier showing's streak does not linger.
        if (winStreak > 0) {
            line = Localization::LocalizationManager::GetLocalizedText("ui_end_game_win_streak");
            if (auto at = line.find("{0}"); at != std::string::npos) line.replace(at, 3, std::to_string(winStreak));
        }
        text->SetText(line);
    }
    if (auto* label = _winnerLabel.Get()) label->SetActive(isWinner);
}

}  // namespace ZAV::Runtime::Core
