/*
 * Runs one cell of dirt through its life on a terrain grid: filing it, drawing its edges, burning
 * it, digging it out. A cell holds no links to its neighbours and looks them up in its TileGrid by
 * column and row, so the grid's contents decide which border pieces it gets and whether it may
 * stay. It can also be a quarter of a DiggableBigTile, which is split before one of its cells
 * goes. Set-up must come first, since it gives the cell the grid, set and coordinates the rest
 * reads. Border pieces are taken from and given back to TerrainStageLink, and m_BorderTiles is the
 * cell's record of them.
 */
#include "terrain/tiles/DiggableTile.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "terrain/CircularFloodFill.hpp"
#include "terrain/tiles/DiggableBigTile.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/TerrainHeroLink.hpp"
#include "terrain/TerrainStageLink.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/moving/DirtDestructor.hpp"
#include "terrain/moving/IMovingLevel.hpp"
#include "terrain/moving/MovingDiggableTileGroup.hpp"
#include "terrain/objects/DirtSpike.hpp"
#include "foundation/anim/Animated.hpp"

namespace {

constexpr int kSpikesOutTimer = 140;
constexpr int kFastWarningTimer = 99;

// A border piece made while the stage's spiky-dirt cycle runs takes the cycle's current phase.
void JoinSpikeCycle(engine::SceneObject& piece)
{
    // With no stage the timer counts as 0, which is treated like a cycle that isn't running: the
    // piece is left as it was made.
    ITerrainStageLink* stage = TerrainStageLink::Current();
    const int timer = stage ? stage->DirtSpikeTimer() : 0;
    if (timer <= 0) return;
    for (DirtSpike* spike : piece.GetComponentsInChildren<DirtSpike>(true)) {
        // Worked through: a timer of 150 puts the spikes out at once, 120 gives the fast warning,
        // and 99 still gives the slow one, as both limits are exclusive.
        if (timer > kSpikesOutTimer) {
            spike->TriggerNow();
        } else {
            spike->Warning(timer > kFastWarningTimer);
        }
    }
}

// A piece's handle may be empty, because its object was never made or is already gone. Such pieces
// are skipped, so the spike methods can run on a partly filled list.
template <class Fn>
void ForEachSpike(std::vector<DiggableTile::BORDER_TILE>& pieces, Fn&& fn)
{
    for (DiggableTile::BORDER_TILE& piece : pieces) {
        engine::SceneObject* go = piece.go.Get();
        if (!go) continue;
        for (DirtSpike* spike : go->GetComponentsInChildren<DirtSpike>(true)) fn(*spike);
    }
}

constexpr float kHalfCell = 4.0f;
constexpr int kDebrisOdds = 3;        // debris on the last of 0..2
constexpr int kDustPuffOdds = 7;      // a puff on 0 of 0..6
constexpr int kIsolatedRowLimit = 1000;
constexpr int kMagicBorderOrder = -2;
constexpr float kBorderDepth = -1.0f;   // in front of the dirt
constexpr float kMovingBorderDepth = 2.0f;

// One line per set and border name it lacks.
void LogMissingBorder(const DiggableTileSet& set, std::string_view name)
{
    // Lives as long as the program, so the line is not repeated for other cells or later levels.
    // The newline in the key keeps pairs apart: set "ab" with name "c" differs from set "a" with
    // name "bc".
    static std::set<std::string> logged;
    std::string key = set.m_Name + "\n" + std::string(name);
    if (!logged.insert(key).second) return;
    engine::Log::Error("dirt set \"" + set.m_Name + "\" has no border pictures named \"" + std::string(name) + "\"");
}

// Debris speeds while the hero holds no direction (the hero's input comes later).
constexpr float kDebrisSpeedX = 40.0f;
constexpr float kDebrisSpeedYMin = 90.0f;
constexpr float kDebrisSpeedYMax = 280.0f;
constexpr float kDebrisHeldSpeedX = 130.0f;
constexpr float kDebrisHeldSpeedYMin = 30.0f;
constexpr float kDebrisHeldRightSpeedYMax = 220.0f;
constexpr float kDebrisHeldLeftSpeedYMax = 200.0f;

// The four neighbours that share an edge. Fire and the slope check go through these and leave out
// the corners.
constexpr int kSides[4] = {DiggableTile::RIGHT, DiggableTile::LEFT, DiggableTile::BOTTOM, DiggableTile::TOP};

// Gives a mesh whose UVs the caller may overwrite. A renderer still on the shared quarter mesh
// first gets its own copy, or writing one cell's UVs would change the picture of the others that
// use it. Null means no object, renderer or mesh; callers leave m_Mesh empty then and try again on
// their next call.
engine::MeshPtr MeshOf(engine::SceneObject* go)
{
    if (!go) return nullptr;
    engine::MeshRenderer* renderer = go->GetComponentInChildren<engine::MeshRenderer>(true);
    if (!renderer || !renderer->GetMesh()) return nullptr;
    if (DiggableBigTile::IsSharedQuarterMesh(renderer->GetMesh())) {
        const engine::MeshPtr& shared = renderer->GetMesh();
        engine::MeshPtr own = engine::Mesh::Create();
        own->SetVertices(shared->Vertices());
        own->SetUvs(shared->Uvs());
        own->SetTriangles(shared->Triangles());
        renderer->SetMesh(own);
    }
    return renderer->GetMesh();
}

// A triangle's border piece by its angle, mirrored or not.
struct SlopeBorder {
    // Compared exactly with the cell's ANGLE, so -90 must be stored as -90: 270 would match no row
    // and the slope would get no border.
    float angle;
    std::string_view piece;
    bool flipX;
};
constexpr SlopeBorder kSlopeBorders[] = {
    {0.0f, "slope top", false},
    {90.0f, "slope top", true},
    {-90.0f, "slope bottom", false},
    {180.0f, "slope bottom", true},
};

// A square's border piece when no corner is open: the first neighbour missing in this order picks it.
struct NeighbourBorder {
    int neighbour;
    std::string_view piece;
    bool flipX;
};
// Sides stand before corners on purpose. With TOP and TOP_RIGHT both missing (bits 249) the cell
// needs "flat top"; if corners came first it would get "inside corner top".
constexpr NeighbourBorder kMissingNeighbourBorders[] = {
    {DiggableTile::LEFT, "flat side", true},
    {DiggableTile::RIGHT, "flat side", false},
    {DiggableTile::TOP, "flat top", false},
    {DiggableTile::BOTTOM, "flat bottom", false},
    {DiggableTile::TOP_RIGHT, "inside corner top", false},
    {DiggableTile::TOP_LEFT, "inside corner top", true},
    {DiggableTile::BOTTOM_RIGHT, "inside corner bottom", false},
    {DiggableTile::BOTTOM_LEFT, "inside corner bottom", true},
};

// Calls visit(tile) on the dirt of each cell within rangeX columns and rangeY rows (-1: rangeX) of
// (x, y), column by column, inside the level's width.
template <class Visit>
void ForEachTileAround(ITerrainLevel& level, int x, int y, int rangeX, int rangeY, bool withinLevelOnly, Visit visit)
{
    TileGrid* grid = level.FrontTileGrid();
    if (!grid) return;
    if (rangeY == -1) rangeY = rangeX;
    // A unit of level width is two cells, so a width of 40 gives columns 0 to 79.
    const int widthCells = 2 * level.LevelWidth();
    // In 64 bits: a far cell and a wide range never overflow before the clamp.
    const auto clampTo = [](int64_t v, int lo, int hi) { return static_cast<int>(std::clamp<int64_t>(v, lo, hi)); };
    const int x0 = clampTo(int64_t{x} - rangeX, 0, widthCells - 1);
    const int x1 = clampTo(int64_t{x} + rangeX, 0, widthCells - 1);
    // Rows are held to a fixed span instead of the grid's height, so negative rows and rows past
    // the bottom are asked for too; withinLevelOnly goes to the grid with each lookup.
    const int y0 = clampTo(int64_t{y} - rangeY, -kIsolatedRowLimit, kIsolatedRowLimit);
    const int y1 = clampTo(int64_t{y} + rangeY, -kIsolatedRowLimit, kIsolatedRowLimit);
    for (int cx = x0; cx <= x1; ++cx) {
        for (int cy = y0; cy <= y1; ++cy) {
            // Looked up afresh for each cell, so a visit may remove dirt: later cells see the
            // change, and a removed tile is not handed out from an old list.
            if (DiggableTile* tile = grid->GetDiggableTile(cx, cy, withinLevelOnly)) visit(*tile);
        }
    }
}

// Null means that all eight bits are set, as the table has a row for each neighbour.
const NeighbourBorder* FirstMissingNeighbour(int bits)
{
    for (const NeighbourBorder& b : kMissingNeighbourBorders) {
        if (!(bits & b.neighbour)) return &b;
    }
    return nullptr;
}

} // namespace

