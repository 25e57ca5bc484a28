// Level: the vault room's conveyor walls slide in from both sides while its columns shake.
#include "levelgen/dressing/ConveyorSlideIn.hpp"

#include <cmath>

#include "engine/core/Random.hpp"
#include "engine/core/Routine.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "terrain/moving/ConveyorWallRoll.hpp"

namespace {

constexpr float kSlideDistance = 64.0f;
// 64 / 0.3 is 213.3, so step 214 overshoots to about 64.2; the rest positions below take that
// excess away.
constexpr float kSlidePerStep = 0.3f;            // 214 steps to the end
constexpr float kRollBaseOffset = 32.0f;         // towards the room's middle from each side
constexpr float kShakeTurnPerStep = 1.2f;
constexpr float kShakeDecay = 0.94f;
constexpr float kShakeMax = 2.0f;
// By this step the walls have moved 140 * 0.3 = 42 of their 64 units.
constexpr int kBreakColumnsStep = 140;
// The rest positions are base offset plus slide distance: 32 + 64 = 96 on the left, -32 + 64 = 32
// on the right. Change them together with those constants, or the walls jump at the end.
constexpr float kLeftRollRestX = 96.0f;
constexpr float kRightRollRestX = 32.0f;
constexpr float kSettleSeconds = 1.0f;
constexpr int kConveyorSpeedSetting = 3;
// The light camera shake, one step in four.
constexpr float kCameraShakeY = 3.0f;
constexpr float kCameraShakeFrequency = 1.3f;
constexpr float kCameraShakeDecrease = 0.82f;

constexpr uint32_t kSlideInLookSalt = 1u;

} // namespace

ConveyorSlideInLinks& ConveyorSlideInLinks::Get()
{
    static ConveyorSlideInLinks s_Links;
    return s_Links;
}

// Reads the build state without advancing it, so two calls with the same level state and salt
// return generators that give the same sequence. A new look needs a salt of its own.
engine::SystemRandom VaultLookDraws(const Level& level, uint32_t salt)
{
    const engine::RandomState& built = level.m_RandomState;
    // The multipliers are powers of 31, so the order of the four words matters as well as their
    // values. The arithmetic is unsigned and wraps on overflow.
    const uint32_t seed = built.s0 ^ (built.s1 * 31u) ^ (built.s2 * 961u) ^ (built.s3 * 29791u) ^ (salt * 0x9E3779B9u);
    return engine::SystemRandom(static_cast<int32_t>(seed));
}

namespace {
// The link ledger knows these hooks from program start.
[[maybe_unused]] const bool kInLedger = (ConveyorSlideInLinks::Get(), true);
} // namespace

bool Level::SlideInConveyors()
{
    // A second slide would start the walls again from their side while they are halfway in.
    if (m_SlidingInConveyors) return false;
    m_SlidingInConveyors = true;
    StartRoutine(SlideInConveyorsCor());
    return true;
}

engine::Routine Level::SlideInConveyorsCor()
{
    ConveyorSlideInLinks& links = ConveyorSlideInLinks::Get();
    if (links.shakeColumns) links.shakeColumns(*this);
    // The centre lies 8 units right per column of m_Width: a width of 40 puts it 320 units from
    // the room's origin.
    const float centre = GetObject().Position().x + 8.0f * static_cast<float>(m_Width);
    // The side is read from the roll's own object, while the slide moves the object of its
    // animation.
    auto leftOfCentre = [&](const ConveyorWallRoll& roll) { return roll.GetObject().Position().x < centre; };
    engine::SystemRandom cosmetic = VaultLookDraws(*this, kSlideInLookSalt);
    float shake = 0.0f;
    float delta = 0.0f;
    int timer = 0;
    while (delta < kSlideDistance) {
        ++timer;
        delta += kSlidePerStep;
        for (ConveyorWallRoll* roll : m_ConveyorWallRolls) {
            if (!roll || !roll->m_Anim) continue;
            const float base = leftOfCentre(*roll) ? kRollBaseOffset : -kRollBaseOffset;
            // The angle is in radians, so the wobble circles about once in five steps.
            const float turn = kShakeTurnPerStep * static_cast<float>(timer);
            roll->m_Anim->GetObject().SetLocalPosition(
                engine::Vec3{base + delta + shake * std::cos(turn), shake * std::sin(turn), 0.0f});
        }
        // A new shake is drawn after the walls are placed, so it shows one step later. A shake of
        // 2 needs twelve decays to drop below 1 (2 * 0.94^12 is about 0.95); a negative one can be
        // replaced at once.
        if (shake < 1.0f && cosmetic.Next(0, 4) == 0) {
            shake = static_cast<float>(cosmetic.NextDouble() * 2.0 * kShakeMax - kShakeMax);
        }
        shake *= kShakeDecay;
        if (cosmetic.Next(0, 4) == 0) {
            if (CameraController* camera = CameraController::Instance()) {
                camera->ScreenShake(0.0f, kCameraShakeY, kCameraShakeFrequency, kCameraShakeDecrease, 1.0f, false, true);
            }
        }
        ++m_SlideInSteps;
        if (timer == kBreakColumnsStep && links.breakColumns) links.breakColumns(*this);
        co_await engine::NextFixedStep{};
    }
    for (ConveyorWallRoll* roll : m_ConveyorWallRolls) {
        if (!roll || !roll->m_Anim) continue;
        roll->m_Anim->GetObject().SetLocalPosition(
            engine::Vec3{leftOfCentre(*roll) ? kLeftRollRestX : kRightRollRestX, 0.0f, 0.0f});
    }
    co_await engine::WaitSeconds(kSettleSeconds);
    // The story is asked after the wait, so a boss beaten during the slide leaves the conveyors
    // off.
    if (!links.zoridOzavuvDefeated || !links.zoridOzavuvDefeated()) {
        ConveyorWallRoll::ToggleConveyorsInLevel(*this, true);
        ConveyorWallRoll::SetSpeedSettingInLevel(*this, kConveyorSpeedSetting);
    }
    // Lowered last, so a new slide is refused during the settling second too.
    m_SlidingInConveyors = false;
}
