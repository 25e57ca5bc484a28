/*
 * Gives the relic objects one way to reach the effect pool, the sound player, the camera, the
 * current level and the layer table. Nothing looked up is kept between calls, so a level or camera
 * that changes is seen by the next call. Where the pool, the stage or the camera is absent, the
 * helpers that need it answer null, zero or a fixed yes or no instead of failing. ProjectileLayer
 * also changes shared state: it may claim a physics layer and set what that layer collides with.
 */
#include "gear/relics/RelicKit.hpp"

#include <cmath>
#include <set>
#include <string>

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/Collider.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/LogOnce.hpp"
#include "levelgen/Level.hpp"
#include "engine/core/Object.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "stage/portals/Teleportable.hpp"
#include "stage/portals/Teleporter.hpp"
#include "stage/StageController.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/moving/MovingProperty.hpp"

namespace RelicKit {

engine::Vec2 PlatformMove(const engine::Collider* ground)
{
    // The search goes up from the collider's object, so a collider on a child of the platform
    // still finds it. A platform with m_DetectedByGroundDetection off counts as still ground.
    const MovingProperty* moving = ground ? ground->GetObject().GetComponentInParent<MovingProperty>() : nullptr;
    return moving && moving->m_DetectedByGroundDetection ? moving->Movement() : engine::Vec2{};
}

namespace {
constexpr int kRelicLayerSlot = 20;
constexpr std::string_view kRelicLayerName = "relic projectile";

} // namespace

engine::SceneObject* Effect(std::string_view name, int variant, engine::Vec3 at, engine::SceneObject* parent, bool flipped)
{
    ObjectPool* pool = ObjectPool::Instance();
    engine::SceneObject* made = pool ? pool->Create(name, variant, at, parent, flipped) : nullptr;
    if (!made) LogOnce("relic effect \"" + std::string(name) + "\" " + std::to_string(variant) + ": not in the pool; skipped");
    return made;
}

void Sound(std::string_view name, float volume)
{
    SoundManager::Play(name, volume);
}

void ImpactShake()
{
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(1.0f, 1.0f, 1.3f, 0.82f, 1.0f, false, true);
}

Level* CurrentLevel()
{
    StageController* stage = StageController::Instance();
    return stage ? stage->m_CurrentLevel : nullptr;
}

bool WaterAt(engine::Vec2 p)
{
    const Level* level = CurrentLevel();
    const TileGrid* grid = level ? level->FrontGrid() : nullptr;
    if (!grid) return false;
    const engine::Vec3 origin = level->GetObject().Position();
    const float cell = static_cast<float>(TileGrid::kCellSize);
    // Columns grow to the right and rows grow downward, hence the swapped subtraction for y. The
    // floor matters left of or above the origin: half a cell outside gives -0.5 and so -1, where a
    // plain cast would give 0 and read the edge tile.
    const int xT = static_cast<int>(std::floor((p.x - origin.x) / cell));
    const int yT = static_cast<int>(std::floor((origin.y - p.y) / cell));
    return grid->IsInside(xT, yT) && grid->GetWaterTileWithinLevel(xT, yT) != nullptr;
}

bool OffScreen(engine::Vec2 p, float margin)
{
    const CameraController* camera = CameraController::Instance();
    if (!camera) return false;
    const engine::Vec3 c = camera->GetObject().Position();
    // WIDTH and HEIGHT count from the camera's centre, so they are half the view. A point exactly
    // on the margin is still on screen.
    return std::fabs(p.x - c.x) > camera->WIDTH + margin || std::fabs(p.y - c.y) > camera->HEIGHT + margin;
}

bool Visible(engine::Vec2 p) { return !CameraController::Instance() || !OffScreen(p, 0.0f); }

float AboveTop(engine::Vec2 p)
{
    const CameraController* camera = CameraController::Instance();
    // With the camera at y 100 and HEIGHT 90 the top is at 190, so a point at 200 gives 10.
    return camera ? p.y - (camera->GetObject().Position().y + camera->HEIGHT) : 0.0f;
}

float BelowBottom(engine::Vec2 p)
{
    const CameraController* camera = CameraController::Instance();
    return camera ? (camera->GetObject().Position().y - camera->HEIGHT) - p.y : 0.0f;
}

int ProjectileLayer()
{
    // Once the slot has been named, this lookup finds it and the set-up below is not repeated.
    int layer = engine::Layers::NameToLayer(kRelicLayerName);
    if (layer >= 0) return layer;
    if (!engine::Layers::LayerToName(kRelicLayerSlot).empty()) {
        LogOnce("relics: physics layer " + std::to_string(kRelicLayerSlot) + " is taken; relic bodies use \"Debris\"");
        return engine::Layers::NameToLayer("Debris");
    }
    engine::Layers::SetLayerName(kRelicLayerSlot, std::string(kRelicLayerName));
    layer = kRelicLayerSlot;
    for (std::string_view other : {"Player", "Invincible", "enemy", "enemy solid", "collectible", "Debris", "Player Attack"}) {
        const int o = engine::Layers::NameToLayer(other);
        // A name the layer table lacks answers below zero and must not reach SetCollides.
        if (o >= 0) engine::Layers::SetCollides(layer, o, false);
    }
    engine::Layers::SetCollides(layer, layer, false);
    return layer;
}

engine::LayerMask SolidLayers()
{
    return engine::Layers::GetMask({"Default", "Solid", "Diggable ground", "Dirt", "Destructible", "Bombable wall", "Platform"});
}

void AddWaitedClip(Animated& anim, std::string_view templateName, std::string_view clip, std::string_view as)
{
    // Asked separately, because AddAnimationFromLibrary hands back an entry for a missing clip
    // too.
    const bool known = engine::AnimationLibrary::Has(clip);
    Animated::ANIMATION& a = anim.AddAnimationFromLibrary(clip);
    a.name = std::string(as);
    if (!known) {
        LogOnce("template \"" + std::string(templateName) + "\": animation \"" + std::string(clip) +
                "\" is missing; a stand-in that ends is used");
    } else if (a.loop) {
        LogOnce("template \"" + std::string(templateName) + "\": animation \"" + std::string(clip) +
                "\" loops but is waited on; it is made to end");
    }
    a.loop = false;
}

Teleportable& AddPortalTraveller(engine::SceneObject& root, engine::Rigidbody* body, bool velocityFromBody)
{
    Teleportable& portal = root.AddComponent<Teleportable>();
    portal.getVelocityFromBody = velocityFromBody;
    if (body) portal.body = engine::Handle<engine::Rigidbody>(body);
    return portal;
}

int PortalRotation(const Teleporter* teleporter)
{
    // Rounding keeps 89.99 from becoming 89, so comparisons with whole angles hold.
    return teleporter ? static_cast<int>(std::lround(teleporter->GetObject().Rotation())) : 0;
}

} // namespace RelicKit