// Files the cell in the level's front grid. A null level gives a null grid: the fields are still
// filled in, but the cell is placed nowhere.
void DiggableTile::Init(ITerrainLevel* level, engine::SceneObject* go, const DiggableTileSet* tileset, bool isTriangle,
                        int x, int y, bool addToList)
{
    InitInGrid(level, level ? level->FrontTileGrid() : nullptr, go, tileset, isTriangle, x, y, addToList);
}

// Sets the cell's fields, then files it under its row and column. A row outside the grid is handed
// to the grid chained above or below. When the cell can't be placed it is logged and left out,
// though its fields stay set.
void DiggableTile::InitInGrid(ITerrainLevel* level, TileGrid* grid, engine::SceneObject* go,
                              const DiggableTileSet* tileset, bool isTriangle, int x, int y, bool addToList)
{
    m_Level = level;
    m_TileGrid = grid;
    m_DiggableTileSet = tileset;
    m_IsTriangle = isTriangle;
    m_Go = go;
    m_AwaitsQuarter = false;
    if (tileset) {
        switch (tileset->m_Id) {
        case DiggableTileSet::SPIKY:
            if (level) level->SpikeyDirtTiles().push_back(this);
            break;
        // Counts as burnt from the start, so the fire methods pass over it as a neighbour.
        case DiggableTileSet::ASH: m_Burnt = true; break;
        // Lets GenerateBorders go on even for a cell with all eight neighbours filled.
        case DiggableTileSet::MUSHDOOM: m_CanCreateGround = true; break;
        default: break;
        }
    }
    xT = x;
    yT = y;
    if (!m_TileGrid) return;

    TileGrid* target = m_TileGrid;
    if (yT < 0 || yT >= m_TileGrid->Height()) {
        const bool above = yT < 0;
        // Only one grid is stepped over. A row still out of range after the shift fails the
        // IsInside test further down.
        target = above ? m_TileGrid->m_PreviousVerticalGrid : m_TileGrid->m_NextVerticalGrid;
        if (!target) {
            engine::Log::Error("dirt cell (" + std::to_string(x) + ", " + std::to_string(y) + ") of level \"" +
                               (level ? level->LevelName() : std::string("?")) + "\" lies " +
                               (above ? "above" : "below") + " its grid and no level is chained there; left out");
            return;
        }
        // Turns the row into the neighbour grid's own count. Row -1 above a grid becomes 29 if the
        // upper grid has 30 rows; row 42 of a 40-row grid becomes row 2 of the lower one.
        yT = above ? yT + target->Height() : yT - m_TileGrid->Height();
        // Grid, level and parent object change together with the row, because neighbour lookups,
        // border parents and positions all read them as one set of coordinates.
        m_TileGrid = target;
        m_Level = target->m_TerrainLevel;
        if (engine::SceneObject* obj = m_Go.Get(); obj && m_Level) obj->SetParent(&m_Level->LevelObject());
    }
    if (!target->IsInside(xT, yT)) {
        engine::Log::Error("dirt cell (" + std::to_string(x) + ", " + std::to_string(y) + ") lies outside its grid; left out");
        return;
    }
    target->AddDiggableTile(this, xT, yT, addToList);
}

int DiggableTile::SetId() const { return m_DiggableTileSet ? m_DiggableTileSet->m_Id : 0; }

