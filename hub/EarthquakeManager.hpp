#pragma once
// Decides on hub entry whether the ground shakes this visit: the first qualifying visit brings the
// tower of dusk down (a 650-step scene: trees fall, birds fly up, the sky flashes, smoke rises, a
// panicking shopkeeper and an explaining guard come in); later ones may bring a 600-step tremor. It
// swings the shop's signs and chandeliers, runs the rumble loop and tells listeners when a quake
// starts and stops. Scene references left empty (scenery not authored) are skipped.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class Animated;
class BackgroundElement;
class EarthquakeBird;
class FallJiddering;
class Level;
class NPC;
class NPC_Vurezuvar_Falling_TOD;
class Shake;
namespace engine {
class SpriteRenderer;
}

class EarthquakeManager : public engine::Component {
public:
    enum class EARTHQUAKE_TYPE : int { NONE = 0, FALLING_TOD = 1, TREMOR = 2 };
    using OnEarthquakeStart = engine::Event<EARTHQUAKE_TYPE>;
    using OnEarthquakeStop = engine::Event<EARTHQUAKE_TYPE>;

    static constexpr std::string_view TREMOR_COUNTER = "tremor counter";
    static constexpr std::string_view HAS_EXPLAINED_EARTHQUAKE = "has explained earthquake";
    static constexpr std::string_view kLoopSound = "earthquake_LOOP";
    static constexpr int kFallingTODFrames = 650;
    static constexpr int kTremorFrames = 600;
    static constexpr int kFallingTODStartDelay = 25;

    static EarthquakeManager* Instance() { return s_Instance; }
    static OnEarthquakeStart& OnEarthquakeStartEvent();
    static OnEarthquakeStop& OnEarthquakeStopEvent();
    static std::string_view TypeName(EARTHQUAKE_TYPE type);

    // What the hub's controller owns and the wake-up sequence: neutral until their owners fill them.
    struct HubHooks {
        // The fireflies scatter (true) or come back (false).
        std::function<void(bool disperse)> disperseFireflies;
        // The hero's game-start wake-up plays (the start delay waits for it).
        std::function<bool()> wakeUpSequencePlaying;
    };
    static HubHooks& Hooks();

    // The hub-entry decision (see the .cpp); the controller then saves the fall when it was chosen.
    void Init();
    void OnReset();
    void RemoveVurezuvarInstance();
    void SetFallingObjectsPaused(bool isPaused);
    void HideGuardSilver(bool hidden);
    void TriggerEarthquake(EARTHQUAKE_TYPE earthquakeType, bool waitForInShopLevel);
    void StopEarthquake(bool aborted);
    void DebugStartFallingTOD();
    void DebugStartTremor();
    void SkyFlash() { m_SkyFlashTimer = 1; }
    void StartTODSmoke() { m_SpawnSmoke = true; }

    EARTHQUAKE_TYPE m_CurEarthquakeType = EARTHQUAKE_TYPE::NONE;
    int EarthQuakeTimer = 0;   // 0: no scripted quake; else its step, from 1
    bool EarthquakeLoop() const { return m_EarthquakeLoop; }
    void SetEarthquakeLoop(bool on);
    int StartDelay() const { return m_EarthQuakeStartDelay; }
    bool WaitsForShop() const { return m_WaitForInShopLevel; }
    int EndTimer() const { return m_EndOfEarthQuakeTimer; }
    bool StrongerShake() const { return m_StrongerShake; }
    float SkyFlashAlpha() const;
    NPC* GuardSilver() const;
    NPC_Vurezuvar_Falling_TOD* PanickingVurezuvar() const;
    bool HasPlayerSpokenToGuardSilver() const { return hasPlayerSpokenToGuardSilver; }

    // Scene references. The scenery's pieces are laid out within the hub centre's room.
    engine::Handle<engine::SceneObject> m_Scenery;
    engine::Handle<engine::SceneObject> m_TODWithoutTop;
    engine::Handle<engine::SceneObject> m_FallingTree1;
    engine::Handle<engine::SceneObject> m_FallingTree2;
    std::vector<engine::Handle<Shake>> m_ShopShakeObjects;
    std::string m_VurezuvarPanickingTemplate;
    std::string m_GuardSilverExplainingEarthquakeTemplate;
    engine::Handle<engine::SceneObject> m_VurezuvarPanickingStartPosition;
    engine::Handle<engine::SceneObject> m_VurezuvarPanickingTurnPosition;
    engine::Handle<engine::SceneObject> m_GuardSilverTargetPoint;
    engine::Handle<engine::SceneObject> m_TunnelCentre;
    engine::Handle<engine::SceneObject> m_SmokeParent;
    engine::Handle<engine::SceneObject> m_SmokePoint;
    std::string m_SmokeTemplate;
    engine::Handle<engine::SpriteRenderer> m_SkyFlash;
    std::vector<engine::Handle<EarthquakeBird>> m_EarthquakeBirds;
    engine::Handle<Animated> m_ShopSignAnim;
    engine::Handle<Animated> m_BellSignAnim;
    std::vector<engine::Handle<engine::SceneObject>> m_ShopChandeliers;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFixedUpdate() override;

private:
    void SetFallingSceneryShown(bool shown);
    void StartFalling(const engine::Handle<engine::SceneObject>& object);
    void FallingTODStep();
    void TremorStep();
    void QuakeStart();
    void EndScript();
    void GuardEnters();
    void DisperseFireflies(bool disperse);
    void BirdsFly();
    void ScreenShakeStep();
    void SoundStep();
    void SwingEnd();
    void SpawnSmoke();
    bool HeroInLevel(std::string_view name) const;

    static inline EarthquakeManager* s_Instance = nullptr;

    int m_EarthQuakeStartDelay = 0;
    int m_EarthQuakeShakeTimer = 0;
    int m_EndOfEarthQuakeTimer = 0;
    bool m_StrongerShake = false;
    int m_SkyFlashTimer = 0;
    bool m_PauseScreenShake = false;
    engine::Handle<engine::SceneObject> m_VurezuvarPanickingInstance;
    engine::Handle<engine::SceneObject> m_GuardSilverInstance;
    bool hasPlayerSpokenToGuardSilver = false;
    int m_ShopSignSwingCounter = 0;
    int m_SwingTimer = 0;
    float m_SwingAmplitude = 0.0f;
    bool m_WaitForInShopLevel = false;
    int m_SmokeTimer = 0;
    bool m_SpawnSmoke = false;
    std::vector<engine::Handle<engine::SceneObject>> smokePool;
    bool m_EarthquakeLoop = false;
    engine::EventToken m_PopulateToken = 0;
    bool m_SwingEndsSet = false;
};
