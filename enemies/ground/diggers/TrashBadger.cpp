/*
 * Runs one digging enemy as a step-driven state machine. On each physics step isInDirt chooses
 * between two ladders of tests, one for open ground and one for dirt, and the first test that
 * matches runs an action. Actions leave their progress in the current animation, the timers, a few
 * flags, moveDir and targetPosition, which the ladder reads on the next step, so the order of the
 * tests is part of the behaviour. On open ground the body moves by velocity and impulse; in dirt
 * it is kinematic and is placed directly, block by block, following the tile grid's path values or
 * charging along one axis.
 */
#include "enemies/ground/diggers/TrashBadger.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "enemies/framework/MoveAcrossLevels.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/util/Extensions.hpp"
#include "foundation/util/Utilities.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"
#include "stage/portals/Teleporter.hpp"
#include "terrain/TileGrid.hpp"

using engine::Vec2;
using engine::Vec3;

namespace {
// Side of one grid cell in world units. The badger moves in blocks of 2 by 2 cells, so one block
// is 16 units wide and its centre lies one kCell in from each edge.
constexpr float kCell = 8.0f;
constexpr float kSampleSpacing = 4.0f;
constexpr float kShakeEnter = 6.0f;
constexpr float kShakeRecoil = 6.0f;
constexpr float kShakeTurn = 4.0f;
constexpr float kLeaveImpulse = 300.0f;
// Least number of FlyOutOfDirt calls before landing is tested. The first of them happens inside
// LeaveDirt itself, so a vertical exit can land on the third call and a sideways one on the
// seventh.
constexpr int kFlyOutVertical = 3;
constexpr int kFlyOutSideways = 7;
constexpr int kFallAfter = 19;
// This and the next two are values of timer_idle in the open: face the player at 30, telegraph
// from 50, act at 91.
constexpr int kLookAt = 30;
constexpr int kTelegraphAt = 50;
constexpr int kActAt = 91;
constexpr int kFallbackLeaveAfter = 50;

const Vec2 kUp{0.0f, 1.0f};
const Vec2 kDown{0.0f, -1.0f};
const Vec2 kLeft{-1.0f, 0.0f};
const Vec2 kRight{1.0f, 0.0f};

// The tolerance is for directions and positions that went through float arithmetic. Arrival tests
// can rely on it because MoveToward finishes by placing the badger on the target itself.
bool Same(Vec2 a, Vec2 b) { return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f; }
float Sign(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }
} // namespace

// --- small helpers ------------------------------------------------------------------------------

int TrashBadger::StageStep()
{
    const StageController* stage = StageController::Instance();
    return stage ? stage->m_Timer : 0;
}

float TrashBadger::StepLength() { return static_cast<float>(engine::Time::FixedDeltaTime()); }

void TrashBadger::Play(std::string_view name, bool restart)
{
    if (anim) anim->PlayAnimation(name, restart);
}

std::string TrashBadger::CurrentAnim() const { return anim ? anim->GetCurrentAnimation() : std::string(); }

bool TrashBadger::AnimContains(std::string_view part) const { return CurrentAnim().find(part) != std::string::npos; }

void TrashBadger::Log(std::string_view line) const
{
    if (debug) engine::Log::Info(std::string(kTemplate) + ": " + std::string(line));
}

void TrashBadger::Shake(float x, float y) const
{
    CameraController* camera = CameraController::Instance();
    if (camera) camera->ScreenShake(x, y, 1.3f, 0.82f, 1.0f, false, true);
}

void TrashBadger::Particles(std::string_view pool, int count, int variants, Vec3 centre, float radius)
{
    StartRoutine(Utilities::SpawnParticlesInRadius(std::string(pool), count, variants, centre, radius, 0.0f, 0.1f));
}

// Writes the position to both the object and the body, so that the two agree within the same step,
// before physics runs.
void TrashBadger::Place(Vec3 at)
{
    GetObject().SetPosition(at);
    if (body) body->SetPosition(at.XY());
}

bool TrashBadger::MoveToward(Vec3 target, float speed)
{
    const Vec3 at = CurPos();
    const Vec3 delta = target - at;
    // The distance coverable in one step. With a speed of 100 and a step of 0.02 s it is 2, so a
    // target 1.5 away is landed on exactly instead of being overshot, and the true result tells
    // the caller it has arrived.
    const float reach = speed * StepLength();
    const float length = delta.Length();
    if (length <= reach || length < 1e-5f) {
        Place(target);
        return true;
    }
    Place(at + delta * (reach / length));
    return false;
}

// The sprite's x scale is the facing: positive is left, negative is right. Without a sprite the
// answer is 1, which is left.
float TrashBadger::Facing() const { return sr ? sr->LocalScale().x : 1.0f; }

// --- properties ---------------------------------------------------------------------------------

void TrashBadger::SetIsInDirt(bool inDirt)
{
    isInDirt = inDirt;
    if (hitbox_dirt) hitbox_dirt->SetActive(inDirt);
    if (hitbox_noDirt) hitbox_noDirt->SetActive(!inDirt);
    if (enemy) enemy->SetPushableByWind(!inDirt, false);
}

// Keeps moveDir either zero or of length one. The direction tests compare it with unit vectors
// through Same, so a longer vector would match none of them.
void TrashBadger::SetMoveDir(Vec2 dir) { moveDir = dir.Length() <= 1e-5f ? Vec2{} : dir.Normalized(); }

bool TrashBadger::IsGrounded() const { return groundDetection && groundDetection->m_Grounded; }

Level* TrashBadger::CurLevel() const { return moveAcrossLevels ? moveAcrossLevels->m_CurrentLevel : nullptr; }

TileGrid* TrashBadger::CurTileGrid() const
{
    Level* level = CurLevel();
    return level ? level->m_TileGrid : nullptr;
}

std::optional<Vec3> TrashBadger::GetCurLevelPos() const
{
    if (!moveAcrossLevels) {
        // One flag covers both errors, since this runs many times per step and would otherwise
        // flood the log. After either message has been written, the other stays silent too.
        if (!m_LoggedNoLevel) engine::Log::Error(std::string(kTemplate) + ": Move across levels is null");
        m_LoggedNoLevel = true;
        return std::nullopt;
    }
    if (!moveAcrossLevels->m_CurrentLevel) {
        if (!m_LoggedNoLevel) engine::Log::Error(std::string(kTemplate) + ": Current level is null");
        m_LoggedNoLevel = true;
        return std::nullopt;
    }
    return moveAcrossLevels->m_CurrentLevel->GetObject().Position();
}

