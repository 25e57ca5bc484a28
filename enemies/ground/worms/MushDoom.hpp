#pragma once
// The mushdoom worm's rules: its directions and moves in whole 32-unit segments, where it may go
// next, how a new segment looks by the turn it makes, how a segment laid over an earlier one merges,
// the bones each segment carries and the order they crack in when the worm dies, and the body's
// texture coordinates and triangle pieces.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/util/Int2.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/framework/EnemyWorm.hpp"
#include "levelgen/rebuild/MushDoomRebuild.hpp"
#include "terrain/IPathFollower.hpp"

class DiggableBigTile;
class DiggableTileSet;
class Level;
class TileGrid;
namespace engine {
class Mesh;
}

namespace MushDoomRules {
enum class DIRECTION : int { UP = 0, DOWN = 1, RIGHT = 2, LEFT = 3 };

constexpr int kPause = 25;            // restart count that starts the next move while built
constexpr int kPauseAfterHit = 40;
constexpr int kBorderCells = 8;       // kept clear of the grid's left and right borders...
constexpr int kBorderAfterSteps = 60; // ...after this many active steps
constexpr int kTopRow = 4;            // no target centre above this row
constexpr int kBottomRows = 3;        // nor a cell in the level's last rows
constexpr int kBoneBreakFirst = 26;   // bone i of n cracks at (n - i) x 3 + 26
constexpr int kBoneBreakGap = 3;
constexpr int kMaxBonesPerSegment = 3;
constexpr float kStripTiles = 512.0f;  // texture strip width in pixels

bool IsReversal(DIRECTION a, DIRECTION b);
Int2 CellStep(DIRECTION d);   // grid cells, rows downward

// A placement tile the worm may stay on: both even outside a mirrored level; in a mirrored level of
// odd width an even row and an odd column, of even width both even.
bool PlacementIsValid(int xT, int yT, bool mirrored, int levelWidthTiles);

// The path's next direction. current is the index of the path point last reached; built is set when
// the point reached is the last one (the direction then stays).
DIRECTION NextPathDirection(const std::vector<Int2>& path, int& current, Int2 tile, DIRECTION direction, bool& built);

// The segment's look by the new and old direction.
struct SpriteChoice {
    int index = 6;
    bool mirrored = false;
};
SpriteChoice SpriteIndexFor(DIRECTION next, DIRECTION old);

// A segment laid over an earlier one at the same place.
int MergedIndex(int earlierIndex, int newIndex);
bool KeepsCutCorner(int earlierIndex, bool earlierMirrored, bool earlierHasSmallPieces, int newIndex, bool newMirrored);

// The turn's end angle, sense (LEFT counter-clockwise, RIGHT clockwise) and offsets of the head's
// sprite and container, so that it swings about the inner corner; none for a straight move.
struct TurnChoice {
    float targetAngle = 0.0f;
    DIRECTION sense = DIRECTION::LEFT;
    engine::Vec2 spriteOffset;
    engine::Vec2 containerOffset;
};
std::optional<TurnChoice> TurnFor(DIRECTION next, DIRECTION old);

// Where a target segment centre lies and whether its 16 cells are free for the head.
struct Availability {
    const TileGrid* grid = nullptr;
    int levelHeightTiles = 0;
    int activeSteps = 0;
    std::vector<Int2> otherTargets;   // target centres of the other worms of the level
};
bool NextTileIsAvailable(const Availability& a, Int2 tile, DIRECTION next, DIRECTION current, Int2& target);

// The hunting choice toward the hero (dx, dy from the head, world y up).
DIRECTION FindNextDirection(DIRECTION current, float dx, float dy, bool wander,
                            const std::function<bool(DIRECTION)>& available);

// The crack time of each bone, newest last: (count - i) x 3 + 26.
int BoneBreakTimer(int boneCount, int index);

// The segment template by look: with a cut corner kept, 3 to 5 cut the top-left corner (mirrored the
// top-right), 0 to 2 the bottom-left (mirrored the bottom-right); anything else is the full square.
std::string_view BodyTemplateFor(int index, bool mirrored, bool cut);
// Where a segment's 2 x 2 block at local (lx, ly) draws from in its strip tile: its quarter (qx, qy)
// in editor tiles and the texture position of its centre, for the segment on tile (x, y).
struct BlockTexture {
    Int2 quarter;
    engine::Vec2 texturePosition;
};
BlockTexture BlockTextureFor(int x, int y, engine::Vec2 local, bool mirrored);
// A small piece's texture position from its place inside the segment.
engine::Vec2 PieceTexturePosition(engine::Vec2 local, bool mirrored);
// A triangle piece's angle from its turn: 0, 90, 180 or 270 (a turn within a degree of -90 is 270);
// anything else is answered as it is and collapses the piece.
int TriangleAngleFor(float rotation);

// Body texture: u = (32 index + tx) / 512 ± vx scale / 512, v = ty / 32 + vy scale / 32.
void CalculateUV(engine::Mesh& mesh, int index, engine::Vec2 texturePosition, float scale, bool mirrored);
// One triangle of a cell cut at a right angle; an unknown angle collapses to the origin.
void CreateTriangleMesh(engine::Mesh& mesh, int angle);
} // namespace MushDoomRules

