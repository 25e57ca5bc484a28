#pragma once
// The first theme's first continuous threat: while a level carries spawner markers (or the stage's
// first threat runs throughout), fuzz flies come in from just beyond a side or the bottom of the
// view, one every m_Frequency steps, up to m_MaxEnemiesAtOnce alive at once. It sits on the stage
// controller's object, which sets it up for each level that becomes current.
#include <array>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "stage/links/IContinuousThreat.hpp"

class Level;

class ContinuousEnemySpawning : public engine::Component, public ContinuousThreat {
public:
    ContinuousEnemySpawning() : ContinuousThreat(kFrequencyOne) {}
    static constexpr std::string_view kFuzzFlyTemplate = "FuzzFly";
    static constexpr int kFrequencyOne = 290;
    static constexpr int kFrequencyTwo = 170;
    static constexpr int kFrequencyMany = 90;
    static constexpr int kMoreThreatFrequency = 80;
    static constexpr int kMoreThreatMaxEnemies = 5;
    static constexpr int kFirstFlyEarlierFrames = 20;   // a level whose threat rose gets its first fly sooner
    static constexpr int kCleanUpEvery = 10;
    static constexpr float kDestroyPastOffscreen = 80.0f;
    static constexpr float kReactDistance = 1000.0f;

    int m_MaxEnemiesAtOnce = 3;
    int m_Timer = 0;
    int m_UpdateTimer = 0;
    bool left = false;
    // Offsets from the view's bottom-left corner (mirrored from the right edge for the right side).
    std::array<engine::Vec3, 8> m_Positions = {{{-30, 0, 0},
                                                {-30, 30, 0},
                                                {-30, 60, 0},
                                                {30, -30, 0},
                                                {60, -30, 0},
                                                {100, -30, 0},
                                                {150, -30, 0},
                                                {200, -30, 0}}};
    std::vector<engine::Handle<engine::SceneObject>> m_FuzzFlies;
    int m_LastLevelContinuousValue = 0;

    // IContinuousThreat
    void InitThreatInLevel(Level& level) override;

    // Puts a spawner on every stage the "Stage Controller" template builds.
    static void RegisterOnStage();
    // Inside, or within 24 units of, a level of another location, the decision room or a boss connection.
    static bool IsInsideBannedChunk(engine::Vec3 position);

protected:
    void OnFixedUpdate() override;

private:
};
