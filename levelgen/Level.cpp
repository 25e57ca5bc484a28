/*
 * Carries a room from its first random draws to its teardown: it sizes two tile grids, enters
 * walls and dirt in them, makes the visible objects in batches and passes reset and sleep calls to
 * the objects that joined. CreateGrid comes before walls and dirt, which need its grids. Stored
 * cells wait in m_StoredTiles until BuildNextStep, called until it answers true, has turned them
 * into objects; the finishing call adds scenery and merged walls. Theme, tile sets and spawning
 * are asked of one ILevelContext shared by all rooms. The room owns its tiles, while lists such as
 * m_PortalEnds hold plain pointers that OnDestroy empties.
 */
#include "levelgen/Level.hpp"
#include "levelgen/ILevelEnemy.hpp"
#include "terrain/DelayedActivation.hpp"
#include "levelgen/IPortalEnd.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "save/DifficultySettings.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "foundation/util/Reset.hpp"
#include "levelgen/ChunkFormat.hpp"
#include "levelgen/ILevelContext.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "terrain/tiles/DiggableBigTile.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/tiles/AutoTilingSet.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"
#include "terrain/TileGrid.hpp"
#include "levelgen/LevelContentData.hpp"
#include "terrain/moving/ConveyorDirtPatternCreator.hpp"
#include "terrain/moving/ConveyorWallRoll.hpp"
#include "terrain/moving/MovingBlocks.hpp"
#include "terrain/moving/MovingDiggableTileGroup.hpp"
#include "terrain/moving/MovingPlatform.hpp"

namespace {

// Spores of mushroom rooms.
constexpr int kMinSpores = 15;
// Inclusive: CreateSpores adds 1 because the integer Range leaves out its upper bound.
constexpr int kMaxSpores = 34;
constexpr int kSporeVariants = 4;

// Dirt border objects: a flat share for ordinary rooms, one per so many tiles in big ones.
constexpr int kDirtBorderObjects = 30;
// Equals 30 x 23, so the two shares meet without a jump: 689 tiles give the flat 30, 690 give 690
// / 23 = 30, and 713 are the first to give 31. Change one of the three numbers and the others have
// to follow.
constexpr int kDirtBorderLargeRoomTiles = 690;
constexpr int kDirtTilesPerBorderObject = 23;

// Room dressing objects and where they stand in the room.
constexpr std::string_view kBossRoomSign = "sign_boss_room";
constexpr engine::Vec3 kBossRoomSignPosition{96.0f, -150.0f, 0.0f};
constexpr std::string_view kPostBossRoom = "post_boss_room";
constexpr std::string_view kTombRoomBackground = "Tomb_room_background";
constexpr engine::Vec3 kTombRoomBackgroundPosition{267.0f, -392.0f, 0.0f};
constexpr std::string_view kVaultRoomBackground = "vault_room_background";
constexpr engine::Vec3 kVaultRoomBackgroundPosition{344.0f, 0.0f, 0.0f};
constexpr std::string_view kVaultRoomEvents = "vault room events";
constexpr std::string_view kTombRoomEvents = "tomb room events";

// Depths of the big dirt tiles; the magic set draws one step deeper.
constexpr float kDirtDepth = 1.0f;
constexpr float kMagicDirtDepth = 2.0f;

DefaultLevelContext& DefaultContext()
{
    // Made on the first call, so a room that asks during static start-up still finds a finished
    // default.
    static DefaultLevelContext s_Default;
    return s_Default;
}

// Borrowed, not owned; null means the default context answers.
ILevelContext* s_Context = nullptr;

} // namespace

engine::Event<Level&, Int2, const std::string&> Level::OnEditorParameterEvent;


// The vector holds pointers to separately allocated tiles, so the reference handed out stays valid
// when later tiles make the vector grow. The tile lives as long as the room.
DiggableTile& Level::NewOwnedDiggableTile()
{
    m_MadeInPlay.push_back(std::make_unique<DiggableTile>());
    return *m_MadeInPlay.back();
}
Level::Level()
{
    // Both hooks are static and shared by all rooms. They are filled in just when empty, so the
    // first room installs them and a hook set earlier by someone else stays.
    if (!s_GroundLevelOf) s_GroundLevelOf = [](Level* level) -> IGroundLevel* { return level; };
    if (!DelayedActivation::s_HoldsEnemy) {
        DelayedActivation::s_HoldsEnemy = [](const engine::SceneObject& object) {
            return object.GetComponentInChildren<ILevelEnemy>(true) != nullptr;
        };
    }
}
// Defined here rather than in the header, where AutoTile and DiggableTile are merely declared:
// destroying the owned tile blocks needs the complete types.
Level::~Level() = default;

