// The aqua mole's dive and its moves from the sea (shark, dolphin, pirouette) and along the floor
// (the belly slide).
#include <algorithm>
#include <cmath>

#include "bosses/aquamole/AquaMoleCommon.hpp"

#include "bosses/aquamole/AquaMoleParts.hpp"
#include "bosses/aquamole/AquaMoleZirove.hpp"
#include "enemies/ground/water/AMKPirrouetteSparks.hpp"
#include "enemies/threats/Bubble.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Extensions.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/Vazovi.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"

namespace {
using AquaMoleCommon::Dt;
using AquaMoleCommon::MoveTowards;
using AquaMoleCommon::Walls;
using AquaMoleCommon::SqrDist;
using AquaMoleCommon::Snd;
using AquaMoleCommon::SmallSplashSFX;


} // namespace

// ---- the dive ----

engine::Routine AquaMoleZirove::LandToSeaCor()
{
    // Health is noted before the dive so that its end can tell whether the half mark was crossed
    // on the way down.
    const float healthBeforeSea = m_Enemy ? m_Enemy->m_Health : 0.0f;
    SetKinematic(true);
    SetVelocity({0.0f, 220.0f});
    SetOverlay(false);
    Play("diveup");
    Snd("mk_jump2", 0.7f);
    const float seaY = GetBelowSeaYPos();
    bool doSplash = true;
    const engine::Rigidbody* body = Body();
    // A kinematic body gets no gravity from the physics, so the arc is computed by hand: this is
    // the speed change per step, and it must be negative for the fall below to end.
    const float gravity = engine::Physics::Get().Gravity().y * (body ? body->GravityScale() : 1.0f) * Dt() * 1.3f;
    while (GetObject().Position().y > seaY) {
        const engine::Vec3 p = GetObject().Position();
        // The flag limits the waves and splashes to the first step found under the sea line.
        if (doSplash && p.y < SeaLine()) {
            DoWaves(false, 1.0f, 5, 0.0f);
            doSplash = false;
            SpawnBigSplash(p, false);
            for (int i = 0; i < 5; ++i) {
                // Five single splashes sit 12 apart around the entry point, from -24 to 24.
                SpawnSplashes(p + engine::Vec3{-24.0f + 12.0f * static_cast<float>(i), 0.0f, 0.0f}, 1, {4.0f, 4.0f},
                              {-70.0f, 70.0f}, {50.0f, 160.0f});
            }
            SmallSplashSFX();
        }
        const engine::Vec2 v = Velocity();
        SetVelocity({v.x, v.y + gravity});
        // True in the step where rising turns into falling: with a change of -5, a speed of 3
        // becomes -2. The dive hitbox and pose therefore switch at the top of the arc, not at
        // take-off.
        if (v.y > 0.0f && v.y + gravity < 0.0f) {
            SetCollider("Dive");
            EnableHitbox("Dive", true);
            Play("divedown");
        }
        co_await WaitForFramesOrWhilePaused(1);
    }
    EnableHitbox("Dive", false);
    SetVelocity({});
    // The transition is marked as over before the next move is started below.
    m_TransitionRunning = false;
    m_TransitionCor = {};
    // Here half is not truncated: the fall to half is judged against the float half.
    const float half = static_cast<float>(m_InitialHealth) * 0.5f;
    // Both tests together mean the half mark was crossed during this dive. With 25 initial health
    // half is 12.5, so going from 13 to 12 draws a new move, while a boss that entered at 12
    // carries on with the move already chosen.
    if (m_Enemy && m_Enemy->m_Health <= half && half < healthBeforeSea) {
        DoRandomMove();
    } else if (m_CurrentMove >= 0) {
        m_Moves[static_cast<size_t>(m_CurrentMove)].Init.Invoke();
    }
}

// ---- shark attack ----

void AquaMoleZirove::SharkAttackInit()
{
    // SharkAttackCor places the boss by position and velocity throughout, so the body stays
    // kinematic until that routine lands.
    SetKinematic(true);
    Play("sharkfin");
    // SharkAttackCor undoes this sorting just before the leap.
    SetSorting("Gems", 10);
    SetCollider("SharkFin");
    EnableHitbox("SharkFin", true);
    StartMoveRoutine(SharkAttackCor());
}

