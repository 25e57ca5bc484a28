#pragma once
// A boss whose health is kept by a component beside its Enemy (the genie's spans several rooms,
// each with a pool of its own). The Enemy reads it at set-up and hands its boss bar over to it.
class IBossHealthOwner {
public:
    virtual ~IBossHealthOwner() = default;
    // The health without the difficulty addition, read right after the Enemy's set-up event.
    virtual float HealthWithoutDifficultyAddition() const = 0;
    // The owner applies the half-health rule to its own pools, so the Enemy leaves its health alone.
    virtual bool HalvesItsOwnHealth() const { return true; }
    // Shows the boss's health on the boss bar in the owner's own terms.
    virtual void UpdateBossHealthBar() = 0;
};
