/*
 * Digs holes in the tile terrain and reports what was hit. Both forms of Dig lead to
 * CheckTileCollisions, which looks for colliders in the area, cuts big blocks into cells, hits the
 * cells that may go and then tidies the edges around the hole. All digs share one result buffer,
 * so a lock lets only one run at a time; a dig asked for meanwhile is queued and repeated at the
 * next fixed step. The service is reached through Instance, which creates it from its template on
 * first use.
 */
#include "player/hero/Vazovi.hpp"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/generator/SpecialRoomType.hpp"
#include "player/hero/links/IDigDestructible.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "terrain/tiles/DiggableBigTile.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/TileGrid.hpp"

namespace {
constexpr float kCell = static_cast<float>(TileGrid::kCellSize);
constexpr float kCellRounding = 0.1f;   // tile objects sit at cell centres; this absorbs float drift
// Stands for "no limit": a row or column beyond any the level is expected to have, so the
// comparisons need no extra flag.
constexpr int kNoLimit = 100000;
// Even a tiny dig tidies at least this many cells each way, because removing one cell changes the
// look of its neighbours.
constexpr int kMinTidyRange = 2;
constexpr float kSpikeWarningBox = 40.0f;
constexpr uint32_t kMovingSets = DiggableTileSet::MOVING_SET_1 | DiggableTileSet::MOVING_SET_2;

// Columns count to the right and rows count downwards from the level origin, so a larger row lies
// deeper.
struct Cell {
    int column = 0;
    int row = 0;
};

// The cell of a collider: from its object's position relative to the level origin.
Cell CellOf(const engine::Collider& collider, engine::Vec2 origin)
{
    const engine::Vec2 p = collider.GetObject().Position2D();
    Cell c;
    c.column = static_cast<int>((p.x - origin.x + kCellRounding) / kCell);
    const float d = origin.y - p.y;
    // A cast to int cuts towards zero, so points above the origin need the extra -1. With cells of
    // 16, an object 40 below gives 40.1 / 16 = row 2, while one 8 above gives -8.1 / 16 = 0, then
    // row -1. Without it that object would share row 0 with the first row below.
    c.row = d >= 0.0f ? static_cast<int>((d + kCellRounding) / kCell) : static_cast<int>((d - kCellRounding) / kCell) - 1;
    return c;
}

bool IsDigTagged(const engine::SceneObject& object)
{
    return object.CompareTag(Vazovi::DIRT_TAG) || object.CompareTag(Vazovi::DESTRUCTIBLE_TAG);
}

// 0 digs every set that does not insist on its own id; any other mask digs the sets sharing a bit.
bool PassesId(const DiggableTileSet* set, uint32_t diggableId)
{
    // A tile or block without a set never passes, whatever the mask.
    if (!set) return false;
    if (diggableId == 0) return !set->m_DigOnlyWithSameID;
    // Mask and id are compared bit by bit: a mask of 0b0110 digs a set with id 0b0010 but not one
    // with 0b1000.
    return (static_cast<uint32_t>(set->m_Id) & diggableId) != 0;
}

uint32_t SetBits(const DiggableTileSet* set) { return set ? static_cast<uint32_t>(set->m_Id) : 0u; }

bool HasBreakHardDirt(const Player* player) { return player && player->BUFF_BREAK_HARD_DIRT; }

// One buffer for all digs. Each query writes over it, and only the entries below the count it
// returned are valid.
std::vector<engine::Collider*> s_DigResults;
// Keeps the missing template from being logged on every call; finding the service again clears it.
bool s_MissingTemplateLogged = false;
} // namespace

void Vazovi::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        Vazovi& service = root.AddComponent<Vazovi>();
        // The layers are set here because Instance builds its query filter from them after
        // creating the object.
        service.m_DiggingLayer = engine::Layers::GetMask({"Default", "Solid", "Diggable ground", "Dirt", "Destructible"});
    });
}

std::vector<engine::Collider*>& Vazovi::DigResults() { return s_DigResults; }

