#pragma once
// What the level's dressing asks of later folders: a collectible's gem fields (the items folder)
// and the stage's discarded object (the hub's blueprint). Neutral until filled: no gems, none.
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "foundation/links/Hook.hpp"
#include "foundation/util/Int2.hpp"

namespace engine {
class SceneObject;
}
class AutoTile;
class Level;

struct LevelDressingLinks {
    struct GEM {
        int value = 0;
        bool isBigGem = false;
        Int2 cell{};   // the collectible's grid cell
    };
    // The gem a collectible's object stands for, or nullopt for anything else.
    Hook<std::optional<GEM>(engine::SceneObject&)> gemOf{"LevelDressingLinks.gemOf", LinkOwner::kItems};
    // The wall tile of the stage's selected discarded object when it lies in this level.
    Hook<AutoTile*(Level&)> discardedObjectTile{"LevelDressingLinks.discardedObjectTile", LinkOwner::kStage};

    // The cursed lanterns curse's side-exit sign is made a shooting one.
    Hook<void(engine::SceneObject& sign)> armCursedSign{"LevelDressingLinks.armCursedSign", LinkOwner::kEnemies};

    static LevelDressingLinks& Get();
    static void Reset() { Get() = {}; }
};

namespace LevelDressing {
// The lantern health toll's electric field, by its template name (the hero knows a shock from it).
constexpr std::string_view kLanternField = "Lantern_electric_field";
// The goo raster's candidate cells (grid cells) of a grid of that size at that world position,
// in the order they are tried.
std::vector<Int2> GloopCandidates(int gridWidth, int gridHeight, engine::Vec2 levelWorldPosition);
} // namespace LevelDressing
