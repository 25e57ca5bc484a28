#pragma once
// The hive's second continuous threat. It places nothing: the levels' spitter holes do the work and
// share through it whether a level's holes are live, the spit interval, the bug slots (one bug, two
// when the well asks for more threat, whose health carries from one hole to the next), the
// cool-downs between appearances and the giggle requests. It sits on the stage controller's object;
// the stage sets it up on every level change and every level sets it up for itself when it starts.
// It also counts the spitters out (the census), and picks the hole the next spitter should use.
#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "stage/links/IContinuousThreat.hpp"

class BugSpitter;
class Level;

class BugSpitterManager : public engine::Component, public ContinuousThreat {
public:
    // Starts at the one-marker interval: a first level whose value keeps the interval (4 or more)
    // would otherwise have its spitters wind up on every idle step.
    BugSpitterManager() : ContinuousThreat(kFirstFrequency) {}
    static constexpr int kFirstFrequency = 150;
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
    std::array<bool, kMaxBugs> m_BugsInPlay{};
    bool HARDER = false;
    int numSpittersInPlay = 0;   // scratch count of the census
    engine::Handle<BugSpitter> m_PreferredNextSpitter;

    // Puts a manager on every stage the "Stage Controller" template builds (off until a hive level).
    static void RegisterOnStage();
    // The spit interval a level's threat value asks for; 0 leaves the interval as it was.
    static int FrequencyFor(int threatValue);

    // IContinuousThreat
    void InitThreatInLevel(Level& level) override;
    bool InitedByEveryLevel() const override { return true; }

    // The holes' side.
    void RegisterHole(engine::SceneObject& hole, Level* level);
    void DeactivateSpittersInLevel(const Level& level);
    // The census: holes subscribe when set up and leave when destroyed.
    void SubscribeToCensus(BugSpitter& hole);
    void UnsubscribeFromCensus(const BugSpitter& hole);
    // Whether the holes other than `self` (of every level of the stage) already hold as many live
    // spitters as may be out: 1, or 2 when HARDER.
    bool IsMaxSpittersInPlayExcluding(const BugSpitter* self);
    // The registered holes, in order, other than `self` that are on screen and pass the test.
    std::vector<BugSpitter*> GetOtherSpittersOnScreen(const BugSpitter* self,
                                                      const std::function<bool(const BugSpitter&)>& test = {}) const;
    std::vector<BugSpitter*> GetOtherEmptySpittersOnScreen(const BugSpitter* self) const;
    bool OtherEmptySpittersOnScreen(const BugSpitter* self) const { return !GetOtherEmptySpittersOnScreen(self).empty(); }
    // Picks the hole the next spitter should appear in, from the empty holes on screen.
    void SetPreferredNextSpitter(const BugSpitter& self);
    BugSpitter* PreferredNextSpitter() const { return m_PreferredNextSpitter.Get(); }
    void ClearPreferredNextSpitter() { m_PreferredNextSpitter = {}; }
    // A slot index of -1 (no free slot, or a spit still flying after its spitter died) is ignored.
    void DoGiggle(int index) { if (ValidSlot(index)) m_Giggle[Slot(index)] = true; }
    bool GetGiggle(int index) const { return ValidSlot(index) && m_Giggle[Slot(index)]; }
    void StopGiggle(int index) { if (ValidSlot(index)) m_Giggle[Slot(index)] = false; }
    bool IsACooldownElapsed() const { return m_WaitTimers[0] < 1 || m_WaitTimers[1] < 1; }
    bool HasFreeBugSlot() const { return !m_BugsInPlay[0] || (HARDER && !m_BugsInPlay[1]); }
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
    std::vector<engine::Handle<BugSpitter>> m_CensusHoles;
};
