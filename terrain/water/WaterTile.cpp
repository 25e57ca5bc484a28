/*
 * Moves one cell of water over the grid and picks the picture for it. Init places the tile, Step
 * moves it and queues a redraw, CheckAhead works out from the neighbouring cells whether it is the
 * head or the tail of a stream, and UpdateSprite turns that state into sprite, position and
 * mirroring. Rows count downwards, so yT + 1 is the cell below. Step only marks a finished tile
 * with m_DestroyMe and destroys nothing itself. Init must come first, since the moves and cell
 * tests use m_TileGrid unchecked.
 */
#include "terrain/water/WaterTile.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/water/WaterEffects.hpp"
#include "terrain/water/WaterSource.hpp"
#include "terrain/water/WaterStageLink.hpp"
#include "terrain/water/WaterTileSet.hpp"

namespace {

constexpr float kCell = 8.0f;
constexpr int kSparkOdds = 100;   // one spark in a hundred water steps
constexpr int kSparkDraw = 42;
constexpr float kFastFrameSteps = 1.0f;
constexpr float kNormalFrameSteps = 1.5f;
constexpr int kHeadOrder = 1;

engine::SystemRandom& Cosmetic() { return WaterEffects::Cosmetic(); }

const engine::SpritePtr* Frame(const WaterTileSet::Sequence& sequence, int frame)
{
    if (sequence.empty()) return nullptr;
    // A set may hold fewer pictures than the cycle: with 4 pictures, frame 6 shows index 3, the
    // last.
    return &sequence[static_cast<size_t>(std::min(frame, static_cast<int>(sequence.size()) - 1))];
}

} // namespace

void WaterTile::OnAwake() { m_Sr = GetObject().GetComponent<engine::SpriteRenderer>(); }

void WaterTile::OnDestroy()
{
    // A tile destroyed behind the grid's back leaves no dangling cell or list entry.
    if (!m_TileGrid) return;
    m_TileGrid->ForgetWaterTile(xT, yT, *this);
    std::vector<WaterTile*>& list = m_TileGrid->m_WaterTiles;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    m_TileGrid = nullptr;
}

void WaterTile::Init(TileGrid* tileGrid, int x, int y, WaterSource* waterSource, bool facingRight, bool falling)
{
    m_TileGrid = tileGrid;
    xT = x;
    yT = y;
    m_FacingRight = facingRight;
    m_Movement = falling ? Movement::Vertical : Movement::Horizontal;
    m_WaterSource = engine::Handle<WaterSource>(waterSource);
    // Copied, so the start picture stays right after the source is gone.
    m_FromBubble = waterSource && waterSource->m_FromBubble;
    // Needs the grid and cell set above, and must come before UpdateSprite, which picks the
    // sorting layer by it.
    m_OverlappingTiles = IsTileAt(xT, yT);
    UpdateSprite();
}

WaterSource* WaterTile::Source() const
{
    WaterSource* source = m_WaterSource.Get();
    return source && !source->IsDestroyed() ? source : nullptr;
}

bool WaterTile::IsFastWater() const
{
    const WaterSource* source = Source();
    return source && source->m_FastWater;
}

float WaterTile::WorldY() const
{
    const float gridY = m_TileGrid && m_TileGrid->GetObjectPtr() ? m_TileGrid->GetObject().Position().y : 0.0f;
    return gridY - kCell * static_cast<float>(yT);
}

bool WaterTile::IsTileAt(int tx, int ty) const
{
    const TileGrid& grid = *m_TileGrid;
    if (grid.GetAutoTile(tx, ty)) return true;
    if (const DiggableTile* dirt = grid.GetDiggableTile(tx, ty, false); dirt && !dirt->m_IsTriangle) return true;
    if (grid.GetGenericTile(tx, ty)) return true;
    return grid.GetProperty(tx, ty, TileGrid::BLOCKS_WATER);
}

bool WaterTile::IsDestroyTileAt(int x, int y) const { return m_TileGrid->GetProperty(x, y, TileGrid::DESTROYS_WATER); }

std::pair<WaterTile*, WaterTile*> WaterTile::GetVerticalLandingNeighbours() const
{
    auto sideways = [](WaterTile* w) {
        return w && (w->m_Movement == Movement::Vertical || w->m_Movement == Movement::VerticalLanding) ? nullptr : w;
    };
    return {sideways(m_TileGrid->GetWaterTile(xT - 1, yT)), sideways(m_TileGrid->GetWaterTile(xT + 1, yT))};
}