// The fin surfaces at a random x, patrols until it is near the hero or time and health end the
// chase, sinks, then leaps and dives onto the ground. The routine ends with the boss bouncing off
// the floor as a dynamic body; it starts no further move itself.
engine::Routine AquaMoleZirove::SharkAttackCor()
{
    SetOverlay(false);
    // Taken once at the start, so that only a boss that crosses half health during the chase cuts
    // it short; one already below half plays it in full.
    const bool startedBelowHalfHP = HalfHealthReached();
    const engine::Vec3 centre = GetLevelCenter();
    // Keeps the fin 128 away from the sides: a room 400 wide leaves 72 either way from the centre.
    const float reach = GetLevelWidth() * 0.5f - 128.0f;
    MoveTo({centre.x + engine::Random::Range(-reach, reach), GetBelowSeaYPos(), GetObject().Position().z});
    float targypos = SeaLine();
    while (GetObject().Position().y < targypos) {
        const engine::Vec3 p = GetObject().Position();
        // MoveTowards stops exactly on the target, so the loop ends without passing the sea line.
        MoveTo({p.x, MoveTowards(p.y, targypos, 3.0f), p.z});
        co_await WaitForFramesOrWhilePaused(1);
    }
    float sharkDir = centre.x - GetObject().Position().x >= 0.0f ? 1.0f : -1.0f;
    float xVel = 0.0f;
    int timer = 0;
    const int time = engine::Random::Range(60, 180);
    Snd("player_smm_180", 0.7f);
    // Decides whether the chase may end here. No hero counts as near, or the patrol would have no
    // end. A hero close to the room's edge can be out of the fin's reach, so being far out itself
    // is enough then: hero 190 and fin 165 from the centre pass, though 25 apart.
    const auto nearHero = [this, centre] {
        const StageController* stage = StageController::Instance();
        const engine::Vec3 p = GetObject().Position();
        const Player* hero = stage ? stage->GetNearestPlayer(p.x, p.y) : nullptr;
        if (!hero) return true;
        const float hx = hero->GetObject().Position().x;
        return std::fabs(p.x - hx) <= 16.0f || (std::fabs(hx - centre.x) > 174.0f && std::fabs(p.x - centre.x) > 163.0f);
    };
    for (;;) {
        // Asked anew each step, so a hero who climbs during the chase shortens it at once: a time
        // of 120 becomes 60.
        const int limit = IsPlayerHigh(80.0f) ? time / 2 : time;
        if (timer >= limit && nearHero()) break;
        ++timer;
        engine::Vec3 p = GetObject().Position();
        float dir = sharkDir;
        // Past 139 from the centre the fin is steered back. Since sharkDir takes over the new
        // direction, the sound plays once per turn and not on each step out there.
        if (std::fabs(p.x - centre.x) > 139.0f) {
            dir = centre.x - p.x >= 0.0f ? 1.0f : -1.0f;
            if (dir != sharkDir) Snd("player_smm_180", 0.7f);
            sharkDir = dir;
        }
        // Speed closes 7% of the gap to the full 7 per step, so a turn is a glide: from 7 towards
        // -7 the next value is 6.02, and the fin still drifts outwards for a while.
        xVel += (dir * 7.0f - xVel) * 0.07f;
        const float gameTime = static_cast<float>(engine::Time::GameTime());
        // The bobbing grows with speed: at 7 it swings 3.5 above and below the sea line, and a fin
        // that is nearly still hardly moves.
        MoveTo({AquaMoleRules::ClampSharkX(p.x + xVel, centre.x), targypos + xVel * 0.5f * std::sin(gameTime * 15.0f), p.z});
        if (m_Enemy) m_Enemy->Flip(xVel > 0.0f);
        DoWaves(true, 1.0f, 3, 0.0f);
        p = GetObject().Position();
        if (timer % 6 == 0) SpawnSplashes(p + engine::Vec3{0.0f, 1.0f, 0.0f}, 1, {}, {}, {10.0f, 20.0f});
        if (timer % 3 == 0) {
            SpawnSmallSplash(p + engine::Vec3{-static_cast<float>(GetFacingDir()) * 8.0f + static_cast<float>(engine::Random::Range(-2, 2)),
                                              static_cast<float>(engine::Random::Range(-4, 4)), 0.0f},
                             std::fabs(xVel) * 2.0f - 32.0f);
        }
        if (!startedBelowHalfHP && HalfHealthReached()) break;
        co_await WaitForFramesOrWhilePaused(1);
    }
    targypos = GetBelowSeaYPos();
    while (GetObject().Position().y > targypos) {
        const engine::Vec3 p = GetObject().Position();
        MoveTo({p.x, MoveTowards(p.y, targypos, 3.0f), p.z});
        co_await WaitForFramesOrWhilePaused(1);
    }
    const float jumpYHeight = centre.y + 16.0f;
    const engine::Vec3 here = GetObject().Position();
    // The landing height is fixed before the leap by a ray from 32 above its top, because a
    // kinematic body will not be stopped by the floor.
    const std::optional<float> ground = GroundBelow({here.x, jumpYHeight + 32.0f, 0.0f}, 500.0f, true);
    if (!ground) engine::Log::Error("aqua mole: no ground under the shark's leap; it comes down at the room's bottom");
    // With nothing under it, the end of the ray, but not below the room.
    const float roomBottom = centre.y - GetLevelHeight() * 0.5f;
    // For a centre at 100 and a room 240 high, the ray starts at 148 and would end at -352, so the
    // room's bottom at -20 is taken instead.
    const engine::Vec3 targPos{here.x, ground.value_or(std::max(jumpYHeight + 32.0f - 500.0f, roomBottom)), 0.0f};
    Play("sharkattack");
    RestoreSorting();
    SetCollider("SharkAttack");
    EnableHitbox("SharkAttack", true);
    float yVel = 400.0f;
    bool goUp = true;
    bool doSplash = true;
    for (;;) {
        const engine::Vec3 p = GetObject().Position();
        // The speed is reset to 400 until the height is passed, and the 30 taken off below makes
        // it a steady climb at 370. After that it loses 30 a step.
        if (goUp) {
            yVel = 400.0f;
            if (p.y > jumpYHeight) goUp = false;
        }
        // Only the first step above the splash height breaks the surface.
        if (doSplash && p.y > GetSeaSplashYPos()) {
            doSplash = false;
            BreakSurface(p);
        }
        if (yVel > 80.0f && yVel < 300.0f) Play("diveup");
        // Passes in the step before the speed would turn negative, at 10 on the way down from 370.
        // The boss hangs there for 0.1 seconds, then for 0.3 in its dive pose with the dive hitbox
        // already live, and falls from -30.
        if (yVel >= 0.0f && yVel - 30.0f < 0.0f) {
            yVel = 0.0f;
            co_await WaitForSecondsOrWhilePaused(0.1f);
            Play("sharkdive");
            EnableHitbox("Dive", true);
            SetCollider("Dive");
            Snd("player_air_spin", 0.8f);
            co_await WaitForSecondsOrWhilePaused(0.3f);
            yVel = -30.0f;
        } else {
            yVel -= 30.0f;
        }
        SetVelocity({0.0f, yVel});
        co_await WaitForFramesOrWhilePaused(1);
        // Tested after the wait, once the velocity has moved the body. It may have sunk past the
        // floor within that step, so it is put back on the stored spot.
        if (yVel < 0.0f && GetObject().Position().y < targPos.y) {
            MoveTo(targPos);
            if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(1.0f, 6.0f, 1.3f, 0.95f, 1.0f, false, true);
            SetVelocity({});
            BounceSFX();
            BigBounceSFX();
            // Spike balls fall only while a water source is running; PirouetteCor is the move here
            // that turns them on.
            if (AnyWaterSourceOn()) SpawnSpikeballs();
            // The animation is held for 0.1 seconds to give the impact weight, then goes on before
            // the bounce.
            if (m_Enemy && m_Enemy->m_Anim) m_Enemy->m_Anim->StopCurrentAnimation();
            co_await WaitForSecondsOrWhilePaused(0.1f);
            if (m_Enemy && m_Enemy->m_Anim) m_Enemy->m_Anim->ContinueCurrentAnimation();
            // The body is handed back to the physics before the upward push, so that gravity can
            // turn the 180 into a bounce.
            SetKinematic(false);
            EnableHitbox("Dive", false);
            SetCollider("Standard");
            Play("hitwall", true);
            SetVelocity({0.0f, 180.0f});
            co_return;
        }
    }
}