ILevelContext& Level::Context() { return s_Context ? *s_Context : DefaultContext(); }

void Level::SetContext(ILevelContext* context) { s_Context = context; }
bool Level::HasContext() { return s_Context != nullptr; }

void Level::OnAwake()
{
    // A second pass would save a later random state and draw the set and enemies again, so a
    // rebuild from that state would no longer match the room.
    if (m_Awoken) return;
    m_Awoken = true;
    // Saved before the room's own draws, so a rebuild replays the same room.
    m_RandomState = engine::Random::GetState();
    m_RandomizedSet = engine::Random::Range(0, 2);
    // Comes after the A/B draw; swapping the two would give a different room for the same saved
    // random state.
    SelectEnemyTypes(Context().ThemeFilter(), Context().Walkers(), Context().Flyers());
}

void Level::OnStart()
{
    // The engine's first update of the room object.
    ILevelContext& context = Context();
    const int stage = context.Stage();
    // Background filling is left out at stage 0 and in decision and boss rooms.
    if (stage > 0 && m_SpecialType != ::SpecialRoomType::DECISION_ROOM && m_SpecialType != ::SpecialRoomType::BOSS &&
        m_SpecialType != ::SpecialRoomType::GENIE_BOSS) {
        context.PopulateBackground(*this);
    }
    const bool maze = m_SpecialType == ::SpecialRoomType::MAZE_START || m_SpecialType == ::SpecialRoomType::MAZE_NORMAL;
    // Maze rooms keep their ambush flag without asking. For other rooms the context is asked just
    // when the flag is set, and it can take the ambush away but not add one.
    if (m_IsAmbushRoom && !maze && !context.RoomKeepsAmbush(*this)) m_IsAmbushRoom = false;
    context.InitHiveSpitterThreat(*this);
    // The castle's boss is fought in its vault.
    if (context.Theme() == ThemeId::DK_CASTLE &&
        (m_SpecialType == ::SpecialRoomType::BOSS || m_SpecialType == ::SpecialRoomType::VAULT)) {
        context.ReadConveyorDirtPatterns(*this);
    }
    // Either sign is enough: the room's type, or a chunk name that contains "boss_connect"
    // anywhere.
    if (m_SpecialType == ::SpecialRoomType::BOSS_CONNECTION ||
        m_LevelName.find("boss_connect") != std::string::npos) {
        AddRoomObject(kBossRoomSign, kBossRoomSignPosition);
    }
    if (m_IsSideRoom && m_SideRoomInfo.element == LevelGenerator::KEY_ELEMENT::PIPE_ROOM_NO_OWL) {
        context.SpawnOwlPipe(*this);
    }
    // The pool size follows from the dirt tiles entered so far, so the room's dirt has to be in
    // the grid before this first update.
    context.AddDirtBorderObjects(*this, DirtBorderPoolSize(static_cast<int>(m_DiggableTilesForInitialBorders.size())));
    if (maze) context.AddMazeBackWall(*this);
    // The flag keeps the change to once per room, as spikes may already have been changed before
    // the room started.
    if (DifficultySettings::IsOn(DifficultySettings::ID::SPIKES_DEAL_MORE_DAMAGE) && !m_HasChangedSpikeDamage) {
        ChangeSpikeDamage();
    }
    if (!WasCreatedWithDebugChunk && context.ShowsLevelData()) LogLevelData();
}

// An object that joins twice is kept once; a second entry would have its Reset component called
// twice in every walk.
void Level::AddResetObject(engine::SceneObject& object)
{
    for (const auto& h : m_ResetObjects) {
        if (h.Get() == &object) return;
    }
    m_ResetObjects.emplace_back(&object);
}

void Level::RemoveResetObject(engine::SceneObject& object)
{
    // Entries whose object is already gone are swept out in the same pass.
    std::erase_if(m_ResetObjects, [&](const engine::Handle<engine::SceneObject>& h) { return !h || h.Get() == &object; });
}