bool TrashBadger::IsOnScreen() const
{
    const StageController* stage = StageController::Instance();
    return stage && !stage->IsObjectOffscreen(GetObject(), 0.0f);
}

Vec3 TrashBadger::NearestPlayerPos() const
{
    const StageController* stage = StageController::Instance();
    const Vec3 at = CurPos();
    const Player* hero = stage ? stage->GetNearestPlayer(at.x, at.y) : nullptr;
    // With no player to be found the badger's own position is returned, so callers need no null
    // check but may see a player at zero distance.
    return hero ? hero->GetObject().Position() : at;
}

Vec3 TrashBadger::CurPos() const { return GetObject().Position(); }

Int2 TrashBadger::CurCoords() const
{
    const Vec3 level = GetCurLevelPos().value_or(Vec3{});
    const Vec3 local = CurPos() - level;
    // Cells are counted from the level's origin, so the level's position comes off first. The even
    // result is used by BlockCentre and the neighbour tests as the top-left cell of a block.
    return Extensions::MakeEven(TileGrid::GridPositionFromPosition(local.XY()));
}

Int2 TrashBadger::CurTopLeftCoords() const
{
    const Int2 c = CurCoords();
    return {c.x - (c.x & 1), c.y - (c.y & 1)};
}

bool TrashBadger::IsBelowScreenBottom() const
{
    const CameraController* camera = CameraController::Instance();
    if (!camera) return false;
    return CurPos().y < camera->GetObject().Position().y - camera->HEIGHT;
}

// --- geometry -----------------------------------------------------------------------------------

Vec3 TrashBadger::BlockCentre(Int2 topLeft) const
{
    const Vec3 level = GetCurLevelPos().value_or(Vec3{});
    const Vec2 corner = TileGrid::TopLeftAtGridPosition(topLeft);
    // Grid rows grow downward while world y grows upward, hence plus on x and minus on y. A block
    // whose corner is at (32, -16) in a level at the origin has its centre at (40, -24). The
    // badger's own z is kept.
    return {corner.x + level.x + kCell, corner.y + level.y - kCell, CurPos().z};
}

Vec3 TrashBadger::TileCoordToWorldCentre(Int2 cell) const
{
    const Vec3 level = GetCurLevelPos().value_or(Vec3{});
    const Vec2 corner = TileGrid::TopLeftAtGridPosition(cell);
    return {corner.x + level.x + kCell * 0.5f, corner.y + level.y - kCell * 0.5f, CurPos().z};
}

bool TrashBadger::TileIsOnScreen(Int2 cell) const
{
    const CameraController* camera = CameraController::Instance();
    // Without a camera each tile counts as visible, so the screen limit does not stop any digging.
    if (!camera) return true;
    const Vec3 c = TileCoordToWorldCentre(cell);
    const Vec3 cam = camera->GetObject().Position();
    return std::fabs(c.x - cam.x) < camera->WIDTH && std::fabs(c.y - cam.y) < camera->HEIGHT;
}

void TrashBadger::SnapToGrid()
{
    const Vec3 centre = BlockCentre(CurCoords());
    Place({centre.x, centre.y, CurPos().z});
}

// Steps by two cells, which is the neighbouring block. Down adds to y because rows grow downward.
// A zero or diagonal direction has no neighbour and gives nothing, which the callers treat as a
// refusal.
std::optional<Int2> TrashBadger::GetCoordsInDirection(Vec2 dir) const
{
    const Int2 c = CurCoords();
    if (Same(dir, kRight)) return Int2{c.x + 2, c.y};
    if (Same(dir, kLeft)) return Int2{c.x - 2, c.y};
    if (Same(dir, kDown)) return Int2{c.x, c.y + 2};
    if (Same(dir, kUp)) return Int2{c.x, c.y - 2};
    return std::nullopt;
}

void TrashBadger::LookAtPlayer()
{
    if (!sr) return;
    // A player exactly level in x counts as being on the right, which gives a scale of -1.
    sr->SetLocalScale(Vec3{NearestPlayerPos().x >= CurPos().x ? -1.0f : 1.0f, 1.0f, 1.0f});
}

void TrashBadger::Flip()
{
    if (!sr) return;
    Vec3 s = sr->LocalScale();
    s.x = -s.x;
    sr->SetLocalScale(s);
}

bool TrashBadger::PlayerWithinBox(float width, float height) const
{
    const Vec3 d = ToPlayer();
    return std::fabs(d.x) <= width && std::fabs(d.y) <= height;
}

void TrashBadger::RotateToDirection(Vec2 dir)
{
    // The angle depends on the mirroring, because the unrotated sprite points left at scale 1 and
    // right at scale -1. To point up, a left-facing sprite turns by -90 and a right-facing one by
    // 90. For a zero or diagonal direction the rotation is left as it was.
    const bool left = Facing() > 0.0f;
    float degrees = 0.0f;
    if (Same(dir, kRight)) {
        degrees = left ? 180.0f : 0.0f;
    } else if (Same(dir, kLeft)) {
        degrees = left ? 0.0f : 180.0f;
    } else if (Same(dir, kUp)) {
        degrees = left ? -90.0f : 90.0f;
    } else if (Same(dir, kDown)) {
        degrees = left ? 90.0f : -90.0f;
    } else {
        return;
    }
    GetObject().SetLocalRotation(degrees);
}

bool TrashBadger::IsReadyToCharge() const
{
    // The frame number stands for the heading shown during a turn. Unmirrored, frames 0, 1, 2 and
    // 3 are left, down, right and up; mirroring swaps only left and right. With no animation the
    // frame is -1, which matches nothing.
    const int frame = anim ? anim->GetCurrentFrame() : -1;
    const bool left = Facing() > 0.0f;
    if (Same(moveDir, kRight)) return frame == (left ? 2 : 0);
    if (Same(moveDir, kLeft)) return frame == (left ? 0 : 2);
    if (Same(moveDir, kUp)) return frame == 3;
    if (Same(moveDir, kDown)) return frame == 1;
    return false;
}

