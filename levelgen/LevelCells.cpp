// Level::CreateObject: what one chunk cell builds in its room.
#include <algorithm>
#include <array>
#include <optional>
#include <vector>
#include <string_view>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "foundation/assets/ThemeTileSet.hpp"
#include "levelgen/CellObjectHooks.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/ILevelEnemy.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/siderooms/IWarpDoor.hpp"
#include "terrain/objects/InsideWallSecret.hpp"
#include "levelgen/RoomExit.hpp"
#include "levelgen/WallCrack.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/util/Reset.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/tiles/AutoTilingSet.hpp"
#include "terrain/DelayedActivation.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"
#include "terrain/ObjectImporter.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/moving/PathObject.hpp"

// Cell names are compared by length first ("..."sv): every cell of a room passes these chains.
using namespace std::string_view_literals;

namespace {

// Matched whole, and exempt from the tile blocking in CreateObject, so its grid flag is set even
// on a blocked tile. The badger marker below has no such exemption.
constexpr std::string_view kNoGhostCast = "Editor_no_ghost_cast";
constexpr std::string_view kNoBadger = "Editor_no_badger";
constexpr std::string_view kSingleBlock = "Single_block";
constexpr std::string_view kInvisibleSolidWall = "Invisible_solid_wall";
constexpr std::string_view kCoalLump = "Coal_lump";
// Begins with kCoalLump, so the prefix tests on kCoalLump catch both names; where the forced lump
// differs it is compared whole.
constexpr std::string_view kCoalLumpForced = "Coal_lump_forced";
constexpr int kCoalLumpOdds = 11;          // one real coal lump in eleven, pebbles otherwise
constexpr int kTriggerSuffixLength = 10;   // "M_platform..._trig..." names the template without it

// These are prefixes, so a longer name with a value after one of them, such as "Editor_slow_2",
// counts as well. A cell that matches builds nothing and is handed to the parameter events.
constexpr std::array<std::string_view, 8> kParameterPrefixes = {
    "Editor_short", "Editor_x_short", "Editor_long", "Editor_rotate",
    "Editor_slow", "Editor_fast", "Editor_on_off_1", "Editor_on_off_2",
};

// Cells that make the room's entrance and exits.
constexpr std::array<std::string_view, 9> kExitNames = {
    "entrance_bottom_24", "entrance_bottom_5", "entrance_side_24", "entrance_side_5", "exit_bottom_24",
    "exit_bottom_5", "exit_side_24", "exit_side_5", "exit_side_5_open",
};

bool IsParameterCell(std::string_view name)
{
    return std::any_of(kParameterPrefixes.begin(), kParameterPrefixes.end(),
                       [&](std::string_view p) { return name.starts_with(p); });
}

// An empty word counts as found, because a search for an empty string succeeds at position 0.
bool Contains(std::string_view name, std::string_view word) { return name.find(word) != std::string_view::npos; }

} // namespace

