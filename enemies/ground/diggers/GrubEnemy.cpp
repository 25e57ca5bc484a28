/*
 * Runs a digging enemy one step at a time in two modes: crawling on the ground with a dynamic
 * body, and tunnelling through dirt with a kinematic one. FrameUpdate drives it: PhysicsUpdate
 * runs a single stage per step (waiting, digging in, digging out, tunnelling or crawling), then
 * AnimationStep picks a clip from the state left behind. m_IsInsideDirt and two dig timers select
 * the stage; a timer at 0 means that dig is not running. In dirt, ChooseDestinationInDirt snaps to
 * the grid, frees the block reached and marks the next. Marks have to be lifted on leaving dirt,
 * death, reset and destruction, because TileIsWall treats marked dirt as a wall.
 */
#include "enemies/ground/diggers/GrubEnemy.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Query.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"
#include "terrain/tiles/TileSetLibrary.hpp"

namespace {
// Values of m_GoInsideDirtTimer, which starts at 1 and grows by one a step. At 19, 20 and 21 the
// grub is shifted, 22 switches it to the dirt state, and 35 picks the first destination and ends
// the dig.
constexpr int kDigInMoveFirst = 19;
constexpr int kDigInMoveLast = 21;
constexpr int kDigInEnter = 22;
constexpr int kDigInDone = 35;
// Values of m_GoOutsideDirtTimer: three shifts at 27, 28 and 29, then the switch to the surface
// state at 30.
constexpr int kDigOutMoveFirst = 27;
constexpr int kDigOutMoveLast = 29;
constexpr int kDigOutDone = 30;
// A spawned grub's attack collider stays off for this many steps; while "burrow out" plays, the
// clip's own timer must also reach kBurrowOutArmSteps.
constexpr int kSpawnedArmSteps = 5;
constexpr int kBurrowOutArmSteps = 36;
constexpr float kBlock = 16.0f;
constexpr float kJumpOutSpeed = 80.0f;
constexpr float kSpikyOffScreenSlack = 4.0f;
constexpr int kDebrisPieces = 5;
constexpr int kHiveSpikyDirtIndex = 1;   // the hive's second dirt set: the spiky one

bool Horizontal(GrubEnemy::DIRECTION d) { return d == GrubEnemy::DIRECTION::LEFT || d == GrubEnemy::DIRECTION::RIGHT; }

// One block in grid cells. Rows grow downwards, so UP is -2 here while WorldStep gives +16 for it;
// the two must keep agreeing, as one tests a destination and the other sets it.
Int2 Step(GrubEnemy::DIRECTION d)
{
    switch (d) {
        case GrubEnemy::DIRECTION::UP: return {0, -2};
        case GrubEnemy::DIRECTION::DOWN: return {0, 2};
        case GrubEnemy::DIRECTION::LEFT: return {-2, 0};
        case GrubEnemy::DIRECTION::RIGHT: return {2, 0};
    }
    return {};
}

// World offset of one block that way (world y up).
engine::Vec2 WorldStep(GrubEnemy::DIRECTION d)
{
    switch (d) {
        case GrubEnemy::DIRECTION::UP: return {0.0f, kBlock};
        case GrubEnemy::DIRECTION::DOWN: return {0.0f, -kBlock};
        case GrubEnemy::DIRECTION::LEFT: return {-kBlock, 0.0f};
        case GrubEnemy::DIRECTION::RIGHT: return {kBlock, 0.0f};
    }
    return {};
}

// The four cells of the block whose shared corner is the grid point.
constexpr Int2 kBlockCells[4] = {{-1, -1}, {0, -1}, {-1, 0}, {0, 0}};
} // namespace

// ---- Level, grid and marks ----

Level* GrubEnemy::CurrentLevel() const { return m_Enemy ? m_Enemy->CurrentLevel() : nullptr; }

TileGrid* GrubEnemy::CurrentGrid() const
{
    Level* level = CurrentLevel();
    return level ? level->FrontGrid() : nullptr;
}

// Grid points count from the level's own position, so it is taken off before each conversion. With
// no level the origin is (0, 0).
engine::Vec2 GrubEnemy::LevelOrigin() const
{
    Level* level = CurrentLevel();
    return level ? level->GetObject().Position2D() : engine::Vec2{};
}

Int2 GrubEnemy::GridPointOf(engine::Vec3 position) const
{
    return TileGrid::GridPositionFromPosition(position.XY() - LevelOrigin());
}

