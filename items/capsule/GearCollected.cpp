/*
 * Flies a thrown cog to its target and reports the arrival to the capsule through AddCog. Init has
 * to run before the first step, since it sets the target and start and clears what an earlier
 * flight left behind. A plain cog steers by blending its velocity, while a string cog follows a
 * curve over the progress p; both end in Arrive.
 */
#include "items/capsule/GearCollected.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "items/ItemsLinks.hpp"
#include "items/capsule/CapsuleEffect.hpp"
#include "items/capsule/CogOnStringReturn.hpp"
#include "items/capsule/RidurCapsule.hpp"
#include "items/money/RunEconomy.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {


engine::Vec3 TwinkleOffset(engine::Vec3 p)
{
    const float dx = engine::Random::Range(-10.0f, 10.0f);
    const float dy = engine::Random::Range(-10.0f, 10.0f);
    return {p.x + dx, p.y + dy, -2.0f};
}

} // namespace

// ----- The thrown cog.

void GearCollected::OnAwake() { m_Animated = GetObject().GetComponent<Animated>(); }

void GearCollected::Init(RidurCapsule* ridurCapsule, engine::Vec3 target, int indexCog)
{
    m_RidurCapsule = engine::Handle<RidurCapsule>(ridurCapsule);
    m_Target = target;
    m_IndexCog = indexCog;
    // Starts upward at 6 a step, so the cog leaves the hero in a bend.
    m_CurrentVel = {0.0f, 6.0f};
    m_StartPos = GetObject().Position();
    // A cog reused from the pool starts slow again.
    m_Speed = kStartSpeed;
    p = 0.0f;
    m_CogOnStringYOffset = 0.0f;
    m_StringCogTransition = false;
    m_ToOwl = false;
}

void GearCollected::InitCogOnStringMovingToOwl(RidurCapsule* ridurCapsule, engine::Vec3 owlPosition)
{
    Init(ridurCapsule, {owlPosition.x, owlPosition.y + 32.0f, owlPosition.z}, 0);
    // Must follow Init, which clears the flag.
    m_ToOwl = true;
    CogOnStringReturn::MoveDownSFX(1.0f);
}

void GearCollected::RemoveReferences() { m_RidurCapsule = {}; }

// Maps value linearly from the range from1..to1 to from2..to2: 5 in 0..10 becomes 0.5 in 0..1. The
// first range must not be empty, as its width divides.
float GearCollected::Remap(float value, float from1, float to1, float from2, float to2)
{
    return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
}

void GearCollected::Arrive()
{
    // Switched off, not destroyed, so the pool can hand the plain cog out again.
    GetObject().SetActive(false);
    if (RidurCapsule* capsule = m_RidurCapsule.Get()) {
        const bool onString = m_GearType == GEAR_TYPE::OnAString;
        capsule->AddCog(onString && m_ToOwl ? 0 : m_IndexCog, onString);
    }
}

void GearCollected::OnFixedUpdate()
{
    // From 3 the speed grows by 0.4 and reaches its limit of 8 on the 13th step.
    m_Speed = std::min(m_Speed + kAcceleration, kMaxSpeed);
    engine::Vec3 pos = GetObject().Position();
    if (m_GearType == GEAR_TYPE::Default) {
        const float dx = m_Target.x - pos.x;
        const float dy = m_Target.y - pos.y;
        const float sqr = dx * dx + dy * dy;
        // Within 10 units counts as arrived; this also keeps the length below from being 0.
        if (sqr < 100.0f) {
            Arrive();
            return;
        }
        const float len = std::sqrt(sqr);
        const engine::Vec2 d{dx / len, dy / len};
        // One tenth new direction, nine tenths old velocity: with the target straight above, the
        // first step gives (3.4 + 54) * 0.1 = 5.74 upward.
        m_CurrentVel = (d * m_Speed + m_CurrentVel * 9.0f) * 0.1f;
        pos.x += m_CurrentVel.x;
        pos.y += m_CurrentVel.y;
        GetObject().SetPosition(pos);
        if (engine::Random::Range(0, 4) == 0) SpawnCapsuleEffect(kTwinklePool, TwinkleOffset(pos));
        return;
    }
    p += kStringStep;
    const float b = std::clamp(p, 0.0f, 1.0f);
    m_CogOnStringYOffset = b * (m_Target.y - m_StartPos.y);
    const AnimationCurve& arc = m_ToOwl ? m_StringCogOwlArc : m_StringCogArc;
    // Adds the covered share of the height difference to the arc: at p 0.6 with a target 100 above
    // the start, 60 + 128 = 188.
    const float y = m_StartPos.y + m_CogOnStringYOffset + arc.Evaluate(p) * static_cast<float>(m_StringCogHeight);
    if (pos.y < y) {
        if (m_Animated) m_Animated->PlayAnimation("rise");
    } else if (pos.y > y && !m_StringCogTransition) {
        m_StringCogTransition = true;
        if (m_Animated) m_Animated->PlayAnimation("transition", true);
    }
    // At 0.03 a step this is met on the 33rd step.
    if (p >= 0.98f) {
        Arrive();
        return;
    }
    GetObject().SetPosition({m_StartPos.x + (m_Target.x - m_StartPos.x) * b, y, pos.z});
    const StageController* stage = StageController::Instance();
    if (stage && stage->m_Timer % 4 == 0) {
        const engine::Vec3 at = TwinkleOffset(GetObject().Position());
        if (!m_CogOnStringTwinklePrefab.empty()) SpawnCapsuleEffect(m_CogOnStringTwinklePrefab, at);
    }
}
