#pragma once
// One cell of running water: a small object that moves by at most one cell per water step on its
// grid (fall, land, split, run sideways, fall over an edge) and is drawn by the delayed redraw.
// The grid creates, lists and destroys its tiles (terrain/TileGridWater.cpp).
#include <cstdint>
#include <string_view>
#include <utility>

#include "engine/core/Object.hpp"
#include "engine/render/Material.hpp"

namespace engine {
class SpriteRenderer;
}
class TileGrid;
class WaterSource;

class WaterTile : public engine::Component {
public:
    enum class Movement : int32_t { Horizontal = 0, HorizontalAtEdge = 1, Vertical = 2, VerticalLanding = 3 };

    static constexpr std::string_view ELECTRICITY_EFFECT_FOR_WATER = "electricity effect for water";
    static constexpr std::string_view SORTING_LAYER_DEFAULT = "Default";
    static constexpr std::string_view SORTING_LAYER_WATER = "Water";
    static constexpr std::string_view MATERIAL_INT_SUBSTITUTION = "_Substitution";

    void Init(TileGrid* tileGrid, int x, int y, WaterSource* waterSource, bool facingRight, bool falling);
    void Step();
    void FirstStep();
    void CheckAhead();
    // The cell blocks water: a wall, a dirt cell that is no slope, a solid object or BLOCKS_WATER
    // (past the grid chain every cell blocks).
    bool IsTileAt(int tx, int ty) const;
    bool IsDestroyTileAt(int x, int y) const;
    // The water at the sides that is not falling (the hero rides it).
    std::pair<WaterTile*, WaterTile*> GetVerticalLandingNeighbours() const;
    bool Electrocutes() const { return m_Electrified || m_HasElectrifiedMaterial; }
    void SetMaterial(const engine::MaterialPtr& material, bool isElectric);
    void UpdateSprite();

    // The source, when it still exists.
    WaterSource* Source() const;
    bool IsFastWater() const;
    bool IsHorizontal() const { return m_Movement == Movement::Horizontal; }
    bool IsVertical() const { return m_Movement == Movement::Vertical; }
    // The world y of its cell's top edge (the sprite follows a step late).
    float WorldY() const;
    // False once the grid has let the tile go or its object is on its way out.
    bool IsLive() const { return !m_Removed && GetObjectPtr() && !GetObject().IsDestroyed(); }

    engine::SpriteRenderer* m_Sr = nullptr;
    TileGrid* m_TileGrid = nullptr;
    int xT = 0;
    int yT = 0;
    Movement m_Movement = Movement::Vertical;
    bool m_FacingRight = true;
    bool m_AtStart = false;
    bool m_AtFront = false;
    bool m_AtBack = false;
    bool m_OverlappingTiles = false;
    engine::Handle<WaterSource> m_WaterSource;
    bool m_DestroyMe = false;
    bool m_FromBubble = false;
    bool m_Electrified = false;
    bool m_HasElectrifiedMaterial = false;
    bool m_CheckedHorizontalForElectricityThisFrame = false;
    bool m_CheckedVerticalForElectricityThisFrame = false;
    bool m_InResults = false;
    int lastFrameDidDelayedUpdateElectrifiedMaterial = -1;
    int lastFrameDidDelayedUpdateSprite = -1;
    // The grid update's bookkeeping: still to be removed at the end of this update.
    bool m_Doomed = false;
    bool m_Removed = false;

protected:
    void OnAwake() override;
    void OnDestroy() override;
};