// Goes through the front grid's link to the grid below, so it answers nullptr when the room has no
// grid yet or nothing hangs under it.
ILevelLink* Level::LevelBelow() const
{
    const TileGrid* below = m_TileGrid ? m_TileGrid->m_NextVerticalGrid : nullptr;
    return below ? below->GetLevel() : nullptr;
}

// Answers a separate list of pointers, so an object that joins or leaves m_ResetObjects from
// inside a callback doesn't disturb the walk over it. The pointers are meant for that one walk and
// shouldn't be kept.
std::vector<::Reset*> Level::LiveResets()
{
    std::erase_if(m_ResetObjects, [](const engine::Handle<engine::SceneObject>& h) { return !h || h->IsDestroyed(); });
    std::vector<::Reset*> out;
    for (const auto& h : m_ResetObjects) {
        // An object without a Reset component stays registered but is passed over.
        if (::Reset* r = h->GetComponent<::Reset>()) out.push_back(r);
    }
    return out;
}

void Level::Reset()
{
    for (::Reset* r : LiveResets()) r->DoReset();
}

void Level::Deactivate()
{
    for (::Reset* r : LiveResets()) r->OnDeactivate();
    // Cleared after the walk, so an object that asks IsLevelActivated from OnDeactivate still sees
    // the room as active.
    m_Activated = false;
}

void Level::Activate(int enemyLogicDelay)
{
    for (::Reset* r : LiveResets()) r->OnReactivate(enemyLogicDelay);
    // Likewise set last: while objects wake after a Deactivate, the room still reports itself as
    // inactive.
    m_Activated = true;
}

// Whole-number division drops the rest: a room with 1000 tiles asks for 1000 / 23 = 43 objects,
// one with 200 tiles for the flat 30.
int Level::DirtBorderPoolSize(int initialBorderTiles)
{
    return initialBorderTiles < kDirtBorderLargeRoomTiles ? kDirtBorderObjects
                                                           : initialBorderTiles / kDirtTilesPerBorderObject;
}

void Level::CreateSpores()
{
    // The count, 15 to 34, is drawn before the variants, 0 to 3. Both come from the shared random
    // sequence, so changing the number or order of draws shifts whatever is drawn afterwards.
    const int count = engine::Random::Range(kMinSpores, kMaxSpores + 1);
    for (int i = 0; i < count; ++i) Context().CreateSpore(*this, engine::Random::Range(0, kSporeVariants));
}

// Asks the context which template stands for the name and makes it as a child of the room, placed
// in room coordinates. A name without a template is logged once per room and nothing is built.
void Level::AddRoomObject(std::string_view name, engine::Vec3 localPosition)
{
    const std::optional<std::string> templateName = Context().FindObjectTemplate(name);
    if (!templateName) {
        LogMissingTemplate(std::string(name));
        return;
    }
    if (engine::SceneObject* object = engine::Templates::TryInstantiate(*templateName, {}, &GetObject())) {
        object->SetLocalPosition(localPosition);
    }
}

// Unlike AddRoomObject, looks its template up by the fixed name, without asking the context.
// BuildNextStep calls it for the vault and for the vault entrance.
void Level::AddVaultRoomEvents()
{
    // Registered by the bosses' folder; a build without it keeps the vault a plain room.
    if (!engine::Templates::Has(kVaultRoomEvents)) {
        engine::Log::Warning("vault room: no \"" + std::string(kVaultRoomEvents) + "\" template, the room has no events");
        return;
    }
    if (engine::SceneObject* object = engine::Templates::TryInstantiate(kVaultRoomEvents, {}, &GetObject())) {
        // Shares the vault background's position, so the events line up with the scenery; move the
        // two together.
        object->SetLocalPosition(kVaultRoomBackgroundPosition);
    }
}

void Level::AddTombRoomEvents()
{
    // Registered by the bosses' folder; a build without it keeps the tomb room's scenery as it is.
    if (!engine::Templates::Has(kTombRoomEvents)) {
        engine::Log::Debug("tomb room: no \"" + std::string(kTombRoomEvents) + "\" template, the room has no events");
        return;
    }
    if (engine::SceneObject* object = engine::Templates::TryInstantiate(kTombRoomEvents, {}, &GetObject())) {
        // Same position as the tomb background, for the same reason as in the vault.
        object->SetLocalPosition(kTombRoomBackgroundPosition);
    }
}

