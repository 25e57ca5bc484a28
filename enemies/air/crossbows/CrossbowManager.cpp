/*
 * Builds the threat in the scene and runs it each fixed step. InitThreatInLevel decides whether a
 * level qualifies and builds the set once: four chain ends, an anchor and the crossbows parented
 * to it. OnFixedUpdate then lays the tiles, moves the anchor after the camera, scrolls the tiles
 * along the chains and passes the cycle's answers on to the crossbows. Both tile lists must stay
 * sorted from top to bottom, because scrolling takes the front as the highest tile and the back as
 * the lowest. RemoveCrossbows takes the set down so that a later init can build a new one.
 */
#include "enemies/air/crossbows/CrossbowManager.hpp"

#include <algorithm>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "enemies/air/crossbows/Crossbow.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/LevelTracking.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "terrain/TileGrid.hpp"

namespace {
constexpr float kCell = 8.0f;
constexpr int kTopRow = 4;
constexpr int kStartTopRow = -14;
constexpr int kChainColumn = 6;
constexpr int kBottomRowAboveEdge = 5;
constexpr float kScrollMargin = 64.0f;
constexpr float kShakeX = 13.0f;

// Goes by the object's name: any level with "start" in it counts, and a null level does not.
bool IsStartLevel(const Level* level) { return level && level->GetObject().Name().find("start") != std::string::npos; }

Level* LevelOf(const TileGrid* grid) { return grid ? grid->GetLevel() : nullptr; }

// The top-left corner of cell (x, y) of a level, in the world.
engine::Vec2 CellCorner(const Level& level, int x, int y)
{
    const engine::Vec3 p = level.GetObject().Position();
    // Rows count downward while world y grows upward, hence the minus: row 4 lies 32 below the
    // level's position, row -14 lies 112 above it.
    return {p.x + kCell * static_cast<float>(x), p.y - kCell * static_cast<float>(y)};
}

float CameraY()
{
    const CameraController* camera = CameraController::Instance();
    return camera ? camera->GetFloatPosition().y : 0.0f;
}

float HalfHeight()
{
    const CameraController* camera = CameraController::Instance();
    return camera ? camera->HEIGHT : 0.0f;
}

// One side's window of tiles scrolls along the chain: a tile left far above the view goes under the
// last one while the chain reaches that far, and one far below goes over the first.
void ScrollChainSide(std::vector<engine::Handle<CrossbowChainTile>>& tiles, float topEndY, float bottomEndY, float cameraY,
                     float height)
{
    auto move = [](CrossbowChainTile& tile, engine::Vec2 at) {
        engine::SceneObject& o = tile.GetObject();
        o.SetPosition(engine::Vec3{at.x, at.y, o.Position().z});
        // The new place may belong to another level, so the grid used for the shadow has to be
        // looked up again.
        tile.RefreshTileGrid();
    };
    if (tiles.size() < 2) return;
    CrossbowChainTile* first = tiles.front().Get();
    CrossbowChainTile* last = tiles.back().Get();
    if (!first || !last) return;
    const float reach = height + kScrollMargin;
    const float firstY = first->GetObject().Position().y;
    const float lastY = last->GetObject().Position().y;
    const float below = lastY - CrossbowChainLaying::kTileLength;
    // The free place must be at least one tile length above the bottom end. With the last tile at
    // 100 and the end at 68, the new y is 84 and 84 - 68 = 16 just passes; an end at 69 would stop
    // the move.
    if (firstY - cameraY > reach && below - bottomEndY >= CrossbowChainLaying::kTileLength) {
        move(*first, {last->GetObject().Position().x, below});
        // Rotating by one makes the moved tile the back of the list and keeps the order from top
        // to bottom. At most one tile per direction moves in a call.
        std::rotate(tiles.begin(), tiles.begin() + 1, tiles.end());
    }
    // Read again because the rotation above may have changed which tiles are at the ends.
    first = tiles.front().Get();
    last = tiles.back().Get();
    if (!first || !last) return;
    const float topY = first->GetObject().Position().y;
    if (cameraY - last->GetObject().Position().y > reach && topEndY - topY >= CrossbowChainLaying::kTileLength) {
        move(*last, {first->GetObject().Position().x, topY + CrossbowChainLaying::kTileLength});
        std::rotate(tiles.rbegin(), tiles.rbegin() + 1, tiles.rend());
    }
}
}  // namespace

