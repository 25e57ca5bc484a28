/*
 * Steps the hoop once per rendered frame through three states: a hover around its start position,
 * a flight, and the ground. SendHoop starts every flight: it settles the attack, builds the path,
 * resets the timers and plays the sounds, after which FrameStep asks MovingPoint for the next
 * position until HitGround ends the flight. Vanishing and the late power charge sound are
 * countdowns that FrameStep runs, with a negative value meaning none is due. The bounce velocities
 * and the count of normal attacks since a special live in the minigame, so the hoop reads and
 * writes them there.
 */
#include "minigames/volleyball/VolleyballHoop.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "enemies/framework/Enemy.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "minigames/volleyball/VolleyballHoopVFX.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr float kCanHitAfter = 0.15f;
constexpr float kDisappearDelay = 0.6f;
// A fraction of the power path, not seconds: with powerShotDuration at 2.0 the closing sound comes
// 1.6 seconds into the flight.
constexpr float kPowerSoundAt = 0.8f;
constexpr float kPowerChargeDelay = 1.15f;
constexpr float kHoldApproachRate = 4.0f;     // of the remaining distance per second
constexpr float kRelaunchMinDepth = 0.2f;
constexpr float kRelaunchMaxDepth = 0.8f;
constexpr float kGlubbScatter = 16.0f;
// The share of the falling speed kept after a bounce, not the share lost.
constexpr float kBounceLoss = 0.6f;
constexpr float kBounceGravity = 0.3f;
constexpr float kBounceSideFactor = 0.7f;
// Sounds by sender.
constexpr float kCastVolume = 0.4f;
constexpr float kGrindVolume = 0.5f;
constexpr float kBigChargeVolume = 0.7f;
constexpr float kPlayerHitVolume = 0.7f;
constexpr float kMinCastPitch = 0.9f;
constexpr float kMaxCastPitch = 1.1f;

using ATTACK = VolleyballHoop::ATTACK;

// Both fake-ring attacks count as special here, so they reset the count of normals too.
bool IsSpecial(ATTACK attack) { return attack != ATTACK::NORMAL && attack != ATTACK::RANDOM; }
} // namespace

void VolleyballHoop::CreateEffect(const std::string& name, engine::Vec3 at)
{
    if (name.empty() || !engine::Templates::Has(name)) return;
    engine::Templates::TryInstantiate(name, at, nullptr);
}

std::function<void(std::string_view, float)>& VolleyballHoop::SoundHook()
{
    // One hook shared by all hoops, returned by reference so that a caller can assign or clear it.
    static std::function<void(std::string_view, float)> hook;
    return hook;
}

std::string_view VolleyballHoop::AttackName(ATTACK attack)
{
    switch (attack) {
    case ATTACK::NORMAL: return "NORMAL";
    case ATTACK::CURVY: return "CURVY";
    case ATTACK::POWER: return "POWER";
    case ATTACK::RICOCHET: return "RICOCHET";
    case ATTACK::GLUBBS: return "GLUBBS";
    case ATTACK::RANDOM: return "RANDOM";
    case ATTACK::FAKERING: return "FAKERING";
    case ATTACK::SUPERFAKERING: return "SUPERFAKERING";
    }
    return "NORMAL";
}

const std::array<int, VolleyballHoop::kAttackCount>& VolleyballHoop::WeightTable(VolleyballMinigame::GameVariant variant)
{
    // Entries line up with attackTypes by index, so a reordering of one needs the same reordering
    // of the others.
    switch (variant) {
    case VolleyballMinigame::GameVariant::FREEPLAY: return weightTableFreeplay;
    case VolleyballMinigame::GameVariant::HARD: return weightTableHard;
    default: return weightTableEasy;
    }
}