bool Level::HasPortal() const { return !m_PortalEnds.empty(); }

// False as well when there is no grid or no room below.
bool Level::NextLevelHasPortal() const
{
    const TileGrid* below = m_TileGrid ? m_TileGrid->m_NextVerticalGrid : nullptr;
    const Level* level = below ? below->GetLevel() : nullptr;
    return level && level->HasPortal();
}

void Level::BuildPortals()
{
    // Copy: building an end never adds ends, but a bad one may be dropped by its own object.
    const std::vector<IPortalEnd*> ends = m_PortalEnds;
    for (IPortalEnd* end : ends) {
        // Null entries are tolerated here and in IsPointInPortal.
        if (end) end->BuildPortal();
    }
}

bool Level::IsPointInPortal(engine::Vec3 position) const
{
    for (const IPortalEnd* end : m_PortalEnds) {
        if (end && end->IsPointInPortal(position)) return true;
    }
    return false;
}

// Empties the lists of plain pointers without deleting what they point to. The tiles themselves
// are freed later, with the members that own them.
void Level::OnDestroy()
{
    // The level's tiles go with it; dirt groups that outlive it (a scene going away destroys in its
    // own order) must not touch them or the level when they go.
    for (MovingDiggableTileGroup* group : m_MovingGroups) {
        if (!group) continue;
        group->m_DiggableTiles.clear();
        // A group that already belongs to another level keeps that link.
        if (group->m_Level == this) group->m_Level = nullptr;
    }
    m_MovingGroups.clear();
    m_DiggableTilesForInitialBorders.clear();
    m_PathObjects.clear();
    m_ProductionLineMouths.clear();
    m_PortalEnds.clear();
    m_Mushdooms.clear();
    m_ConnectionObjects.clear();
}

// One editor tile covers 2 x 2 grid cells, so a room of 40 x 22 tiles gets grids of 80 x 44 cells.
void Level::CreateGrid(int x, int y)
{
    m_Width = x;
    m_Height = y;
    // A build starts the level's gem shapes afresh; each shape joins as it is placed.
    m_GemDirtShapes.clear();
    // A room read again into the same object keeps its two grid components and just has them sized
    // anew.
    if (!m_TileGrid) m_TileGrid = &GetObject().AddComponent<TileGrid>();
    if (!m_TileGrid_back) m_TileGrid_back = &GetObject().AddComponent<TileGrid>();
    m_TileGrid->CreateGrid(2 * x, 2 * y);
    m_TileGrid->SetLevel(this);
    m_TileGrid->m_TerrainLevel = &TerrainLink();
    m_TileGrid_back->CreateGrid(2 * x, 2 * y);
    m_TileGrid_back->SetLevel(this);
    m_TileGrid_back->m_TerrainLevel = &TerrainLink();
}

// Some special rooms borrow walls from a fixed theme whatever the stage's own theme is. Indices a
// case doesn't handle fall through to the current theme, except in the tomb room and the tower.
const AutoTilingSet* Level::GetAutoTileSet(int index) const
{
    ILevelContext& context = Context();
    switch (m_SpecialType) {
    case ::SpecialRoomType::MAGIC_BAG:
        if (index == kFrontWallSet) return context.GetThemeWallSet(ThemeId::MAGIC_LANDFILL, 3);
        if (index == kBackWallSet) return context.GetThemeWallSet(ThemeId::MAGIC_LANDFILL, 4);
        break;
    case ::SpecialRoomType::GENIE_BOSS:
        if (index == kFrontWallSet) return context.GetGenieBossWallSet();
        break;
    case ::SpecialRoomType::TOMB_ROOM:
    case ::SpecialRoomType::ENDLESS_TOWER:
        if (index == kFrontWallSet) return context.GetThemeWallSet(ThemeId::CHRYSTAL_CORE, 3);
        if (index == kBackWallSet) return context.GetThemeWallSet(ThemeId::CHRYSTAL_CORE, 4);
        // These rooms have no second front set, so callers must cope with nullptr:
        // BuildStoredTile, for one, gives a "Tile_16_2" cell no visible object here.
        return nullptr;
    default: break;
    }
    return context.GetThemeWallSet(context.Theme(), index);
}

