/*
 * Plays the prompter's visit as a chain of countdowns and dialogue callbacks. Init locks the
 * player's input and arms the first timer; OnFixedUpdate runs it down, unlocks input and opens the
 * talk; the talk's closing arms the second timer, which ends in Leave. From then on the walk
 * animation itself marks the character as leaving, and each step moves it until it has faded and
 * its object is switched off.
 */
#include "hub/campfire/PromptFire.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/camera/TransitionController.hpp"
#include "hub/OverworldEvents.hpp"
#include "player/input/PlayerInput.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "ui/UICanvas.hpp"
#include "ui/popups/InfoBubble.hpp"
#include "ui/title/TitleScreen.hpp"

namespace {
constexpr float kPrompterFadePerStep = 0.1f;
constexpr float kPrompterOffscreenMargin = 10.0f;
} // namespace

void PromptFire::Init()
{
    if (m_Animated) m_Animated->PlayAnimation(kIdleAnim, true);
    Flip(true, false);
    // The lock is held under this key until the dialogue timer runs out, so the release in
    // OnFixedUpdate must use the same one.
    if (PlayerInput::instance) PlayerInput::instance->DisableInput(std::string(DISABLE_INPUT_KEY), true, true);
    // Remembered now because the talk cannot start until inTitleScreen is false, so the flag no
    // longer tells OnDialogueFinishClosing where the visit began.
    startingFromTitleScreen = StageController::inTitleScreen;
    startDialogueTimer = startingFromTitleScreen ? kDialogueDelayFromTitleFrames : kDialogueDelayFrames;
    if (InfoBubble* bubble = m_InfoBubble.Get()) bubble->SetEnabled(false);
    // Its own closing brings the heads-up display back.
    m_DoSlideHUDBackInAfterDialogue = false;
}

void PromptFire::OnFixedUpdate()
{
    NPC::OnFixedUpdate();
    const StageController* stage = StageController::Instance();
    // A pause holds both timers and the walk, though the base class has already had its step.
    if (stage && stage->IsPaused()) return;
    // Zero means disarmed. The decrement stands last in the condition below, so blocked steps cost
    // nothing: a count of 30 with 12 steps of fading opens the talk on the 42nd unpaused step.
    if (startDialogueTimer > 0) {
        const TransitionController* transition = TransitionController::Instance();
        const bool fading = transition && transition->IsFading();
        // Counted only once the title has gone and the screen is not fading.
        if (!StageController::inTitleScreen && !fading && --startDialogueTimer == 0) {
            if (PlayerInput::instance) PlayerInput::instance->EnableInput(DISABLE_INPUT_KEY);
            engine::Log::Info("campfire: the prompter asks the hero over");
            OnInteract();
        }
    }
    if (startLeaveTimer > 0 && --startLeaveTimer == 0) Leave();
    if (m_Animated && m_Animated->GetCurrentAnimation() == kWalkAnim) {
        const engine::Vec3 p = GetObject().Position();
        GetObject().SetPosition(engine::Vec3{p.x - walkSpeed, p.y, p.z});
        DeactivateIfOffscreen();
    }
}

void PromptFire::Leave()
{
    if (m_Animated) m_Animated->PlayAnimation(kWalkAnim, true);
    Flip(false, false);
}

// With the centre at x 0 and a WIDTH of 240 the limit is -250. Past it the character loses a tenth
// of its alpha per step while still walking, about ten steps from opaque. Without a sprite
// renderer alpha stays 0 and the object is switched off at once.
void PromptFire::DeactivateIfOffscreen()
{
    const engine::SceneObject* centre = tunnelCentre.Get();
    const CameraController* camera = CameraController::Instance();
    const float halfWidth = camera ? camera->WIDTH : 0.0f;
    const float limit = (centre ? centre->Position().x : 0.0f) - halfWidth - kPrompterOffscreenMargin;
    if (GetObject().Position().x >= limit) return;
    engine::SpriteRenderer* sr = m_SpriteRenderer;
    float alpha = 0.0f;
    if (sr) {
        engine::Color c = sr->GetColor();
        c.a = std::max(0.0f, c.a - kPrompterFadePerStep);
        sr->SetColor(c);
        alpha = c.a;
    }
    if (alpha <= 0.0f) GetObject().SetActive(false);
}

// The leave countdown and the saved flag both start with the closing, so neither waits for the box
// to be gone.
void PromptFire::OnDialogueStartClosing(const CharacterDialogue& dialogue)
{
    NPC::OnDialogueStartClosing(dialogue);
    startLeaveTimer = kLeaveDelayFrames;
    SaveManager::SetInt(OverworldEvents::PROMPTED_CAMPFIRE, 1);
    engine::Log::Info("campfire: the prompt has been heard");
}

void PromptFire::OnDialogueFinishClosing(bool dialogueWasTopOfScreen)
{
    NPC::OnDialogueFinishClosing(dialogueWasTopOfScreen);
    // One of two endings: a visit begun on the title screen hands over to the title's own
    // follow-up, any other slides the display in here.
    if (startingFromTitleScreen) {
        TitleScreen::OnCameraPannedToPlayer();
    } else if (UICanvas* canvas = UICanvas::UI()) {
        canvas->SlideHud(true);
    }
}