// ---------------------------------------------------------------- chain tile

void CrossbowChainTile::RefreshTileGrid()
{
    const Level* level = TrackCurrentLevel::GetLevelAtPosition(GetObject().Position2D());
    // Becomes null where no level lies at the tile, and OnFixedUpdate then leaves the shadow as it
    // is.
    curTileGrid = level ? level->FrontGrid() : nullptr;
}

void CrossbowChainTile::OnFixedUpdate()
{
    const float y = GetObject().Position().y;
    // Tiles further than the margin outside the view skip the grid lookups; their shadow keeps its
    // last state until they come near again.
    if (!curTileGrid || std::fabs(y - CameraY()) > HalfHeight() + kShadowMargin) return;
    const Level* level = curTileGrid->GetLevel();
    if (!level) return;
    const engine::Vec2 local = GetObject().Position2D() - level->GetObject().Position2D();
    const Int2 cell = TileGrid::GridPositionFromPosition(local);
    // A tile is 16 long and a cell 8, so two cells, one above the other, must both be filled
    // before the shadow shows.
    const bool inFront = curTileGrid->GetAutoTile(cell.x, cell.y) && curTileGrid->GetAutoTile(cell.x, cell.y + 1);
    if (engine::SceneObject* s = shadow.Get(); s && s->ActiveSelf() != inFront) s->SetActive(inFront);
}

// ---------------------------------------------------------------- manager

void CrossbowManager::RegisterOnStage()
{
    StageController::RegisterThreatManager("CrossbowManager", [](engine::SceneObject& stage) {
        // Added disabled: the component does not run its steps until InitThreatInLevel finds a
        // level that qualifies.
        stage.AddComponent<CrossbowManager>().SetEnabled(false);
    });
}

void CrossbowManager::InitThreatInLevel(Level& level)
{
    const StageController* stage = StageController::Instance();
    const Level* current = stage && stage->m_CurrentLevel ? stage->m_CurrentLevel : &level;
    const LevelGenerator* generator = LevelGenerator::Current();
    // The top entrance is asked of the stage's current level, while the special-room, threat value
    // and no-event tests look at the level passed in. The two can differ; they are the same when
    // the stage has no current level.
    const bool qualifies = !GameSessionController::RIDUR_FLYBY_QUICK_LOAD() && StageController::Stage != 0 &&
                           StageController::Theme == StageController::THEME_ID::DK_CASTLE && !level.IsSpecialLevel() &&
                           current->HasTopEntrance() &&
                           (level.m_ContinuousThreat1Value != 0 || (generator && generator->m_ContinuousThreatInStage_1)) &&
                           !level.m_NoEvent;
    if (!qualifies) {
        SetEnabled(false);
        return;
    }
    SetEnabled(true);
    HARDER = generator && generator->m_WellParameters && generator->m_WellParameters->moreContinuousThreat;
    cycle.Enable(HARDER);
    m_Frequency = cycle.Frequency();
    // A set that already exists is kept when the threat is enabled again, so moving between levels
    // of the column does not build a second one.
    if (crossbowInstances.empty()) CreateCrossbows(level);
}

void CrossbowManager::OnReactivate()
{
    isPaused = false;
    const StageController* stage = StageController::Instance();
    const Level* current = stage ? stage->m_CurrentLevel : nullptr;
    // A normal level without a top entrance ends the threat here; with no current level, or in a
    // special room, the crossbows stay and just resume.
    if (current && !current->IsSpecialLevel() && !current->HasTopEntrance()) RemoveCrossbows();
}