// Two set objects with the same id count as one kind of dirt. The pointer test comes first and
// settles the usual case; two cells without a set also match.
bool DiggableTile::HasSameSet(const DiggableTile& other) const
{
    return m_DiggableTileSet == other.m_DiggableTileSet || SetId() == other.SetId();
}

// A cell waiting for its quarter holds nothing in m_Go, so the block is asked for the object. Null
// means that there is neither an own object nor a block to ask.
engine::SceneObject* DiggableTile::Object() const
{
    if (engine::SceneObject* go = m_Go.Get()) return go;
    if (!m_AwaitsQuarter) return nullptr;
    DiggableBigTile* block = m_BigTile.Get();
    return block ? block->Quarter(m_Quarter) : nullptr;
}

// Tries the cell's own object, then its block, then plain arithmetic, so it gives an answer even
// after the object is gone. For a waiting cell it asks the block for the centre and not for the
// quarter itself.
engine::Vec2 DiggableTile::WorldCenter() const
{
    if (const engine::SceneObject* go = m_Go.Get()) return go->Position2D();
    if (const DiggableBigTile* block = m_AwaitsQuarter ? m_BigTile.Get() : nullptr) return block->QuarterCentre(m_Quarter);
    engine::Vec2 origin{};
    if (m_TileGrid && m_TileGrid->GetObjectPtr()) origin = m_TileGrid->GetObject().Position2D();
    // Rows grow downward while world y grows upward, hence the minus. With the grid at (100, 50)
    // and 8-unit cells, column 3 and row 2 give (100 + 24 + 4, 50 - 16 - 4) = (128, 30).
    return {origin.x + TileGrid::kCellSize * xT + kHalfCell, origin.y - TileGrid::kCellSize * yT - kHalfCell};
}

bool DiggableTile::DestroysForReal() const
{
    // Only conveyor slopes are destroyed for real when cut.
    return m_IsTriangle && m_MovingDiggableTileGroup && m_MovingDiggableTileGroup->m_Generator;
}

// The object goes before the grid entry, because DestroyDirtObject looks this cell up in the grid
// to decide whether the block must be split.
void DiggableTile::HitTile(const engine::SceneObject* /*shovel*/, bool forceDustPuff)
{
    if (HasObject()) DestroyDirtObject(true, true, forceDustPuff, DestroysForReal());
    // The cell may never have been placed, or other dirt may hold its place by now; the entry is
    // cleared only if it is still this tile.
    if (m_TileGrid && m_TileGrid->IsInside(xT, yT) && m_TileGrid->GetDiggableTile(xT, yT, true) == this) {
        m_TileGrid->RemoveDiggableTile(xT, yT);
    }
}

// Takes away the cell's object, borders and buried contents but leaves the grid entry to the
// caller. With no object it does nothing at all, so nothing is thrown or freed. destroyForReal
// chooses between destroying the object and only switching it off.
void DiggableTile::DestroyDirtObject(bool createDebris, bool freeGems, bool forceDustPuff, bool destroyForReal)
{
    engine::SceneObject* go = Object();
    if (!go) return;
    DiggableBigTile* block = m_BigTile.Get();
    // The whole block is split before this cell's object is hidden, so that the block's other
    // cells can stay.
    if (m_TileGrid && m_TileGrid->GetDiggableTile(xT, yT, true) && block && !block->m_Divided) block->Divide(true);
    if (createDebris && !m_IsTriangle) CreateDebris();
    for (BORDER_TILE& piece : m_BorderTiles) {
        if (engine::SceneObject* p = piece.go.Get()) TerrainStageLink::ReturnBorder(*p, m_DiggableTileSet);
    }
    m_BorderTiles.clear();
    if (createDebris || forceDustPuff) {
        // Drawn even when the puff is forced, so both cases use up one random number.
        const int d = engine::Random::Range(0, kDustPuffOdds);
        if (d == 0 || forceDustPuff) {
            if (ObjectPool* pool = ObjectPool::Instance(); pool && pool->objTotals.count(kDustPuffPool)) {
                const engine::Vec2 p = WorldCenter();
                pool->Create(kDustPuffPool, 0, engine::Vec3{p.x, p.y, kDustPuffDepth});
            }
        }
    }
    CheckForElementToRemove(freeGems);
    // Kept in a local because the conveyor check further down still needs the group after
    // RemoveTile has let go of this cell.
    MovingDiggableTileGroup* group = m_MovingDiggableTileGroup;
    if (group) group->RemoveTile(this);
    if (destroyForReal) {
        // The mesh is taken off the stage's tracking before it is released. A cell that is only
        // switched off keeps its mesh and its tracking.
        TerrainStageLink::UntrackMesh(m_Mesh);
        m_Mesh.reset();
        engine::Destroy(go);
    } else {
        go->SetActive(false);
    }
    // Emptied before the checks below, which ask the block's cells, this one among them, whether
    // they still have an object.
    m_Go.Reset();

    // A dug conveyor block goes back to its belt's pool once none of its cells is left.
    if (group && group->m_Generator && !m_IsTriangle && block && !destroyForReal) {
        const bool anyLeft = std::any_of(std::begin(block->m_DiggableTiles), std::end(block->m_DiggableTiles),
                                         [](DiggableTile* t) { return t && t->HasObject(); });
        if (!anyLeft) DirtDestructor::ResetBigTileToPool(*block, *group);
    }
    if (destroyForReal && block) {
        // The block has to outlast its cells: with three of four cut, the fourth still belongs to
        // it. Only when none has an object left do the block's mesh tracking and object go, and
        // this cell drops its handle.
        const bool anyLeft = std::any_of(std::begin(block->m_DiggableTiles), std::end(block->m_DiggableTiles),
                                         [](DiggableTile* t) { return t && t->HasObject(); });
        if (!anyLeft) {
            TerrainStageLink::UntrackMesh(block->m_Mesh);
            engine::Destroy(&block->GetObject());
            block->Clear();
            m_BigTile.Reset();
        }
    }
}