// --- cell and band tests ------------------------------------------------------------------------

bool TrashBadger::IsNotSolid(Int2 cell) const
{
    const TileGrid* grid = CurTileGrid();
    // A missing grid makes a cell count as solid here, while IsDirt reports no dirt, so both
    // answers keep the badger from moving into unknown cells.
    if (!grid) return false;
    return !grid->GetAutoTile(cell.x, cell.y) && !grid->GetGenericTile(cell.x, cell.y);
}

bool TrashBadger::IsDirt(Int2 cell) const
{
    const TileGrid* grid = CurTileGrid();
    return grid && grid->GetDiggableTile(cell.x, cell.y, false) != nullptr;
}

bool TrashBadger::IsVacant(Int2 cell) const { return IsNotSolid(cell) && !IsDirt(cell); }

std::vector<Int2> TrashBadger::Band(Vec3 a, Vec3 b, float halfWidth) const
{
    const std::optional<Vec3> level = GetCurLevelPos();
    // An empty list means there is no level. Callers that loop over the cells then find nothing,
    // so their answer is the one they give after the loop.
    if (!level) return {};
    std::vector<Int2> skipped;
    return Utilities::LineToGrid(a - *level, b - *level, halfWidth, skipped, kSampleSpacing);
}

bool TrashBadger::IsAutoTileAhead() const
{
    const TileGrid* grid = CurTileGrid();
    if (!grid) return false;
    // In dirt the badger sits on the block grid, so looking up the next block is enough. In the
    // open it can stand anywhere, so a strip 16 long and 16 to each side is searched, starting
    // checkAheadDistance away.
    if (isInDirt) {
        const std::optional<Int2> cell = GetCoordsInDirection(moveDir);
        return cell && grid->GetAutoTile(cell->x, cell->y);
    }
    const Vec3 at = CurPos();
    const Vec3 d{moveDir.x, moveDir.y, 0.0f};
    for (const Int2 c : Band(at + d * checkAheadDistance, at + d * (checkAheadDistance + 16.0f), 16.0f)) {
        if (grid->GetAutoTile(c.x, c.y)) return true;
    }
    return false;
}

bool TrashBadger::IsDirtAhead(bool ahead) const
{
    if (!CurTileGrid()) return false;
    if (isInDirt) {
        const std::optional<Int2> cell = GetCoordsInDirection(moveDir);
        return cell && IsDirt(*cell);
    }
    const Vec3 at = CurPos();
    // Passing false mirrors the strip, so the same test looks behind instead. This has no effect
    // in dirt, where the block along moveDir is used.
    const float sign = ahead ? 1.0f : -1.0f;
    const Vec3 d{moveDir.x * sign, moveDir.y * sign, 0.0f};
    const Vec3 level = GetCurLevelPos().value_or(Vec3{});
    for (const Int2 c : Band(at + d * checkAheadDistance, at + d * 34.0f, 24.0f)) {
        // Dirt under its feet does not count: only cells whose bottom edge is above 18 below it.
        const float bottom = level.y - kCell * static_cast<float>(c.y + 1);
        // With the level at y 0 and the badger at y -100 the limit is -118. A cell in row 13 has
        // its bottom at -112 and counts; one in row 14 ends at -120 and is treated as floor.
        if (bottom > at.y - 18.0f && IsDirt(c)) return true;
    }
    return false;
}

bool TrashBadger::IsEnterableDirtVertically(bool below) const
{
    if (!CurTileGrid()) return false;
    const Vec3 at = CurPos();
    const float sign = below ? -1.0f : 1.0f;
    const std::vector<Int2> cells =
        Band(at + Vec3{0.0f, sign * checkEnterDirtVerticallyStartDist, 0.0f}, at + Vec3{0.0f, sign * 48.0f, 0.0f}, 16.0f);
    const bool onScreen = IsOnScreen();
    bool anyDirt = false;
    for (const Int2 c : cells) {
        // One solid cell spoils the whole strip, even where dirt was already found, because the
        // badger must fit through its full width.
        if (!IsNotSolid(c)) return false;
        // The screen limit holds only while the badger itself is visible. Off screen it may dig
        // anywhere, so it can still come into view.
        if (onScreen && !TileIsOnScreen(c)) return false;
        anyDirt = anyDirt || IsDirt(c);
    }
    return anyDirt;
}

bool TrashBadger::IsNoObstacleAhead() const
{
    engine::World* world = engine::World::Current();
    // With no world or no ground detection there is nothing to query, and the way counts as clear.
    if (!world || !groundDetection) return true;
    const Vec2 centre = CurPos().XY() + moveDir * obstacleAheadDistance;
    for (const engine::Collider* c : engine::Physics::Of(*world).OverlapCircleAll(
             centre, obstacleAheadRadius, engine::QueryFilter{groundDetection->m_GroundLayer, true})) {
        // Triggers, its own collider and portals do not stop a charge. Without the portal
        // exception it would recoil from a portal instead of running into it.
        if (c->IsTrigger() || c == bodyCollider || c->GetObject().Tag() == "portal") continue;
        return false;
    }
    return true;
}

// Searches a square around the player, reaching dirtNearPlayerThreshold each way. PathToPlayer and
// SetTargetPositionOnPath use it to skip building a path when no dirt lies near the player to lead
// to.
bool TrashBadger::IsDirtTileNearPlayer() const
{
    if (!CurTileGrid()) return false;
    const Vec3 hero = NearestPlayerPos();
    for (const Int2 c : Band(hero - Vec3{0.0f, dirtNearPlayerThreshold, 0.0f}, hero + Vec3{0.0f, dirtNearPlayerThreshold, 0.0f},
                             dirtNearPlayerThreshold)) {
        if (IsDirt(c)) return true;
    }
    return false;
}

bool TrashBadger::DirectionIsSuitable(Vec2 dir) const
{
    const std::optional<Int2> cell = GetCoordsInDirection(dir);
    if (!cell || !CurTileGrid()) return false;
    if (!IsNotSolid(*cell) || !IsDirt(*cell)) return false;
    return !IsOnScreen() || TileIsOnScreen(*cell);
}

