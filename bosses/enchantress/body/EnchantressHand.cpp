/*
 * Turns a requested pose into the clip really played and keeps sound, hurt areas and dirt stream
 * in line with it. UpdateHandAnim does this once per request; for the suck clip it also fills
 * m_SuckDirtTimer, which OnFixedUpdate runs down while EmitSuckDirt spawns the pieces.
 */
#include "bosses/enchantress/body/EnchantressHand.hpp"

#include <cmath>

#include "bosses/enchantress/body/EnchantressSuckDirt.hpp"
#include "engine/core/World.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr float kSuckDirtSeconds = 0.2f;
constexpr int kSuckDirtEverySteps = 3;
constexpr float kSuckDirtSpreadDegrees = 15.0f;
constexpr float kSuckDirtMinDistance = 160.0f;
constexpr float kSuckDirtMaxDistance = 480.0f;

bool HandNameHas(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// An empty result means the attack has no tell, and the caller then plays nothing.
std::string_view HandTellSound(E_ClawAttack::ATTACK attack)
{
    switch (attack) {
    case E_ClawAttack::ATTACK::LEFT_SIDE:
    case E_ClawAttack::ATTACK::RIGHT_SIDE:
    case E_ClawAttack::ATTACK::DOUBLE_SIDE: return EnchantressHand::kArmTeleSideSFX;
    case E_ClawAttack::ATTACK::LEFT_UP:
    case E_ClawAttack::ATTACK::RIGHT_UP: return EnchantressHand::kArmTeleUpSFX;
    default: return {};
    }
}
} // namespace

void EnchantressHand::UpdateHandAnim(std::string_view requested, bool randomFrame, E_ClawAttack::ATTACK nextAttack)
{
    Animated* anim = m_Animated.Get();
    const std::string cur = anim ? anim->GetCurrentAnimation() : std::string();
    std::string_view name = requested;
    // The pose never jumps between claw and drill: it goes through the transition clip.
    if (name == RIDUR_IDLE && HandNameHas(cur, "open")) {
        // The tell belongs to the change from claw to drill, so asking for the drill idle when the
        // hand is already a drill is silent.
        const std::string_view tell = HandTellSound(nextAttack);
        if (!tell.empty()) SoundManager::Play(tell);
        name = OPEN_TO_RIDUR;
    } else if (name == OPEN_IDLE && (HandNameHas(cur, "ridur") || HandNameHas(cur, "drill"))) {
        // Every drill clip ("idle drill", "open to drill", ...) opens through the transition.
        name = RIDUR_TO_OPEN;
    }
    // Compared with the clip before the change, so repeated suck requests do not start the sound
    // again.
    if (name == OPEN_SUCK && cur != OPEN_SUCK) SoundManager::Play(kSuckCrystalStartSFX);
    if (anim) {
        anim->PlayAnimation(name, false);
        const int n = anim->CurrentAnimation().FrameCount();
        if (randomFrame && n > 0) {
            int f = Utilities::srand(0, n);
            // Two random starts in a row, of either hand, never share a frame.
            if (f == lastRandomFrame) f = (f + 1) % n;
            // Stored after the collision step: with four frames, drawing 3 after a 3 wraps to 0. A
            // clip of one frame stays on 0.
            lastRandomFrame = f;
            anim->SetCurrentFrame(f);
        }
    }
    Animated* suck = m_SuckAnimated.Get();
    if (name == OPEN_SUCK) {
        m_SuckDirtTimer = kSuckDirtSeconds;
        if (suck) suck->PlayAnimation("spawn", false);
    } else {
        m_SuckDirtTimer = 0.0f;
        if (suck) {
            // Despawn starts from these two clips alone, so later requests do not restart one
            // already running.
            const std::string s = suck->GetCurrentAnimation();
            if (s == "spawn" || s == "idle") suck->PlayAnimation("despawn", false);
        }
    }
    // The leading space matters. "open to drill" has no " open" in it, so it arms the drill and
    // not the claw, and its follow-up "idle drill" needs the same setting.
    if (engine::SceneObject* open = m_AttackTriggerOpen.Get()) open->SetActive(HandNameHas(name, " open"));
    if (engine::SceneObject* drill = m_AttackTriggerRidur.Get()) drill->SetActive(HandNameHas(name, " drill"));
}

void EnchantressHand::OnFixedUpdate()
{
    if (m_SuckDirtTimer <= 0.0f) return;
    const StageController* stage = StageController::Instance();
    const int step = stage ? stage->Timer() : 0;
    // Skipped steps do not use up the timer, so the stream lasts about three times
    // kSuckDirtSeconds. Without a stage the step is 0 and dirt comes on every fixed step.
    if (step % kSuckDirtEverySteps != 0) return;
    m_SuckDirtTimer -= static_cast<float>(engine::Time::FixedDeltaTime());
    EmitSuckDirt();
}

void EnchantressHand::EmitSuckDirt()
{
    const engine::Vec3 at = GetObject().Position();
    const bool mirrored = Utilities::srand(0, 2) == 1;
    // The stream comes from the stage's pool, which learns the piece the first time it is asked for.
    ObjectPool* pool = ObjectPool::Instance();
    if (!pool) return;
    const std::string name(kSuckDirtPool);
    if (!pool->HasPool(name)) pool->EnsurePrefInPool({name, 0, true, -1, {name}});
    engine::SceneObject* dirt = pool->Create(name, 0, at, nullptr, mirrored);
    if (!dirt) return;
    // The 90 degrees make an unrotated hand draw from straight above, give or take 15 degrees.
    const float a = (GetObject().Rotation() + 90.0f + Utilities::srand(-kSuckDirtSpreadDegrees, kSuckDirtSpreadDegrees)) * engine::math::kDeg2Rad;
    const engine::Vec3 dir{std::cos(a), std::sin(a), 0.0f};
    const float d = Utilities::srand(kSuckDirtMinDistance, kSuckDirtMaxDistance);
    // The far point goes first and the hand's position second, as it is at this moment.
    if (EnchantressSuckDirt* particle = dirt->GetComponent<EnchantressSuckDirt>()) particle->Init(at + dir * d, at);
}
