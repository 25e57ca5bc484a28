/*
 * Drives a drill that falls through the levels, digging as it goes. A plain drill speeds up until
 * it leaves the screen or, if set to, sticks in a solid wall, where a timer blinks, sinks and
 * destroys it. A homing drill falls to the bottom of the screen, spins half a turn, then flies up
 * toward the nearest player. Init has to run before any movement; Spawn calls it on request, and
 * otherwise the first fixed step does. While the digging flag is set, the drill gains no speed and
 * is not removed for being off screen.
 */
#include "enemies/ground/droids/SmallRidur.hpp"

#include <cmath>
#include <span>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/Destructible.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/Vazovi.hpp"
#include "stage/StageController.hpp"
#include "stage/StageQuery.hpp"

namespace {
constexpr float kCellUnits = 8.0f;
constexpr float kTileUnits = 16.0f;
constexpr float kAcceleration = 0.05f;
constexpr float kHomingAcceleration = 0.3f;
constexpr float kBelowHeroExtra = 0.002f;
constexpr int kDigEveryFrames = 4;
constexpr float kOffScreenMargin = 40.0f;
constexpr float kSpinStartAboveBottom = 5.0f;
constexpr float kSpinPerStep = 15.0f;
constexpr float kHomingSpeed = 4.0f;
constexpr float kHomingFinishDistance = 100.0f;
constexpr float kHomingFinishUpward = 0.4f;
constexpr float kHomingSmoothing = 15.0f;   // the new heading keeps 15 parts of the old one in 16
constexpr float kNextLevelMargin = 16.0f;
// The stuck phase.
constexpr float kWallProbeRaise = 2.0f;
constexpr float kStuckDepth = 5.0f;
constexpr int kStuckSortingOrder = -4;
constexpr float kStuckFadeFrames = 15.0f;
constexpr float kStuckMaxIntensity = 0.3f;
constexpr int kSinkFrom = 20;
constexpr float kSmokeSpread = 14.0f;

// A level's position is its top left corner and y grows upward. A level of 10 by 8 tiles at (0, 0)
// covers x 0 to 160 and y -128 to 0, edges included; the margin widens it on all four sides.
bool Contains(const Level& level, engine::Vec3 p, float margin)
{
    const engine::Vec3 corner = level.GetObject().Position();
    const float w = kTileUnits * static_cast<float>(level.m_Width);
    const float h = kTileUnits * static_cast<float>(level.m_Height);
    return p.x >= corner.x - margin && p.x <= corner.x + w + margin && p.y >= corner.y - h - margin && p.y <= corner.y + margin;
}
} // namespace

void SmallRidur::Init(Level* level)
{
    m_Initialised = true;
    m_StartPos = GetObject().Position();
    m_Cam = StageQuery::Camera();
    m_TimeBasedExtraSpeed = 0.0f;
    if (!level) {
        StageController* stage = StageController::Instance();
        level = stage ? stage->m_CurrentLevel : nullptr;
    }
    m_CurrentLevel = level;
    m_Counter = 0;
    m_CurrentFallSpeed = m_StartFallSpeed;
    if (m_CurrentLevel && !IsWithinCurrentLevel() && m_CurrentLevel->m_PreviousLevel) {
        m_CurrentLevel = m_CurrentLevel->m_PreviousLevel;   // made above its level: it starts in the one before
    }
    if (m_SnapToTile) {
        engine::Vec3 p = GetObject().Position();
        // Rounds toward zero: 29 becomes 24 and -29 becomes -24. m_StartPos was taken earlier and
        // keeps the unsnapped x.
        p.x = std::trunc(p.x / kCellUnits) * kCellUnits;
        GetObject().SetPosition(p);
    }
}

bool SmallRidur::IsWithinCurrentLevel() const
{
    return m_CurrentLevel && Contains(*m_CurrentLevel, GetObject().Position(), 0.0f);
}

// The duration is counted in fixed steps, and a new call restarts it. With zero or less no
// countdown starts, so the part stays disabled.
void SmallRidur::DisableDestructibleForDuration(int frames)
{
    if (destructible) destructible->SetEnabled(false);
    m_ReenableDestructibleTimer = frames;
}

