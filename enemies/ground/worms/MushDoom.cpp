/*
 * Decides how a body that grows through the tile grid chooses its way, its sprites and its
 * textures, and keeps the bones lying on each body tile. A direction comes either from a fixed
 * path or from a search towards a target offset; the new and old directions together then select
 * the sprite and the turn, and an earlier tile on the same spot can alter the sprite index and the
 * body template. The rule functions hold no changing state and report extra results through
 * reference arguments. Body tiles do keep state: a bone list that tiles can share, and a break
 * timer that BreakBone starts and StepBreak advances.
 */
#include "enemies/ground/worms/MushDoom.hpp"

#include <cmath>

#include "engine/render/Mesh.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "terrain/TileGrid.hpp"

namespace MushDoomRules {

bool IsReversal(DIRECTION a, DIRECTION b)
{
    return (a == DIRECTION::UP && b == DIRECTION::DOWN) || (a == DIRECTION::DOWN && b == DIRECTION::UP) ||
           (a == DIRECTION::LEFT && b == DIRECTION::RIGHT) || (a == DIRECTION::RIGHT && b == DIRECTION::LEFT);
}

// Grid rows grow downward, so UP is -1 here, whereas FindNextDirection takes a positive dy as up.
Int2 CellStep(DIRECTION d)
{
    switch (d) {
        case DIRECTION::UP: return {0, -1};
        case DIRECTION::DOWN: return {0, 1};
        case DIRECTION::RIGHT: return {1, 0};
        case DIRECTION::LEFT: return {-1, 0};
    }
    return {};
}

// Mirroring matters only when the level's width is odd: at width 41 a mirrored (5, 4) passes and
// (4, 4) fails, while at width 40 it is the reverse.
bool PlacementIsValid(int xT, int yT, bool mirrored, int levelWidthTiles)
{
    const bool xEven = xT % 2 == 0;
    const bool yEven = yT % 2 == 0;
    if (!mirrored || levelWidthTiles % 2 == 0) return xEven && yEven;
    return yEven && !xEven;
}

// Moves on by at most one waypoint per call, and only when the tile matches it exactly. With path
// (0, 0), (4, 0), (4, 6) and current 0, tile (4, 0) makes current 1 and returns DOWN. Reaching the
// last point, or an empty path, sets built, which is not cleared here; a diagonal leg keeps the
// old direction.
DIRECTION NextPathDirection(const std::vector<Int2>& path, int& current, Int2 tile, DIRECTION direction, bool& built)
{
    const int count = static_cast<int>(path.size());
    if (current + 1 < count && path[static_cast<size_t>(current + 1)] == tile) ++current;
    if (current + 1 >= count) {
        built = true;
        return direction;
    }
    const Int2 a = path[static_cast<size_t>(current)];
    const Int2 b = path[static_cast<size_t>(current + 1)];
    if (a.x == b.x) return b.y < a.y ? DIRECTION::UP : DIRECTION::DOWN;
    if (a.y == b.y) return b.x > a.x ? DIRECTION::RIGHT : DIRECTION::LEFT;
    return direction;
}

// Opposite journeys through one bend share a sprite: right then up and down then left both join
// the left and top sides, so both give mirrored 0. Straight runs, and reversals too, give 6 or 8.
SpriteChoice SpriteIndexFor(DIRECTION next, DIRECTION old)
{
    switch (next) {
        case DIRECTION::UP:
        case DIRECTION::DOWN: {
            const int corner = next == DIRECTION::UP ? 0 : 3;
            if (old == DIRECTION::RIGHT) return {corner, true};
            if (old == DIRECTION::LEFT) return {corner, false};
            return {6, false};
        }
        case DIRECTION::RIGHT:
            if (old == DIRECTION::UP) return {3, false};
            if (old == DIRECTION::DOWN) return {0, false};
            return {8, false};
        case DIRECTION::LEFT:
            if (old == DIRECTION::UP) return {3, true};
            if (old == DIRECTION::DOWN) return {0, true};
            return {8, true};
    }
    return {};
}

// Only the corner bases 0 and 3 are shifted: by 0 over a horizontal 8, by 1 over a vertical 6, by
// 2 over another corner. A new 3 over a 6 becomes 4.
int MergedIndex(int earlierIndex, int newIndex)
{
    if (newIndex != 0 && newIndex != 3) return newIndex;
    if (earlierIndex == 8) return newIndex;
    if (earlierIndex == 6) return newIndex + 1;
    return newIndex + 2;
}

// Indices 0 to 2 and 3 to 5 are the two corner families; straight pieces belong to neither and so
// cannot keep a cut.
bool KeepsCutCorner(int earlierIndex, bool earlierMirrored, bool earlierHasSmallPieces, int newIndex, bool newMirrored)
{
    auto group = [](int i) { return i >= 0 && i <= 2 ? 0 : (i >= 3 && i <= 5 ? 1 : -1); };
    return group(newIndex) >= 0 && group(newIndex) == group(earlierIndex) && earlierHasSmallPieces && earlierMirrored == newMirrored;
}

// Only the eight quarter turns have a row; going straight or reversing returns nothing. The
// leading angle depends on the new direction alone.
std::optional<TurnChoice> TurnFor(DIRECTION next, DIRECTION old)
{
    using D = DIRECTION;
    struct Row {
        D next, old;
        TurnChoice turn;
    };
    static const Row rows[] = {
        {D::UP, D::RIGHT, {0.0f, D::LEFT, {16.0f, 16.0f}, {-16.0f, 16.0f}}},
        {D::UP, D::LEFT, {0.0f, D::RIGHT, {-16.0f, 16.0f}, {16.0f, 16.0f}}},
        {D::DOWN, D::RIGHT, {180.0f, D::RIGHT, {-16.0f, 16.0f}, {-16.0f, -16.0f}}},
        {D::DOWN, D::LEFT, {180.0f, D::LEFT, {16.0f, 16.0f}, {16.0f, -16.0f}}},
        {D::RIGHT, D::DOWN, {-90.0f, D::LEFT, {16.0f, 16.0f}, {16.0f, 16.0f}}},
        {D::RIGHT, D::UP, {-90.0f, D::RIGHT, {-16.0f, 16.0f}, {16.0f, -16.0f}}},
        {D::LEFT, D::DOWN, {90.0f, D::RIGHT, {-16.0f, 16.0f}, {-16.0f, 16.0f}}},
        {D::LEFT, D::UP, {90.0f, D::LEFT, {16.0f, 16.0f}, {-16.0f, -16.0f}}},
    };
    for (const Row& r : rows) {
        if (r.next == next && r.old == old) return r.turn;
    }
    return std::nullopt;
}

bool NextTileIsAvailable(const Availability& a, Int2 tile, DIRECTION next, DIRECTION current, Int2& target)
{
    if (IsReversal(next, current)) return false;
    const Int2 s = CellStep(next);
    // Cells are half a tile, and a step covers two tiles: from tile (10, 10) going RIGHT the
    // target is (24, 20), and the loops test cells 22 to 25 by 18 to 21. A reversal leaves target
    // untouched, but later refusals have already written it.
    target = {2 * tile.x + 4 * s.x, 2 * tile.y + 4 * s.y};
    if (!a.grid) return false;
    if (target.y < kTopRow) return false;
    const int lastRows = 2 * a.levelHeightTiles - kBottomRows;
    for (int y = target.y - 2; y <= target.y + 1; ++y) {
        for (int x = target.x - 2; x <= target.x + 1; ++x) {
            if (y >= lastRows) return false;
            // The side margins count only after enough steps, unlike the top and bottom limits.
            if (a.activeSteps > kBorderAfterSteps && (x < kBorderCells || x >= a.grid->Width() - kBorderCells)) return false;
            if (a.grid->GetAutoTile(x, y)) return false;
            if (const engine::SceneObject* o = a.grid->GetGenericTile(x, y); o && o->Name().starts_with("Single")) return false;
            if (a.grid->GetProperty(x, y, TileGrid::STOP_SCREW_PLATFORM)) return false;
        }
    }
    for (Int2 other : a.otherTargets) {
        if (other == target) return false;
    }
    return true;
}

// Going UP with dx 40 and dy 10, it tries RIGHT first, since less than 16 is left to climb.
// Otherwise it prefers straight on, then the side nearer the target, then the other side. If all
// are refused it still returns the current direction, so the result alone doesn't prove the way is
// free.
DIRECTION FindNextDirection(DIRECTION current, float dx, float dy, bool wander, const std::function<bool(DIRECTION)>& available)
{
    using D = DIRECTION;
    if (wander && available(current)) return current;
    if ((current == D::UP && dy < 16.0f) || (current == D::DOWN && dy > -16.0f)) {
        if (dx > 0.0f && available(D::RIGHT)) return D::RIGHT;
        if (dx < 0.0f && available(D::LEFT)) return D::LEFT;
    }
    if ((current == D::RIGHT && dx < 16.0f) || (current == D::LEFT && dx > -16.0f)) {
        if (dy > 0.0f && available(D::UP)) return D::UP;
        if (dy < 0.0f && available(D::DOWN)) return D::DOWN;
    }
    if (available(current)) return current;
    const bool vertical = current == D::UP || current == D::DOWN;
    const D first = vertical ? (dx <= 0.0f ? D::LEFT : D::RIGHT) : (dy <= 0.0f ? D::DOWN : D::UP);
    const D second = vertical ? (first == D::LEFT ? D::RIGHT : D::LEFT) : (first == D::DOWN ? D::UP : D::DOWN);
    if (available(first)) return first;
    if (available(second)) return second;
    return current;
}

// Higher indices get shorter times, so the breaking runs from the last bone back to the first.
int BoneBreakTimer(int boneCount, int index) { return (boneCount - index) * kBoneBreakGap + kBoneBreakFirst; }

std::string_view BodyTemplateFor(int index, bool mirrored, bool cut)
{
    if (cut && index >= 3 && index <= 5) return mirrored ? MushDoom::kBodyTopRightTemplate : MushDoom::kBodyTopLeftTemplate;
    if (cut && index >= 0 && index <= 2) return mirrored ? MushDoom::kBodyBottomRightTemplate : MushDoom::kBodyBottomLeftTemplate;
    return MushDoom::kBodyTemplate;
}

// Finds the top-left cell of the 2x2 block and the cell's centre within its 32-unit texture, whose
// y runs upward. Cell (10, 20) with local (-8, 8) gives block (9, 19) and centre (8, 24), or (24,
// 24) when mirrored.
BlockTexture BlockTextureFor(int x, int y, engine::Vec2 local, bool mirrored)
{
    const int qx = local.x < 0.0f ? x - 1 : x;
    const int qy = local.y > 0.0f ? y - 1 : y;
    const int across = mirrored ? x - qx : qx - x + 1;
    return {{qx, qy}, {static_cast<float>(across * 16 + 8), static_cast<float>((y - qy) * 16 + 8)}};
}

engine::Vec2 PieceTexturePosition(engine::Vec2 local, bool mirrored)
{
    engine::Vec2 t{local.x + 16.0f, local.y + 16.0f};
    if (mirrored) t.x = std::fabs(32.0f - t.x);
    return t;
}

int TriangleAngleFor(float rotation)
{
    if (std::fabs(rotation + 90.0f) < 1.0f) return 270;
    const float turned = std::fmod(std::fmod(rotation, 360.0f) + 360.0f, 360.0f);
    for (int angle : {0, 90, 180, 270}) {
        if (std::fabs(turned - static_cast<float>(angle)) < 1.0f) return angle;
    }
    // Catches angles just short of a full turn, such as 359.5, which the loop would not match with
    // 0.
    if (std::fabs(turned - 360.0f) < 1.0f) return 0;
    return static_cast<int>(std::lround(rotation));
}

// Writes one coordinate per existing vertex, so the mesh needs its vertices first. Mirroring flips
// only the vertex offsets; the centre t must already be mirrored, as PieceTexturePosition does.
void CalculateUV(engine::Mesh& mesh, int index, engine::Vec2 t, float scale, bool mirrored)
{
    std::vector<engine::Vec2> uvs;
    uvs.reserve(mesh.Vertices().size());
    for (const engine::Vec3& v : mesh.Vertices()) {
        const float across = v.x * scale / kStripTiles;
        uvs.push_back({(32.0f * static_cast<float>(index) + t.x) / kStripTiles + (mirrored ? -across : across),
                       t.y / 32.0f + v.y * scale / 32.0f});
    }
    mesh.SetUvs(std::move(uvs));
}

// Each angle leaves out one corner of an 8x8 square: 0 drops (4, 4), 90 drops (-4, 4). The
// vertices are listed clockwise in all four cases so that the same indices keep the face pointing
// one way. Other angles collapse to a point and show nothing.
void CreateTriangleMesh(engine::Mesh& mesh, int angle)
{
    mesh.Clear();
    std::vector<engine::Vec3> v;
    switch (angle) {
        case 0: v = {{-4.0f, -4.0f, 0.0f}, {-4.0f, 4.0f, 0.0f}, {4.0f, -4.0f, 0.0f}}; break;
        case 90: v = {{-4.0f, -4.0f, 0.0f}, {4.0f, 4.0f, 0.0f}, {4.0f, -4.0f, 0.0f}}; break;
        case 180: v = {{4.0f, -4.0f, 0.0f}, {-4.0f, 4.0f, 0.0f}, {4.0f, 4.0f, 0.0f}}; break;
        case 270: v = {{-4.0f, -4.0f, 0.0f}, {-4.0f, 4.0f, 0.0f}, {4.0f, 4.0f, 0.0f}}; break;
        default: v = {{}, {}, {}}; break;
    }
    mesh.SetVertices(std::move(v));
    mesh.SetTriangles({0, 1, 2});
}
} // namespace MushDoomRules