// Tries the moves in a fixed order: leave the grid, sink out of solid ground, fall, then run
// sideways. Falling comes before running, so a tile at an edge drops on its next step. A running
// tile keeps its direction; blocked ahead, it is marked for destruction rather than turned back.
void WaterTile::Step()
{
    TileGrid& grid = *m_TileGrid;
    if (!grid.IsInside(xT, yT)) {
        m_DestroyMe = true;
    } else if (m_OverlappingTiles) {
        // Water that began inside blocking cells passes down through them one row a step until it
        // reaches an open one.
        ++yT;
        if (!IsTileAt(xT, yT)) m_OverlappingTiles = false;
    } else if (!IsTileAt(xT, yT + 1)) {
        ++yT;
        m_Movement = IsTileAt(xT, yT + 1) ? Movement::VerticalLanding : Movement::Vertical;
    } else {
        const bool left = IsTileAt(xT - 1, yT);
        const bool right = IsTileAt(xT + 1, yT);
        if (m_Movement == Movement::Vertical || m_Movement == Movement::VerticalLanding) {
            if (!left && !right) {
                // Split: a new tile runs left, this one turns right.
                if (WaterTile* split = grid.CreateWaterTileObject()) {
                    // Uses xT before this tile moves: from column 5 the new tile starts at 4 and
                    // this one goes to 6. The split tile gets the same source, so both sides
                    // animate at the same speed.
                    split->Init(&grid, xT - 1, yT, Source(), false, false);
                    grid.AddWaterTile(split);
                    // Init sets plain Horizontal, so the edge case is put right here, after it.
                    split->m_Movement = IsTileAt(xT - 1, yT + 1) ? Movement::Horizontal : Movement::HorizontalAtEdge;
                }
                m_FacingRight = true;
                ++xT;
            } else if (!left) {
                m_FacingRight = false;
                --xT;
            } else if (!right) {
                m_FacingRight = true;
                ++xT;
            } else {
                m_DestroyMe = true;
            }
        } else if (m_FacingRight && !right) {
            ++xT;
        } else if (!m_FacingRight && !left) {
            --xT;
        } else {
            m_DestroyMe = true;
        }
        // Tested at the new column, after the move, so the tile knows now that it will drop next.
        m_Movement = IsTileAt(xT, yT + 1) ? Movement::Horizontal : Movement::HorizontalAtEdge;
    }
    m_AtStart = false;
    TileGrid::RegisterWaterTileForUpdateSprite(this);
    if (Electrocutes() && Cosmetic().Next(0, kSparkOdds) == kSparkDraw) {
        const engine::Vec3 local = GetObject().LocalPosition();
        WaterEffects::CreateRandomVariant(ELECTRICITY_EFFECT_FOR_WATER, local, GetObject().Parent(), Cosmetic());
    }
}

void WaterTile::FirstStep()
{
    // A tile that starts in an open cell with a floor below stays in its cell for this step and
    // only becomes a landing.
    if (IsTileAt(xT, yT) || !IsTileAt(xT, yT + 1)) {
        Step();
    } else {
        m_Movement = Movement::VerticalLanding;
    }
}

void WaterTile::CheckAhead()
{
    const TileGrid& grid = *m_TileGrid;
    const int ahead = m_FacingRight ? xT + 1 : xT - 1;
    const int behind = m_FacingRight ? xT - 1 : xT + 1;
    switch (m_Movement) {
    case Movement::Horizontal:
        m_AtFront = !grid.HasWaterTile(ahead, yT) && !IsTileAt(ahead, yT) && !IsDestroyTileAt(ahead, yT);
        m_AtBack = !grid.HasWaterTile(behind, yT);
        break;
    case Movement::HorizontalAtEdge:
        // At an edge the stream goes on downwards but came from the side, so front and back look
        // in different directions.
        m_AtFront = !grid.HasWaterTile(xT, yT + 1) && !IsDestroyTileAt(xT, yT + 1);
        m_AtBack = !grid.HasWaterTile(behind, yT);
        break;
    case Movement::Vertical:
        m_AtFront = !grid.HasWaterTile(xT, yT + 1) && !IsDestroyTileAt(xT, yT + 1);
        m_AtBack = !grid.HasWaterTile(xT, yT - 1);
        break;
    case Movement::VerticalLanding:
        m_AtFront = false;
        m_AtBack = !grid.HasWaterTile(xT, yT - 1);
        break;
    }
    TileGrid::RegisterWaterTileForUpdateSprite(this);
}

void WaterTile::SetMaterial(const engine::MaterialPtr& material, bool isElectric)
{
    if (m_Sr && material) m_Sr->SetSharedMaterial(material);
    m_HasElectrifiedMaterial = isElectric;
}