void SmallRidur::DisableDeadlyForDuration(int frames)
{
    if (m_DeadlyCollider) m_DeadlyCollider->SetEnabled(false);
    m_ReenableDeadlyColliderTimer = frames;
}

void SmallRidur::Hit()
{
    if (ObjectPool* pool = ObjectPool::GetSharedInstance()) pool->Create(kSmackEffect, 0, GetObject().Position());
    engine::Destroy(&GetObject());
}

// Leaving by the top counts in both modes, by the bottom or sides just when topOnly is false. Top
// and bottom allow 40 units, the sides none. With no camera the drill counts as on screen.
bool SmallRidur::IsOffScreen(bool topOnly) const
{
    const CameraController* cam = m_Cam ? m_Cam : StageQuery::Camera();
    if (!cam) return false;
    const engine::Vec3 p = GetObject().Position();
    if (p.y > cam->GetScreenTop() + kOffScreenMargin) return true;
    if (topOnly) return false;
    return p.y < cam->GetScreenBottom() - kOffScreenMargin || p.x < cam->GetScreenLeft() || p.x > cam->GetScreenRight();
}

void SmallRidur::SetTurn(float degrees) { GetObject().SetRotation(degrees); }

void SmallRidur::OnFixedUpdate()
{
    if (!m_Initialised) {
        Init(nullptr);
        return;
    }
    if (m_ReenableDestructibleTimer > 0 && --m_ReenableDestructibleTimer == 0 && destructible) destructible->SetEnabled(true);
    // If the timer runs out while the drill is stuck, the collider is left off, so a drill in a
    // wall does not turn deadly again.
    if (m_ReenableDeadlyColliderTimer > 0 && --m_ReenableDeadlyColliderTimer == 0 && m_DeadlyCollider && m_DestroyOnSolidWallTimer == 0) {
        m_DeadlyCollider->SetEnabled(true);
    }
    ++m_Counter;
    engine::Vec3 p = GetObject().Position();
    if (!m_Digging) m_CurrentFallSpeed += m_HomingType ? kHomingAcceleration : kAcceleration;
    if (m_CurrentFallSpeed > m_MaxSpeed) m_CurrentFallSpeed = m_MaxSpeed;
    StageController* stage = StageController::Instance();
    Player* hero = stage ? stage->m_Player : nullptr;
    // Added to the fall outside the speed cap, so a drill below the hero can exceed m_MaxSpeed:
    // 100 steps below him add 0.2. Nothing in this step takes it away again.
    if (!m_HomingType && hero && p.y < hero->GetObject().Position().y) m_TimeBasedExtraSpeed += kBelowHeroExtra;
    // A missing hero counts as dead. The drill then hangs where it is, with no digging, wall or
    // off-screen checks, while the timers and speed above still advance.
    if (m_StopWhenPlayerDead && (!hero || hero->IsDead())) return;

    if (!IsStuck()) {
        if (!m_HomingType) {
            p.y -= m_CurrentFallSpeed + m_TimeBasedExtraSpeed;
        } else if (m_Rotating) {
            m_RotationValue += kSpinPerStep;
            SetTurn(m_RotationValue);
            if (m_RotationValue >= 180.0f) {
                m_HasStartedHoming = true;
                SetTurn(180.0f);
                m_HomingVel = {0.0f, 1.0f, 0.0f};
                m_Rotating = false;
            }
        } else if (m_HasStartedHoming) {
            HomingStep(p);
        } else {
            const CameraController* cam = m_Cam ? m_Cam : StageQuery::Camera();
            const bool nearBottom = cam && p.y < cam->GetObject().Position().y - cam->HEIGHT + kSpinStartAboveBottom;
            p.y -= m_CurrentFallSpeed;
            if (nearBottom) {
                if (m_BoxCollider) m_BoxCollider->SetEnabled(false);
                m_Rotating = true;
                if (m_Sprite) {
                    m_Sprite->SetSortingLayerName("Default");
                    m_Sprite->SetSortingOrder(1);
                }
                SoundManager::Play(kThrustSound, 0.5f);
            }
        }
        GetObject().SetPosition(p);
    }
    // A homing drill may dip below the screen before it climbs, so until its homing is finished
    // just the top edge counts.
    m_OffScreen = IsOffScreen(m_HomingType && !m_HasFinishedHoming);
    if (m_Counter % kDigEveryFrames == 0 && !IsStuck()) DiggingManager();
    if (m_OffScreen && !m_Digging) {
        engine::Destroy(&GetObject());
        return;
    }
    if (m_DestroyOnSolidWall && !IsStuck() && TouchesSolidWall()) {
        // Setting the timer to 1 starts the stuck phase, and StuckStep already runs in this same
        // step.
        m_DestroyOnSolidWallTimer = 1;
        if (m_Sprite) {
            m_Sprite->SetSortingLayerName("Solid");
            m_Sprite->SetSortingOrder(kStuckSortingOrder);
        }
        p = GetObject().Position();
        p.z = kStuckDepth;
        GetObject().SetPosition(p);
        if (m_BoxCollider) m_BoxCollider->SetEnabled(false);
        if (m_DeadlyCollider) m_DeadlyCollider->SetEnabled(false);
        if (SoundManager* sound = SoundManager::Instance()) {
            sound->PlaySound(kStuckSound, 0.3f);
            sound->PlaySound(kStuckSound2, 0.3f);
        }
    }
    if (IsStuck()) StuckStep(p);
}

