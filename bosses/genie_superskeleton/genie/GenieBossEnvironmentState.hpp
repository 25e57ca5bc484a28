#pragma once
// The environment machine of a genie arena room, stepped by the room's own fixed step while it is
// awake. The four states name what a room's surroundings do (nothing, electric clouds, the storm,
// the spouts); until their effects are built they only keep their place in the machine.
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
    void CallFixedUpdateEvents(float deltaTime) override { ++m_TimerFrames; }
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
BM_GENIE_ENVIRONMENT_STATE(EnvironmentStorm)
BM_GENIE_ENVIRONMENT_STATE(EnvironmentSpout)
#undef BM_GENIE_ENVIRONMENT_STATE

} // namespace Enemies::Genie_Boss