VolleyballHoop::ATTACK VolleyballHoop::GetRandomAttack(VolleyballMinigame::GameVariant variant)
{
    const std::array<int, kAttackCount>& table = WeightTable(variant);
    int total = 0;
    for (int w : table) total += w;
    // The roll is used up by each weight in turn, and the entry that takes it below zero wins.
    // With the easy table (total 20) a roll of 15 leaves 1 after NORMAL's 14, still 1 after
    // CURVY's 0, and -2 after POWER's 3, so POWER is drawn. An entry of weight 0 can't be the one
    // that crosses zero.
    int r = engine::Random::Range(0, total);
    for (size_t i = 0; i < kAttackCount; ++i) {
        r -= table[i];
        if (r < 0) return attackTypes[i];
    }
    return ATTACK::NORMAL;
}

VolleyballHoop::ATTACK VolleyballHoop::GetRandomAttackNonRepeat()
{
    VolleyballMinigame* game = minigame.Get();
    const VolleyballMinigame::GameVariant variant = game ? game->gameVariant : VolleyballMinigame::GameVariant::NORMAL;
    int fallbackCount = 0;
    // A reference, so the counting below updates the game itself and carries over to the next
    // call. Without a game the count starts at 0 on each call.
    int& sinceSpecial = game ? game->numAttacksSinceSpecial : fallbackCount;
    ATTACK drawn = ATTACK::NORMAL;
    for (int i = 0; i < kMaxDraws; ++i) {
        drawn = GetRandomAttack(variant);
        if (drawn == ATTACK::NORMAL) {
            // A normal is refused once the count reaches 6, which forces a special: with the limit
            // at 5, counts 0 to 5 still accept one.
            if (sinceSpecial > kMaxNormalsInARow) continue;
            previousAttack = ATTACK::NORMAL;
            ++sinceSpecial;
            return ATTACK::NORMAL;
        }
        // On the NORMAL variant a special has to wait for four normals; the other variants may
        // send two different specials back to back.
        if (variant == VolleyballMinigame::GameVariant::NORMAL && sinceSpecial < kMinNormalsBeforeSpecial) continue;
        // Refuses the same special twice running. An accepted normal overwrites previousAttack, so
        // the same special may return after one.
        if (drawn == previousAttack) continue;
        previousAttack = drawn;
        sinceSpecial = 0;
        return drawn;
    }
    // Every draw refused: the last one stands.
    previousAttack = drawn;
    if (IsSpecial(drawn)) sinceSpecial = 0;
    else ++sinceSpecial;
    return drawn;
}

float VolleyballHoop::EvaluateSpeedCurve(float t) const
{
    // Keys must be in ascending x order. Outside their range the first or last y holds, and two
    // keys at the same x give the later y instead of dividing by zero.
    if (speedCurve.empty()) return t;
    if (t <= speedCurve.front().x) return speedCurve.front().y;
    for (size_t i = 1; i < speedCurve.size(); ++i) {
        const engine::Vec2 a = speedCurve[i - 1];
        const engine::Vec2 b = speedCurve[i];
        if (t <= b.x) {
            const float span = b.x - a.x;
            return span > 0.0f ? a.y + (b.y - a.y) * (t - a.x) / span : b.y;
        }
    }
    return speedCurve.back().y;
}

void VolleyballHoop::OnStart()
{
    if (!minigame) {
        if (VolleyballMinigame* game = GetObject().GetComponentInParent<VolleyballMinigame>(true)) minigame = engine::Handle<VolleyballMinigame>(game);
    }
    // The hover swings around this point, so it is taken before the first frame moves the hoop.
    pos = GetObject().Position();
}

void VolleyballHoop::OnUpdate() { FrameStep(static_cast<float>(engine::Time::DeltaTime())); }

void VolleyballHoop::Sound(std::string_view key, float volume, bool loop, int gap, float pitch)
{
    // The hook is called whether or not a sound manager exists, and it is not told of loop, gap or
    // pitch.
    if (SoundHook()) SoundHook()(key, volume);
    if (SoundManager* sounds = SoundManager::Instance()) sounds->PlaySound(key, volume, loop, gap, false, pitch);
}

