// Room openings: what creating one does to its room, and the cracked walls of side exits.
#include "levelgen/RoomExit.hpp"
#include "levelgen/generator/LevelGenerator.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/WallCrack.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/ObjectImporter.hpp"
#include "terrain/TileGrid.hpp"

namespace {

constexpr std::string_view kDoorSmall = "Door_small";
constexpr std::string_view kSmeltCoverPanel = "smelt_cover_panel";
constexpr std::string_view kSmeltCoverPanelHor = "smelt_cover_panel_hor";
// The theme's number plus one completes this name, so theme value 2 asks for "Bombable_wall_3".
constexpr std::string_view kBombableWallPrefix = "Bombable_wall_";
constexpr std::string_view kKeyDoor = "Key_Door";
constexpr std::string_view kSkeletonDoor = "Skeleton_Door";
constexpr std::string_view kSecretHammer = "Secret_hammer";
constexpr std::string_view kBoneXSmelt = "bone_X_smelt";
constexpr std::string_view kBoneXWater = "bone_X_water";
constexpr std::string_view kBlueprintMushroomHint = "Blueprint_mushroom_hint";
constexpr std::string_view kBlueprintVeravaQuest = "BLUEPRINT VERAVA";
constexpr int kFrontWallSet = 0;
// AddWallBlock also compares against this index to set the last flag of the merged group, so it
// selects both the tileset and that flag.
constexpr int kBackWallSet = 2;
constexpr int kTinyCorridorRows = 6;   // the tiny corridor's breakable row lies this far below the crack's top

using Geometry = RoomExit::GEOMETRY;
using SideExit = LevelGenerator::SIDE_EXIT_TYPE;
using Element = LevelGenerator::KEY_ELEMENT;

// Strictly greater, with integer division: in a room 32 tiles wide, tile 16 still counts as left
// and 17 is the first on the right.
bool InRightHalf(const Level& level, int x) { return x > level.m_Width / 2; }

// Null for a missing tile, for a tile without an overlay, and for an overlay that is not a
// WallCrack.
WallCrack* CrackOf(AutoTile* tile) { return tile ? dynamic_cast<WallCrack*>(tile->m_Destructible) : nullptr; }

void HideOverlay(AutoTile& tile)
{
    // The link type is cast across to Component to reach the scene object. The tile keeps its
    // pointer, so callers clear m_Destructible themselves.
    if (auto* component = dynamic_cast<engine::Component*>(tile.m_Destructible)) component->GetObject().SetActive(false);
}

// Flood fill rule. The starting tile has no previous one and need only be breakable; later tiles
// must also share the id of the tile they were reached from.
bool SameKindBreakable(AutoTile* t, AutoTile* previous)
{
    return t->m_Breakable && (!previous || previous->m_Id == t->m_Id);
}

// A template the room places that may not be registered yet: one log line per room and name.
engine::SceneObject* CreateChild(Level& level, std::string_view name, engine::SceneObject& parent)
{
    if (!engine::Templates::Has(name)) {
        level.LogSkippedTemplate(std::string(name));
        return nullptr;
    }
    return engine::Templates::TryInstantiate(name, {}, &parent);
}

// The tiny entrance's door: the room's ambush doors start over with it alone. It sets itself up
// from its placement data; it does not make the room an ambush.
void PlaceSmallDoor(Level& level, int doorXT, int xT, int yT)
{
    if (!Level::Context().FindObjectTemplate(kDoorSmall)) {
        level.LogSkippedTemplate(std::string(kDoorSmall));
        return;
    }
    engine::SceneObject* door = level.InstantiateObjectAtGridPosition(std::string(kDoorSmall), doorXT, yT, false, 0);
    if (!door) return;
    // Cleared before the door's set-up runs, so that anything the set-up adds to the list
    // survives.
    level.m_AmbushDoors.clear();
    if (ObjectImporter* importer = door->GetComponent<ObjectImporter>()) {
        // The placement data carries the opening's own xT, not the shifted doorXT where the door
        // stands.
        importer->ApplyInitData({std::string(kDoorSmall), &level, xT, yT, 0, false});
    }
    // The set-up may already have listed the door, so it is added here only when absent, which
    // avoids a duplicate entry.
    const bool listed = std::any_of(level.m_AmbushDoors.begin(), level.m_AmbushDoors.end(),
                                    [door](const engine::Handle<engine::SceneObject>& d) { return d.Get() == door; });
    if (!listed) level.m_AmbushDoors.emplace_back(door);
}

// Position and size are in grid cells, two per editor tile, so callers double their coordinates. A
// theme without a tileset at this index gets no block.
void AddWallBlock(Level& level, int setIndex, int x, int y, int w, int h)
{
    ILevelContext& context = Level::Context();
    const AutoTilingSet* set = context.GetThemeWallSet(context.Theme(), setIndex);
    if (!set) return;
    level.AddMergedTileGroup(engine::Rect{static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                                          static_cast<float>(h)},
                             set, true, false, setIndex == kBackWallSet);
}

void AddSideRoomExit(Level& level, const std::shared_ptr<RoomExit>& exit)
{
    // A warp door's exit stays last.
    if (!level.m_Exits.empty() && level.m_Exits.back()->m_Geometry == Geometry::WARP) {
        level.m_Exits.insert(level.m_Exits.end() - 1, exit);
    } else {
        level.m_Exits.push_back(exit);
    }
}

// Inserted at the front, so normal exits come before side exits and the latest one created is exit
// 0.
void AddNormalExit(Level& level, const std::shared_ptr<RoomExit>& exit) { level.m_Exits.insert(level.m_Exits.begin(), exit); }

}  // namespace

