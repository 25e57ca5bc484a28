/*
 * Flies a thrown weapon in three phases: straight out, a curl back, then homing until the catch.
 * The object must have its speed and position before Init runs, because Init derives the velocity,
 * start point and throw side from them. OnFixedUpdate then does the work of each step, moving on
 * through m_InitialDirection and m_AimPlayer, which it switches one way only. The hero's averaged
 * movement is added on top of the flight velocity.
 */
#include "player/tools/VazoviBoomerang.hpp"

#include <cmath>

#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr float kMinLength = 0.00001f;
constexpr float kHomingShare = 1.0f / 6.0f;
constexpr float kOutboundFromStart = 90.0f;
constexpr float kOutboundFromCamera = 80.0f;
constexpr float kBaseTurn = 0.055f;
constexpr float kTurnPerUnit = 1.0f / 2500.0f;
constexpr float kMaxTurn = 0.12f;
constexpr float kReturningFast = 6.0f;
constexpr float kClimbToHome = 5.0f;
constexpr float kNearToHome = 50.0f;
constexpr int kLateToHome = 25;
constexpr float kDragX = 0.2f, kDragY = 0.7f;
constexpr float kParticleBehind = 18.0f;
constexpr float kParticleSpread = 14.0f;
constexpr int kParticleLastStep = 21;

engine::Vec3 Normalised(engine::Vec3 v)
{
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A near-zero vector gives zero rather than a division by almost nothing, so no NaN can reach
    // the position.
    return l <= kMinLength ? engine::Vec3{} : engine::Vec3{v.x / l, v.y / l, v.z / l};
}
// The particles' spread is a look only: the system generator.
float Cosmetic(float lo, float hi)
{
    static engine::SystemRandom random;
    return lo + static_cast<float>(random.NextDouble()) * (hi - lo);
}
float Length(engine::Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
} // namespace

void VazoviBoomerang::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value& values) {
        VazoviBoomerang& b = root.AddComponent<VazoviBoomerang>();
        b.m_Speed = values["speed"].AsFloat(b.m_Speed);
        engine::SpriteRenderer& sr = root.AddComponent<engine::SpriteRenderer>();
        sr.SetSortingLayerName("Effects");
        root.AddComponent<Animated>().AddAnimationFromLibrary("vazovi boomerang").name = "spin";
    });
}

// Steps 1, 2, 3, 4, 6, 8, 10, 12, 16 and 20 pass: dense at the throw, then thinning out until the
// trail stops.
bool VazoviBoomerang::SpinParticleStep(int t) { return t <= kParticleLastStep && (t < 4 || t % 4 == 0 || (t < 12 && t % 2 == 0)); }

Player* VazoviBoomerang::Hero() const
{
    if (m_Player) return m_Player;
    return StageController::CurrentHero();
}

engine::Vec3 VazoviBoomerang::HeroPosition() const
{
    const Player* hero = Hero();
    // With no hero the shovel is its own target at distance zero, so the near test ends the curl
    // and the next homing step counts as a catch.
    return hero ? hero->GetObject().Position() : GetObject().Position();
}

void VazoviBoomerang::Init(bool right, Level* /*level*/)
{
    m_Velocity = {right ? m_Speed : -m_Speed, 0.0f, 0.0f};
    m_StartPos = GetObject().Position();
    m_DirFactor = right ? 1.0f : -1.0f;
    m_PlayerPosition_last = HeroPosition();
}

void VazoviBoomerang::PlayerCatch()
{
    if (Player* hero = Hero()) hero->CatchBoomerang();
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(2.0f, 4.0f);
}

void VazoviBoomerang::Poof()
{
    if (m_PoofSmall_template.empty() || !engine::Templates::Has(m_PoofSmall_template)) return;
    engine::Templates::TryInstantiate(m_PoofSmall_template, HeroPosition(), GetObject().Parent());
}