// Tests whether the 3 by 3 cells outside are free of both solid tiles and dirt. From block (10, 6)
// heading right these are columns 12 to 14 and rows 5 to 7, with (13, 6) as the exit.
bool TrashBadger::IsAbleToLeaveDirtInDirection(Vec2 dir)
{
    if (!CurTileGrid()) return false;
    const Int2 c = CurCoords();
    int x0 = 0, y0 = 0;
    Int2 exit;
    if (Same(dir, kRight)) {
        x0 = c.x + 2, y0 = c.y - 1, exit = {c.x + 3, c.y};
    } else if (Same(dir, kLeft)) {
        x0 = c.x - 4, y0 = c.y - 1, exit = {c.x - 3, c.y};
    } else if (Same(dir, kDown)) {
        x0 = c.x - 1, y0 = c.y + 2, exit = {c.x, c.y + 3};
    } else if (Same(dir, kUp)) {
        x0 = c.x - 1, y0 = c.y - 4, exit = {c.x, c.y - 3};
    } else {
        return false;
    }
    for (int y = y0; y < y0 + 3; ++y) {
        for (int x = x0; x < x0 + 3; ++x) {
            if (!IsVacant({x, y})) return false;
        }
    }
    // A successful test also changes state: the exit becomes targetPosition, and LeaveDirt travels
    // to that point. LeaveDirt must therefore follow a successful call for the same direction. A
    // failed test leaves the target as it was.
    targetPosition = TileCoordToWorldCentre(exit);
    return true;
}

std::optional<Vec2> TrashBadger::HasUnobstructedLineToPlayer() const
{
    const Vec3 at = CurPos();
    // Accepts a coordinate within 1 unit of a multiple of 4. 17 is 1 away from 16 and passes; 18
    // is 2 away from its nearest multiple and fails.
    auto onLattice = [](float v) {
        const float r = std::fabs(v - 4.0f * std::round(v / 4.0f));
        return r <= 1.0f;
    };
    if (!onLattice(at.x) || !onLattice(at.y)) return std::nullopt;
    const TileGrid* grid = CurTileGrid();
    if (!grid) return std::nullopt;
    const Vec3 hero = NearestPlayerPos();
    const float dx = std::fabs(hero.x - at.x);
    const float dy = std::fabs(hero.y - at.y);
    if (dx > maxCheckChargeDistance && dy > maxCheckChargeDistance) return std::nullopt;
    // The line follows the longer offset only and keeps the badger's other coordinate, since a
    // charge in dirt runs along one axis. It ends level with the player, not necessarily at the
    // player.
    const Vec3 end = dx < dy ? Vec3{at.x, hero.y, at.z} : Vec3{hero.x, at.y, at.z};
    for (const Int2 c : Band(at, end, 20.0f)) {
        if (grid->GetAutoTile(c.x, c.y) || grid->GetGenericTile(c.x, c.y)) {
            Log("no line");
            return std::nullopt;
        }
    }
    const Vec3 line = end - at;
    const Vec2 flat = line.XY();
    return flat.Length() > 1e-5f ? flat.Normalized() : Vec2{};
}

// --- moving in dirt and the path ----------------------------------------------------------------

void TrashBadger::MoveInDirtTo(Vec3 target)
{
    const Vec3 at = CurPos();
    // Puffs come on every fifth stage step and only while there is ground to cover. They appear 11
    // units behind, on the side away from targetPosition.
    if (!Same(at.XY(), target.XY()) && StageStep() % 5 == 0) {
        const Vec3 away = targetPosition - at;
        const Vec3 back = away.Length() > 1e-5f ? away * (-11.0f / away.Length()) : Vec3{};
        const int count = engine::Random::Range(1, 3);
        Particles(kDirtPuff, count, 2, at + back, 6.0f);
    }
    // Only the axis of moveDir changes and the other coordinate is kept, so a move never cuts
    // diagonally through blocks.
    if (moveDir.x != 0.0f && std::fabs(target.x - at.x) > 1e-5f) {
        Play(ANIM_CHARGE_DIRT);
        RotateToDirection(moveDir.x > 0.0f ? kRight : kLeft);
        MoveToward({target.x, at.y, at.z}, chargeSpeed_Dirt);
    } else if (moveDir.y != 0.0f && std::fabs(target.y - at.y) > 1e-5f) {
        Play(ANIM_CHARGE_DIRT);
        RotateToDirection(moveDir.y > 0.0f ? kUp : kDown);
        MoveToward({at.x, target.y, at.z}, chargeSpeed_Dirt);
    }
}

void TrashBadger::UpdatePath()
{
    TileGrid* grid = CurTileGrid();
    if (!grid || !GetCurLevelPos()) return;
    grid->GenerateDirtPathData(NearestPlayerPos().XY(), 4, 4, 4);   // the grid takes world points
    // Recorded only after a path was really built. Callers compare it with kPathRegenerateSteps,
    // so a return for want of a grid does not use up the waiting time.
    lastPathUpdateFrame = StageStep();
}

std::vector<TrashBadger::MOVE> TrashBadger::GetPossibleMoves(std::vector<MOVE>& fallback) const
{
    fallback.clear();
    std::vector<MOVE> possible;
    const TileGrid* grid = CurTileGrid();
    if (!grid) return possible;
    const Int2 c = CurCoords();
    auto value = [grid](int x, int y) {
        if (!grid->IsInside(x, y)) return TileGrid::kUnreachedPathValue;
        return grid->GetTile(x, y).m_DirtPathValue;
    };
    const MOVE all[4] = {{value(c.x, c.y - 2), kUp}, {value(c.x, c.y + 2), kDown}, {value(c.x - 2, c.y), kLeft},
                         {value(c.x + 2, c.y), kRight}};
    for (const MOVE& m : all) {
        // A move that passes this test goes into fallback even if the path data never reached its
        // cell. Only reached cells go into the main list, so fallback can hold moves while the
        // main list is empty.
        if (!DirectionIsSuitable(m.Dir)) continue;
        fallback.push_back(m);
        if (m.Value != TileGrid::kUnreachedPathValue) possible.push_back(m);
    }
    return possible;
}