std::shared_ptr<RoomExit> RoomExit::Create(Level& level, int xT, int yT, bool roomFlipped, TYPE type,
                                           GEOMETRY geometry, EXIT_TYPE exitType, bool isExtraSideExitToDelete,
                                           bool isForcedOpenExit)
{
    auto exit = std::make_shared<RoomExit>();
    exit->m_Type = type;
    exit->m_ExitType = exitType;
    exit->m_Geometry = geometry;
    // The owning pointer is passed along so that the level's entrance or exit list shares
    // ownership with the caller instead of holding a second, separate owner.
    exit->Build(level, xT, yT, roomFlipped, isExtraSideExitToDelete, isForcedOpenExit, exit);
    return exit;
}

void RoomExit::Build(Level& level, int xT, int yT, bool roomFlipped, bool isExtraSideExitToDelete,
                     bool isForcedOpenExit, const std::shared_ptr<RoomExit>& self)
{
    ILevelContext& context = Level::Context();
    // Taken from the tile as given, before any shift for mirroring or for the right side, so it
    // can differ from twice m_Position.
    m_GridPosition = Int2{2 * xT, 2 * yT};
    // Tininess is settled before the entrance and side exit builders run, because both choose
    // their walls by it.
    if (context.Theme() == ThemeId::MUSHROOM) {
        if (level.m_ForceTinyExitForRegularShrunkLevel) m_IsTiny = true;
        const SideExit entered = level.m_SideRoomInfo.exitType;
        if (level.m_IsSideRoom && (entered == SideExit::OPEN || entered == SideExit::SECRET)) {
            if (const Level* parent = context.FindParentLevel(level)) {
                // A side room entered through an open or secret exit takes its size from the
                // parent: one tiny side exit there makes this opening tiny as well.
                for (const auto& exit : parent->m_Exits) {
                    if (exit->m_ExitType == EXIT_TYPE::SIDE_ROOM && exit->m_IsTiny) {
                        m_IsTiny = true;
                        level.m_ContinuousThreat2Value = 4;
                        break;
                    }
                }
            }
        }
    }

    if (m_Type == TYPE::ENTRANCE) {
        BuildEntrance(level, xT, yT, roomFlipped);
        level.m_Entrance = self;
        return;
    }

    int x = xT;
    switch (m_Geometry) {
    case GEOMETRY::BOTTOM_WIDE:
        // Mirroring leaves the marker at the opening's right end, while m_Position counts from the
        // left end. With xT = 30 the opening starts at tile 8.
        if (roomFlipped) x = xT - 22;
        AddNormalExit(level, self);
        m_Position = engine::Vec2{static_cast<float>(x), static_cast<float>(yT + 1)};
        break;
    case GEOMETRY::RIGHT_WIDE:
        // The marker says right for both sides, and the half of the room it lies in decides. On
        // the right the position moves one tile outward; on the left the geometry is renamed and
        // the tile kept.
        if (InRightHalf(level, xT)) {
            x = xT + 1;
        } else {
            m_Geometry = GEOMETRY::LEFT_WIDE;
        }
        AddNormalExit(level, self);
        m_Position = engine::Vec2{static_cast<float>(x), static_cast<float>(yT)};
        break;
    case GEOMETRY::TOP_NARROW:
        // The same correction for a narrow opening, which is five tiles wide: a mirrored marker at
        // 20 gives a left end of 16.
        if (roomFlipped) x = xT - 4;
        AddNormalExit(level, self);
        // The position is pinned to the room's top edge, whatever row the marker was on.
        m_Position = engine::Vec2{static_cast<float>(x), 0.0f};
        break;
    case GEOMETRY::BOTTOM_NARROW:
        if (roomFlipped) x = xT - 4;
        AddNormalExit(level, self);
        m_Position = engine::Vec2{static_cast<float>(x), static_cast<float>(yT + 1)};
        // Uses the corrected left end, not the marker. In a room 32 wide, a mirrored marker at 20
        // gives x = 16, and 16 < 16 is false, so the exit does not count as on the right.
        level.bottomExitIsOnTheRight = level.m_Width * 0.5f < x;
        if (context.Theme() != ThemeId::SMELT_WORKS && level.m_SpecialType != SpecialRoomType::GENIE_BOSS) {
            // Ten by ten cells is five by five editor tiles, ending on the marker's row. For x =
            // 16 and yT = 20 the block covers columns 32 to 41 and rows 32 to 41.
            AddWallBlock(level, kBackWallSet, 2 * x, 2 * yT - 8, 10, 10);
        }
        break;
    case GEOMETRY::RIGHT_NARROW:
        BuildSideExit(level, xT, yT, isExtraSideExitToDelete, isForcedOpenExit, self);
        break;
    default:
        break;   // not an exit of the room; a warp door registers its own
    }
}

