/*
 * Runs a leaping fish as a small state machine stepped by its Enemy's physics event: rise, hang,
 * fall. BuildCharflounder ties the Enemy's step, hit, death and reset events to the component,
 * which keeps phase, velocity and countdowns between steps. Bops do not move the fish themselves;
 * they set counters that the following steps read. The LavaTide instance supplies the surface
 * height and the parent for splashes, and is told to forget the fish once it has hung long enough,
 * dies or is destroyed. Without a tide the surface counts as height 0.
 */
#include "enemies/threats/Charflounder.hpp"

#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "enemies/threats/LavaTide.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/util/Extensions.hpp"
#include "foundation/util/Reset.hpp"
#include "foundation/util/Utilities.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr float kTooHighBase = 140.0f;

void BuildCharflounder(engine::SceneObject& root, const engine::Value& v)
{
    Enemy& enemy = EnemyTemplateParts::Build(
        root, v, Charflounder::kTemplate, "CHARFLOUNDER",
        {{"charflounder up", "up"}, {"charflounder down", "down"}, {"charflounder bop down", "bop down"}, {"charflounder dead", "dead"}},
        true);
    Charflounder& fish = root.AddComponent<Charflounder>();
    fish.m_Enemy = &enemy;
    fish.m_Shake = &root.AddComponent<Shake>();
    // The hurting area, switched off for a moment after a bop so the hero is not hurt bouncing off.
    engine::SceneObject& attack = root.CreateChild("attack trigger");
    attack.SetTag(std::string(StageController::DEADLY));
    attack.SetLayer(root.Layer());
    auto& circle = attack.AddComponent<engine::CircleCollider>();
    circle.SetRadius(v["attackRadius"].AsFloat(5.0f));
    circle.SetTrigger(true);
    fish.m_AttackTrigger = &attack;
    // The listeners hold the component by reference, which works because the Enemy raising the
    // events sits on the same object as the fish.
    enemy.m_PhysicsUpdate.Add([&fish] { fish.PhysicsUpdate(); });
    enemy.m_TakeHitEvent.Add([&fish](Enemy::TakeHitData* data) {
        if (data) fish.TakeHit(*data);
    });
    enemy.m_DieEvent.Add([&fish](Enemy::DeathData*) { fish.Die(); });
    Reset& reset = *root.GetComponent<Reset>();   // the one every enemy template carries
    // A reset removes the fish through OnReset, so there is no starting place to put it back to.
    reset.m_ResetPosition = false;
    reset.m_ResetEvent.Add([&fish] { fish.OnReset(); });
}
} // namespace

void Charflounder::RegisterTemplate() { engine::Templates::Register(std::string(kTemplate), BuildCharflounder); }

engine::SceneObject* Charflounder::Plop(std::string_view splashTemplate, engine::Vec3 position, engine::SceneObject* parent)
{
    engine::SceneObject* splash = engine::Templates::TryInstantiate(splashTemplate, position, parent);
    if (!splash) return nullptr;
    splash->SetPosition(position);
    // Negating the existing x scale mirrors the splash and keeps whatever size the template gave
    // it.
    if (Utilities::GetRandomPercent(50)) {
        engine::Vec3 scale = splash->LocalScale();
        scale.x = -scale.x;
        splash->SetLocalScale(scale);
    }
    // The splash's own life ends it once its "plop" has played.
    return splash;
}

void Charflounder::OnAwake()
{
    // The offset is a multiple of 8 from -32 to 32, so the limit lies between 108 and 172 and fish
    // differ in how high above the screen's bottom they may hang. A draw of 13 rounds to 16 and
    // gives 156.
    m_MaxDistAboveCam =
        kTooHighBase + static_cast<float>(Extensions::RoundedToNearestMultipleOf(engine::Random::Range(-32, 32), 8));
}

void Charflounder::OnDestroy() { LeaveTide(); }

void Charflounder::LeaveTide()
{
    if (LavaTide* tide = LavaTide::Instance()) tide->ForgetFish(*this);
}

void Charflounder::UpdateAttackTrigger()
{
    engine::SceneObject* trigger = m_AttackTrigger.Get();
    if (!trigger) return;
    // The first bop switches the area off until its countdown ends. From the second bop on the
    // count alone keeps it on, whatever the timer says.
    const bool on = m_DisableAttackTriggerTimer == 0 || m_BopCount > 1;
    if (auto* collider = trigger->GetComponent<engine::Collider>()) collider->SetEnabled(on);
}

void Charflounder::Splash()
{
    LavaTide* tide = LavaTide::Instance();
    Plop(m_LavaPlopTemplate, GetObject().Position(), tide ? tide->Container.Get() : nullptr);
}

