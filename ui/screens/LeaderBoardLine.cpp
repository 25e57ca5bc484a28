/*
 * Shows a name and a score in two labels, skipping whichever label handle is empty.
 */
#include "ui/screens/LeaderBoardLine.hpp"

#include "engine/ui/TextLabel.hpp"

void LeaderBoardLine::SetText(int /*index*/, const std::string& playerName, int playerScore)
{
    if (engine::TextLabel* t = m_TxtName.Get()) t->SetText(playerName);
    if (engine::TextLabel* t = m_TxtScore.Get()) t->SetText(std::to_string(playerScore));
}
