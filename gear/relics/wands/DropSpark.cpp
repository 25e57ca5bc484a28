/*
 * Runs a pooled spark that follows the ground in one direction until it is blocked, loses the
 * ground or has been through enough portals. Take fetches an object from the pool and calls Init,
 * which clears what its last use left behind; OnEnable and OnDisable keep the count that Spawn
 * checks. Each fixed step tests for removal, then jitters the sprite, probes wall and ground, and
 * either moves on, snaps to a step or ends the spark. The travel direction isn't stored but read
 * from the sign of the object's x scale.
 */
#include "gear/relics/wands/DropSpark.hpp"

#include <cmath>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/util/Utilities.hpp"
#include "gear/relics/RelicKit.hpp"
#include "stage/portals/Teleportable.hpp"
#include "terrain/hazards/HazardValues.hpp"

namespace {
constexpr std::string_view kWallCheckName = "wall check";
constexpr std::string_view kGroundPointName = "ground point";
constexpr std::string_view kSpriteName = "sprite";
} // namespace

void DropSpark::RegisterTemplates()
{
    engine::Templates::Register(std::string(kPoolName), [](engine::SceneObject& root, const engine::Value& authored) {
        const HazardValues v(kPoolName, authored);
        const engine::Vec2 wall = v.Vec2("wallCheck", {6.0f, 3.0f});
        const engine::Vec2 ground = v.Vec2("groundPoint", {0.0f, -1.0f});
        // The probes are children, so when the object is mirrored for travel to the left, the wall
        // check swaps to that side.
        root.CreateChild(std::string(kWallCheckName)).SetLocalPosition(engine::Vec3{wall.x, wall.y, 0.0f});
        root.CreateChild(std::string(kGroundPointName)).SetLocalPosition(engine::Vec3{ground.x, ground.y, 0.0f});
        engine::SceneObject& sprite = root.CreateChild(std::string(kSpriteName));
        sprite.SetLocalPosition(engine::Vec3{0.0f, 4.0f, 0.0f});
        sprite.AddComponent<engine::SpriteRenderer>().SetSortingLayerName("Effects");
        sprite.AddComponent<Animated>().AddAnimationFromLibrary("dropspark").name = "idle";
        DropSpark& spark = root.AddComponent<DropSpark>();
        spark.m_Speed = v.Float("speed", 3.0f, 0.0f);
        spark.m_StepHeight = v.Int("stepHeight", 8, 0);
        spark.m_SolidWallLayer = v.Layers("solidWallLayer", RelicKit::SolidLayers());
        spark.m_Teleportable = &RelicKit::AddPortalTraveller(root, nullptr, false);
        engine::Handle<DropSpark> self(&spark);
        spark.m_Teleportable->onTeleport.Add([self](const Teleportable::OnTeleportData&) {
            if (DropSpark* s = self.Get()) s->OnTeleport();
        });
    });
}

// Gives null while a spark is active; Take, which it calls, has no such limit.
DropSpark* DropSpark::Spawn(engine::Vec3 position, bool travelRight, engine::SceneObject* parent)
{
    if (NumActiveDropSparks > 0) return nullptr;
    return Take(position, travelRight, parent);
}

DropSpark* DropSpark::Take(engine::Vec3 position, bool travelRight, engine::SceneObject* parent)
{
    engine::SceneObject* object = RelicKit::Effect(kPoolName, 0, position, parent, !travelRight);
    DropSpark* spark = object ? object->GetComponent<DropSpark>() : nullptr;
    if (spark) spark->Init();
    return spark;
}

void DropSpark::OnAwake()
{
    // A template may leave a link unset; the children by name stand in.
    if (!m_WallCheck) m_WallCheck = GetObject().FindChild(kWallCheckName);
    if (!m_GroundPoint) m_GroundPoint = GetObject().FindChild(kGroundPointName);
    if (!m_Sprite) m_Sprite = GetObject().FindChild(kSpriteName);
    // The jitter is added to this fixed rest position on each step, so it doesn't add up into a
    // drift.
    if (m_Sprite) m_StartPos = m_Sprite->LocalPosition();
    m_NoProbes = !m_WallCheck || !m_GroundPoint;
}

void DropSpark::OnEnable()
{
    // The flag pairs each increase with one decrease, even if enable or disable should arrive
    // twice.
    if (!m_Active) {
        m_Active = true;
        ++NumActiveDropSparks;
    }
}

void DropSpark::OnDisable()
{
    if (!m_Active) return;
    m_Active = false;
    --NumActiveDropSparks;
}

engine::Vec2 DropSpark::TravelDirection() const { return {GetObject().LocalScale().x < 0.0f ? -1.0f : 1.0f, 0.0f}; }

bool DropSpark::Solid(engine::Vec2 p) const
{
    return engine::Physics::Get().OverlapPoint(p, engine::QueryFilter::Solid(m_SolidWallLayer)) != nullptr;
}

