#pragma once
// Cell dirt: a 32 by 32 cell of its own dirt. A shovel strike pulls the hero inside; passages open
// the sides they cross and the cell's picture follows its connection mask. Tadpole cells wake on a
// rhythm and electrify the connected nucleus cells of their group.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "terrain/ObjectImporter.hpp"
#include "terrain/hazards/CellDirtHero.hpp"

namespace engine {
class SpriteRenderer;
}
class Animated;
class DiggableTile;
class DiggableTileSet;
class ICellDirtHero;
class IGroundLevel;
class RecolourSprite;
class ITerrainLevel;
class TileGrid;
struct GroundHit;

class CellDirtBlock : public engine::Component {
public:
    enum class DIRECTION : int32_t { NONE = 0, UP = 1, DOWN = 2, LEFT = 3, RIGHT = 4 };
    enum class CONTENT : int32_t { NONE = 0, TADPOLE = 1, NUCLEUS = 2 };
    enum class ENTER_SIDE : int32_t { NONE = 0, LEFT = 1, RIGHT = 2 };
    static constexpr uint32_t CONNECT_UP = 1u;
    static constexpr uint32_t CONNECT_DOWN = 2u;
    static constexpr uint32_t CONNECT_RIGHT = 4u;
    static constexpr uint32_t CONNECT_LEFT = 8u;
    static constexpr std::string_view kTemplateName = "Cell_dirt";
    static constexpr std::string_view kTadpoleTemplateName = "Cell_dirt_tadpole";
    static constexpr std::string_view kNucleusTemplateName = "Cell_dirt_nucleus";
    // The stored-tile record of each 2 x 2 block of a cell's own dirt, and the dirt's set.
    static constexpr std::string_view kStoredDirtBlock = "Tile_dig_cells_16";
    static constexpr std::string_view kDirtTileSetName = "castle cell dirt";
    // The cell bomb's blast.
    static constexpr std::string_view kCellBombExplosion = "bombcell";
    using OnTadpoleReSync = engine::Event<ITerrainLevel*>;
    static inline OnTadpoleReSync OnTadpoleReSyncEvent;
    static void RegisterTemplates();

    // The connection animation of a mask, and whether the sprite is mirrored for it.
    static std::string_view AnimationFor(uint32_t mask);
    static bool MirroredFor(uint32_t mask) { return mask >= 4 && mask <= 7; }

    void Init(const ObjectImporter::INIT_DATA& data);
    void Setup(IGroundLevel* level, const ObjectImporter::INIT_DATA& data);
    CellDirtBlock* GetNextCell(DIRECTION direction) const;
    // A hero strike: true when it may pull the hero in (and records the side it comes from).
    bool TakeHeroStrike(engine::Vec2 heroPosition, bool heroFacesRight, bool downwardStrike);
    // The cell a strike that hit several enters: nearest to the point 3 units below the hero.
    static CellDirtBlock* ChooseCellToEnter(const std::vector<CellDirtBlock*>& cells, engine::Vec2 heroPosition);
    // Opens the sides a passage crosses: from oldCell, or from outside on the recorded side.
    void EnterFrom(CellDirtBlock* oldCell);
    void LeaveTowards(DIRECTION direction);
    // The hero's passages: in from oldCell (or from outside when it is none), out on one side.
    void MovePlayerToCell(ICellDirtHero& player, CellDirtBlock* oldCell);
    void MovePlayerOutOfCell(ICellDirtHero& player, DIRECTION direction);
    void HurtPlayerInside();
    // A hit from the hittable component: the hero's strike, or the cell bomb and the chaser drill.
    void OnHit(const GroundHit& hit);
    void AddLogicConnection(uint32_t connectValue) { m_ConnectValue |= connectValue; }
    void UpdateCellAnimation();
    void Throb();
    void PlayerHitsTadpole();
    void SpreadAnimation(std::string_view anim, CellDirtBlock* previous);
    void SpreadElectrifyState(bool active, CellDirtBlock* previous);
    void DestroyCellAndDirt();
    uint32_t ConnectValue() const { return m_ConnectValue; }
    // The first cell of the cell's own dirt: top left, top right in a mirrored level.
    DiggableTile* DirtCornerTile() const { return m_DirtCornerTile; }
    engine::SceneObject* ExtraContent() const { return m_ExtraContent.Get(); }
    ENTER_SIDE EnterSide() const { return m_PlayerEnterDir; }
    bool IsElectrocuted() const { return m_Electrocuted; }
    ITerrainLevel* Level() const { return m_Level; }
    ICellDirtHero* PlayerInside() const { return m_PlayerInside.Get(); }
    int PlayerMovingTimer() const { return m_PlayerMovingTimer; }
    int LevelTimer() const;