// The circle of radius 1 is centred 2 units above the tip and so covers heights 1 to 3 over it:
// the tip has to enter a wall before it counts. One result slot is enough, as it matters just
// whether something was found.
bool SmallRidur::TouchesSolidWall() const
{
    engine::World* world = engine::World::Current();
    if (!world) return false;
    engine::Vec3 tip = m_DigPoint ? m_DigPoint->Position() : GetObject().Position();
    tip.y += kWallProbeRaise;
    engine::Collider* found = nullptr;
    const int n = engine::Physics::Of(*world).OverlapCircle({tip.x, tip.y}, 1.0f, engine::QueryFilter::Solid(m_SolidLayerDetect),
                                                            std::span<engine::Collider*>(&found, 1));
    return n > 0;
}

void SmallRidur::StuckStep(engine::Vec3& p)
{
    const int t = m_DestroyOnSolidWallTimer;
    engine::Material* material = m_Sprite ? m_Sprite->GetMaterial().get() : nullptr;
    if (material) material->SetColor("_Color", engine::Color{0.0f, 0.0f, 0.0f, 1.0f});
    // The tint is 4/15, about 0.27, at step 4 and reaches the 0.3 cap at step 5, where the
    // blinking and smoke begin.
    float intensity = static_cast<float>(t) / kStuckFadeFrames;
    if (intensity >= kStuckMaxIntensity) {
        intensity = kStuckMaxIntensity;
        if (m_Sprite) m_Sprite->SetEnabled(t % 10 > 4);
        if (engine::Random::Range(0, 3) == 0) {
            const float dx = engine::Random::Range(-kSmokeSpread, kSmokeSpread);
            const float dy = engine::Random::Range(10.0f, 13.0f);
            if (ObjectPool* pool = ObjectPool::GetSharedInstance()) pool->Create(kSmokeEffect, 0, {p.x + dx, p.y + dy, p.z});
        }
    }
    if (t >= kSinkFrom) {
        p = GetObject().Position();
        p.y -= 1.0f;
        GetObject().SetPosition(p);
        // Two steps on, two off. This replaces the slower blink set above because it is written
        // later in the same step.
        if (m_Sprite) m_Sprite->SetEnabled(t % 4 > 1);
        if (t >= kStuckEndFrames) {
            engine::Destroy(&GetObject());
            return;
        }
    }
    if (material) material->SetFloat("_Intensity", intensity);
    ++m_DestroyOnSolidWallTimer;
}