std::optional<TrashBadger::MOVE> TrashBadger::ChoosePreferredMoveFrom(std::vector<MOVE> moves) const
{
    if (moves.empty()) return std::nullopt;
    for (const MOVE& m : moves) {
        // Going straight on wins over any lower path value, which saves a turn and its delay at
        // every junction.
        if (Same(m.Dir, moveDir)) return m;
    }
    std::stable_sort(moves.begin(), moves.end(), [](const MOVE& a, const MOVE& b) { return a.Value < b.Value; });
    const int lowest = moves.front().Value;
    std::vector<MOVE> best;
    for (const MOVE& m : moves) {
        if (m.Value == lowest) best.push_back(m);
    }
    Extensions::ShuffleList(best);
    // Turning back is the last resort among equals. Moving right with up at 3, left at 3 and down
    // at 5, the tie is between up and left, and up is taken. If left alone had the lowest value,
    // it would be used.
    for (const MOVE& m : best) {
        const bool reverses = (Same(m.Dir, kUp) && Same(moveDir, kDown)) || (Same(m.Dir, kDown) && Same(moveDir, kUp)) ||
                              (Same(m.Dir, kLeft) && Same(moveDir, kRight)) || (Same(m.Dir, kRight) && Same(moveDir, kLeft));
        if (!reverses) return m;
    }
    return best.front();
}

void TrashBadger::SetTargetPositionOnPath()
{
    std::vector<MOVE> fallback;
    std::optional<MOVE> move = ChoosePreferredMoveFrom(GetPossibleMoves(fallback));
    // No reached move may just mean old path data, so with dirt near the player the path is
    // rebuilt at once and the choice repeated before settling for fallback.
    if (!move && IsDirtTileNearPlayer()) {
        UpdatePath();
        move = ChoosePreferredMoveFrom(GetPossibleMoves(fallback));
    }
    if (!move) {
        isUsingFallbackPath = true;
        move = ChoosePreferredMoveFrom(fallback);
        // With no way to go the target stays unchanged. If the badger is standing on it,
        // PathToPlayer asks again on the next step.
        if (!move) return;
    }
    // A change of heading costs time: timer_moveOnPath holds PathToPlayer back while the turn
    // animation plays. Scale and rotation are reset so that animation starts from the upright
    // pose.
    if (!Same(move->Dir, moveDir)) {
        if (CurrentAnim() != ANIM_RECOIL_DIRT) Shake(std::fabs(moveDir.x) * kShakeTurn, std::fabs(moveDir.y) * kShakeTurn);
        timer_moveOnPath = turnDelay_Dirt;
        Play(ANIM_TURN_DIRT, true);
        GetObject().SetLocalScale(Vec3{1.0f, 1.0f, 1.0f});
        GetObject().SetLocalRotation(0.0f);
    }
    SetMoveDir(move->Dir);
    RotateToDirection(moveDir);
    const std::optional<Vec3> level = GetCurLevelPos();
    if (!level) return;
    const Vec3 ahead = CurPos() + Vec3{moveDir.x, moveDir.y, 0.0f} * 16.0f - *level;
    const Vec3 block = BlockCentre(Extensions::MakeEven(TileGrid::GridPositionFromPosition(ahead.XY())));
    const Vec3 at = CurPos();
    // Only the travel axis is taken from the next block's centre. The other coordinate stays the
    // badger's own, so MoveInDirtTo can reach the target by moving on one axis.
    targetPosition = moveDir.y != 0.0f ? Vec3{at.x, block.y, at.z} : Vec3{block.x, at.y, at.z};
}

// Enters path mode and takes the first path step within the same call. The fallback flag and both
// timers are cleared first, so nothing from an earlier path affects this one.
void TrashBadger::StartPathToPlayer()
{
    Log("CURRENTLY STARTING PATH TO PLAYER");
    isUsingFallbackPath = false;
    timer_moveOnPath = 0;
    timer_canDecideToLeaveDirt = 0;
    isPathing = true;
    isAggroed = true;
    if (body) body->SetVelocity({});
    if (lastPathUpdateFrame + kPathRegenerateSteps < StageStep()) UpdatePath();
    SetTargetPositionOnPath();
    PathToPlayer();
}

void TrashBadger::PathToPlayer()
{
    if (!isPathing) return;
    Log("PATHING TO PLAYER");
    if (const std::optional<Vec2> line = HasUnobstructedLineToPlayer()) {
        Log("has line to player");
        const Vec2 kept = moveDir;
        // IsDirtAhead and IsAutoTileAhead read moveDir, so it is lent the line's direction for
        // these tests. It must be restored before the comparison below, which decides by the old
        // heading whether a turn is needed.
        moveDir = *line;
        const bool dirtAhead = IsDirtAhead();
        const bool canLeave = IsAbleToLeaveDirtInDirection(*line);
        const bool wallAhead = IsAutoTileAhead();
        moveDir = kept;
        if ((dirtAhead || canLeave) && !wallAhead) {
            isPathing = false;
            if (!Same(*line, moveDir)) {
                // Has to be set before StartCharge, because that calls Charge at once and Charge
                // counts this delay down.
                timer_startCharge = turnDelay_Dirt;
                Play(ANIM_TURN_DIRT);
                GetObject().SetLocalScale(Vec3{1.0f, 1.0f, 1.0f});
                GetObject().SetLocalRotation(0.0f);
            }
            StartCharge();
            return;
        }
    }
    ++timer_canDecideToLeaveDirt;
    if (isUsingFallbackPath && IsAbleToLeaveDirtInDirection(moveDir)) {
        isPathing = false;
        isUsingFallbackPath = false;
        Log("Using fallback path and leaving!");
        LeaveDirt();
        return;
    }
    if (lastPathUpdateFrame + kPathRegenerateSteps < StageStep() && IsDirtTileNearPlayer()) UpdatePath();
    if (Same(CurPos().XY(), targetPosition.XY())) SetTargetPositionOnPath();
    // Acts only on the step that goes from 1 to 0. After a turn with a delay of 3, the third call
    // passes here and moves. Later calls find the timer at zero or below and just keep moving.
    const int before = timer_moveOnPath;
    --timer_moveOnPath;
    if (before == 1 && timer_moveOnPath == 0) {
        if (!IsReadyToCharge()) {
            // The turn animation has not yet reached the frame for the new heading. Setting the
            // timer back to 1 repeats this check on the next step.
            timer_moveOnPath = 1;
            return;
        }
        // After more than 50 pathing steps on a fallback route it stops wandering and takes the
        // first open side, tried in the order up, down, left, right.
        if (isUsingFallbackPath && timer_canDecideToLeaveDirt > kFallbackLeaveAfter) {
            for (const Vec2 dir : {kUp, kDown, kLeft, kRight}) {
                if (TryToLeaveDirt(dir)) return;
            }
        }
        Play(ANIM_CHARGE_DIRT, true);
    }
    if (timer_moveOnPath < 1) MoveInDirtTo(targetPosition);
}