// Returns the running service or creates it from the template. The result is null when the
// template is missing or lacks the component, so callers have to test it.
Vazovi* Vazovi::Instance()
{
    if (m_Instance) return m_Instance;
    engine::SceneObject* object =
        engine::Templates::Has(kTemplateName) ? engine::Templates::TryInstantiate(kTemplateName) : nullptr;
    Vazovi* service = object ? object->GetComponent<Vazovi>() : nullptr;
    if (!service) {
        if (!s_MissingTemplateLogged) {
            engine::Log::Error("digging service: template \"" + std::string(kTemplateName) +
                               "\" is missing or has no Vazovi; nothing is dug");
            s_MissingTemplateLogged = true;
        }
        // An object without the component is removed again; otherwise every further call would
        // leave another one in the scene.
        if (object) engine::Destroy(object);
        return nullptr;
    }
    s_MissingTemplateLogged = false;
    m_Instance = service;
    // The filter copies the layer mask at this moment, so later changes to m_DiggingLayer do not
    // reach the queries.
    service->m_DigFilter = engine::QueryFilter{service->m_DiggingLayer, true};
    // The buffer gets its full size up front, because a query only fills the room it is given. Its
    // size therefore limits how many colliders one dig can see.
    if (s_DigResults.empty()) s_DigResults.assign(digResultMaxSize, nullptr);
    return service;
}

void Vazovi::OnAwake()
{
    if (s_DigResults.empty()) s_DigResults.assign(digResultMaxSize, nullptr);
}

void Vazovi::OnDestroy()
{
    // Only the registered service clears the pointer, so destroying a second one leaves the first
    // in use.
    if (m_Instance == this) m_Instance = nullptr;
    // No collider of the old scene stays referenced.
    for (int i = 0; i < digResultMaxUsed && i < static_cast<int>(s_DigResults.size()); ++i) s_DigResults[i] = nullptr;
    // The mark restarts with the emptied buffer. It records the largest count any query returned,
    // so the loop above need not visit entries beyond it.
    digResultMaxUsed = 0;
}

// ---------------------------------------------------------------- the two forms and the queue

Vazovi::DigData Vazovi::Dig(engine::Vec3 position, ITerrainLevel* level, float radius, bool circle, bool detectOnly,
                            uint32_t diggableId, Player* player, engine::SceneObject* digObject)
{
    // A dig set off from within another dig would overwrite the shared buffer while the outer
    // loops still read it. It is queued instead, and the caller gets an empty result, as if
    // nothing had been hit.
    if (m_Locked) {
        DeferredDig d;
        d.position = position;
        d.level = level;
        d.radius = radius;
        d.circle = circle;
        d.detectOnly = detectOnly;
        d.diggableId = diggableId;
        d.player = player;
        d.digObject = digObject;
        Defer(d);
        return {};
    }
    m_ForceDustPuff = true;
    m_MinDustPuffs = 3;
    m_NumDustPuffs = 0;
    // The radius also gives a square twice its size, used when circle is false: a radius of 12
    // then digs a box of 24 by 24.
    return CheckTileCollisions(position, level, radius, {2.0f * radius, 2.0f * radius}, circle, detectOnly, diggableId,
                               player, digObject);
}

Vazovi::DigData Vazovi::Dig(engine::Vec3 position, ITerrainLevel* level, engine::Vec2 size, bool detectOnly,
                            uint32_t diggableId, int minDustPuffs, Player* player, engine::SceneObject* digObject)
{
    if (m_Locked) {
        DeferredDig d;
        d.rectangle = true;
        d.position = position;
        d.level = level;
        d.size = size;
        d.detectOnly = detectOnly;
        d.diggableId = diggableId;
        d.minDustPuffs = minDustPuffs;
        d.player = player;
        d.digObject = digObject;
        Defer(d);
        return {};
    }
    // A minimum of zero or less turns the forced dust off, unlike the radius form above, which
    // always asks for three puffs.
    m_ForceDustPuff = minDustPuffs > 0;
    m_MinDustPuffs = minDustPuffs;
    m_NumDustPuffs = 0;
    return CheckTileCollisions(position, level, 0.0f, size, false, detectOnly, diggableId, player, digObject);
}