// Crystal core rooms take set 1 of their own theme in any stage; the rest use set 0 of the stage's
// theme.
const DiggableTileSet* Level::GetDiggableTileSet() const
{
    ILevelContext& context = Context();
    if (m_SpecialType == ::SpecialRoomType::CRYSTAL_CORE || m_SpecialType == ::SpecialRoomType::CRYSTAL_CORE_END) {
        return context.GetThemeDirtSet(ThemeId::CHRYSTAL_CORE, 1);
    }
    return context.GetThemeDirtSet(context.Theme(), 0);
}

// Tiles come from blocks that aren't moved or shrunk, so the pointers held by grids and lists stay
// good until the room goes.
AutoTile& Level::NewAutoTile() { return m_OwnedAutoTiles.New(); }

DiggableTile& Level::NewDiggableTile() { return m_OwnedDiggableTiles.New(); }

// Turns a rectangle into a recorded group, whose look BuildNextStep has made at the end, and
// optionally into wall tiles in the grid. The tile set decides which of the two grids it concerns.
// Parts outside the room are cut off with a warning, and a rectangle entirely outside is refused.
void Level::AddMergedTileGroup(const engine::Rect& rect, const AutoTilingSet* tileset, bool addTilesToGrid,
                               bool waterColumns, bool isEntrancePlate)
{
    if (!tileset) return;
    TileGrid* grid = tileset->m_FrontLayer ? m_TileGrid : m_TileGrid_back;
    if (!grid) {
        // With no grid there is nothing to cut against or fill, so the rectangle is recorded as
        // given.
        m_MergedTileGroups.push_back({rect, tileset});
        return;
    }
    // Cut to the grid before anything walks it: a group never reaches past the room.
    const auto cells = [](float v) -> int64_t {
        constexpr double kFar = 1e12;   // far past any grid, far inside 64 bits
        // NaN and infinity become 0 and huge values are clamped first, because converting a float
        // that doesn't fit the integer type is undefined.
        return std::isfinite(v) ? static_cast<int64_t>(std::clamp<double>(v, -kFar, kFar)) : 0;
    };
    const int64_t x0 = cells(rect.x);
    const int64_t y0 = cells(rect.y);
    // Subtracts the cut-off edges instead of cutting off the width itself, so neighbours that
    // share an edge still meet. With x 1.5 and width 1.5 the edges become 1 and 3, giving 2 cells
    // where the bare width would give 1.
    const int64_t width = cells(rect.x + rect.width) - x0;
    const int64_t height = cells(rect.y + rect.height) - y0;
    const std::optional<ChunkFormat::CellRect> clip =
        ChunkFormat::ClipToGrid(x0, y0, width, height, grid->Width(), grid->Height());
    // Written only for a line: a room has dozens of rectangles.
    const auto where = [&] {
        return "merged rectangle at (" + std::to_string(x0) + ", " + std::to_string(y0) + ") size " +
               std::to_string(width) + " x " + std::to_string(height);
    };
    if (!clip) {
        engine::Log::Error("level chunk '" + m_SourceName + "': " + where() + " covers no cell of the room; refused");
        return;
    }
    const engine::Rect inside{static_cast<float>(clip->x), static_cast<float>(clip->y),
                              static_cast<float>(clip->width), static_cast<float>(clip->height)};
    // Recorded even when addTilesToGrid is false, as the look is built from this list and not from
    // the grid.
    m_MergedTileGroups.push_back({inside, tileset});
    if (inside != rect) {
        engine::Log::Warning("level chunk '" + m_SourceName + "': " + where() +
                             " reaches outside the room; those cells left empty");
    }
    if (!addTilesToGrid) return;

    // A cell that an earlier group already walls keeps that one tile: rectangles that overlap never
    // build more tiles than the room has cells. As for single walls, one tile serves its 2 x 2 block:
    // the block's other cells share the tile this group made at its top-left, and get their own only
    // where that corner lies outside the group or kept an earlier tile.
    const int firstBlockX = clip->x - clip->x % 2;
    // One slot per 2-wide block the rectangle touches, counted from the even column at or before
    // its left edge. Cells 5 to 10 start at 4 and need (5 + 6 - 4 + 1) / 2 = 4 slots, for columns
    // 4-5, 6-7, 8-9 and 10-11.
    std::vector<AutoTile*> blockTops(static_cast<size_t>((clip->x + clip->width - firstBlockX + 1) / 2), nullptr);
    for (int y = clip->y; y < clip->y + clip->height; ++y) {
        const bool topRow = y % 2 == 0;
        // Slots are emptied at each even row, where new blocks begin. An odd row keeps them, which
        // is how its cells find the tile made in the row above.
        if (topRow || y == clip->y) std::fill(blockTops.begin(), blockTops.end(), nullptr);
        const uint32_t properties = waterColumns ? TileGrid::BACKGROUND_DECO : 0u;
        grid->AddTilesInRow(clip->x, y, clip->width, properties, [&](int x, const AutoTile* existing, bool& listed) {
            // An entrance plate yields to whatever wall is there, while an ordinary group yields
            // just to another group's tile and replaces a single wall.
            if (existing && (isEntrancePlate || existing->m_BelongsToGroup)) return static_cast<AutoTile*>(nullptr);
            AutoTile*& top = blockTops[static_cast<size_t>((x - firstBlockX) / 2)];
            const bool corner = topRow && x % 2 == 0;
            // A corner gets a new tile and leaves it in the slot for the other three cells. With
            // no tile in the slot, a cell gets one of its own and doesn't share it: a group
            // starting at column 3 finds no corner for that column, since column 2 lies outside.
            AutoTile* tile = corner ? nullptr : top;
            if (!tile) {
                tile = &NewAutoTile();
                tile->Init(tileset, nullptr, nullptr, grid, &TerrainLink(), x, y, false);
                tile->m_BelongsToGroup = true;
                if (corner) top = tile;
            }
            // Cells that share a tile, or have one of their own, are passed on as unlisted.
            listed = corner;
            return tile;
        });
    }
}

