#pragma once
// An opening of a room: its entrance or one of its exits. Creating one registers it with its level
// and shapes the room around the opening (back plates behind it, the cracked wall of a side exit
// opened, hidden or removed, the door of a locked side room).
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/util/Int2.hpp"

class AutoTile;
class Level;
class TileGrid;

class RoomExit {
public:
    enum class TYPE : int { ENTRANCE = 0, EXIT = 1 };
    enum class EXIT_TYPE : int { NORMAL = 0, SIDE_ROOM = 1 };
    enum class GEOMETRY : int {
        NONE = 0,
        TOP_WIDE = 1,
        BOTTOM_WIDE = 2,
        LEFT_WIDE = 3,
        RIGHT_WIDE = 4,
        TOP_NARROW = 5,
        BOTTOM_NARROW = 6,
        LEFT_NARROW = 7,
        RIGHT_NARROW = 8,
        WARP = 9,
    };

    // Builds the record and hands it to its level (entrance, or the exit list, or nowhere when the
    // opening does not become an exit). xT, yT: the cell's editor tile, already mirrored.
    // Answers the record, also when the level did not keep it.
    static std::shared_ptr<RoomExit> Create(Level& level, int xT, int yT, bool roomFlipped, TYPE type,
                                            GEOMETRY geometry, EXIT_TYPE exitType, bool isExtraSideExitToDelete,
                                            bool isForcedOpenExit);

    // The crack tiles connected to the wall at grid cell (xT, yT): breakable walls of one kind that
    // carry a crack overlay.
    static std::vector<AutoTile*> FindCracksFromPosition(TileGrid& tileGrid, int xT, int yT);
    // Hides a cracked wall; with either flag, one drawn crack becomes a hammer or X-bone secret.
    static void RemoveCracksFromPosition(TileGrid& tileGrid, int xT, int yT, bool turnOneIntoHammer,
                                         bool turnOneIntoXBone, bool removeCrackBorderTileIfCreated);
    // Turns a cracked wall into a tiny corridor; answers the one tile that stays breakable.
    static AutoTile* OpenTinyCorridorFromPosition(TileGrid& tileGrid, int xT, int yT, bool mushroomBlueprint);
    // Whether the wall just inside a side exit (editor tile xT, yT) is breakable all the way down.
    static bool ExitHasBreakableWallsInLevel(const Level& level, int xT, int yT);

    static std::string_view GeometryName(GEOMETRY geometry);
    static std::string_view TypeName(TYPE type);
    static std::string_view ExitTypeName(EXIT_TYPE exitType);

    bool IsTiny() const { return m_IsTiny; }
    bool LanternTollHasBeenAdded = false;

    TYPE m_Type = TYPE::EXIT;
    EXIT_TYPE m_ExitType = EXIT_TYPE::NORMAL;
    GEOMETRY m_Geometry = GEOMETRY::NONE;
    engine::Vec2 m_Position{};   // editor tiles
    Int2 m_GridPosition{};
    engine::Handle<engine::SceneObject> m_LockedDoor;
    engine::Handle<engine::SceneObject> m_BombableWall;
    bool m_IsTiny = false;

private:
    void Build(Level& level, int xT, int yT, bool roomFlipped, bool isExtraSideExitToDelete, bool isForcedOpenExit,
               const std::shared_ptr<RoomExit>& self);
    void BuildEntrance(Level& level, int xT, int yT, bool roomFlipped);
    void BuildSideExit(Level& level, int xT, int yT, bool isExtraSideExitToDelete, bool isForcedOpenExit,
                       const std::shared_ptr<RoomExit>& self);
};