// Keeps a dig for the next fixed step. The queue is bounded, so digs that keep setting each other
// off cannot make it grow without end; beyond the limit a dig is dropped with a warning.
void Vazovi::Defer(const DeferredDig& dig)
{
    if (m_Deferred.size() >= kMaxDeferredDigs) {
        engine::Log::Warning("digging service: " + std::to_string(kMaxDeferredDigs) +
                             " digs already wait for the next step; this one is dropped");
        return;
    }
    m_Deferred.push_back(dig);
    // The level's object is remembered beside the level pointer, so ScheduleDigCor can tell
    // whether the level still exists before using it.
    if (dig.level) m_Deferred.back().levelObject = &dig.level->LevelObject();
    // One routine serves the whole queue: later digs join the one already waiting.
    if (!m_ScheduleRoutine) m_ScheduleRoutine = StartRoutine(ScheduleDigCor());
}

engine::Routine Vazovi::ScheduleDigCor()
{
    co_await engine::NextFixedStep();
    // Cleared before the digs run, so that a dig deferred by one of them starts a new routine
    // instead of relying on this one, which is about to end.
    m_ScheduleRoutine = {};
    // Digs these set off wait for the step after.
    std::vector<DeferredDig> due;
    // Swapping empties the queue and leaves a private list to walk through, so Defer can add to
    // m_Deferred without disturbing the loop.
    due.swap(m_Deferred);
    for (const DeferredDig& d : due) {
        // A level gone with its scene takes its digs along.
        if (!d.level || !d.levelObject) continue;
        if (d.rectangle) {
            // The hero and the digging object are looked up again now. One that vanished while the
            // dig waited arrives as null, and the dig goes ahead without it.
            Dig(d.position, d.level, d.size, d.detectOnly, d.diggableId, d.minDustPuffs, d.player.Get(), d.digObject.Get());
        } else {
            Dig(d.position, d.level, d.radius, d.circle, d.detectOnly, d.diggableId, d.player.Get(), d.digObject.Get());
        }
    }
}

// ---------------------------------------------------------------- the dig

namespace {
// Walks up the parents, so the root itself and anything below it at any depth count as part of it.
bool IsPartOf(const engine::SceneObject& object, const engine::SceneObject& root)
{
    for (const engine::SceneObject* at = &object; at; at = at->Parent()) {
        if (at == &root) return true;
    }
    return false;
}
} // namespace

// Fills the shared buffer with the colliders in the area and returns their number, or 0 when there
// is no world. CheckTileCollisions calls it twice, and the second call replaces the first one's
// results.
int Vazovi::Query(engine::Vec2 center, float radius, engine::Vec2 size, bool circle)
{
    engine::World* world = engine::World::Current();
    if (!world) return 0;
    engine::Physics& physics = engine::Physics::Of(*world);
    std::span<engine::Collider*> out(s_DigResults.data(), s_DigResults.size());
    const int n = circle ? physics.OverlapCircle(center, radius, m_DigFilter, out)
                         : physics.OverlapBox(center, size, 0.0f, m_DigFilter, out);
    // Remembers the highest count so far, so OnDestroy knows how much of the buffer may hold
    // colliders.
    digResultMaxUsed = std::max(digResultMaxUsed, n);
    return n;
}

