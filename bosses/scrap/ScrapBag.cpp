// The scrap boss's bag: the pull that sucks the hero in, the drop into the magic-bag room, and the
// way back to the boss room when the boss is beaten in there.
#include <algorithm>
#include <cmath>
#include <string>

#include "bosses/framework/BossDeathControl.hpp"
#include "bosses/framework/BossRoomEvents.hpp"
#include "bosses/scrap/BagOverlay.hpp"
#include "bosses/scrap/ScrapZirove.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Query.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Extensions.hpp"
#include "gear/PlayerFamiliarManager.hpp"
#include "levelgen/Level.hpp"
#include "player/PlayerReviveEffects.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "story/cutscenes/CutsceneObject.hpp"
#include "story/cutscenes/InGameCutscenePlayer.hpp"
#include "ui/UICanvas.hpp"

namespace {

float SbDt() { return static_cast<float>(engine::Time::FixedDeltaTime()); }
void SbSnd(std::string_view key, float volume, int priority = 128)
{
    SoundManager::Play(key, volume, false, 8, false, 1.0f, priority);
}

// Null when there is no player object or it carries no Player component. Both users, the way in
// and the way back, test for that.
Player* SbHero()
{
    engine::SceneObject* o = GameSessionController::player1.Get();
    return o ? o->GetComponent<Player>() : nullptr;
}

constexpr float kHeroHalfHeight = 12.0f;
// "sucky bag": 8 frames at 12 a second.
constexpr int kSuckyBagSteps = 34;

// Leaves the hero unable to act but still able to come down, which the wait for ground in
// BagTransitionCor depends on. The invincibility set here lasts until EndOfInvincibility is called
// when the hero drops into the bag room.
void SbStopHero(Player& hero)
{
    hero.DisablePlayerInput();
    hero.ResetStatesToAllowLanding();
    hero.SetInvincible(-1, false);
}

} // namespace

// True only while both spots in front of the hero are free of solid colliders. During the pull the
// hero's own colliders are off and its position is set directly, so these probes are what stops it
// at a wall. With the feet at y 100 the middle is 112 and the probes sit at 104 and 120; the lower
// one, of radius 1, reaches down to 103 and so stays clear of the floor the hero stands on.
bool ScrapZirove::PullMayGoOn(engine::Vec2 hero, bool facingRight, engine::LayerMask layers)
{
    const float ahead = facingRight ? 14.0f : -14.0f;
    const engine::QueryFilter filter = engine::QueryFilter::Solid(layers);
    const engine::Physics& physics = engine::Physics::Get();
    // The hero stands on its feet: the probes go 8 below and above the middle of its body.
    const float middle = hero.y + kHeroHalfHeight;
    return !physics.OverlapCircle({hero.x + ahead, middle - 8.0f}, 1.0f, filter) &&
           !physics.OverlapCircle({hero.x + ahead, middle + 8.0f}, 1.0f, filter);
}

// Scales both values of the flight with the distance to the mouth, and stops growing at 160. A
// distance of 80 gives n = 0.5 and so 2.5 and 50; from 160 on it is 4 and 80, and right at the
// mouth 1 and 20.
ScrapZirove::FlightShape ScrapZirove::FlightFor(float distance)
{
    const float n = std::min(distance / 160.0f, 1.0f);
    return {1.0f + 3.0f * n, 20.0f + 60.0f * n};
}

// Takes the first magic bag level of the stage and accepts it only if the boss can be placed in
// it. The reason is written to why on failure alone, and why may be null. With no stage at all the
// result is the same as for a stage without a bag level.
Level* ScrapZirove::FindBagLevel(std::string* why) const
{
    const StageController* stage = StageController::Instance();
    Level* bag = nullptr;
    if (stage) {
        for (Level* level : stage->levels) {
            if (level && level->m_SpecialType == SpecialRoomType::MAGIC_BAG) {
                bag = level;
                break;
            }
        }
    }
    if (!bag) {
        if (why) *why = "the stage has no magic bag level";
        return nullptr;
    }
    // BagTransitionCor drops the boss at this way point, so a level without one is refused here,
    // before the hero is touched.
    const bool hasWayPoint = std::any_of(bag->m_WayPoints.begin(), bag->m_WayPoints.end(), [](const Level::WayPoint& w) { return w.priority == 1; });
    if (!hasWayPoint) {
        if (why) *why = "the magic bag level has no way point of priority 1";
        return nullptr;
    }
    return bag;
}

