#pragma once
// The environment machine of a genie arena room, stepped by the room's own fixed step while it is
// awake. The four states name what a room's surroundings do (nothing, electric clouds, the storm,
// the spouts); the storm's strikes and bolts are built, the clouds' electricity is still to come.
#include <string>
#include <string_view>

#include "bosses/genie_superskeleton/genie/GenieBoss.hpp"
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
BM_GENIE_ENVIRONMENT_STATE(EnvironmentElectricity)
#undef BM_GENIE_ENVIRONMENT_STATE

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

    int stormStrikeCountdownFrames = 0;
    int spawnProjectileCountdown = 0;

private:
    void FireStormBolt();
    bool RoomIsCurrent() const;
};

} // namespace Enemies::Genie_Boss
