#pragma once
// The landfill's first continuous threat: every so often it looks over a quarter of the current
// level's surfaces for a spot across from the hero and puts a hidden trash goon there, on a floor,
// under a ceiling or on a wall. One manager on the stage controller's object; off until a landfill
// level with the threat switches it on.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/util/Int2.hpp"
#include "stage/links/IContinuousThreat.hpp"

class Level;
class TileGrid;
class TrashGoon;

class TrashGoonManager : public engine::Component, public ContinuousThreat {
public:
    TrashGoonManager() : ContinuousThreat(kDefaultFrequency) {}
    static constexpr int kSlots = 40;
    static constexpr int kDefaultFrequency = 100;
    static constexpr int kDefaultMaxGoons = 6;
    static constexpr int kHarderMaxGoons = 10;
    static constexpr int kHarderFrequency = 25;
    static constexpr int kRetrySteps = 20;
    static constexpr int kQuickFollowUpPercent = 33;
    static constexpr float kNearLimit = 112.0f;
    static constexpr float kFarLimit = 176.0f;
    static constexpr float kCeilingExtra = 16.0f;
    static constexpr float kBehindAllowance = 32.0f;
    static constexpr float kFloorHeightWindow = 20.0f;
    static constexpr float kApartByRotation = 48.0f;
    static constexpr float kFloorEnemyClearance = 32.0f;
    static constexpr std::string_view kMaxGoonsMessage = "Max number of goons reached";
    static constexpr std::string_view kNoSpotMessage = "No suitable spawn point found, recalculating";

    struct SpawnPoint {
        engine::Vec2 spawnPosition_Local{};
        int rotation = 0;
    };

    static void RegisterOnStage();
    static int GetContinuousValue(const Level& level);
    static bool LevelCanHaveGoon(const Level& level);

    // IContinuousThreat
    void InitThreatInLevel(Level& level) override;

    // The search over the current level; fills validSpawnPoints.
    void GetSpawnPoints();
    std::optional<SpawnPoint> GetSpawnPoint();

    // The tile tests over a level grid, with the bounds of the last search.
    bool TileIsSuitableFor0Goon(int x, int y) const;
    bool TileIsSuitableFor180Goon(int x, int y) const;
    bool TileIsSuitableFor90Goon(int x, int y) const;
    bool TileIsSuitableFor270Goon(int x, int y) const;
    bool EditorTileIsVacant(int x, int y) const;
    bool EditorTileStopsTrashGoons(int x, int y) const;
    static engine::Vec2 SpawnPositionFor(int editorX, int editorY, int rotation);

    // Goons join and leave on their own.
    void AddGoon(TrashGoon& goon);
    void RemoveGoon(TrashGoon& goon);
    int GoonsInPlay();

    bool debug = false;
    int m_Timer = 0;
    int m_MaxTrashGoons = kDefaultMaxGoons;
    Level* curLevel = nullptr;
    Level* debug_LevelWithSpawnPoints = nullptr;
    bool hasInitOnce = false;
    int rand = 0;
    int checkOffset = 0;
    std::array<std::optional<SpawnPoint>, kSlots> validSpawnPoints{};
    bool HARDER = false;

protected:
    void OnFixedUpdate() override;

private:
    struct Bounds {
        int minX = 0, maxX = 0, minY = 0, maxY = 0, minYForHorGoon = 0, maxYForHorGoon = 0;
    };
    bool Holds(const Level& level) const;
    void Fail(std::string_view message);
    void Spawn(const SpawnPoint& point);
    void AddSpawnPoint(engine::Vec2 local, int rotation);
    bool HasDirt(int x, int y) const;
    bool HasWall(int x, int y) const;
    bool EdgeHoldsSurface(int x, int y, Int2 first, Int2 along) const;

    const TileGrid* m_Grid = nullptr;   // the grid of the last search
    const Level* m_GridLevel = nullptr;
    Bounds m_Bounds;
    std::vector<engine::Handle<TrashGoon>> trashGoonsInPlay;
};