// A body segment's bones: a list it may share with an earlier segment at the same place, at most 3,
// and the bone-crack sequence a death starts.
namespace engine { class BoxCollider; }

class MushdoomBodyTile : public engine::Component {
public:
    using BoneList = std::vector<engine::Handle<engine::SceneObject>>;
    int m_SpriteIndex = 6;
    bool m_MirroredX = false;
    MushDoomRules::DIRECTION m_Direction = MushDoomRules::DIRECTION::UP;
    std::vector<engine::Handle<engine::SceneObject>> m_SmallTiles;
    std::shared_ptr<BoneList> m_Bones = std::make_shared<BoneList>();
    int m_BreakTimer = 0;
    std::map<int, engine::Handle<engine::SceneObject>> m_BonesToBreak;

    int GetTileForIndex(int index) const { return MushDoomRules::MergedIndex(m_SpriteIndex, index); }
    bool CutCornerForIndex(int index, bool mirrored) const;
    // Takes over the earlier segment's list when there is one; the oldest of more than 3 goes.
    void AddBone(engine::SceneObject* bone, MushdoomBodyTile* earlier);
    // Ignored while a break runs; otherwise the break starts and the bone cracks at timer.
    void BreakBone(engine::SceneObject* bone, int timer);
    // One step of the break sequence; the bone that cracks now, if any.
    engine::SceneObject* StepBreak();

    // The segment's 2 x 2 dirt blocks, made in the level's grid, and their block components (kept
    // to look at every step without a search).
    std::vector<engine::Handle<engine::SceneObject>> m_BigTiles;
    std::vector<engine::Handle<DiggableBigTile>> m_Blocks;
    // Its top-left cell in the grid and the level it lies in.
    Int2 m_TopLeftCell;
    engine::Handle<Level> m_Level;
    // A full segment whose four blocks all stand collides as one box: a quarter of the contacts and no
    // seams between its blocks. The blocks take over as soon as one is dug, divided or hidden.
    engine::BoxCollider* m_WholeCollider = nullptr;
    bool m_BlocksHeld = false;
    void UpdateWholeCollider();

protected:
    // The crack of a filed bone: holes, perhaps gems, and the bone's crack picture.
    void OnFixedUpdate() override;
};

// The worm's head: it lays its body along the room's path one segment a step, then hunts the hero a
// segment at a time, leaving body behind and eating dirt ahead. Its body is dirt of its own set in
// the level's grid, so the hero stands on it and digs through it.
class MushDoom : public engine::Component, public IEnemyWorm, public IPathFollower, public ILevelWorm {
public:
    using DIRECTION = MushDoomRules::DIRECTION;
    static constexpr std::string_view kTemplate = "Mushdoom";
    // Segments: the full square, and the corners whose named outer corner is cut off.
    static constexpr std::string_view kBodyTemplate = "Mushdoom_body";
    static constexpr std::string_view kBodyTopLeftTemplate = "Mushdoom_body_top_left";
    static constexpr std::string_view kBodyTopRightTemplate = "Mushdoom_body_top_right";
    static constexpr std::string_view kBodyBottomLeftTemplate = "Mushdoom_body_bottom_left";
    static constexpr std::string_view kBodyBottomRightTemplate = "Mushdoom_body_bottom_right";
    static constexpr std::string_view kDirtSet = "mushdoom dirt";
    static constexpr int WANDER_MODE = 10;
    static constexpr int kWanderSteps = 200;
    static constexpr float kBuildSpeed = 32.0f;
    static constexpr float kHuntSpeed = 5.0f;
    static constexpr float kSegment = 32.0f;

