/*
 * Fills the title screen's service slots with lambdas that reach the camera and the hero. Each
 * lambda looks its targets up afresh when called, so the slots can be installed before a camera or
 * hero exists and follow later replacements. Input locking goes through the hero when there is
 * one, and otherwise straight to the input service under the hero's own lock key.
 */
#include "app/TitleWiring.hpp"

#include "foundation/camera/CameraController.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/session/GameSessionController.hpp"
#include "ui/title/TitleScreen.hpp"

namespace {
constexpr float kPanEasing = 7.0f;
constexpr float kPanMaxAcceleration = 0.1f;

// Null both while there is no hero object and when that object carries no Player; the input
// lambdas then turn to the input service.
Player* Hero()
{
    engine::SceneObject* hero = GameSessionController::player1.Get();
    return hero ? hero->GetComponent<Player>() : nullptr;
}
} // namespace

void InstallTitleServices()
{
    TitleServices& services = TitleScreen::Services();
    services.cameraOnTitle = [] {
        if (CameraController* camera = CameraController::Instance()) camera->SetCameraOnTitle();
    };
    // The lock sits on the input service, so a hero made after the title came up is held too.
    services.disableHeroInput = [] {
        if (Player* hero = Hero()) {
            hero->DisablePlayerInput();
        } else if (PlayerInput* input = PlayerInput::instance) {
            input->DisableInput(std::string(Player::kPlayerInputLock), true, true);
        }
    };
    services.enableHeroInput = [] {
        if (Player* hero = Hero()) {
            hero->ReEnablePlayerInput();
        } else if (PlayerInput* input = PlayerInput::instance) {
            input->EnableInput(Player::kPlayerInputLock);
        }
    };
    services.panCameraToHero = [](float maxSpeed) {
        CameraController* camera = CameraController::Instance();
        engine::SceneObject* hero = GameSessionController::player1.Get();
        if (camera && hero) camera->SetCameraOnManualTarget(hero->Position(), false, kPanEasing, maxSpeed, kPanMaxAcceleration, false);
    };
    services.cameraReachedTarget = [] {
        CameraController* camera = CameraController::Instance();
        // Without a camera or hero panCameraToHero starts no pan, so the answer is true and a wait
        // for the camera's arrival can end.
        if (!camera || !GameSessionController::player1.Get()) return true;
        return camera->HasManualCameraReachedTarget();
    };
    services.heroHeight = [] {
        engine::SceneObject* hero = GameSessionController::player1.Get();
        return hero ? hero->Position().y : 0.0f;
    };
    services.screenBottom = [] {
        CameraController* camera = CameraController::Instance();
        return camera ? camera->GetScreenBottom() : 0.0f;
    };
    services.releaseCamera = [] {
        if (CameraController* camera = CameraController::Instance()) camera->StopCameraOnManualTarget();
    };
}
