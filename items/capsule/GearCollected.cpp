#include "items/capsule/GearCollected.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "items/ItemsLinks.hpp"
#include "items/capsule/RidurCapsule.hpp"
#include "items/money/RunEconomy.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {

void Twinkle(std::string_view name, engine::Vec3 at)
{
    ObjectPool* pool = ObjectPool::Instance();
    if (pool && pool->objNames.count(std::string(name) + "0")) {
        pool->Create(name, 0, at);
        return;
    }
    if (engine::Templates::Has(name)) engine::Templates::Instantiate(name, at);
}

engine::Vec3 TwinkleOffset(engine::Vec3 p)
{
    return {p.x + Utilities::srand(-10.0f, 10.0f), p.y + Utilities::srand(-10.0f, 10.0f), -2.0f};
}

} // namespace

// ----- The thrown cog.

void GearCollected::OnAwake() { m_Animated = GetObject().GetComponent<Animated>(); }

void GearCollected::Init(RidurCapsule* ridurCapsule, engine::Vec3 target, int indexCog)
{
    m_RidurCapsule = engine::Handle<RidurCapsule>(ridurCapsule);
    m_Target = target;
    m_IndexCog = indexCog;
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
    m_ToOwl = true;
    CogOnStringReturn::MoveDownSFX(1.0f);
}

void GearCollected::RemoveReferences() { m_RidurCapsule = {}; }

float GearCollected::Remap(float value, float from1, float to1, float from2, float to2)
{
    return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
}

void GearCollected::Arrive()
{
    GetObject().SetActive(false);
    if (RidurCapsule* capsule = m_RidurCapsule.Get()) {
        const bool onString = m_GearType == GEAR_TYPE::OnAString;
        capsule->AddCog(onString && m_ToOwl ? 0 : m_IndexCog, onString);
    }
}

void GearCollected::OnFixedUpdate()
{
    m_Speed = std::min(m_Speed + kAcceleration, kMaxSpeed);
    engine::Vec3 pos = GetObject().Position();
    if (m_GearType == GEAR_TYPE::Default) {
        const float dx = m_Target.x - pos.x;
        const float dy = m_Target.y - pos.y;
        const float sqr = dx * dx + dy * dy;
        if (sqr < 100.0f) {
            Arrive();
            return;
        }
        const float len = std::sqrt(sqr);
        const engine::Vec2 d{dx / len, dy / len};
        m_CurrentVel = (d * m_Speed + m_CurrentVel * 9.0f) * 0.1f;
        pos.x += m_CurrentVel.x;
        pos.y += m_CurrentVel.y;
        GetObject().SetPosition(pos);
        if (Utilities::srand(0, 4) == 0) Twinkle(kTwinklePool, TwinkleOffset(pos));
        return;
    }
    p += kStringStep;
    const float b = std::clamp(p, 0.0f, 1.0f);
    m_CogOnStringYOffset = b * (m_Target.y - m_StartPos.y);
    const AnimationCurve& arc = m_ToOwl ? m_StringCogOwlArc : m_StringCogArc;
    const float y = m_StartPos.y + m_CogOnStringYOffset + arc.Evaluate(p) * static_cast<float>(m_StringCogHeight);
    if (pos.y < y) {
        if (m_Animated) m_Animated->PlayAnimation("rise");
    } else if (pos.y > y && !m_StringCogTransition) {
        m_StringCogTransition = true;
        if (m_Animated) m_Animated->PlayAnimation("transition", true);
    }
    if (p >= 0.98f) {
        Arrive();
        return;
    }
    GetObject().SetPosition({m_StartPos.x + (m_Target.x - m_StartPos.x) * b, y, pos.z});
    const StageController* stage = StageController::Instance();
    if (stage && stage->m_Timer % 4 == 0 && !m_CogOnStringTwinklePrefab.empty()) {
        Twinkle(m_CogOnStringTwinklePrefab, TwinkleOffset(GetObject().Position()));
    }
}

// ----- The string cog flying home.

void CogOnStringReturn::MoveUpSFX()
{
    if (SoundManager* sound = RunEconomy::SoundService()) sound->PlaySound("player_follow_wood_key_burn", 0.7f);
}

void CogOnStringReturn::MoveDownSFX(float volume)
{
    if (SoundManager* sound = RunEconomy::SoundService()) sound->PlaySound("player_follow_wood_key_break", volume);
}

void CogOnStringReturn::CollectSFX()
{
    if (SoundManager* sound = RunEconomy::SoundService()) sound->PlaySound("player_pickup_gear", 0.7f);
}

void CogOnStringReturn::OnAwake() { anim = GetObject().GetComponent<Animated>(); }

void CogOnStringReturn::OnEnable()
{
    curMoveDir = {0.0f, 1.0f, 0.0f};
    m_Intensity = 1.0f;
}

engine::Vec3 CogOnStringReturn::GetTarget() const
{
    const Player* hero = StageController::CurrentHero();
    return hero ? hero->GetObject().Position() : GetObject().Position();
}

