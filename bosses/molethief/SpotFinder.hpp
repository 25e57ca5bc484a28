#pragma once
// Where the hidden mole thief may surface ahead of the hero: solid ground with room above, a little
// walkable floor beside it and earth below to dig back into. The search over the chain's grids is
// spread over fixed steps, at most 100 small steps each, and ranks the spots against a request.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Math.hpp"

class Level;
class TileGrid;

namespace Enemies::Mole_Thief {

class Spot {
public:
    Spot(engine::Vec3 position, float extentLeft, float extentRight, float burrowDistance, Level* level,
         bool atLeastIdealDistanceAway, float amountFromIdealSqrDistance, bool idealLevel);

    engine::Vec3 Position() const { return position; }
    float BurrowDistance() const { return burrowDistance; }
    float MinX() const { return minX; }
    float MaxX() const { return maxX; }
    Level* GetLevel() const { return level; }
    // Lower first: in the ideal level, then at least the ideal distance away, then (when asked)
    // nearer the requested distance.
    int CompareTo(const Spot& other, bool isBetterIfCloserToIdealSqrDistance) const;

    engine::Vec3 position;
    float burrowDistance = 0.0f;
    float minX = 0.0f;
    float maxX = 0.0f;
    Level* level = nullptr;
    bool isAtLeastIdealDistanceAway = true;
    float amountFromIdealSqrDistance = 0.0f;
    bool isIdealLevel = true;
};

struct SpotRequest {
    std::optional<engine::Vec3> previousSpotPosition;
    std::optional<float> minSqrDistanceFromPrevious;
    bool stayAsCloseToMinSqrDistanceFromPreviousAsPossible = false;
    Level* idealLevel = nullptr;
};

class SpotFinder {
public:
    static constexpr uint32_t SolidProperties = 787075;
    static constexpr int kStepsPerFixedStep = 100;

    // The level and hero facts the search reads; the stage's by default.
    struct Facts {
        std::function<int()> currentProgression;            // the hero's level's progression value
        std::function<std::optional<float>()> heroY;         // hero 1's world y, none without a hero
        std::function<bool(const Level&)> isChainEnd;        // a level where the distance is not asked
    };
    static Facts StageFacts();

    SpotFinder(std::vector<Level*> levels, SpotRequest request, Facts facts = StageFacts());
    SpotFinder(const SpotFinder&) = delete;
    SpotFinder& operator=(const SpotFinder&) = delete;
    ~SpotFinder();

    void OnFixedUpdate();
    bool HasFoundSpot() const { return SpotFound.has_value(); }
    // Search steps run so far (each tests a handful of cells).
    long StepsRun() const { return m_Steps; }

    static bool LevelCanBeProcessed(const Level& level, int currentProgression);
    static bool IsWalkable16(const TileGrid& grid, int x, int y, int xMin, int xMax);
    static bool IsSolid16(const TileGrid& grid, int x, int y);
    static bool IsObstacle16(const TileGrid& grid, int x, int y);
    static bool IsProperty8(const TileGrid& grid, int x, int y, uint32_t flags);
    static bool IsDirt8(const TileGrid& grid, int x, int y);

    bool DEBUG_MODE = false;
    SpotRequest spotRequest;
    std::vector<Level*> levels;
    std::optional<Spot> SpotFound;

    struct Search {
        struct promise_type {
            Search get_return_object() { return Search{std::coroutine_handle<promise_type>::from_promise(*this)}; }
            std::suspend_always initial_suspend() noexcept { return {}; }
            std::suspend_always final_suspend() noexcept { return {}; }
            std::suspend_always yield_value(int) noexcept { return {}; }
            void return_void() {}
            void unhandled_exception() { throw; }
        };
        std::coroutine_handle<promise_type> handle;
    };

private:
    Search Run();
    Facts m_Facts;
    Search m_Routine;
    long m_Steps = 0;
};

} // namespace Enemies::Mole_Thief
