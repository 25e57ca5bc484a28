#pragma once
// The environment machine of a genie arena room, stepped by the room's own fixed step while it is
// awake. The four states name what a room's surroundings do: nothing, cloud groups electrified in
// turn, the spouts' strikes, and a won room's storm.
#include <string>
#include <vector>
#include <string_view>

#include "bosses/genie_superskeleton/genie/core/GenieBoss.hpp"
#include "bosses/genie_superskeleton/genie/arena/GenieBossCloudPlatform.hpp"
#include "engine/core/Log.hpp"
#include "foundation/anim/State.hpp"
#include "levelgen/dressing/GenieRoom.hpp"

namespace Enemies::Genie_Boss {

class GenieBossEnvironmentState : public State, public IGenieBossEnvironmentState {
public:
    explicit GenieBossEnvironmentState(GenieBoss::GenieBossLevelData& room) : m_Room(&room) {}
    void CallFixedUpdateEvents(float deltaTime) override
    {
        ++m_TimerFrames;
        Step(deltaTime);
    }
    // The state's own step, after the timer (the first step sees 1).
    virtual void Step(float deltaTime) {}
    void OnStateEnter() override
    {
        State::OnStateEnter();
        m_TimerFrames = 0;
        const std::string key = ToString();
        engine::Log::Info("genie environment: " + key.substr(key.rfind('.') + 1));
    }
    int TimerFrames() const { return m_TimerFrames; }

    static constexpr int kMaxCloudGroup = 6;
    // How many consecutive cloud groups 1, 2, ... of the room hold two clouds or more (at least 1).
    static int GetMaxElecWaypointIndexInLevel(const Level& level, bool alt);
    // The room's clouds in group `filter` (by their alternative bits when alt), in the room's order.
    static std::vector<GenieBossCloudPlatform*> CloudsInGroup(const Level& level, int filter, bool alt);
    // Warns one group of clouds and lays its bars.
    static void ElectrocuteNextWaypointGroup(Level& level, int filter, int telDuration, int elecDuration, bool alt);
    // Bars between neighbouring clouds of one group; answers how many were laid.
    static int CreateElectricBarsBetweenWaypointGroup(Level& level, int filter, bool alt,
                                                      GenieBossCloudPlatform::STATE observedTelegraphState);
    // Every cloud of the room gets the storm's warning.
    static void ElectrocuteAllClouds(Level& level, GenieBoss::ROOM_TYPE roomType, bool current);
    static void CreateElectricBars(Level& level, int maxGroup, bool alt);

protected:
    GenieBoss::GenieBossLevelData* m_Room = nullptr;
    int m_TimerFrames = 0;
};

#define BM_GENIE_ENVIRONMENT_STATE(NAME)                                                            \
    class NAME : public GenieBossEnvironmentState {                                                \
    public:                                                                                        \
        static constexpr std::string_view Key = "Enemies.Genie_Boss.GenieBoss." #NAME;             \
        using GenieBossEnvironmentState::GenieBossEnvironmentState;                                \
        std::string ToString() const override { return std::string(Key); }                         \
    };
BM_GENIE_ENVIRONMENT_STATE(EnvironmentDefault)
#undef BM_GENIE_ENVIRONMENT_STATE

// The room's cloud groups light up one after another, each after a 70-step warning, for 50 steps:
// every 150 steps in a room of three groups or more, every 200 otherwise.
class EnvironmentElectricity : public GenieBossEnvironmentState {
public:
    static constexpr std::string_view Key = "Enemies.Genie_Boss.GenieBoss.EnvironmentElectricity";
    static constexpr int elecFrequency_default = 200;
    static constexpr int elecDuration_default = 50;
    static constexpr int elecTelDurationFrames_default = 70;
    static constexpr int elecFrequency_3 = 150;
    static constexpr int elecDuration_3 = 50;
    static constexpr int elecTelDurationFrames_3 = 70;
    static constexpr int elecFrequency_4_5_6 = 150;
    static constexpr int elecDuration_4_5_6 = 50;
    static constexpr int elecTelDurationFrames_4_5_6 = 70;
    using GenieBossEnvironmentState::GenieBossEnvironmentState;
    std::string ToString() const override { return std::string(Key); }
    void OnStateEnter() override;
    void Step(float deltaTime) override;

    int curElecFrequency = elecFrequency_default;
    int curElecDuration = elecDuration_default;
    int curElecTelDurationFrames = elecTelDurationFrames_default;
    int curElecWaypointIndex = 1;
    int maxElecWaypointIndex = 1;
};

// The spout room's rhythm: every 400 steps from step 100 its clouds are warned of a strike, and the
// room rumbles as the strike lands 138 steps later.
class EnvironmentSpout : public GenieBossEnvironmentState {
public:
    static constexpr std::string_view Key = "Enemies.Genie_Boss.GenieBoss.EnvironmentSpout";
    static constexpr int elecFrequency = 400;
    static constexpr int timeUntilFirstStrikeFrames = 100;
    static constexpr int kStrikeFrames = 138;
    using GenieBossEnvironmentState::GenieBossEnvironmentState;
    std::string ToString() const override { return std::string(Key); }
    void OnStateEnter() override;
    void Step(float deltaTime) override;

    int maxElecWaypointIndex = 1;
    int screenShakeCountdownFrames = 0;
};

// A won room's storm: strikes on the room's strike rhythm (skipped, not delayed, while the genie's
// moves forbid them) and electric bolts raining from the perimeter's corners towards the middle.
class EnvironmentStorm : public GenieBossEnvironmentState {
public:
    static constexpr std::string_view Key = "Enemies.Genie_Boss.GenieBoss.EnvironmentStorm";
    static constexpr int timeUntilFirstStrikeFrames = 100;
    static constexpr int firstProjectileFrequencyMinFrames = 50;
    static constexpr int firstProjectileFrequencyMaxFrames = 100;
    static constexpr int projectileFrequencyMinFrames = 200;
    static constexpr int projectileFrequencyMaxFrames = 300;
    static constexpr int kStrikeFrames = 138;
    using GenieBossEnvironmentState::GenieBossEnvironmentState;
    std::string ToString() const override { return std::string(Key); }
    void OnStateEnter() override;
    void Step(float deltaTime) override;

    int maxElecWaypointIndex = 1;
    int stormStrikeCountdownFrames = 0;
    int spawnProjectileCountdown = 0;

private:
    void FireStormBolt();
    bool RoomIsCurrent() const;
};

} // namespace Enemies::Genie_Boss
