#pragma once
// The drill machines' shared show: the sounds, smoke, pink flashes and explosions the chasing drill's
// breakdown borrows and the castle's drill boss plays the same way. Everything here is static and
// takes the parts it works on, so either machine passes its own.
#include <array>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Routine.hpp"

namespace engine {
class Rigidbody;
class SceneObject;
class SpriteRenderer;
}
class Animated;
class CameraController;
class InverseKinematicArm;
class Shake;

class DK_BigRidur {
public:
    static constexpr std::string_view SFX_CHOPPING = "chaser_chopping";
    static constexpr std::string_view SFX_LOOSE_BIT = "sign_squeek1";
    static constexpr std::string_view SFX_SCREWDRIVER_SPIN_LOOP = "crossbow_grind_loop";
    static constexpr std::string_view SFX_GRIND_LOOP = "ridur grind";
    static constexpr std::string_view SFX_FALL = "qv_tiltra_banner_flyin";
    static constexpr std::string_view kSmokeBurst = "smoke burst";
    static constexpr std::string_view kExplosionStandard = "explosion standard";
    static constexpr std::string_view kExplosionCircleSmall = "explosion circle small";
    static constexpr int kLooseBitSqueakGap = 16;

    // The dig's chop, on every fifth stage step.
    static void DigDirtSFX();
    // Silent while the timer is negative; otherwise squeaks on multiples of 16 and counts on.
    static void UpdateLooseRidurBitSFX(int& timer);
    // The loose bit's squeak, its pitch drawn in 0.9..1.1.
    static void RidurBitLooseSFX();
    static void PlayScrewdriverSpinLoopSFX();
    static void ScrewdriverHitRidurSFX();
    static void StopRidurGrindLoopSFX();
    static void StopScrewdriverSpinLoopSFX();
    static void FallSFX();
    static void PlayRidurGrindLoopSFX();
    static void ScrewPingSFX();
    static void HitFloorSFX();
    static void StartDestroyFloorSFX();
    static void GiveOutSFX();
    static void PinkFlashSFX();

    // A small explosion at a random point of one of the arm's two segments, a camera shake that
    // fades from 12 at the camera to nothing 400 away, a burst of standard explosions and a bang.
    static void DoExplosionOverRidur(InverseKinematicArm* arm, CameraController* camera, bool higherSortingLayer);
    // Its shake for a blast this far (in 3D) from the camera: 12 there, nothing from 400 on.
    static float ExplosionShakeStrength(float distance);
    // The screw flies off: its debris wakes, the joint empties, the parts shake hard, the screen
    // shakes, the screwdriver's spin loop gives way to the grind loop.
    static void FireScrewDebris(engine::Rigidbody* screwDebris, Animated* jointAnimated, const std::array<Shake*, 6>& partShakes);
    // Quick white-then-pink flashes through the material's "_Color" and "_Intensity", ending at 0.
    static engine::Routine FlashPink(engine::SpriteRenderer* sprite);
    static engine::Routine BigFlashPink(engine::SpriteRenderer* sprite);
    // A puff 32 above the joint, 32 to the left or right as the stage timer alternates; every freq steps.
    static void PlayAlternatingVerticalSmokeBursts(int freq, const Shake* joint);
    // Four puffs around the position, then the grind loop stops and the give-out sounds play.
    static void PlayFinalGiveOutBursts(engine::Vec3 position);
    // One puff 32 to a random side of the joint (±8 across), facing that side.
    static void PlaySmokeBurstAnyDirection(const Shake* joint);
    // Three standard explosions within 20 of the position, 0.04 s apart.
    static engine::Routine SpawnStandardExplosions(engine::Vec3 position, bool higherSortingLayer);

    // A pooled "smoke burst" playing "burst", turned and mirrored as asked; none when the pool has none.
    static engine::SceneObject* SmokeBurst(engine::Vec3 at, float rotation, bool flipX, bool flipY);

    // Where one puff goes from its point, how it is turned (kKeepRotation: as the pool left it) and
    // whether it is mirrored.
    static constexpr float kKeepRotation = 1000.0f;
    struct SmokePlace {
        float dx, dy, rotation;
        bool flipX;
    };
    // The any-direction puff for a uniform draw r and a coin flip f: right, left, up or down by the
    // quarter r falls in, 8 across to the coin's side.
    static SmokePlace SmokeAnyDirection(float r, bool f);
    static engine::SceneObject* PlaceSmoke(engine::Vec3 at, const SmokePlace& place);
};
