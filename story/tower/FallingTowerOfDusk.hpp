#pragma once
// Once in a run, in the start level of the castle's stage 2 (or the crystal core's stage 1 when
// the tomb room is not next), the tower of dusk crashes down through the background: a coloured
// flash, a moment of slow motion, a long rumble with debris and shakes, and control back at step 75.
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/assets/ThemeId.hpp"

namespace engine {
class SpriteRenderer;
}

class FallingTowerOfDusk : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "FallingTowerOfDusk";
    static constexpr std::string_view kFallenKey = "has tower of dusk falled";
    static constexpr std::string_view kSkipKey = "SKIP_FALLING_TOD";

    static constexpr int startFlashTime = 1;
    static constexpr int stopFlashTime = 5;
    static constexpr int startScrollTime = 1;
    static constexpr int startSloMoTime = 5;
    static constexpr int stopSloMoTime = 20;
    static constexpr int startScreenShakeTime = 5;
    static constexpr int stopPausePlayerTime = 75;
    static constexpr int stopScreenShakeTime = 200;
    static constexpr int stopSequenceTime = 800;

    // What the check reads.
    struct CheckFacts {
        bool skipSet = false;        // "SKIP_FALLING_TOD" = 1 in a developer run
        ThemeId theme = ThemeId::DK_CASTLE;
        int stage = 2;
        bool levelIsStart = true;    // the current level's name holds "start"
        bool nextIsTombRoom = false; // the first of its next levels is the tomb room
    };
    static bool CheckForFallingTowerOfDusk(const CheckFacts& facts);
    // "SKIP_FALLING_TOD" = 1 holds the tower back in developer runs only.
    static bool SkipRequested();
    // The check on the game now.
    static bool CheckForFallingTowerOfDusk();

    static FallingTowerOfDusk* Instance() { return s_Instance; }
    static void RegisterTemplate();
    // The stage's creation: the tower in the current level when the check holds (nullptr otherwise).
    static FallingTowerOfDusk* CreateForStage();

    void StopConstantDebris() { debrisFreq = -1; }
    void DoConstantDebris(int freq) { debrisFreq = freq; }
    void SpawnTowerOfDuskDebris();
    void SpawnWarningDebris(float velXMax);

    // Read by tests and the end line.
    int Timer() const { return timer; }
    float TimeScale() const { return timeScale; }
    int DebrisFreq() const { return debrisFreq; }
    float ShakeStrength() const { return shakeStrength; }
    float Intensity() const { return intensity; }
    bool DebrisBurstThisStep() const { return m_DebrisBurst; }
    bool HasGivenControlBack() const { return m_ControlGiven; }
    int DebrisSpawned() const { return m_DebrisSpawned; }

    bool CanStart = false;
    engine::Handle<engine::SceneObject> scrollingPivot;
    engine::Handle<engine::SceneObject> topPivot;
    engine::Handle<engine::SceneObject> screenFade;
    // Outlines of the tower that the flash lights (hidden until it comes).
    std::vector<engine::Handle<engine::SpriteRenderer>> silhouetteSpriteRenderers;
    // Every silhouette's flash colour and how much of it covers the picture.
    void SetSilhouetteColor(engine::Color colour, float intensity);

    void OnAwake() override;
    void OnFixedUpdate() override;
    void OnDestroy() override;

private:
    void StartSequence();
    void Step();

    static inline FallingTowerOfDusk* s_Instance = nullptr;

    int debrisFreq = -1;
    int timer = 0;
    float shakeStrength = 8.0f;
    float intensity = 1.0f;
    float timeScale = 0.3f;
    engine::Color flashCol{51.0f / 255.0f, 65.0f / 255.0f, 147.0f / 255.0f, 1.0f};
    bool m_DebrisBurst = false;
    bool m_ControlGiven = false;
    int m_DebrisSpawned = 0;
};