bool CrossbowManager::CreateCrossbows(Level& startLevelIn)
{
    Level* startLevel = &startLevelIn;
    int topRow = kTopRow;
    if (IsStartLevel(startLevel)) {
        // From a start level the chains hang from the level below it, beginning 14 rows above that
        // level's top. Without a level below, the start level itself is used with the usual row.
        if (Level* below = startLevel->FrontGrid() ? LevelOf(startLevel->FrontGrid()->m_NextVerticalGrid) : nullptr) {
            startLevel = below;
            topRow = kStartTopRow;
        }
    }
    Level* topLevel = startLevel;
    Level* bottomLevel = startLevel;
    // A level below means the column is walked downward to find the bottom, and the chains are
    // laid from the top. Otherwise this level is the bottom, and the walk goes up to find the top.
    const bool fromTop = startLevel->FrontGrid() && startLevel->FrontGrid()->m_NextVerticalGrid;
    if (fromTop) {
        for (Level* l = startLevel; l;) {
            bottomLevel = l;
            // The connection to the boss ends the chains even if more levels follow; it becomes
            // the bottom level itself.
            if (l->m_SpecialType == SpecialRoomType::BOSS_CONNECTION) break;
            const TileGrid* next = l->FrontGrid() ? l->FrontGrid()->m_NextVerticalGrid : nullptr;
            l = LevelOf(next);
        }
    } else {
        for (Level* l = startLevel; l;) {
            topLevel = l;
            const TileGrid* previous = l->FrontGrid() ? l->FrontGrid()->m_PreviousVerticalGrid : nullptr;
            l = LevelOf(previous);
        }
    }
    // Checked before anything is created, so a false return leaves no half-built set behind.
    if (!bottomLevel || !bottomLevel->FrontGrid()) {
        if (!m_ReportedNoBottom) {
            engine::Log::Error("crossbows: level '" + startLevelIn.GetObject().Name() +
                               "' has no bottom level to hang chains to; no crossbows");
            m_ReportedNoBottom = true;
        }
        return false;
    }
    const int w = startLevel->m_Width;
    const int leftColumn = kChainColumn;
    // Mirrors the left column around column w: a width of 20 gives columns 6 and 34. The insets
    // then push both chains 4 further outward.
    const int rightColumn = 2 * w - kChainColumn;
    ObjectPool* pool = ObjectPool::GetSharedInstance();
    auto end = [pool](std::string_view name, engine::Vec2 at) -> engine::Handle<engine::SceneObject> {
        engine::SceneObject* o = pool ? pool->Create(name, 0, engine::Vec3{at.x, at.y, 0.0f}) : nullptr;
        return engine::Handle<engine::SceneObject>(o);
    };
    const engine::Vec2 tl = CellCorner(*topLevel, leftColumn, topRow) - engine::Vec2{kChainInset, 0.0f};
    const engine::Vec2 tr = CellCorner(*topLevel, rightColumn, topRow) + engine::Vec2{kChainInset, 0.0f};
    const int gridHeight = bottomLevel->FrontGrid()->m_Height;
    const bool tunnel = bottomLevel->m_HasTunnelEntrance;
    // Tunnels and boss connections end the chain at the level's top edge. Otherwise the halving
    // rounds the row down to an even one: heights 40 and 41 both give 2 * (20 - 5) = 30.
    const int bottomRow = tunnel || bottomLevel->m_SpecialType == SpecialRoomType::BOSS_CONNECTION
                              ? 0
                              : 2 * (gridHeight / 2 - kBottomRowAboveEdge);
    const float raise = tunnel ? kTunnelRaise : 0.0f;
    const engine::Vec2 bl = CellCorner(*bottomLevel, leftColumn, bottomRow) + engine::Vec2{-kChainInset, raise};
    const engine::Vec2 br = CellCorner(*bottomLevel, rightColumn, bottomRow) + engine::Vec2{kChainInset, raise};
    chainTL_instance = end(kChainTopPool, tl);
    chainTR_instance = end(kChainTopPool, tr);
    chainBL_instance = end(kChainBottomPool, bl);
    chainBR_instance = end(kChainBottomPool, br);

    laying.Begin(fromTop);
    const float h = HalfHeight();
    // Keeps the view, plus 15, inside the chain's ends when the anchor sits at a limit. With a
    // half height of 100 and ends at 100 and -500, the anchor ranges from -385 to -15. Chains too
    // short for this give a minimum above the maximum, which SnapAnchorToTarget has to handle.
    AnchorMinY = bl.y + h + kAnchorRangeMargin;
    AnchorMaxY = tl.y - h - kAnchorRangeMargin;
    const float anchorY = fromTop ? AnchorMaxY : AnchorMinY;
    anchorLag.emplace(AnchorMinY, AnchorMaxY, anchorY);
    engine::SceneObject& anchor = GetObject().GetScene()->CreateObject(std::string(kAnchorName));
    anchor.SetPosition(engine::Vec3{0.0f, anchorY, 0.0f});
    Anchor = &anchor;

    const float offset = h - Crossbow::kDistFromTopAndBottom;
    for (int i = 0; i < 4; ++i) {
        // Indices run clockwise from the top left: 0 top left, 1 top right, 2 bottom right, 3
        // bottom left. The starting rotations follow as 180, 90, 0 and -90, and CrossbowSlide also
        // relies on 0 and 1 being the top pair.
        const float x = (i == 0 || i == 3) ? tl.x : tr.x;
        const float y = i <= 1 ? anchorY + offset : anchorY - offset;
        engine::SceneObject* o = engine::Templates::TryInstantiate(Crossbow::kTemplate, engine::Vec3{x, y, 0.0f});
        Crossbow* c = o ? o->GetComponent<Crossbow>() : nullptr;
        // A template that fails to give a crossbow is skipped, so the list can hold fewer than
        // four.
        if (!c) continue;
        c->SetStartingRotation(180.0f - 90.0f * static_cast<float>(i));
        c->PositionIndex = i;
        c->manager = this;
        crossbowInstances.emplace_back(c);
        o->SetParent(&anchor, true);
        // Must be read after SetParent, since the local y is measured under the anchor only from
        // then on.
        c->DefaultLocalY = o->LocalPosition().y;
    }
    engine::Log::Info("crossbows: " + std::to_string(crossbowInstances.size()) + " on chains from y " +
                      std::to_string(static_cast<int>(tl.y)) + " down to y " + std::to_string(static_cast<int>(bl.y)));
    return true;
}

