#pragma once
// The smelt works' second continuous threat: daggers fly in from one side of the view at the height
// the hero will reach, on a regular interval with random early spawns. One spawner on the stage
// controller's object; it is off until a smelt-works level switches it on.
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "stage/links/IContinuousThreat.hpp"

class Level;

class SinedaggerSpawner : public engine::Component, public ContinuousThreat {
public:
    SinedaggerSpawner() : ContinuousThreat(kBaseFrequency - kFrequencyPerThreat) {}
    static constexpr std::string_view kDaggerTemplate = "Sinedagger";
    // Steps between daggers for a level's threat value v of 1..3 is 260 - 50v; a larger value counts
    // as 3, so the interval is never left unset.
    static constexpr int kBaseFrequency = 260;
    static constexpr int kFrequencyPerThreat = 50;
    static constexpr int kHarderFrequency = 60;
    static constexpr int kEarlySpawnEvery = 50;   // a one-in-four chance at every 50th step
    static constexpr float kSideOffset = 30.0f;   // past the view's edge
    static constexpr float kBannedMargin = 35.0f;
    static constexpr float kLeadSteps = 80.0f;

    float m_LastCameraHeight = 0.0f;
    float m_CameraSpeed = 0.0f;
    int m_NoSpawnTimer = 0;
    bool m_SpawnLeft = false;
    // Starts at the value of one marker: a first level with more markers would otherwise spawn a
    // dagger every step.

    static void RegisterOnStage();
    static int FrequencyFor(int threatValue);

    // IContinuousThreat
    void InitThreatInLevel(Level& level) override;

    void Spawn(float cameraSpeed);
    // Just past the view's left or right edge at the given height.
    static engine::Vec3 GetSpawnPosition(bool left, float height);
    bool IsInsideBannedChunk(engine::Vec3 position) const;

protected:
    void OnFixedUpdate() override;

private:
};
