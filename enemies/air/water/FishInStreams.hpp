#pragma once
// The water theme's first continuous threat: while on, it puts fish into the streams just below the
// view, one fish per stream, at random intervals, while fewer than a cap of its fish live. It sits
// on the stage controller's object, which sets it up for each level that becomes current.
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "stage/links/IContinuousThreat.hpp"

class Fish;
class Level;
class WaterTile;

class FishInStreams : public engine::Component, public ContinuousThreat {
public:
    FishInStreams() : ContinuousThreat(0) {}
    static constexpr float kFirstWaitSeconds = 5.0f;
    static constexpr float kNearLine = 30.0f;
    static constexpr float kStreamBelowLine = 32.0f;

    float m_SpawnDistanceFromCameraInTiles = 24.0f;
    engine::Vec2 m_TimeBetweenFish{1.5f, 3.0f};
    int m_MaxFishAtOnce = 6;
    std::vector<engine::Handle<Fish>> m_CurrentFishes;
    int m_LevelsAheadToCheck = 2;

    // IContinuousThreat
    void InitThreatInLevel(Level& level) override;

    bool TryGetValidTile(std::vector<WaterTile*>& tiles) const;
    std::vector<WaterTile*> GetOneSpawnTilePerStream(const std::vector<WaterTile*>& candidates) const;
    Fish* SpawnFish(WaterTile& tile);
    // The world y of the line fish come in on, below the view.
    float SpawnLineY() const;

    static void RegisterOnStage();

protected:
    void OnEnable() override;

private:
    engine::Routine SpawnRoutine();
    bool LevelRulesHold() const;
    void DropGoneFish();
    bool NearLine(const WaterTile& tile) const;
    engine::RoutineHandle m_Routine;
};