CrossbowChainTile* CrossbowManager::GetChainTileFromPool()
{
    for (const engine::Handle<CrossbowChainTile>& tile : chainTilePool) {
        CrossbowChainTile* t = tile.Get();
        // Inactive means free: RemoveCrossbows switches tiles off without destroying them, and
        // they are handed out again here. A new tile is made when none is free, and the result is
        // null if that fails.
        if (t && !t->GetObject().ActiveSelf()) {
            t->GetObject().SetActive(true);
            return t;
        }
    }
    engine::SceneObject* o = engine::Templates::TryInstantiate(CrossbowChainTile::kTemplate);
    CrossbowChainTile* tile = o ? o->GetComponent<CrossbowChainTile>() : nullptr;
    if (tile) chainTilePool.emplace_back(tile);
    return tile;
}

void CrossbowManager::LayChainTiles()
{
    const StageController* stage = StageController::Instance();
    if (!laying.IsLaying() || !stage) return;
    const CrossbowChainLaying::Batch batch = laying.Step(stage->Timer());
    // An empty batch is 0..-1, so the loop does not run on odd stage steps.
    for (int i = batch.first; i <= batch.last; ++i) {
        const float dy = laying.OffsetOf(i);
        auto lay = [&](std::vector<engine::Handle<CrossbowChainTile>>& side, const engine::Handle<engine::SceneObject>& top,
                       const engine::Handle<engine::SceneObject>& bottom) {
            CrossbowChainTile* tile = GetChainTileFromPool();
            if (!tile) return;
            // The sign of the offset tells the end to measure from: laying from the top gives 0,
            // -16, -32 and so on, laying from the bottom gives 16, 32, 48.
            const bool down = dy <= 0.0f;
            const engine::SceneObject* from = down ? top.Get() : bottom.Get();
            const engine::Vec2 at = from ? from->Position2D() + engine::Vec2{0.0f, dy} : engine::Vec2{0.0f, dy};
            tile->GetObject().SetPosition(engine::Vec3{at.x, at.y, 0.0f});
            tile->RefreshTileGrid();
            // Tiles laid upward go in at the front, so both directions leave the list sorted from
            // top to bottom as ScrollChainSide needs.
            if (down) side.emplace_back(tile);
            else side.insert(side.begin(), engine::Handle<CrossbowChainTile>(tile));
        };
        lay(leftChainTile_instances, chainTL_instance, chainBL_instance);
        lay(rightChainTile_instances, chainTR_instance, chainBR_instance);
    }
}