// Sorts one cell by name, in stages whose order matters. Blocked tiles drop out first, then dirt,
// walls and exits are built directly, then markers and records change the level's state, and what
// is left goes through ReplaceCellName, BuildSpecialCell and BuildObjectOrEnemy. An object that
// comes back is wired up by its components at the end. Null means there is no object to hand on,
// which is the normal result for tiles and marks and not a sign of failure.
engine::SceneObject* Level::CreateObject(std::string_view layer, const std::string& name, int xT, int yT,
                                         int rotation, bool flippedX)
{
    // Blocking: markers on "f2" keep later layers (but the wall layers) off their tile.
    const bool wallLayer = layer == "b" || layer == "t";
    // Blocking works on cells that arrive after the marker, since the list is filled as markers
    // are met. An object built earlier on the same tile stays.
    if (!wallLayer && name != kNoGhostCast &&
        std::find(m_DontInstantiateAtXY.begin(), m_DontInstantiateAtXY.end(), GetObjectPositionId(xT, yT)) !=
            m_DontInstantiateAtXY.end()) {
        return nullptr;
    }

    // Mirror correction.
    const bool inGameFlip = m_FlippedX ? !flippedX : flippedX;
    // A mirror image turns the other way, so a quarter turn changes sign while 0 and 180 stay as
    // they are. The two flips above cancel out: a cell flipped in the editor inside a mirrored
    // room ends up unflipped. Builders that take both flags need the raw editor flip as well,
    // because the placing code applies m_FlippedX itself.
    if (m_FlippedX && (rotation == 90 || rotation == -90)) rotation = -rotation;

    // Tiles go straight into the grid and the level's lists, so there is no scene object to
    // return.
    if (name.starts_with("Tile_dig")) {
        BuildDirtCell(name, xT, yT, inGameFlip, layer);
        return nullptr;
    }
    if (name.starts_with("Tile_16") || name == "Tile_destructible"sv) {
        BuildWallCell(name, xT, yT, layer);
        return nullptr;
    }

    // Exits.
    if (name == "exit_side_5_random"sv || name == "exit_side_5_bombable"sv) {
        // These are candidates and not yet exits. The whole cell is kept, with the already
        // corrected rotation and the room's mirroring, so an exit can be made from it later.
        if (layer != "f2") m_PossibleSideExits.push_back({std::string(layer), name, xT, yT, rotation, m_FlippedX});
        return nullptr;
    }
    if (std::find(kExitNames.begin(), kExitNames.end(), name) != kExitNames.end()) {
        using G = RoomExit::GEOMETRY;
        using T = RoomExit::TYPE;
        // True for "exit_side_5" and "exit_side_5_open"; the random and bombable variants share
        // the prefix but have returned above.
        const bool sideCell = name.starts_with("exit_side_5");
        if (sideCell && layer == "f2") return nullptr;
        // The geometry is the same for plain and mirrored rooms; the mirroring travels separately
        // as m_FlippedX.
        auto make = [&](T type, G geometry, RoomExit::EXIT_TYPE exitType, bool forcedOpen) {
            RoomExit::Create(*this, xT, yT, m_FlippedX, type, geometry, exitType, false, forcedOpen);
        };
        const RoomExit::EXIT_TYPE normal = RoomExit::EXIT_TYPE::NORMAL;
        if (name == "entrance_bottom_24"sv) make(T::ENTRANCE, G::TOP_WIDE, normal, false);
        // Rows count downwards from 0, so a narrow cell on row 0 lies in the ceiling and gets the
        // top geometry in spite of "bottom" in its name.
        if (name == "entrance_bottom_5"sv) make(T::ENTRANCE, yT == 0 ? G::TOP_NARROW : G::BOTTOM_NARROW, normal, false);
        if (name == "entrance_side_24"sv) make(T::ENTRANCE, G::LEFT_WIDE, normal, false);
        if (name == "entrance_side_5"sv) make(T::ENTRANCE, G::LEFT_NARROW, normal, false);
        if (name == "exit_bottom_24"sv) make(T::EXIT, G::BOTTOM_WIDE, normal, false);
        if (name == "exit_bottom_5"sv) make(T::EXIT, yT == 0 ? G::TOP_NARROW : G::BOTTOM_NARROW, normal, false);
        if (name == "exit_side_24"sv) make(T::EXIT, G::RIGHT_WIDE, normal, false);
        if (name == "exit_side_5"sv) make(T::EXIT, G::RIGHT_NARROW, normal, false);
        if (name == "exit_side_5_open"sv) {
            m_HasAnyForcedOpenExit = true;
            m_ForceTinyExitForRegularShrunkLevel = false;
            make(T::EXIT, G::RIGHT_NARROW, RoomExit::EXIT_TYPE::SIDE_ROOM, true);
        }
        // These two go on to be built under their own name.
        if (!sideCell) return nullptr;
    }

    // Markers.
    const int positionId = GetObjectPositionId(xT, yT);
    // A tile may be listed twice; the lookup asks only whether the id is present.
    auto block = [&] { m_DontInstantiateAtXY.push_back(positionId); };
    // The upper bound of Range is exclusive, so this draws 0 to 9 and blocks on nine of the ten
    // values: what follows on the tile appears one time in ten. The next two markers work the same
    // way with odds of one in three and one in two.
    if (name == "Editor_1_10"sv) {
        if (engine::Random::Range(0, 10) != 0) block();
        return nullptr;
    }
    if (name == "Editor_1_3"sv) {
        if (engine::Random::Range(0, 3) != 0) block();
        return nullptr;
    }
    if (name == "Editor_50_percent"sv) {
        if (engine::Random::Range(0, 2) != 0) block();
        return nullptr;
    }
    // Set 0 keeps what stands on A tiles and set 1 keeps what stands on B tiles. BuildDirtCell
    // applies the same rule to "Tile_dig_A" and "Tile_dig_B", so dirt and objects of one set
    // appear together.
    if (name == "Editor_A_switch"sv) {
        if (m_RandomizedSet == 1) block();
        return nullptr;
    }
    if (name == "Editor_B_switch"sv) {
        if (m_RandomizedSet == 0) block();
        return nullptr;
    }
    if (name == "Editor_spawner"sv) {
        ++m_ContinuousThreat1Value;
        return nullptr;
    }
    if (name == "Editor_spore_forced"sv) {
        ++m_ContinuousThreat2Value;
        return nullptr;
    }
    if (name == "Editor_no_event"sv) {
        m_NoEvent = true;
        return nullptr;
    }
    // Rooms carry numbered copies of the badger marker; each of them counts.
    const bool noBadger = std::string_view(name).starts_with(kNoBadger);
    if (noBadger || name == kNoGhostCast) {
        const uint32_t flag = noBadger ? TileGrid::STOP_BADGER : TileGrid::STOP_GHOST_CAST;
        if (m_TileGrid) {
            // An editor tile covers two by two grid cells, so all four need the flag. Tile (3, 4)
            // marks cells (6, 8), (7, 8), (6, 9) and (7, 9).
            for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
                m_TileGrid->SetProperty(2 * xT + dx, 2 * yT + dy, flag);
            }
        }
        return nullptr;
    }

    if (IsParameterCell(name)) {
        // Both events get the tile and the full name; the level itself keeps no record of the
        // parameter.
        OnEditorParameterEvent.Invoke(*this, Int2{xT, yT}, name);
        IMovingLevel::OnEditorParameter.Invoke(*this, Int2{xT, yT}, name);
        return nullptr;
    }

    // Records.
    const bool inGameFlipped = inGameFlip;
    if (name.starts_with("Dovovi_block_number")) {
        // Kept for blocks made after it; the challenge numbers those made before. It builds nothing.
        m_DovoviBlockNumbers.push_back({Int2{2 * xT, 2 * yT}, name});
        // Positions here are in grid cells, twice the editor tile, the same unit
        // AddBlockChallengeTile takes.
        BlockChallengeLevelLinks::Get().addBlockNumber(*this, Int2{2 * xT, 2 * yT}, name);
        return nullptr;
    } else if (name == "Lava_tile"sv) {
        m_HasLavaTide = true;
        // There is one height per level, so a later lava cell overwrites an earlier one.
        m_LavaTileY = yT;
        return nullptr;
    }
    if (name.find("waypoint") != std::string::npos) {
        const char last = name.empty() ? '\0' : name.back();
        // Just the last character counts: "waypoint3" gives 3, "waypoint" gives 0 and "waypoint12"
        // gives 2. Priorities above 9 can't be written this way.
        const int priority = last >= '0' && last <= '9' ? last - '0' : 0;
        const WayPoint point{engine::Vec3{16.0f * xT + 8.0f, -16.0f * yT, 0.0f}, priority};
        (name.find("waypoint_alt") != std::string::npos ? m_AltWayPoints : m_WayPoints).push_back(point);
        return nullptr;
    }

    // Marks with "edge" in their name sit on the tile's border instead of its middle. For a throw
    // mark on column 3 that is x = 48 instead of 56; for a portal exit it is the top of the row
    // instead of half a tile down.
    const bool edge = name.find("edge") != std::string::npos;
    if (name == "InfiniteMagicZone"sv) {
        // There is no return in this branch, so the cell goes on to be built as an object too,
        // even when the zone flag stays unset.
        if (Context().IsEditorMode() || !Context().IsRelicsWell()) m_IsInfiniteMagicZone = true;
    } else if (name.starts_with("scrap_zirove_throw")) {
        // The scrap boss's marks build nothing.
        m_ScrapZiroveThrowPositions.push_back(engine::Vec2{16.0f * xT + (edge ? 0.0f : 8.0f), -16.0f * yT});
        return nullptr;
    } else if (name.starts_with("scrap_zirove_portal_exit")) {
        m_ScrapZirovePortalExitPositions.push_back(
            engine::Vec2{16.0f * xT + (inGameFlipped ? 16.0f : 0.0f), -16.0f * yT - (edge ? 0.0f : 8.0f)});
        return nullptr;
    } else if (name == "scrap_zirove_entry"sv) {
        // Where the hero drops into a magic-bag room: an entry tile that makes no hero.
        m_PlayerTilePos = Int2{xT, yT};
        m_HasPlayerTile = true;
        return nullptr;
    } else if (name == "prevent_portal_border"sv) {
        // This branch doesn't return either: the coordinate is recorded and the cell still goes
        // through the building steps, so its name needs a template or a replacement.
        m_PreventPortalBorderCoords.push_back(Int2{xT, yT});
    } else if (name.starts_with("Cut_") && name.find("Marker") != std::string::npos) {
        engine::SceneObject& anchor = GetObject().CreateChild("cutscene anchor");
        anchor.SetLocalPosition(engine::Vec3{16.0f * xT, -16.0f * yT, 0.0f});
        // The level points at the newest anchor. A second marker adds another child and takes over
        // the pointer.
        m_CutsceneAnchor = &anchor;
    } else if (name == "Editor_npc"sv) {
        // Only a place for the characters that come into the room; the cell builds nothing.
        m_NPCCoords.push_back(Int2{xT, yT});
        return nullptr;
    } else if (name.starts_with("Editor_NoLaser_R")) {
        // Bit 1 stands for the right side and bit 2 for the left as seen in the unmirrored room.
        // Mirroring swaps them, so an R mark in a mirrored room sets bit 2. The middle mark's bit
        // 4 has no counterpart and is the same either way.
        bigLaserFilter |= m_FlippedX ? 2 : 1;
    } else if (name.starts_with("Editor_NoLaser_L")) {
        bigLaserFilter |= m_FlippedX ? 1 : 2;
    } else if (name.starts_with("Editor_NoLaser_M")) {
        bigLaserFilter |= 4;
    } else if (name.starts_with("Editor_magic_book_page_pile_blue") ||
               name.starts_with("Editor_magic_book_page_pile_yellow")) {
        // The pile goes to the first book already placed on the marker's tile.
        const bool yellow = name.find("yellow") != std::string::npos;
        // The pile is recorded before an owner is looked for, so the list also holds piles that
        // are dropped below.
        m_MagicBookPagePiles.push_back({Int2{xT, yT}, yellow});
        IMagicBookOnTile* owner = nullptr;
        for (const auto& handle : m_MagicBooks) {
            // A handle may give null or a book without this interface; the cast yields null for
            // both and the search moves on. A book built after the marker is not found, so books
            // have to come first.
            auto* onTile = dynamic_cast<IMagicBookOnTile*>(handle.Get());
            if (onTile && onTile->IsOnEditorTile(xT, yT)) {
                owner = onTile;
                break;
            }
        }
        if (owner) {
            owner->AddPagePileFromMarker(yellow);
        } else {
            const std::string said = "level '" + m_LevelName + "': page pile marker '" + name + "' at tile (" +
                                     std::to_string(xT) + ", " + std::to_string(yT) + ") has no magic book; dropped";
            // Where no book builds at all the missing template has been named already.
            if (m_MagicBooks.empty()) {
                engine::Log::Info(said);
            } else {
                engine::Log::Warning(said);
            }
        }
        return nullptr;
    } else if (name.starts_with("Editor_genie_boss_no_arm_")) {
        // Each list holds points where the arm must not go one way. The first direction found in
        // the name wins, and a name with none of the four is ignored.
        const engine::Vec3 point{16.0f * xT + 8.0f, -16.0f * yT, 0.0f};
        if (name.find("_up") != std::string::npos) {
            m_GenieBossArmNoUpPoints.push_back(point);
        } else if (name.find("_down") != std::string::npos) {
            m_GenieBossArmNoDownPoints.push_back(point);
        } else if (name.find("_left") != std::string::npos) {
            m_GenieBossArmNoLeftPoints.push_back(point);
        } else if (name.find("_right") != std::string::npos) {
            m_GenieBossArmNoRightPoints.push_back(point);
        }
        return nullptr;   // the genie's marks build nothing
    } else if (name.starts_with("Editor_genie_boss_arm")) {
        const char last = name.back();
        // The trailing digit is the order number, read as for the ordinary waypoints.
        m_GenieBossArmWayPoints.push_back(
            {engine::Vec3{16.0f * xT + 8.0f, -16.0f * yT, 0.0f}, last >= '0' && last <= '9' ? last - '0' : 0});
        return nullptr;
    } else if (name == "Editor_genie_boss_only_diagonal_elec"sv) {
        // This flag and the next mark's are one setting, so the later cell wins when a room
        // carries both.
        m_GenieBossElectricBarsAreDiagonal = true;
        return nullptr;
    } else if (name == "Editor_genie_boss_no_diagonal_elec"sv) {
        m_GenieBossElectricBarsAreDiagonal = false;
        return nullptr;
    } else if (name.starts_with("Editor_genie_boss_")) {
        // This prefix also fits the arm, no-arm and diagonal marks, so their branches must stay
        // above it. The position in the table is the stored room type ("two_arms" gives 2), so
        // reordering the entries changes what the number means to its readers. An unknown ending
        // leaves the type as it was.
        static constexpr std::array<std::string_view, 9> kGenieRoomTypes = {
            "none", "passive", "two_arms", "elec_pair", "lamp_start", "lamp_handle", "lamp_spout", "cage_locked",
            "cage_unlocked"};
        const std::string_view rest = std::string_view(name).substr(std::string_view("Editor_genie_boss_").size());
        for (size_t i = 0; i < kGenieRoomTypes.size(); ++i) {
            if (rest == kGenieRoomTypes[i]) m_GenieBossRoomType = static_cast<int>(i);
        }
        return nullptr;   // a mark: it builds nothing
    } else if (name == "Editor_owl"sv) {
        // The owl's marks only record where it would sit; they build nothing themselves.
        m_EditorOwlCoords = Int2{xT, yT};
        return nullptr;
    } else if (name == "Editor_owl_on_chest"sv) {
        m_EditorOwlOnChestCoords = Int2{xT, yT};
        return nullptr;
    }

    // From here on the replaced name picks the template, while the original name is still used for
    // the stones test near the end.
    const std::optional<std::string> replaced = ReplaceCellName(name);
    if (!replaced) return nullptr;   // a placeholder this room leaves empty
    // The flag tells two kinds of null apart. Null with handled set means the cell is finished and
    // nothing is reported; null without it means no builder made an object, and the name is logged
    // as a missing template. An object is passed on to the steps below whatever the flag says.
    bool handled = false;
    engine::SceneObject* object = BuildSpecialCell(*replaced, xT, yT, rotation, flippedX, inGameFlip, handled);
    if (handled && !object) return nullptr;
    if (!handled) object = BuildObjectOrEnemy(*replaced, xT, yT, rotation, flippedX, inGameFlip, handled);
    if (handled && !object) return nullptr;
    if (!object) {
        LogMissingTemplate(*replaced);
        return nullptr;
    }
    if (IInsideWallSecret* secret = object->GetComponent<IInsideWallSecret>()) secret->CheckForInsideWall(*this, xT, yT);
    // This also reaches blocks to which BuildSingleBlock has just added the component.
    if (InsideWallSecret* secret = object->GetComponent<InsideWallSecret>()) secret->CheckForInsideWall(this, xT, yT);
    if (DelayedActivation* delayed = object->GetComponent<DelayedActivation>()) delayed->Init(this);
    if (PathObject* path = object->GetComponent<PathObject>()) {
        path->InitPath(*this, xT, yT);
        m_PathObjects.push_back(path);
    }
    // The second kind of path object hands over its follower, so both kinds end up in the one
    // m_PathObjects list.
    if (ILevelPathObject* path = object->GetComponent<ILevelPathObject>()) {
        path->InitPath(*this, xT, yT);
        m_PathObjects.push_back(&path->Follower());
    }
    if (ObjectImporter* importer = object->GetComponent<ObjectImporter>()) {
        // The importer gets the replaced name and the editor's flip, not the combined one; the
        // rotation has already been corrected for mirroring.
        importer->ApplyInitData({*replaced, this, xT, yT, rotation, flippedX});
        if (importer->m_HasConnection) m_ConnectionObjects.push_back(importer);
    }
    if (WallCrack* crack = object->GetComponent<WallCrack>()) BindCrack(*crack, xT, yT);
    // A reset object joins once: its own start would register it again.
    if (object->GetComponent<::Reset>()) AddResetObject(*object);
    if (*replaced == kInvisibleSolidWall) {
        m_InvisibleTiles.emplace_back(object);
        // In vault and boss rooms the wall starts switched off. It is listed first, so it can
        // still be found and switched on.
        if (m_SpecialType == ::SpecialRoomType::VAULT || m_SpecialType == ::SpecialRoomType::BOSS) object->SetActive(false);
    }
    // Pebbles and lumps may turn into stones and catalysts later.
    if (name.starts_with("Stone") || name.starts_with(kCoalLump)) m_Stones.emplace_back(object);
    if (replaced->starts_with("Production_line_mouth")) {
        if (IProductionLineMouth* mouth = object->GetComponent<IProductionLineMouth>()) m_ProductionLineMouths.push_back(mouth);
    }
    return object;
}

