#pragma once
// A water wheel turns while water runs through the cells around it and powers the doors connected
// to it: a door closed by default opens while its wheel turns, one open by default closes. A
// strike nudges the wheel and jolts its doors; a door's crack, struck from the front, forces it open
// for a while.
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "foundation/util/Int2.hpp"
#include "terrain/ObjectImporter.hpp"
#include "terrain/hazards/HazardLinks.hpp"

class ITerrainLevel;
class Shake;
class TileGrid;
class WaterWheelDoor;
struct GroundHit;

class WaterWheel : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "Water_wheel";
    using WaterEntry = std::pair<Int2, HazardWater>;   // offset from the wheel's cell, the water there
    static void RegisterTemplates();

    void Init(const ObjectImporter::INIT_DATA& data);
    void SetLevel(ITerrainLevel* level) { m_Level = level; }
    void AddDoor(engine::SceneObject& doorObject);
    void Nudge(bool heroFacesRight, bool heroAtOrAbove);
    std::vector<WaterEntry> GetTouchingWaterTiles() const;
    static int GetGeneralDirection(const std::vector<WaterEntry>& entries);
    bool IsTurning() const { return m_Turning; }
    size_t DoorCount() const { return m_WaterWheelDoors.size(); }
    float TurnDirection() const { return m_TurnDirection; }

    int m_Fps = 25;
    engine::SceneObject* m_Wheel = nullptr;
    int m_RotPerFrame = 6;
    Int2 m_WaterRadius{4, 4};
    Shake* m_WheelShake = nullptr;

protected:
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    engine::Routine TurnRoutine();
    void DoSplashParticles(const std::vector<WaterEntry>& entries);

    bool m_Turning = false;
    float m_TurnDirection = 0.0f;
    ITerrainLevel* m_Level = nullptr;
    std::vector<engine::Handle<WaterWheelDoor>> m_WaterWheelDoors;
    int m_FixedFrames = 0;
};

class WaterWheelDoor : public engine::Component {
public:
    static constexpr std::string_view kTemplateClosed = "Water_wheel_door";
    static constexpr std::string_view kTemplateOpen = "Water_wheel_door_open";
    static constexpr int kForceOpenFrames = 50;
    static constexpr float kTravel = 24.0f;

    void Init(const ObjectImporter::INIT_DATA& data);
    void SetLevel(ITerrainLevel* level);
    void UpdateGenericTiles(bool collisionOn);
    void Nudge();
    void OnPlayerHitCrack(const GroundHit& hit);
    bool IsOn() const;
    bool IsDoorOpen() const { return m_OpenedByDefault ? m_OnAmount == 0.0f : m_OnAmount == 1.0f; }
    bool OnClosesTheDoor() const { return m_OpenedByDefault; }
    float OnAmount() const { return m_OnAmount; }
    int ForceOpenTimer() const { return m_ForceOpenTimer; }
    bool IsMoving() const { return m_OnAnimCor || m_OffAnimCor; }
    bool PoweredByWater = false;

    engine::SceneObject* m_DoorsTogether = nullptr;
    engine::SceneObject* m_DoorsSeparate = nullptr;
    float m_AnimationSpeed = 0.02f;
    bool m_OpenedByDefault = false;
    bool m_HasCrack = false;
    engine::SceneObject* m_CrackDestructibleTrigger = nullptr;
    Shake* m_DoorsSeparateShake = nullptr;   // moves both halves together
    Shake* m_DoorsTogetherShake = nullptr;

protected:
    void OnStart() override;
    void OnFixedUpdate() override;
    void OnDestroy() override;

private:
    float Opening() const { return m_OpenedByDefault ? 1.0f - m_OnAmount : m_OnAmount; }
    void ShowHalves(bool halves);
    // Restarts the wobble of the closed picture, or of the two halves.
    void DoShake(float powX, float powY, bool shakeTogetherSprite);
    void OpenSFX();
    void CloseSFX();
    engine::Routine OnMovement();
    engine::Routine OffMovement();
    engine::Routine NudgeRoutine();

    float m_OnAmount = 0.0f;
    ITerrainLevel* m_Level = nullptr;
    bool m_Nudging = false;
    int m_ForceOpenTimer = 0;
    engine::RoutineHandle m_OnAnimCor;
    engine::RoutineHandle m_OffAnimCor;
    Int2 m_Cell{};
    engine::Handle<TileGrid> m_Grid;   // the grid whose cells the door holds
};
