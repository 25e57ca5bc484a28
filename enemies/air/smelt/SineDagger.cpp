/*
 * Moves a breakable dagger across the view and removes it when it leaves or is struck. The
 * template builds the body, the harmful inner box and a hidden debris child, and links the hit and
 * reset events to the component. Whoever creates a dagger calls Init for its side and wave phase;
 * OnStart then takes the spawn height as the wave's centre, and the fixed step moves it from
 * there. Break hands the debris its own motion before the dagger is destroyed.
 */
#include "enemies/air/smelt/SineDagger.hpp"

#include <cmath>
#include <string>

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/framework/Destructible.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "player/hero/Player.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/particles/Debris.hpp"
#include "foundation/util/Reset.hpp"
#include "stage/StageController.hpp"

namespace {
// Fraction of the wave's height, so 0.75 of kAmplitude 40 is 30 units from the centre line.
constexpr float kDownAbove = 0.75f;
constexpr std::string_view kUpClip = "sinedagger up";
constexpr std::string_view kDownClip = "sinedagger down";
constexpr std::string_view kDebrisClip = "sinedagger debris";
constexpr engine::Vec2 kBodySize{16.0f, 8.0f};
// Against kDebrisGravity times 9.81, about 589 units/s², this lifts the blade roughly 53 units in
// 0.42 seconds before it falls.
constexpr float kDebrisRise = 250.0f;
constexpr float kDebrisSpin = 400.0f;
// The broken blade falls as other debris does (world gravity is 9.81 units/s²).
constexpr float kDebrisGravity = 60.0f;
constexpr float kShakeY = 7.0f;
} // namespace

void SineDagger::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplate), [](engine::SceneObject& root, const engine::Value&) {
        Animated& anim = root.AddComponent<Animated>();
        for (std::string_view clip : {kUpClip, kDownClip}) {
            if (!engine::AnimationLibrary::Find(clip)) {
                engine::Log::Error("template \"Sinedagger\": animation \"" + std::string(clip) +
                                   "\" is missing; a placeholder plays instead");
            }
            // "up" and "down" are the names OnFixedUpdate plays, so the two places must agree.
            anim.AddAnimationFromLibrary(clip).name = clip == kUpClip ? "up" : "down";
        }
        root.AddComponent<engine::SpriteRenderer>();
        root.SetLayer(engine::Layers::NameToLayer("enemy"));
        root.AddComponent<engine::Rigidbody>().SetKinematic(true);
        // The box the hero's attacks find, and a slightly smaller one that hurts the hero.
        engine::BoxCollider& box = root.AddComponent<engine::BoxCollider>();
        box.SetSize(kBodySize);
        box.SetTrigger(true);
        Destructible& hittable = root.AddComponent<Destructible>();
        engine::SceneObject& deadly = root.CreateChild("sinedagger deadly");
        deadly.SetTag(std::string(StageController::KILL_PLAYER));
        engine::BoxCollider& hurt = deadly.AddComponent<engine::BoxCollider>();
        // The 16 by 8 box becomes 14 by 6, so the dagger can be struck slightly before it hurts.
        hurt.SetSize({kBodySize.x - 2.0f, kBodySize.y - 2.0f});
        hurt.SetTrigger(true);
        deadly.AddComponent<DoDamage>().m_DamagePoints = 1;
        engine::SceneObject& debris = root.CreateChild("sinedagger debris");
        Animated& debrisAnim = debris.AddComponent<Animated>();
        debrisAnim.AddAnimationFromLibrary(kDebrisClip).name = "idle";
        debris.AddComponent<engine::SpriteRenderer>();
        engine::Rigidbody& debrisBody = debris.AddComponent<engine::Rigidbody>();
        debrisBody.SetGravityScale(kDebrisGravity);
        // The thrown blade is a fragment with a lifetime, so broken daggers do not pile up.
        Debris& fragment = debris.AddComponent<Debris>();
        fragment.m_Body = &debrisBody;
        fragment.m_PoolObject = false;
        fragment.m_ActivateCollider = false;
        fragment.m_DestroyOnCol = false;
        fragment.m_DestroyWhenOffscreen = true;
        debrisAnim.PlayAnimation("idle");
        // Hidden until Break switches it on; until then the blade stays a child of the dagger.
        debris.SetActive(false);
        Reset& reset = root.AddComponent<Reset>();
        SineDagger& dagger = root.AddComponent<SineDagger>();
        dagger.m_Anim = &anim;
        dagger.m_Destructible = &hittable;
        dagger.m_Debris.emplace_back(&debris);
        engine::Handle<SineDagger> self(&dagger);
        hittable.m_HitEvent.Add([self] {
            if (SineDagger* d = self.Get()) d->Break();
        });
        reset.m_ResetPosition = false;
        reset.m_ResetEvent.Add([&dagger] { dagger.OnReset(); });
        reset.m_DeactivateEvent.Add([&dagger] { dagger.OnDeactivate(); });
        reset.m_ReactivateEvent.Add([&dagger] { dagger.OnReactivate(); });
        anim.PlayAnimation("up");
    });
}