void VazoviBoomerang::OnFixedUpdate()
{
    engine::SceneObject& self = GetObject();
    const engine::Vec3 p = self.Position();
    const int t = ++m_Timer;
    if (SpinParticleStep(t)) {
        if (ObjectPool* pool = ObjectPool::Instance(); pool && pool->objNames.count(std::string(kSpinParticle) + "0")) {
            const float dy = Cosmetic(-kParticleSpread, kParticleSpread);
            // Behind is judged by the throw side, not by the present velocity.
            const float x = m_DirFactor > 0.0f ? p.x - kParticleBehind : p.x + kParticleBehind;
            if (engine::SceneObject* particle = pool->Create(kSpinParticle, 0, engine::Vec3{x, p.y + dy, p.z})) {
                particle->SetLocalScale(engine::Vec3{m_DirFactor > 0.0f ? 1.0f : -1.0f, 1.0f, 1.0f});
            }
        }
    }

    const engine::Vec3 hero = HeroPosition();
    if (m_AimPlayer) {
        const engine::Vec3 unit = Normalised(m_Velocity);
        const engine::Vec3 d = hero - p;
        // This distance counts z, while the steering below drops it. A catch ends the step before
        // any movement.
        if (Length(d) < kCatchDistance) {
            PlayerCatch();
            return;
        }
        const engine::Vec3 towards = Normalised(engine::Vec3{d.x, d.y, 0.0f});
        // Adding a sixth of the direction to the hero and rescaling bends the path at constant
        // speed. A hero at right angles to the flight turns it by about 9.5 degrees a step.
        m_Velocity = Normalised(unit + towards * kHomingShare) * m_Speed;
    } else if (m_InitialDirection) {
        const CameraController* camera = CameraController::Instance();
        // Without a camera the second distance below is zero, so only the distance from the start
        // ends the outbound phase.
        const float cameraX = camera ? camera->GetObject().Position().x : p.x;
        if (std::fabs(p.x - m_StartPos.x) > kOutboundFromStart || std::fabs(p.x - cameraX) > kOutboundFromCamera) {
            m_InitialDirection = false;
        }
    } else {
        const float angle = std::atan2(m_Velocity.y, m_Velocity.x);
        const bool returningFast = (m_DirFactor < 0.0f && m_Velocity.x > kReturningFast) ||
                                   (m_DirFactor > 0.0f && m_Velocity.x < -kReturningFast);
        // The turn grows with distance: 0.055 radians at the start x, 0.091 at 90 units, and 0.12
        // from 162.5 units on.
        const float rate = returningFast ? kBaseTurn : std::min(std::fabs(p.x - m_StartPos.x) * kTurnPerUnit + kBaseTurn, kMaxTurn);
        // The sign mirrors the loop for left and right throws; both dip first and climb
        // afterwards, which is what the climb test below waits for.
        const float turned = angle - m_DirFactor * rate;
        m_Velocity = {m_Speed * std::cos(turned), m_Speed * std::sin(turned), 0.0f};
        const float dx = hero.x - p.x, dy = hero.y - p.y, dz = hero.z - p.z;
        const bool near = std::sqrt(dx * dx + dy * dy + dz * dz) < kNearToHome;
        // The lower-case timer is raised later in the step, so being near counts only from step 27
        // on.
        if (m_Velocity.y > kClimbToHome || (near && timer > kLateToHome)) m_AimPlayer = true;
    }

    engine::Vec3 moved = p + m_Velocity;
    ++timer;
    if (timer >= 2) moved = moved + engine::Vec3{kDragX * m_PlayerMoveAvrg.x, kDragY * m_PlayerMoveAvrg.y, 0.0f};
    self.SetPosition(moved);
    // Nine parts old average to one part new movement: a hero starting to run at 2 units a step
    // gives 0.2, then 0.38, nearing 2.
    m_PlayerMoveAvrg = (hero - m_PlayerPosition_last + m_PlayerMoveAvrg * 9.0f) * 0.1f;
    m_PlayerPosition_last = hero;
}
