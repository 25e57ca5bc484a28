/*
 * Builds a flying fireball from a template and runs it until it is spent. The builder joins a
 * weightless body, a sprite and a separate attack child, then wires the damage and reset events
 * back to the ball. Each fixed step counts time, drops sparks and retires the ball in water or off
 * screen, handing it to the object pool if there is one. m_Gone marks a ball already retired, and
 * OnEnable clears it for the next flight.
 */
#include "gear/GrivaneFireBall.hpp"

#include <cmath>
#include <string>

#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/Enemy.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/util/Reset.hpp"
#include "gear/relics/RelicKit.hpp"
#include "levelgen/Level.hpp"
#include "stage/LevelTracking.hpp"
#include "stage/StageController.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/hazards/HazardValues.hpp"

namespace {
// Range leaves out its upper bound, so it gives 0 or 1, and 1 mirrors the spark. Each spark takes
// one draw, so changing how many are made shifts the later draws from the same generator.
void GrivaneBallSpark(engine::Vec3 at)
{
    // Mirrored one time in two, on the run's generator.
    RelicKit::Effect(GrivaneFireBall::kSpark, 0, at, nullptr, engine::Random::Range(0, 2) == 1);
}

void GrivaneBallBuild(engine::SceneObject& root, const engine::Value& authored)
{
    const HazardValues v(GrivaneFireBall::kTemplate, authored);
    root.SetLayer(RelicKit::ProjectileLayer());
    engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
    body.SetGravityScale(0.0f);
    // Kinematic and without gravity, the ball keeps to the velocity it is given. None is set here,
    // so the spawner has to supply it.
    body.SetKinematic(true);
    body.SetFreezeRotation(true);
    engine::SceneObject& spriteObject = root.CreateChild("sprite");
    engine::SpriteRenderer& sprite = spriteObject.AddComponent<engine::SpriteRenderer>();
    sprite.SetSortingLayerName("Effects");
    Animated& anim = spriteObject.AddComponent<Animated>();
    anim.AddAnimationFromLibrary("grivane fireball").name = "idle";

    // A child of its own lets the damaging collider sit on the attack layer while the root stays
    // on the projectile layer.
    engine::SceneObject& attack = root.CreateChild("attack");
    attack.SetLayer(engine::Layers::NameToLayer("Player Attack"));
    attack.SetTag(std::string(StageController::KILL_ENEMIES));
    engine::CircleCollider& circle = attack.AddComponent<engine::CircleCollider>();
    circle.SetRadius(v.Float("attackRadius", 6.0f, 0.5f));
    circle.SetTrigger(true);
    DoDamage& damage = attack.AddComponent<DoDamage>();
    damage.m_DamagePoints = v.Int("damage", 1, 0);
    damage.m_IsFromPlayer = true;

    TrackCurrentLevel& tracker = root.AddComponent<TrackCurrentLevel>();
    GrivaneFireBall& ball = root.AddComponent<GrivaneFireBall>();
    ball.body = &body;
    ball.trackCurrentLevel = &tracker;
    // The events hold a handle, not a pointer, so one that fires after the ball is gone finds null
    // and does nothing.
    engine::Handle<GrivaneFireBall> self(&ball);
    damage.m_EnemyEvent.Add([self](Enemy*) {
        if (GrivaneFireBall* b = self.Get()) b->OnDamageEnemy();
    });
    Reset& reset = root.AddComponent<Reset>();
    reset.m_ResetPosition = false;
    reset.m_DeactivateEvent.Add([self] {
        if (GrivaneFireBall* b = self.Get()) b->OnDeactivate();
    });
    reset.m_ReactivateEvent.Add([self] {
        if (GrivaneFireBall* b = self.Get()) b->OnReactivate();
    });
}
} // namespace

void GrivaneFireBall::RegisterTemplates()
{
    engine::Templates::Register(std::string(kTemplate),
                                [](engine::SceneObject& root, const engine::Value& v) { GrivaneBallBuild(root, v); });
}

void GrivaneFireBall::OnAwake()
{
    // Off until OnEnable, which turns tracking on only in the water theme, the one place where the
    // level is needed.
    if (trackCurrentLevel) trackCurrentLevel->SetEnabled(false);
}

void GrivaneFireBall::OnEnable()
{
    // A pooled ball comes back with its old state; with m_Gone still set, OnFixedUpdate would
    // return at once and never retire it.
    m_Gone = false;
    m_Timer = 0;
    if (!trackCurrentLevel) return;
    const bool water = StageController::Theme == StageController::THEME_ID::WATER;
    trackCurrentLevel->SetEnabled(water);
    // Asks for the level at once, so InWater need not wait for the tracker's next update.
    if (water) trackCurrentLevel->ForceUpdate();
}

bool GrivaneFireBall::InWater() const
{
    const Level* level = trackCurrentLevel ? trackCurrentLevel->m_CurrentLevel : nullptr;
    const TileGrid* grid = level ? level->FrontGrid() : nullptr;
    if (!grid) return false;
    const engine::Vec3 p = GetObject().Position();
    const engine::Vec3 origin = level->GetObject().Position();
    const float cell = static_cast<float>(TileGrid::kCellSize);
    // Columns count rightwards and rows downwards from the level's origin. If cells were 16 wide,
    // a ball 40 right and 30 below it would be in column 2, row 1. Floor matters left of the
    // origin: -5 gives column -1, which is outside, where a bare cast would give 0.
    const int xT = static_cast<int>(std::floor((p.x - origin.x) / cell));
    const int yT = static_cast<int>(std::floor((origin.y - p.y) / cell));
    return grid->IsInside(xT, yT) && grid->GetWaterTileWithinLevel(xT, yT) != nullptr;
}

void GrivaneFireBall::OnFixedUpdate()
{
    if (m_Gone) return;
    ++m_Timer;
    const engine::Vec3 p = GetObject().Position();
    // The timer is raised first, so the first spark comes after kSparkEvery steps, not at launch.
    if (m_Timer % kSparkEvery == 0) GrivaneBallSpark(p);
    if (StageController::Theme == StageController::THEME_ID::WATER && InWater()) {
        Disappear();
        return;
    }
    if (RelicKit::OffScreen({p.x, p.y}, kRetireMargin)) {
        // Nothing else retires a ball that missed: without this it would fly on for ever.
        m_Gone = true;
        // Leaves without a spark, unlike Disappear, since nobody would see it.
        if (ObjectPool* pool = ObjectPool::Instance()) {
            pool->Remove(GetObject());
        } else {
            engine::Destroy(&GetObject());
        }
    }
}

void GrivaneFireBall::Disappear()
{
    if (m_Gone) return;
    m_Gone = true;
    // Taken before the ball is removed, because the spark is made afterwards, when the object may
    // no longer be used.
    const engine::Vec3 p = GetObject().Position();
    if (ObjectPool* pool = ObjectPool::Instance()) {
        pool->Remove(GetObject());
    } else {
        engine::Destroy(&GetObject());
    }
    GrivaneBallSpark(p);
}

void GrivaneFireBall::OnDeactivate()
{
    if (!body) return;
    // Both values are saved before being overwritten; OnReactivate puts them back, so the ball
    // flies on as it did before.
    m_IsKinematicStore = body->IsKinematic();
    m_VelStore = body->Velocity();
    body->SetKinematic(true);
    body->SetVelocity({0.0f, 0.0f});
}

void GrivaneFireBall::OnReactivate()
{
    if (!body) return;
    body->SetKinematic(m_IsKinematicStore);
    body->SetVelocity(m_VelStore);
}