// Entrance markers name the left side or the top. Each case corrects for mirroring, dresses the
// opening, and leaves the final x for the one assignment of m_Position at the end, so a case that
// breaks early still gets its position.
void RoomExit::BuildEntrance(Level& level, int xT, int yT, bool roomFlipped)
{
    ILevelContext& context = Level::Context();
    const ThemeId theme = context.Theme();
    const bool genieBoss = level.m_SpecialType == SpecialRoomType::GENIE_BOSS;
    int x = xT;
    switch (m_Geometry) {
    case GEOMETRY::TOP_WIDE:
        if (roomFlipped) x = xT - 22;
        break;
    case GEOMETRY::LEFT_WIDE:
        if (InRightHalf(level, xT)) {
            m_Geometry = GEOMETRY::RIGHT_WIDE;
            x = xT + 1;
        }
        break;
    case GEOMETRY::TOP_NARROW:
        if (roomFlipped) x = xT - 4;
        if (genieBoss) break;
        if (theme == ThemeId::SMELT_WORKS) {
            if (engine::SceneObject* panel = CreateChild(level, kSmeltCoverPanel, level.GetObject())) {
                // World units run 16 to an editor tile with y pointing down as negative. For x =
                // 16 and yT = 5 the panel lands at (256, 0).
                panel->SetLocalPosition(engine::Vec3{16.0f * x, -16.0f * yT + 80.0f, 2.0f});
            }
        } else {
            AddWallBlock(level, kBackWallSet, 2 * x, 2 * yT, 10, 10);
        }
        break;
    case GEOMETRY::LEFT_NARROW: {
        const bool right = InRightHalf(level, xT);
        // The block is ten cells wide and reaches inward from the opening. At xT = 0 it covers
        // columns 0 to 9; at xT = 31 it starts at 54 and ends at 63, the marker's own last column.
        const int blockX = right ? 2 * xT - 8 : 2 * xT;
        // Tiny is tested first, so it wins over the warp door case. Its front block is six cells
        // high instead of eight, which is three editor rows rather than four.
        if (m_IsTiny) {
            AddWallBlock(level, kFrontWallSet, blockX, 2 * yT, 10, 6);
            // The door stands on the innermost tile of the five that the block covers: tile 4 for
            // an opening at 0, tile 27 for one at 31.
            PlaceSmallDoor(level, right ? xT - 4 : xT + 4, xT, yT);
        } else if (level.m_IsSideRoom && level.m_SideRoomInfo.exitType == SideExit::WARP_DOOR) {
            AddWallBlock(level, kFrontWallSet, blockX, 2 * yT, 10, 8);
        } else if (theme != ThemeId::SMELT_WORKS && !genieBoss) {
            AddWallBlock(level, kBackWallSet, blockX, 2 * yT, 10, 8);
        }
        if (right) {
            m_Geometry = GEOMETRY::RIGHT_NARROW;
            // Changed only after the block and door are placed, since those are measured from xT
            // itself.
            x = xT + 1;
        }
        break;
    }
    default:
        break;
    }
    m_Position = engine::Vec2{static_cast<float>(x), static_cast<float>(yT)};
}