engine::Vec3 VolleyballHoop::MovingPoint(float dt)
{
    const engine::Vec3 here = GetObject().Position();
    VolleyballMinigame* game = minigame.Get();
    switch (currentAttack) {
    case ATTACK::NORMAL:
    case ATTACK::GLUBBS:
    case ATTACK::RANDOM:
        // Clamped at 1, so a lob that has run its time stays at the path's end. A duration of zero
        // or less finishes it in one step.
        normalShotTimer = std::clamp(normalShotTimer + (normalShotDuration > 0.0f ? dt / normalShotDuration : 1.0f), 0.0f, 1.0f);
        return path ? path->PointAt(EvaluateSpeedCurve(normalShotTimer)) : here;
    case ATTACK::CURVY:
        curveShotTimer += curveShotDuration > 0.0f ? dt / curveShotDuration : 1.0f;
        return path ? path->PointAt(curveShotTimer) : here;
    case ATTACK::POWER:
        powerShotTimer += powerShotDuration > 0.0f ? dt / powerShotDuration : 1.0f;
        // The flag keeps the sound to one play per shot; SendHoop clears it for the next power
        // shot.
        if (powerShotTimer > kPowerSoundAt && !playedPowerSound) {
            playedPowerSound = true;
            Sound(kBigChargeEndSound, kBigChargeVolume);
        }
        return path ? path->PointAt(powerShotTimer) : here;
    case ATTACK::RICOCHET:
        ricochetShotTimer += ricochetShotDuration > 0.0f ? dt / ricochetShotDuration : 1.0f;
        return path ? path->PointAt(ricochetShotTimer) : here;
    case ATTACK::FAKERING:
    case ATTACK::SUPERFAKERING: {
        fakeRingMoveTimer += dt;
        // A hoop with fakeRing set holds for 1 second, while the real ball holds for 2.6 or 2.8
        // seconds depending on the attack.
        const float wait = fakeRing ? fakeRingMoveTime : (currentAttack == ATTACK::FAKERING ? kFakeRingWait : kSuperFakeRingWait);
        const engine::SceneObject* hold = fakeRingHoldPoint.Get();
        const engine::Vec3 holdAt = hold ? hold->Position() : here;
        // Closes part of the remaining gap each frame: at dt 0.05 that is 20 percent. The cap at 1
        // stops a long frame from overshooting the hold point.
        if (fakeRingMoveTimer < wait) return here + (holdAt - here) * std::min(1.0f, kHoldApproachRate * dt);
        if (game) {
            const float depth = engine::Random::Range(kRelaunchMinDepth, kRelaunchMaxDepth);
            // Leaves the hold by sending itself on a lob. This sets currentAttack to NORMAL, so
            // the next frame takes the lob case and CanHit no longer rules the hoop out for its
            // attack.
            SendHoop(game->GetRandomHoopTargetPos(game->playerSide, depth), depth, depth, ATTACK::NORMAL, kSenderMage);
        }
        return holdAt;
    }
    }
    return here;
}

