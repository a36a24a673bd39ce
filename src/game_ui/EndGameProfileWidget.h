#pragma once
// A player card of the end-of-match overlay: the card with the player's final total, the win streak and
// a winner flag.

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"
#include "widgets/ProfileWidget.h"

namespace ZAV::Runtime::Core {

class EndGameProfileWidget : public ProfileWidget {
public:
    // Template references.
    void SetWinnerLabel(Engine::GameObject* label) { _winnerLabel = label; }
    void SetScoreText(Engine::Text* text) { _scoreText = text; }
    void SetWinStreakText(Engine::Text* text) { _winStreakText = text; }

    void ConfigureEndGame(int score, int winStreak, bool isWinner);

private:
    Engine::Ref<Engine::GameObject> _winnerLabel;
    Engine::Ref<Engine::Text> _scoreText;
    Engine::Ref<Engine::Text> _winStreakText;
};

}  // namespace ZAV::Runtime::Core