bool TrashBadger::TryToLeaveDirt(Vec2 dir)
{
    // Must come first, since it also stores the exit point that LeaveDirt moves to.
    if (!IsAbleToLeaveDirtInDirection(dir)) return false;
    SetMoveDir(dir);
    isPathing = false;
    isUsingFallbackPath = false;
    LeaveDirt();
    return true;
}

// --- the step and its choices -------------------------------------------------------------------

void TrashBadger::PhysicsUpdate()
{
    if (isPaused) return;
    // Without its level it cannot place itself: it stands still (logged once).
    if (!GetCurLevelPos()) {
        if (body) body->SetVelocity({});
        return;
    }
    if (isInDirt) {
        ChooseActionInDirt();
    } else {
        ChooseActionNoDirt();
    }
}

void TrashBadger::NoAction()
{
    if (IsGrounded() && body) {
        body->SetVelocity({});
        Log("GROUNDED SO CANCELLING VELOCITY");
    }
    Log("NOT CHOOSING AN ACTION");
}

void TrashBadger::ChooseActionNoDirt()
{
    // Teleporting, entering, flying out and leaving are tested before the ground check, so that
    // one of these already under way is not cut short by Fall.
    if (isTeleportingHolding) return TeleportHold();
    if (IsEnteringDirt()) return EnterDirt();
    if (IsFlyingOutOfDirt()) return FlyOutOfDirt();
    if (IsLeavingDirt) return LeaveDirt();
    if (!IsGrounded()) {
        // Brief loss of ground is tolerated. Counting from 0, twenty ungrounded steps go on to the
        // tests below, so a charge can cross a small gap, and the 21st starts the fall.
        if (timer_startFall > kFallAfter) {
            timer_startFall = 0;
            return Fall();
        }
        ++timer_startFall;
    }
    if (IsFalling()) return Fall();
    if (IsCharging()) {
        if (IsNoObstacleAhead()) return Charge();
        // Something blocks the charge. Dirt with no solid tile in front is dug into without losing
        // the charge; anything else throws the badger back.
        if (!IsAutoTileAhead() && IsDirtAhead()) return StartEnterDirt(true);
        return Recoil_NoDirt();
    }
    // The recoil impulse points upward, and the badger may still touch the ground just after it.
    // Requiring an upward speed of 1 or less keeps that first contact from ending the bounce.
    if (IsRecoiling() && IsGrounded() && (!body || body->Velocity().y <= 1.0f)) return Idle();
    if (!IsIdling()) return NoAction();
    if (IsGrounded() && IsBelowScreenBottom()) return Idle();

    // Idle time runs only once the player has come near. After that isAggroed keeps it running
    // even if the player moves out of range.
    if (PlayerWithinBox(aggroDistX_NoDirt, aggroDistY_NoDirt)) {
        isAggroed = true;
        ++timer_idle;
    } else if (isAggroed) {
        ++timer_idle;
    }
    if (timer_idle == kLookAt) LookAtPlayer();
    if (PlayerWithinBox(chargeDistX_NoDirt, chargeDistY_NoDirt) && !IsTelegraphing()) {
        if (timer_idle < kTelegraphAt) return NoAction();
        // Sets timer_idle to 50, so the warning lasts the same whenever it starts. A player who
        // comes into range at count 80 puts it back to 50, and 41 more steps pass before the
        // charge at 91.
        TelegraphCharge();
    }
    if (timer_idle < kActAt) return NoAction();
    if (IsTelegraphing()) return StartCharge();
    if (!isAggroed) return;
    const bool a = IsEnterableDirtVertically(true);
    const bool b = IsEnterableDirtVertically(false);
    if (!IsDirtAhead()) {
        if (a && b) {
            // With dirt both above and below, it goes up only if the player is more than 16 units
            // higher; otherwise it goes down.
            SetMoveDir(ToPlayer().y <= 16.0f ? kDown : kUp);
        } else if (a) {
            SetMoveDir(kDown);
        } else if (b) {
            SetMoveDir(kUp);
        } else {
            // No dirt within reach, so it telegraphs and then charges along the ground, even when
            // the player is outside the charge box.
            TelegraphCharge();
            return;
        }
    }
    StartEnterDirt(false);
}

void TrashBadger::ChooseActionInDirt()
{
    // The recoil pause comes before all else in dirt. The step that brings it to 0 already starts
    // the new path.
    if (timer_dirtRecoil >= 1) {
        --timer_dirtRecoil;
        if (timer_dirtRecoil == 0) return StartPathToPlayer();
        return NoAction();
    }
    if (isPathing) return PathToPlayer();
    if (IsLeavingDirt) return LeaveDirt();
    if (!IsCharging()) return NoAction();
    if (IsAutoTileAhead()) return Recoil_Dirt();
    if (IsDirtAhead()) return Charge();
    // The charge has run out of dirt, but the space outside is too tight to leave through.
    // Snapping to the block centre first puts the badger back in line with the cells that pathing
    // reads.
    if (!IsAbleToLeaveDirtInDirection(moveDir)) {
        SnapToGrid();
        return StartPathToPlayer();
    }
    LeaveDirt();
}

// --- actions ------------------------------------------------------------------------------------

void TrashBadger::Idle()
{
    Log("IDLING");
    // A telegraph animation is left running, because IsTelegraphing later decides between charging
    // and digging.
    if (!AnimContains("Telegraph")) Play(isInDirt ? ANIM_IDLE_DIRT : ANIM_IDLE_NODIRT);
    if (body) body->SetVelocity({});
    timer_idle = 0;
}

void TrashBadger::TelegraphCharge()
{
    Log("TELEGRAPH CHARGE");
    timer_idle = kTelegraphAt;
    Play(ANIM_TELEGRAPH);
}