// Side room exits first have their cracked wall dealt with, and several outcomes return there
// before the exit is listed. What remains, along with every normal exit, gets its backing, its
// place in the list and its final position. Doors come last because they are placed from that
// final side and position.
void RoomExit::BuildSideExit(Level& level, int xT, int yT, bool isExtraSideExitToDelete, bool isForcedOpenExit,
                             const std::shared_ptr<RoomExit>& self)
{
    ILevelContext& context = Level::Context();
    const ThemeId theme = context.Theme();
    const LevelGenerator::SIDE_ROOM_INFO& info = level.m_SideRoomInfo;
    const bool sideRoomExit = m_ExitType == EXIT_TYPE::SIDE_ROOM;

    if (sideRoomExit && isForcedOpenExit) {
        // The chunk's opening is already open.
        AddSideRoomExit(level, self);
        // Unlike the usual path below, the position stays on the marker's tile on the right side
        // too.
        m_Position = engine::Vec2{static_cast<float>(xT), static_cast<float>(yT)};
        m_Geometry = InRightHalf(level, xT) ? GEOMETRY::RIGHT_NARROW : GEOMETRY::LEFT_NARROW;
        return;
    }

    if (sideRoomExit) {
        TileGrid* grid = level.FrontGrid();
        if (!grid) return;
        const int gx = 2 * xT;
        const int gy = 2 * yT;
        const bool breakable = ExitHasBreakableWallsInLevel(level, xT, yT);
        // No side room is wanted behind this wall, so its cracks are taken away and the exit is
        // never listed.
        if (info.exitType == SideExit::NONE || info.questID == kBlueprintVeravaQuest) {
            RemoveCracksFromPosition(*grid, gx, gy, false, false, false);
            return;
        }
        // Without a crack there is nothing to open or hide, so the exit is logged and dropped
        // instead of leading through a solid wall.
        if (FindCracksFromPosition(*grid, gx, gy).empty()) {
            engine::Log::Error("level chunk '" + level.m_SourceName + "': side exit at editor tile (" +
                               std::to_string(xT) + ", " + std::to_string(yT) +
                               ") has no cracked wall; no side exit there");
            return;
        }
        // A surplus exit is closed off in the same way as an unwanted one and stays out of the
        // level's list.
        if (isExtraSideExitToDelete) {
            RemoveCracksFromPosition(*grid, gx, gy, false, false, false);
            return;
        }
        if (info.exitType != SideExit::SECRET && breakable) {
            // For a tiny exit the corridor is made first, leaving one row breakable, and the tile
            // from that row is the one hit. Otherwise the hit goes to the wall tile at the
            // opening's corner. Either can be null.
            AutoTile* tile = m_IsTiny ? OpenTinyCorridorFromPosition(*grid, gx, gy, false) : grid->GetAutoTile(gx, gy);
            if (tile) {
                tile->m_Breakable = true;
                tile->Hit(true, true, 1.0f);
            }
        }
        // A secret keeps its wall standing. The order of the tests matters: the two elements named
        // first override tininess, and a tiny exit is never given an X-bone. With no match the
        // cracks stay as they are.
        if (info.exitType == SideExit::SECRET) {
            if (info.element == Element::BLUEPRINT_MUSHROOM) {
                OpenTinyCorridorFromPosition(*grid, gx, gy, true);
            } else if (info.element == Element::ARMOURER_AMBUSH) {
                RemoveCracksFromPosition(*grid, gx, gy, true, false, false);
            } else if (m_IsTiny) {
                OpenTinyCorridorFromPosition(*grid, gx, gy, false);
            } else if (info.element == Element::MAZE_START) {
                // Only these themes have an X-bone; elsewhere the crack stays a plain secret.
                if (theme == ThemeId::SMELT_WORKS || theme == ThemeId::WATER) {
                    RemoveCracksFromPosition(*grid, gx, gy, false, true, false);
                }
            }
        }
    }

    const bool genieBoss = level.m_SpecialType == SpecialRoomType::GENIE_BOSS;
    const bool right = InRightHalf(level, xT);
    if (!genieBoss) {
        if (theme == ThemeId::SMELT_WORKS) {
            if (engine::SceneObject* panel = CreateChild(level, kSmeltCoverPanelHor, level.GetObject())) {
                // The offset differs by one editor tile between the sides. With xT = 31 the panel
                // is at x = 432, and with xT = 0 it is at -80.
                panel->SetLocalPosition(engine::Vec3{16.0f * xT - (right ? 64.0f : 80.0f), -16.0f * yT, 2.0f});
            }
        } else {
            AddWallBlock(level, kBackWallSet, right ? 2 * xT - 8 : 2 * xT, 2 * yT, 10, 8);
        }
    }
    const int x = right ? xT + 1 : xT;
    if (sideRoomExit) {
        AddSideRoomExit(level, self);
    } else {
        AddNormalExit(level, self);
    }
    m_Position = engine::Vec2{static_cast<float>(x), static_cast<float>(yT)};
    // Testing the shifted x gives the same side as testing xT, since moving right from the right
    // half stays in it.
    m_Geometry = InRightHalf(level, x) ? GEOMETRY::RIGHT_NARROW : GEOMETRY::LEFT_NARROW;
    if (!sideRoomExit) return;

    const float s = m_Geometry == GEOMETRY::RIGHT_NARROW ? 1.0f : -1.0f;
    auto place = [&](engine::SceneObject& door) {
        // The door sits 56 units inward from the position and two editor rows below its top. A
        // right exit at xT = 31 has x = 32 and its door at 456; a left exit at 0 has it at 56.
        door.SetLocalPosition(engine::Vec3{16.0f * x - 56.0f * s, -16.0f * yT - 32.0f, 0.0f});
        const engine::Vec3 scale = door.LocalScale();
        // The absolute value drops the template's own facing, so the sign depends on the side
        // alone.
        door.SetLocalScale(engine::Vec3{s * std::abs(scale.x), scale.y, scale.z});
        if (auto* importer = door.GetComponent<ObjectImporter>()) {
            ObjectImporter::INIT_DATA data;
            data.level = &level;
            importer->m_InitEvent.Invoke(data);
        }
    };
    if (info.exitType == SideExit::BOMBABLE_WALL) {
        const std::string name = std::string(kBombableWallPrefix) + std::to_string(static_cast<int>(theme) + 1);
        if (engine::SceneObject* wall = CreateChild(level, name, level.GetObject())) {
            m_BombableWall = wall;
            place(*wall);
        }
    } else if (info.exitType == SideExit::LOCKED) {
        // The relic's room has its own door; any other locked element uses the key door.
        const std::string_view name = info.element == Element::SCREWDRIVER_RELIC ? kSkeletonDoor : kKeyDoor;
        if (engine::SceneObject* door = CreateChild(level, name, level.GetObject())) {
            m_LockedDoor = door;
            place(*door);
        }
        // A place where a key can be used, counted also while the door's template is missing.
        GeneratorLinks::CollectData(GeneratorLinks::DataCollectId::TOTAL_KEY_USES, 1);
    }
}