// Drops balls at waypoints of priority 3. The list is emptied first, so it holds the balls of the
// latest drop; earlier balls are not destroyed here.
void AquaMoleZirove::SpawnSpikeballs()
{
    m_SpawnedSpikeBalls.clear();
    Level* level = CurrentLevel();
    if (!level) return;
    std::vector<engine::Vec3> spots;
    for (const Level::WayPoint& w : level->m_WayPoints) {
        if (w.priority == 3) spots.push_back(w.position);
    }
    std::vector<engine::Vec3> shuffled;
    for (const engine::Vec3& s : Extensions::Shuffle(spots)) shuffled.push_back(s);
    // Taking the first k of a shuffled list uses no entry twice. The count indexes that list, so
    // it must not exceed its size.
    const int k = AquaMoleRules::SpikeBallCount(static_cast<int>(shuffled.size()));
    const CameraController* camera = CameraController::Instance();
    for (int i = 0; i < k; ++i) {
        // The spot (level-local) taken through the level's conversion; the ball falls from the view's top.
        const engine::Vec3 world = level->GetObject().TransformPoint(shuffled[static_cast<size_t>(i)]);
        const float spawnY = camera ? camera->GetFloatPosition().y + camera->HEIGHT - 4.0f : world.y;
        engine::SceneObject* made = engine::Templates::TryInstantiate(SpikeBall::kTemplate, {world.x, spawnY + 16.0f, world.z},
                                                                      GetObject().Parent());
        // A missing template would fail for the remaining spots too, so the drop stops after one
        // message.
        if (!made) {
            engine::Log::Error("aqua mole: template \"SpikeBall\" is missing; no spike ball dropped");
            return;
        }
        made->SetPosition(engine::Vec3{world.x, spawnY + 16.0f, world.z});
        if (SpikeBall* ball = made->GetComponent<SpikeBall>()) {
            ball->AquaMoleSpawn({world.x, spawnY, world.z});
            m_SpawnedSpikeBalls.emplace_back(ball);
        }
    }
}

// ---- dolphin attacks ----

void AquaMoleZirove::DolphinAttackInit()
{
    Play("bellyslide");
    SetCollider("Dolphin");
    EnableHitbox("Dolphin", true);
    SetKinematic(true);
    SetVelocity({});
    // Facing sets the swimming direction in the routine, which starts by heading into the room.
    FaceCenter();
    // The routine takes its start position from here, so the boss must be under the sea before it
    // is started.
    MoveTo({GetObject().Position().x, GetBelowSeaYPos(), 0.0f});
    StartMoveRoutine(DolphinAttackCor());
}