void TrashBadger::StartCharge()
{
    Log("STARTING CHARGE");
    isAggroed = true;
    Vec2 dir;
    if (isInDirt) {
        SnapToGrid();
        const Vec3 d = ToPlayer();
        // In dirt it charges along the larger offset, and a tie goes sideways. With the player 30
        // right and 50 up, the direction is up.
        dir = std::fabs(d.x) < std::fabs(d.y) ? Vec2{0.0f, Sign(d.y)} : Vec2{Sign(d.x), 0.0f};
    } else if (IsTelegraphing()) {
        // After a telegraph it charges where it faces and does not aim again, so a player who has
        // since moved past is not followed. Facing is 1 for left, hence the minus sign.
        dir = {-Facing(), 0.0f};
    } else {
        dir = {Sign(ToPlayer().x), 0.0f};
    }
    SetMoveDir(dir);
    if (isInDirt) RotateToDirection(moveDir);
    timer_startFall = 0;
    Charge();
}

void TrashBadger::Charge()
{
    Log("CHARGING");
    if (!AnimContains("Turn")) Play(isInDirt ? ANIM_CHARGE_DIRT : ANIM_CHARGE_NODIRT);
    if (isInDirt) {
        if (timer_startCharge > 0) {
            --timer_startCharge;
            return;
        }
        if (AnimContains("Turn") && !IsReadyToCharge()) {
            // The turn has not reached the right frame. The next call only uses up this 1, so the
            // frame is tested again on the call after it.
            timer_startCharge = 1;
            return;
        }
        Play(ANIM_CHARGE_DIRT);
    }
    if (debug) Log("CHARGING AND MOVE DIR IS " + std::to_string(moveDir.x) + ", " + std::to_string(moveDir.y));
    if (isInDirt) {
        const Vec3 step{moveDir.x, moveDir.y, 0.0f};
        MoveInDirtTo(CurPos() + step * (chargeSpeed_Dirt * StepLength()));
    } else if (body) {
        body->SetVelocity(moveDir * chargeSpeed_NoDirt);
        if (debug) Log("VELOCITY IS " + std::to_string(body->Velocity().x) + ", " + std::to_string(body->Velocity().y));
    }
}

void TrashBadger::Recoil_Dirt()
{
    Log("RECOILING DIRT");
    Play(ANIM_RECOIL_DIRT);
    Shake(kShakeRecoil * std::fabs(moveDir.x), kShakeRecoil * std::fabs(moveDir.y));
    const Vec3 ahead{moveDir.x * 20.0f, moveDir.y * 20.0f, 0.0f};
    Particles(kDirtPuff, 3, 2, CurPos() + ahead, 12.0f);
    // Drops the old target. If no move is found when the pause ends, the badger is already at its
    // target and PathToPlayer goes on looking from here.
    targetPosition = CurPos();
    timer_dirtRecoil = kDirtRecoilSteps;
}

void TrashBadger::Recoil_NoDirt()
{
    Log("RECOILING NO DIRT");
    Play(ANIM_RECOIL_NODIRT);
    Shake(kShakeRecoil, 0.0f);
    const Vec3 ahead{moveDir.x * 16.0f, moveDir.y * 16.0f, 0.0f};
    Particles(kDustPuff, 3, 1, CurPos() + ahead, 12.0f);
    if (body) {
        // Speed is cleared before the impulse so that the bounce does not depend on how fast the
        // badger was going. It is thrown back against moveDir and up.
        body->SetVelocity({});
        body->AddForce({-moveDir.x * 40.0f, 120.0f}, engine::ForceMode::IMPULSE);
    }
}

void TrashBadger::StartEnterDirt(bool midCharge)
{
    Log("STARTING ENTERING DIRT");
    Play(ANIM_ENTER_DIRT);
    // The mirroring must go before RotateToDirection runs, since that picks its angle from the
    // facing.
    if (sr) sr->SetLocalScale(Vec3{1.0f, 1.0f, 1.0f});
    isEnteringDirtToCharge = midCharge;
    if (body) body->SetKinematic(true);
    // Snapping comes before the target is worked out, so the badger enters along the centre line
    // of a block.
    SnapToGrid();
    targetPosition = CurPos() + Vec3{moveDir.x, moveDir.y, 0.0f} * enterDirtDist;
    RotateToDirection(moveDir);
    EnterDirt();
}

void TrashBadger::EnterDirt()
{
    Log("ENTERING DIRT");
    if (body) {
        body->SetKinematic(true);
        body->SetVelocity({});
    }
    // Arrival ends the entry. The timers are cleared so that a charge begun outside carries on
    // without a turn delay; otherwise the badger looks for a path to the player.
    if (Same(CurPos().XY(), targetPosition.XY())) {
        SetIsInDirt(true);
        timer_startCharge = 0;
        timer_dirtRecoil = 0;
        timer_moveOnPath = 0;
        if (isEnteringDirtToCharge) return Charge();
        return StartPathToPlayer();
    }
    Shake(kShakeEnter, kShakeEnter);
    MoveToward(targetPosition, enterDirtSpeed);
    if (StageStep() % 5 == 0) {
        const Vec3 at = CurPos();
        const Vec3 to = targetPosition - at;
        const Vec3 centre = at + (to.Length() > 1e-5f ? to * (3.0f / to.Length()) : Vec3{});
        Particles(kDirtPuff, engine::Random::Range(1, 3), 2, centre, 20.0f);
        Particles(kDirtParticle, engine::Random::Range(1, 3), 5, centre, 20.0f);
    }
}

void TrashBadger::LeaveDirt()
{
    Log("LEAVE DIRT");
    Play(ANIM_CHARGE_DIRT);
    RotateToDirection(moveDir);
    if (Same(CurPos().XY(), targetPosition.XY())) {
        // The order matters here. ResetBody does nothing while isInDirt is true, and it clears the
        // velocity, so the impulse has to come after it. moveDir is cleared last because both the
        // impulse and the timer choice need it.
        SetIsInDirt(false);
        IsLeavingDirt = false;
        ResetBody();
        if (body) body->AddForce(moveDir * kLeaveImpulse, engine::ForceMode::IMPULSE);
        timer_flyOutDirt = moveDir.x == 0.0f ? kFlyOutVertical : kFlyOutSideways;
        SetMoveDir({});
        FlyOutOfDirt();
        return;
    }
    IsLeavingDirt = true;
    MoveToward(targetPosition, leaveDirtSpeed);
    if (StageStep() % 5 == 0) {
        const Vec3 at = CurPos();
        const Vec3 to = targetPosition - at;
        const Vec3 centre = at + (to.Length() > 1e-5f ? to * (16.0f / to.Length()) : Vec3{});
        Particles(kDirtPuff, 1, 2, centre, 20.0f);
        Particles(kDirtParticle, engine::Random::Range(1, 3), 5, centre, 20.0f);
    }
}

