#pragma once
// The castle's lance drills: a row of lances hanging above the view announces itself with falling
// debris, pokes in, pulls back and slams onto the highest ground under each lance, then rises
// again. One manager on the stage controller's object; brass guards that can stop a lance answer
// its static events.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/EventList.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/anim/State.hpp"
#include "foundation/anim/StateMachine.hpp"
#include "stage/links/ILevelThreat.hpp"

class Lance;
class Level;

class IBlocksLances {
public:
    virtual ~IBlocksLances() = default;
    virtual bool IsInBlockPose() const = 0;
};

class LanceManager : public engine::Component, public ILevelThreat {
public:
    struct BlockLanceData {
        IBlocksLances* blocksLances = nullptr;
        float width = 0.0f;
        engine::Handle<engine::SceneObject> blockingTransform;
        float yOffset = 0.0f;
    };

    static constexpr std::string_view kLanceParentName = "lance parent";
    static constexpr std::string_view kLanceName = "lance";
    static constexpr std::string_view kWarningDebrisPool = "warning debris";

    int32_t solidLayer = 0;
    int32_t solidLayerIncludingDirt = 0;
    int32_t numLances = 7;
    int32_t m_Timer = 0;
    std::vector<Lance*> lances;
    std::unique_ptr<StateMachine> stateMachine;
    bool isInitialised = false;
    bool shouldDisable = false;
    int32_t Frequency = 40;
    engine::Handle<engine::SceneObject> LanceParent;
    bool IsPaused = false;
    bool HARDER = false;
    bool m_TemplateMissing = false;   // logged once; the threat stays off

    static std::vector<BlockLanceData> blockLanceData;
    // Blockers append their entry to blockLanceData when asked.
    static engine::EventList GetLanceBlockDataEvent;
    static engine::EventListOf<const std::vector<engine::Vec3>&> OnSlamStartEvent;
    static engine::EventList OnSlamEndEvent;
    static engine::EventListOf<engine::Vec3> OnLanceHitObstacleEvent;
    static engine::EventList OnRetractedEvent;

    int32_t SolidLayer() const { return solidLayer; }
    int32_t SolidLayerIncludingDirt() const { return solidLayerIncludingDirt; }
    bool IsSequenceRunning() const;

    void Init(Level& level);
    void Initialise();
    void OnReset();
    void ChangeState(std::string_view name);
    bool IsInState(std::string_view name) const;

    // Puts the manager (off) on every stage the "Stage Controller" template builds.
    static void RegisterOnStage();
    static void RegisterTemplates();

    // ILevelThreat
    int LevelThreatOrder() const override { return ILevelThreat::LANCES; }
    void InitLevelThreat(Level& level) override { Init(level); }
    void KeepObjectsWithStage(engine::SceneObject& controller) override;

    // Sequence pieces shared by the states.
    float DelayAfterDebris() const { return HARDER ? 15.0f : 25.0f; }
    int TelegraphHold() const { return HARDER ? 28 : 63; }
    int SlamHold() const { return HARDER ? 20 : 50; }
    int RetractHold() const { return HARDER ? 20 : 50; }
    void ReparentLance(Lance& lance) const;
    static void DetachLance(Lance& lance);
    // One step of the rise above the view: answers the lances that arrived on this step.
    int RiseLances();

protected:
    void OnFixedUpdate() override;
    void OnDestroy() override;

private:
    bool LevelAllowsLances(const Level& level) const;
};
