#pragma once
// The castle's second continuous threat: every so often a horizontal laser rises from below the
// view, charges, fires and sweeps up through the whole view, leaving a gap on the left, the right
// or both sides for the hero to stand in. It sits on the stage controller's object.
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Object.hpp"
#include "stage/links/IContinuousThreat.hpp"

class BigLaser;

class BigLaserManager : public engine::Component, public ContinuousThreat {
public:
    BigLaserManager() : ContinuousThreat(kFrequency) {}
    enum class PATTERN : int { GAP_LEFT = 0, GAP_RIGHT = 1, GAP_SIDES = 2 };

    static constexpr std::string_view kMediumTemplate = "big_laser_medium";
    static constexpr std::string_view kLargeTemplate = "big_laser_large";
    static constexpr int kFrequency = 600;
    static constexpr int kFrequencyHarder = 25;
    static constexpr int kFirstSweepEarlier = 50;
    static constexpr int kRetryAfter = 20;
    static constexpr float kSpawnBelowCentre = 1.5f;   // times the view's half-height

    static void RegisterOnStage();

    // IContinuousThreat
    void InitThreatInLevel(Level& level) override;

    bool IsLaserActive() const;
    bool StartLasers();
    bool GetRandomPattern(PATTERN& pattern) const;
    void CreateLaserObjects();
    std::vector<std::pair<BigLaser*, float>> GetLaserPosPairFromPattern(PATTERN pattern) const;

    int timer = 0;
    engine::Handle<BigLaser> big_laser_medium;
    engine::Handle<BigLaser> big_laser_large;
    bool hasInitOnce = false;
    bool HARDER = false;

protected:
    void OnFixedUpdate() override;

private:
};