void VolleyballHoop::FrameStep(float dt)
{
    lastHitTimer += dt;
    if (VolleyballHoopVFX* trail = vfx.Get()) trail->Tick(dt, GetObject().Position());
    if (m_PowerChargeDelay >= 0.0f) {
        // The sound plays on the frame the countdown crosses below zero; from then on the value is
        // negative and this block is skipped.
        m_PowerChargeDelay -= dt;
        if (m_PowerChargeDelay < 0.0f) Sound(kBigChargeSound, kBigChargeVolume);
    }
    if (m_DisappearDelay >= 0.0f) {
        m_DisappearDelay -= dt;
        if (m_DisappearDelay < 0.0f) DisappearWithDelay();
    }
    VolleyballMinigame* game = minigame.Get();
    // Without a game the floor is far below everything, so the ground test for fake rings
    // practically never fires.
    const float floor = game ? static_cast<float>(game->groundHeight) : -1e9f;
    switch (state) {
    case STATE::HOVER: {
        const float t = static_cast<float>(engine::Time::GameTime());
        // Computed from the stored centre and the game time rather than from the current position,
        // so the hover can't drift.
        GetObject().SetPosition(pos + engine::Vec3{0.0f, m_HoverMagnitude * std::sin(t * m_HoverFrequency), 0.0f});
        break;
    }
    case STATE::MOVING: {
        // Called even when the bounce below replaces its result, because it also advances the shot
        // timers and the fake-ring hold.
        engine::Vec3 point = MovingPoint(dt);
        if (state == STATE::GROUND) break;   // relaunched or grounded inside
        if (fakeRing && point.y < floor) {
            HitGround(true, false);
            break;
        }
        // While the ground routine runs, the ball leaves its path and bounces from where it is. A
        // power shot keeps to its path.
        if (!fakeRing && game && game->GroundRoutineRunning() && currentAttack != ATTACK::POWER) {
            point = AdvanceBounce(GetObject().Position());
        }
        // Must come before the position is set: GetBallDirection subtracts lastPos from the
        // position, and CanHit depends on its sign.
        lastPos = GetObject().Position();
        GetObject().SetPosition({point.x, point.y, 0.0f});
        break;
    }
    case STATE::GROUND: {
        const engine::Vec3 here = GetObject().Position();
        if (fakeRing) {
            GetObject().SetPosition({here.x, floor, 0.0f});
            break;
        }
        Animated* a = anim.Get();
        // Once the vanish clip is playing the hoop stays where it is instead of bouncing on.
        if (a && a->GetCurrentAnimation() == ANIM_DISAPPEAR) break;
        const engine::Vec3 next = AdvanceBounce(here);
        GetObject().SetPosition({next.x, next.y, 0.0f});
        break;
    }
    }
}

engine::Vec3 VolleyballHoop::AdvanceBounce(engine::Vec3 from)
{
    StageController* stage = StageController::Instance();
    VolleyballMinigame* game = minigame.Get();
    // The step below has no dt in it, so a pause has to be checked here or the ball would keep
    // moving.
    if ((stage && stage->IsPaused()) || !game) return from;
    // Velocities are distances per call. A ball 1 above the floor with v = -5 lands on the floor,
    // turns to v = 3 and stores 2.7 after gravity, so the next call lifts it by 2.7.
    float v = game->BounceVerticalVelocity;
    float y = from.y + v;
    const float floor = static_cast<float>(game->groundHeight);
    if (y < floor) {
        y = floor;
        if (v < 0.0f) v = -kBounceLoss * v;
    }
    game->BounceVerticalVelocity = v - kBounceGravity;
    return {from.x + kBounceSideFactor * game->BounceHorizontalVelocity, y, from.z};
}

bool VolleyballHoop::CanHit() const
{
    // The 0.15 second wait after a send stops one contact from counting twice. The ball must also
    // be moving towards positive x, and one held in a fake-ring attack can't be hit.
    return lastHitTimer > kCanHitAfter && GetBallDirection().x > 0.0f && currentAttack != ATTACK::FAKERING &&
           currentAttack != ATTACK::SUPERFAKERING;
}

