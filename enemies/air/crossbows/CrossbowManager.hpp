#pragma once
// The castle's first continuous threat: two chains hang down the sides of the stage's column of
// levels and four crossbows ride them on an anchor that trails the camera. Every Frequency steps
// the crossbows slide into view and, with the hero in range, fire a volley that meets in the middle.
// It sits on the stage controller's object.
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "enemies/air/crossbows/CrossbowChainMotion.hpp"
#include "stage/links/IContinuousThreat.hpp"

class Crossbow;
class CrossbowBolt;
class Level;
class TileGrid;
namespace engine {
class SceneObject;
}

// One tile of a chain; its shadow shows where the chain hangs in front of wall.
class CrossbowChainTile : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "crossbow_chain_tile";
    static constexpr float kShadowMargin = 48.0f;
    engine::Handle<engine::SceneObject> shadow;
    TileGrid* curTileGrid = nullptr;
    void RefreshTileGrid();

protected:
    void OnFixedUpdate() override;
};

class CrossbowManager : public engine::Component, public ContinuousThreat {
public:
    CrossbowManager() : ContinuousThreat(CrossbowCycle::kNormalFrequency) { m_ActivateOnStartChunk = true; }
    static constexpr std::string_view kChainTopPool = "crossbow chain top";
    static constexpr std::string_view kChainBottomPool = "crossbow chain bottom";
    static constexpr std::string_view kAnchorName = "crossbow anchor";
    static constexpr float kChainInset = 4.0f;
    static constexpr float kAnchorRangeMargin = 15.0f;
    static constexpr float kTunnelRaise = 16.0f;
    static constexpr float kInRangeBelow = 16.0f;

    static void RegisterOnStage();

    // IContinuousThreat
    void InitThreatInLevel(Level& level) override;

    void OnReactivate();
    void OnDeactivate() { isPaused = true; }
    void RemoveCrossbows();
    // False (logged once) when the level column has no bottom level to hang the chains to.
    bool CreateCrossbows(Level& startLevel);
    CrossbowChainTile* GetChainTileFromPool();
    void MoveCrossbowsOnChain();
    void UpdateChain();
    void SnapAnchorToTarget();
    bool PlayerInRange() const;
    // Lays this step's tiles, if any are due.
    void LayChainTiles();
    void AddBolt(CrossbowBolt& bolt);
    void RemoveBolt(const CrossbowBolt& bolt);
    std::vector<engine::Handle<CrossbowBolt>> BoltSnapshot() const { return boltInstances; }

    engine::Handle<engine::SceneObject> chainTL_instance, chainTR_instance, chainBL_instance, chainBR_instance;
    std::vector<engine::Handle<CrossbowChainTile>> leftChainTile_instances, rightChainTile_instances;
    std::vector<engine::Handle<CrossbowChainTile>> chainTilePool;
    bool isPaused = false;
    CrossbowCycle cycle;
    CrossbowChainLaying laying;
    std::optional<CrossbowAnchorLag> anchorLag;
    std::vector<engine::Handle<Crossbow>> crossbowInstances;
    std::vector<engine::Handle<CrossbowBolt>> boltInstances;
    float AnchorMinY = 0.0f;
    float AnchorMaxY = 0.0f;
    engine::Handle<engine::SceneObject> Anchor;
    bool HARDER = false;

protected:
    void OnFixedUpdate() override;

private:
    bool AllCrossbows(std::string_view state) const;
    bool AnyCrossbow(std::string_view state) const;
    bool AnyShooting() const;
    bool m_ReportedNoBottom = false;
};