// Handles the cells that need more than a template lookup. The flag is raised at the start and
// lowered only at the very end, so each early return counts as handled. CreateObject stays silent
// on a handled null, which is why a failure worth knowing about has to be logged in here.
engine::SceneObject* Level::BuildSpecialCell(const std::string& name, int xT, int yT, int rotation, bool flippedX,
                                             bool inGameFlip, bool& handled)
{
    ILevelContext& context = Context();
    const ThemeId theme = context.Theme();
    handled = true;
    if (name == "Player"sv) {
        // The tile is recorded before the attempt, so the level knows the entry even if no hero is
        // made. Null is returned in any case and the steps for room objects are skipped.
        m_PlayerTilePos = Int2{xT, yT};
        m_HasPlayerTile = true;
        context.AttemptToCreatePlayer(*this, xT, yT, inGameFlip);
        return nullptr;
    }
    if (name == "Editor_tunnel_bottom"sv) {
        engine::SceneObject* bottom = nullptr;
        // The check comes first because a missing tunnel is accepted here. Without art the
        // position falls back to the right edge of the tile, added to the room's own position:
        // column 3 gives 64 units from the room's origin.
        if (context.FindObjectTemplate(TunnelBottomTemplate(theme))) {
            bottom = InstantiateObjectAtGridPosition(std::string(TunnelBottomTemplate(theme)), xT, yT, flippedX, 0);
        }
        // The hero arrives here even while the tunnel's art is missing.
        m_TunnelBottomPosition = bottom ? bottom->Position()
                                        : GetObject().Position() + engine::Vec3{16.0f * (xT + 1), -16.0f * yT, 0.0f};
        m_HasTunnelBottom = true;
        return bottom;
    }
    if (name == "Editor_tunnel_top"sv) {
        m_HasTunnelEntrance = true;
        const int stage = context.Stage();
        // On these stages the tunnel has a position but no object, so m_TunnelTops gets no entry
        // for it.
        if (stage == 0 || (theme == ThemeId::DK_CASTLE && stage == 3)) {
            m_TunnelTopPositions.push_back(engine::Vec3{16.0f * xT, -16.0f * yT, 0.0f});
            return nullptr;
        }
        engine::SceneObject* top = nullptr;
        if (context.FindObjectTemplate(TunnelTopTemplate(theme))) {
            top = InstantiateObjectAtGridPosition(std::string(TunnelTopTemplate(theme)), xT, yT, flippedX, 0);
        }
        // Without a built top neither list grows, yet m_HasTunnelEntrance stays true.
        if (top) {
            m_TunnelTopPositions.push_back(top->Position());
            m_TunnelTops.emplace_back(top);
        }
        return top;
    }
    if (name.starts_with(kSingleBlock)) return BuildSingleBlock(name, xT, yT, inGameFlip);
    if (name == "Editor_screw_invisible"sv) {
        // The hidden screw has no template of its own and borrows the side screw's. Both the name
        // lookup and the template store must know it, otherwise the skip is logged and the cell
        // ends.
        const std::optional<std::string> screw = context.FindObjectTemplate("Editor_screw_side");
        if (!screw || !engine::Templates::Has(*screw)) {
            LogSkippedTemplate("Editor_screw_side");
            return nullptr;
        }
        engine::SceneObject* object = engine::Templates::TryInstantiate(*screw, {}, &GetObject());
        if (!object) return nullptr;
        // The screw is centred on its tile, half a tile right of and below the corner.
        object->SetLocalPosition(engine::Vec3{16.0f * xT + 8.0f, -16.0f * yT - 8.0f, 0.0f});
        if (inGameFlip) {
            const engine::Vec3 scale = object->LocalScale();
            object->SetLocalScale(engine::Vec3{-scale.x, scale.y, scale.z});
        }
        object->SetLocalRotation(static_cast<float>(rotation));
        WallCrack* crack = object->GetComponent<WallCrack>();
        // A crack that came with the template is reused, so the object doesn't carry two.
        if (!crack) crack = &object->AddComponent<WallCrack>();
        // Crack and wall point at each other. With no wall on the tile the screw is still kept,
        // just unbound and without the warning BindCrack gives.
        if (AutoTile* wall = m_TileGrid ? m_TileGrid->GetAutoTileWithinLevel(2 * xT, 2 * yT) : nullptr) {
            crack->m_AutoTile = wall;
            wall->m_Destructible = crack;
            wall->m_HasExtraLayerTile = true;
        }
        // The screw starts inactive; this list is how the level finds it again to switch it on.
        m_BossRoomDestructs.emplace_back(object);
        object->SetActive(false);
        return nullptr;   // built whole here; the steps after building do not apply
    }
    if (name == "WarpDoor"sv) {
        if (!context.FindObjectTemplate(name)) {
            // Logged here because a handled null is not reported by CreateObject.
            LogMissingTemplate(name);
            return nullptr;
        }
        engine::SceneObject* door = InstantiateObjectAtGridPosition(name, xT, yT, flippedX, 0);
        if (IWarpDoor* warp = door ? door->GetComponent<IWarpDoor>() : nullptr) warp->Init(*this, m_IsSideRoom);
        return door;
    }
    handled = false;
    return nullptr;
}

