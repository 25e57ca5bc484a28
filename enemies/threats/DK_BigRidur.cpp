/*
 * Plays the sounds, smoke, flashes and explosions of a drill machine from parts the caller passes
 * in. It keeps no state of its own: pacing comes from the stage timer or a counter the caller
 * owns, and variety from the random generator. Effects objects come from the shared pool and are
 * skipped when it yields none, while sounds go through SoundManager. Effects spread over time are
 * routines that the caller, the stage or the arm must run. The two looping sounds need their
 * matching stop calls.
 */
#include "enemies/threats/DK_BigRidur.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/InverseKinematicArm.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "stage/StageController.hpp"

namespace {

constexpr int kBigRidurGap = 8;
constexpr int kBigRidurPriority = 128;

// Fills in the usual gap and priority and reorders the arguments: here pitch and priority come
// before the gap, while SoundManager::Play takes the gap first.
void BigRidurSound(std::string_view name, float volume, bool loop = false, float pitch = 1.0f, int priority = kBigRidurPriority,
                   int gap = kBigRidurGap)
{
    SoundManager::Play(name, volume, loop, gap, false, pitch, priority);
}

void BigRidurStop(std::string_view name)
{
    SoundManager::Stop(name);
}

// Without a stage the timer reads 0, which is a multiple of any pace, so the paced effects below
// then fire on each call instead of falling silent.
int BigRidurStageTimer()
{
    const StageController* stage = StageController::Instance();
    return stage ? stage->Timer() : 0;
}

engine::SceneObject* BigRidurPooled(std::string_view name, engine::Vec3 at)
{
    ObjectPool* pool = ObjectPool::GetSharedInstance();
    return pool ? pool->Create(name, 0, at) : nullptr;
}

// Tints through the sprite's material and does nothing if either is absent, so the flash routines
// can run on a part without a sprite.
void BigRidurFlash(engine::SpriteRenderer* sprite, engine::Color colour, float intensity)
{
    if (!sprite || !sprite->GetMaterial()) return;
    sprite->GetMaterial()->SetColor("_Color", colour);
    sprite->GetMaterial()->SetFloat("_Intensity", intensity);
}

constexpr engine::Color kBigRidurWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Color kBigRidurPink{246.0f / 255.0f, 132.0f / 255.0f, 236.0f / 255.0f, 1.0f};
constexpr engine::Color kBigRidurLightPink{1.0f, 214.0f / 255.0f, 251.0f / 255.0f, 1.0f};

} // namespace

void DK_BigRidur::DigDirtSFX()
{
    // Leaving before the draw means the silent steps do not advance the random generator.
    if (BigRidurStageTimer() % 5 != 0) return;
    // The chopping's pitch is drawn on the run's generator, as the drill's other draws are.
    const float pitch = engine::Random::Range(0.9f, 1.1f);
    // No gap: the fifth-step pace is its only limit; just above the usual priority so it keeps its source.
    BigRidurSound(SFX_CHOPPING, 0.25f, false, pitch, 129, 0);
}

// The caller owns the counter. Setting it to 0 gives a squeak at once, then others at 16, 32 and
// so on; a value such as -1 stays as it is and keeps the bit quiet.
void DK_BigRidur::UpdateLooseRidurBitSFX(int& timer)
{
    if (timer < 0) return;
    if (timer % kLooseBitSqueakGap == 0) RidurBitLooseSFX();
    ++timer;
}

void DK_BigRidur::RidurBitLooseSFX() { BigRidurSound(SFX_LOOSE_BIT, 0.7f, false, engine::Random::Range(0.9f, 1.1f)); }

// The loop takes the lowest priority number: no other sound steals its source.
void DK_BigRidur::PlayScrewdriverSpinLoopSFX() { BigRidurSound(SFX_SCREWDRIVER_SPIN_LOOP, 0.4f, true, 1.0f, 0); }

void DK_BigRidur::ScrewdriverHitRidurSFX()
{
    for (std::string_view name : {"door_clank", "production_ridur_bopped", "sine_dagger_break"}) BigRidurSound(name, 0.7f);
}

void DK_BigRidur::StopRidurGrindLoopSFX() { BigRidurStop(SFX_GRIND_LOOP); }

void DK_BigRidur::StopScrewdriverSpinLoopSFX() { BigRidurStop(SFX_SCREWDRIVER_SPIN_LOOP); }

