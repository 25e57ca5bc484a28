/*
 * Moves a shock wave along the surface of the tile cells, round inside and outside corners, and
 * leaves a trail of flames behind it. ShockwaveCrawler does the steering on a bare position and
 * direction, asking an IShockwaveGround which cells are solid. SuperSkeletonShockwave copies its
 * object's position into the crawler before each step and back after it, and removes the object
 * when the step reports an end. Each trail flame is an object of its own that lives as long as its
 * clip.
 */
#include "bosses/genie_superskeleton/superskeleton/SuperSkeletonShockwave.hpp"

#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "foundation/anim/Animated.hpp"
#include "levelgen/Level.hpp"
#include "stage/portals/Teleporter.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/tiles/DiggableTile.hpp"

namespace Enemies::Super_Skeleton {

namespace {
constexpr float kStartOffset = 16.0f;
constexpr float kProbeStep = 8.0f;
constexpr int kProbeCount = 7;
constexpr float kProbeDepths[] = {0.0f, 8.0f, 16.0f};
constexpr float kLookAhead = 5.0f;
constexpr float kLookBehind = 3.0f;
constexpr float kTrailLift = 4.0f;
// Cells a wave cannot enter beside walls, dirt and solid objects.
constexpr uint32_t kSolidProperties =
    TileGrid::BLOCKS_WATER | TileGrid::DESTROYS_WATER | TileGrid::STOP_SCREW_PLATFORM | TileGrid::BLOCKS_MOLE_THIEF;

engine::Vec2 Scaled(engine::Vec2 v, float s) { return {v.x * s, v.y * s}; }
engine::Vec2 Add(engine::Vec2 a, engine::Vec2 b) { return {a.x + b.x, a.y + b.y}; }
} // namespace

Int2 ShockwaveCrawler::CellAhead(const IShockwaveGround& ground) const { return ground.CellAt(Add(pos, Scaled(moveDir, kLookAhead))); }

Int2 ShockwaveCrawler::CellGround(const IShockwaveGround& ground) const { return ground.CellAt(Add(pos, Scaled(GroundSide(), kLookAhead))); }

Int2 ShockwaveCrawler::CellGroundBehind(const IShockwaveGround& ground) const
{
    // The probe trails the wave by 3 units, so an edge shows up here once the wave has passed it
    // and has room to turn.
    return ground.CellAt(Add(Add(pos, Scaled(GroundSide(), kLookAhead)), Scaled(moveDir, -kLookBehind)));
}

bool ShockwaveCrawler::IsFloating(const IShockwaveGround& ground) const
{
    const Int2 below = CellGround(ground);
    // A probe that stays in the wave's own cell tells nothing about the ground, so it does not
    // count as floating.
    if (below == Cell(ground)) return false;
    return !ground.IsSurface(below);
}

bool ShockwaveCrawler::Init(engine::Vec2 dir, engine::Vec2 start, const IShockwaveGround& ground)
{
    moveDir = dir;
    // A dir.x below 1 counts as leftward, even a slanted {0.8, 0.6}; the direction is expected to
    // be {1, 0} or {-1, 0}.
    moveFactor = dir.x < 1.0f ? -1 : 1;
    const engine::Vec2 s = Add(start, Scaled(dir, kStartOffset));
    pos = s;
    SnapY(ground);
    initialY = pos.y;
    // Up to 21 places are tried, seven along the way and three depths at each. A start at x = 100
    // going right probes x = 116 to 164, and the first place that does not float wins.
    for (int i = 0; i < kProbeCount; ++i) {
        for (float depth : kProbeDepths) {
            pos = Add(s, Add(Scaled(dir, kProbeStep * static_cast<float>(i)), engine::Vec2{0.0f, -depth}));
            SnapY(ground);
            // Step measures the climb from this height, so it is taken after the snap. When no
            // place fits, pos is left at the last probe.
            initialY = pos.y;
            if (!IsFloating(ground)) return true;
        }
    }
    return false;
}

ShockwaveCrawler::StepResult ShockwaveCrawler::Step(float stepSeconds, const IShockwaveGround& ground)
{
    StepResult result;
    ++lifeTimerFrames;
    lifeTimerSeconds += stepSeconds;
    if (outsideTurnCooldownFrames > 0) --outsideTurnCooldownFrames;
    // The count covers floating steps in a row; one step on ground resets it, so short gaps are
    // survived.
    floatingTimerFrames = IsFloating(ground) ? floatingTimerFrames + 1 : 0;

    if (ground.IsSurface(Cell(ground))) result.end = End::BURIED;
    else if (floatingTimerFrames >= kMaxFloatingTimeFrames) result.end = End::FLOATING;
    else if (lifeTimerSeconds >= kMaxLifetimeSeconds) result.end = End::LIFETIME;
    else if (pos.y > initialY + kMaxVertDisplacement) result.end = End::CLIMB;
    // An ending step returns before any turn or movement, and without asking for a trail.
    if (result.end != End::NONE) return result;

    const Int2 here = Cell(ground);
    const Int2 ahead = CellAhead(ground);
    // The turn sends either direction upwards from a floor: {1, 0} with factor 1 and {-1, 0} with
    // factor -1 both become {0, 1}. It ignores the cooldown, which holds back outside corners
    // alone.
    if (!(ahead == here) && ground.IsSurface(ahead)) {
        // Inside corner: turn away from the ground side and climb.
        moveDir = {-moveFactor * moveDir.y, moveFactor * moveDir.x};
    } else if (outsideTurnCooldownFrames == 0) {
        const Int2 behind = CellGroundBehind(ground);
        // The wave's own cell is known to be free here, so a probe still inside it would look like
        // a missing floor and cause an early turn.
        if (!(behind == here) && !ground.IsSurface(behind)) {
            // Outside corner: wrap round the edge toward the old ground side.
            moveDir = GroundSide();
            // Just after the turn the trailing probe may still lie in an empty cell by the edge;
            // the pause keeps that from turning the wave again.
            outsideTurnCooldownFrames = kOutsideTurnCooldownFrames;
        }
    }
    pos = Add(pos, Scaled(moveDir, kMoveSpeed * stepSeconds));
    // The snap acts across the direction of travel, so it holds the wave to its surface without
    // undoing its progress.
    if (IsMovingHorizontally()) SnapY(ground);
    else SnapX(ground);
    result.spawnTrail = lifeTimerFrames % kTrailEveryFrames == 0;
    return result;
}

void ShockwaveCrawler::OnPortal(engine::Vec2 outVelocity, bool sameRotation)
{
    const float length = std::sqrt(outVelocity.x * outVelocity.x + outVelocity.y * outVelocity.y);
    // A velocity near zero gives no direction, which avoids a division by zero.
    moveDir = length < 0.00001f ? engine::Vec2{} : engine::Vec2{outVelocity.x / length, outVelocity.y / length};
    // Flipping the factor reverses the sense in which inside corners turn: {1, 0} then becomes {0,
    // -1} instead of {0, 1}.
    if (sameRotation) moveFactor = -moveFactor;
    // The climb limit starts afresh at the exit; otherwise a portal well above the start would end
    // the wave on its next step.
    initialY = pos.y;
}

Int2 LevelShockwaveGround::CellAt(engine::Vec2 world) const
{
    const engine::Vec2 origin = m_Level ? m_Level->GetObject().Position2D() : engine::Vec2{};
    const float cell = static_cast<float>(TileGrid::kCellSize);
    // Rows grow down while world y grows up, hence the swapped subtraction. Flooring puts a point
    // just left of the origin in column -1, where a cast would give 0.
    return {static_cast<int>(std::floor((world.x - origin.x) / cell)), static_cast<int>(std::floor((origin.y - world.y) / cell))};
}

engine::Vec2 LevelShockwaveGround::CellCentre(Int2 c) const
{
    const engine::Vec2 origin = m_Level ? m_Level->GetObject().Position2D() : engine::Vec2{};
    const float cell = static_cast<float>(TileGrid::kCellSize);
    return {origin.x + cell * static_cast<float>(c.x) + cell * 0.5f, origin.y - cell * static_cast<float>(c.y) - cell * 0.5f};
}

bool LevelShockwaveGround::IsSurface(Int2 c) const
{
    const TileGrid* grid = m_Level ? m_Level->m_TileGrid : nullptr;
    if (!grid) return false;
    bool outside = false;
    const std::optional<TileGrid::TILE> tile = grid->GetTile(c.x, c.y, outside);
    // A cell that yields no tile counts as solid, while a level without a grid has no solid cells
    // at all. LevelFlameGround answers IsSolidAt from here too, so a change also moves where
    // flames land.
    if (!tile) return true;
    if (tile->m_DiggableTile && !tile->m_DiggableTile->m_IsTriangle) return true;
    if ((tile->m_Properties & kSolidProperties) != 0u) return true;
    if (tile->m_AutoTile) return true;
    return grid->GetGenericTile(c.x, c.y) != nullptr;
}

bool SuperSkeletonShockwave::Init(engine::Vec3 moveDir, engine::Vec3 pos, Level* level)
{
    m_Level = level;
    const LevelShockwaveGround ground(level);
    const bool found = m_Crawler.Init(moveDir.XY(), pos.XY(), ground);
    Place();
    // When this returns false the object is already inactive and marked for destruction, so the
    // caller should not go on using it.
    if (!found) Remove();
    return found;
}

void SuperSkeletonShockwave::Remove()
{
    // The flag keeps a second call from destroying the object again, and OnFixedUpdate reads it to
    // stop stepping.
    if (m_Removed) return;
    m_Removed = true;
    GetObject().SetActive(false);
    engine::Destroy(&GetObject());
}

void SuperSkeletonShockwave::OnTeleportMove(const Teleportable::OnTeleportData& data)
{
    // The position must be copied first, because OnPortal takes its new climb height from it.
    m_Crawler.pos = GetObject().Position2D();
    const bool same = data.inTeleporter && data.outTeleporter && data.inTeleporter->ZRot() == data.outTeleporter->ZRot();
    m_Crawler.OnPortal(data.standardOutVelocity, same);
}

void SuperSkeletonShockwave::Place()
{
    const float z = GetObject().Position().z;
    GetObject().SetPosition(engine::Vec3{m_Crawler.pos.x, m_Crawler.pos.y, z});
}

void SuperSkeletonShockwave::OnFixedUpdate()
{
    if (m_Removed) return;
    // The object's position leads, so a move made from outside between steps is carried into the
    // crawler.
    m_Crawler.pos = GetObject().Position2D();
    const LevelShockwaveGround ground(m_Level);
    const ShockwaveCrawler::StepResult step = m_Crawler.Step(static_cast<float>(engine::Time::FixedDeltaTime()), ground);
    if (step.end != ShockwaveCrawler::End::NONE) {
        Remove();
        return;
    }
    Place();
    // This passes on the direction with a length of about 1, not the wave's speed.
    if (m_Teleportable) m_Teleportable->CurrentVelocity = engine::Vec3{m_Crawler.moveDir.x, m_Crawler.moveDir.y, 0.0f};
    if (step.spawnTrail) SpawnDeadlyObject();
}

void SuperSkeletonShockwave::SpawnDeadlyObject()
{
    // For the rotation, ground below, {0, -1}, gives 0 degrees, and a wall on the right, {1, 0},
    // gives 90, which points the flame's up to the left.
    const engine::Vec2 g = m_Crawler.GroundSide();
    const engine::Vec2 at = Add(m_Crawler.pos, Scaled(g, kTrailLift));
    engine::SceneObject* flame = engine::Templates::TryInstantiate(kTrailTemplate, engine::Vec3{at.x, at.y, GetObject().Position().z});
    if (!flame) return;
    // Its up points away from the surface.
    flame->SetRotation(std::atan2(g.x, -g.y) * 180.0f / 3.14159265f);
    if (auto* trail = flame->GetComponent<SuperSkeletonShockwaveDeadlyObject>()) trail->Init(m_Crawler.IsMovingHorizontally());
}

void SuperSkeletonShockwaveDeadlyObject::Bind()
{
    // The callbacks are set once. Without an animation nothing is marked as bound, so a later call
    // can still do it.
    if (m_Bound || !m_Animated) return;
    m_Bound = true;
    m_Animated->Initialise();
    engine::SceneObject* trigger = m_AttackTrigger;
    m_Animated->SetAnimFrameDelegate(ANIM_IDLE_TALL, kHarmlessFromFrame, [trigger] {
        if (trigger) trigger->SetActive(false);
    });
    // Nothing else takes a flame away: it goes with its clip.
    engine::SceneObject* self = &GetObject();
    const auto gone = [self] { engine::Destroy(self); };
    m_Animated->SetEndOfAnimDelegate(ANIM_IDLE_TALL, gone);
    m_Animated->SetEndOfAnimDelegate(ANIM_IDLE, gone);
}

void SuperSkeletonShockwaveDeadlyObject::Init(bool tall)
{
    // Binding comes before playing, so the clip's frame and end callbacks are in place when it
    // starts.
    Bind();
    if (m_Animated) m_Animated->PlayAnimation(tall ? ANIM_IDLE_TALL : ANIM_IDLE, true);
    // A short flame, left while the wave moves along a wall, never has its trigger switched on
    // here; a tall one attacks until its clip reaches the harmless frame.
    if (m_AttackTrigger) m_AttackTrigger->SetActive(tall);
}

} // namespace Enemies::Super_Skeleton