std::string VolleyballHoop::SendHoop(engine::Vec3 target, float ballHeight, float /*ballSpeed*/, ATTACK attack, std::string_view sender)
{
    // Resolved before anything is stored, so currentAttack, the sounds and the returned name all
    // use the drawn attack.
    if (attack == ATTACK::RANDOM) attack = GetRandomAttackNonRepeat();
    currentAttack = attack;
    const engine::Vec3 here = GetObject().Position();
    const std::vector<engine::Handle<engine::SceneObject>>* points = attack == ATTACK::CURVY      ? &curveShotPoints
                                                                  : attack == ATTACK::POWER    ? &powerShotPoints
                                                                  : attack == ATTACK::RICOCHET ? &ricochetShotPoints
                                                                                               : nullptr;
    std::vector<engine::Vec3> knots;
    if (points) {
        for (const engine::Handle<engine::SceneObject>& p : *points) {
            // Points whose object is gone are left out, and the path runs through those that
            // remain.
            if (const engine::SceneObject* o = p.Get()) knots.push_back(o->Position());
        }
        if (knots.empty()) {
            // Without its authored points the shot is flown as a lob.
            engine::Log::Warning("volleyball hoop: no points for the " + std::string(AttackName(attack)) + " shot; it flies a lob");
            points = nullptr;
        }
    }
    if (points) {
        if (VolleyballHoopVFX* trail = vfx.Get()) trail->EnableTrail();
        if (attack == ATTACK::CURVY) curveShotTimer = 0.0f;
        if (attack == ATTACK::POWER) {
            powerShotTimer = 0.0f;
            playedPowerSound = false;
        }
        if (attack == ATTACK::RICOCHET) ricochetShotTimer = 0.0f;
        // Starts the authored path at the hoop's current place so it doesn't jump. The target
        // plays no part in this branch; the shot ends at its last point.
        knots.insert(knots.begin(), here);
        path.emplace(std::move(knots), 0.0f);
    } else {
        if (VolleyballHoopVFX* trail = vfx.Get()) trail->DisableTrail();
        normalShotTimer = 0.0f;
        // A smaller ballHeight gives a higher and slower lob. With the default tuning, 0.25 makes
        // h 0.75, the duration 0.9 seconds and the top 437.5 above the net.
        const float h = 1.0f - std::clamp(ballHeight, 0.0f, 1.0f);
        normalShotDuration = minDuration + h * (maxDuration - minDuration);
        const VolleyballMinigame* game = minigame.Get();
        const engine::SceneObject* netObject = game ? game->net.Get() : nullptr;
        const float netY = netObject ? netObject->Position().y : here.y;
        const float top = netY + minPassHeight + h * (maxPassHeight - minPassHeight);
        const float middleX = (here.x + target.x) * 0.5f;
        const float sx = std::clamp(smoothing.x, 0.0f, 1.0f);
        const float sy = std::clamp(smoothing.y, 0.0f, 1.0f);
        // Rises to a top midway between start and target. With smoothing (0.3, 0.8) each shoulder
        // point lies 30 percent of the way across to the middle and 80 percent of the way up to
        // the top.
        knots = {here,
                 {here.x + (middleX - here.x) * sx, here.y + (top - here.y) * sy, 0.0f},
                 {middleX, top, 0.0f},
                 {target.x + (middleX - target.x) * sx, target.y + (top - target.y) * sy, 0.0f},
                 target};
        path.emplace(std::move(knots), pathSmoothness);
        // The fake-ring attacks come through this branch as well, and their hold is timed from
        // this reset.
        fakeRingMoveTimer = 0.0f;
    }
    if (attack == ATTACK::GLUBBS) SpawnGlubb();
    PlaySenderSounds(attack, sender);
    state = STATE::MOVING;
    lastHitTimer = 0.0f;
    if (Animated* a = anim.Get()) {
        if (a->HasAnimation(ANIM_HIT)) a->PlayAnimation(ANIM_HIT, true);
    }
    return std::string(AttackName(attack));
}

void VolleyballHoop::PlaySenderSounds(ATTACK attack, std::string_view sender)
{
    // The grind of a curvy shot is looped, so each new shot has to end it; HitGround does the
    // same.
    SoundManager::Stop(kGrindSound);
    if (sender == kSenderPlayer) {
        Sound(kPlayerHitSound, kPlayerHitVolume);
        return;
    }
    if (sender != kSenderMage) return;
    const auto castPitch = [this] {
        // Pitch is drawn from the hoop's own generator, so a sound takes no draw from the
        // engine::Random calls that pick attacks.
        return kMinCastPitch + static_cast<float>(m_Cosmetic.NextDouble()) * (kMaxCastPitch - kMinCastPitch);
    };
    switch (attack) {
    case ATTACK::NORMAL: Sound(kCastIceSound, kCastVolume, false, 1, castPitch()); break;
    case ATTACK::CURVY:
        Sound(kChargeSound, kCastVolume);
        Sound(kGrindSound, kGrindVolume, true);
        break;
    case ATTACK::POWER:
        Sound(kChargeSound, kCastVolume);
        // Only arms the countdown; FrameStep plays the big charge 1.15 seconds later.
        m_PowerChargeDelay = kPowerChargeDelay;
        break;
    case ATTACK::GLUBBS:
        Sound(kCastIceSound, kCastVolume, false, 8, castPitch());
        Sound(kChargeSound, kCastVolume);
        break;
    default: Sound(kChargeSound, kCastVolume); break;
    }
}