void WaterTile::UpdateSprite()
{
    IWaterStage& stage = WaterStageLink::Current();
    const WaterTileSet& set = stage.TileSet() ? *stage.TileSet() : WaterTileSet::Placeholder();
    const float speed = IsFastWater() ? kFastFrameSteps : kNormalFrameSteps;
    // Level step 10 gives 10 / 1.5 = 6.67, so frame 6; fast water gives 10 / 1 = 10, both before
    // the wrap at kFrames.
    const int f = static_cast<int>(std::trunc(static_cast<float>(stage.LevelStep()) / speed)) % WaterTileSet::kFrames;
    // Cells whose column and row add up to an odd number run 4 frames ahead, in a chequerboard.
    const int e = (xT + yT) % 2 != 0 ? (f + 4) % WaterTileSet::kFrames : f;

    const bool vertical = m_Movement == Movement::Vertical || m_Movement == Movement::VerticalLanding;
    const WaterTileSet::Sequence* sequence = nullptr;
    const engine::SpritePtr* single = nullptr;
    float rotation = 0.0f;
    bool mirrored = false;
    bool centred = false;   // placed at the cell's centre rather than by its corner
    // The order of the tests matters: a head wins over a tail, so a tile that is both shows the
    // front picture, and a start tile is not drawn as a head.
    if (m_AtFront && !m_AtStart) {
        sequence = &set.m_AnimFront;
        mirrored = true;
        centred = true;
        if (vertical) rotation = 90.0f;
        else if (m_FacingRight) rotation = 180.0f;
    } else if (m_AtStart && m_Movement == Movement::Vertical) {
        mirrored = true;
        if (m_FromBubble) sequence = &set.m_BubbleStart;
        else single = &set.m_Start;
    } else if (m_AtBack && m_Movement == Movement::Horizontal) {
        sequence = &set.m_AnimBackHorizontal;
        mirrored = !m_FacingRight;
    } else if (m_AtBack && m_Movement == Movement::Vertical) {
        sequence = &set.m_AnimBackVertical;
        mirrored = true;
    } else if (m_Movement == Movement::Horizontal) {
        sequence = &set.m_AnimRight;
        mirrored = !m_FacingRight;
    } else if (m_Movement == Movement::Vertical) {
        sequence = &set.m_AnimDown;
        mirrored = !m_FacingRight;
    } else if (m_Movement == Movement::HorizontalAtEdge) {
        sequence = &set.m_AnimRightToDown;
        mirrored = !m_FacingRight;
    } else {
        const bool left = IsTileAt(xT - 1, yT);
        const bool right = IsTileAt(xT + 1, yT);
        if (!left && !right) {
            sequence = &set.m_AnimDownToRightAndLeft;
            mirrored = true;
        } else if (!left) {
            sequence = &set.m_AnimDownToRight;
            mirrored = true;
        } else if (!right) {
            sequence = &set.m_AnimDownToRight;
            mirrored = false;
        } else {
            sequence = &set.m_AnimDown;
            mirrored = true;
        }
    }

    engine::SceneObject& object = GetObject();
    const float x = kCell * static_cast<float>(xT);
    const float y = -kCell * static_cast<float>(yT);
    if (centred) {
        object.SetLocalPosition(engine::Vec2{x + kCell / 2, y - kCell / 2});
    } else {
        // Scaling by -1 flips the picture about its corner, so it is first moved a cell right:
        // column 3 is placed at 32 instead of 24 and still covers 24 to 32.
        object.SetLocalPosition(engine::Vec2{mirrored ? x + kCell : x, y});
    }
    object.SetLocalRotation(rotation);
    object.SetLocalScale(engine::Vec3{mirrored ? -1.0f : 1.0f, 1.0f, 1.0f});
    if (m_Sr) {
        const engine::SpritePtr* sprite = single ? single : (sequence ? Frame(*sequence, e) : nullptr);
        m_Sr->SetSprite(sprite ? *sprite : nullptr);
        m_Sr->SetSortingLayerName(m_OverlappingTiles ? SORTING_LAYER_DEFAULT : SORTING_LAYER_WATER);
        m_Sr->SetSortingOrder(m_AtFront ? kHeadOrder : 0);
    }
    if (Electrocutes() && set.m_Electrified) {
        const int s = stage.StageStep();
        int& last = stage.WaterElectrifyLastFrame();
        // The material is shared, so the first electrified tile drawn in a stage step sets the
        // frame for the rest. Steps 0 to 3 give frame 1, 4 to 7 frame 2, and 8 starts again at 1.
        if (last != s) {
            set.SetElectrifiedFrame((s / 4) % 2 + 1);
            last = s;
        }
    }
}
