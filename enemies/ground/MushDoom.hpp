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

// Body texture: u = (32 index + tx) / 512 ± vx scale / 512, v = ty / 32 + vy scale / 32.
void CalculateUV(engine::Mesh& mesh, int index, engine::Vec2 texturePosition, float scale, bool mirrored);
// One triangle of a cell cut at a right angle; an unknown angle collapses to the origin.
void CreateTriangleMesh(engine::Mesh& mesh, int angle);
} // namespace MushDoomRules

// A body segment's bones: a list it may share with an earlier segment at the same place, at most 3,
// and the bone-crack sequence a death starts.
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
};