void VolleyballHoop::SpawnGlubb()
{
    const engine::SceneObject* point = glubbPoint.Get();
    if (!point) {
        engine::Log::Warning("volleyball hoop: no glubb point; no glubb");
        // Just the glubb is skipped; SendHoop has already built the path and the shot still flies.
        return;
    }
    const engine::Vec3 at = point->Position();
    const float x = at.x + engine::Random::Range(-kGlubbScatter, kGlubbScatter);
    const engine::Vec3 spawnAt{x, at.y, at.z};
    StageController* stage = StageController::Instance();
    Level* first = stage && !stage->levels.empty() ? stage->levels.front() : nullptr;
    engine::SceneObject* glubb = engine::Templates::TryInstantiate(kGlubbTemplate, spawnAt, first ? &first->GetObject() : nullptr);
    if (glubb) glubb->SetPosition(spawnAt);
    CreateEffect(std::string(kGlubbSparksTemplate), spawnAt);
    if (!glubb) return;
    // Kept as a handle so that HitGround and KillAllGlubbs can find it, and can skip it if it is
    // gone by then.
    spawnedGlubbs.emplace_back(glubb);
    if (Enemy* enemy = glubb->GetComponent<Enemy>()) {
        const Player* hero = StageController::CurrentHero();
        if (enemy->Flippable() && hero) enemy->Flip(x < hero->GetObject().Position().x);
        Level* current = stage ? stage->m_CurrentLevel : nullptr;
        if (current) enemy->Init(current, false);
    }
}

void VolleyballHoop::HitGround(bool disappearInstantly, bool preventDestroy)
{
    SoundManager::Stop(kGrindSound);
    state = STATE::GROUND;
    // With preventDestroy the hoop is grounded but no vanish is started. The glubbs are removed in
    // either case.
    if (!preventDestroy) {
        if (disappearInstantly) DisappearWithDelay();
        else m_DisappearDelay = kDisappearDelay;
    }
    for (engine::Handle<engine::SceneObject>& glubb : spawnedGlubbs) {
        if (engine::SceneObject* o = glubb.Get()) engine::Destroy(o);
    }
    spawnedGlubbs.clear();
}

void VolleyballHoop::KillAllGlubbs()
{
    for (engine::Handle<engine::SceneObject>& glubb : spawnedGlubbs) {
        engine::SceneObject* o = glubb.Get();
        Enemy* enemy = o ? o->GetComponent<Enemy>() : nullptr;
        // Goes through the enemy's own death, unlike the plain removal in HitGround. The list is
        // left as it is, and HitGround clears it later.
        if (enemy) enemy->Die(false, nullptr, nullptr, false);
    }
}

void VolleyballHoop::DisappearWithDelay()
{
    // Performs the vanish now, at the end of any delay. Clearing the countdown first keeps one
    // still pending from playing it a second time.
    m_DisappearDelay = -1.0f;
    if (Animated* a = anim.Get()) {
        if (a->HasAnimation(ANIM_DISAPPEAR)) a->PlayAnimation(ANIM_DISAPPEAR, true);
    }
    CreateEffect(despawnVFX, GetObject().Position());
    if (VolleyballHoopVFX* trail = vfx.Get()) trail->DisableTrail();
}

void VolleyballHoop::OnTriggerEnter(engine::Collider& other) { OnContact(other.GetObject()); }

void VolleyballHoop::OnContact(const engine::SceneObject& other)
{
    // The real ball never costs a penalty by touch, and neither does a fake ring that has already
    // landed.
    if (!fakeRing || state == STATE::GROUND || !other.CompareTag(kPlayerTag)) return;
    if (VolleyballMinigame* game = minigame.Get()) game->Penalty();
}
