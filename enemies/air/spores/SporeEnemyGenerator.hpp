#pragma once
// The first theme's second continuous threat: while enabled it sends spores in from one side of the
// view, a spore enemy every m_Frequency steps and, by chance, harmless spore particles in between.
// It sits on the stage controller's object, which sets it up for each level that becomes current.
#include <array>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "stage/links/IContinuousThreat.hpp"

class CameraController;
class Level;

class SporeEnemyGenerator : public engine::Component, public ContinuousThreat {
public:
    SporeEnemyGenerator() : ContinuousThreat(kBaseFrequency) {}
    static constexpr std::string_view kSporeEnemyTemplate = "SporeEnemy";
    static constexpr std::string_view kSporeParticle = "spore enemy particle";
    static constexpr int kParticleVariants = 3;
    static constexpr int kBaseFrequency = 190;
    static constexpr int kMoreThreatFrequency = 85;

    int m_LastEnemyTimer = 0;
    bool m_Left = true;
    std::array<engine::Vec3, 11> m_Positions = {{{-30, -30, 0},
                                                 {-30, 0, 0},
                                                 {-30, 30, 0},
                                                 {-30, 90, 0},
                                                 {-30, 150, 0},
                                                 {-30, -30, 0},
                                                 {0, -30, 0},
                                                 {30, -30, 0},
                                                 {90, -30, 0},
                                                 {150, -30, 0},
                                                 {210, -30, 0}}};
    int count = 0;

    // IContinuousThreat
    void InitThreatInLevel(Level& level) override { InitThreatInLevel(&level); }
    bool ShouldBeInactiveInAmbush(Level& level) override { return ShouldBeInactiveInAmbush(&level); }

    // Called with the current level on every change of it: switches the generator on or off and
    // sets its interval and side; no level switches it off.
    void InitThreatInLevel(Level* level);
    bool ShouldBeInactiveInAmbush(const Level* level) const;
    // Puts a generator on every stage the "Stage Controller" template builds.
    static void RegisterOnStage();
    bool Left() const { return m_Left; }
    bool IsInsideBannedChunk(engine::Vec3 position) const;
    // The level's box grown by the spawn margin holds the point (the air threats keep out of it).
    static bool IsNearLevel(const Level& level, engine::Vec3 position);
    // Where an air threat enters: at the view's bottom-left or bottom-right edge, moved by the offset
    // (mirrored on the right; only the left entry keeps its depth).
    static engine::Vec3 SideEntryPoint(const CameraController& camera, engine::Vec3 offset, bool left);

    // The spore-enemy interval for a level's stored threat value.
    static int FrequencyFor(int threatValue, bool moreContinuousThreat);

protected:
    void OnEnable() override;
    void OnFixedUpdate() override;

private:
};