// Moves the point into the neighbour's numbering when its row lies outside the current grid. With
// a previous grid 40 rows high, row -2 becomes 38; below a current grid of 40 rows, row 41 becomes
// 1. Only the direct neighbours are looked at. Where there is none, the result is null and the
// point stays unchanged.
TileGrid* GrubEnemy::ResolveRow(Int2& point) const
{
    TileGrid* grid = CurrentGrid();
    if (!grid) return nullptr;
    TileGrid* other = nullptr;
    if (point.y < 0) {
        other = grid->m_PreviousVerticalGrid;
        if (!other) return nullptr;
        point.y += other->Height();
    } else if (point.y >= grid->Height()) {
        other = grid->m_NextVerticalGrid;
        if (!other) return nullptr;
        point.y -= grid->Height();
    } else {
        return grid;
    }
    // A neighbour may stand shifted sideways: its columns count from its own left edge.
    const float ownX = grid->GetObject().Position().x;
    const float otherX = other->GetObject().Position().x;
    // A neighbour standing one cell further right gives -1 here, so the same place has a column
    // number one lower in it.
    point.x += static_cast<int>(std::trunc((ownX - otherX) / TileGrid::kCellSize));
    return other;
}

// The returned point is only meaningful together with the grid handed back; that grid is null
// where no grid holds the row, which MarkBlock and ClearBlock accept.
Int2 GrubEnemy::GetNextPos(engine::Vec2 destination, TileGrid*& grid) const
{
    Int2 point = TileGrid::GridPositionFromPosition(destination - LevelOrigin());
    grid = ResolveRow(point);
    return point;
}

// A block at the grid's edge may have cells outside it; those are skipped, but the block still
// enters m_Marks so that ClearBlock can find it again by the same grid and point.
void GrubEnemy::MarkBlock(TileGrid* grid, Int2 point)
{
    if (!grid) return;
    for (Int2 c : kBlockCells) {
        if (grid->IsInside(point.x + c.x, point.y + c.y)) grid->SetProperty(point.x + c.x, point.y + c.y, TileGrid::GRUB);
    }
    m_Marks.push_back({engine::Handle<TileGrid>(grid), point});
}

// The cell property carries no owner, so this lifts it whoever set it. The list entry is matched
// by grid and point together, because the same point numbers occur in each chained grid;
// duplicates go in one call.
void GrubEnemy::ClearBlock(TileGrid* grid, Int2 point)
{
    if (!grid) return;
    for (Int2 c : kBlockCells) {
        if (grid->IsInside(point.x + c.x, point.y + c.y)) grid->RemoveProperty(point.x + c.x, point.y + c.y, TileGrid::GRUB);
    }
    std::erase_if(m_Marks, [&](const Mark& m) { return m.grid.Get() == grid && m.point == point; });
}

// The point is a copy, so resolving it into a neighbour's numbering leaves the caller's m_GridPos
// as it was.
void GrubEnemy::ClearBlockAt(Int2 currentGridPoint)
{
    TileGrid* grid = ResolveRow(currentGridPoint);
    ClearBlock(grid, currentGridPoint);
}

// Turns m_TargetPos back into grid and point by the same route that ChooseDestinationInDirt used
// to mark it, so both arrive at the same block.
void GrubEnemy::ClearDestination()
{
    TileGrid* grid = nullptr;
    const Int2 point = GetNextPos(engine::Vec2{static_cast<float>(m_TargetPos.x), static_cast<float>(m_TargetPos.y)}, grid);
    ClearBlock(grid, point);
}

// Walks a copy of the list, since ClearBlock erases from m_Marks during the loop. The final clear
// drops the entries whose grid no longer exists.
void GrubEnemy::ClearAllMarks()
{
    // A grid that went with its level took its marks along.
    const std::vector<Mark> marks = m_Marks;
    for (const Mark& m : marks) {
        if (TileGrid* grid = m.grid.Get()) ClearBlock(grid, m.point);
    }
    m_Marks.clear();
}

// ---- Grid questions ----

bool GrubEnemy::IsFullTileDirt(Int2 gridPoint) const
{
    const TileGrid* grid = CurrentGrid();
    if (!grid) return false;
    for (Int2 c : kBlockCells) {
        if (!grid->GetDiggableTile(gridPoint.x + c.x, gridPoint.y + c.y, false)) return false;
    }
    return true;
}

// True if any cell of the block bars the way. Open air is no wall: a block without dirt can be a
// destination, and heading for one is how the grub breaks out. Without a grid everything is a
// wall.
bool GrubEnemy::TileIsWall(int x, int y) const
{
    const TileGrid* grid = CurrentGrid();
    if (!grid) return true;
    // Nothing can be reserved beyond the chain's first or last grid: it is no place to go.
    Int2 resolved{x, y};
    if (!ResolveRow(resolved)) return true;
    for (Int2 c : kBlockCells) {
        const int cx = x + c.x;
        const int cy = y + c.y;
        bool outside = false;
        const std::optional<TileGrid::TILE> cell = grid->GetTile(cx, cy, outside);
        if (!cell || outside) return true;
        if (cell->m_AutoTile) return true;
        if (cell->m_Go) return true;
        if (cell->m_Properties & TileGrid::STOP_SCREW_PLATFORM) return true;
        // The GRUB mark bars the way only where the cell still holds dirt; on a dug-out cell it is
        // ignored.
        if (cell->m_DiggableTile && (cell->m_Properties & TileGrid::GRUB)) return true;
    }
    return false;
}