// Takes grid cells, not editor tiles, and rounds down to the block: (5, 7) becomes editor tile (2,
// 3) and fills cells (4, 6), (5, 6), (5, 7) and (4, 7). The answer is empty when the room has no
// grid or the block doesn't fit in it.
std::vector<DiggableTile*> Level::BuildDiggableTile(int xT, int yT, bool indestructible, bool isFromHardDirt)
{
    const int x = xT / 2;
    const int y = yT / 2;
    m_StoredTiles.push_back({"t", "Tile_dig", x, y, 0, false});
    std::vector<DiggableTile*> tiles;
    if (!m_TileGrid || !m_TileGrid->IsInside(2 * x + 1, 2 * y + 1) || x < 0 || y < 0) return tiles;
    const DiggableTileSet* set = GetDiggableTileSet();
    // Clockwise from the top-left; the first entry matters, as InitInGrid is told which tile is
    // the block's first.
    const Int2 cells[4] = {{2 * x, 2 * y}, {2 * x + 1, 2 * y}, {2 * x + 1, 2 * y + 1}, {2 * x, 2 * y + 1}};
    for (int i = 0; i < 4; ++i) {
        DiggableTile& tile = NewDiggableTile();
        tile.InitInGrid(&TerrainLink(), m_TileGrid, nullptr, set, false, cells[i].x, cells[i].y, i == 0);
        tile.m_Indestructible = indestructible;
        tile.m_IsHardDirt = isFromHardDirt;
        m_DiggableTilesForInitialBorders.push_back(&tile);
        tiles.push_back(&tile);
    }
    return tiles;
}