// Priority 1 ranks this just behind the loops at 0 and well ahead of the usual 128.
void DK_BigRidur::FallSFX() { BigRidurSound(SFX_FALL, 0.7f, false, 1.0f, 1); }

void DK_BigRidur::DoExplosionOverRidur(InverseKinematicArm* arm, CameraController* camera, bool higherSortingLayer)
{
    // Both segments need the middle joint, so the whole effect is dropped, bang included, unless
    // all three points exist.
    if (!arm || !arm->Joint0 || !arm->Joint1 || !arm->Hand) return;
    const bool upper = engine::Random::Range(0, 2) == 0;
    const engine::Vec3 from = upper ? arm->Joint0->Position() : arm->Joint1->Position();
    const engine::Vec3 to = upper ? arm->Joint1->Position() : arm->Hand->Position();
    // A uniform share of the way along the chosen segment: 0.25 between x 0 and x 40 puts the
    // blast at x 10.
    const float t = engine::Random::Value();
    const engine::Vec3 at = from + (to - from) * t;
    if (engine::SceneObject* blast = BigRidurPooled(kExplosionCircleSmall, at); blast && higherSortingLayer) {
        // One above the 199 used by the standard explosions, so the circle is drawn over the burst
        // that follows.
        if (auto* sr = blast->GetComponent<engine::SpriteRenderer>()) sr->SetSortingOrder(200);
    }
    if (camera) {
        const float distance = (at - camera->GetObject().Position()).Length();
        const float amplitude = ExplosionShakeStrength(distance);
        if (amplitude > 0.0f) camera->ScreenShake(amplitude, amplitude);
    }
    // The burst outlives the arm that asked for it: the stage runs it when there is one.
    if (StageController* stage = StageController::Instance()) stage->StartRoutine(SpawnStandardExplosions(at, higherSortingLayer));
    else arm->StartRoutine(SpawnStandardExplosions(at, higherSortingLayer));
    BigRidurSound("explode", 0.7f);
}

// Capping the distance at 400 keeps the result from going negative. At 100 the strength is 12 *
// 300 / 400 = 9; at 1000 it is 0.
float DK_BigRidur::ExplosionShakeStrength(float distance) { return 12.0f * (400.0f - std::min(distance, 400.0f)) / 400.0f; }

// Missing parts are skipped one by one, so the screen shake and the sounds come even when debris,
// joint or shakes are null.
void DK_BigRidur::FireScrewDebris(engine::Rigidbody* screwDebris, Animated* jointAnimated, const std::array<Shake*, 6>& partShakes)
{
    if (screwDebris) {
        screwDebris->GetObject().SetActive(true);
        // Leaving its parent first frees the debris from the arm's movement; it is then handed to
        // the physics before it gets its speed, up and to the right.
        screwDebris->GetObject().SetParent(nullptr, true);
        screwDebris->SetKinematic(false);
        screwDebris->SetVelocity({60.0f, 140.0f});
    }
    if (jointAnimated) jointAnimated->PlayAnimation("empty");
    // The parts in the callers' order: circle drill, armadillo shell, wrist guard, elbow joint, arm
    // bottom, second joint. The drill and its shell hum steadily from a quarter turn in; the rest jolt.
    struct Jolt {
        float x, y;
        bool constant;
        float speed, decrease, initial;
        bool onlyWhenActive;
    };
    constexpr float kQuarterTurn = 1.5707964f;
    // Rows match partShakes by index, so a change to the order of one needs the same change in the
    // other. A negative initial means no override, while 0 is a real starting value.
    constexpr std::array<Jolt, 6> kJolts = {{{8.0f, 8.0f, true, 0.33f, 0.87f, kQuarterTurn, false},
                                            {8.0f, 8.0f, true, 0.33f, 0.87f, kQuarterTurn, true},
                                            {6.0f, 0.0f, false, 0.5f, 0.99f, -1.0f, true},
                                            {4.0f, 4.0f, true, 0.33f, 0.87f, 0.0f, false},
                                            {6.0f, 0.0f, false, 0.5f, 0.99f, -1.0f, false},
                                            {6.0f, 6.0f, false, 0.5f, 0.99f, -1.0f, false}}};
    for (size_t i = 0; i < partShakes.size(); ++i) {
        Shake* shake = partShakes[i];
        const Jolt& j = kJolts[i];
        // An inactive part that is skipped here also keeps any shake it already has, because
        // StopShake comes after this test.
        if (!shake || (j.onlyWhenActive && !shake->GetObject().ActiveInHierarchy())) continue;
        shake->StopShake();
        if (j.initial >= 0.0f) shake->SetInitialValueOverride(j.initial);
        shake->StartShake(j.x, j.y, j.constant, j.speed, j.decrease);
    }
    // The stage's own camera comes first and the global one is the fallback, so a single camera
    // shakes.
    if (StageController* stage = StageController::Instance(); stage && stage->m_Camera) stage->m_Camera->ScreenShake(13.0f, 13.0f);
    else if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(13.0f, 13.0f);
    SoundManager::Play("explode", 0.8f, false, 8, false, 1.0f, 128);
    StopScrewdriverSpinLoopSFX();
    PlayRidurGrindLoopSFX();
    ScrewPingSFX();
}

