#pragma once
// What the foundation effects ask of folders built after foundation: the level an object is
// tracked in and its tile cells, the hero-style ground test of a thrown pickup, the altar a dust
// mote belongs to, and the stage generator's well. Every answer is neutral until its folder
// installs its own.
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/links/Hook.hpp"
#include "foundation/util/Int2.hpp"

// A block of cells around the cell holding a world point, as offsets (both ends included).
struct TileCellQuery {
    engine::Vec2 worldPoint{};
    int left = -1;
    int right = 2;
    int down = -1;
    int up = 2;
    std::vector<int> propertyFlags;   // TileGrid::PropertyFlags values
};

struct EffectsServices {
    // The object's level tracker looks for its level now (no tracker: nothing).
    Hook<void(engine::SceneObject&)> forceUpdateTrackedLevel{"EffectsLinks.forceUpdateTrackedLevel", LinkOwner::kStage};
    // True when the object's tracked level knows a level and one of the cells has one of the flags.
    Hook<bool(const engine::SceneObject&, const TileCellQuery&)> trackedLevelHasTileProperty{
        "EffectsLinks.trackedLevelHasTileProperty", LinkOwner::kStage};
    // The object's ground detection reports it grounded (none: never grounded).
    Hook<bool(const engine::SceneObject&)> isGrounded{"EffectsLinks.isGrounded", LinkOwner::kPlayer};
    // The top door of the altar that made a light-beam mote is open.
    Hook<bool(const engine::SceneObject& altar)> altarTopDoorOpen{"EffectsLinks.altarTopDoorOpen", LinkOwner::kStory};
    // A twinkling star made by a background decoration takes its room and its reference position
    // plus the point's local offset (the background elements answer).
    Hook<void(engine::SceneObject& star, const engine::SceneObject& source, engine::Vec3 pointLocal)> placeTwinkleStar{
        "EffectsLinks.placeTwinkleStar", LinkOwner::kLevelgen};
    // The stage generator's current well is an infinite-magic well.
    Hook<bool()> isInfiniteMagicWell{"EffectsLinks.isInfiniteMagicWell", LinkOwner::kLevelgen};
};

namespace EffectsLinks {
EffectsServices& Services();
// Back to the neutral answers.
void Reset();
} // namespace EffectsLinks