std::vector<AutoTile*> RoomExit::FindCracksFromPosition(TileGrid& tileGrid, int xT, int yT)
{
    // The first rule decides how far the fill spreads and the second which tiles are kept, so
    // breakable tiles without an overlay still connect cracks that lie apart.
    return tileGrid.FloodFillFromTile(tileGrid.GetAutoTile(xT, yT), SameKindBreakable,
                                      [](AutoTile* t, AutoTile*) { return t->m_Destructible != nullptr; }, 2);
}

// Collects the cracks, optionally turns one random crack into a secret, then strips the overlay
// from the rest. The collection must come first, because the later steps clear the very links it
// searches for.
void RoomExit::RemoveCracksFromPosition(TileGrid& tileGrid, int xT, int yT, bool turnOneIntoHammer,
                                        bool turnOneIntoXBone, bool removeCrackBorderTileIfCreated)
{
    const std::vector<AutoTile*> cracks = FindCracksFromPosition(tileGrid, xT, yT);
    AutoTile* secret = nullptr;
    // The empty check guards the draw below, which needs at least one crack to index.
    if ((turnOneIntoHammer || turnOneIntoXBone) && !cracks.empty()) {
        secret = cracks[engine::Random::Range(0, static_cast<int>(cracks.size()))];
        WallCrack* overlay = CrackOf(secret);
        engine::Vec3 local{};
        if (auto* component = dynamic_cast<engine::Component*>(secret->m_Destructible)) {
            engine::SceneObject& object = component->GetObject();
            object.SetActive(false);
            object.SetName(object.Name() + "_replaced");
            // The replacement takes over the old overlay's place, so its position is read before
            // the new object is made.
            local = object.LocalPosition();
        }
        const ThemeId theme = Level::Context().Theme();
        // The hammer flag wins if both are set.
        const std::string_view name = turnOneIntoHammer ? kSecretHammer
                                      : theme == ThemeId::SMELT_WORKS ? kBoneXSmelt
                                                                      : kBoneXWater;
        // A left opening starts at grid column 0, so any other column is taken as the right side.
        const bool rightSide = xT != 0;
        engine::SceneObject* replacement = nullptr;
        if (Level* level = tileGrid.GetLevel()) {
            // Going through the level logs a missing template once per room; a grid without a
            // level skips that log.
            replacement = CreateChild(*level, name, tileGrid.GetObject());
        } else {
            replacement = engine::Templates::TryInstantiate(name, {}, &tileGrid.GetObject());
        }
        if (replacement) {
            float scaleX = 1.0f;
            if (turnOneIntoHammer) {
                scaleX = rightSide ? -1.0f : 1.0f;
            } else {
                local = local + engine::Vec3{rightSide ? 15.5f : -15.5f, 4.0f, 0.0f};
                scaleX = rightSide ? 1.0f : -1.0f;
            }
            replacement->SetLocalPosition(local);
            const engine::Vec3 scale = replacement->LocalScale();
            replacement->SetLocalScale(engine::Vec3{scaleX * std::abs(scale.x), scale.y, scale.z});
            WallCrack* crack = replacement->GetComponent<WallCrack>();
            if (!crack) crack = &replacement->AddComponent<WallCrack>();
            // The border setting is carried over so that the new crack treats the tile's border as
            // the old one did.
            if (overlay) crack->m_ReplaceAutotileBorder = overlay->m_ReplaceAutotileBorder;
            // Tile and crack point at each other, and both directions have to be updated together.
            crack->m_AutoTile = secret;
            secret->m_Destructible = crack;
            if (turnOneIntoXBone) {
                // The X-bone belongs to a tile three cells further outward: a crack drawn at
                // column 60 on the right moves its link to 63. The old tile gives up its link so
                // that two tiles never share the crack. If no tile is there, the link stays where
                // it was.
                AutoTile* beside = tileGrid.GetAutoTile(secret->xT + (rightSide ? 3 : -3), secret->yT);
                if (beside) {
                    secret->m_Destructible = nullptr;
                    beside->m_Destructible = crack;
                    crack->m_AutoTile = beside;
                }
            }
        }
    }
    for (AutoTile* tile : cracks) {
        // The chosen tile keeps its new link, or has already passed it on, so the clean-up must
        // not touch it.
        if (tile == secret) continue;
        HideOverlay(*tile);
        tile->m_Destructible = nullptr;
        tile->m_DestructibleShouldBeDisabled = true;
        // Only a tile that already has a border object gets one made again.
        if (removeCrackBorderTileIfCreated && tile->m_BorderObject.Get()) tile->CreateBorder("side", tile->TileIsFlipped());
        // The magic landfill may hide one of its secrets in such a plain wall.
        if (Level* level = tileGrid.GetLevel()) Level::Context().AddDiscardedObject(*tile, *level, ThemeId::MAGIC_LANDFILL);
    }
}