// Compares with the index and mirroring the tile still holds, so ask before replacing them.
bool MushdoomBodyTile::CutCornerForIndex(int index, bool mirrored) const
{
    bool hasSmall = false;
    for (const auto& piece : m_SmallTiles) hasSmall = hasSmall || piece.Get();
    return MushDoomRules::KeepsCutCorner(m_SpriteIndex, m_MirroredX, hasSmall, index, mirrored);
}

// Taking over the earlier tile's list makes the bone limit count for both tiles together. A null
// bone still prunes the list and can evict the oldest.
void MushdoomBodyTile::AddBone(engine::SceneObject* bone, MushdoomBodyTile* earlier)
{
    if (earlier && earlier != this) m_Bones = earlier->m_Bones;
    BoneList& bones = *m_Bones;
    // Dead handles go first, so the loop can dereference freely and the limit counts only living
    // bones.
    std::erase_if(bones, [](const engine::Handle<engine::SceneObject>& b) { return !b.Get(); });
    for (const auto& b : bones) {
        if (auto* sprite = b.Get()->GetComponent<engine::SpriteRenderer>()) sprite->SetSortingOrder(-1);
    }
    if (static_cast<int>(bones.size()) >= MushDoomRules::kMaxBonesPerSegment) {
        if (engine::SceneObject* oldest = bones.front().Get()) engine::Destroy(oldest);
        bones.erase(bones.begin());
    }
    if (!bone) return;
    if (auto* sprite = bone->GetComponent<engine::SpriteRenderer>()) sprite->SetSortingOrder(0);
    bones.emplace_back(bone);
}

// Only the first call takes effect; once the timer runs, further bones are ignored.
void MushdoomBodyTile::BreakBone(engine::SceneObject* bone, int timer)
{
    if (m_BreakTimer > 0) return;
    m_BreakTimer = 1;
    m_BonesToBreak[timer] = engine::Handle<engine::SceneObject>(bone);
}

engine::SceneObject* MushdoomBodyTile::StepBreak()
{
    if (m_BreakTimer <= 0) return nullptr;
    // The timer starts at 1 and is raised before the lookup, so a bone filed under 5 comes back on
    // the fourth call, and a key must be at least 2 to be found.
    ++m_BreakTimer;
    auto it = m_BonesToBreak.find(m_BreakTimer);
    return it == m_BonesToBreak.end() ? nullptr : it->second.Get();
}
