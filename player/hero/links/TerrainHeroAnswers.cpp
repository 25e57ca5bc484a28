/*
 * Fills the terrain's hooks with functions that look the hero up anew on each call and keep no
 * pointer to him between calls. Some find him from the object they are handed, others ask the
 * stage. When no hero is found the commands do nothing, the pad and crumble queries answer nullopt
 * and the facing query answers right.
 */
#include "player/hero/links/TerrainHeroAnswers.hpp"

#include "foundation/anim/Animated.hpp"
#include "player/hero/links/HeroGearLink.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/StageController.hpp"
#include "terrain/TerrainHeroLink.hpp"
#include "terrain/hazards/BouncyMushroom.hpp"
#include "terrain/moving/BigShell.hpp"
#include "terrain/objects/AddWaterOverlay.hpp"
#include "terrain/objects/InsideWallSecret.hpp"
#include "terrain/objects/ReedClump.hpp"

namespace {

// Searches up through the parents, so a contact on one of the hero's child objects still leads to
// him.
Player* HeroOf(engine::SceneObject& object) { return object.GetComponentInParent<Player>(true); }

bool CurrentHeroGoingRight()
{
    const Player* hero = StageController::CurrentHero();
    return !hero || hero->m_GoingRight;
}

} // namespace

void TerrainHeroAnswers::Install()
{
    TerrainHeroServices& terrain = TerrainHeroLink::Services();
    terrain.padHero = [](engine::SceneObject& contact) -> std::optional<TerrainPadHero> {
        Player* hero = HeroOf(contact);
        if (!hero) return std::nullopt;
        TerrainPadHero pad;
        pad.object = &hero->GetObject();
        pad.body = hero->Body();
        pad.small = hero->m_IsSmall;
        pad.ignored = hero->IsDead() || hero->WaitingForShopToOpen;
        const int airFrames = hero->IsState(Player::AIR) ? hero->StateTimer(Player::AIR) : 0;
        // The air frames count only in the AIR state. In other states they are 0, so a hero who is
        // neither grounded nor in AIR is measured as having just left the ground.
        pad.nearGround = hero->IsGrounded() || airFrames <= BouncyMushroom::kNearGroundAirFrames;
        return pad;
    };
    terrain.prepareBounce = [](engine::SceneObject& object) {
        Player* hero = HeroOf(object);
        if (hero && hero->IsState(Player::GLIDE_CLOUD)) hero->StopGlideCloud();
    };
    terrain.bounceHero = [](engine::SceneObject& object, const TerrainPadLaunch& launch) {
        Player* hero = HeroOf(object);
        if (!hero) return;
        hero->m_CurrentSidewayVelocity = launch.velocity.x;
        // A launch with 0 frames leaves a bounce timer that is already running untouched.
        if (launch.bouncedFrames > 0) hero->m_BouncedTimer = launch.bouncedFrames;
        hero->ChangeStatesForBounce(launch.upward);
    };
    terrain.crumbleHero = [](engine::Vec2 near) -> std::optional<TerrainCrumbleHero> {
        const StageController* stage = StageController::Instance();
        // Takes the player closest to the given point rather than the current hero, so with two
        // players the answer depends on where the terrain asks from.
        const Player* hero = stage ? stage->GetNearestPlayer(near.x, near.y) : nullptr;
        if (!hero) return std::nullopt;
        TerrainCrumbleHero crumble;
        crumble.position = hero->GetObject().Position2D();
        crumble.crumbleBufferFrames = hero->m_CrumbleBufferTimer;
        crumble.animation = hero->GetCurrentAnimation();
        // A hero without an animator still gets an answer, with 0 animation frames.
        crumble.animationFrames = hero->Anim() ? hero->Anim()->AnimationTimerWithResetOnStart() : 0;
        return crumble;
    };
    InsideWallSecret::s_HeroGrace = [](engine::SceneObject& object) {
        // The object is what the grace is given for; the hero himself comes from the stage.
        if (Player* hero = StageController::CurrentHero()) hero->AddSecretWallGrace(object);
    };
    BigShell::s_SetHeroSorting = [](engine::SceneObject& object, std::string_view layer, int order) {
        // The shell hooks look on the object itself and not on its parents, so they must be given
        // the hero's own object.
        Player* hero = object.GetComponent<Player>();
        if (PlayerSortingLink* sorting = hero ? hero->Sorting() : nullptr) sorting->SetSortingLayer(layer, order, false);
    };
    BigShell::s_SetHeroShell = [](engine::SceneObject& object, BigShell* shell) {
        // A null shell stores an empty handle, which takes the hero off the shell he had.
        if (Player* hero = object.GetComponent<Player>()) hero->m_BigShell = engine::Handle<BigShell>(shell);
    };
    // Held at a wall of the shell, a run into that wall goes nowhere.
    BigShell::s_HoldHeroAtWall = [](engine::SceneObject& object, bool left) {
        Player* hero = object.GetComponent<Player>();
        const PlayerInput* input = hero ? hero->Input() : nullptr;
        if (!input) return;
        const PlayerInput::HOR_DIRECTION into = left ? PlayerInput::HOR_DIRECTION::LEFT : PlayerInput::HOR_DIRECTION::RIGHT;
        // Speed is cleared only while the input points into the wall. Held at the left wall,
        // pressing left gives 0, while pressing right keeps the speed so that he can run away from
        // it.
        if (input->GetHorDirection() == into) hero->m_CurrentSidewayVelocity = 0.0f;
    };
    AddWaterOverlay::s_HeroGoingRight = CurrentHeroGoingRight;
    ReedClump::s_HeroGoingRight = CurrentHeroGoingRight;
}
