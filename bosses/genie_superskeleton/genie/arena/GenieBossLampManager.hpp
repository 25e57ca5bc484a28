#pragma once
// The genie arena's lamp manager: the arena's sky, storm and lightning, and the parent of the cage
// and its chain, which go with it. Absent outside the arena; callers tolerate that. It runs a field
// of clouds drifting round the camera, the rain over the arena, the screen filter that darkens the
// view in a storm, the storm and calm fades with their green flash, and the lightning strikes.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class SpriteRenderer;
}

namespace Enemies::Genie_Boss {

class GenieBossLampManager : public engine::Component {
public:
    static constexpr engine::Color COLOR_SCREEN_FILTER_TELEGRAPH{0.0f, 5.0f / 255.0f, 92.0f / 255.0f, 1.0f};
    static constexpr engine::Color COLOR_GREEN_FLASH{42.0f / 255.0f, 201.0f / 255.0f, 30.0f / 255.0f, 1.0f};
    static constexpr float kFadeStep = 0.05f;           // 20 steps from calm to storm and back
    static constexpr float kFilterStormAlpha = 0.45f;
    static constexpr float kGreenFlashStep = 0.15f;
    static constexpr int kStormFadeWaitFrames = 12;
    static constexpr float kScreenFilterZ = 12.0f;
    static constexpr float kGreenFlashZ = 10.0f;
    static constexpr std::string_view kStartRoomName = "genie_boss_start";
    static constexpr engine::Color COLOR_LIGHTNING_TELEGRAPH_TINT{37.0f / 255.0f, 0.0f, 84.0f / 255.0f, 1.0f};
    static constexpr engine::Color COLOR_SCREEN_FILTER_FLASH{83.0f / 255.0f, 0.0f, 144.0f / 255.0f, 1.0f};
    static constexpr int TOTAL_CLOUDS_ON_SCREEN = 8;
    static constexpr int kInitialClouds = 9;
    static constexpr int kCloudTries = 4;
    static constexpr float RAIN_TILE_WIDTH = 288.0f;
    static constexpr float RAIN_TILE_HEIGHT = 224.0f;
    static constexpr int kRainColumnsFrom = -2, kRainColumnsTo = 4;
    static constexpr int kRainRowsFrom = -7, kRainRowsTo = 0;
    static constexpr int kRainTileGroups = 5;   // outside pans, one tile in five is tested per frame
    // Which group of rain tiles the current rendered frame tests.
    static inline int RaintTilUpdateCount = 0;
    // The lightning's timeline, in steps after StartLightning.
    static constexpr int kStrikeWaitFrames = 15;
    static constexpr int kStrikeTelegraphStartCount = 15;
    static constexpr int kStrikeFlashCount = 138;
    static constexpr float kStrikeTelegraphStep = 0.05f;
    static constexpr float kFlashInterruptStep = 0.08f;
    static constexpr float kLightingInterruptStart = 0.93f;
    static constexpr float kLightingInterruptStep = 0.07f;

    enum class CLOUD_SPAWN_POSITION_SETTING { ANYWHERE_ONSCREEN = 0, LEFT_OFFSCREEN = 1, RIGHT_OFFSCREEN = 2, UP_OFFSCREEN = 3, DOWN_OFFSCREEN = 4 };
    struct CLOUD {
        engine::Handle<engine::SceneObject> go;
        engine::Vec3 positionWithoutWave{};
        float waveTimer = 0.0f;
        float waveFactor = 1.0f;
        engine::Vec2 halfSize{};
        int recolourSet = 0;
        float intensity = 0.0f;
        engine::SpriteRenderer* Overlay() const;
        void TurnNormal();
        void TurnStormy();
        void TurnLightningTelegraph(float strength);
        void Change(int set, float strength);
    };

    static GenieBossLampManager* Instance() { return s_Instance.Get(); }
    // The number of the next cage key the developer console hands out; a new arena starts again at 1.
    static inline int GenieKeyID = 1;
    static void RegisterTemplate();

    void Init(engine::SceneObject* cageObject, engine::SceneObject* chainObject)
    {
        cage = cageObject;
        chain = chainObject;
        GenieKeyID = 1;
    }
    // The creation-time set-up (after Init): the first clouds, the screen filter and the rain.
    void SetUpSky();
    // Cloud templates, used in turn (set in the template).
    std::vector<std::string> m_Cloud_prefabs;
    std::string m_Rain_prefab;
    engine::Handle<engine::SceneObject> cage;
    engine::Handle<engine::SceneObject> chain;

