#pragma once
// The hive's second continuous threat. It places nothing: the levels' spitter holes do the work and
// share through it whether a level's holes are live, the spit interval, the bug slots (one bug, two
// when the well asks for more threat, whose health carries from one hole to the next), the
// cool-downs between appearances and the giggle requests. It sits on the stage controller's object;
// the stage sets it up on every level change and every level sets it up for itself when it starts.
#include <array>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "stage/links/IContinuousThreat.hpp"

class Level;

class BugSpitterManager : public engine::Component, public IContinuousThreat {
public:
    static constexpr int kMaxBugs = 2;
    static constexpr int kHarderFrequency = 60;
    static constexpr std::string_view kNoFreeSlotError = "trying to set bug in play and max bugs in play";
    static constexpr std::string_view kBadIndexError = "index -1!!";

    // A spitter hole of a level (the holes themselves come with the hive's spitter).
    struct Hole {
        engine::Handle<engine::SceneObject> object;
        Level* level = nullptr;
    };

    // Authored.
    int m_TimeBetweenDeadBugs = 200;
    int m_TimeBetweenDeadBugs_Harder = 300;

    // State.
    std::vector<Hole> m_BugSpitters;
    std::array<float, kMaxBugs> m_BugHealths{};
    std::array<int, kMaxBugs> m_WaitTimers{};
    std::array<bool, kMaxBugs> m_Giggle{};
    int m_Frequency = 0;
    std::array<bool, kMaxBugs> m_BugsInPlay{};
    bool HARDER = false;

    // Puts a manager on every stage the "Stage Controller" template builds (off until a hive level).
    static void RegisterOnStage();
    // The spit interval a level's threat value asks for; 0 leaves the interval as it was.
    static int FrequencyFor(int threatValue);

    // IContinuousThreat
    int Frequency() const override { return m_Frequency; }
    void SetFrequency(int frequency) override { m_Frequency = frequency; }
    bool ActivateOnStartChunk() const override { return m_ActivateOnStartChunk; }
    void SetActivateOnStartChunk(bool on) override { m_ActivateOnStartChunk = on; }
    void InitThreatInLevel(Level& level) override;
    bool ShouldBeInactiveInAmbush(Level& level) override;
    bool InitedByEveryLevel() const override { return true; }

    // The holes' side.
    void RegisterHole(engine::SceneObject& hole, Level* level);
    void DeactivateSpittersInLevel(const Level& level);
    // A slot index of -1 (no free slot, or a spit still flying after its spitter died) is ignored.
    void DoGiggle(int index) { if (ValidSlot(index)) m_Giggle[Slot(index)] = true; }
    bool GetGiggle(int index) const { return ValidSlot(index) && m_Giggle[Slot(index)]; }
    void StopGiggle(int index) { if (ValidSlot(index)) m_Giggle[Slot(index)] = false; }
    bool IsACooldownElapsed() const { return m_WaitTimers[0] < 1 || m_WaitTimers[1] < 1; }
    // A free bug slot taken, or -1 (logged) when every allowed slot is in play.
    int SetBugInPlay();
    void UpdateBugNotInPlay(int index);
    float GetBugHealth(int index) const { return ValidSlot(index) ? m_BugHealths[Slot(index)] : 0.0f; }
    float SetBugHealth(int index, float value)
    {
        if (ValidSlot(index)) m_BugHealths[Slot(index)] = value;
        return value;
    }
    void OnBugSpawn(int index);
    void OnBugDead(int index);

protected:
    void OnFixedUpdate() override;

private:
    static bool ValidSlot(int index) { return index >= 0; }
    static size_t Slot(int index) { return index == 0 ? 0u : 1u; }
    bool m_ActivateOnStartChunk = false;
};