void SmallRidur::HomingStep(engine::Vec3& p)
{
    StageController* stage = StageController::Instance();
    Player* hero = stage ? stage->GetNearestPlayer(p.x, p.y) : nullptr;
    if (hero) {
        const engine::Vec3 h = hero->GetObject().Position();
        const engine::Vec2 d{h.x - p.x, h.y - p.y};
        // Homing ends once the drill is within 100 units while climbing steeply enough, or is
        // higher than the hero; from then on it flies straight along its last heading.
        if ((d.Length() < kHomingFinishDistance && m_HomingVel.y > kHomingFinishUpward) || p.y > h.y) m_HasFinishedHoming = true;
        // Steers toward the hero, smoothed, until it has passed him or come close going up.
        if (!m_HasFinishedHoming && d.Length() > 0.00001f) {
            const engine::Vec2 to = d.Normalized();
            // Heading straight up with the hero directly to the right gives (1/16, 15/16), a turn
            // of about 3.8 degrees in one step. Normalising afterwards keeps the speed at 4 units
            // a step.
            engine::Vec2 v{(to.x + kHomingSmoothing * m_HomingVel.x) / (kHomingSmoothing + 1.0f),
                           (to.y + kHomingSmoothing * m_HomingVel.y) / (kHomingSmoothing + 1.0f)};
            if (v.Length() > 0.00001f) {
                v = v.Normalized();
                m_HomingVel = {v.x, v.y, 0.0f};
            }
        }
    }
    p.x += kHomingSpeed * m_HomingVel.x;
    p.y += kHomingSpeed * m_HomingVel.y;
    // The added 90 degrees match the pose the spin ends in: a heading straight up is 90, which
    // gives 180, so the drill does not jump when homing begins.
    SetTurn(std::atan2(m_HomingVel.y, m_HomingVel.x) * 180.0f / 3.14159265f + 90.0f);
}

// Takes the first following level that holds the drill, with one tile of slack. If none does, the
// old level stays current.
void SmallRidur::MoveToNextLevel()
{
    if (!m_CurrentLevel) return;
    const engine::Vec3 p = GetObject().Position();
    for (Level* next : m_CurrentLevel->m_NextLevels) {
        if (next && Contains(*next, p, kNextLevelMargin)) {
            m_CurrentLevel = next;
            return;
        }
    }
}

void SmallRidur::DiggingManager()
{
    // The level is brought up to date first, because the dig below is made in m_CurrentLevel.
    if (!IsWithinCurrentLevel()) MoveToNextLevel();
    Vazovi* shovel = Vazovi::Instance();
    if (!shovel || !m_CurrentLevel) {
        m_Digging = false;
        return;
    }
    const engine::Vec3 tip = m_DigPoint ? m_DigPoint->Position() : GetObject().Position();
    m_Digging = shovel->Dig(tip, m_CurrentLevel.Get(), engine::Vec2{m_DigWidth, m_DigWidth}, false, 0, 0).digging;
    if (!m_Digging) return;
    if (m_CurrentFallSpeed > m_FallSpeedDigging) m_CurrentFallSpeed = m_FallSpeedDigging;
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->PlaySound(kDigSound, 0.4f, false, 0, false, 0.9f + 0.2f * engine::Random::Value());
    }
}

// Returns null if the template is unknown or builds no SmallRidur; that error is logged once per
// run, whatever the name. If callInit is false and the caller runs no Init, the first step uses
// the stage's current level, not the one given here.
SmallRidur* SmallRidur::Spawn(std::string_view templateName, engine::Vec3 at, Level* level, bool callInit)
{
    engine::SceneObject* parent = level ? &level->GetObject() : nullptr;
    engine::SceneObject* obj = engine::Templates::Has(templateName) ? engine::Templates::TryInstantiate(templateName, at, parent) : nullptr;
    SmallRidur* drill = obj ? obj->GetComponent<SmallRidur>() : nullptr;
    if (!drill) {
        static bool s_Logged = false;
        if (!s_Logged) engine::Log::Error("small drill: template \"" + std::string(templateName) + "\" builds no drill; none is made");
        s_Logged = true;
        if (obj) engine::Destroy(obj);
        return nullptr;
    }
    // The drill is placed before Init, which takes the start position and checks the level from
    // where it stands.
    obj->SetPosition(at);
    if (callInit) drill->Init(level);
    return drill;
}