// Throws a piece of debris in about one removal out of three. A missing set, pool or pool entry
// means no debris, and the digging goes on as usual.
void DiggableTile::CreateDebris()
{
    if (!m_SpawnParticlesWhenDestroyed) return;
    if (engine::Random::Range(0, kDebrisOdds) != kDebrisOdds - 1) return;
    if (!m_DiggableTileSet) return;
    // Drawn before the pool is checked, so the random sequence moves on by the same amount whether
    // or not the debris can be made.
    const int variant = engine::Random::Range(0, m_DiggableTileSet->m_DebrisTotal);
    ObjectPool* pool = ObjectPool::Instance();
    // The pool keys its entries by name and variant; the name alone is in its variant counts.
    if (!pool || !pool->objTotals.count(m_DiggableTileSet->m_DebrisName)) return;
    const engine::Vec2 p = WorldCenter();
    engine::SceneObject* debris = pool->Create(m_DiggableTileSet->m_DebrisName, variant, engine::Vec3{p.x, p.y, 0.0f});
    if (!debris) return;
    // Away from the direction the hero holds; the horizontal speed is drawn first.
    float vx = 0.0f;
    float vy = 0.0f;
    // Holding right gives -130 to 0 sideways and 30 to 220 up; holding left gives 0 to 130 and 30
    // to 200, so the two are not exact mirrors. With nothing held it is -40 to 40 and 90 to 280, a
    // steeper throw.
    switch (TerrainHeroLink::Services().heldDirection()) {
    case TerrainHeroServices::Held::RIGHT:
        vx = engine::Random::Range(-kDebrisHeldSpeedX, 0.0f);
        vy = engine::Random::Range(kDebrisHeldSpeedYMin, kDebrisHeldRightSpeedYMax);
        break;
    case TerrainHeroServices::Held::LEFT:
        vx = engine::Random::Range(0.0f, kDebrisHeldSpeedX);
        vy = engine::Random::Range(kDebrisHeldSpeedYMin, kDebrisHeldLeftSpeedYMax);
        break;
    case TerrainHeroServices::Held::NONE:
        vx = engine::Random::Range(-kDebrisSpeedX, kDebrisSpeedX);
        vy = engine::Random::Range(kDebrisSpeedYMin, kDebrisSpeedYMax);
        break;
    }
    if (engine::Rigidbody* body = debris->GetComponent<engine::Rigidbody>()) body->SetVelocity({vx, vy});
}

// Deals with at most one buried thing and returns true if there was one; a pickup comes before a
// throwable. An unset hook is skipped. The throwable is freed whatever freeGems says, as only
// pickups are told apart by it.
bool DiggableTile::CheckForElementToRemove(bool freeGems)
{
    if (Collectible* pickup = m_CollectibleInside) {
        if (freeGems) {
            if (s_FreeBuriedPickup) s_FreeBuriedPickup(*pickup);
        } else {
            // The dirt goes without being dug (a block built over it, the end of a belt): so does
            // what lies in it.
            m_CollectibleInside = nullptr;
            if (s_RemoveBuriedPickup) s_RemoveBuriedPickup(*pickup);
        }
        return true;
    }
    if (Projectile* throwable = m_ProjectileInside) {
        if (s_FreeBuriedProjectile) s_FreeBuriedProjectile(*throwable);
        return true;
    }
    return false;
}

// position is a single neighbour bit such as TOP, not a mask of several.
DiggableTile* DiggableTile::NeighbourDirt(int position, bool withinLevelOnly) const
{
    if (!m_TileGrid) return nullptr;
    const Int2 o = NeighbourOffset(position);
    return m_TileGrid->GetDiggableTile(xT + o.x, yT + o.y, withinLevelOnly);
}

void DiggableTile::RemoveIsolatedTilesFromPosition(ITerrainLevel& level, int x, int y, int rangeX, int rangeY)
{
    // A single pass, column by column from the left. Removing a cell can make one visited later
    // fall as well, but cells already passed are not tested again. Cells of an undivided block are
    // skipped, so a whole block is not broken up here.
    ForEachTileAround(level, x, y, rangeX, rangeY, false, [](DiggableTile& tile) {
        const DiggableBigTile* block = tile.m_BigTile.Get();
        if (!block || block->m_Divided) tile.CheckForTileToRemove();
    });
}

bool DiggableTile::CheckForTileToRemove()
{
    // To stay, a cell needs at least three square neighbours of its own set, a filled side to the
    // left or right, and a filled side above or below. In a 2 by 2 patch each cell has exactly
    // that and stays; in a strip one cell high nothing is filled above or below, so the strip
    // goes. A slope also needs dirt on the diagonal behind it.
    bool stays = GetNumberOfSurroundingTiles(true) > 2 && (!m_IsTriangle || oppositeDiagonalTile() != nullptr) &&
                 (GetTilesInfo(LEFT) == 2 || GetTilesInfo(RIGHT) == 2) &&
                 (GetTilesInfo(TOP) == 2 || GetTilesInfo(BOTTOM) == 2);
    if (stays && m_IsTriangle) {
        // A slope that shares an edge with another slope doesn't stay, whichever set the other
        // belongs to.
        for (int side : kSides) {
            if (const DiggableTile* n = NeighbourDirt(side); n && n->m_IsTriangle) stays = false;
        }
    }
    if (stays) return false;
    // No debris is thrown, as nobody dug here, but what lies buried is still freed.
    DestroyDirtObject(false, true, false, DestroysForReal());
    if (m_TileGrid && m_TileGrid->GetDiggableTile(xT, yT, true) == this) m_TileGrid->RemoveDiggableTile(xT, yT);
    return true;
}

int DiggableTile::GetNumberOfSurroundingTiles(bool includeDiagonals) const
{
    int count = 0;
    // The neighbour bits double from TOP_LEFT (1) to BOTTOM_RIGHT (128), so the shift visits all
    // eight. Walls, slopes and dirt of another set are not counted.
    for (int bit = TOP_LEFT; bit <= BOTTOM_RIGHT; bit <<= 1) {
        const bool diagonal = bit == TOP_LEFT || bit == TOP_RIGHT || bit == BOTTOM_LEFT || bit == BOTTOM_RIGHT;
        if (diagonal && !includeDiagonals) continue;
        const DiggableTile* n = NeighbourDirt(bit);
        if (n && HasSameSet(*n) && !n->m_IsTriangle) ++count;
    }
    return count;
}

