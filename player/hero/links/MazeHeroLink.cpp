#include "player/hero/links/MazeHeroLink.hpp"

#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/StageController.hpp"
#include "stage/maze/MazeLinks.hpp"
#include "stage/session/SessionServices.hpp"

void MazeHeroLink::Install()
{
    MazeLinks& links = MazeLinksAccess::Links();
    // Both players' input waits for the respawn; the lock goes on a restart or a stage change.
    links.disableInput = [](const std::string& id) {
        for (PlayerInput* input : {PlayerInput::instance, PlayerInput::instanceP2}) {
            if (input) input->DisableInput(id);
        }
    };
    links.enableInput = [](std::string_view id) {
        for (PlayerInput* input : {PlayerInput::instance, PlayerInput::instanceP2}) {
            if (input) input->EnableInput(id);
        }
    };
    links.heroGrounded = [] {
        const Player* hero = StageController::CurrentHero();
        return !hero || hero->IsGrounded();
    };
    // Still and idle for the rebuild; the boomerang, the unique state and the mobile gear stay as they are.
    links.resetHero = [] {
        if (Player* hero = StageController::CurrentHero()) hero->ResetStates(true, true, true, true, true, false, false, false, nullptr, true);
    };
    links.placeHero = [](engine::Vec2 position, bool faceRight) {
        Player* hero = StageController::CurrentHero();
        if (!hero) return;
        engine::SceneObject& object = hero->GetObject();
        ISessionHero& service = SessionServices::Hero();
        service.SetPosition(object, engine::Vec3{position.x, position.y, object.Position().z});
        hero->FlipImmediate(faceRight);
        service.SnapAllFamiliars(object);
    };
}
