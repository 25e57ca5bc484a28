#pragma once
// A threat manager on the stage controller's object (one per theme threat, and a few more). The
// stage initialises them for the level that becomes current; no manager exists yet.
#include "engine/core/Object.hpp"

class Level;

class IContinuousThreat {
public:
    virtual ~IContinuousThreat() = default;
    // Spawn period in fixed steps (or the manager's own equivalent).
    virtual int Frequency() const = 0;
    virtual void SetFrequency(int frequency) = 0;
    // Initialised for the stage's first level once the stage has been generated.
    virtual bool ActivateOnStartChunk() const = 0;
    virtual void SetActivateOnStartChunk(bool activate) = 0;
    // (Re)configures the manager for the level that just became current; it decides whether it runs.
    virtual void InitThreatInLevel(Level& level) = 0;
    // An ambush room whose ambush has not started or is over.
    virtual bool ShouldBeInactiveInAmbush(Level& level) = 0;
    // A threat that lives in the levels' own objects: every level sets it up for itself when it
    // starts, so its objects are settled before the hero sees them.
    virtual bool InitedByEveryLevel() const { return false; }
    // Stopped for good (the final boss's defeat): by default the manager's component stops stepping;
    // a manager with threats already out clears them too.
    virtual void StopThreat()
    {
        if (auto* component = dynamic_cast<engine::Component*>(this)) component->SetEnabled(false);
    }
};

// The period and start-chunk switch every manager keeps the same way.
class ContinuousThreat : public IContinuousThreat {
public:
    explicit ContinuousThreat(int frequency = 0) : m_Frequency(frequency) {}
    int Frequency() const final { return m_Frequency; }
    void SetFrequency(int frequency) final { m_Frequency = frequency; }
    bool ActivateOnStartChunk() const final { return m_ActivateOnStartChunk; }
    void SetActivateOnStartChunk(bool activate) final { m_ActivateOnStartChunk = activate; }

    // An ambush room whose ambush has not started or is over: where most threats stand still.
    static bool AmbushNotRunning(const Level& level);
    // Most threats stand still in an ambush room until its fight starts and after it is over.
    bool ShouldBeInactiveInAmbush(Level& level) override { return AmbushNotRunning(level); }

    int m_Frequency;
    bool m_ActivateOnStartChunk = false;
};