// Keeps one random crack, moves its overlay to the corridor row and makes the rest of the wall
// unbreakable. Answers null when there are no cracks, or when no tile lies at that row in the
// chosen column.
AutoTile* RoomExit::OpenTinyCorridorFromPosition(TileGrid& tileGrid, int xT, int yT, bool mushroomBlueprint)
{
    const std::vector<AutoTile*> cracks = FindCracksFromPosition(tileGrid, xT, yT);
    if (cracks.empty()) return nullptr;
    AutoTile* chosen = cracks[engine::Random::Range(0, static_cast<int>(cracks.size()))];
    for (AutoTile* tile : cracks) {
        if (tile == chosen) continue;
        HideOverlay(*tile);
        tile->m_Destructible = nullptr;
    }
    const int row = yT + kTinyCorridorRows;
    IWallCrackLink* overlay = chosen->m_Destructible;
    // Unlinked before the overlay is attached again below. The chosen tile may itself be on the
    // corridor row, and clearing it later would wipe the new link.
    chosen->m_Destructible = nullptr;
    WallCrack* crack = dynamic_cast<WallCrack*>(overlay);
    if (crack) {
        engine::SceneObject& object = crack->GetObject();
        // Eight units per cell, plus eight more to reach the middle of a tile two cells high. With
        // yT = 10 the row is 16 and y becomes -136.
        object.SetLocalPosition(engine::Vec3{object.LocalPosition().x, -8.0f * row - 8.0f, 0.0f});
        if (mushroomBlueprint) {
            for (const auto& child : object.Children()) {
                if (auto* sprite = child->GetComponent<engine::SpriteRenderer>()) {
                    sprite->SetEnabled(false);
                    // Stops at the first child with a sprite, so the crack's other sprites stay
                    // visible.
                    break;
                }
            }
            crack->m_ReplaceAutotileBorder = false;
        }
    }
    AutoTile* kept = tileGrid.GetAutoTile(chosen->xT, row);
    if (kept) {
        kept->m_Destructible = overlay;
        if (crack) crack->m_AutoTile = kept;
    }
    // This second fill takes in uncracked tiles too. It has to finish before the loop, because the
    // loop clears the breakable flag that the fill spreads by.
    const std::vector<AutoTile*> all =
        tileGrid.FloodFillFromTile(tileGrid.GetAutoTile(xT, yT), SameKindBreakable,
                                   [](AutoTile*, AutoTile*) { return true; }, 2);
    for (AutoTile* tile : all) {
        // The corridor row keeps its breakable flag and is the way through.
        if (tile->yT == row) continue;
        tile->m_Breakable = false;
        tile->m_HasExtraLayerTile = true;
    }
    if (mushroomBlueprint) {
        const bool rightSide = xT != 0;
        engine::SceneObject* hint = nullptr;
        if (Level* level = tileGrid.GetLevel()) hint = CreateChild(*level, kBlueprintMushroomHint, tileGrid.GetObject());
        if (hint) {
            // The hint lies one cell below the crack: for row 16 it is at y = -144 against -136.
            hint->SetLocalPosition(engine::Vec3{rightSide ? 448.0f : 80.0f, -8.0f * row - 16.0f, 0.0f});
            const engine::Vec3 scale = hint->LocalScale();
            hint->SetLocalScale(engine::Vec3{(rightSide ? -1.0f : 1.0f) * std::abs(scale.x), scale.y, scale.z});
            // Linked through the crack, so an overlay of another type leaves the hint standing
            // without a link.
            if (crack) crack->m_SpringyMushroomBlueprintObj = hint;
        }
    }
    return kept;
}