void CrossbowManager::OnFixedUpdate()
{
    // Comes before the checks below, so a pause or a start level does not stop the chains from
    // being laid.
    LayChainTiles();
    const StageController* stage = StageController::Instance();
    if (crossbowInstances.empty() || isPaused || !stage) return;
    const Level* current = stage->m_CurrentLevel;
    // Returns without touching the cycle, so its timer simply stands still in a start level.
    if (IsStartLevel(current)) return;
    const CameraController* camera = CameraController::Instance();
    const bool held = !current || (current->IsSpecialLevel() && current->m_SpecialType != SpecialRoomType::BOSS_CONNECTION) ||
                      !current->HasTopEntrance() || (camera && camera->Panning());
    if (held) {
        // Resets the timer on each held step; a normal cycle therefore has 450 of its 900 steps to
        // go once the hold ends.
        cycle.Hold();
        return;
    }
    // The crossbows ride on the anchor, so it rests while any of them is sliding away.
    if (!AnyCrossbow("hide")) MoveCrossbowsOnChain();
    UpdateChain();
    // The cycle stands still during a volley and counts on from 0 when the last crossbow is done.
    if (AnyShooting()) return;
    switch (cycle.Step(PlayerInRange(), AllCrossbows("idle"))) {
    case CrossbowCycle::Action::SHOW:
        // Crossbows are taken off the anchor before it jumps and put back after, so the jump does
        // not carry them along; they then slide home from where they were.
        for (const auto& c : crossbowInstances) {
            if (Crossbow* cb = c.Get()) cb->GetObject().SetParent(nullptr, true);
        }
        SnapAnchorToTarget();
        for (const auto& c : crossbowInstances) {
            if (Crossbow* cb = c.Get()) {
                cb->GetObject().SetParent(Anchor.Get(), true);
                cb->ShowCrossbow();
            }
        }
        break;
    case CrossbowCycle::Action::SHOOT:
        for (const auto& c : crossbowInstances) {
            if (Crossbow* cb = c.Get()) cb->Shoot();
        }
        break;
    case CrossbowCycle::Action::NONE: break;
    }
}

void CrossbowManager::MoveCrossbowsOnChain()
{
    engine::SceneObject* anchor = Anchor.Get();
    if (!anchor || !anchorLag) return;
    const StageController* stage = StageController::Instance();
    const Player* hero = stage ? stage->GetPlayer(1) : nullptr;
    // Without a hero both flags are false: the anchor can still sink after the camera but cannot
    // rise.
    const bool grounded = hero && hero->Ground() && hero->Ground()->m_Grounded;
    const bool digging = hero && hero->IsMovingWithDigging();
    const engine::Vec3 p = anchor->Position();
    const CrossbowAnchorLag::Result r =
        anchorLag->Step(p.y, CameraY(), grounded, digging, static_cast<float>(engine::Time::FixedDeltaTime()));
    if (r.shake) {
        if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(kShakeX, 0.0f);
    }
    if (r.y != p.y) anchor->SetPosition(engine::Vec3{p.x, r.y, p.z});
}

void CrossbowManager::UpdateChain()
{
    // Scrolling waits for the last batch. Tiles are laid at fixed offsets from a chain end, so
    // moving some earlier could put two in one place.
    if (!laying.AreChainsCreated()) return;
    const float c = CameraY();
    const float h = HalfHeight();
    auto endY = [](const engine::Handle<engine::SceneObject>& end, float fallback) {
        const engine::SceneObject* o = end.Get();
        return o ? o->Position().y : fallback;
    };
    // If an end object is gone, the anchor's limit stands in for it; that lies inside the chain,
    // so tiles stop scrolling sooner.
    ScrollChainSide(leftChainTile_instances, endY(chainTL_instance, AnchorMaxY), endY(chainBL_instance, AnchorMinY), c, h);
    ScrollChainSide(rightChainTile_instances, endY(chainTR_instance, AnchorMaxY), endY(chainBR_instance, AnchorMinY), c, h);
}