// Continues from buildIndex, 100 tiles at a time or 2100 with allAtOnce. A room with 250 stored
// tiles answers false, false, then true; a room with none finishes on its first call. Even
// allAtOnce can need several calls, so callers should loop until true.
bool Level::BuildNextStep(bool allAtOnce)
{
    const size_t batch = kBuildStepTiles + (allAtOnce ? kBuildAllAtOnceExtraTiles : 0);
    const size_t begin = std::min(static_cast<size_t>(buildIndex), m_StoredTiles.size());
    const size_t end = std::min(begin + batch, m_StoredTiles.size());
    // The tile is passed as a reference into m_StoredTiles, so nothing called from here may store
    // another tile: growing the vector would leave the reference dangling.
    for (size_t i = begin; i < end; ++i) BuildStoredTile(m_StoredTiles[i]);
    buildIndex = static_cast<int>(end);
    if (end < m_StoredTiles.size()) return false;

    // Calls after the end still answer true, but scenery, spores and merged walls are added once.
    if (!m_BuildComplete) {
        m_BuildComplete = true;
        ILevelContext& context = Context();
        if (context.Theme() == ThemeId::MUSHROOM && context.Stage() > 0 && m_SpecialType != ::SpecialRoomType::GENIE_BOSS) {
            CreateSpores();
        }
        switch (m_SpecialType) {
        case ::SpecialRoomType::POST_BOSS: AddRoomObject(kPostBossRoom, {}); break;
        case ::SpecialRoomType::TOMB_ROOM:
            AddRoomObject(kTombRoomBackground, kTombRoomBackgroundPosition);
            AddTombRoomEvents();
            break;
        case ::SpecialRoomType::VAULT:
            AddRoomObject(kVaultRoomBackground, kVaultRoomBackgroundPosition);
            AddVaultRoomEvents();
            break;
        case ::SpecialRoomType::VAULT_ENTRANCE: AddVaultRoomEvents(); break;
        default: break;
        }
        for (const MERGED_TILE_GROUP& group : m_MergedTileGroups) {
            context.BuildMergedTileGroup(*this, group.rect, *group.tileset);
        }
        // Comes last, when the room's dirt, walls and scenery have been made.
        MovingPlatform::AttachPlatforms(*this);
    }
    return true;
}

// Makes the visible object for one stored cell. The grid tiles must already exist, because the
// look is chosen from them; names other than dirt and the two wall kinds build nothing here.
void Level::BuildStoredTile(const STORED_TILE& tile)
{
    if (!m_TileGrid) return;
    const int cx = 2 * tile.xT;
    const int cy = 2 * tile.yT;
    if (tile.name.starts_with("Tile_dig")) {
        DiggableTile* dirt = m_TileGrid->GetDiggableTile(cx, cy, true);
        // Dirt that belongs to a moving group is handed over, so that it's built for the group and
        // not fixed to the room.
        if (dirt && dirt->m_MovingDiggableTileGroup) {
            MovingBlocks::BuildStoredBlock(*this, *dirt->m_MovingDiggableTileGroup, tile.name, tile.xT, tile.yT,
                                           MovingDirtSet());
            return;
        }
        // The set comes from the tile itself, so dirt entered with a set other than the theme's
        // keeps its own look.
        const DiggableTileSet* set = dirt ? dirt->m_DiggableTileSet : nullptr;
        if (!set || !HasTemplateOrLog(set->m_Tile_16_prefab, set->m_Name)) return;
        // Made switched off: the grid shows the block (and wakes it) when the level is activated.
        engine::SceneObject* big = engine::Templates::TryInstantiateInactive(set->m_Tile_16_prefab, {}, &GetObject());
        if (!big) return;
        // Tiles are 16 units wide with y pointing up, and the object sits at the tile's centre:
        // tile (3, 2) lands at x 56, y -40.
        big->SetLocalPosition(engine::Vec3{16.0f * tile.xT + 8.0f, -16.0f * tile.yT - 8.0f,
                                           set->m_Id == DiggableTileSet::MAGIC ? kMagicDirtDepth : kDirtDepth});
        if (DiggableBigTile* block = big->GetComponent<DiggableBigTile>()) {
            block->Init(&TerrainLink(), cx, cy, tile.flippedX, nullptr, nullptr);
        }
        return;
    }
    if (tile.name == "Tile_destructible" || tile.name == "Tile_16_2") {
        AutoTile* wall = m_TileGrid->GetAutoTileWithinLevel(cx, cy);
        const AutoTilingSet* set = GetAutoTileSet(tile.name == "Tile_16_2" ? kSecondFrontWallSet : kFrontWallSet);
        if (!wall || !set || !HasTemplateOrLog(set->m_Tile_prefab, set->m_Name)) return;
        engine::SceneObject* look = engine::Templates::TryInstantiateInactive(set->m_Tile_prefab, {}, &GetObject());
        if (!look) return;
        engine::SceneObject* back = look->FindChild(AutoTile::kBackRendererChild);
        // Uses the renderer of the named child when the template has one, otherwise the one on the
        // object itself.
        wall->AttachPrefab(look, back ? back->GetComponent<engine::MeshRenderer>() : look->GetComponent<engine::MeshRenderer>());
    }
}