// The cases follow the enumerators one by one, and the art names differ from them in places, such
// as WATER and "fountain". The mushroom tunnel after the switch catches a value outside the list.
// The views point at literals, so they stay valid for the whole run.
std::string_view Level::TunnelBottomTemplate(ThemeId theme)
{
    switch (theme) {
    case ThemeId::MUSHROOM: return "Tunnel_bottom_mushroom";
    case ThemeId::SMELT_WORKS: return "Tunnel_bottom_smeltworks";
    case ThemeId::WATER: return "Tunnel_bottom_fountain";
    case ThemeId::HIVE: return "Tunnel_bottom_hive";
    case ThemeId::MAGIC_LANDFILL: return "Tunnel_bottom_magiclandfill";
    case ThemeId::DK_CASTLE: return "Tunnel_bottom_dk_castle";
    case ThemeId::CHRYSTAL_CORE: return "Tunnel_bottom_crystalcore";
    }
    return "Tunnel_bottom_mushroom";
}

// For the crystal core this gives back the marker's own name. That causes no loop, as
// InstantiateObjectAtGridPosition does not go through BuildSpecialCell again.
std::string_view Level::TunnelTopTemplate(ThemeId theme)
{
    switch (theme) {
    case ThemeId::MUSHROOM: return "Tunnel_top_mushroom";
    case ThemeId::SMELT_WORKS: return "Tunnel_top_smeltworks";
    case ThemeId::WATER: return "Tunnel_top_fountain";
    case ThemeId::HIVE: return "Tunnel_top_hive";
    case ThemeId::MAGIC_LANDFILL: return "Tunnel_top_magiclandfill";
    case ThemeId::DK_CASTLE: return "Tunnel_top_dk_castle";
    case ThemeId::CHRYSTAL_CORE: return "Editor_tunnel_top";   // the crystal core has no tunnel top of its own
    }
    return "Tunnel_top_mushroom";
}

