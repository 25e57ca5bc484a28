/*
 * Fills in the maze's link functions so that they act on the stage's player and the input
 * singleton, both looked up at call time. Until those exist, the calls do nothing.
 */
#include "enemies/maze/MazeHeroLinks.hpp"

#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/StageController.hpp"
#include "stage/maze/MazeLinks.hpp"

namespace {
Player* Hero()
{
    StageController* stage = StageController::Instance();
    return stage ? stage->m_Player : nullptr;
}
} // namespace

void MazeHeroLinksInstall()
{
    MazeLinks& links = MazeLinksAccess::Links();
    links.disableInput = [](const std::string& id) {
        if (PlayerInput::instance) PlayerInput::instance->DisableInput(id);
    };
    links.enableInput = [](std::string_view id) {
        if (PlayerInput::instance) PlayerInput::instance->EnableInput(id);
    };
    links.heroGrounded = [] {
        const Player* hero = Hero();
        // With no hero the answer is true, so a wait for him to land does not hang.
        return !hero || hero->IsGrounded();
    };
    links.placeHero = [](engine::Vec2 position, bool faceRight) {
        Player* hero = Hero();
        if (!hero) return;
        hero->GetObject().SetPosition(position);
        hero->FlipImmediate(faceRight);
    };
}