    Enemy* m_Enemy = nullptr;
    engine::SceneObject* m_HeadContainer = nullptr;
    engine::SceneObject* m_DroolPoint = nullptr;
    DIRECTION m_OriginalDirection = DIRECTION::UP;
    const DiggableTileSet* m_TileSet = nullptr;
    int xT = 0, yT = 0, xT_save = 0, yT_save = 0, xTarget = 0, yTarget = 0, xT_start = 0, yT_start = 0;
    DIRECTION m_Direction = DIRECTION::UP;
    DIRECTION m_TurnDirection = DIRECTION::LEFT;
    int m_PauseTimer = 1;
    int m_RestartTimer = 0;
    int m_MoveTimer = 0;
    int m_TurnTimer = 0;
    int m_ActiveTimer = 0;
    float m_Speed = kBuildSpeed;
    bool m_WithinRange = false;
    bool m_HasBuilt = false;
    bool m_TookHit = false;
    int m_CurrentPathPoint = 0;
    std::vector<Int2> m_PathPoints;
    // Handles: a segment destroyed elsewhere tests as gone and is dropped before use.
    std::vector<engine::Handle<MushdoomBodyTile>> m_BodyTiles;
    std::vector<engine::Handle<engine::SceneObject>> m_Bones;
    // Points along the head's edge on each side, as offsets from the head.
    std::vector<engine::Vec2> m_TopEdges, m_BottomEdges, m_RightEdges, m_LeftEdges;
    // Cells of the placeholder dirt at the head's leading edge, renewed with every segment.
    std::vector<Int2> m_FakeTiles;
    std::string m_PrefabName{kTemplate};
    bool m_HasCheckedValidPosition = false;
    bool m_WillBreakFree = false;
    float m_TargetAngle = 0.0f;

    void PhysicsUpdate();
    void TakeHit(Enemy::TakeHitData*) { m_TookHit = true; }
    void Die(Enemy::DeathData* death);
    void SetWanderMode();
    // The segment laid at the head's tile by the new direction and the old one.
    MushdoomBodyTile* CreateBodyTiles(DIRECTION old);
    bool NextTileIsAvailable(DIRECTION next);
    // Clears the last placeholders' cells, then puts worm dirt on every empty cell under the edge points.
    void AddFakeTiles(const std::vector<engine::Vec2>& edges);
    Int2 TilePosition() const;
    // Segments still alive, tail first.
    std::vector<MushdoomBodyTile*> Body();

    // IEnemyWorm and IPathFollower.
    IPathFollower& PathFollower() override { return *this; }
    void InitWorm(float x, float y, std::string_view name) override;
    Int2 PathEditorTile() const override;
    // A point outside the room is named in the log and skipped.
    void AddPathPoint(Int2 point) override;
    // ILevelWorm.
    float WormHealth() const override { return m_Enemy ? m_Enemy->m_Health : 0.0f; }
    void SetWormHealth(float health) override { if (m_Enemy) m_Enemy->m_Health = health; }
    const std::string& PrefabName() const override { return m_PrefabName; }
    Int2 StartTile() const override { return {xT_start, yT_start}; }
    std::vector<Int2> PathPoints() const override { return m_PathPoints; }
    void SetPathPoints(const std::vector<Int2>& points) override { m_PathPoints = points; }
    void ResetAndDestroyBody() override;
    void RemoveSafely() override { if (m_Enemy) m_Enemy->RemoveSafely(); }

    static void RegisterTemplates();

protected:
    void OnStart() override;
    void OnFixedUpdate() override;
    void OnDestroy() override;

private:
    Level* OwnLevel() const;
    bool Playing(std::string_view name) const;
    void StartMove();
    void StartMoveWithKnownTargets();
    // Target centres of the other worms among the enemies of the worm's level.
    std::vector<Int2> OtherTargets() const;
    void MoveStep();
    void TurnStep();
    void Turn(DIRECTION next, DIRECTION old);
    void ResetHeadRotation();
    // Sets up a new segment's blocks and pieces as dirt of the worm's set on the tile (x, y), drawn
    // from the segment's tile of the body strip.
    void LayDirtOf(MushdoomBodyTile& segment, int x, int y);
    void PlayMoveSound();
    void BreakFree();
    engine::Handle<Level> m_OwnLevel;
    bool m_Mirrored = false;
    bool m_Started = false;
    // The running move began while building: it keeps the building speed and no frame waits.
    bool m_BuildingMove = false;
    std::vector<Int2> m_OtherTargets;
    bool m_OtherTargetsKnown = false;
};