// The boss swims sideways at a constant pace while its height follows the absolute sine, so each
// half wave is one jump. Between jumps it may rebuild its chain of fish. After the last it sinks,
// sends the fish away and draws the next move.
engine::Routine AquaMoleZirove::DolphinAttackCor()
{
    const float swimSpeed = 4.4f;
    float jumpHeight = 110.0f;
    // Radians per step: a half wave at 0.055 lasts 58 steps, about 255 units of swimming, and the
    // slower 0.043 used for high jumps lasts 74.
    float jumpFreq = 0.055f;
    const bool startedBelowHalfHP = HalfHealthReached();
    engine::Vec3 startPos = GetObject().Position();
    engine::Vec3 newPos = startPos;
    int sinStep = 0;
    float jumpSin = 0.0f;
    float prevY = newPos.y;
    int betweenJumpsTimer = 0;
    int jumps = 1;
    int fishToSpawn = 4;
    int fishSpawnTimer = 0;
    std::vector<engine::Handle<AMKFish>> fishes;
    const engine::Vec3 centre = GetLevelCenter();
    const float splash = GetSeaSplashYPos();
    // Zero counts as positive, so the first step out of sin(0) is not taken for the end of a jump.
    const auto signOf = [](float v) { return v >= 0.0f; };
    // The count starts at 1 and goes up as a jump ends, so the loop leaves after three jumps.
    while (jumps <= 3) {
        const engine::Vec3 p = GetObject().Position();
        const int towardCentre = centre.x - p.x >= 0.0f ? 1 : -1;
        // Turns 64 short of the side, and only when facing outwards, so one turn happens per
        // approach. A turn made high in the air adds 8 to the height of the jump under way.
        if (std::fabs(p.x - centre.x) > GetLevelWidth() / 2.0f - 64.0f && GetFacingDir() != towardCentre) {
            FaceCenter();
            if (p.y > splash + 32.0f) jumpHeight += 8.0f;
        }
        --betweenJumpsTimer;
        if (betweenJumpsTimer <= 0) {
            ++sinStep;
            // A sign change between two steps marks the end of a half wave, even though the sine
            // rarely hits zero exactly.
            if (signOf(std::sin(jumpFreq * static_cast<float>(sinStep - 1))) != signOf(std::sin(jumpFreq * static_cast<float>(sinStep)))) {
                // The next jump is fitted to where the hero is now: higher and slower for a high
                // hero. Setting the height anew also drops whatever the turns had added.
                const bool high = IsPlayerHigh(150.0f);
                jumpHeight = high ? 165.0f : 110.0f;
                jumpFreq = high ? 0.043f : 0.055f;
                sinStep = 0;
                ++jumps;
                // Any value above 3 ends the loop; 7 lets the boss leave after the jump just
                // finished when it crossed half health during this move.
                if (!startedBelowHalfHP && HalfHealthReached()) jumps = 7;
                // Without the first water source the start point follows the boss from jump to
                // jump; with it running, the point stays, and new fish start from there.
                if (!FirstWaterSourceOn()) startPos = GetObject().Position();
                betweenJumpsTimer = high ? 20 : 10;
                const bool lost = std::any_of(fishes.begin(), fishes.end(), [](const engine::Handle<AMKFish>& f) { return !f.Get(); });
                // One lost fish is enough to replace the chain. The survivors are counted and told
                // to leave, and a new chain of that size is made: four fish with one lost become
                // three, and with all lost none are left to spawn.
                if (!fishes.empty() && lost) {
                    std::vector<engine::Handle<AMKFish>> live;
                    for (const auto& f : fishes) {
                        if (f.Get()) live.push_back(f);
                    }
                    fishToSpawn = static_cast<int>(live.size());
                    for (const auto& f : live) f.Get()->DestroyOnReachLocation = true;
                    fishSpawnTimer = 0;
                    fishes.clear();
                }
                // The whole chain in this one step, its fish 15 steps apart on the boss's path.
                const std::vector<int> offsets =
                    FirstWaterSourceOn() ? AquaMoleRules::DolphinChainOffsets(fishToSpawn, fishSpawnTimer) : std::vector<int>{};
                // fishToSpawn counts down to 0 here, so a later jump adds nothing unless a loss
                // sets it again.
                for (const int offset : offsets) {
                    fishSpawnTimer = offset;
                    --fishToSpawn;
                    engine::SceneObject* made = engine::Templates::TryInstantiate(AMKFish::kTemplate, startPos, GetObject().Parent());
                    AMKFish* fish = made ? made->GetComponent<AMKFish>() : nullptr;
                    if (!fish) {
                        engine::Log::Error("aqua mole: template \"AMKFish\" is missing; the chain stays short");
                        // Zero keeps later jumps from trying the missing template again.
                        fishToSpawn = 0;
                        break;
                    }
                    fish->Init(CurrentLevel(), {startPos.x, GetBelowSeaYPos() + 48.0f, startPos.z}, &GetObject(),
                               fishSpawnTimer, splash + 8.0f);
                    fishes.emplace_back(fish);
                    if (fishToSpawn == 0) {
                        engine::Log::Info("aqua mole: a chain of " + std::to_string(fishes.size()) + " fish from " +
                                          std::to_string(static_cast<int>(fish->GetObject().Position().x)) + "," +
                                          std::to_string(static_cast<int>(fish->GetObject().Position().y)));
                    }
                }
            }
        }
        // Swimming goes on through the pause between jumps; only the height is held then.
        newPos.x += swimSpeed * static_cast<float>(GetFacingDir());
        if (betweenJumpsTimer <= 0) {
            jumpSin = std::fabs(std::sin(jumpFreq * static_cast<float>(sinStep)));
            // The height aims from 32 under the splash line up to the jump height: at the top of a
            // jump of 110 that is 78 above the line. It closes 30% of the gap per step in the air,
            // which softens the arc, and 90% under water, where it follows closely.
            newPos.y += (splash - 32.0f + jumpHeight * jumpSin - newPos.y) * (newPos.y > splash ? 0.3f : 0.9f);
        }
        MoveTo(newPos);
        if (m_SpritePivot) {
            // The sprite leans most at the surface and lies flat at the top: halfway up the sine
            // the tilt is 22.5 degrees, positive when rising and negative when falling. The pivot
            // takes a fifth of the difference per step.
            const float target = (1.0f - jumpSin) * 45.0f * (newPos.y - prevY >= 0.0f ? 1.0f : -1.0f);
            const float r = m_SpritePivot->LocalRotation();
            m_SpritePivot->SetLocalRotation(r + (target - r) * 0.2f);
        }
        const float y = GetObject().Position().y;
        // Comparing this step with the last catches a crossing in either direction once, however
        // fast the boss passes the line.
        if ((y <= splash && prevY > splash) || (y >= splash && prevY < splash)) {
            const bool up = y >= splash && prevY < splash;
            SpawnBigSplash(GetObject().Position(), up);
            SpawnSplashes({GetObject().Position().x, splash + 16.0f, 0.0f}, 5, {32.0f, 0.0f}, {}, {});
            DoWaves(true, 0.75f, 5, 0.0f);
            SmallSplashSFX();
        }
        prevY = newPos.y;
        if (m_SpritePivot) m_SpritePivot->SetLocalPosition(engine::Vec3{0.0f, 0.0f, y <= SeaLine() ? 2.0f : 0.0f});
        co_await WaitForFramesOrWhilePaused(1);
    }
    // The last jump can end above the depth other moves start from, so the boss sinks 5 a step
    // while still swimming.
    while (GetObject().Position().y > GetBelowSeaYPos()) {
        newPos.y = MoveTowards(newPos.y, GetBelowSeaYPos(), 5.0f);
        newPos.x += swimSpeed * static_cast<float>(GetFacingDir());
        MoveTo(newPos);
        co_await WaitForFramesOrWhilePaused(1);
    }
    for (const auto& f : fishes) {
        // Fish can vanish on their own, so the handle is asked again before use.
        if (AMKFish* fish = f.Get()) fish->DestroyOnReachLocation = true;
    }
    if (m_SpritePivot) m_SpritePivot->SetLocalRotation(0.0f);
    // The pivot keeps its depth for half a second after the boss is down and is reset before
    // another move uses it.
    co_await WaitForSecondsOrWhilePaused(0.5f);
    if (m_SpritePivot) m_SpritePivot->SetLocalPosition(engine::Vec3{0.0f, 0.0f, 0.0f});
    EnableHitbox("Dolphin", false);
    DoRandomMove();
}

// ---- pirouette ----

void AquaMoleZirove::PirouetteInit()
{
    const engine::Vec3 spot = GetRandomWayPointPos(1);
    // An exact zero is read as no spot found, and the boss rises in the middle of the room
    // instead. Only x is taken from the spot; the height is always below the sea.
    const bool none = spot.x == 0.0f && spot.y == 0.0f && spot.z == 0.0f;
    const engine::Vec3 centre = GetLevelCenter();
    MoveTo({none ? centre.x : spot.x, GetBelowSeaYPos(), centre.z});
    SetKinematic(true);
    Play("pirrouetteup");
    StartMoveRoutine(PirouetteCor());
    SetCollider("PirrouetteUp");
}