// Measures from m_GridPos, not from the live position, so m_GridPos must be refreshed before
// asking.
bool GrubEnemy::DirectionIsWall(DIRECTION direction) const
{
    const Int2 s = Step(direction);
    return TileIsWall(m_GridPos.x + s.x, m_GridPos.y + s.y);
}

// Rounds to the nearest multiple of 8 by truncating after a shift of 4, which works for positive x
// and negative y: (21, -21) gives (24, -24) and (19, -19) gives (16, -16). Depth becomes 0.
engine::Vec3 GrubEnemy::PositionOnClosestTile() const
{
    const engine::Vec3 p = GetObject().Position();
    return {8.0f * std::trunc((p.x + 4.0f) / 8.0f), 8.0f * std::trunc((p.y - 4.0f) / 8.0f), 0.0f};
}

// The position is truncated before the distance is taken. At 0.75 a step from x 16 to 32, x is 31
// after 20 steps, the distance is 1 and the block counts as reached; the next snap closes the gap.
// A speed in dirt large enough to jump over this window would carry the grub past its target.
bool GrubEnemy::HasReachedDestination() const
{
    const engine::Vec3 p = GetObject().Position();
    const float dx = std::trunc(p.x) - static_cast<float>(m_TargetPos.x);
    const float dy = std::trunc(p.y) - static_cast<float>(m_TargetPos.y);
    return std::sqrt(dx * dx + dy * dy) < 2.0f;
}

// Takes the first candidate that is no wall and returns false; true means blocked, with
// m_Direction and m_TargetPos left as they were. The order is the preference, and a repeated entry
// merely fills a slot.
bool GrubEnemy::TryDirections(const DIRECTION (&candidates)[4])
{
    for (DIRECTION d : candidates) {
        if (DirectionIsWall(d)) continue;
        m_Direction = d;
        const engine::Vec3 snapped = PositionOnClosestTile();
        const engine::Vec2 s = WorldStep(d);
        m_TargetPos = {static_cast<int>(snapped.x + s.x), static_cast<int>(snapped.y + s.y)};
        return false;
    }
    return true;
}

// Returns true when no candidate is free. PhysicsUpdate then calls it again each step, and the
// snap undoes that step's small move, so a blocked grub stays in place until a way opens.
bool GrubEnemy::ChooseDestinationInDirt()
{
    // The snap puts it at depth 0 as well.
    const engine::Vec3 at = PositionOnClosestTile();
    if (m_Enemy && m_Enemy->m_Body) m_Enemy->m_Body->SetPosition(at.XY());
    GetObject().SetPosition(at);
    m_GridPos = GridPointOf(at);
    // The block reached is released before a new one is chosen. Left marked, it would be a wall to
    // other grubs and to this one on its way back.
    ClearBlockAt(m_GridPos);

    // Without a hero both distances are 0, which ends in the last branch below with left, down,
    // down, right.
    engine::Vec2 hero = at.XY();
    float heroFallY = 0.0f;
    if (Player* p = Hero()) {
        hero = p->GetObject().Position2D();
        heroFallY = p->m_AvergagePositionMove.y;
    }
    const float dx = hero.x - at.x;
    const float dy = hero.y - at.y;
    const DIRECTION toward = dx > 0.0f ? DIRECTION::RIGHT : DIRECTION::LEFT;
    const DIRECTION away = dx > 0.0f ? DIRECTION::LEFT : DIRECTION::RIGHT;
    const DIRECTION vertToward = dy > 0.0f ? DIRECTION::UP : DIRECTION::DOWN;
    const DIRECTION vertAway = dy > 0.0f ? DIRECTION::DOWN : DIRECTION::UP;

    const DIRECTION previous = m_Direction;
    bool blocked = false;
    // Hero falling from above, close by: the grub dodges sideways first. With the hero 40 to the
    // right, 60 up and moving at -0.5, the order is left, up, right, down; if not falling it would
    // be up, right, right, down.
    if (std::fabs(dy) > 16.0f && dy > 0.0f && std::fabs(dx) < 64.0f && dy < 136.0f && heroFallY < -0.2f) {
        const DIRECTION c[4] = {away, DIRECTION::UP, toward, DIRECTION::DOWN};
        blocked = TryDirections(c);
    } else if (std::fabs(dy) > 16.0f) {
        const DIRECTION c[4] = {vertToward, toward, toward, vertAway};
        blocked = TryDirections(c);
    } else {
        // Roughly level with the hero, sideways comes first. A hero 30 to the right and 5 up gives
        // right, up, up, left; down is not tried, so the grub can be blocked with the block below
        // it free.
        const DIRECTION c[4] = {toward, vertToward, vertToward, away};
        blocked = TryDirections(c);
    }

    // Left to right and back has no turn clip, since Face mirrors the sprite instead. While a
    // "turn" clip plays, PhysicsUpdate holds the grub still.
    if (m_Direction != previous && m_Enemy && m_Enemy->m_Anim) {
        std::string_view turn;
        if (m_Direction == DIRECTION::UP) turn = "turn side up";
        else if (m_Direction == DIRECTION::DOWN) turn = "turn side down";
        else if (previous == DIRECTION::DOWN) turn = "turn down side";
        else if (previous == DIRECTION::UP) turn = "turn up side";
        if (!turn.empty()) m_Enemy->m_Anim->PlayAnimation(turn);
    }
    SetColliderOrientation(m_Direction);
    // When blocked, m_TargetPos still belongs to an earlier choice, so it must not be marked.
    if (!blocked) {
        TileGrid* grid = nullptr;
        const Int2 point = GetNextPos(engine::Vec2{static_cast<float>(m_TargetPos.x), static_cast<float>(m_TargetPos.y)}, grid);
        MarkBlock(grid, point);
    }
    return blocked;
}