// Loops until StopRidurGrindLoopSFX is called; PlayFinalGiveOutBursts does that at the end of the
// breakdown.
void DK_BigRidur::PlayRidurGrindLoopSFX() { SoundManager::Play(SFX_GRIND_LOOP, 0.4f, true, 8, false, 1.0f, 0); }

void DK_BigRidur::ScrewPingSFX()
{
    for (std::string_view key : {"crossbow shoot", "block_impact", "production_ridur_thrust"}) SoundManager::Play(key, 0.7f, false, 8, false, 1.0f, 128);
}

void DK_BigRidur::HitFloorSFX() { SoundManager::Play("block_impact", 0.7f, false, 8, false, 1.0f, 2); }

void DK_BigRidur::StartDestroyFloorSFX() { SoundManager::Play("qv_heirloom_flamespin", 0.7f, false, 8, false, 1.0f, 1); }

void DK_BigRidur::GiveOutSFX()
{
    for (std::string_view key : {"splodroid_break_shell", "splodroid_deactivated", "chaser_kill_player"}) {
        SoundManager::Play(key, 0.7f, false, 8, false, 1.0f, 128);
    }
}

void DK_BigRidur::PinkFlashSFX()
{
    for (std::string_view key : {"coal_dirt_fire", "crossbow thud"}) SoundManager::Play(key, 0.7f, false, 8, false, 1.0f, 128);
}

// Takes 0.12 seconds in four equal waits. The sprite is used again after each wait, so it must
// outlive the routine. The last call sets the intensity to 0; stopping the routine earlier leaves
// the tint on.
engine::Routine DK_BigRidur::FlashPink(engine::SpriteRenderer* sprite)
{
    PinkFlashSFX();
    BigRidurFlash(sprite, kBigRidurWhite, 0.5f);
    co_await engine::WaitSeconds(0.03f);
    BigRidurFlash(sprite, kBigRidurPink, 0.3f);
    co_await engine::WaitSeconds(0.03f);
    BigRidurFlash(sprite, kBigRidurLightPink, 0.7f);
    co_await engine::WaitSeconds(0.03f);
    BigRidurFlash(sprite, kBigRidurPink, 0.2f);
    co_await engine::WaitSeconds(0.03f);
    BigRidurFlash(sprite, kBigRidurPink, 0.0f);
}

// A slower, stronger flash of 0.17 seconds, weighted towards its first two colours. Unlike
// FlashPink it plays no sound, so a caller wanting one calls PinkFlashSFX.
engine::Routine DK_BigRidur::BigFlashPink(engine::SpriteRenderer* sprite)
{
    BigRidurFlash(sprite, kBigRidurWhite, 0.8f);
    co_await engine::WaitSeconds(0.06f);
    BigRidurFlash(sprite, kBigRidurPink, 0.7f);
    co_await engine::WaitSeconds(0.05f);
    BigRidurFlash(sprite, kBigRidurLightPink, 0.7f);
    co_await engine::WaitSeconds(0.03f);
    BigRidurFlash(sprite, kBigRidurPink, 0.2f);
    co_await engine::WaitSeconds(0.03f);
    BigRidurFlash(sprite, kBigRidurPink, 0.0f);
}