// Splashes announce the spot, the boss shoots up, hangs, and spins down slowly while throwing
// sparks. It then poses, which turns the water sources on, and dives back before the next move is
// drawn.
engine::Routine AquaMoleZirove::PirouetteCor()
{
    Snd("earthquake", 0.7f);
    const float x = GetObject().Position().x;
    // Seven bursts 0.2 seconds apart give the hero 1.4 seconds of warning.
    for (int i = 0; i < 7; ++i) {
        SpawnSplashes({x, GetSeaSplashYPos() - 8.0f, 0.0f}, 3, {16.0f, 2.0f}, {-50.0f, 50.0f}, {120.0f, 160.0f});
        co_await WaitForSecondsOrWhilePaused(0.2f);
    }
    const engine::Vec3 centre = GetLevelCenter();
    const float jumpYHeight = centre.y + 64.0f;
    const float bottomYPos = GetBelowSeaYPos() + 96.0f;
    bool goUp = true;
    bool doSplash = true;
    float yVel = 400.0f;
    int timer = 0;
    float prevY = GetObject().Position().y;
    for (;;) {
        engine::Vec3 p = GetObject().Position();
        // The rise begins below this height, so without the speed test the loop would end on its
        // first step.
        if (yVel < 0.0f && p.y < bottomYPos) break;
        ++timer;
        // As in the shark's leap the climb is held steady, here at 380, until the height is
        // passed; then the speed drops by 20 a step.
        if (goUp) {
            yVel = 400.0f;
            if (p.y > jumpYHeight) goUp = false;
        }
        if (doSplash && p.y > GetSeaSplashYPos()) {
            doSplash = false;
            BreakSurface(p);
            Snd("player_air_spin", 0.8f);
            if (SoundManager* s = SoundManager::Instance()) s->FadeOutSound("earthquake");
            EnableHitbox("PirrouetteUp", true);
        }
        // Reached at exactly 0, since 380 falls in steps of 20: at 20 the next value is 0, which
        // is not yet negative. The boss is therefore standing still when the 0.2 second pause
        // begins.
        if (yVel >= 0.0f && yVel - 20.0f < 0.0f) {
            yVel = 0.0f;
            co_await WaitForSecondsOrWhilePaused(0.2f);
            Play("pirrouettedown");
            SetCollider("Pirrouette");
            EnableHitbox("Pirrouette", true);
            Snd("big laser charge", 0.7f);
            yVel = std::max(yVel - 20.0f, -85.0f);
        } else {
            // The limit of -85 makes the descent slow and even: -20, -40, -60, -80, then -85 until
            // the loop ends.
            yVel = std::max(yVel - 20.0f, -85.0f);
        }
        SetVelocity({0.0f, yVel});
        p = GetObject().Position();
        if (yVel > 0.0f && timer % 6 == 0) SpawnSplashes(p, 3, {16.0f, 4.0f}, {-50.0f, 50.0f}, {-10.0f, 0.0f});
        // Sparks start once the boss has come down to 100 above the centre, a pair every 23 steps,
        // one to each side and moving apart.
        if (!goUp && yVel < 0.0f && p.y < centre.y + 100.0f && timer % 23 == 0) {
            for (int j = 0; j < 2; ++j) {
                const bool flipped = engine::Random::Value() >= 0.5f;
                engine::SceneObject* spark = ObjectPool::CreateIfPooled(
                    "amk pirrouettespark", 0, p + engine::Vec3{j == 0 ? 16.0f : -16.0f, 24.0f, 0.0f}, nullptr, flipped);
                if (AMKPirrouetteSparks* s = spark ? spark->GetComponent<AMKPirrouetteSparks>() : nullptr) {
                    s->TargetSpeed = 130.0f;
                    s->SetDirection(j == 0 ? 1 : -1);
                    if (s->m_Body) s->m_Body->SetVelocity({0.0f, 5.0f});
                }
                Snd("grub_nest_spit", 0.7f);
            }
        }
        // The boss cannot be hurt while it spins down. The loop is left while falling, so the flag
        // is still set then and has to be cleared right after it.
        if (m_Enemy) m_Enemy->m_Invincible = yVel < 0.0f;
        if (p.y > GetSeaSplashYPos() && prevY < GetSeaSplashYPos()) DoWaves(true, 1.0f, 5, 0.0f);
        prevY = p.y;
        co_await WaitForFramesOrWhilePaused(1);
    }
    if (m_Enemy) m_Enemy->m_Invincible = false;
    SetVelocity({});
    SetCollider("Standard");
    EnableHitbox("Standard", true);
    // Range leaves out its upper bound for whole numbers, as the index draw in
    // GetRandomWallWayPointPos relies on, so this picks pose1 to pose3.
    Play("pose" + std::to_string(engine::Random::Range(1, 4)));
    if (engine::SceneObject* behind = ObjectPool::CreateIfPooled("amk splash behind", 0, GetObject().Position() + engine::Vec3{0.0f, 40.0f, 0.0f})) {
        if (Animated* anim = behind->GetComponent<Animated>()) anim->PlayAnimation("splashPose", true);
    }
    if (m_Shake) m_Shake->StartShake(1.0f, 1.0f, true, 1.0f, 0.87f);
    // Running sources change other moves: the shark's landing then drops spike balls, and the
    // dolphin brings its fish.
    EnableWaterSources(true);
    SmallSplashSFX();
    Snd("mk_teleport", 0.7f);
    SmallSplashSFX();
    int poseTimer = 80;
    // Cleared here so that an earlier request cannot cut this pose short; one made during the 80
    // steps ends it.
    m_SkipPose = false;
    while (!m_SkipPose && poseTimer > 0) {
        --poseTimer;
        // The shaking lasts 20 of the 80 steps. The second stop after the loop covers a pose
        // skipped before that.
        if (poseTimer == 60 && m_Shake) m_Shake->StopShake();
        co_await WaitForFramesOrWhilePaused(1);
    }
    if (m_Shake) m_Shake->StopShake();
    yVel = 5.0f;
    Play("divedown");
    SetCollider("Dive");
    EnableHitbox("Dive", true);
    // The speed test lets the opening hop finish: from 5, less 0.5 before each move, the boss
    // rises 22.5 units before it falls.
    while (GetObject().Position().y > GetBelowSeaYPos() || yVel > 0.0f) {
        yVel -= 0.5f;
        const engine::Vec3 before = GetObject().Position();
        MoveTo(before + engine::Vec3{0.0f, yVel, 0.0f});
        const float line = GetBelowSeaYPos() + 16.0f;
        // Comparing the heights before and after the move makes the splash happen once, in the
        // step that passes the line.
        if (before.y > line && GetObject().Position().y <= line) {
            SpawnBigSplash(GetObject().Position(), false);
            SpawnSplashes({GetObject().Position().x, GetSeaSplashYPos() + 16.0f, 0.0f}, 5, {32.0f, 0.0f}, {}, {});
            DoWaves(false, 0.5f, 5, 0.0f);
        }
        co_await WaitForFramesOrWhilePaused(1);
    }
    EnableHitbox("Dive", false);
    DoRandomMove();
}