void Charflounder::PhysicsUpdate()
{
    // Both countdowns run before the trigger is refreshed, so a bop's 15 steps end with the area
    // back on in the fifteenth step itself.
    if (m_DisableAttackTriggerTimer > 0) --m_DisableAttackTriggerTimer;
    if (m_AllowTooHighTimer > 0) --m_AllowTooHighTimer;
    UpdateAttackTrigger();
    ++m_Timer;
    LavaTide* tide = LavaTide::Instance();
    const float surface = tide ? tide->Height : 0.0f;
    Animated* anim = m_Enemy ? m_Enemy->m_Anim : nullptr;
    const float y = GetObject().Position().y;

    if (m_Phase == PHASE::MOVE_UP) {
        // From the default 7.4, the speed after 25 steps is 7.4 - 25 * 0.29 = 0.15, the first
        // value below 0.25. The fish has then risen about 91 units. The phases are an else-if
        // chain, so hanging begins on the following step.
        m_VerticalVel -= kRiseSlowing;
        if (m_VerticalVel < kStayUpBelowSpeed) m_Phase = PHASE::STAY_UP;
        if (anim) anim->PlayAnimation("up");
        if (!m_HasPloppedUp && y > surface - kSplashLine) {
            m_HasPloppedUp = true;
            Splash();
        }
    } else if (m_Phase == PHASE::STAY_UP) {
        m_VerticalVel = 0.0f;
        ++m_StayUpTimer;
        const CameraController* camera = CameraController::Instance();
        // Too high is measured from the bottom of the screen, so a camera moving down can trigger
        // it too. A recent bop suspends the test for 50 steps.
        const bool tooHigh = camera && m_AllowTooHighTimer == 0 && y - camera->GetScreenBottom() > m_MaxDistAboveCam;
        // The tide forgets the fish at step 35 of hanging, 20 steps before it starts to fall. The
        // call repeats on the remaining hanging steps.
        if (m_StayUpTimer >= kLeaveListAfter || tooHigh) LeaveTide();
        // After a second bop this must not play, or it would replace the "bop down" clip started
        // in TakeHit.
        if (m_BopCount <= 1 && anim) anim->PlayAnimation("down");
        if (m_StayUpTimer >= kStayUpSteps || tooHigh || m_BopCount > 1) m_Phase = PHASE::MOVE_DOWN;
    } else if (m_Phase == PHASE::MOVE_DOWN) {
        m_IsFalling = true;
        // The fall has no speed limit; it gains 0.2 per step until the fish is removed.
        m_VerticalVel -= kFallGravity;
        if (!m_HasPloppedDown && y < surface - kSplashLine) {
            m_HasPloppedDown = true;
            Splash();
        }
    }
    engine::Vec3 p = GetObject().Position();
    p.y += m_VerticalVel;
    GetObject().SetPosition(p);

    const engine::SceneObject* container = tide ? tide->Container.Get() : nullptr;
    if (!m_Enemy) return;
    // With an active tide the fish goes once it is 20 below the surface, but not in its first 30
    // steps, since it may start down there and needs time to rise. Otherwise the bottom of the
    // screen is the measure and no such delay applies.
    if (container && container->ActiveInHierarchy()) {
        if (m_Timer > kNoRemovalSteps && p.y < surface - kRemoveBelow) m_Enemy->RemoveSafely();
    } else if (const CameraController* camera = CameraController::Instance(); camera && p.y < camera->GetScreenBottom() - kRemoveBelow) {
        m_Enemy->RemoveSafely();
    }
}

void Charflounder::TakeHit(Enemy::TakeHitData& data)
{
    if (data.bopped) {
        ++m_BopCount;
        if (m_BopCount >= 2 && m_Enemy && m_Enemy->m_Anim) m_Enemy->m_Anim->PlayAnimation("bop down");
        m_DisableAttackTriggerTimer = kBopTriggerOff;
        m_AllowTooHighTimer = kBopAllowTooHigh;
        UpdateAttackTrigger();
        return;
    }
    // The shake is for the killing blow: the damage is subtracted here because the test expects
    // the health from before the hit. Bops have already returned above.
    if (m_Enemy && m_Enemy->m_Health - data.damage <= 0.0f && m_Shake) m_Shake->StartShake(2.0f, 2.0f, true, 1.3f, 0.87f);
}

void Charflounder::Die() { LeaveTide(); }

void Charflounder::OnReset()
{
    if (m_Enemy) m_Enemy->RemoveSafely();
}
