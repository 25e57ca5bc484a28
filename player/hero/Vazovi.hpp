#pragma once
// The digging service: every removal of dirt goes through Dig. Declared here as the hero and the
// crush test call it.
#include <cstdint>

#include "engine/core/Math.hpp"

namespace engine {
class SceneObject;
}
class ILevelLink;
class Player;

class Vazovi {
public:
    struct DigData {
        bool digging = false;
        bool hitDirtTile = false;
        float lowestTilePosY = 0.0f;
        uint32_t dirtIDs = 0;
        const void* movingTileGroupInDig = nullptr;
        bool hitIndestructible = false;
    };
    // DiggableTileSet::ID bits.
    static constexpr uint32_t MUSHDOOM = 2;
    static constexpr uint32_t MAGIC = 64;

    static Vazovi& Instance();

    // A circle (or a square of side 2 radius) around position.
    DigData Dig(engine::Vec2 position, ILevelLink* level, float radius, bool circle, bool detectOnly, uint32_t diggableId,
                Player* player, engine::SceneObject* digObject);
    // An axis-aligned box of size centred on position.
    DigData Dig(engine::Vec2 position, ILevelLink* level, engine::Vec2 size, bool detectOnly, uint32_t diggableId,
                int minDustPuffs, Player* player, engine::SceneObject* digObject);
};
