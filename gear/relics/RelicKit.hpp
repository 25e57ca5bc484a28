#pragma once
// What the relic objects share: pooled effects that never stop a step, sounds, the impact shake,
// the stage's current level and its water, the view's edges and the checks of waited-on animations.
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/physics/Layers.hpp"

namespace engine {
class Collider;
class Rigidbody;
class SceneObject;
}
class Animated;
class Level;
class Teleporter;
class Teleportable;

namespace RelicKit {

// This step's move of the moving platform the ground collider is part of (zero for still ground).
engine::Vec2 PlatformMove(const engine::Collider* ground);

// A pooled effect; a missing pool or entry is logged once per name and answers none.
engine::SceneObject* Effect(std::string_view name, int variant, engine::Vec3 at, engine::SceneObject* parent = nullptr,
                            bool flipped = false);
void Sound(std::string_view name, float volume);
// The impact shake the wands share: 1 by 1, damped when one runs.
void ImpactShake();

Level* CurrentLevel();
// The current level's front grid holds a water tile in the cell at the point.
bool WaterAt(engine::Vec2 worldPoint);

// Outside the view by more than margin on any side; false without a camera.
bool OffScreen(engine::Vec2 p, float margin);
// Inside the view (a sound or effect is worth it); true without a camera.
bool Visible(engine::Vec2 p);
// Distance above the view's top (negative below it) and below its bottom; 0 without a camera.
float AboveTop(engine::Vec2 p);
float BelowBottom(engine::Vec2 p);

// Solid ground for the relics: everything but the hero, enemies, pickups and the relics themselves.
engine::LayerMask SolidLayers();
// The layer the relic bodies live on: it meets the ground, never the hero, enemies or pickups.
int ProjectileLayer();

// Adds a clip the object waits on to end; a missing or looping one is reported (by template and
// clip) and made to end so the object still goes.
void AddWaitedClip(Animated& anim, std::string_view templateName, std::string_view clip, std::string_view as);

// The portal traveller on a relic object; velocityFromBody false for objects that set it themselves.
Teleportable& AddPortalTraveller(engine::SceneObject& root, engine::Rigidbody* body, bool velocityFromBody);
// A teleporter's rotation in whole degrees (0 for none).
int PortalRotation(const Teleporter* teleporter);

} // namespace RelicKit
