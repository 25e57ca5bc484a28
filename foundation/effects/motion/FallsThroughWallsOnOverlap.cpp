/*
 * Keeps an object's colliders off while it overlaps something solid. OnEnable makes the first test
 * and, on a hit, switches the colliders off and sets m_DoReenable. While that flag is set,
 * OnFixedUpdate refreshes the bounds, tests again and either restores the colliders or checks for
 * despawning. Nothing here moves the object.
 */
#include "foundation/effects/motion/FallsThroughWallsOnOverlap.hpp"

#include <algorithm>

#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/links/EffectsLinks.hpp"
#include "foundation/links/ICanTeleport.hpp"

void FallsThroughWallsOnOverlap::RecalculateBounds()
{
    const engine::Vec2 p = GetObject().Position2D();
    engine::Vec2 lo = p;
    engine::Vec2 hi = p;
    // Resizing keeps the boxes already recorded, which are needed while the colliders are off.
    m_LocalBoxes.resize(_cols.size());
    for (size_t i = 0; i < _cols.size(); ++i) {
        engine::Collider* col = _cols[i];
        if (!col) continue;
        engine::Rect box;
        if (col->IsInWorld()) {
            box = col->Bounds();
            m_LocalBoxes[i] = {box.x - p.x, box.y - p.y, box.width, box.height};
        } else {
            // A collider out of the world is placed from its last recorded box: one noted at x 90
            // with the object at 100 is stored as -10, and lands at 110 once the object is at 120.
            const engine::Rect& local = m_LocalBoxes[i];
            box = {local.x + p.x, local.y + p.y, local.width, local.height};
            // Still empty, so this collider was never measured and must not affect the bounds.
            if (box.width <= 0.0f && box.height <= 0.0f) continue;
        }
        lo = {std::min(lo.x, box.x), std::min(lo.y, box.y)};
        hi = {std::max(hi.x, box.x + box.width), std::max(hi.y, box.y + box.height)};
    }
    m_Bounds = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool FallsThroughWallsOnOverlap::SolidTest()
{
    const engine::Vec2 centre = m_Bounds.Center();
    // Half the longer side: a 20 by 10 box is tested with a radius of 10.
    const float radius = std::max(m_Bounds.width, m_Bounds.height) * 0.5f;
    if (engine::World* world = engine::World::Current()) {
        const int n = engine::Physics::Of(*world).OverlapCircle(centre, radius, m_Filter, solidResults);
        for (int i = 0; i < n; ++i) {
            engine::Collider* hit = solidResults[i];
            // Its own colliders are no wall to fall through.
            if (!hit || std::find(_cols.begin(), _cols.end(), hit) != _cols.end()) continue;
            if (m_Filter.includeTriggers || !hit->IsTrigger()) return true;
        }
    }
    TileCellQuery query{centre, m_TilePropertyCheckLeft, m_TilePropertyCheckRight, m_TilePropertyCheckDown,
                        m_TilePropertyCheckUp, propertyFlags};
    return !propertyFlags.empty() && EffectsLinks::Services().trackedLevelHasTileProperty(GetObject(), query);
}

void FallsThroughWallsOnOverlap::SwitchColliders(bool on)
{
    for (engine::Collider* col : _cols) {
        if (col) col->SetEnabled(on);
    }
    CollisonEnabled = on;
    // Teleporting follows the colliders, so the object cannot teleport while it falls through
    // walls.
    if (ICanTeleport* teleportable = GetObject().GetComponent<ICanTeleport>()) teleportable->SetCanTeleport(on);
}

void FallsThroughWallsOnOverlap::OnEnable()
{
    RecalculateBounds();
    if (ICanTeleport* teleportable = GetObject().GetComponent<ICanTeleport>()) teleportable->SetCanTeleport(true);
    // Comes before SolidTest, whose tile check asks about the tracked level.
    EffectsLinks::Services().forceUpdateTrackedLevel(GetObject());
    if (SolidTest()) {
        m_DoReenable = true;
        SwitchColliders(false);
        // The height that m_DistanceToDespawn is measured from.
        m_StartPosition = GetObject().Position();
    }
}

void FallsThroughWallsOnOverlap::OnFixedUpdate()
{
    if (!m_DoReenable) return;
    RecalculateBounds();
    const engine::Vec3 centre{m_Bounds.Center(), GetObject().Position().z};
    const engine::Vec3 size{m_Bounds.width, m_Bounds.height, 0.0f};
    const bool offScreen = CameraController::IsOnScreen(centre, size) == CameraController::OnScreenState::OffScreen;
    // When the off-screen rule already holds the object, SolidTest is not run.
    const bool hold = (m_ReenableOnlyOnscreen && offScreen) || SolidTest();
    if (!hold) {
        SwitchColliders(true);
        m_DoReenable = false;
        return;
    }
    if (!offScreen) return;
    const float y = GetObject().Position().y;
    const CameraController* camera = CameraController::Instance();
    // Starting at y 100 with a distance of 50, the object goes once it is below 50; with 0, any
    // drop below the start is enough.
    if (y < m_StartPosition.y - m_DistanceToDespawn) Despawn();
    else if (m_RemoveAsSoonAsBelowScreen && camera && y < camera->GetScreenBottom()) Despawn();
}

void FallsThroughWallsOnOverlap::Despawn()
{
    if (m_DestroyOnDespawn) engine::Destroy(&GetObject());
    else GetObject().SetActive(false);
}