// ---- Body, colliders, looks ----

void GrubEnemy::Move(float dx, float dy)
{
    const engine::Vec3 p = GetObject().Position();
    const engine::Vec2 next{p.x + dx, p.y + dy};
    if (m_Enemy && m_Enemy->m_Body) m_Enemy->m_Body->SetPosition(next);
    GetObject().SetPosition(engine::Vec3{next.x, next.y, p.z});
}

void GrubEnemy::SetBodyKinematic(bool kinematic)
{
    if (!m_Enemy || !m_Enemy->m_Body) return;
    m_Enemy->m_Body->SetType(kinematic ? engine::BodyType::KINEMATIC : engine::BodyType::DYNAMIC);
}

void GrubEnemy::SetCollidersInDirt(bool inDirt)
{
    if (m_CollidersDirt) m_CollidersDirt->SetActive(inDirt);
    if (m_CollidersOutside) m_CollidersOutside->SetActive(!inDirt);
}

void GrubEnemy::SetGroundTestsInDirt(bool inDirt)
{
    if (!m_GroundDetection) return;
    m_GroundDetection->m_AutoUpdate = !inDirt;
    // A block-by-block tunnel keeps its reservations only while nothing carries the grub.
    if (inDirt) m_GroundDetection->m_MovingObject = nullptr;
}

// One collider set serves four directions: a quarter turn for up and down, a mirrored x scale for
// left. Taking the absolute value first keeps repeated calls from flipping the mirror back and
// forth.
void GrubEnemy::SetColliderOrientation(DIRECTION direction)
{
    if (!m_CollidersDirt) return;
    const bool vertical = !Horizontal(direction);
    m_CollidersDirt->SetLocalRotation(vertical ? 90.0f : 0.0f);
    const engine::Vec3 s = m_CollidersDirt->LocalScale();
    m_CollidersDirt->SetLocalScale(engine::Vec3{direction == DIRECTION::LEFT ? -std::fabs(s.x) : std::fabs(s.x), s.y, s.z});
}

void GrubEnemy::Face(bool right)
{
    if (m_Enemy && m_Enemy->m_GoingRight != right) m_Enemy->Flip(right);
}

bool GrubEnemy::Playing(std::string_view name) const
{
    return m_Enemy && m_Enemy->m_Anim && m_Enemy->m_Anim->GetCurrentAnimation() == name;
}

void GrubEnemy::PlayIfNotPlaying(std::string_view name)
{
    if (m_Enemy && m_Enemy->m_Anim) m_Enemy->m_Anim->PlayAnimation(name);
}

// The point is given for a grub facing right and mirrored for left: m_DetectDirtRight at x 9 is
// tested 9 units to the left of a grub going left.
bool GrubEnemy::OverlapsDirt(engine::Vec2 localPoint) const
{
    engine::World* world = engine::World::Current();
    if (!world || !m_Enemy) return false;
    const engine::Vec3 p = GetObject().Position();
    const engine::Vec2 at{p.x + (m_Enemy->m_GoingRight ? localPoint.x : -localPoint.x), p.y + localPoint.y};
    return engine::Physics::Of(*world).OverlapPoint(at, engine::QueryFilter{m_DirtOnlyLayer, true}) != nullptr;
}

// Only the first wall point is used, mirrored like the dirt points. With the default (7, 4), a
// grub at x 100 going right tests a circle of radius 2 round x 107, 4 units up.
bool GrubEnemy::WallAhead() const
{
    engine::World* world = engine::World::Current();
    if (!world || !m_GroundDetection || !m_Enemy || m_WallPoints.empty()) return false;
    const engine::Vec3 p = GetObject().Position();
    const engine::Vec2 at{p.x + (m_Enemy->m_GoingRight ? m_WallPoints[0].x : -m_WallPoints[0].x), p.y + m_WallPoints[0].y};
    return engine::Physics::Of(*world).OverlapCircle(at, 2.0f, engine::QueryFilter::Solid(m_GroundDetection->m_GroundLayer)) != nullptr;
}

