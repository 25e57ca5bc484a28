#pragma once
// The room below a boss room (the cooldown room): it marks where a skipped defeat puts the hero,
// drifts its dust cloud and, once the boss's big parts have come down, keeps dropping debris from
// the ceiling for as long as the hero stays. A skipped defeat shows its wreckage at once.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class PostBossRoom : public engine::Component {
public:
    // The room object the level builder places in every POST_BOSS level; its picture is kept.
    static constexpr std::string_view kTemplate = "post_boss_room";
    static constexpr std::string_view kDebris = "warning debris";
    static constexpr int kFreqRampSteps = 325;
    static constexpr int kChanceRampSteps = 500;
    static constexpr int kSkippedTimer = 450;
    static constexpr int kMaxDebrisPerSpawn = 4;
    static constexpr float kDustWrap = 480.0f;

    static PostBossRoom* Instance;
    static void RegisterTemplate();

    // The debris rate for a timer: freq holds its start value until the ramp's end, then jumps to
    // the room's; chance likewise. A rate of 0 drops nothing.
    void UpdateRates();
    bool IsDebrisStep() const { return freq > 0 && timer % freq == 0; }
    void OnSkipBossDeathSequence();
    engine::SceneObject* GetPlayerSkipAnchor() const { return PlayerSkipAnchor.Get(); }
    void SetPlayerSkipAnchor(engine::SceneObject* anchor) { PlayerSkipAnchor = anchor; }
    bool GetSpawnAftermathDebris() const { return SpawnAftermathDebris; }
    void SetSpawnAftermathDebris(bool on) { SpawnAftermathDebris = on; }

    // Authored.
    engine::Handle<engine::SceneObject> dustCloud;
    float dustSpeed = 1.0f;
    float debrisRangeY = 8.0f;
    float debrisRangeX = 100.0f;
    int debrisFreq = 40;
    float debrisChance = 50.0f;
    float extraDebrisChance = 5.0f;   // authored, not read
    engine::Handle<engine::SceneObject> skippedDebris;
    std::vector<std::string> extraSkippedDebrisPerTheme;
    engine::Handle<engine::SceneObject> PlayerSkipAnchor;
    // Where the anchor stands in the room (its origin is the level's top left), and its height by theme.
    engine::Vec3 m_AnchorLocal{256.0f, -272.0f, 0.0f};
    std::vector<float> m_AnchorYPerTheme;

    // Run time.
    int timer = 0;
    int freq = 10;
    float chance = 80.0f;
    float extraChance = 30.0f;
    bool SpawnAftermathDebris = false;
    // Warning debris dropped, for the harness and tests.
    int m_DebrisDropped = 0;

protected:
    void OnAwake() override;
    void OnStart() override;
    void OnFixedUpdate() override;
    void OnDestroy() override;

private:
    bool InPostBossRoom() const;
    void SpawnDebris();
};