// The text after the prefix selects a block from the theme's list, counted from 1.
// "Single_block12" means block 12, and "Single_block3_s" means block 3 with a secret behind it.
// With three or more characters only the first is read as the index, so block numbers end at 99
// and secret blocks at 9.
engine::SceneObject* Level::BuildSingleBlock(const std::string& name, int xT, int yT, bool inGameFlip)
{
    const std::string rest = name.substr(kSingleBlock.size());
    // A longer rest is an index digit followed by a marker: the block hides a secret.
    const bool hidesSecret = rest.size() > 2;
    const std::string indexText = hidesSecret ? rest.substr(0, 1) : rest;
    int index = 0;
    for (char c : indexText) {
        if (c < '0' || c > '9') {
            // A stray character gives index 0, which the range check below rejects, as it does an
            // empty index.
            index = 0;
            break;
        }
        index = index * 10 + (c - '0');
    }
    const ThemeTileSet* themeSet = Context().GetThemeTileSet(Context().Theme());
    const std::vector<std::string>* blocks = themeSet ? &themeSet->singleBlock_prefabs : nullptr;
    // Without a theme set there is no list, so the check also guards the access below. The log
    // names the tile so the chunk can be corrected.
    if (index < 1 || !blocks || index > static_cast<int>(blocks->size())) {
        engine::Log::Error("level chunk '" + m_SourceName + "': \"" + name + "\" at editor tile (" + std::to_string(xT) +
                           ", " + std::to_string(yT) + ") names single block " + indexText + ", outside the theme's " +
                           std::to_string(blocks ? blocks->size() : 0) + " blocks; nothing built");
        return nullptr;
    }
    const std::string& templateName = (*blocks)[index - 1];
    if (!engine::Templates::Has(templateName)) {
        LogSkippedTemplate(templateName);
        return nullptr;
    }
    engine::SceneObject* block = engine::Templates::TryInstantiate(templateName, {}, &GetObject());
    if (!block) return nullptr;
    // In a mirrored room the origin moves to the tile's right edge, because the block then extends
    // to the left, as the loop below does: column 3 starts at 64 instead of 48.
    block->SetLocalPosition(engine::Vec3{16.0f * xT + (m_FlippedX ? 16.0f : 0.0f), -16.0f * yT, 0.0f});
    if (hidesSecret) {
        // The block stays solid in the wall; only its picture goes until the wall breaks.
        InsideWallSecret* secret = block->GetComponent<InsideWallSecret>();
        if (!secret) secret = &block->AddComponent<InsideWallSecret>();
        secret->DisableSpriteRendererInsteadOfDeactivate = true;
    }
    if (inGameFlip) {
        const engine::Vec3 scale = block->LocalScale();
        block->SetLocalScale(engine::Vec3{-scale.x, scale.y, scale.z});
    }
    // The footprint is the sprite's size in whole tiles, rounded down but at least one: 40 units
    // give 2 and 8 units give 1. A block without a sprite takes one tile.
    int w = 1;
    int h = 1;
    if (const auto* sprite = block->GetComponent<engine::SpriteRenderer>()) {
        w = std::max(1, static_cast<int>(sprite->Size().x / 16.0f));
        h = std::max(1, static_cast<int>(sprite->Size().y / 16.0f));
    }
    if (m_TileGrid) {
        // The same block is entered in all the grid cells it covers, so a block two tiles wide and
        // one high takes eight. The cells are checked one by one, which lets a block overhang the
        // grid's border and keep the part inside.
        for (int i = 0; i < w; ++i) {
            for (int j = 0; j < h; ++j) {
                const int tx = m_FlippedX ? xT - i : xT + i;
                for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
                    if (m_TileGrid->IsInside(2 * tx + dx, 2 * (yT + j) + dy)) {
                        m_TileGrid->AddGenericTile(block, 2 * tx + dx, 2 * (yT + j) + dy);
                    }
                }
            }
        }
    }
    return block;
}