bool GrubEnemy::NearView() const
{
    const CameraController* camera = CameraController::Instance();
    if (!camera) return false;
    const engine::Vec2 p = GetObject().Position2D();
    return p.x >= camera->GetScreenLeft() - kSpikyOffScreenSlack && p.x <= camera->GetScreenRight() + kSpikyOffScreenSlack &&
           p.y >= camera->GetScreenBottom() - kSpikyOffScreenSlack && p.y <= camera->GetScreenTop() + kSpikyOffScreenSlack;
}

Player* GrubEnemy::Hero() const { return StageController::CurrentHero(); }

// Puffs appear 9 units behind the grub, on the side it came from, scattered by up to 4 across its
// path. For UP both stay at its centre.
void GrubEnemy::SpawnDust(DIRECTION direction)
{
    ObjectPool* pool = ObjectPool::Instance();
    const engine::Vec3 p = GetObject().Position();
    for (int i = 0; i < 2; ++i) {
        const float r = engine::Random::Range(-4.0f, 4.0f);
        engine::Vec3 at = p;
        switch (direction) {
            case DIRECTION::RIGHT: at = {p.x - 9.0f, p.y + r, p.z}; break;
            case DIRECTION::LEFT: at = {p.x + 9.0f, p.y + r, p.z}; break;
            case DIRECTION::DOWN: at = {p.x + r, p.y + 9.0f, p.z}; break;
            case DIRECTION::UP: break;
        }
        if (pool) pool->Create("dust puff", 0, at);
    }
}

// The pieces match the dirt last tunnelled through, hence m_LastDirtSet outlives the tile it came
// from. Spiky dirt takes the hive's pieces whatever the stage theme is. A set without a debris
// name or variants gives no pieces.
void GrubEnemy::SpawnDebris()
{
    const DiggableTileSet* set = nullptr;
    if (m_LastDirtSet && m_LastDirtSet->m_Id == DiggableTileSet::SPIKY) {
        set = TileSetLibrary::ThemeDirt(ThemeId::HIVE, kHiveSpikyDirtIndex);
    } else {
        set = TileSetLibrary::ThemeDirt(StageController::Theme, 0);
    }
    if (!set || set->m_DebrisName.empty() || set->m_DebrisTotal <= 0) return;
    ObjectPool* pool = ObjectPool::Instance();
    const engine::Vec3 p = GetObject().Position();
    for (int i = 0; i < kDebrisPieces; ++i) {
        const float ox = engine::Random::Range(-3.0f, 3.0f);
        const int variant = engine::Random::Range(0, set->m_DebrisTotal);
        const float vx = engine::Random::Range(-45.0f, 45.0f);
        const float vy = engine::Random::Range(80.0f, 120.0f);
        engine::SceneObject* piece = pool ? pool->Create(set->m_DebrisName, variant, engine::Vec3{p.x + ox, p.y - 4.0f, p.z}) : nullptr;
        if (!piece) continue;
        if (auto* body = piece->GetComponent<engine::Rigidbody>()) body->SetVelocity({vx, vy});
    }
}

// ---- Set-up and transitions ----

void GrubEnemy::OnStart()
{
    // Set on the shared Enemy component so that the nest can count grubs by a flag.
    if (m_Enemy) m_Enemy->m_IsGrub = true;
    SetInitialState();
    // Seen only if the clip is already playing when this runs, as GrubBurrow arranges. It comes
    // after SetInitialState, which has just chosen a body type and would otherwise overrule the
    // kinematic one.
    if (Playing("burrow out")) {
        SetBodyKinematic(true);
        if (m_Enemy && m_Enemy->m_Anim) {
            // The callback may fire after the grub is gone, so it holds a handle and not the bare
            // pointer. At the end of the clip the burrow's rotation is undone and the body falls
            // freely.
            const engine::Handle<GrubEnemy> self(this);
            m_Enemy->m_Anim->SetEndOfAnimDelegate("burrow out", [self] {
                if (GrubEnemy* grub = self.Get()) {
                    grub->SetBodyKinematic(false);
                    grub->GetObject().SetLocalRotation(0.0f);
                }
            });
        }
    }
    m_StartDone = true;
}

void GrubEnemy::SetInitialState()
{
    if (m_GroundDetection) {
        m_GroundDetection->UpdateGrounded();
        // Both grounded flags start equal; otherwise the first crawling step would see a landing
        // and play "land".
        m_GroundDetection->m_Grounded_last = m_GroundDetection->m_Grounded;
    }
    m_GridPos = GridPointOf(GetObject().Position());
    if (!Playing("burrow out")) PlayIfNotPlaying("crawl");
    if (IsFullTileDirt(m_GridPos)) {
        m_IsInsideDirt = true;
        // Must come before AnimationStep and the colliders, which read the direction and the
        // blocked flag it sets.
        m_BlockedInDirt = ChooseDestinationInDirt();
        AnimationStep();
        if (m_Direction == DIRECTION::RIGHT) Face(true);
        if (m_Direction == DIRECTION::LEFT) Face(false);
        SetCollidersInDirt(true);
        SetColliderOrientation(m_Direction);
    } else {
        m_IsInsideDirt = false;
        AnimationStep();
        if (m_Enemy && m_Enemy->m_Anim) m_Enemy->m_Anim->SetCurrentFrame(engine::Random::Range(0, 6));
        SetCollidersInDirt(false);
    }
    SetGroundTestsInDirt(m_IsInsideDirt);
    SetBodyKinematic((m_Enemy && m_Enemy->m_Inactive) || m_IsInsideDirt);
}

