#pragma once
// The water theme's boss: a mole zirove living below a band of sea across its room. From its idle
// stance it dives and runs a move drawn from a bag (shark attack, dolphin leaps, pirouette, belly
// slide, a thrown enemy); at half health the advanced moves join and the first of them comes next.
// Its routines wait in its own pause-aware waits, which hold while its reset component has it
// deactivated.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bosses/framework/BossParts.hpp"
#include "bosses/aquamole/AquaMoleRules.hpp"
#include "engine/core/EventList.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "engine/physics/Layers.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/threats/BubbleSpawner.hpp"

class AddWaterOverlay;
class Animated;
class AquaMoleSea;
class BossRoomEvents;
class GroundDetection;
class Level;
class Shake;
class SpikeBall;
class WaterSource;
namespace engine {
class Collider;
class Rigidbody;
} // namespace engine

class AquaMoleZirove : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "AquaMoleZirove";
    // Its defeat sequence: the shared one, with its own branch and display clips.
    static constexpr std::string_view kDefeatTemplate = "Aqua mole defeat sequence";
    // Whether a point of the current room lies under one of its drawbridges, within the bridge's
    // width (the ghost cast may not land there in the water boss's room).
    static bool BelowDrawbridge(engine::Vec2 point);
    static constexpr const char* kNames[8] = {"Standard", "BellySlide", "SharkFin", "SharkAttack",
                                              "Dive",     "Dolphin",    "PirrouetteUp", "Pirrouette"};

    struct AquaMoleMove {
        std::string m_Name;
        bool m_IncludeMove = false;
        bool m_AdvancedMove = false;
        bool m_LeftOut = false;
        engine::EventList Init;
        engine::EventList Update;
    };
    using Handler = void (AquaMoleZirove::*)();
    // The handlers a move record may name, by name.
    static const std::map<std::string, Handler, std::less<>>& HandlerTable();
    // Binds a record's events to the named handlers; an unknown name is logged and left unbound.
    bool BindMove(AquaMoleMove& move, std::string_view initHandler, std::string_view updateHandler);
    // Checks the table as it loads: "Idle" and an eligible record; false (logged by name) when not.
    static bool CheckMoveTable(const std::vector<AquaMoleMove>& moves, std::string_view owner);

    static AquaMoleZirove* Instance;

    std::vector<AquaMoleSea*> m_SeaParts;
    bool m_WaterFromStart = false;
    std::vector<AquaMoleMove> m_Moves;
    std::vector<WeightedItemsChance> m_BubbleItemsWeights;
    Enemy* m_Enemy = nullptr;
    GroundDetection* m_GroundDetection = nullptr;
    engine::SceneObject* m_SpritePivot = nullptr;
    engine::LayerMask m_WallCheckLayer;
    std::string m_TadvoltPrefab = "Tadvolt";
    std::string m_FishPrefab = "Fish";
    engine::SceneObject* m_HitBoxesParent = nullptr;
    engine::SceneObject* m_CollidersParent = nullptr;
    Shake* m_Shake = nullptr;
    AddWaterOverlay* m_AddWaterOverlay = nullptr;
    Animated* m_SparkAnim = nullptr;
    engine::SceneObject* sparkCol = nullptr;
    BossRoomEvents* m_BossRoomEvents = nullptr;
    engine::Handle<engine::SceneObject> m_Rock;
    int m_CurrentMove = -1;
    std::vector<engine::Collider*> m_Colliders;
    std::string m_DefaultSortingLayerName;
    engine::RoutineHandle m_TransitionCor{};
    bool m_TransitionRunning = false;
    float m_BellyVel = 0.0f;
    int m_BellyRespawnsLeft = 0;
    int m_BellySlidesLeft = 0;
    int m_PrevMove = -1;
    engine::Handle<engine::SceneObject> m_SpawnedEnemy;
    bool m_DialogueEnded = false;
    int m_DefaultSortingOrder = 0;
    float m_InWallVelocity = 120.0f;
    std::vector<engine::Handle<WaterSource>> m_WaterSourcesInStage;
    int m_InitialHealth = 0;
    engine::Vec3 m_StartPos{};
    std::vector<int> m_CurrentMoveSample;
    bool m_PrevHalfHealth = false;
    std::vector<engine::Handle<SpikeBall>> m_SpawnedSpikeBalls;
    engine::RoutineHandle m_IdleCor{};
    bool m_IdleRunning = false;
    bool m_SkipPose = false;
    engine::RoutineHandle m_IntroFishCor{};
    bool m_SkipPreDialogue = false;
    bool IsPaused = false;
    BossParts::HeldBody m_HeldBody;
    int m_StopGrindLoopTimer = 0;
    bool m_GrindLoop = false;
    bool m_SlideLoggedNoSpot = false;
    int m_BellyBlockedSteps = 0;
    float m_BellyPrevX = 0.0f;
    engine::RoutineHandle m_MoveCor{};

    // Bound handlers.
    void OnPlayerEnteredRoom();
    void OnSkipPreDialogue() { m_SkipPreDialogue = true; }
    void OnDialogueEnded();
    void NextPhase();
    void OnHit(Enemy::TakeHitData* data);
    void PhysicsUpdate();
    void OnDeath(Enemy::DeathData* data);
    void OnDeactivate();
    void OnReactivate();
    // Moves.
    void IdleInit();
    void ThrowEnemyInit();
    void ThrowEnemyUpdate() {}
    void BellySlideInit();
    void BellySlideUpdate();
    void SharkAttackInit();
    void DolphinAttackInit();
    void PirouetteInit();
    // Animation ends.
    void OnWallHitEnd();
    void OnBellySlideAnticipateEnd();
    void OnThrowEnemy();
    void OnThrowEnemyEnd();
    void OnIntroEnded();

    void DoMove(std::string_view name);
    void DoRandomMove();
    void StopIdleCor(bool doRandomMove);
    void DoWaves(bool up, float force, int reach, float customX);
    void SpawnSpikeballs();
    void OnBellySlideHitWall();
    bool CheckWallBigEnoughForDig() const;
    std::vector<engine::Collider*> GetWallColForTest() const { return GetWallCol(); }

    // Geometry.
    engine::Vec3 GetLevelCenter() const;
    float GetLevelWidth() const;
    float GetLevelHeight() const;
    float SeaLine() const;
    float GetBelowSeaYPos() const { return SeaLine() - 80.0f; }
    float GetSeaSplashYPos() const { return SeaLine() - 16.0f; }
    int GetFacingDir() const;
    void FaceCenter();
    bool IsPlayerHigh(float distance) const;
    engine::Rect GetFullBounds() const;
    static bool IsWallCollider(const engine::Collider* c);
    void SetCollider(std::string_view name);
    void EnableHitbox(std::string_view name, bool activate);
    void EnableWaterSources(bool enable);
    bool AnyWaterSourceOn() const;
    bool FirstWaterSourceOn() const;
    engine::Vec3 GetRandomWayPointPos(int priority) const;
    // Effects.
    void SpawnBigSplash(engine::Vec3 pos, bool up);
    // A leap breaking the surface: waves, the big splash, a row of five small ones and their sound.
    void BreakSurface(engine::Vec3 pos);
    void SpawnSmallSplash(engine::Vec3 pos, float yOffset);
    void SpawnSplashes(engine::Vec3 position, int amount, engine::Vec2 size, engine::Vec2 forceXRange, engine::Vec2 forceYRange);
    // Sounds.
    void SetGrindLoop(bool on);
    static void BounceSFX();
    static void BigBounceSFX();

    bool HalfHealthReached() const;
    Level* CurrentLevel() const;
    std::string CurrentAnimation() const;
    std::vector<AquaMoleRules::MoveFlags> MoveFlags() const;
    int FindMove(std::string_view name) const;

    // Pause-aware waits.
    engine::Routine WaitWhilePaused();
    engine::Routine WaitForFramesOrWhilePaused(int frames);
    engine::Routine WaitForSecondsOrWhilePaused(float seconds);
    engine::Routine WaitUntilOrWhilePaused(std::function<bool()> predicate);
    engine::Routine WaitForSecondsOrUntil(float seconds, std::function<bool()> predicate);

    // Counters for tests and the harness.
    int m_MovesStarted = 0;
    std::vector<std::string> m_MoveLog;

    static void RegisterTemplates();