// Finds the cell behind the slope. Rows grow downward, so angle 0 with (-1, +1) looks down and to
// the left, and 180 looks up and to the right. Another angle gives null, and CheckForTileToRemove
// then takes the slope away.
DiggableTile* DiggableTile::oppositeDiagonalTile() const
{
    if (!m_TileGrid) return nullptr;
    int dx = 0;
    int dy = 0;
    if (ANGLE == 0.0f) {
        dx = -1, dy = 1;
    } else if (ANGLE == 180.0f) {
        dx = 1, dy = -1;
    } else if (ANGLE == 90.0f) {
        dx = 1, dy = 1;
    } else if (ANGLE == -90.0f) {
        dx = -1, dy = -1;
    } else {
        return nullptr;
    }
    return m_TileGrid->GetDiggableTile(xT + dx, yT + dy, false);
}

// Returns 0 for an open side, 1 for a slope of the same set and 2 for a filled one. Without a grid
// each side counts as open. GetBitTileInfo differs in that it counts a slope simply as filled.
int DiggableTile::GetTilesInfo(int position) const
{
    if (!m_TileGrid) return 0;
    const Int2 o = NeighbourOffset(position);
    const DiggableTile* n = m_TileGrid->GetDiggableTile(xT + o.x, yT + o.y, false);
    bool open = true;
    // Dirt of another set closes the side too, unless that set has m_OtherDirtHasBorders; dirt
    // with no set closes it.
    if (n && (HasSameSet(*n) || !(n->m_DiggableTileSet && n->m_DiggableTileSet->m_OtherDirtHasBorders))) {
        open = false;
    } else if (m_TileGrid->GetAutoTile(xT + o.x, yT + o.y)) {
        // Reached only when no dirt has closed the side. A wall then closes it, unless this cell
        // may draw borders against solid tiles.
        open = m_AllowBordersNextToSolidTiles;
    }
    if (open) return 0;
    if (n && HasSameSet(*n) && n->m_IsTriangle) return 1;
    return 2;
}

int DiggableTile::GetBitTileInfo(bool withinLevelOnly) const
{
    // The loop below builds the mask from the index i alone, so the enum's values must follow that
    // order; changing them stops the build here instead of mixing up the borders.
    static_assert(TOP_LEFT == 1 && TOP == 2 && TOP_RIGHT == 4 && LEFT == 8 && RIGHT == 16 && BOTTOM_LEFT == 32 &&
                  BOTTOM == 64 && BOTTOM_RIGHT == 128);
    if (!m_TileGrid) return 0;
    TileGrid::Around around;
    m_TileGrid->GetAround(xT, yT, withinLevelOnly, around);
    // With only the cell above missing, the result is 255 - 2 = 253; a cell with all neighbours
    // filled gives 255.
    int mask = 0;
    for (int i = 0; i < 8; ++i) {
        const DiggableTile* n = around.dirt[i];
        bool filled = false;
        if (n) {
            // Neighbours nearly always share the set: no call and no look into it then.
            filled = n->m_DiggableTileSet == m_DiggableTileSet || HasSameSet(*n) ||
                     !(n->m_DiggableTileSet && n->m_DiggableTileSet->m_OtherDirtHasBorders);
        }
        if (!filled && !m_AllowBordersNextToSolidTiles) filled = around.wall[i] != nullptr;
        if (filled) mask += 1 << i;   // the bits run TOP_LEFT (1) .. BOTTOM_RIGHT (128) in this order
    }
    return mask;
}

void DiggableTile::SetTriangleTileAngle(float angle)
{
    // Stored even when there is no object to turn. GenerateBorders and oppositeDiagonalTile read
    // ANGLE, so it must be set before they run.
    ANGLE = angle;
    if (engine::SceneObject* go = Object()) go->SetLocalRotation(angle);
}

// Cuts the cell's picture out of one large texture laid over the world, so that neighbouring cells
// join without a seam.
void DiggableTile::CalculateUVCoordinatesFromGlobalPosition()
{
    if (!m_DiggableTileSet) return;
    if (!m_Mesh) {
        // The block has to make its quarters' renderers first, or there may be no mesh to find.
        // This runs until a mesh has been found, which is then kept and tracked once.
        if (DiggableBigTile* block = m_BigTile.Get()) block->MakeQuarterRenderers();
        m_Mesh = MeshOf(Object());
        if (!m_Mesh) return;
        TerrainStageLink::TrackMesh(m_Mesh);
    }
    const engine::Vec2 p = WorldCenter();
    const float w = m_DiggableTileSet->TEXTURE_WIDTH;
    const float h = m_DiggableTileSet->TEXTURE_HEIGHT;
    // The order is bottom left, bottom right, top left, top right, and must match the mesh's
    // vertices. With a texture 64 wide, a cell centred at x = 100 runs from 96/64 = 1.5 to 104/64
    // = 1.625, and the next cell starts at 1.625.
    m_Mesh->SetUvs({{(p.x - kHalfCell) / w, (p.y - kHalfCell) / h},
                    {(p.x + kHalfCell) / w, (p.y - kHalfCell) / h},
                    {(p.x - kHalfCell) / w, (p.y + kHalfCell) / h},
                    {(p.x + kHalfCell) / w, (p.y + kHalfCell) / h}});
}

