#pragma once
// The battle record of one genie arena room: what its type gives (damage pool, start state,
// environment states, cage key), the room's perimeter and waypoints for the fight states, the slot
// choice for the arms, the cage key's placement and the boss bar operations.
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bosses/genie_superskeleton/genie/core/GenieBoss.hpp"
#include "bosses/genie_superskeleton/genie/parts/GenieBossPart.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "foundation/util/LineSegment.hpp"
#include "foundation/util/Optional.hpp"

class Level;
class StateMachine;
class TileGrid;

namespace Enemies::Genie_Boss {

class GenieBoss::GenieBossLevelData {
public:
    enum class HEALTH_BAR_MODE : int { GLOBAL = 0, PER_LEVEL = 1 };
    enum class CAGE_KEY_SPAWN_MODE : int { NONE = 0, FROM_GENIE = 1, FROM_ARM = 2 };

    static constexpr int PERIMETER_INDEX_TL = 0;
    static constexpr int PERIMETER_INDEX_TR = 1;
    static constexpr int PERIMETER_INDEX_BR = 2;
    static constexpr int PERIMETER_INDEX_BL = 3;
    static constexpr std::string_view kCageKeyTemplate = "key_genie_cage";
    static constexpr std::string_view kDoorVertical = "genie_boss_door_ver";
    static constexpr std::string_view kDoorHorizontal = "genie_boss_door_hor";
    static constexpr std::string_view kLampBlockPrefix = "Lamp_block_small";
    static constexpr int kFreeCellRings = 20;

    struct Corner {
        engine::Vec2 position{};
        engine::Vec2 verticalDirection{};
        engine::Vec2 horizontalDirection{};
    };
    struct ScoredCorner {
        Corner corner;
        int score = 0;
    };
    struct GenieWaypoint {
        int priority = 0;
        engine::Vec3 position{};
    };
    struct SlotRequest {
        SlotRequest(int partFilter, bool ignoreDown, bool ignoreOccupied, float idealDistanceFromPlayer)
            : forcePartFilter(partFilter), forceIgnoreDown(ignoreDown), forceIgnoreOccupied(ignoreOccupied),
              idealSqrDistanceFromPlayer(idealDistanceFromPlayer * idealDistanceFromPlayer)
        {
        }
        int forcePartFilter = 0;
        bool forceIgnoreDown = false;
        bool forceIgnoreOccupied = false;
        std::vector<int> forceGroupIDsToIgnore;
        std::vector<engine::Vec2> idealDirectionsToIgnore;
        std::vector<int> idealGroupIDsToIgnore;
        std::vector<const GenieBossPartSlot*> idealSlotsToIgnore;
        std::vector<float> idealHeightsToIgnore;
        float idealSqrDistanceFromPlayer = 0.0f;
    };

    // Raised with a room's index when its action becomes finished.
    static inline engine::Event<int> OnDefeatedInRoomEvent;

    GenieBossLevelData(Level& level, int roomIndex, std::vector<std::shared_ptr<GenieBossLevelData>>* data,
                       GenieBoss* genie);
    ~GenieBossLevelData();
    GenieBossLevelData(const GenieBossLevelData&) = delete;
    GenieBossLevelData& operator=(const GenieBossLevelData&) = delete;

    // The per-room-type values (a table so the fight and the tests read the same numbers).
    struct RoomTypeValues {
        float damage = 0.0f;
        float bossHpAddition = 0.0f;
        std::string startState;
        std::string inactiveEnvironment, normalEnvironment, stormEnvironment;
        bool rewardsCageKey = false;
        CAGE_KEY_SPAWN_MODE keySpawnMode = CAGE_KEY_SPAWN_MODE::NONE;
        bool appearInRoom = true;
        engine::Vec3 appearOffset{};
        int stormStrikeFrequency = 400;
    };
    // Nothing for a type without a fight of its own (none, passive, cage_unlocked from a chunk).
    static std::optional<RoomTypeValues> ValuesFor(ROOM_TYPE type);
    // The number a room's key carries from the last decimal digit of its name (1 to 4, then 6 to 9
    // counted as 5 to 8); 0 without a digit.
    static int CageKeyNumberFromName(std::string_view levelName);
    // Cell centre of the free grid cell nearest the position (rings up to 19 cells); the hero's
    // position (or the given one without a hero) when none is free.
    static engine::Vec3 GetClosestPositionNotInSolid(engine::Vec3 position, const TileGrid& grid);