// Ties a crack to the wall below it in both directions. AddWallBlock enters one tile in all four
// cells of a block, so looking up the top left cell is enough. The wall must already be in the
// grid when the crack is built. A second crack on the same wall takes over the wall's link.
void Level::BindCrack(WallCrack& crack, int xT, int yT)
{
    AutoTile* wall = m_TileGrid ? m_TileGrid->GetAutoTileWithinLevel(2 * xT, 2 * yT) : nullptr;
    if (!wall) {
        engine::Log::Warning("level chunk '" + m_SourceName + "': crack at editor tile (" + std::to_string(xT) + ", " +
                             std::to_string(yT) + ") stands on no wall; it breaks nothing");
        return;
    }
    crack.m_AutoTile = wall;
    wall->m_Destructible = &crack;
}

namespace {

// A uniform draw from a template list; nullopt for an empty list (no draw made).
std::optional<std::string> DrawFrom(const std::vector<std::string>& list)
{
    if (list.empty()) return std::nullopt;
    // Range leaves out its upper bound, so the list's size is the right limit and the last entry
    // can be drawn.
    return list[engine::Random::Range(0, static_cast<int>(list.size()))];
}

} // namespace

// Turns a cell name into the template to build, with a random pick for signs, stones and coal. A
// second call for the same cell can give another answer and uses up further random numbers, so
// callers ask once and keep the result. If the pick is empty or unknown the name itself is looked
// up, and nullopt means that failed too.
std::optional<std::string> Level::ChooseTemplate(const std::string& name) const
{
    ILevelContext& context = Context();
    const ThemeId theme = context.Theme();
    const ThemeTileSet* themeSet = context.GetThemeTileSet(theme);
    std::optional<std::string> chosen;
    if (name == "Sign_mushroom"sv) {
        if (themeSet) chosen = DrawFrom(themeSet->m_ArrowSigns);
    } else if (name.starts_with("M_platform") && Contains(name, "trig")) {
        if (name.size() > static_cast<size_t>(kTriggerSuffixLength)) {
            // The last ten characters are cut whatever they are: "M_platform_2_trigger_1" becomes
            // "M_platform_2". If the shorter name has no template, the full name is tried at the
            // end.
            const std::string base = name.substr(0, name.size() - kTriggerSuffixLength);
            if (context.FindObjectTemplate(base)) chosen = base;
        }
    } else if (name.starts_with("Stone")) {
        if (themeSet) {
            const bool second = theme == ThemeId::CHRYSTAL_CORE || m_SpecialType == ::SpecialRoomType::TOMB_ROOM ||
                                m_SpecialType == ::SpecialRoomType::ENDLESS_TOWER;
            const DirtObjects& objects = second ? themeSet->m_DirtObjects_2 : themeSet->m_DirtObjects;
            // Of the eleven values one gives a stone, one a dirt object and nine a pebble. A theme
            // without dirt objects uses pebbles for that value too.
            const int d = engine::Random::Range(0, 11);
            if (d == 0) {
                chosen = DrawFrom(objects.stones);
            } else if (d == 1) {
                chosen = DrawFrom(objects.objects.empty() ? objects.pebbles : objects.objects);
            } else {
                chosen = DrawFrom(objects.pebbles);
            }
        }
    } else if (name.starts_with(kCoalLump)) {
        // The draw comes first, so a forced lump still takes its draw and the rooms after it
        // see the same numbers as with any other lump.
        const bool drawnLump = engine::Random::Range(0, kCoalLumpOdds) == 0;
        if (drawnLump || name == kCoalLumpForced) {
            chosen = std::string(kCoalLump);
        } else {
            // The upper bound is exclusive, so the pebbles run from "coal_pebble 1" to
            // "coal_pebble 3".
            chosen = "coal_pebble " + std::to_string(engine::Random::Range(1, 4));
        }
    } else if (name.starts_with("Gem") && !Contains(name, "conveyor")) {
        // The first gem in the list whose name occurs in the cell name wins, so where one gem's
        // name is part of another's, the list's order decides. Gems with "conveyor" in the name
        // skip this and are looked up by their full name.
        for (const std::string& gem : context.GemTemplates()) {
            if (Contains(name, gem)) {
                chosen = gem;
                break;
            }
        }
    }
    if (chosen) {
        if (std::optional<std::string> found = context.FindObjectTemplate(*chosen)) return found;
    }
    return context.FindObjectTemplate(name);
}