void TrashBadger::ResetBody()
{
    if (isInDirt) return;
    GetObject().SetLocalRotation(0.0f);
    if (body) {
        body->SetKinematic(false);
        body->SetVelocity({});
    }
}

void TrashBadger::FlyOutOfDirt()
{
    Log("FLY OUT OF DIRT");
    Play(ANIM_FLY_OUT);
    --timer_flyOutDirt;
    // The least number of steps passes before the ground counts, because the badger can still be
    // touching it when it bursts out.
    if (timer_flyOutDirt <= 0 && IsGrounded()) {
        LookAtPlayer();
        Idle();
    }
}

void TrashBadger::Fall()
{
    Log("FALLING");
    Play(ANIM_FALL);
    GetObject().SetLocalRotation(0.0f);
    if (body) body->SetKinematic(false);
    SetMoveDir({});
    SetIsInDirt(false);
    if (IsGrounded()) Idle();
}

void TrashBadger::TeleportHold()
{
    Log("TELEPORTING");
    // This flag brings ChooseActionNoDirt back here on each step until OnTeleport releases the
    // badger.
    isTeleportingHolding = true;
    if (body) {
        body->SetKinematic(true);
        body->SetVelocity({});
    }
}

// --- set-up, reset, death and portals -----------------------------------------------------------

void TrashBadger::Initialise()
{
    if (isInitialised) return;
    Play(ANIM_IDLE_NODIRT, true);
    SetIsInDirt(false);
    isTeleportingHolding = false;
    timer_idle = timer_moveOnPath = timer_startFall = timer_flyOutDirt = timer_startCharge = timer_dirtRecoil = 0;
    timer_canDecideToLeaveDirt = 0;
    isPathing = isAggroed = isEnteringDirtToCharge = isUsingFallbackPath = false;
    SetMoveDir({});
    // Far enough in the past that the first path request is not held back, as long as
    // kPathRegenerateSteps stays below 1000.
    lastPathUpdateFrame = -1000;
    targetPosition = {};
    // The spot and facing that Reset returns to. Reset restores both before calling this again, so
    // the same values are stored once more.
    initialPosition = CurPos();
    initialFacing = Facing();
    isInitialised = true;
}

void TrashBadger::Reset()
{
    Place(initialPosition);
    if (sr) sr->SetLocalScale(Vec3{initialFacing, 1.0f, 1.0f});
    // Initialise returns at once while this is true, so without clearing it the timers and flags
    // would keep their old values.
    isInitialised = false;
    Initialise();
    // A reset while leaving dirt must not carry on toward the cleared exit point (through walls):
    // it stands where it was placed, dynamic and still.
    IsLeavingDirt = false;
    SetMoveDir({});
    ResetBody();
}

void TrashBadger::OnDeath(bool causedByHero)
{
    // The gem is spawned here only for a kill by the hero while in dirt. Zeroing the value
    // afterwards keeps a later read of m_GemValue from paying it a second time.
    if (!isInDirt || !causedByHero || !enemy) return;
    EnemyLinks::Drops().SpawnAutoGem(enemy->m_GemValue, CurPos());
    enemy->m_GemValue = 0;
}

namespace {
// Brings any angle into 0 to 359, as the remainder of a negative number is negative in C++: -90
// becomes 270. A missing portal counts as 0.
int PortalTurn(const Teleporter* t) { return t ? ((t->ZRot() % 360) + 360) % 360 : 0; }
void SetLayerOf(engine::SceneObject* object, int layer)
{
    if (object) object->SetLayer(layer);
}
} // namespace

void TrashBadger::OnTeleportMove(const Teleportable::OnTeleportData& data)
{
    // The solid box keeps its own layer apart from the body's; both go back to theirs when clear.
    if (!m_LayersStored) {
        m_BodyLayer = body ? body->GetObject().Layer() : kBodyLayer;
        m_ColliderLayer = bodyCollider ? bodyCollider->GetObject().Layer() : kBodyLayer;
        m_LayersStored = true;
    }
    SetLayerOf(body ? &body->GetObject() : nullptr, kTeleportLayer);
    SetLayerOf(bodyCollider ? &bodyCollider->GetObject() : nullptr, kTeleportLayer);
    const int in = PortalTurn(data.inTeleporter);
    const int out = PortalTurn(data.outTeleporter);
    // Holds in the same cases that OnTeleport releases, so the two conditions must be changed
    // together or the badger could stay frozen.
    if (out == 0 || out == 180 || ((in == 90 || in == 270) && in == out)) TeleportHold();
}

void TrashBadger::OnTeleport(const Teleportable::OnTeleportData& data)
{
    const int in = PortalTurn(data.inTeleporter);
    const int out = PortalTurn(data.outTeleporter);
    if (out == 0 || out == 180) {
        if (body) body->SetVelocity(data.standardOutVelocity);
        isTeleportingHolding = false;
        Fall();
    } else if ((in == 90 || in == 270) && in == out) {
        isTeleportingHolding = false;
        // Both portals are sideways with the same angle, so the badger comes out heading the
        // opposite way. Direction and sprite are both reversed, and the charge goes on at full
        // speed.
        SetMoveDir(-moveDir);
        if (body) body->SetKinematic(false);
        Flip();
        Charge();
    }
}

void TrashBadger::OnTeleportClear(const Teleportable::OnTeleportData&)
{
    if (!m_LayersStored) return;
    SetLayerOf(body ? &body->GetObject() : nullptr, m_BodyLayer);
    SetLayerOf(bodyCollider ? &bodyCollider->GetObject() : nullptr, m_ColliderLayer);
    m_LayersStored = false;
}