    // Palette sets of the cell's picture: 0 and 1 the electrified flicker, then the wake flash.
    static constexpr int kWakeSet = 2;

    engine::SpriteRenderer* m_SpriteRenderer = nullptr;
    RecolourSprite* m_Recolour = nullptr;
    Animated* m_Anim = nullptr;
    Animated* m_InsideAnim = nullptr;
    engine::SceneObject* m_ElectrocuteOutsideObject = nullptr;
    engine::SceneObject* m_LipLeft = nullptr;
    engine::SceneObject* m_LipRight = nullptr;
    engine::SceneObject* m_LipUp = nullptr;
    engine::SceneObject* m_LipDown = nullptr;
    engine::SceneObject* m_Nucleus = nullptr;
    // The dirt the cell sits in (its ID includes CELLS, the mask its destruction digs with); set
    // from m_DiggableTileSetName at set-up unless given.
    const DiggableTileSet* m_DiggableTileSet = nullptr;
    std::string m_DiggableTileSetName = std::string(kDirtTileSetName);
    // The small hero figure drawn inside while the hero is in the cell.
    Animated* m_QZ_Anim = nullptr;
    engine::SpriteRenderer* m_SpriteRenderQZ = nullptr;
    CONTENT m_Content = CONTENT::NONE;
    int m_TimerSet = 1;
    engine::Handle<CellDirtBlock> m_CellUp;
    engine::Handle<CellDirtBlock> m_CellDown;
    engine::Handle<CellDirtBlock> m_CellRight;
    engine::Handle<CellDirtBlock> m_CellLeft;

protected:
    void OnStart() override;
    void OnFixedUpdate() override;
    void OnDestroy() override;

private:
    template <class Visit>
    void ForGroupNeighbours(CellDirtBlock* previous, Visit visit);

    void CreateBackgroundDirt(IGroundLevel& level, TileGrid& grid);
    void TakeExtraContent();
    void ReleaseGridCell();
    void FigureStep(ICellDirtHero& hero);
    void ShowFigure(bool shown);

    uint32_t m_ConnectValue = 0;
    engine::Handle<ICellDirtHero> m_PlayerInside;
    int m_PlayerMovingTimer = 0;
    bool m_Electrocuted = false;
    ENTER_SIDE m_PlayerEnterDir = ENTER_SIDE::NONE;
    ITerrainLevel* m_Level = nullptr;
    IGroundLevel* m_GroundLevel = nullptr;
    engine::Handle<TileGrid> m_Grid;
    DiggableTile* m_DirtCornerTile = nullptr;
    // A pickup or loose throwable lying in the cell's corner dirt.
    engine::Handle<engine::SceneObject> m_ExtraContent;
    bool m_ExtraContentIsPickup = false;
    int m_XT = 0;
    int m_YT = 0;
};

// The creature of a tadpole cell: it wakes every 125 steps times its cell's group number and
// electrifies the group for 90 steps.
class CellTadpole : public engine::Component {
public:
    static constexpr int kWakeEveryFrames = 125;
    static constexpr int kElecFrames = 90;
    static constexpr int kReSyncDelayFrames = 3;

    void Electrify();
    void Kill();
    // On screen: its sounds are heard only then.
    bool IsVisible() const;
    void OnReSyncCells(ITerrainLevel* level);
    bool IsReSyncing() const { return static_cast<bool>(ReSyncCor); }

    Animated* m_Anim = nullptr;
    CellDirtBlock* m_Cell = nullptr;
    // Two effects of its death, children of the tadpole; one is thrown when it dies.
    engine::SceneObject* m_DeathParticles[2] = {nullptr, nullptr};

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFixedUpdate() override;

private:
    engine::Routine ReSync();
    engine::RoutineHandle ReSyncCor;
    engine::EventToken m_ReSyncToken = 0;
};