// ---- belly slide ----

void AquaMoleZirove::BellySlideInit()
{
    SetCollider("BellySlide");
    EnableHitbox("BellySlide", true);
    if (m_SpritePivot) m_SpritePivot->SetLocalPosition(engine::Vec3{0.0f, 0.0f, 2.0f});
    SetSorting("Solid", -1);
    // One dig into a wall and three turns are allowed; OnBellySlideHitWall spends them.
    m_BellyRespawnsLeft = 1;
    m_BellySlidesLeft = 3;
    // Has to be taken back wherever the slide ends: after the last wall hit, and when no wall spot
    // is found.
    if (m_Enemy) m_Enemy->CollideWithPlayerWhenFlashing = true;
    SetOverlay(false);
    // Comes last, because without a wall spot it ends the slide at once and undoes the hitbox and
    // flag set above.
    BuryOutFromWall();
}

// Picks a random waypoint of priority 2 and looks from it towards the nearer side for the point
// where the wall begins. It returns false only when there is no such waypoint; a missing wall
// still yields a usable point.
bool AquaMoleZirove::GetRandomWallWayPointPos(engine::Vec3& out)
{
    Level* level = CurrentLevel();
    std::vector<engine::Vec3> spots;
    if (level) {
        for (const Level::WayPoint& w : level->m_WayPoints) {
            if (w.priority == 2) spots.push_back(w.position);
        }
    }
    // A missing level also ends here, so the level can be used without a test further down.
    if (spots.empty()) {
        if (!m_SlideLoggedNoSpot) engine::Log::Error("aqua mole: the room has no waypoint of priority 2; the belly slide is left out");
        m_SlideLoggedNoSpot = true;
        return false;
    }
    const engine::Vec3 local = spots[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(spots.size())))];
    // The 16 down is applied in the level's own space, before the conversion to world space.
    const engine::Vec3 p = level->GetObject().TransformPoint(local + engine::Vec3{0.0f, -16.0f, 0.0f});
    const float dir = p.x - GetLevelCenter().x >= 0.0f ? 1.0f : -1.0f;
    engine::Physics& physics = engine::Physics::Get();
    // Every hit along the ray is looked at (the list is finite): the first wall, else the first hit.
    for (const engine::RayHit& hit : physics.RayCastAll(p.XY(), {dir, 0.0f}, 200.0f, Walls(m_WallCheckLayer))) {
        if (IsWallCollider(hit.collider)) {
            out = {hit.point.x, hit.point.y, 0.0f};
            return true;
        }
    }
    if (auto hit = physics.RayCast(p.XY(), {dir, 0.0f}, 200.0f, Walls(m_WallCheckLayer))) {
        out = {hit->point.x, hit->point.y, 0.0f};
    } else {
        // Nothing on that side: the end of the ray, but not beyond the room's edge.
        const float half = GetLevelWidth() * 0.5f;
        const float centreX = GetLevelCenter().x;
        engine::Log::Error("aqua mole: no wall beside the slide's spot; it bursts out at the room's edge");
        // A spot at 150 in a room from -200 to 200 would reach 350 and is held at 200.
        out = {std::clamp(p.x + dir * 200.0f, centreX - half, centreX + half), p.y, 0.0f};
    }
    return true;
}

// Starts a slide from inside a wall. BuryInWallCol calls it as well, so a boss that dug itself in
// comes out at a newly drawn spot.
void AquaMoleZirove::BuryOutFromWall()
{
    Play("bellyslide");
    engine::Vec3 spot;
    if (!GetRandomWallWayPointPos(spot)) {
        // No wall spot: the slide leaves the bag's candidates but still counts as included, so the
        // no-repeat rule of the others stays as authored; the boss idles, harmless again when flashing.
        if (const int slide = FindMove(m_CurrentMove >= 0 ? m_Moves[static_cast<size_t>(m_CurrentMove)].m_Name : "");
            slide >= 0) {
            m_Moves[static_cast<size_t>(slide)].m_LeftOut = true;
            std::erase(m_CurrentMoveSample, slide);
        }
        if (m_Enemy) m_Enemy->CollideWithPlayerWhenFlashing = false;
        EnableHitbox("BellySlide", false);
        SetCollider("Standard");
        // The same ending as after a wall hit, so that the fight goes on without the slide.
        OnWallHitEnd();
        return;
    }
    // The found point is on the wall's face; 64 further out hides the boss inside it.
    spot.x += spot.x >= GetLevelCenter().x ? 64.0f : -64.0f;
    engine::Log::Info("aqua mole: bursts out of the wall at " + std::to_string(static_cast<int>(spot.x)) + "," +
                      std::to_string(static_cast<int>(spot.y)));
    MoveTo(spot);
    // Facing depends on the new position, and the routine started next reads it to place its dust,
    // so the order of these three calls matters.
    FaceCenter();
    StartMoveRoutine(WallBuryOutCor());
    SetVelocity({});
    m_BellyVel = m_InWallVelocity;
    SetOverlay(true);
}