// Builds what the special cells left over. An object with an ILevelEnemy component places itself
// by its own offset and depth; anything else goes through PlaceAtGridPosition.
engine::SceneObject* Level::BuildObjectOrEnemy(const std::string& name, int xT, int yT, int rotation, bool flippedX,
                                              bool inGameFlip, bool& handled)
{
    handled = false;
    if (name == "Enchantress_boss"sv && Context().EnchantressExists()) {
        // Raising the flag makes the null count as intended, so no missing template is logged for
        // the second one.
        handled = true;   // one enchantress per scene
        return nullptr;
    }
    const std::optional<std::string> chosen = ChooseTemplate(name);
    if (!chosen) return nullptr;
    engine::SceneObject* object = nullptr;
    // Catching the error here limits the loss to this one cell, and the rest of the chunk can
    // still be built.
    try {
        object = &engine::Templates::Instantiate(*chosen, {}, &GetObject());
    } catch (const engine::EngineError& e) {
        engine::Log::Error("level chunk '" + m_SourceName + "': template \"" + *chosen +
                           "\" failed to build: " + e.what());
        return nullptr;
    }
    ILevelEnemy* enemy = object->GetComponent<ILevelEnemy>();
    if (!enemy) {
        PlaceAtGridPosition(*object, xT, yT, flippedX, rotation);
        return object;
    }

    // The depth is read before Init and the offset after it. Keep this order unless it is known
    // that no enemy's Init changes either value.
    const float depth = enemy->Depth();
    enemy->Init(*this);
    const engine::Vec2 offset = enemy->PositionOffset();
    float x = 16.0f * xT;
    // The offset is mirrored about the middle of the tile: on column 3 an offset of 4 gives 52 in
    // a plain room and 60 in a mirrored one, both 4 units from the centre at 56.
    x = m_FlippedX ? x + 16.0f - offset.x : x + offset.x;
    const float y = -16.0f * yT + offset.y;
    object->SetLocalPosition(engine::Vec3{x, y, depth});
    // An enemy that can't be flipped ignores the cell's rotation as well as its mirroring.
    if (enemy->Flippable()) {
        if (inGameFlip) enemy->Flip();
        enemy->SetRotation(rotation);
        object->SetLocalRotation(static_cast<float>(rotation));
    }
    // Worm enemies are also listed as path followers, and their setup gets the final position, so
    // it must come after the placing above.
    if (IPathFollower* worm = enemy->Worm()) {
        m_Mushdooms.push_back(worm);
        enemy->InitWorm(x, y, name);
    }
    if (enemy->IsBoss()) AssignBoss(*object, enemy->IsBlackZiroveBoss());
    return object;
}

// Used by the special cells for tunnels and warp doors. It does not do the enemy setup of
// BuildObjectOrEnemy, so a template with an ILevelEnemy component would be placed here without its
// Init.
engine::SceneObject* Level::InstantiateObjectAtGridPosition(const std::string& name, int xT, int yT,
                                                            bool flippedXInEditor, int rotation)
{
    const std::optional<std::string> chosen = ChooseTemplate(name);
    if (!chosen) return nullptr;
    const std::string& templateName = *chosen;

    engine::SceneObject* object = nullptr;
    try {
        object = &engine::Templates::Instantiate(templateName, {}, &GetObject());
    } catch (const engine::EngineError& e) {
        engine::Log::Error("level chunk '" + m_SourceName + "': template \"" + templateName +
                           "\" failed to build: " + e.what());
        return nullptr;
    }

    PlaceAtGridPosition(*object, xT, yT, flippedXInEditor, rotation);
    return object;
}

// Puts a built object on its tile. An ObjectImporter, if there is one, decides the position, the
// mirroring and whether rotation applies; without one the object sits at the tile's corner,
// unmirrored and without the cell's rotation.
void Level::PlaceAtGridPosition(engine::SceneObject& placed, int xT, int yT, bool flippedXInEditor, int rotation)
{
    engine::SceneObject* object = &placed;
    const ObjectImporter* importer = object->GetComponent<ObjectImporter>();
    // In a mirrored room the corner is taken one tile further right, so column 3 starts at 64
    // instead of 48. The importer receives this shifted column.
    const int placedX = m_FlippedX ? xT + 1 : xT;
    bool mirrored = false;
    engine::Vec3 position{16.0f * placedX, -16.0f * yT, 0.0f};
    if (importer) {
        position = importer->Position(placedX, yT, m_FlippedX, flippedXInEditor, mirrored);
        // Must follow the call above, which replaces the whole vector including z.
        if (importer->m_ForceZValue) position.z = importer->m_ZValue;
    }
    object->SetLocalPosition(position);
    const engine::Vec3 scale = object->LocalScale();
    // The x scale becomes exactly 1 or -1, so an x scale set in the template is lost, while y and
    // z are kept.
    object->SetLocalScale(engine::Vec3{mirrored ? -1.0f : 1.0f, scale.y, scale.z});
    if (importer && importer->m_AllowRotation) object->SetLocalRotation(static_cast<float>(rotation));
}