// The x scale is overwritten, not multiplied, so any other width set on the object is lost. The
// wave timer is in radians, and since sine repeats, a start between 0 and 360 simply gives a
// random phase.
void SineDagger::Init(bool left)
{
    m_MovingLeft = left;
    engine::Vec3 scale = GetObject().LocalScale();
    scale.x = left ? 1.0f : -1.0f;
    GetObject().SetLocalScale(scale);
    m_SinTimer = engine::Random::Range(0.0f, 360.0f);
}

// Needed before the first step: otherwise the wave would be centred on height 0. The random phase
// means that step may place the dagger up to about 40 units from its spawn height.
void SineDagger::OnStart() { m_HeightRef = GetObject().Position().y; }

// Looks at x only, so a dagger above or below the view still counts as on screen. With no camera
// it counts as off screen, and the next active step then destroys it.
bool SineDagger::IsOnScreen(float margin) const
{
    const CameraController* camera = CameraController::Instance();
    if (!camera) return false;
    return std::fabs(GetObject().Position().x - camera->GetObject().Position().x) < camera->WIDTH + margin;
}

void SineDagger::OnReset()
{
    const StageController* stage = StageController::Instance();
    // A dagger still in view survives the reset and keeps flying.
    if (stage && stage->IsObjectOffscreen(GetObject(), kResetOffscreenMargin)) engine::Destroy(&GetObject());
}

void SineDagger::Break()
{
    engine::SceneObject* debris = m_Debris.empty() ? nullptr : m_Debris.front().Get();
    if (debris) {
        debris->SetActive(true);
        // The blade has to leave the dagger before the Destroy at the end, so that it can fly on
        // alone.
        debris->SetParent(nullptr, true);
    }
    // Used when there is no hero or the hit was a down thrust: the blade goes almost straight up
    // and nobody is knocked back.
    float speedX = engine::Random::Range(-20.0f, 20.0f);
    Player* hero = m_Destructible ? m_Destructible->m_Player : nullptr;
    if (hero && !m_Destructible->m_DownThrustHit) {
        const bool heroRight = hero->GetObject().Position().x > GetObject().Position().x;
        // Thrown away from the hero: one standing to the right sends it left, at -120 to -100.
        speedX = heroRight ? engine::Random::Range(-120.0f, -100.0f) : engine::Random::Range(100.0f, 120.0f);
        hero->InstantKnockBack(kKnockBack);
    }
    if (debris) {
        if (engine::Rigidbody* body = debris->GetComponent<engine::Rigidbody>()) {
            body->SetVelocity({speedX, kDebrisRise});
            body->SetAngularVelocity(kDebrisSpin);
        }
    }
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(0.0f, kShakeY);
    SoundManager::Play(kBreakSound, 1.0f);
    engine::Destroy(&GetObject());
}

void SineDagger::OnFixedUpdate()
{
    if (!m_Activated) return;
    const engine::Vec3 p = GetObject().Position();
    m_HeightLast = p.y;
    // At 0.04 radians a step one wave takes about 157 steps. With speed 2 that is some 314 units
    // across, while the centre line sinks by about 39.
    m_SinTimer += kWaveStep;
    const float s = std::sin(m_SinTimer);
    const float y = kAmplitude * s + m_HeightRef;
    GetObject().SetPosition(engine::Vec3{m_MovingLeft ? p.x + speed : p.x - speed, y, 0.0f});
    m_HeightRef -= kSinkPerStep;
    if (m_Anim) {
        const bool movedUp = y > m_HeightLast;
        const bool movedDown = y < m_HeightLast;
        // The clip changes ahead of the turn. Rising past 0.75 already shows "down", and falling
        // to -0.75 or lower already shows "up", each about 18 steps before the crest or trough.
        const bool down = (s > kDownAbove && movedUp) || (s > -kDownAbove && movedDown);
        m_Anim->PlayAnimation(down ? "down" : "up");
    }
    // kLeaveMargin (35) must stay larger than the spawner's kSideOffset (30), or new daggers would
    // be destroyed on their first steps, before reaching the view.
    if (!IsOnScreen(kLeaveMargin)) engine::Destroy(&GetObject());
}