// Only watches and decorates: BellySlideUpdate moves the boss with m_BellyVel. Once its boxes are
// clear of the wall the body becomes dynamic again, and the slide proper begins.
engine::Routine AquaMoleZirove::WallBuryOutCor()
{
    SetKinematic(true);
    std::vector<engine::BoxCollider*> boxes;
    if (m_Enemy && m_Enemy->m_MainColliderObject) boxes = m_Enemy->m_MainColliderObject->GetComponents<engine::BoxCollider>();
    if (m_Shake) m_Shake->StartShake(1.0f, 1.0f, true, 1.3f, 0.87f);
    Snd("dung_beetle_ball_explodes", 0.9f);
    SetGrindLoop(true);
    m_BellyVel = m_InWallVelocity;
    // The boss starts 64 deep, so 60 ahead of it puts the dust about at the wall's face.
    const float wallX = GetObject().Position().x + static_cast<float>(GetFacingDir()) * 60.0f;
    int count = 0;
    engine::Physics& physics = engine::Physics::Get();
    // The bounds are read anew at each call, as the boss moves between them. Without boxes the
    // answer is no, and the wait ends at once.
    const auto inWall = [&] {
        for (engine::BoxCollider* box : boxes) {
            const engine::Rect b = box->Bounds();
            for (engine::Collider* c : physics.OverlapBoxAll({b.x + b.width * 0.5f, b.y + b.height * 0.5f}, {b.width, b.height}, 0.0f,
                                                             Walls(m_WallCheckLayer))) {
                if (IsWallCollider(c)) return true;
            }
        }
        return false;
    };
    int guard = 0;
    // At most 400 steps, so a boss that never gets clear is still released.
    while (inWall() && guard++ < 400) {
        ++count;
        if (count % 2 == 0) {
            ObjectPool::CreateIfPooled("dust puff", 0, {wallX + static_cast<float>(engine::Random::Range(-4, 4)),
                                                        GetObject().Position().y + static_cast<float>(engine::Random::Range(-8, 40)), 0.0f});
        }
        co_await WaitForFramesOrWhilePaused(1);
    }
    // Coming out after a dig gives the full three turns again.
    m_BellySlidesLeft = 3;
    if (m_Shake) m_Shake->StopShake();
    SetKinematic(false);
}

// Carries the boss into the wall it has hit, then lets BuryOutFromWall place it at a drawn spot.
engine::Routine AquaMoleZirove::BuryInWallCol()
{
    const float startX = GetObject().Position().x;
    // Vertical speed is dropped so that it goes in level; BellySlideUpdate keeps the current
    // vertical speed and would carry it along.
    SetVelocity({Velocity().x, 0.0f});
    SetKinematic(true);
    if (m_Enemy) m_Enemy->SetPushableByWind(false, false);
    if (m_Shake) m_Shake->StartShake(1.0f, 1.0f, true, 1.3f, 0.87f);
    Snd("dung_beetle_ball_explodes", 0.9f);
    m_BellyVel = m_InWallVelocity;
    const float wallX = GetObject().Position().x + static_cast<float>(GetFacingDir()) * 40.0f;
    int count = 0;
    int guard = 0;
    // Ends at 64 deep, the same depth BuryOutFromWall starts from, or after 400 steps if the boss
    // does not get that far.
    while (std::fabs(startX - GetObject().Position().x) < 64.0f && guard++ < 400) {
        if (count % 2 == 1) {
            ObjectPool::CreateIfPooled("dust puff", 0, {wallX + static_cast<float>(engine::Random::Range(-4, 4)),
                                                        GetObject().Position().y + static_cast<float>(engine::Random::Range(-8, 40)), 0.0f});
        }
        ++count;
        co_await WaitForFramesOrWhilePaused(1);
    }
    if (m_Shake) m_Shake->StopShake();
    BuryOutFromWall();
}

std::vector<engine::Collider*> AquaMoleZirove::GetWallCol() const
{
    const engine::Rect b = GetFullBounds();
    const float cx = b.x + b.width * 0.5f;
    const float cy = b.y + b.height * 0.5f;
    const float facing = static_cast<float>(GetFacingDir());
    std::vector<engine::Collider*> walls;
    // A strip one unit wide just ahead of the body, 4 shorter at top and bottom so that floor and
    // ceiling edges are not taken for walls. The lower limit of 1 keeps the box from vanishing for
    // a very flat body.
    for (engine::Collider* c : engine::Physics::Get().OverlapBoxAll({cx + facing * (b.width * 0.5f + 1.0f), cy},
                                                                    {1.0f, std::max(b.height - 8.0f, 1.0f)}, 0.0f,
                                                                    Walls(m_WallCheckLayer))) {
        if (IsWallCollider(c)) walls.push_back(c);
    }
    return walls;
}

bool AquaMoleZirove::CheckWallBigEnoughForDig() const
{
    const engine::Rect b = GetFullBounds();
    const float cy = b.y + b.height * 0.5f;
    const float ax = b.x + b.width * 0.5f + static_cast<float>(GetFacingDir()) * (b.width * 0.5f + 1.0f);
    engine::Physics& physics = engine::Physics::Get();
    const auto touches = [&](engine::Vec2 at) {
        for (engine::Collider* c : physics.OverlapCircleAll(at, 1.0f, Walls(m_WallCheckLayer))) {
            if (IsWallCollider(c)) return true;
        }
        return false;
    };
    // The wall must reach well past the body both ways: for a height of 24 the two points are 28
    // above and 16 below its middle.
    return touches({ax, cy + b.height + 4.0f}) && touches({ax, cy - (b.height - 8.0f)});
}

// Tries the outcomes in order: dig in if a dig is left and the wall is tall enough, else turn if a
// turn is left, else end the slide. Along low walls this gives three turns, and the fourth hit
// ends it.
void AquaMoleZirove::OnBellySlideHitWall()
{
    if (m_BellyRespawnsLeft > 0 && CheckWallBigEnoughForDig()) {
        --m_BellyRespawnsLeft;
        StartMoveRoutine(BuryInWallCol());
        return;
    }
    if (m_BellySlidesLeft > 0) {
        --m_BellySlidesLeft;
        // Flip with true faces right, so passing whether the boss faces left turns it round.
        if (m_Enemy) m_Enemy->Flip(GetFacingDir() < 0);
        Play("bellyslideturn", true);
        if (m_SparkAnim) m_SparkAnim->PlayAnimation("none");
        Snd("sandtile_break", 0.7f);
        return;
    }
    if (m_SparkAnim) m_SparkAnim->PlayAnimation("none");
    EnableHitbox("BellySlide", false);
    SetCollider("Standard");
    Play("hitwall", true);
    // Thrown back from the wall and upwards. BellySlideUpdate leaves the velocity alone during
    // "hitwall", so the throw is not overwritten.
    SetVelocity({-75.0f * static_cast<float>(GetFacingDir()), 180.0f});
    if (m_Enemy) m_Enemy->CollideWithPlayerWhenFlashing = false;
    SetGrindLoop(false);
    BigBounceSFX();
    Snd("sandtile_break", 0.7f);
}