// Runs the whole way in as one sequence: freeze the boss, pull and fly the hero to the mouth, swap
// level and camera under full white, drop both into the bag room, then hand over to
// FightInBagOnceLidClosedCor. The hero, its object and the bag level are looked up once near the
// start and used across every wait, so they have to stay alive until the end.
engine::Routine ScrapZirove::BagTransitionCor()
{
    // 1. The boss freezes, untouchable, and opens its bag.
    m_Enemy->SetPushableByWind(false, false);
    m_Moving = false;
    SetVelocity({});
    SetKinematic(true);
    // These four flags are given back in two places: attacks by familiars as soon as the boss is
    // in the bag room, the other three only once the lid has closed. The skipped phase below
    // resets all four at once. A flag added here needs its counterpart in both paths.
    m_Enemy->m_Harmless = true;
    m_Enemy->m_Boppable = false;
    m_Enemy->m_Invincible = true;
    m_Enemy->m_IsAttackableByFamiliars = false;
    UICanvas* canvas = UICanvas::UI();
    if (canvas) canvas->FlashAndHideBossHealthBar();
    std::string why;
    Level* bag = FindBagLevel(&why);
    Player* hero = SbHero();
    if (!bag || !hero) {
        // Without a room to pull the hero into, the fight goes on out here.
        engine::Log::Error("scrap boss: " + (hero ? why : std::string("no hero to pull in")) + "; the bag phase is skipped");
        // From here on the freeze of step 1 is undone piece by piece: hero, boss flags, wind,
        // health bar, kinematic body, movement. SbStopHero has not run yet, so the two hero calls
        // only lift what was set before this routine began.
        ++m_BagPhaseSkipped;
        if (hero) {
            hero->ReEnablePlayerInput();
            hero->EndOfInvincibility();
        }
        m_Enemy->m_Harmless = false;
        m_Enemy->m_Boppable = true;
        m_Enemy->m_Invincible = false;
        m_Enemy->m_IsAttackableByFamiliars = true;
        m_Enemy->SetPushableByWind(true, false);
        if (canvas) canvas->ShowBossHealthBar();
        SetKinematic(false);
        // Set before StartMovement, so the movement that starts already finds the flag on.
        m_BagPhaseOff = true;
        StartMovement();
        co_return;
    }
    engine::Log::Info("scrap boss: the bag opens");
    Play("suck");
    if (m_SuckAnim) m_SuckAnim->SetActive(true);
    PlayBagSuckLoopSFX();
    SbSnd("player_air_spin", 1.0f);
    if (m_Shake) m_Shake->StartShake(2.0f, 2.0f, true, 1.3f, 0.87f);

    // 2. The hero is stopped and waits to stand, alive and not reviving.
    SbStopHero(*hero);
    // Read once, so pull and flight aim at one fixed point for their whole length. Without a suck
    // display the mouth is taken to be 20 above the boss's position.
    const engine::Vec3 suck = m_SuckAnim ? m_SuckAnim->Position() : GetObject().Position() + engine::Vec3{0.0f, 20.0f, 0.0f};
    // The pull runs along the ground and ends as soon as the hero is not grounded, so it must not
    // begin in mid-air. A hero who is dead or in the middle of a revive is waited for as well.
    co_await WaitUntilOrWhilePaused([hero] {
        const PlayerReviveEffects* revive = hero->ReviveEffects();
        return hero->IsGrounded() && !hero->IsDead() && !(revive && revive->IsSequenceRunning());
    });

    // 3. Readied: idle, invincible, facing the mouth, kinematic and without colliders.
    hero->ResetStates(true, false, false, true, true, false, false, true, nullptr, true);
    // Set once more after ResetStates, so that the hero goes into the pull invincible whatever the
    // reset did to it.
    hero->SetInvincible(-1, false);
    if (Animated* anim = hero->Anim()) anim->PlayAnimation("alert", true);
    engine::SceneObject& heroObject = hero->GetObject();
    // Has to come before the pull: PullMayGoOn probes on the side the hero faces, which must be
    // the side of the mouth.
    hero->FlipImmediate(suck.x > heroObject.Position().x);
    // From here to the drop into the room the hero is moved by SetPosition alone. A simulated body
    // would add gravity to that, and live colliders would catch on the room.
    if (engine::Rigidbody* body = hero->Body()) body->SetKinematic(true);
    if (engine::SceneObject* colliders = hero->Colliders()) colliders->SetActive(false);
    SbSnd("cauldron phantom laugh", 0.7f, 0);
    const engine::LayerMask layers = m_GroundDetection ? m_GroundDetection->m_GroundLayer : engine::LayerMask::Everything();

    // 4. The pull along the ground, faster every step.
    float elapsed = 0.0f;
    // The elapsed seconds double as the step length in units, so the first step moves nothing and
    // one taken at 1.0 s moves one unit. The pull gives up after 1.5 s even if the mouth is still
    // far off; the flight covers the rest.
    while (elapsed < 1.5f) {
        engine::Vec3 p = heroObject.Position();
        const float dx = suck.x - p.x;
        // The clamp keeps the last step from overshooting: with the mouth 0.3 to the left and 0.5
        // elapsed, the hero moves 0.3 and not 0.5.
        p.x += std::clamp(dx, -elapsed, elapsed);
        heroObject.SetPosition(p);
        // Tested after the move, so the hero stops where it was just put: before a wall, past an
        // edge, or less than 2 beside the mouth.
        const bool goOn = PullMayGoOn({p.x, p.y}, hero->IsFacingRight(), layers) && hero->IsGrounded() && std::fabs(suck.x - p.x) >= 2.0f;
        if (!goOn) break;
        elapsed += SbDt();
        m_PullSteps = static_cast<int>(std::lround(elapsed / SbDt()));
        co_await WaitForFramesOrWhilePaused(1);
    }

    engine::Log::Debug("scrap boss: the pull ends after " + std::to_string(m_PullSteps) + " steps");
    // 5. The flight into the bag.
    if (Animated* anim = hero->Anim()) anim->PlayAnimation("sucky bag start", true);
    SbSnd("player_falling_in", 1.0f, 0);
    // The point on the straight line to the mouth, kept apart from the hero's shown position. The
    // sideways bow is added to it afresh each step and never fed back, so it cannot build up.
    engine::Vec3 curPos = heroObject.Position();
    // The lower bound keeps the divisions by dist defined when the hero already is at the mouth.
    const float dist = std::max(0.001f, std::hypot(suck.x - curPos.x, suck.y - curPos.y));
    float speed = 1.0f;
    const FlightShape shape = FlightFor(dist);
    m_LastFlight = shape;
    const float ux = (suck.x - curPos.x) / dist;
    const float uy = (suck.y - curPos.y) / dist;
    const bool isSwirlingRight = GetObject().LocalScale().x < 0.0f;
    // The direction at right angles to the flight, into which the path bows. For a flight straight
    // to the right, (1, 0), it is (0, -1), downward, if the boss's x scale is negative, and (0,
    // 1), upward, otherwise.
    const engine::Vec2 n = isSwirlingRight ? engine::Vec2{uy, -ux} : engine::Vec2{-uy, ux};
    engine::SceneObject* heroSprite = hero->SpriteRenderer() ? &hero->SpriteRenderer()->GetObject() : nullptr;
    // Kept because the spin below turns the sprite by an arbitrary amount; it is put back before
    // the hero is shown in the bag room.
    const float rotationBefore = heroSprite ? heroSprite->LocalRotation() : 0.0f;
    float zRot = rotationBefore;
    FollowItemsShouldHide = true;
    int stepsInside = 0;
    // The bound ends the flight even if the hero never comes within 24 of the mouth.
    for (int guard = 0; guard < 2000; ++guard) {
        const float dx = suck.x - curPos.x;
        const float dy = suck.y - curPos.y;
        const float d = std::hypot(dx, dy);
        // Within one step of the mouth the point snaps onto it. That also covers d = 0, where the
        // division would fail, since speed starts at 1 and does not fall below it.
        curPos = d <= speed ? engine::Vec3{suck.x, suck.y, curPos.z} : curPos + engine::Vec3{dx / d * speed, dy / d * speed, 0.0f};
        // Closes 15 % of the gap to the top speed each step. Towards a top speed of 4 it would go
        // 1, 1.45, 1.83 and so on, nearing 4 without passing it.
        speed += (shape.speedMax - speed) * 0.15f;
        // Runs from 1 at the start to 0 at the mouth, so the curve is read from its right end to
        // its left.
        const float t = std::hypot(suck.x - curPos.x, suck.y - curPos.y) / dist;
        const float w = Extensions::EvaluateNormalized(m_SuckCurve, t);
        heroObject.SetPosition(curPos + engine::Vec3{n.x * shape.curve * w, n.y * shape.curve * w, 0.0f});
        const engine::Vec3 at = heroObject.Position();
        bool done = false;
        // Measured from the shown position, bow included, not from the point on the straight line.
        if (std::hypot(suck.x - at.x, suck.y - at.y) < 24.0f) {
            Animated* anim = hero->Anim();
            // Checked before the clip is started, so the sound comes with the change of clip and
            // not on every step near the mouth.
            if (anim && anim->GetCurrentAnimation() != "sucky bag") SbSnd("book appear", 0.7f);
            if (anim) anim->PlayAnimation("sucky bag", false);
            zRot += isSwirlingRight ? 15.0f : -15.0f;
            if (heroSprite) heroSprite->SetLocalRotation(zRot);
            // The hero's own states may take its animator back: the clip's length ends it as well.
            ++stepsInside;
            // Three ways to end: no animator to wait for, the clip played through, or its length
            // counted in steps. The loop still waits one more step before it leaves.
            done = !anim || (anim->GetCurrentAnimation() == "sucky bag" && anim->HasFinished()) || stepsInside >= kSuckyBagSteps;
        }
        co_await WaitForFramesOrWhilePaused(1);
        if (done) break;
    }

    engine::Log::Debug("scrap boss: the hero is in the bag");
    // 7.-9. The white fade, companions away, the bag level live.
    SbSnd("cauldron tele", 0.7f);
    // Waited for in full: the change of level, camera and positions below happens behind a white
    // screen.
    co_await WhiteFadeCor(0.0f, 1.0f, 0.7f);
    if (PlayerFamiliarManager* familiars = PlayerFamiliarManager::Of(hero)) familiars->DisableAllFamiliars(false, true, false);
    co_await WaitForFramesOrWhilePaused(1);
    StopBagSuckLoopSFX();
    if (m_SuckAnim) m_SuckAnim->SetActive(false);
    if (m_Shake) m_Shake->StopShake();
    StageController* stage = StageController::Instance();
    if (stage) stage->ActivateLevel(*bag, true);
    co_await WaitForFramesOrWhilePaused(1);

    // 10. The switch: hero hidden, the stage and camera in the bag, the boss dropped in.
    heroObject.SetActive(false);
    if (engine::Rigidbody* body = hero->Body()) body->SetVelocity({});
    CameraController* camera = CameraController::Instance();
    // Camera position and level are read before the next lines overwrite them; afterwards the
    // place the fight came from could no longer be told.
    m_PreviousCamPosition = camera ? camera->GetObject().Position() : engine::Vec3{};
    m_PreviousLevel = stage ? stage->m_CurrentLevel : nullptr;
    if (stage) stage->m_CurrentLevel = bag;
    const engine::Vec3 bagAt = bag->GetObject().Position();
    if (camera) {
        camera->m_Level = bag;
        camera->SetCameraOnManualTarget(bagAt + engine::Vec3{222.0f, -110.0f, 0.0f}, true, 5.0f, 10.0f, 10.0f, false);
        camera->SetCameraOnTarget();
    }
    // The level's origin is only a starting value. FindBagLevel has made sure that a way point of
    // priority 1 exists, and its position is relative to the level.
    engine::Vec3 drop = bagAt;
    for (const Level::WayPoint& w : bag->m_WayPoints) {
        if (w.priority == 1) {
            drop = bagAt + w.position + engine::Vec3{0.0f, -15.0f, 0.0f};
            break;
        }
    }
    GetObject().SetParent(&bag->GetObject(), true);
    GetObject().SetPosition(drop);
    SetVelocity({});
    // The boss was kinematic since step 1; from here it can fall from the way point to the floor
    // while the screen is still white.
    SetKinematic(false);
    Play("idlenobag");
    m_Enemy->m_IsAttackableByFamiliars = true;
    m_Enemy->m_Level = bag;
    SetBagCollisions(false);
    if (m_BagAnim) m_BagAnim->GetObject().SetActive(false);
    co_await WaitForSecondsOrWhilePaused(0.1f);

    // 11. A slow pan down as the fade lifts (not waited for).
    StartRoutine(WhiteFadeCor(1.0f, 0.0f, 0.7f));
    // Same x as before and 106 lower, so the view sinks straight down from where the switch put
    // it.
    if (camera) camera->SetCameraOnManualTarget(bagAt + engine::Vec3{222.0f, -216.0f, 0.0f}, true, 4.0f, 5.0f, 1.0f, false);
    co_await WaitForSecondsOrWhilePaused(0.4f);

    // 12. The front fades away; the companions come back from the bag.
    BagOverlay* overlay = BagOverlay::Instance;
    if (overlay) overlay->SetHideFront(true);
    if (PlayerFamiliarManager* familiars = PlayerFamiliarManager::Of(hero)) familiars->StartFamiliarsReappearFromTunnel(Familiar::ReappearType::MAGIC_BAG, 25);
    co_await WaitForSecondsOrWhilePaused(0.25f);

    // 13. The bar returns and the hero drops in from above the view.
    if (canvas) {
        canvas->ShowBossHealthBar();
        // The bar counts two health points as one slot. A half is rounded to the even number: 25
        // gives 12.5 and so 12 slots, 27 gives 13.5 and so 14.
        canvas->UpdateBossHealthTotalSlots(static_cast<int>(std::nearbyint(m_Enemy->StartingHealth * 0.5f)), 0, 0);
        canvas->UpdateBossHealthBar(static_cast<int>(m_Enemy->m_Health));
    }
    // Read now, after the pan has run for a while, so that the hero starts 16 above the top of the
    // view as it currently is.
    const float viewTop = camera ? camera->GetObject().Position().y + camera->HEIGHT : bagAt.y;
    // Tile to position, at the middle of a 16 wide tile: column 5 gives 5 * 16 + 8 = 88 from the
    // level's left origin.
    heroObject.SetPosition(engine::Vec3{bagAt.x + static_cast<float>(bag->m_PlayerTilePos.x) * 16.0f + 8.0f, viewTop + 16.0f, 0.0f});
    if (heroSprite) heroSprite->SetLocalRotation(rotationBefore);
    // Body and colliders are restored while the hero is still inactive, so it appears ready to
    // fall and land.
    if (engine::Rigidbody* body = hero->Body()) body->SetKinematic(false);
    if (engine::SceneObject* colliders = hero->Colliders()) colliders->SetActive(true);
    heroObject.SetActive(true);
    hero->EndOfInvincibility();
    hero->ResetStates(true, true, true, true, true, false, false, false, nullptr, true);
    if (Animated* anim = hero->Anim()) anim->PlayAnimation("fall", true);
    // Off again after the resets: the hero falls without steering until the lid has closed.
    hero->DisablePlayerInput();
    FollowItemsShouldHide = false;
    CutsceneObject::SnapFollowersStatic(false, true);
    if (overlay) {
        overlay->SetActivateTopCollision(true);
    } else {
        engine::Log::Error("scrap boss: the magic bag room has no overlay; its lid is taken as closed");
    }

    engine::Log::Debug("scrap boss: the hero drops into the bag room");
    co_await FightInBagOnceLidClosedCor(overlay, *hero);
}