// Gives the cell the part of the block's picture that it covers, so that the picture stays the
// same when the block is split. It measures from the block's first vertex, whose place and UV are
// both known.
void DiggableTile::CalculateUVCoordinatesFromBigTile()
{
    DiggableBigTile* block = m_BigTile.Get();
    if (!m_DiggableTileSet || !block) return;
    // Must succeed before block->m_Mesh is read below.
    if (!block->OwnMesh()) return;
    if (!m_Mesh) {
        block->MakeQuarterRenderers();
        m_Mesh = MeshOf(Object());
        if (!m_Mesh) return;
        TerrainStageLink::TrackMesh(m_Mesh);
    }
    const std::vector<engine::Vec3>& blockVerts = block->m_Mesh->Vertices();
    const std::vector<engine::Vec2>& blockUvs = block->m_Mesh->Uvs();
    if (blockVerts.empty() || blockUvs.size() < blockVerts.size()) return;
    const engine::SceneObject& blockObject = block->GetObject();
    const float blockScale = blockObject.LocalScale().x;
    const engine::Vec2 a{blockVerts[0].x, blockVerts[0].y};
    const engine::Vec2 u = blockUvs[0];
    const engine::Vec2 origin = blockObject.Position2D() + engine::Vec2{a.x * blockScale, a.y * blockScale};
    // Compares the first vertex with the first one at a different x. If x goes from -8 to 8 while
    // u goes from 0.5 down to 0.25, the picture is mirrored.
    bool mirrored = false;
    for (size_t k = 1; k < blockVerts.size(); ++k) {
        if (blockVerts[k].x != a.x) {
            mirrored = (u.x > blockUvs[k].x) != (a.x > blockVerts[k].x);
            break;
        }
    }
    const engine::SceneObject* go = Object();
    const engine::Vec2 cell = go ? go->Position2D() : WorldCenter();
    const float cellScale = go ? go->LocalScale().x : 1.0f;
    std::vector<engine::Vec2> uvs;
    for (const engine::Vec3& v : m_Mesh->Vertices()) {
        // The vertex's distance from the block's first vertex in world units, turned into texture
        // units below. With a texture 64 wide, 8 units to the right add 0.125 to u, or take 0.125
        // away on a mirrored block.
        engine::Vec2 offset = cell + engine::Vec2{v.x * cellScale, v.y * cellScale} - origin;
        if (mirrored) offset.x = -offset.x;
        uvs.push_back({u.x + offset.x / m_DiggableTileSet->TEXTURE_WIDTH, u.y + offset.y / m_DiggableTileSet->TEXTURE_HEIGHT});
    }
    m_Mesh->SetUvs(std::move(uvs));
}

void DiggableTile::GenerateBordersFromPosition(ITerrainLevel& level, int x, int y, int rangeX, int rangeY,
                                               bool forceCanCreateGround, bool withinLevelOnly)
{
    // A change in one cell alters the bits of the eight around it, so a refresh after an edit
    // needs a range of at least 1.
    ForEachTileAround(level, x, y, rangeX, rangeY, withinLevelOnly,
                      [&](DiggableTile& tile) { tile.GenerateBorders(forceCanCreateGround, withinLevelOnly); });
}

// Chooses the border pieces from the neighbours. Returns false when it stops before choosing, and
// true once it has, even if the choice was no piece at all.
bool DiggableTile::GenerateBorders(bool forceCanCreateGround, bool withinLevelOnly)
{
    const bool mayCreateGround = m_CanCreateGround || forceCanCreateGround;
    const int bits = GetBitTileInfo(withinLevelOnly);
    // Saved before the early returns, so the mask is up to date even for cells that draw no
    // borders.
    m_BitTileInfo = bits;
    if (!m_HasBorders) return false;
    if (bits == 255 && !mayCreateGround) return false;

    if (m_IsTriangle) {
        // A slope that may create ground keeps the border it already has.
        if (mayCreateGround && !m_BorderTiles.empty()) return false;
        const auto slope = std::find_if(std::begin(kSlopeBorders), std::end(kSlopeBorders),
                                        [&](const SlopeBorder& b) { return b.angle == ANGLE; });
        if (slope != std::end(kSlopeBorders)) {
            CreateBorder(slope->piece, slope->flipX, false);
        } else {
            ReturnBorderPieces();
        }
        return true;
    }

    // These four lookups run with withinLevelOnly off, whatever this call was given, while bits
    // follows the argument.
    const bool topOpen = GetTilesInfo(TOP) == 0;
    const bool leftOpen = GetTilesInfo(LEFT) == 0;
    const bool rightOpen = GetTilesInfo(RIGHT) == 0;
    const bool bottomOpen = GetTilesInfo(BOTTOM) == 0;
    // Two open sides that meet make an outer corner, and the first match wins: a cell open at the
    // top, left and right gets the unflipped "corner top". Without such a corner, the first
    // missing bit picks the piece.
    if (topOpen && rightOpen) {
        CreateBorder("corner top", false, false);
    } else if (topOpen && leftOpen) {
        CreateBorder("corner top", true, false);
    } else if (!topOpen && leftOpen && bottomOpen) {
        CreateBorder("corner bottom", true, false);
    } else if (bottomOpen && rightOpen) {
        CreateBorder("corner bottom", false, false);
    } else if (const NeighbourBorder* missing = FirstMissingNeighbour(bits)) {
        CreateBorder(missing->piece, missing->flipX, false);
    } else {
        ReturnBorderPieces();
    }
    // 219 is 255 - 4 - 32: only TOP_RIGHT and BOTTOM_LEFT are missing. 126 is 255 - 1 - 128, the
    // other diagonal. These cells need two inside corners, so the second call is additive;
    // otherwise it would give back the first piece.
    if (bits == 219) {
        CreateBorder("inside corner top", false, false);
        CreateBorder("inside corner bottom", true, true);
    } else if (bits == 126) {
        CreateBorder("inside corner top", true, false);
        CreateBorder("inside corner bottom", false, true);
    }
    return true;
}

// Gives the pieces back, last one first, and clears the list so that none is returned twice.
// Handles whose object is gone are skipped.
void DiggableTile::ReturnBorderPieces()
{
    for (auto it = m_BorderTiles.rbegin(); it != m_BorderTiles.rend(); ++it) {
        if (engine::SceneObject* p = it->go.Get()) TerrainStageLink::ReturnBorder(*p, m_DiggableTileSet);
    }
    m_BorderTiles.clear();
}