    Level* GetLevel() const;
    bool IsStartRoom() const { return roomType == ROOM_TYPE::lamp_start; }
    bool IsPhase2Room() const { return IsPhase2Type(roomType); }
    static bool IsPhase2Type(ROOM_TYPE t)
    {
        return t == ROOM_TYPE::lamp_spout || t == ROOM_TYPE::cage_locked || t == ROOM_TYPE::cage_unlocked;
    }

    float DamageLeftToTake() const { return damageLeftToTake; }
    void SetDamageLeftToTake(float value);
    bool FinishedAction() const { return finishedAction; }
    void SetFinishedAction(bool value);

    void SetEnvironmentActive(bool active);
    void UpdateEnvironment();
    void TurnOnStormBackground();
    void CreatePerimeter(Level& level);
    engine::Vec3 GetPerimeterPointFurthestFromPlayer() const;
    ScoredCorner GetCornerWithBestScore(Optional<engine::Vec3> genieRefPos, Optional<float> idealDistFromGenie,
                                        Optional<engine::Vec3> playerRefPos, Optional<float> idealDistFromPlayer) const;
    // An empty list (logged) for a priority the room has no waypoints of.
    const std::vector<GenieWaypoint>& GetWaypoints(int priority) const;
    bool TryGetSlot(const SlotRequest& request, GenieBossPartSlot*& slot) const;
    void SpawnCageKey(engine::Vec3 position, bool ensureSafePosition);
    void OnCageOpen();
    void SetPlatformsInCageRoomForPhaseTwo();
    void ShowHealthBar();
    void HideHealthBar();
    void UpdateBossHealthBar();
    void CheckForHidePhase1HealthBar();
    void CleanUp();

    // Round half to even, as the bar's slot counts are.
    static int RoundHalfToEven(float value);
    // The bar's slots: one per 2 units of the phase's totals.
    struct BarSlots {
        int total = 0;
        int totalWithoutAddition = 0;
    };
    static BarSlots BarSlotsFor(float total, float totalWithoutAddition);
    // What the bar shows: the health, less the phase-2 pools while phase 1 runs, truncated.
    static int BarValue(float health, int phase, float totalHealthPhase2);

    // Fields in the record's order.
    float damageLeftToTake = 0.0f;
    bool finishedAction = false;
    std::string levelName;
    int index = 0;
    ROOM_TYPE roomType = ROOM_TYPE::none;
    bool isBattleLevel = false;
    GenieBoss* genie = nullptr;
    bool appearInRoom = true;
    engine::Vec3 appearOffset{};
    int appearDurationFrames = 40;
    int stormStrikeFrequency = 400;
    bool disappearAfterAppear = true;
    std::string genieStartStateName;
    std::vector<std::shared_ptr<GenieBossLevelData>>* data = nullptr;
    std::vector<engine::Handle<engine::SceneObject>> cageLockedLampBlocks;
    std::string normalEnvironmentStateName, stormEnvironmentStateName, inactiveEnvironmentStateName;
    std::shared_ptr<StateMachine> environmentStateMachine;
    bool isEnvironmentActive = false;
    bool isStormActivated = false;
    std::array<Corner, 4> perimeterCorners{};
    std::vector<LineSegment> perimeterSides;
    std::array<Corner, 4> cageCloudCorners{};
    std::vector<LineSegment> cageCloudSides;
    engine::Vec3 perimeterCentre{};
    std::array<engine::Vec3, 4> perimeterNormalsFacingInterior{};
    std::map<int, std::vector<GenieWaypoint>> waypoints;
    float initialHealth = 0.0f;
    float initialHealthWithoutZirovemare = 0.0f;
    float safeKeyPositionMinX = 0.0f, safeKeyPositionMaxX = 0.0f, safeKeyPositionMinY = 0.0f, safeKeyPositionMaxY = 0.0f;
    bool rewardedCageKey = false;
    bool rewardsCageKey = false;
    int cageKeyGenieRoomID = 0;
    CAGE_KEY_SPAWN_MODE CageKeySpawnMode = CAGE_KEY_SPAWN_MODE::NONE;
    bool IsStormStriking = false;
    bool IsStormStrikeAllowed = true;
    bool IsStormProjectileAllowed = true;
    // The cage room's four doors, made with the record.
    std::vector<engine::Handle<engine::SceneObject>> cageDoors;

private:
    engine::Handle<engine::SceneObject> m_LevelObject;
};

} // namespace Enemies::Genie_Boss