    // The cage's dark layer while the cage is open, else none; the chain pieces' storm sprites.
    engine::SpriteRenderer* CageDarkLayer() const;
    std::vector<engine::SpriteRenderer*> ChainStormSprites() const;

    // Stormy or calm weather, optionally after a green flash. The start room always stays calm.
    void TurnStormy(bool greenFlash);
    void TurnNormal(bool greenFlash);
    bool IsStormy() const { return m_IsStormy; }
    bool IsFading() const { return m_Fade != Fade::NONE; }
    // The screen filter's alpha; 0 while it is off or not made (no camera).
    float ScreenFilterAlpha() const;
    // The green flash's alpha while it shows, else -1.
    float GreenFlashAlpha() const;

    // One lightning strike (nothing while one runs); its phases, for the fight and tests.
    void StartLightning();
    void StopLightning();
    bool IsStriking() const { return m_StrikeStep > 0; }
    bool IsFlashing() const { return m_Flashing; }
    bool IsPulsing() const { return m_Pulse != Pulse::NONE; }
    float LightningStrength() const { return m_LightningStrength; }
    int LightningSet() const { return m_LightningSet; }
    // The defeat's snap of the fingers clears a genie room's sky with a green flash.
    void OnGenieDefeatSnapFingers();

    // Clouds.
    bool SpawnCloud(CLOUD_SPAWN_POSITION_SETTING setting);
    void SpawnInitialClouds();
    void ChangeAllClouds(int set, float strength);
    void StepSky();
    const std::vector<CLOUD>& Clouds() const { return m_Clouds; }

    // Rain: one rendered frame's visibility test, round the camera's centre and half view.
    void UpdateRain(engine::Vec2 camera, float halfWidth, float halfHeight, bool panning);
    const std::vector<engine::Handle<engine::SceneObject>>& RainTiles() const { return m_RainTiles; }
    // The tile's rain animation runs.
    static bool RainTileAnimating(const engine::SceneObject& tile);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFixedUpdate() override;
    void OnUpdate() override;

private:
    enum class Fade { NONE, STORM, CALM };
    enum class Phase { WAIT, FLASH, BEGIN, RAMP };
    void StartFade(Fade fade, bool greenFlash);
    void StepFade();
    void StepGreenFlash();
    void StartGreenFlash();
    engine::SpriteRenderer* ScreenFilter();
    void SetFilterAlpha(float alpha);
    void SetStormOpacity(float opacity);
    void EndCalm();
    void StepStrike();
    void StepInterrupt();
    void StepPulse();
    void StartInterrupt(bool flashFirst);
    void SetFilterColour(engine::Color c);
    void MakeRain();
    void SetCageAndChainStorm(bool on, float opacity);

    enum class Interrupt { NONE, FLASH, LIGHTING };
    enum class Pulse { NONE, STRIKE, BACK };
    std::vector<CLOUD> m_Clouds;
    int randomisedCloudIndex = 0;
    std::vector<engine::Handle<engine::SceneObject>> m_RainTiles;
    bool m_LoggedNoClouds = false;
    int m_StrikeStep = 0;
    bool m_Flashing = false;
    bool m_StrikeInInterrupt = false;
    Interrupt m_Interrupt = Interrupt::NONE;
    float m_InterruptStrength = 0.0f;
    bool m_InterruptFirst = false;
    float m_LightningStrength = 0.0f;
    int m_LightningSet = 0;
    Pulse m_Pulse = Pulse::NONE;
    float m_PulseN = 0.0f;
    float m_PulseValue = 0.0f;
    float m_LastPulseRed = 0.0f;
    engine::Color m_FilterColour = COLOR_SCREEN_FILTER_TELEGRAPH;
    engine::EventToken m_SnapToken = 0;
    bool m_SnapSubscribed = false;

    bool m_IsStormy = false;
    Fade m_Fade = Fade::NONE;
    Phase m_Phase = Phase::WAIT;
    bool m_FadeFlash = false;
    int m_WaitFrames = 0;
    float m_Opacity = 0.0f;
    engine::Handle<engine::SceneObject> m_ScreenFilter;
    engine::Handle<engine::SceneObject> m_GreenFlashFilter;
    float m_GreenFlashAlpha = 0.0f;
    bool m_GreenFlashRunning = false;
    bool m_GreenFlashStarted = false;   // made this step: shown at full strength until the next

    static inline engine::Handle<GenieBossLampManager> s_Instance;
};

} // namespace Enemies::Genie_Boss
