#pragma once
// The black zirove's tuning: every move's curve, the chances and thresholds of the move choice, the
// wall dig's timing and the lists the idle flights, digs, wall-cling shots and meteor calls draw from.
// Read from data/bosses/black_zirove_boss_values.json; a value left out keeps its default.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bosses/black_zirove/BlackZiroveDigProjectile.hpp"
#include "bosses/black_zirove/BlackZiroveFireball.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Value.hpp"
#include "foundation/anim/AnimationCurve.hpp"
#include "foundation/anim/MovementCurve.hpp"

struct BlackZiroveBossValues {
    static constexpr std::string_view kAddress = "bosses/black_zirove_boss_values";

    struct ClusterChances {
        int number = 1;
        int weight = 1;
    };
    struct IdleMovementSettings {
        int weight = 1;
        float moveSpeed = 120.0f;
        float turnSpeed = 5.0f;
        float bobFrequency = 4.9f;
        float bobAmplitude = 10.0f;
        float bobAcceleration = 0.1f;
        float stopBobbingThreshold = 110.0f;
        float updateFacingThreshold = 90.0f;
        float turnThreshold = 81.0f;
        float endPassThreshold = 53.0f;
    };
    struct FireballDistances {
        std::vector<float> distances;
    };
    struct MeteorStartData {
        int xOffset = 0;
        bool goingRight = false;
        int angle = 0;
        int framesBeforeNextMeteor = 0;
    };

    // The asset's name in error lines.
    std::string name = "black zirove boss values";

    float distanceFromScreenCentre = 80.0f;
    std::vector<float> phaseHealthProportions{0.5f};
    std::optional<MovementCurve> entranceMovementCurve;
    float entranceDelaySeconds = 4.0f;
    float entranceDialogueDelaySeconds = 4.0f;
    AnimationCurve bobSettleScale = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    float bopFrequency = 4.9f;
    float bopAmplitude = 5.0f;
    float wallClingSlideDistance = 50.0f;
    float wallClingSlideSpeed = 20.0f;
    float wallClingSlideAcceleration = 5.0f;
    float wallDigDistanceAboveScreenCentre = 50.0f;
    int wallDigMinDigs = 3;
    int wallDigMaxDigs = 3;
    std::vector<ClusterChances> wallDigClusterChances;
    // The dirt clusters' shapes; one with no points is logged when read and never thrown.
    std::vector<BlackZiroveDigProjectileCluster> clusters;
    int wallDigDigFrequencyFrames = 50;
    engine::Vec2 wallDigMinVel{100.0f, 250.0f};
    engine::Vec2 wallDigMaxVel{250.0f, 250.0f};
    float wallDigVelocityRandomnessFactor = 0.05f;
    float wallDigXDampening = 1.0f;
    float wallDigProjectileMaxFallSpeed = 200.0f;
    float wallDigInitialDelaySeconds = 1.0f;
    float wallDigTelegraphReturnVeravaTimeSeconds = 1.5f;
    float wallDigReturnVeravaTimeSeconds = 2.0f;
    float wallDigForceRidurPickupTimeSeconds = 0.5f;
    float wallDigLaughDelaySeconds = 1.0f;
    float wallDigEndTimeSeconds = 2.0f;
    float wallDigThrowVeravaTimeSeconds = 0.75f;
    engine::Vec2 wallDigVeravaOffset{80.0f, -132.0f};
    std::vector<IdleMovementSettings> idleVariations;
    int idleMinNumTurns = 1;
    int idleMaxNumTurns = 1;
    std::optional<MovementCurve> swoopMovement;
    std::vector<float> swoopAgainChances{75.0f, 50.0f};
    float swoopTelegraphSeconds = 0.5f;
    float swoopAndShootChance = 50.0f;
    std::optional<MovementCurve> swoopAndShootMovement;
    std::optional<MovementCurve> vazoviDropMovement;
    float vazoviDropChance = 40.0f;
    float vazoviDropThreshold = 64.0f;
    float vazoviDropBehindThreshold = 64.0f;
    float vazoviDropTolerance = 4.0f;
    std::optional<MovementCurve> flyUpForAnotherDropMovement;
    float flyUpForAnotherDropChance = 50.0f;
    float flyingFireballChance = 50.0f;
    float flyingFireballAfterVazoviDropChance = 75.0f;
    std::optional<MovementCurve> slamIntoRidurMovement;
    float slamIntoRidurTolerance = 40.0f;
    float slamIntoRidurTelegraphTimeSeconds = 1.0f;
    float slamIntoRidurChance = 66.0f;
    std::optional<MovementCurve> moveToWallClingMovement;
    float moveToWallClingLandAfterRidurDelaySeconds = 1.25f;
    std::optional<MovementCurve> moveToWallDigMovement;
    float moveToWallDigLandAfterRidurDelaySeconds = 1.25f;
    std::optional<MovementCurve> moveToIdleMovement;
    float wallClingTimeSinceLastReflectionToLeaveSeconds = 2.0f;
    float wallClingPostFireballsDelaySeconds = 2.0f;
    std::vector<FireballDistances> fireballDistances;
    std::optional<MovementCurve> megaDashMovement;
    float megaDashChance = 30.0f;
    float megaDashCooldownSeconds = 10.0f;
    std::optional<MovementCurve> moveToCallMeteorsMovement;
    std::vector<MeteorStartData> callMeteorSequence;
    float callMeteorsCooldownSeconds = 10.0f;
    float callMeteorsChance = 30.0f;
    BlackZiroveFireballValues fireballValues;

    // The proportion of the starting health at which the phase begins (phase 2 reads the first);
    // none when the asset holds too few, so that phase is never reached.
    std::optional<float> PhaseProportion(int phase) const;
    // Whether the wall-cling shot lists can be drawn from: at least one, none empty.
    bool HasFireballDistances() const;

    // The asset read from its JSON form. Missing curves, an empty shot list and fewer than two phase
    // proportions are logged naming the asset; the moves that need them are then never ready.
    static BlackZiroveBossValues Read(const engine::Value& v, std::string_view name);
    // The shipped asset, read once; the defaults (logged) when the file is missing.
    static const BlackZiroveBossValues& Shipped();
};

namespace BlackZiroveCurves {
// {"time": s, "x": [[t, v], ...], "y": [[t, v], ...], "events": [["name", t], ...]}; none (logged under
// owner) when not an object or without an x or y curve. Each name of requiredEvents the curve lacks is
// logged; the curve is kept.
std::optional<MovementCurve> Read(const engine::Value& v, std::string_view owner, std::string_view field,
                                  std::initializer_list<std::string_view> requiredEvents = {});
// [[t, v], ...] as a linear-segmented curve; none when it holds no key.
std::optional<AnimationCurve> ReadKeys(const engine::Value& v);
} // namespace BlackZiroveCurves