void AquaMoleZirove::OnBellySlideAnticipateEnd() { SetVelocity({0.0f, 80.0f}); }

// Drives the slide step by step: clears the way, adjusts the speed, throws sparks and bubbles, and
// reports walls. While the body is kinematic most of this is skipped, and only digging and
// movement go on.
void AquaMoleZirove::BellySlideUpdate()
{
    engine::Rigidbody* body = Body();
    const bool kinematic = body && body->IsKinematic();
    if (m_SparkAnim) m_SparkAnim->GetObject().SetActive(!kinematic);
    // The bounce off the wall has its own velocity, which the last line here would replace.
    if (CurrentAnimation() == "hitwall") return;
    const float facing = static_cast<float>(GetFacingDir());
    const engine::Rect b = GetFullBounds();
    const float cx = b.x + b.width * 0.5f;
    const float cy = b.y + b.height * 0.5f;
    bool dug = false;
    Level* level = CurrentLevel();
    if (Vazovi* shovel = Vazovi::Instance(); shovel && level) {
        // Digs a thin strip just ahead of the body, slightly taller than the boss. Whether
        // anything gave way feeds the speed step below.
        const Vazovi::DigData data = shovel->Dig({cx + facing * (b.width * 0.5f + 2.0f), cy + 8.0f, 0.0f}, level,
                                                 {1.0f, b.height + 12.0f}, false, 0, 3);
        dug = data.digging;
    }
    if (!kinematic) {
        m_BellyVel = AquaMoleRules::BellySpeedStep(m_BellyVel, dug);
        int m = 0;
        // Counts solid colliders under the spark point; with none, the boss is off the ground
        // there and makes neither sparks nor bubbles.
        if (sparkCol) {
            for (engine::Collider* c : engine::Physics::Get().OverlapPointAll(sparkCol->Position2D(), Walls(m_WallCheckLayer))) {
                if (IsWallCollider(c)) ++m;
            }
        }
        const bool inWater = m_GroundDetection && m_GroundDetection->IsInWater();
        const int t = level ? level->m_Timer : 0;
        if (m > 0) {
            // Sparks fly every 25 steps of the level's timer, and more rarely, every 35, in water.
            if (t % (inWater ? 35 : 25) == 0) {
                const bool flipped = engine::Random::Value() >= 0.5f;
                engine::SceneObject* spark = ObjectPool::CreateIfPooled("aqua mole spark", 0,
                                                                        GetObject().Position() + engine::Vec3{16.0f * facing, 0.0f, 0.0f},
                                                                        nullptr, flipped);
                if (auto* sb = spark ? spark->GetComponent<engine::Rigidbody>() : nullptr) {
                    sb->SetKinematic(false);
                    // Two separate ranges give a mix of low and high arcs, with nothing between
                    // 230 and 280.
                    const float v = engine::Random::Value() < 0.3f ? engine::Random::Range(110.0f, 230.0f) : engine::Random::Range(280.0f, 330.0f);
                    // The sideways speed is against the facing direction, so sparks trail behind
                    // the boss.
                    sb->SetVelocity({-facing * static_cast<float>(engine::Random::Range(90, 160)), v});
                }
                Snd("bugspitter_peek", 0.7f, 8, 0.8f + 0.4f * engine::Random::Value());
            }
            if (inWater && t % 30 == 0) {
                const Bubble::ItemInside content = AquaMoleRules::DrawBubbleContent(m_BubbleItemsWeights);
                engine::SceneObject* made = engine::Templates::TryInstantiate(Bubble::kTemplate,
                                                                              GetObject().Position() + engine::Vec3{0.0f, 16.0f, 0.0f},
                                                                              GetObject().Parent());
                if (Bubble* bubble = made ? made->GetComponent<Bubble>() : nullptr) bubble->Init(content);
            }
        }
        if (m_SparkAnim && m_SparkAnim->GetObject().ActiveSelf()) {
            if (m > 0 && CurrentAnimation() == "bellyslide") m_SparkAnim->PlayAnimation(inWater ? "waterslide" : "sparkslide");
            else m_SparkAnim->PlayAnimation("none");
        }
        if (inWater && t % 4 == 0) {
            SpawnSplashes(GetObject().Position() + engine::Vec3{32.0f * facing, 0.0f, 0.0f}, 1, {}, {-30.0f * facing, -70.0f * facing},
                          {40.0f, 60.0f});
        }
        // Held up by something the wall probe does not see (a gem on the floor): that counts as a wall
        // too, or the slide would push against it for ever.
        m_BellyBlockedSteps = std::fabs(GetObject().Position().x - m_BellyPrevX) < 0.01f ? m_BellyBlockedSteps + 1 : 0;
        // Stored after the comparison above, so the next step measures its own movement.
        m_BellyPrevX = GetObject().Position().x;
        // Three steps in a row with almost no movement count as a hit. The counter is cleared so
        // that the turn that follows gets its own three steps.
        if (CheckWalCol() || m_BellyBlockedSteps >= 3) {
            m_BellyBlockedSteps = 0;
            OnBellySlideHitWall();
            // When the hit ended the slide, its velocity must stand, so the rest is skipped.
            if (CurrentAnimation() == "hitwall") return;
        }
        if (m_GroundDetection && m_GroundDetection->m_Grounded) {
            SetGrindLoop(true);
            m_StopGrindLoopTimer = 0;
        } else if (++m_StopGrindLoopTimer > 5) {
            SetGrindLoop(false);
        }
    }
    // Kinematic in a wall, the body still moves by its velocity.
    SetVelocity({m_BellyVel * static_cast<float>(GetFacingDir()), Velocity().y});
}

// Shared by the shark's leap and the pirouette for the moment the boss comes up through the sea.
void AquaMoleZirove::BreakSurface(engine::Vec3 p)
{
    DoWaves(false, 1.0f, 5, 0.0f);
    SpawnBigSplash(p, true);
    // Five single splashes 12 apart, centred on the point given, as in the dive but thrown harder.
    for (int i = 0; i < 5; ++i) {
        SpawnSplashes(p + engine::Vec3{-24.0f + 12.0f * static_cast<float>(i), 0.0f, 0.0f}, 1, {4.0f, 4.0f}, {-120.0f, 120.0f},
                      {160.0f, 340.0f});
    }
    SmallSplashSFX();
}