// Ends the way in. Without an overlay there is no lid to wait for and the fight starts at once;
// otherwise the hero gets its input back only when it can no longer leave through the top. The
// boss's cycle is started as a routine of its own, so this one ends here.
engine::Routine ScrapZirove::FightInBagOnceLidClosedCor(BagOverlay* overlay, Player& hero)
{
    // 14. Once the lid has closed over the hero: input back, the fight inside the bag.
    co_await WaitUntilOrWhilePaused([overlay] { return !overlay || overlay->IsTopColliderActive(); });
    hero.ReEnablePlayerInput();
    m_Enemy->m_Harmless = false;
    m_Enemy->m_Boppable = true;
    m_Enemy->m_Invincible = false;
    m_Enemy->SetPushableByWind(true, false);
    ResetDamageDealt();
    IsInMagicBag = true;
    engine::Log::Info("magic bag: entered");
    StartRoutine(MagicRealmCor());
}

// Steps the white screen from one strength to the other and leaves it exactly at the target. With
// steps of 0.02 s, 0.7 s make 35 steps; a time shorter than one step still gets one.
engine::Routine ScrapZirove::WhiteFadeCor(float from, float to, float seconds)
{
    constexpr engine::Color kWhite = engine::Color::White();
    m_WhiteFading = true;
    // Counted in whole steps: summed step lengths would land a step early or late by rounding.
    const int steps = std::max(1, static_cast<int>(std::lround(seconds / SbDt())));
    for (int i = 0; i < steps; ++i) {
        // Goes from i = 0 to steps - 1, so this loop stops one step short of the target, which the
        // call after it sets.
        InGameCutscenePlayer::SetCutsceneScreenFade(kWhite, from + (to - from) * static_cast<float>(i) / static_cast<float>(steps), true);
        co_await engine::NextFixedStep();
    }
    // The last argument turns false only when the fade ends at zero, fully clear; a fade that ends
    // white keeps it true.
    InGameCutscenePlayer::SetCutsceneScreenFade(kWhite, to, to != 0.0f);
    m_WhiteFading = false;
}