bool Level::HasTemplateOrLog(const std::string& templateName, const std::string& setName)
{
    if (!templateName.empty() && engine::Templates::Has(templateName)) return true;
    // The set remembers what was reported, so a missing template gives one line and not one per
    // cell. The line break between the two names keeps pairs such as "ab" + "c" and "a" + "bc"
    // apart.
    if (m_MissingTemplates.insert(setName + "\n" + templateName).second) {
        engine::Log::Error("level chunk '" + m_SourceName + "': tile set \"" + setName + "\" of theme " +
                           std::string(ThemeIdName(Context().Theme())) + " names template \"" + templateName +
                           "\", which is not registered; those cells draw nothing");
    }
    return false;
}

void Level::LogMissingTemplate(const std::string& name)
{
    // Shares the set with HasTemplateOrLog; a bare name has no line break in it, so the two kinds
    // of entry don't clash.
    if (!m_MissingTemplates.insert(name).second) return;
    engine::Log::Info("level chunk '" + m_SourceName + "': nothing builds cell \"" + name + "\" yet; skipped");
}

// Moving terrain.

const DiggableTileSet* Level::ConveyorDirtSet() const { return Context().GetThemeDirtSet(ThemeId::DK_CASTLE, 0); }

// Moving dirt uses the castle's set 1 and conveyor dirt its set 0, whatever the stage's theme.
const DiggableTileSet* Level::MovingDirtSet() const { return Context().GetThemeDirtSet(ThemeId::DK_CASTLE, 1); }

// Follows the stage's theme alone, without the crystal core exception of GetDiggableTileSet.
const DiggableTileSet* Level::ThemeDirtSet() const { return Context().GetThemeDirtSet(Context().Theme(), 0); }

// A tile stored after the room is finished is built by the next BuildNextStep call, as buildIndex
// stands at the old end.
void Level::StoreTile(std::string_view layer, const std::string& name, int xT, int yT, int rotation, bool flippedX)
{
    m_StoredTiles.push_back({std::string(layer), name, xT, yT, rotation, flippedX});
}

void Level::DoChangeConveyorDirection()
{
    // Further requests before the switch happens are dropped; otherwise two in the same step would
    // flip the direction twice and cancel out.
    if (m_ConveyorState.m_ChangingDirection) return;
    m_ConveyorState.m_ChangingDirection = true;
    StartRoutine(ChangeConveyorDirectionCor());
}

engine::Routine Level::ChangeConveyorDirectionCor()
{
    // Waits for the next fixed step, so the rest of the current one still runs with the old
    // direction.
    co_await engine::NextFixedStep{};
    m_ConveyorState.m_WillSwitchConveyorDirection = false;
    m_ConveyorState.m_ConveyorDirectionSwitched = !m_ConveyorState.m_ConveyorDirectionSwitched;
    // Cleared before the rolls are told, so a request made from ChangeDirection counts as a new
    // one.
    m_ConveyorState.m_ChangingDirection = false;
    for (ConveyorWallRoll* roll : m_ConveyorWallRolls) {
        // Rolls receive the resulting state, not a command to flip, so they can't drift apart from
        // each other.
        if (roll) roll->ChangeDirection(m_ConveyorState.m_ConveyorDirectionSwitched);
    }
}

void Level::ReadConveyorDirtPatterns(bool editorMode, const std::filesystem::path& developerLevelsRoot)
{
    if (editorMode) {
        ConveyorDirtPatternCreator::ReadPatternFolder(*this, developerLevelsRoot);
        return;
    }
    // Holding a shared pointer of its own keeps the content alive until the patterns have been
    // read, even if Instance is replaced meanwhile.
    const std::shared_ptr<const LevelContentData> content = LevelContentData::Instance;
    if (!content) return;
    std::vector<std::string> texts;
    std::vector<std::string> names;
    for (const LevelTextAssetPtr& asset : content->m_ConveyorDirtPatterns) {
        // Skipped before either list grows, so texts[i] and names[i] keep describing the same
        // asset.
        if (!asset) continue;
        texts.push_back(asset->Text());
        names.push_back(asset->name);
    }
    ConveyorDirtPatternCreator::ReadPatterns(*this, texts, names);
}