// Works in two passes over the same area. The first cuts big blocks into cells, triggers dirt-like
// objects and notes where hard dirt stops the hero; the second hits the single cells. Tidying
// comes last, when it is settled which cells remain. With detectOnly it returns after the first
// pass at the latest and changes nothing.
Vazovi::DigData Vazovi::CheckTileCollisions(engine::Vec3 position, ITerrainLevel* level, float radius,
                                            engine::Vec2 size, bool circle, bool detectOnly, uint32_t diggableId,
                                            Player* player, engine::SceneObject* digObject)
{
    DigData result;
    TileGrid* grid = level ? level->FrontTileGrid() : nullptr;
    if (!grid) {
        engine::Log::Error("digging service: a dig without a level or grid; nothing is dug");
        return result;
    }
    if (s_DigResults.empty()) s_DigResults.assign(digResultMaxSize, nullptr);
    // From here on every return has to release the lock; one that forgot would leave all later
    // digs waiting in the queue.
    m_Locked = true;
    const engine::Vec2 center{position.x, position.y};
    int n = Query(center, radius, size, circle);

    // Orientation: the hero's side digs stop at hard dirt sideways, every other hero dig downwards.
    enum class Facing { NONE, VERTICAL, RIGHT, LEFT };
    Facing facing = Facing::NONE;
    if (player) {
        // The direction is read from the name of the hero's current animation, so side digs depend
        // on "side" being part of that name. Digs without a hero keep NONE and set no limits.
        if (player->GetCurrentAnimation().find("side") != std::string::npos) {
            facing = player->m_GoingRight ? Facing::RIGHT : Facing::LEFT;
        } else {
            facing = Facing::VERTICAL;
        }
    }
    int rowLimit = kNoLimit, rightLimit = kNoLimit, leftLimit = -kNoLimit;
    bool blocking = false;
    const engine::Vec2 origin = level->LevelObject().Position2D();
    const StageController* stage = StageController::Instance();
    const Player* stageHero = stage && stage->m_Player ? stage->m_Player : player;
    // Dirt-like objects have no tile set of their own, so they react like normal dirt: to a mask
    // of 0 or one that includes NORMAL.
    const bool diggableNormal = diggableId == 0 || (diggableId & DiggableTileSet::NORMAL) != 0;

    // First pass: blocks and hard dirt, dirt-like objects.
    std::vector<DiggableBigTile*> divided;
    bool anyFound = false;
    for (int i = 0; i < n; ++i) {
        engine::Collider* collider = s_DigResults[i];
        if (!collider || !IsDigTagged(collider->GetObject())) continue;
        const Cell c = CellOf(*collider, origin);
        if (DiggableTile* tile = grid->GetDiggableTile(c.column, c.row, false)) {
            result.movingTileGroupInDig = tile->m_MovingDiggableTileGroup;
            // For a probe the first dirt tile settles the answer, before any block is cut or any
            // object triggered.
            if (detectOnly) {
                m_Locked = false;
                DigData probe;
                probe.digging = true;
                probe.movingTileGroupInDig = tile->m_MovingDiggableTileGroup;
                return probe;
            }
            anyFound = true;
            // Dirt that holds (a locked room's, hard dirt without the breaking buff) is never dug.
            const bool holds = tile->m_Indestructible && !(player && HasBreakHardDirt(stageHero) && tile->m_IsHardDirt);
            if (tile->m_Indestructible) {
                switch (facing) {
                case Facing::VERTICAL: rowLimit = std::min(rowLimit, c.row - 1); break;
                case Facing::RIGHT: rightLimit = std::min(rightLimit, c.column - 1); break;
                case Facing::LEFT: leftLimit = std::max(leftLimit, c.column - 1); break;
                case Facing::NONE: break;
                }
                blocking = holds;
            }
            // A block already divided is neither cut nor listed again. Its set is still added to
            // dirtIDs, even if the mask keeps this dig from cutting it, so the caller learns what
            // was touched.
            if (DiggableBigTile* block = tile->m_BigTile.Get()) {
                if (!block->m_Divided && PassesId(block->m_DiggableTileSet, diggableId)) {
                    block->Divide(false);
                    divided.push_back(block);
                    // Cutting a block into its cells digs only when a cell may go: a block that
                    // holds would carry the digger down into it.
                    if (!holds) result.digging = true;
                }
                result.dirtIDs |= SetBits(block->m_DiggableTileSet);
            }
        }
        IDigDestructible* destructible = collider->GetObject().GetComponent<IDigDestructible>();
        if (destructible && destructible->DirtBehaviour() && diggableNormal && !DisableHittingDestructibles) {
            if (detectOnly) {
                m_Locked = false;
                DigData probe;
                probe.digging = true;
                probe.movingTileGroupInDig = result.movingTileGroupInDig;
                return probe;
            }
            anyFound = true;
            destructible->SetPlayer(player);
            // With DisableHitting the object is not triggered, yet the dig still counts as
            // digging.
            if (!DisableHitting) destructible->TriggerEventForDirtBehaviour(player, digObject);
            result.digging = true;
            // Only solid colliders can hold the digger up, so triggers do not ask for it.
            if (destructible->KeepsDiggerOnTop() && !collider->IsTrigger()) result.keepDiggerOnTop = true;
        }
    }
    (void)anyFound;
    // A probe that gets this far found neither dirt nor a dirt-like object, so its answer is the
    // empty result.
    if (detectOnly) {
        m_Locked = false;
        return {};
    }

    // Second pass over the same area: the divided blocks now show their cells.
    if (!divided.empty()) {
        // The cells were only just created or switched on, so physics has to take in their places
        // before the second query can find them.
        if (engine::World* world = engine::World::Current()) engine::Physics::Of(*world).SyncTransforms();
    }
    n = Query(center, radius, size, circle);
    int deepestRow = 0;
    bool spikeWarning = false;
    for (int i = 0; i < n; ++i) {
        engine::Collider* collider = s_DigResults[i];
        if (!collider) continue;
        // The digging object's own body is not the ground it digs (a mobile gear resting on dirt).
        if (digObject && IsPartOf(collider->GetObject(), *digObject)) continue;
        const Cell c = CellOf(*collider, origin);
        DiggableTile* tile = grid->GetDiggableTile(c.column, c.row, false);
        // Rows grow downwards, so this ends with the height of the deepest whole tile from row 1
        // on. It comes before the tests below, so tiles that stay undug count as well.
        if (tile && !tile->m_IsTriangle && c.row > deepestRow) {
            result.lowestTilePosY = collider->GetObject().Position().y;
            result.hitDirtTile = true;
            deepestRow = c.row;
        }
        if (!IsDigTagged(collider->GetObject()) || !tile) continue;
        const bool breakable = player && HasBreakHardDirt(player) && tile->m_IsHardDirt;
        if (tile->m_Indestructible) result.hitIndestructible = true;
        if (breakable) result.hitIndestructible = false;
        // Indestructible dirt stays, except hard dirt met by a hero with the breaking buff, which
        // goes on like any other tile.
        if (tile->m_Indestructible && !breakable) continue;
        if (blocking) {
            // A holding tile in row 8 has set the limit to 7, so row 7 and everything deeper stays
            // while row 6 and above may go. The row resting on the hard dirt is thus kept too.
            if (facing == Facing::VERTICAL && c.row >= rowLimit) continue;
            if (facing == Facing::RIGHT && c.column >= rightLimit) continue;
            if (facing == Facing::LEFT && c.column <= leftLimit) continue;
        }
        if (!PassesId(tile->m_DiggableTileSet, diggableId)) {
            // Dirt outside the mask is reported but not dug, so the caller can see which set was
            // in the way.
            result.dirtIDs |= SetBits(tile->m_DiggableTileSet);
            continue;
        }
        result.movingTileGroupInDig = tile->m_MovingDiggableTileGroup;
        // The shape and the set are read before the hit, so the result describes the dirt as it
        // was found.
        const bool triangle = tile->m_IsTriangle;
        const DiggableTileSet* set = tile->m_DiggableTileSet;
        if (!DisableHitting) {
            engine::SceneObject* cellObject = tile->Object();
            tile->HitTile(digObject, false);
            // The cell's collider goes at once, not with the object at the end of the frame:
            // what runs later in this step (ledge tests, the next dig) must see the hole.
            if (cellObject && cellObject->ActiveSelf()) cellObject->SetActive(false);
        }
        // Triangle corners are hit like other tiles but do not count as digging, since they are
        // only trimmings at the edge of whole cells.
        if (!triangle) result.digging = true;
        result.dirtIDs |= SetBits(set);
        // Spiky dirt warns only when the dig is on screen. The flag is acted on once after the
        // loop, however many spiky cells were hit.
        if (tile->m_DiggableTileSet && tile->m_DiggableTileSet->m_Id == DiggableTileSet::SPIKY && !triangle &&
            CameraController::IsOnScreen(position, engine::Vec3{kSpikeWarningBox, kSpikeWarningBox, 0.0f}) ==
                CameraController::OnScreenState::OnScreen) {
            spikeWarning = true;
        }
    }

    // Quarters of divided blocks that stayed get their texture.
    for (DiggableBigTile* block : divided) {
        for (DiggableTile* cell : block->m_DiggableTiles) {
            // Cells hit in the second pass may have lost their object, and a block may have empty
            // places; neither needs a texture.
            if (!cell || !cell->HasObject() || !cell->m_DiggableTileSet) continue;
            if (cell->m_DiggableTileSet->m_UseUVCoordinatesFromBigTile) {
                cell->CalculateUVCoordinatesFromBigTile();
            } else {
                cell->CalculateUVCoordinatesFromGlobalPosition();
            }
        }
    }

    // Tidy the surroundings.
    int rangeX, rangeY;
    if (circle) {
        // Half the dug area in cells, rounded up. With cells of 16, a radius of 40 gives 2.5, so
        // 3, while a radius of 10 gives 1 and is raised to the minimum of 2.
        rangeX = rangeY = std::max(static_cast<int>(std::ceil(radius / kCell)), kMinTidyRange);
    } else {
        rangeX = std::max(static_cast<int>(std::ceil(size.x / 2.0f / kCell)), kMinTidyRange);
        rangeY = std::max(static_cast<int>(std::ceil(size.y / 2.0f / kCell)), kMinTidyRange);
    }
    // The centre's cell, with y turned round because rows count downwards. With cells of 16 and
    // the origin at (0, 0), a dig at (40.7, -35.2) gives 40 / 16 = column 2 and 35 / 16 = row 2.
    const int cx = static_cast<int>(std::trunc(position.x - origin.x)) / TileGrid::kCellSize;
    const int cy = static_cast<int>(std::trunc(origin.y - position.y)) / TileGrid::kCellSize;
    // Two rounds, the second one cell wider: removing stray tiles can leave others standing alone.
    // Both come before corners and borders, which have to follow the tiles that finally remain.
    DiggableTile::RemoveIsolatedTilesFromPosition(*level, cx, cy, rangeX + 1, rangeY + 1);
    DiggableTile::RemoveIsolatedTilesFromPosition(*level, cx, cy, rangeX + 2, rangeY + 2);
    // True when at least one set was touched and none lies outside the two moving ones. A single
    // other bit, or an empty dirtIDs, makes it false.
    const bool onlyMoving = result.dirtIDs != 0 && (result.dirtIDs & ~kMovingSets) == 0;
    // In a vault this also needs a hero: a dig there without one passes false even when only
    // moving dirt was touched.
    const bool withinLevelOnly = onlyMoving && (level->SpecialRoomType() != static_cast<int>(SpecialRoomType::VAULT) || player);
    grid->AddTriangleCornersFromPosition(cx, cy, rangeX + 1, rangeY + 1, false, withinLevelOnly);
    DiggableTile::GenerateBordersFromPosition(*level, cx, cy, rangeX + 2, rangeY + 2, false, withinLevelOnly);

    // The warning goes out while the lock is still held, so a dig started by a listener is queued
    // for the next step instead of running inside this one.
    if (spikeWarning) {
        if (StageController* stage = StageController::Instance()) stage->AllDirtSpikesStartWarning();
        OnDirtSpikesWarning.Invoke();
    }
    m_Locked = false;
    return result;
}