// Completes the way into the dirt: sideways 3 x 5 + 7 = 22 units, down 3 x 3 + 7 = 16, then the
// snap to the 8-unit grid. No block is marked yet; that waits until the timer reaches kDigInDone.
void GrubEnemy::GoInsideDirt(DIRECTION direction)
{
    SetBodyKinematic(true);
    if (m_Enemy && m_Enemy->m_Body) m_Enemy->m_Body->SetVelocity({});
    SetCollidersInDirt(true);
    SetGroundTestsInDirt(true);
    m_IsInsideDirt = true;
    m_Direction = direction;
    switch (direction) {
        case DIRECTION::RIGHT: Move(7.0f, 0.0f); break;
        case DIRECTION::LEFT: Move(-7.0f, 0.0f); break;
        case DIRECTION::DOWN: Move(0.0f, -7.0f); break;
        case DIRECTION::UP: break;
    }
    SetColliderOrientation(direction);
    SpawnDust(direction);
    const engine::Vec3 snapped = PositionOnClosestTile();
    if (m_Enemy && m_Enemy->m_Body) m_Enemy->m_Body->SetPosition(snapped.XY());
    GetObject().SetPosition(snapped);
    if (m_GroundDetection) m_GroundDetection->SetGrounded(true);
}

// Completes the way out: up 3 x 5 + 6 = 21 units, the other ways 3 x 4 + 6 = 18. The body turns
// dynamic first, and its speed is cleared before UP adds the jump, so no old motion mixes in.
void GrubEnemy::GoOutsideDirt(DIRECTION direction)
{
    SetBodyKinematic(false);
    engine::Rigidbody* body = m_Enemy ? m_Enemy->m_Body : nullptr;
    if (body) body->SetVelocity({});
    SetCollidersInDirt(false);
    SetGroundTestsInDirt(false);
    m_IsInsideDirt = false;
    GetObject().SetLocalRotation(0.0f);
    switch (direction) {
        case DIRECTION::UP:
            Move(0.0f, 6.0f);
            // On the surface the walk follows m_GoingRight, so after a vertical exit m_Direction
            // merely goes back to a sideways value.
            m_Direction = DIRECTION::RIGHT;
            if (body) body->SetVelocity({0.0f, kJumpOutSpeed});
            Face(engine::Random::Range(0, 2) == 0);
            break;
        case DIRECTION::DOWN:
            Move(0.0f, -6.0f);
            m_Direction = DIRECTION::RIGHT;
            break;
        case DIRECTION::LEFT:
            Move(-6.0f, 0.0f);
            m_Direction = DIRECTION::LEFT;
            break;
        case DIRECTION::RIGHT:
            Move(6.0f, 0.0f);
            m_Direction = DIRECTION::RIGHT;
            break;
    }
    if (m_GroundDetection) m_GroundDetection->SetGrounded(false);
    SpawnDebris();
}

// ---- The step ----

void GrubEnemy::FrameUpdate()
{
    PhysicsUpdate();
    AnimationStep();
}