engine::Vec3 CogOnStringReturn::GetDirToTarget() const
{
    const engine::Vec3 t = GetTarget();
    const engine::Vec3 p = GetObject().Position();
    const float dx = t.x - p.x;
    const float dy = t.y - p.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    if (len < 0.00001f) return {};
    return {dx / len, dy / len, 0.0f};
}

float CogOnStringReturn::GetSqrDistToTarget() const
{
    const engine::Vec3 t = GetTarget();
    const engine::Vec3 p = GetObject().Position();
    return (t.x - p.x) * (t.x - p.x) + (t.y - p.y) * (t.y - p.y);
}

void CogOnStringReturn::CreateTwinkle(int num, float radius)
{
    if (m_CogOnStringTwinklePrefab.empty()) return;
    const engine::Vec3 p = GetObject().Position();
    for (int i = 0; i < num; ++i) {
        const float angle = Utilities::srand(0.0f, 6.2831853f);
        const float r = radius * std::sqrt(Utilities::srand(0.0f, 1.0f));
        Twinkle(m_CogOnStringTwinklePrefab, {p.x + r * std::cos(angle), p.y + r * std::sin(angle), p.z});
    }
}

void CogOnStringReturn::OnFixedUpdate()
{
    if (m_Collected) return;
    ++timer;
    if (timer == 18) m_Intensity = 0.0f;
    float s = 2.0f;
    int twinklePeriod = 10;
    if (curPhase == PHASE::RISE) {
        if (timer == 1) MoveUpSFX();
        if (timer >= 20) {
            const float t = std::clamp(static_cast<float>(timer - 20) / 25.0f, 0.0f, 1.0f);
            s = 2.0f - 2.0f * t;
        }
        if (timer == 25 && anim) anim->PlayAnimation("twirl into", true);
        if (timer == kRiseSteps) {
            curPhase = PHASE::TO_PLAYER;
            const engine::Vec3 d = GetDirToTarget();
            // 45 degrees off the direct line, to a random side.
            const float angle = 0.7853982f * static_cast<float>(Utilities::RandomSign());
            const float c = std::cos(angle);
            const float sn = std::sin(angle);
            curMoveDir = {d.x * c - d.y * sn, d.x * sn + d.y * c, 0.0f};
            MoveDownSFX(0.7f);
        }
    }
    if (curPhase == PHASE::TO_PLAYER) {
        s = 5.0f;
        twinklePeriod = 4;
        const engine::Vec3 d = GetDirToTarget();
        if (timer <= kStraightAfter) {
            const engine::Vec2 turned = Utilities::CircularLerp({curMoveDir.x, curMoveDir.y}, {d.x, d.y}, 0.1f, true);
            curMoveDir = {turned.x, turned.y, 0.0f};
        } else {
            curMoveDir = d;
        }
        if (GetSqrDistToTarget() < 64.0f) {
            Collect();
            return;
        }
    }
    m_LastSpeed = s;
    engine::Vec3 p = GetObject().Position();
    p.x += s * curMoveDir.x;
    p.y += s * curMoveDir.y;
    GetObject().SetPosition(p);
    if (s >= 2.0f && timer % twinklePeriod == 0) CreateTwinkle(1, 8.0f);
}

void CogOnStringReturn::Collect()
{
    m_Collected = true;
    GetObject().SetPosition(GetTarget());
    CreateTwinkle(Utilities::srand(5, 7), 32.0f);
    CollectSFX();
    engine::Destroy(&GetObject());
}

// ----- The cog that counts itself.

void AutoGear::OnStart() { m_VelocityY = 180.0f; }

void AutoGear::OnFixedUpdate()
{
    if (!m_Stopped) {
        // It rises and slows under gravity; once it stops rising it holds.
        engine::Vec3 p = GetObject().Position();
        p.y += m_VelocityY * 0.02f;
        GetObject().SetPosition(p);
        m_VelocityY -= 9.81f * 16.0f * 0.02f;
    }
    if (m_Stopped || m_VelocityY <= 0.0f) {
        m_Stopped = true;
        m_VelocityY = 0.0f;
        --m_HoldCount;
        if (m_HoldCount == 5) {
            m_Intensity = 1.0f;
            m_FlashedAt = m_HoldCount;
        }
        if (m_HoldCount <= 0) {
            CollectGear();
            return;
        }
    }
    if (m_HoldCount >= 6 && m_Intensity > 0.0f) m_Intensity = std::max(0.0f, m_Intensity - 0.05f);
}

void AutoGear::CollectGear()
{
    const CameraController* camera = CameraController::Instance();
    const engine::Vec3 c = camera ? camera->GetObject().Position() : engine::Vec3{};
    const engine::Vec3 at = GetObject().Position();
    if (IItemsCanvas* canvas = ItemsCanvasLink::Current()) canvas->StartCogAddingSequence({at.x - c.x, at.y - c.y, 0.0f}, m_ProgressionIndex);
    if (StageController* stage = StageController::Instance()) ++stage->m_TotalGearsCollectedInStage;
    if (SoundManager* sound = RunEconomy::SoundService()) sound->PlaySound("gear pickup", 1.0f);
    engine::Destroy(&GetObject());
}