// Pooled puffs are reused, so rotation and both flips are written each time to clear what the last
// user set.
engine::SceneObject* DK_BigRidur::SmokeBurst(engine::Vec3 at, float rotation, bool flipX, bool flipY)
{
    engine::SceneObject* puff = BigRidurPooled(kSmokeBurst, at);
    if (!puff) return nullptr;
    puff->SetLocalRotation(rotation);
    if (auto* sr = puff->GetComponent<engine::SpriteRenderer>()) {
        sr->SetFlipX(flipX);
        sr->SetFlipY(flipY);
    }
    if (auto* anim = puff->GetComponent<Animated>()) anim->PlayAnimation("burst", true);
    return puff;
}

void DK_BigRidur::PlayAlternatingVerticalSmokeBursts(int freq, const Shake* joint)
{
    const int timer = BigRidurStageTimer();
    // The test for freq must come before the modulo, which would otherwise divide by zero.
    if (!joint || freq <= 0 || timer % freq != 0) return;
    const engine::Vec3 j = joint->GetObject().Position();
    // Right on the even turns, left and mirrored on the odd ones.
    const bool odd = (timer / freq) % 2 != 0;
    SmokeBurst({j.x + (odd ? -32.0f : 32.0f), j.y + 32.0f, j.z}, 0.0f, odd, false);
}

void DK_BigRidur::PlayFinalGiveOutBursts(engine::Vec3 position)
{
    // Not restarted: the pooled puffs start their own clip when they come out of the pool.
    const SmokePlace places[4] = {{-32.0f, -8.0f, 90.0f, true}, {-32.0f, 8.0f, 90.0f, false}, {32.0f, -8.0f, -90.0f, false}, {32.0f, 8.0f, -90.0f, true}};
    for (const SmokePlace& p : places) PlaceSmoke({position.x + p.dx, position.y + p.dy, position.z}, p);
    StopRidurGrindLoopSFX();
    GiveOutSFX();
}

void DK_BigRidur::PlaySmokeBurstAnyDirection(const Shake* joint)
{
    if (!joint) return;
    const engine::Vec3 j = joint->GetObject().Position();
    // Both draws are made before the pool is asked, so an empty pool does not change the random
    // sequence.
    const float r = engine::Random::Value();
    const bool f = engine::Random::Range(0, 2) == 1;
    const SmokePlace p = SmokeAnyDirection(r, f);
    if (engine::SceneObject* puff = PlaceSmoke({j.x + p.dx, j.y + p.dy, j.z}, p)) {
        if (auto* anim = puff->GetComponent<Animated>()) anim->PlayAnimation("burst", true);
    }
}

// Kept free of drawing and spawning, so the same r and f give the same place. With r 0.6 and f
// true the result is 8 across, 32 up, rotation kept, not mirrored. An r of exactly 1 falls through
// to the downward case.
DK_BigRidur::SmokePlace DK_BigRidur::SmokeAnyDirection(float r, bool f)
{
    const float o = f ? 8.0f : -8.0f;
    if (r < 0.25f) return {32.0f, o, -90.0f, f};
    if (r < 0.5f) return {-32.0f, o, 90.0f, !f};
    if (r < 0.75f) return {o, 32.0f, kKeepRotation, !f};
    return {o, -32.0f, 180.0f, f};
}

engine::SceneObject* DK_BigRidur::PlaceSmoke(engine::Vec3 at, const SmokePlace& place)
{
    engine::SceneObject* puff = BigRidurPooled(kSmokeBurst, at);
    if (!puff) return nullptr;
    // kKeepRotation is a marker and not an angle. The exact comparison holds because the constant
    // is passed along without arithmetic.
    if (place.rotation != kKeepRotation) puff->SetLocalRotation(place.rotation);
    if (auto* sr = puff->GetComponent<engine::SpriteRenderer>()) sr->SetFlipX(place.flipX);
    return puff;
}

// The position is taken by value, as the routine goes on after its caller has returned.
engine::Routine DK_BigRidur::SpawnStandardExplosions(engine::Vec3 position, bool higherSortingLayer)
{
    for (int i = 0; i < 3; ++i) {
        const engine::Vec2 offset = engine::Random::InsideUnitCircle() * 20.0f;
        engine::SceneObject* blast = BigRidurPooled(kExplosionStandard, {position.x + offset.x, position.y + offset.y, position.z});
        if (blast && higherSortingLayer) {
            if (auto* sr = blast->GetComponent<engine::SpriteRenderer>()) sr->SetSortingOrder(199);
        }
        // No wait follows the third blast, so the routine ends 0.08 seconds after the first.
        if (i < 2) co_await engine::WaitSeconds(0.04f);
    }
}