// Each stage ends in a return, so a dig in progress shuts out tunnelling, crawling and new digs
// until its timer is back at 0.
void GrubEnemy::PhysicsUpdate()
{
    if (!m_Enemy) return;
    Animated* anim = m_Enemy->m_Anim;
    // Runs ahead of the waiting check below, so a spawned grub's attack arms even before it has
    // been activated.
    if (Spawned) {
        ++m_SpawnedTimer;
        if (m_SpawnedTimer >= kSpawnedArmSteps && m_AttackColliderOutside &&
            (!Playing("burrow out") || (anim && anim->AnimationTimer() >= kBurrowOutArmSteps))) {
            m_AttackColliderOutside->SetEnabled(true);
        }
    }
    // Once the reacting zone has been entered the flag stays set, so leaving the zone does not
    // stop the grub through this check.
    if (!m_InitialActivated) {
        m_InitialActivated = m_Enemy->m_WithinReactingZone;
        return;
    }
    if (m_GoInsideDirtTimer >= 1) {
        const int t = ++m_GoInsideDirtTimer;
        if (t >= kDigInMoveFirst && t <= kDigInMoveLast) {
            SetBodyKinematic(true);
            if (m_Direction == DIRECTION::RIGHT) Move(5.0f, 0.0f);
            else if (m_Direction == DIRECTION::LEFT) Move(-5.0f, 0.0f);
            else if (m_Direction == DIRECTION::DOWN) Move(0.0f, -3.0f);
        }
        if (t == kDigInEnter) GoInsideDirt(m_Direction);
        if (t == kDigInDone) {
            m_BlockedInDirt = ChooseDestinationInDirt();
            m_GoInsideDirtTimer = 0;
        }
        return;
    }
    if (m_GoOutsideDirtTimer >= 1) {
        const int t = ++m_GoOutsideDirtTimer;
        if (t >= kDigOutMoveFirst && t <= kDigOutMoveLast) {
            switch (m_Direction) {
                case DIRECTION::UP: Move(0.0f, 5.0f); break;
                case DIRECTION::DOWN: Move(0.0f, -4.0f); break;
                case DIRECTION::LEFT: Move(-4.0f, 0.0f); break;
                case DIRECTION::RIGHT: Move(4.0f, 0.0f); break;
            }
        }
        if (t == kDigOutDone) {
            GoOutsideDirt(m_Direction);
            m_GoOutsideDirtTimer = 0;
            if (m_GroundDetection) m_GroundDetection->UpdateGrounded();
            AnimationStep();
        }
        return;
    }
    // Not reached during either dig, so the value from before the dig holds until it ends:
    // boppable while digging in, not while digging out.
    m_Enemy->m_Boppable = !m_IsInsideDirt;

    if (m_IsInsideDirt) {
        if (!(anim && anim->GetCurrentAnimation().find("turn") != std::string::npos)) {
            const engine::Vec2 s = WorldStep(m_Direction);
            Move(s.x / kBlock * m_SpeedInDirt, s.y / kBlock * m_SpeedInDirt);
        }
        if (m_Direction == DIRECTION::RIGHT) Face(true);
        if (m_Direction == DIRECTION::LEFT) Face(false);
        TileGrid* grid = CurrentGrid();
        // m_GridPos is still the block last snapped to, not the one being entered, so the tile
        // read here changes only when a new destination is chosen.
        m_CurrentDiggableTile = grid ? grid->GetDiggableTile(m_GridPos.x, m_GridPos.y, false) : nullptr;
        if (m_CurrentDiggableTile) {
            m_LastDirtSet = m_CurrentDiggableTile->m_DiggableTileSet;
            if (m_LastDirtSet && m_LastDirtSet->m_Id == DiggableTileSet::SPIKY && m_CurrentDiggableTile->m_InsideIsDeadly &&
                NearView()) {
                m_Enemy->Die(false, nullptr, nullptr, false);
                return;
            }
        }
        if (HasReachedDestination() || m_BlockedInDirt) m_BlockedInDirt = ChooseDestinationInDirt();
        // The block tested holds the grub's own cell and the next one ahead. From column 10, going
        // right tests columns 10 and 11, going left 9 and 10; without the extra 1, going right
        // would look backwards. Rows work likewise for down and up.
        Int2 ahead = GridPointOf(GetObject().Position());
        if (m_Direction == DIRECTION::RIGHT) ahead.x += 1;
        if (m_Direction == DIRECTION::DOWN) ahead.y += 1;
        if (!IsFullTileDirt(ahead) && !m_BlockedInDirt) {
            m_GoOutsideDirtTimer = 1;
            PlayIfNotPlaying(m_Direction == DIRECTION::UP     ? "dig out up"
                             : m_Direction == DIRECTION::DOWN ? "dig out down"
                                                              : "dig out side");
            ClearBlockAt(m_GridPos);
            // The destination's mark goes too: where it covers dirt it would wall in every grub after.
            ClearAllMarks();
        }
        return;
    }

    if (!m_GroundDetection) return;
    // The old value is saved before the probe runs again, so that the landing check at the end can
    // compare the two.
    m_GroundDetection->m_Grounded_last = m_GroundDetection->m_Grounded;
    // On the probe's periodic steps its test has just looked from where the grub still stands.
    if (!m_GroundDetection->AutoTestedThisStep()) {
        m_GroundDetection->UpdateGrounded();
    }
    if (!m_GroundDetection->m_Grounded) return;
    const Int2 g = GridPointOf(GetObject().Position());
    Player* hero = Hero();
    const engine::Vec3 p = GetObject().Position();
    if (hero && m_GroundDetection->m_GroundedIsDirt) {
        const engine::Vec3 h = hero->GetObject().Position();
        // Digs down when the hero is below and within 16 units sideways, dirt lies under the
        // leading edge, and a full block waits further down: from row 10 it covers rows 12 and 13.
        if (std::fabs(h.x - p.x) < 16.0f && h.y < p.y && OverlapsDirt(m_DetectLedgeRight) && IsFullTileDirt({g.x, g.y + 3})) {
            m_Direction = DIRECTION::DOWN;
            m_GoInsideDirtTimer = 1;
            PlayIfNotPlaying("dig in down");
            return;
        }
    }
    if (hero && OverlapsDirt(m_DetectDirtRight)) {
        const float hx = hero->GetObject().Position().x;
        bool dig = false;
        // The 3 and -2 are symmetric about the grub's own column: from column 10, right tests
        // columns 12 and 13 and left tests 7 and 8. The hero must be on the side faced.
        if (m_Enemy->m_GoingRight && hx > p.x && IsFullTileDirt({g.x + 3, g.y + 1})) {
            m_Direction = DIRECTION::RIGHT;
            dig = true;
        } else if (!m_Enemy->m_GoingRight && hx < p.x && IsFullTileDirt({g.x - 2, g.y + 1})) {
            m_Direction = DIRECTION::LEFT;
            dig = true;
        }
        if (dig) {
            m_GoInsideDirtTimer = 1;
            PlayIfNotPlaying("dig in side");
            return;
        }
    }
    // The crawl advances only during the clip's frames 0 and 1, so it moves in pulses and stands
    // still in the later frames and in other clips.
    if (Playing("crawl") && anim && anim->GetCurrentFrame() <= 1) Move(m_Enemy->m_GoingRight ? m_Speed : -m_Speed, 0.0f);
    if (WallAhead()) m_Enemy->Flip(!m_Enemy->m_GoingRight);
    // Airborne last step and grounded now means a landing. Starting a dig returns before this, so
    // a grub that digs at once skips the "land" clip.
    if (!m_GroundDetection->m_Grounded_last) {
        PlayIfNotPlaying("land");
        Face(engine::Random::Range(0, 2) == 0);
    }
}