protected:
    void OnAwake() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    engine::Rigidbody* Body() const;
    void Play(std::string_view clip, bool restart = false);
    void SetKinematic(bool kinematic);
    void SetVelocity(engine::Vec2 v);
    engine::Vec2 Velocity() const;
    void MoveTo(engine::Vec3 p);
    void SetOverlay(bool on);
    void SetSorting(std::string_view layer, int order);
    void RestoreSorting();
    void StartMoveRoutine(engine::Routine r);
    engine::Routine IdleCor();
    engine::Routine IntroCor();
    engine::Routine IntroFishCor();
    engine::Routine JumpOffRockCor();
    engine::Routine RockSinkCor();
    engine::Routine LandToSeaCor();
    engine::Routine SharkAttackCor();
    engine::Routine DolphinAttackCor();
    engine::Routine PirouetteCor();
    engine::Routine WallBuryOutCor();
    engine::Routine BuryInWallCol();
    void BuryOutFromWall();
    bool GetRandomWallWayPointPos(engine::Vec3& out);
    std::vector<engine::Collider*> GetWallCol() const;
    bool CheckWalCol() const { return !GetWallCol().empty(); }
    // Where a ray straight down on the wall layers meets something: with wallsFirst the first
    // collider that counts as a wall, else (or when none does) the first collider it meets; none
    // when it meets nothing. Every hit along the ray is looked at: the list is finite.
    std::optional<float> GroundBelow(engine::Vec3 from, float distance, bool wallsFirst) const;
    void Sound(std::string_view key, float volume, int gap = 8, float pitch = 1.0f, bool loop = false);
};
