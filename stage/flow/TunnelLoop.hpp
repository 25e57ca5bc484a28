#pragma once
// The fall from one stage into the next without a loading screen. The hero drops into a well, the
// camera follows it into a tunnel that repeats itself, and while the loop plays the old "game"
// scene is switched off and set aside and the next one is loaded behind the tunnel. Once the new
// stage reports it is ready the camera leaves the tunnel at its top and the hero drops onto the
// start platform. The tunnel outlives the scene change and removes itself five seconds after the
// arrival. A shorter form starts inside a freshly loaded scene (after a fade or a dig-again).
// Rocks drift past on both sides; some runs show five arrow rocks that the next stage's maze follows.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/World.hpp"
#include "levelgen/generator/StageGeneration.hpp"
#include "levelgen/generator/WellParameters.hpp"
#include "stage/session/GameSessionController.hpp"

class VeravaPassage;
namespace engine {
class SpriteRenderer;
}

class TunnelLoop : public engine::Component, public ITunnelLoop {
public:
    enum class PHASE : int32_t {
        CAMERA_WAITS = 0,
        CAMERA_TOP_TUNNEL = 1,
        LOOP_QZ_MOVES_TO_CENTER = 2,
        LOOP_QZ_MOVES_TO_TOP = 3,
        CAMERA_BOTTOM_TUNNEL = 4,
        CAMERA_WAITS_FOR_PLAYER = 5,
    };
    // The level generator reads the same values as its maze arrows.
    using ROCK_TYPE = ::MazeArrow;

    static constexpr std::string_view kTemplateName = "Tunnel Loop";
    static constexpr std::string_view kCrystalCoreTemplateName = "Tunnel Loop To Crystal Core";
    static constexpr std::string_view kGameScene = "game";
    static constexpr std::string_view kOldGameScene = "old game";
    static constexpr std::string_view kTransitionScene = "tunnel_transition";
    // Where the tunnel stands once the loop runs (and for a same-scene start).
    static constexpr engine::Vec3 kLoopOrigin{224.0f, 449.0f, 0.0f};
    // Steps the swap waits for the new stage after its load began before it gives up.
    static constexpr int kNewStageTimeout = 1500;
    static constexpr int kArrowCount = 5;
    // The tunnel picture, hanging from the tunnel's position.
    static constexpr float kArtWidth = 448.0f;
    static constexpr float kArtHeight = 464.0f;
    static constexpr int kMinRockTemplates = 3;

    // Registers both tunnel templates (placeholder art) and hands the end-of-stage trigger its
    // way of starting the tunnel.
    static void RegisterTemplates();

    // Makes the tunnel around the hero unless one runs already; answers it (nullptr when none
    // was made).
    static TunnelLoop* Create(engine::SceneObject& player, bool startsFromSameScene, VeravaPassage* verava,
                              bool digAgainOption);
    void EnterSequenceFromSameScene(engine::SceneObject& player);
    void SetPhase(PHASE phase);
    // Sizes the rock beside and under the tunnel picture to the camera's view.
    void FitBackdrop();
    // One fixed step of the phase machine.
    void Advance();
    void OnReadyForNextScene();
    void RemoveOldScene();
    // ITunnelLoop
    void DestroyTunnel() override;
    bool HeroIsInNewStage() const override { return m_Phase > PHASE::LOOP_QZ_MOVES_TO_TOP; }

    static void ClearVerava() { Verava.Reset(); }

    // --- Rocks and arrow sequences.
    // Decides whether the stage behind the well gets an arrow sequence (engine generator), and makes it.
    static void CheckForArrowSequenceToGenerate(const WellParameters& wellParam);
    static void GenerateArrowSequence();
    void SpawnDecorativeRocksOnCreation();
    // One rock; false when it was not placed (too far below the tunnel, or no template).
    bool SpawnDecorativeRock(float y, bool right, ROCK_TYPE rockType);

    // The passage whose well the hero took (a destroyed one reads as none).
    static inline engine::Handle<VeravaPassage> Verava;
    // The pending arrow sequence; empty when there is none.
    static inline std::vector<ROCK_TYPE> ArrowsToSpawn;
    // Raised as the tunnel goes: cutscene objects kept after their end die with the old stage.
    static inline engine::Event<> DestroyPersistentCutscenesEvent;

    // Template data.
    engine::Vec3 m_DelvarStart{224.0f, 449.0f, 0.0f};
    float m_StageTransitionSpeed = 0.0f;
    std::vector<std::string> m_DecorativeObject_prefabs;
    std::string m_ArrowLeftRock_prefab;
    std::string m_ArrowRightRock_prefab;
    std::string m_ArrowDownRock_prefab;

    // State.
    PHASE m_Phase = PHASE::CAMERA_WAITS;
    int m_Timer = 0;
    engine::Handle<engine::SceneObject> m_Player;
    bool m_EnterFromSameScene = false;
    bool m_DigAgainOption = false;
    bool m_IsCentered = false;
    bool m_LoopToCrystalCore = false;
    std::shared_ptr<engine::SceneLoad> asyncLoad;
    int activationTimer = 0;
    int sceneLoadedTimer = 0;
    bool m_IsReadyFornextScene = false;
    bool hasDestroyed = false;
    bool m_HasLandedOnStartPlatform = false;
    std::vector<engine::Handle<engine::SceneObject>> m_DecorativeObjects;
    int m_NumArrows = 0;
    // The swap has started loading the new scene; steps since then, and whether it gave up.
    bool m_LoadStarted = false;
    int m_StepsSinceLoad = 0;
    bool m_GaveUp = false;
    engine::Handle<engine::SpriteRenderer> m_Art;
    engine::Handle<engine::SpriteRenderer> m_WallLeft;
    engine::Handle<engine::SpriteRenderer> m_WallRight;
    engine::Handle<engine::SpriteRenderer> m_Floor;

protected:
    void OnAwake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnFixedUpdate() override { Advance(); }
    // The camera may move after the tunnel's step (its own follow): the walls follow it.
    void OnLateUpdate() override { FitBackdrop(); }

private:
    engine::Routine LoadAsyncScene();
    engine::Routine UnloadScene();
    engine::Routine DestroyOldScene();

    void LoopStep();
    void StepRocks();
    void CameraWaits();
    void CameraTopTunnel();
    void LoopMovesToCenter();
    void SwapScenes();
    void LoopMovesToTop();
    void CameraBottomTunnel();
    void CameraWaitsForPlayer();
    // The new stage did not come: logged, and the run fades back to the hub.
    void GiveUp(std::string_view why);
    // Camera and hero moves (the hero through the tunnel's hero service).
    engine::Vec3 CameraPosition() const;
    void SetCameraPosition(engine::Vec3 p);
    void MoveCamera(engine::Vec3 offset);
    float CameraHalfHeight() const;
    engine::Vec3 HeroPosition() const;
    void SetHeroPosition(engine::Vec3 p);
    void MoveHero(engine::Vec3 offset);

    engine::EventToken m_ReadyHandler = 0;
};