// Fills one editor tile with four diggable tiles, one per grid cell, whereas a wall block is a
// single tile entered four times.
void Level::BuildDirtCell(const std::string& name, int x, int y, bool inGameFlip, std::string_view layer)
{
    if (name == "Tile_dig_A"sv && m_RandomizedSet == 1) return;
    if (name == "Tile_dig_B"sv && m_RandomizedSet == 0) return;
    // With x and y not negative, checking the far corner is enough to cover all four cells.
    if (!m_TileGrid || x < 0 || y < 0 || !m_TileGrid->IsInside(2 * x + 1, 2 * y + 1)) return;

    // Recorded after the checks above, so a cell left out by its set or its position isn't stored.
    m_StoredTiles.push_back({std::string(layer), name, x, y, 0, inGameFlip});
    ILevelContext& context = Context();
    const DiggableTileSet* set = nullptr;
    // The material words are tried in order and the first match picks the dirt of a fixed theme,
    // whatever theme the room has. Plain dirt uses the room's own set.
    if (Contains(name, "coal")) {
        set = context.GetThemeDirtSet(ThemeId::SMELT_WORKS, 1);
    } else if (Contains(name, "ash")) {
        set = context.GetThemeDirtSet(ThemeId::SMELT_WORKS, 2);
    } else if (Contains(name, "spike")) {
        set = context.GetThemeDirtSet(ThemeId::HIVE, 1);
    } else if (Contains(name, "magicdirt")) {
        set = context.GetThemeDirtSet(ThemeId::MAGIC_LANDFILL, 1);
    } else {
        set = GetDiggableTileSet();
    }
    // The cells run clockwise from the top left. The last argument of InitInGrid is true for the
    // first one alone, so the top left must stay at the front.
    const Int2 cells[4] = {{2 * x, 2 * y}, {2 * x + 1, 2 * y}, {2 * x + 1, 2 * y + 1}, {2 * x, 2 * y + 1}};
    for (int i = 0; i < 4; ++i) {
        DiggableTile& tile = NewDiggableTile();
        tile.InitInGrid(&TerrainLink(), m_TileGrid, nullptr, set, false, cells[i].x, cells[i].y, i == 0);
        m_DiggableTilesForInitialBorders.push_back(&tile);
    }
}

void Level::BuildWallCell(const std::string& name, int x, int y, std::string_view layer)
{
    // Both grids are required even for a front wall.
    if (!m_TileGrid || !m_TileGrid_back) return;
    const ThemeId theme = Context().Theme();
    if (name == "Tile_destructible"sv || name == "Tile_16_2"sv) {
        AddWallBlock(*m_TileGrid, GetAutoTileSet(name == "Tile_16_2"sv ? kSecondFrontWallSet : kFrontWallSet), x, y, true);
        // Of the wall cells only the breakable ones are recorded here.
        m_StoredTiles.push_back({std::string(layer), name, x, y, 0, false});
        return;
    }
    if (name == "Tile_16_Back"sv) {
        AddWallBlock(*m_TileGrid_back, GetAutoTileSet(kBackWallSet), x, y, false);
        return;
    }
    // The same decoration cell has three meanings. In the water theme it flags a back cell and
    // adds a back wall unless the tiles were merged in the XML, in the castle it is a back wall
    // from a set of its own, and elsewhere it is a plain front wall.
    if (name == "Tile_16_Back_deco"sv) {
        if (theme == ThemeId::WATER) {
            m_TileGrid_back->SetProperty(2 * x, 2 * y, TileGrid::BACKGROUND_DECO);
            if (!m_MergedTilesInXml) AddWallBlock(*m_TileGrid_back, GetAutoTileSet(kBackWallSet), x, y, false);
        } else if (theme == ThemeId::DK_CASTLE) {
            AddWallBlock(*m_TileGrid_back, Context().GetThemeWallSet(ThemeId::DK_CASTLE, 3), x, y, false);
        } else {
            AddWallBlock(*m_TileGrid, GetAutoTileSet(kFrontWallSet), x, y, false);
        }
        return;
    }
    // The names above are compared whole, so any other name beginning with "Tile_16" ends up here
    // as an unbreakable front wall.
    AddWallBlock(*m_TileGrid, GetAutoTileSet(kFrontWallSet), x, y, false);
}

// Takes grid cells and not editor tiles, so nothing is doubled here. Returns null when there is no
// grid or the two by two block doesn't fit.
AutoTile* Level::AddBlockChallengeTile(const AutoTilingSet* tileSet, int cellX, int cellY)
{
    if (!m_TileGrid || cellX < 0 || cellY < 0 || !m_TileGrid->IsInside(cellX + 1, cellY + 1)) return nullptr;
    AutoTile& tile = NewAutoTile();
    // Set before the tile enters the grid and before Init, so both find it in place.
    tile.m_BelongsToGroup = true;
    m_TileGrid->AddTile(&tile, cellX, cellY, true);
    m_TileGrid->AddTile(&tile, cellX + 1, cellY, false);
    m_TileGrid->AddTile(&tile, cellX, cellY + 1, false);
    m_TileGrid->AddTile(&tile, cellX + 1, cellY + 1, false);
    for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) m_TileGrid->SetProperty(cellX + dx, cellY + dy, TileGrid::REED_ON_TOP);
    tile.Init(tileSet, nullptr, nullptr, m_TileGrid, &TerrainLink(), cellX, cellY, false);
    return &tile;
}

void Level::ResetBlockChallengeIfAny()
{
    // Levels without tile type data have no challenge to reset, so the shared links are left
    // alone.
    if (!m_TileTypeData.empty()) BlockChallengeLevelLinks::Get().resetGame(*this);
}

// Makes one wall tile and enters it in the four grid cells of an editor tile; (3, 4) fills (6, 8)
// to (7, 9). The true flag goes with the top left cell, marking it apart from the three that
// repeat the tile. A position outside the grid is dropped without a message.
void Level::AddWallBlock(TileGrid& grid, const AutoTilingSet* tileSet, int x, int y, bool breakable)
{
    if (x < 0 || y < 0 || !grid.IsInside(2 * x + 1, 2 * y + 1)) return;
    AutoTile& tile = NewAutoTile();
    tile.Init(tileSet, nullptr, nullptr, &grid, &TerrainLink(), 2 * x, 2 * y, breakable);
    grid.AddTile(&tile, 2 * x, 2 * y, true);
    grid.AddTile(&tile, 2 * x + 1, 2 * y, false);
    grid.AddTile(&tile, 2 * x, 2 * y + 1, false);
    grid.AddTile(&tile, 2 * x + 1, 2 * y + 1, false);
}