// Puts level, camera and hero back in the boss room from the data BossDeathControl holds. It
// returns false before changing anything if the control, its data or the camera is missing. The
// defeat sequence compares the camera's position before and after this call to shift itself along,
// so the camera must have its final place when this returns.
bool ScrapZirove::MoveBackToBossLevel()
{
    BossDeathControl* control = BossDeathControl::Instance;
    if (!control || !control->m_CurRepositionPlayerFromMagicBagData) return false;
    const BossDeathControl::RepositionPlayerFromMagicBagData data = *control->m_CurRepositionPlayerFromMagicBagData;
    CameraController* camera = CameraController::Instance();
    if (!camera) return false;
    camera->SetCameraOnTargetLevel(data.level);
    // The stage's own current level as well (as the way in set it): the defeat sequence's camera
    // limits and its room below go by it.
    if (StageController* stage = StageController::Instance()) stage->m_CurrentLevel = data.level;
    camera->StopScreenShake();
    camera->GetObject().SetPosition(data.camPos);
    camera->m_FloatPosition = data.camPos;
    engine::Vec3 target{data.camPos.x + data.playerOffset.x, data.camPos.y + data.playerOffset.y, 0.0f};
    const engine::LayerMask layers = engine::Layers::GetMask({"Default", "Diggable ground", "Spike", "Destructible"});
    // Never left inside the ground: hero and camera rise in steps of 8 until the hero stands 16 over it.
    engine::Vec3 cam = data.camPos;
    // At most 20 rises, 160 units in all. The ground is looked for from the same point each time,
    // only the target rises: with ground at 100 and a target at 104, two passes bring it to 120,
    // the first height that is at least 116. Where no ground is found nothing is moved.
    for (int pass = 0; pass < 20; ++pass) {
        const std::optional<engine::Vec2> ground = GetGroundPosStatic({target.x, data.camPos.y}, layers);
        if (!ground || ground->y <= target.y - 16.0f) break;
        // Camera and hero rise by the same 8, so the hero keeps its place on the screen.
        cam.y += 8.0f;
        camera->SetCameraOnManualTarget(cam, true, 5.0f, 10.0f, 10.0f, false);
        camera->SetCameraOnTarget();
        target.y += 8.0f;
    }
    if (Player* hero = SbHero()) hero->GetObject().SetPosition(target);
    if (BagOverlay* overlay = BagOverlay::Instance) overlay->GetObject().SetActive(false);
    if (UICanvas* canvas = UICanvas::UI()) {
        canvas->UpdateMagicCounter();
        canvas->UpdateItemState();
    }
    CutsceneObject::SnapFollowersStatic(true, true);
    // Sent last, when camera, hero, overlay and counters are already in their state for the boss
    // room, so listeners find the move complete.
    OnPlayerLeaveMagicBagEvent.Invoke();
    engine::Log::Info("magic bag: the hero is back in the boss room");
    return true;
}