void DropSpark::Init()
{
    RelicKit::Sound("player_buff_drop_spark", 0.7f);
    m_NumTeleports = 0;
    m_WillDestroyFromPortalTimer = 0;
    m_Timer = 0;
    // A spark that starts inside a wall is hidden at once, then removed without effects on its
    // first fixed step.
    m_RemoveOnFirstUpdate = m_WallCheck && Solid(m_WallCheck->Position2D());
    if (m_Sprite) m_Sprite->SetActive(!m_RemoveOnFirstUpdate);
}

void DropSpark::MoveTo(engine::Vec2 p) { GetObject().SetPosition(engine::Vec3{p.x, p.y, 0.0f}); }

void DropSpark::SparkEffect()
{
    // Run draws, in this order: x, y, mirror.
    const engine::Vec3 local = GetObject().LocalPosition();
    const int dx = engine::Random::Range(-4, 4);
    const int dy = engine::Random::Range(0, 12);
    const bool mirrored = engine::Random::Range(0, 2) == 0;
    const engine::Vec3 at = local + engine::Vec3{static_cast<float>(dx), static_cast<float>(dy), 0.0f};
    RelicKit::Effect(kSparkEffect, 0, at, GetObject().Parent(), mirrored);
}

void DropSpark::OnFixedUpdate()
{
    if (m_NoProbes) {
        static bool s_Said = false;
        if (!s_Said) engine::Log::Error("dropspark: no wall or ground probe; the spark removes itself");
        s_Said = true;
        RemoveSpark(false);
        return;
    }
    if (m_WillDestroyFromPortalTimer > 0 && --m_WillDestroyFromPortalTimer == 0) {
        RemoveSpark(true);
        return;
    }
    if (m_RemoveOnFirstUpdate) {
        RemoveSpark(false);
        return;
    }
    const engine::Vec2 dir = TravelDirection();
    // The traveller was registered without a body, so the direction is handed to it here.
    if (m_Teleportable) m_Teleportable->CurrentVelocity = engine::Vec3{dir.x, dir.y, 0.0f};
    if (m_Sprite) {
        // Jitter on the run generator: x, then y.
        const int jx = engine::Random::Range(-2, 2);
        const int jy = engine::Random::Range(-4, 2);
        m_Sprite->SetLocalPosition(m_StartPos + engine::Vec3{static_cast<float>(jx), static_cast<float>(jy), 0.0f});
    }
    if (m_Timer % kEffectEvery == 0) SparkEffect();
    ++m_Timer;
    const engine::Vec2 ground = m_GroundPoint->Position2D();
    const engine::Vec2 wallProbe = m_WallCheck->Position2D();
    // Two points, one at the foot and one behind it, so the spark still has ground when only its
    // rear is over solid.
    const bool grounded = Solid(ground) || Solid(ground - dir * kBehindProbe);
    const bool wall = Solid(wallProbe);
    if (wall || !grounded) {
        const float height = static_cast<float>(m_StepHeight);
        const engine::QueryFilter filter = engine::QueryFilter::Solid(m_SolidWallLayer);
        // With a step height of 8 and the wall probe at y 3, this point is at y 11. If it is free,
        // the ray down to y 3 finds the top of a step at y 8 and the spark is set there; a wall
        // reaching y 11 makes the point solid and can't be climbed.
        const engine::Vec2 up = wallProbe + dir * kStepAhead + engine::Vec2{0.0f, height};
        if (wall && !Solid(up)) {
            if (auto hit = engine::Physics::Get().RayCast(up, {0.0f, -1.0f}, height, filter)) {
                MoveTo(hit->point);
                return;
            }
        }
        if (!grounded) {
            // From a ground point at y -1 the ray reaches y -9, so a drop of 5 is followed and one
            // of 12 is not. Landing puts the origin on the surface and the ground point just below
            // it, which keeps the spark grounded on the next step.
            if (auto hit = engine::Physics::Get().RayCast(ground, {0.0f, -1.0f}, height, filter)) {
                MoveTo(hit->point);
                return;
            }
        }
        RemoveSpark(true);
        return;
    }
    const engine::Vec3 p = GetObject().Position();
    // The speed is in units per fixed step, not per second.
    GetObject().SetPosition(p + engine::Vec3{dir.x * m_Speed, dir.y * m_Speed, 0.0f});
}

void DropSpark::RemoveSpark(bool withEffects)
{
    if (withEffects) {
        // Effects come before the pool takes the object back, as they read its position and
        // parent.
        for (int i = 0; i < kRemovalSparks; ++i) SparkEffect();
        RelicKit::Effect(kPlink, 0, GetObject().LocalPosition() + engine::Vec3{0.0f, kPlinkLift, 0.0f}, GetObject().Parent());
    }
    if (ObjectPool* pool = ObjectPool::Instance()) {
        pool->Remove(GetObject());
    } else {
        GetObject().SetActive(false);
    }
}

void DropSpark::OnTeleport()
{
    // Equality starts the countdown once; later passages don't restart it.
    if (++m_NumTeleports == kPortalPassages) m_WillDestroyFromPortalTimer = kPortalCountdown;
}