void GrubEnemy::AnimationStep()
{
    if (!m_Enemy || !m_Enemy->m_Anim) return;
    Animated& anim = *m_Enemy->m_Anim;
    const std::string current = anim.GetCurrentAnimation();
    // An unfinished "burrow out" outranks everything else here.
    if (current == "burrow out" && !anim.HasFinished()) return;
    const std::string_view suffix = m_Direction == DIRECTION::UP ? "up" : m_Direction == DIRECTION::DOWN ? "down" : "side";
    if (m_IsInsideDirt) {
        if (current.find("turn") != std::string::npos && !anim.HasFinished()) return;
        if (m_GoOutsideDirtTimer == 0) {
            // Puts the clip name together from direction and state: blocked while facing down
            // gives "dirt down idle". Each result must be a clip the template has.
            anim.PlayAnimation(std::string("dirt ") + std::string(suffix) + (m_BlockedInDirt ? " idle" : ""));
        } else if (m_GoOutsideDirtTimer == kDigOutMoveFirst) {
            anim.PlayAnimation(std::string("transit ") + std::string(suffix));
        }
        return;
    }
    if (m_GoInsideDirtTimer == 0) {
        if (m_GroundDetection && !m_GroundDetection->m_Grounded) {
            anim.PlayAnimation("drop");
        } else if (current != "land") {
            anim.PlayAnimation("crawl");
        }
    } else if (m_GoInsideDirtTimer == kDigInMoveFirst) {
        anim.PlayAnimation(m_Direction == DIRECTION::DOWN ? "transit down" : "transit side");
    }
}

// A grub in dirt is steered by its own steps, so a push is ended at once. With no health left,
// death is applied here as well.
void GrubEnemy::OnFixedUpdate()
{
    if (!m_IsInsideDirt || !m_Enemy || !m_Enemy->IsPushed()) return;
    m_Enemy->LeavePushedState(false);
    if (m_Enemy->m_Health <= 0.0f) m_Enemy->ApplyDeathAfterPushedState();
}

// ---- Death and the level's requests ----

void GrubEnemy::OnDeath(Enemy::DeathData* death)
{
    if (!m_Enemy) return;
    const bool byHero = death && (death->playerCausingDeath ||
                                  (death->doDamageCausingDeath && death->doDamageCausingDeath->m_IsFromPlayer));
    if (byHero && m_IsInsideDirt) {
        // The gems would be lost in the dirt: they go straight to the hero.
        EnemyLinks::Drops().SpawnAutoGem(m_Enemy->m_GemValue, GetObject().Position());
        // Emptied once handed over, so that the same gems are not there for a second drop.
        m_Enemy->m_GemValue = 0;
    }
    if (m_IsInsideDirt) {
        ClearBlockAt(m_GridPos);
        ClearDestination();
    }
    ClearAllMarks();
}

void GrubEnemy::Reset()
{
    // A spawned grub has no starting state to return to: it is removed, after giving its marks
    // back.
    if (Spawned) {
        ClearAllMarks();
        if (m_Enemy) m_Enemy->RemoveSafely();
        return;
    }
    // With a timer left running, PhysicsUpdate would resume the old dig. Marks go before
    // SetInitialState, which may set a new one.
    m_GoInsideDirtTimer = 0;
    m_GoOutsideDirtTimer = 0;
    ClearAllMarks();
    SetInitialState();
}

void GrubEnemy::Deactivate()
{
    if (!m_Enemy || !m_Enemy->m_Body) return;
    m_Enemy->m_Body->SetVelocity({});
    SetBodyKinematic(true);
}

// Back to the body type of the current mode: kinematic in dirt, dynamic on the surface.
void GrubEnemy::Reactivate() { SetBodyKinematic(m_IsInsideDirt); }

void GrubEnemy::OnDestroy() { ClearAllMarks(); }