void CrossbowManager::SnapAnchorToTarget()
{
    engine::SceneObject* anchor = Anchor.Get();
    if (!anchor) return;
    // std::clamp needs its lower bound not to exceed the upper one, so a reversed range takes the
    // middle instead, the same point CrossbowAnchorLag pins to.
    const float y = AnchorMinY <= AnchorMaxY ? std::clamp(CameraY(), AnchorMinY, AnchorMaxY) : (AnchorMinY + AnchorMaxY) * 0.5f;
    const engine::Vec3 p = anchor->Position();
    anchor->SetPosition(engine::Vec3{p.x, y, p.z});
    // Without this the lag would take the jump for movement and follow the camera without waiting
    // for the starting gap.
    if (anchorLag) anchorLag->Snap(y);
}

bool CrossbowManager::PlayerInRange() const
{
    const StageController* stage = StageController::Instance();
    const Player* hero = stage ? stage->GetPlayer(1) : nullptr;
    const engine::SceneObject* anchor = Anchor.Get();
    if (!hero || !anchor) return false;
    const float y = hero->GetObject().Position().y;
    const float a = anchor->Position().y;
    // The range is lopsided: with the anchor at 50 and a half height of 100, the hero counts from
    // 34 up to 150, both included.
    return y >= a - kInRangeBelow && y <= a + HalfHeight();
}

void CrossbowManager::RemoveCrossbows()
{
    ObjectPool* pool = ObjectPool::Instance();
    for (engine::Handle<engine::SceneObject>* end : {&chainTL_instance, &chainTR_instance, &chainBL_instance, &chainBR_instance}) {
        if (engine::SceneObject* o = end->Get()) {
            if (pool) pool->Remove(*o);
            else o->SetActive(false);
        }
        *end = {};
    }
    for (auto* side : {&leftChainTile_instances, &rightChainTile_instances}) {
        for (const auto& tile : *side) {
            if (CrossbowChainTile* t = tile.Get()) t->GetObject().SetActive(false);
        }
        side->clear();
    }
    // Stops UpdateChain from scrolling until a new set of chains has been laid.
    laying.Removed();
    for (const auto& c : crossbowInstances) {
        if (Crossbow* cb = c.Get()) engine::Destroy(&cb->GetObject());
    }
    // The empty list is what lets InitThreatInLevel build again, and it makes OnFixedUpdate return
    // early until then.
    crossbowInstances.clear();
    if (engine::SceneObject* anchor = Anchor.Get()) engine::Destroy(anchor);
    Anchor = {};
}

void CrossbowManager::AddBolt(CrossbowBolt& bolt) { boltInstances.emplace_back(&bolt); }

void CrossbowManager::RemoveBolt(const CrossbowBolt& bolt)
{
    // Also drops handles whose bolt is already gone, so the list is tidied on each removal.
    std::erase_if(boltInstances, [&bolt](const engine::Handle<CrossbowBolt>& b) { return !b || b.Get() == &bolt; });
}

bool CrossbowManager::AllCrossbows(std::string_view state) const
{
    return std::all_of(crossbowInstances.begin(), crossbowInstances.end(), [state](const engine::Handle<Crossbow>& c) {
        // A crossbow that no longer exists counts as being in the state, so a lost one cannot
        // block the volley for the rest.
        return !c || c->IsInState(state);
    });
}

bool CrossbowManager::AnyCrossbow(std::string_view state) const
{
    // Here lost crossbows are passed over, and an empty list gives false.
    return std::any_of(crossbowInstances.begin(), crossbowInstances.end(),
                       [state](const engine::Handle<Crossbow>& c) { return c && c->IsInState(state); });
}

bool CrossbowManager::AnyShooting() const
{
    return std::any_of(crossbowInstances.begin(), crossbowInstances.end(),
                       [](const engine::Handle<Crossbow>& c) { return c && c->IsShooting(); });
}