void DiggableTile::CreateBorder(std::string_view name, bool flipX, bool additive)
{
    // An unchanged shape keeps its piece, and with it the picture drawn at random earlier, so a
    // refresh doesn't make the edges flicker. Only the first record is compared.
    if (!m_BorderTiles.empty() && !additive && m_BorderTiles.front().name == name && m_BorderTiles.front().flipX == flipX) {
        return;
    }
    if (!additive) ReturnBorderPieces();
    BORDER_TILE record{std::string(name), {}, flipX};
    engine::SceneObject* levelObject = m_Level ? &m_Level->LevelObject() : nullptr;
    engine::SceneObject* piece = nullptr;
    const std::vector<std::string>* prefabs =
        m_DiggableTileSet && m_DiggableTileSet->HasBorderPrefabs() ? &m_DiggableTileSet->BorderPrefabs(name) : nullptr;
    if (prefabs && !prefabs->empty()) {
        piece = engine::Templates::TryInstantiate((*prefabs)[engine::Random::Range(0, static_cast<int>(prefabs->size()))],
                                                  {}, levelObject);
        // A prefab is mirrored by its scale, a sprite piece by its renderer's flip.
        if (piece && flipX) piece->SetLocalScale(engine::Vec3{-1.0f, 1.0f, 1.0f});
        // A piece made while the spiky-dirt cycle runs joins it at once.
        if (piece) JoinSpikeCycle(*piece);
    } else {
        // A returned piece is used again if there is one; a new one is made from the template only
        // when none comes back.
        piece = TerrainStageLink::TakeBorder(levelObject);
        if (!piece) piece = engine::Templates::TryInstantiateNamed(kBorderTemplate, std::string(kBorderObjectName), {}, levelObject);
        if (piece) {
            engine::SpriteRenderer* renderer = piece->GetComponentInChildren<engine::SpriteRenderer>(true);
            if (renderer && m_DiggableTileSet) {
                if (m_DiggableTileSet->m_Id == DiggableTileSet::MAGIC) renderer->SetSortingOrder(kMagicBorderOrder);
                const std::vector<std::string>& sprites = m_DiggableTileSet->BorderSprites(name);
                if (sprites.empty()) {
                    LogMissingBorder(*m_DiggableTileSet, name);
                } else {
                    renderer->SetSprite(m_DiggableTileSet->BorderSprite(sprites[engine::Random::Range(0, static_cast<int>(sprites.size()))]));
                }
                // Set in both cases, because a piece used before may still be flipped.
                renderer->SetFlipX(flipX);
            }
        }
    }
    if (piece && m_MovingDiggableTileGroup) {
        // Moving dirt carries its borders: they ride its block (or its own object) from where it is drawn.
        engine::SceneObject* carrier = m_BigTile ? &m_BigTile->GetObject() : m_Go.Get();
        const engine::Vec2 c = WorldCenter();
        piece->SetPosition(engine::Vec3{c.x, c.y, kMovingBorderDepth});
        if (carrier) piece->SetParent(carrier, true);
    } else if (piece) {
        // The parent is set first, as the position is local to it. Column 3 and row 2 give (28,
        // -20), the same centre that WorldCenter works out from the grid.
        if (levelObject) piece->SetParent(levelObject, false);
        piece->SetLocalPosition(engine::Vec3{8.0f * xT + kHalfCell, -8.0f * yT - kHalfCell, kBorderDepth});
    }
    // Recorded even when no piece could be made. The empty handle is skipped elsewhere, and the
    // matching name stops the next refresh from trying again.
    record.go = piece;
    m_BorderTiles.push_back(std::move(record));
}

// Sets this cell alight and passes the fire to its four sides. It does nothing while the grid's
// object is inactive or when the dirt at this place isn't coal.
void DiggableTile::BurnAndSpreadSpreadFireAround()
{
    if (!m_TileGrid || !m_TileGrid->GetObjectPtr() || !m_TileGrid->GetObject().ActiveInHierarchy()) return;
    const DiggableTile* here = m_TileGrid->GetDiggableTile(xT, yT, true);
    if (!here || here->SetId() != DiggableTileSet::COAL) return;
    // Marked before the fire is passed on, so a neighbour doing the same doesn't hand it back to
    // this cell.
    m_Burnt = true;
    if (std::find(m_TileGrid->m_TilesOnFire.begin(), m_TileGrid->m_TilesOnFire.end(), this) ==
        m_TileGrid->m_TilesOnFire.end()) {
        m_TileGrid->m_TilesOnFire.push_back(this);
    }
    for (int side : kSides) {
        const Int2 o = NeighbourOffset(side);
        const DiggableTile* n = m_TileGrid->GetDiggableTile(xT + o.x, yT + o.y, false);
        // Cells that a flood fill has already scheduled keep that schedule and aren't lit from
        // here as well.
        if (n && !n->m_ScheduledToBeBurntByFloodFill && !n->m_Burnt) m_TileGrid->SpreadFireFromPosition(xT + o.x, yT + o.y);
    }
}

// Walks through connected coal by recursion and gives each cell a burn delay that grows with its
// distance from (x, y). list collects the cells this fill will burn, flagList those it has
// visited.
void DiggableTile::SpreadFireFromPositionInstantly(int x, int y, TileGrid& tileGrid, std::vector<DiggableTile*>& list,
                                                   std::vector<DiggableTile*>& flagList, bool initCount,
                                                   const CircularFloodFill* owner)
{
    // Shared by the whole recursion, so only the outermost call may pass initCount as true. It
    // limits both the number of calls and their depth to kMaxCells; calls that land on other dirt
    // count as well.
    static int safeCount = 0;
    if (initCount) {
        safeCount = 0;
    } else if (safeCount > CircularFloodFill::kMaxCells - 1) {
        return;
    }
    ++safeCount;
    if (!m_TileGrid) return;
    const DiggableTile* here = m_TileGrid->GetDiggableTile(xT, yT, true);
    if (here != this || SetId() != DiggableTileSet::COAL) return;
    // Nothing in this method clears m_InstantFloodFilled again; flagList tells the caller which
    // cells carry it.
    if (std::find(flagList.begin(), flagList.end(), this) == flagList.end()) flagList.push_back(this);
    m_InstantFloodFilled = true;

    const DiggableTile* start = tileGrid.GetDiggableTile(x, y, false);
    // With no dirt at the starting place the distance is 0 and the cell burns without delay.
    const engine::Vec2 from = start ? start->WorldCenter() : WorldCenter();
    const engine::Vec2 d = WorldCenter() - from;
    // Measured in a straight line, not along the coal. Three cells across and four down are 24 and
    // 32 units, so 40 units are divided by kUnitsPerStep.
    const float delay = std::sqrt(d.x * d.x + d.y * d.y) / CircularFloodFill::kUnitsPerStep;
    // A negative timer means that no fill has claimed the cell. Otherwise the sooner fill wins: a
    // delay of 6 replaces a timer of 10, and one of 12 leaves it alone.
    if (m_DelayedBurnTimer < 0.0f || m_DelayedBurnTimer >= delay) {
        if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
        m_DelayedBurnTimer = delay;
        const std::vector<CircularFloodFill*>& fills = CircularFloodFill::Running();
        for (size_t i = fills.size(); i-- > 0;) {
            // The other running fills drop the cell, so it isn't burnt a second time on their
            // schedule.
            if (fills[i] != owner) std::erase(fills[i]->m_Tiles, this);
        }
    }
    // Runs even when an earlier fill kept this cell, as cells further on may still be reached
    // sooner by this one.
    for (int side : kSides) {
        const Int2 o = NeighbourOffset(side);
        DiggableTile* n = m_TileGrid->GetDiggableTile(xT + o.x, yT + o.y, false);
        if (n && !n->m_InstantFloodFilled && !n->m_Burnt) {
            n->SpreadFireFromPositionInstantly(x, y, tileGrid, list, flagList, false, owner);
        }
    }
}