bool RoomExit::ExitHasBreakableWallsInLevel(const Level& level, int xT, int yT)
{
    const TileGrid* grid = level.FrontGrid();
    if (!grid) return false;
    // One editor tile inward from the opening, in grid cells: an opening at 0 checks column 2, one
    // at 31 checks column 60.
    const int column = InRightHalf(level, xT) ? 2 * xT - 2 : 2 * xT + 2;
    // Four editor rows, stepping two cells each. For yT = 5 these are rows 10, 12, 14 and 16, and
    // a single missing or solid tile makes the answer false.
    for (int row = 2 * yT; row <= 2 * yT + 6; row += 2) {
        const AutoTile* tile = grid->GetAutoTile(column, row);
        if (!tile || !tile->m_Breakable) return false;
    }
    return true;
}

std::string_view RoomExit::GeometryName(GEOMETRY geometry)
{
    switch (geometry) {
    case GEOMETRY::NONE: return "NONE";
    case GEOMETRY::TOP_WIDE: return "TOP_WIDE";
    case GEOMETRY::BOTTOM_WIDE: return "BOTTOM_WIDE";
    case GEOMETRY::LEFT_WIDE: return "LEFT_WIDE";
    case GEOMETRY::RIGHT_WIDE: return "RIGHT_WIDE";
    case GEOMETRY::TOP_NARROW: return "TOP_NARROW";
    case GEOMETRY::BOTTOM_NARROW: return "BOTTOM_NARROW";
    case GEOMETRY::LEFT_NARROW: return "LEFT_NARROW";
    case GEOMETRY::RIGHT_NARROW: return "RIGHT_NARROW";
    case GEOMETRY::WARP: return "WARP";
    }
    // Reached only by a value outside the enumeration. Leaving out a default case lets compilers
    // warn when a new geometry has no name here.
    return "?";
}

std::string_view RoomExit::TypeName(TYPE type) { return type == TYPE::ENTRANCE ? "ENTRANCE" : "EXIT"; }

std::string_view RoomExit::ExitTypeName(EXIT_TYPE exitType)
{
    // Two-way test: any value other than NORMAL reads as SIDE_ROOM.
    return exitType == EXIT_TYPE::NORMAL ? "NORMAL" : "SIDE_ROOM";
}