// Puts this cell and all dirt joined to it by its sides into one group, whatever set it belongs
// to. Without a given group it makes one that stands still, and returns null if there is no level
// or the template gives no group.
MovingDiggableTileGroup* DiggableTile::FloodTileForMovingGroup(MovingDiggableTileGroup* group)
{
    if (!group) {
        if (!m_Level) return nullptr;
        engine::SceneObject* object = engine::Templates::TryInstantiate(MovingDiggableTileGroup::kTemplateName, {},
                                                                        &m_Level->LevelObject());
        group = object ? object->GetComponent<MovingDiggableTileGroup>() : nullptr;
        if (!group) return nullptr;
        group->m_MoveSpeed = 0.0f;
        group->m_Direction = MovingProperty::DIRECTION::RIGHT;
        group->m_UpdateFrequency = 2;
        group->m_Level = IMovingLevel::Of(m_Level->LevelObject());
    }
    // Left, right, above, below, depth first: a cell joins when it is reached, so the group's cell
    // list keeps the order of a recursive fill (kept on an explicit stack for large bodies).
    static constexpr Int2 kSides[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    struct Frame {
        DiggableTile* cell;
        size_t nextSide;
    };
    // The flag is set on joining, not on leaving the stack, so a cell reached from two sides joins
    // once. It is not cleared here, so cells flagged by an earlier fill are passed over.
    auto join = [group](DiggableTile& cell) {
        cell.m_MovingDiggableTileGroup = group;
        group->m_DiggableTiles.push_back(&cell);
        cell.m_HasBeenFloodFilledForPath = true;
    };
    join(*this);
    std::vector<Frame> stack{{this, 0}};
    while (!stack.empty()) {
        Frame& top = stack.back();
        // All four sides are done, so the walk steps back to the cell it came from.
        if (top.nextSide == std::size(kSides)) {
            stack.pop_back();
            continue;
        }
        // The cell and side are copied out and the counter moved on before the push below, which
        // may move the stack's storage and leave top dangling.
        DiggableTile* cell = top.cell;
        const Int2 side = kSides[top.nextSide++];
        DiggableTile* next = cell->m_TileGrid ? cell->m_TileGrid->GetDiggableTile(cell->xT + side.x, cell->yT + side.y, true)
                                              : nullptr;
        if (!next || next->m_HasBeenFloodFilledForPath) continue;
        // In a 2 by 2 patch entered at its top left, the order is top left, top right, bottom
        // right, bottom left.
        join(*next);
        stack.push_back({next, 0});
    }
    return group;
}

// Answers only for the first cell of an undivided block, so the block's shared picture is started
// once and not by each of its cells.
Animated* DiggableTile::TopVariationAnimator() const
{
    DiggableBigTile* block = m_BigTile.Get();
    if (!block || block->m_Divided || block->m_DiggableTiles[0] != this) return nullptr;
    engine::SceneObject* top = block->m_TopVariationObject.Get();
    return top ? top->GetComponentInChildren<Animated>(true) : nullptr;
}

Animated* DiggableTile::BlockTopAnimator() const
{
    // Putting the spikes away reaches the block's picture from any of its cells, whole or divided.
    DiggableBigTile* block = m_BigTile.Get();
    engine::SceneObject* top = block ? block->m_TopVariationObject.Get() : nullptr;
    return top ? top->GetComponentInChildren<Animated>(true) : nullptr;
}

// From here until RetractSpikes or ResetSpikes the inside of the cell counts as deadly.
void DiggableTile::TriggerSpikes()
{
    ForEachSpike(m_BorderTiles, [](DirtSpike& spike) { spike.Trigger(); });
    if (Animated* top = TopVariationAnimator()) top->PlayAnimation("spike out", true);
    m_InsideIsDeadly = true;
}

void DiggableTile::RetractSpikes()
{
    ForEachSpike(m_BorderTiles, [](DirtSpike& spike) { spike.Retract(); });
    // Uses BlockTopAnimator because the block may have been divided since the spikes came out;
    // TopVariationAnimator would then give null and leave the picture with its spikes out.
    if (Animated* top = BlockTopAnimator()) top->PlayAnimation("spike in", true);
    m_InsideIsDeadly = false;
}

// Goes straight back to idle without the "spike in" animation.
void DiggableTile::ResetSpikes()
{
    ForEachSpike(m_BorderTiles, [](DirtSpike& spike) { spike.Reset(); });
    if (Animated* top = BlockTopAnimator()) top->PlayAnimation("idle", true);
    m_InsideIsDeadly = false;
}

// Changes only what is shown: m_InsideIsDeadly stays as it is until the spikes really come out.
void DiggableTile::SpikeWarning(bool fast)
{
    ForEachSpike(m_BorderTiles, [fast](DirtSpike& spike) { spike.Warning(fast); });
    if (Animated* top = TopVariationAnimator()) top->PlayAnimation(fast ? "warning fast" : "warning", true);
}
