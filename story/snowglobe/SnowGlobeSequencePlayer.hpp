#pragma once
// The director of the snow-globe ambush in a stage's last decision room: picks the form (short,
// long or none) from a rotation kept in the save, runs the sequence as one routine (intro, text,
// vortex, two waves of the theme's enemies), gives back what the hero lost in it, and cleans up
// everything it left behind. One instance lives for the program run.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "engine/render/Texture.hpp"
#include "foundation/assets/TrackPooledObjects.hpp"
#include "foundation/assets/ThemeId.hpp"
#include "levelgen/generator/WellParameters.hpp"
#include "story/cutscenes/CutsceneTemplate.hpp"

class Enemy;
class Level;
class Player;
class SnowGlobe;
class SnowGlobeEffects;
class SnowGlobeLayerControl;
class StageName;
namespace engine {
class Camera;
}

class SnowGlobeSequencePlayer : public engine::Component {
public:
    enum class END_EARLY_CONDITION { NONE = 0, PLAYER_DEFEATED = 1, SECOND_WAVE_DEFEATED = 2 };
    static constexpr int kShort = 0, kLong = 1, kNone = 2;

    static constexpr std::string_view kSequenceKey = "snow globe sequence";
    static constexpr std::string_view HAS_SEEN_SHORT_BEFORE = "has seen short snow globe before";
    static constexpr std::string_view SNOW_GLOBE_END = "snow globe end";
    static constexpr std::string_view kOminousMusic = "bgm_ominous_room";
    static constexpr std::array<std::string_view, 5> AvailableMushroomEnemies = {"Skeleton", "FlyingRat", "Glubb", "Glubb_red",
                                                                                 "Brassguard"};
    // The arena's reference point from the decision room's position. Its depth is the room's
    // own floor (FloorTopIn); this one stands for a room whose floor cannot be found.
    static constexpr engine::Vec2 kFloorCentreOffset{265.0f, -272.0f};
    // The long form's bound in steps; a second wave found defeated resumes counting from here.
    static constexpr int kSequenceTimerEnd = 850;
    static constexpr int kDefeatedCountFrom = 825;

    // What the form choice reads, gathered so the rule can be checked without a session.
    struct FormFacts {
        int savedSequence = -1;            // "snow globe sequence"
        bool hasSeenShort = false;         // "has seen short snow globe before"
        bool cutSnow2PlayedThisRun = false;
        bool findOwlComplete = false;
        ThemeId theme = ThemeId::MUSHROOM;
        int stage = 0;
        bool ravadaVuzaziUnlocked = false;
        bool skipsSeenCutscenes = false;
        bool cutSnow2Seen = false;
    };
    // What decides whether a room hosts a sequence.
    struct RoomFacts {
        bool hasLevel = true;
        WellType well = WellType::NORMAL;
        ThemeId theme = ThemeId::MUSHROOM;
        int stage = 3;
        bool hasCharacters = false;
        int nextForm = kShort;
        bool cutsceneStarts = false;
        bool isDecisionRoom = true;
    };
    // One enemy of a wave: the template, its offset from the floor centre and its height, the delay
    // to the next one, and how it is placed.
    struct SpawnChoice {
        std::string name;
        float offsetX = 0.0f;
        float height = 0.0f;
        int delayFrames = 30;
        bool grounded = true;
        bool faceHero = true;
        bool randomSide = true;
        bool countsBrassGuard = false;
    };
    // What the spawn table and placement read from the arena.
    struct WaveState {
        ThemeId theme = ThemeId::MUSHROOM;
        int spawnedInWave = 0;          // enemies started in this wave before this one
        int brassGuardsSpawned = 0;
        int mushroomEnemyOne = 0;
        int mushroomEnemyTwo = 1;
        int zanzimSign = 1;
        float floorCentreX = 0.0f;
        float heroX = 0.0f;
    };

    // The form and the cutscene after it (0 short, 1 long, 2 none).
    static int ChooseForm(const FormFacts& facts, CutsceneObject::ID& cutsceneAfter);
    // The rotation's next saved value: (old + 1) mod 3, the old value -1 when never written.
    static int NextRotation(int savedSequence);
    static bool RoomQualifies(const RoomFacts& facts);
    // Enemies per wave by theme, drawn from the run's generator.
    static int GetNumEnemiesToSpawn(ThemeId theme);
    // The spawn table's pick (run's generator, in the table's order of draws).
    static SpawnChoice ChooseSpawn(const WaveState& wave);
    // Where an enemy lands: side, distance to the hero, arena bounds. heroInput is -1 left, 1 right, 0 none.
    static float PlaceTargetX(const SpawnChoice& choice, const WaveState& wave, int heroInput, float sackX);
    // The anchor index after lastIndex: never the same twice in a row when there are two or more.
    static int NextAnchorIndex(int drawn, int lastIndex, int anchorCount);
    // The enemy template exists; a missing one is logged once and its slots stay empty.
    static bool HasEnemyTemplate(const std::string& name);

    static SnowGlobeSequencePlayer* Instance() { return s_Instance; }
    // Makes the player on a persistent object (once per program run; a second call keeps the first).
    static SnowGlobeSequencePlayer& Create();

    // Stage flow.
    void LoadSequenceForStage(ThemeId theme, int stage);
    void Unload();
    void OnBossDefeatStart();
    void OnSkipBossDefeat();
    void OnPlayerCollectGem();
    static bool CheckForSnowGlobeSequenceInCurrentLevel();
    void PlaySequence();
    static void ToggleDigging(bool canDig);
    // Ends a running sequence from outside (screen transitions): nothing is given back.
    void Abort();

    // Queries.
    int GetNextSequenceToPlay(CutsceneObject::ID& cutsceneAfter) const;
    bool NextSequenceIsLongOrShort() const;
    bool DecisionRoomWillHaveSnowGlobe() const;
    // This stage has hosted its sequence (a stage hosts one at most).
    bool StageHasHadSnowGlobe() const;
    static bool LevelCanHaveSnowGlobe(Level* level);
    static bool PlayerShouldSkidDuringSnowGlobe();
    static bool IsPlayerRunningTowardsBag(const Player& player);
    bool ShouldPlayOminousRoomMusic() const { return m_IsPlaying || shouldPlayOminousRoomMusic; }
    engine::Vec3 GetFloorCentreWorld() const;
    // The top of the floor under the arena's middle, from the room's top: the first dirt or wall
    // below the open space there. Decision rooms lay their floor at different depths.
    static std::optional<float> FloorTopIn(const Level& level);
    bool IsPlaying() const { return m_IsPlaying; }
    bool IsPreventingPlayerDeath() const { return m_IsPreventingPlayerDeath; }
    SnowGlobe* Objects() const;
    SnowGlobeEffects* SnowGlobeCanvasInstance() const;
    const std::vector<engine::Handle<Enemy>>& EnemyInstances() const { return m_EnemyInstances; }
    bool AllEnemiesDefeated() const;
    END_EARLY_CONDITION EndEarlyCondition() const { return endEarlyCondition; }
    int SequenceTimer() const { return m_SequenceTimer; }
    // The wave of the long form under way (1 or 2; 0 outside the waves).
    int CurrentWave() const { return m_Wave; }

    // The long form's two waves, up to the globe's leaving (the sequence awaits it).
    engine::Routine LongFormWaves();
    // An enemy counted as one of the sequence's (its waves wait for it; the end removes it).
    void AddEnemyInstance(Enemy& enemy);
    // The effects canvas, made once (the boss defeat makes it early for the jewel's flash).
    void CreateCanvas();

    // Hooks for other objects.
    void OnPlayerDeathDuringSnowGlobe();
    static void AddTrackedPooledObject(std::string_view key);
    static void AddCustomDebris(engine::SceneObject& object);
    void ToggleParticles(bool on);
    void ShowText();
    void FlickerText();
    void OnFirstPulse() { FlickerText(); }
    void OnSecondPulse() { FlickerText(); }
    void HideText();
    void OnShowVortexFadeToBlack();
    // The vortex flash puts the hero's familiars and follow items away; the end brings them back.
    void PutAwayCompanions();
    void BringBackCompanions();
    bool CompanionsPutAway() const { return m_CompanionsPutAway; }
    void CreateCameras();
    void ToggleCameras(bool active);
    // The two extra cameras' viewport sizes for half extents width x height.
    static engine::Vec2 ForegroundViewportSize(float width, float height) { return {2.0f * width / 1024.0f, 2.0f * height / 512.0f}; }
    static engine::Vec2 PlayerViewportSize(float width, float height) { return {2.0f * width / 512.0f, 2.0f * height / 512.0f}; }
    // The pictures the two extra cameras draw into, made once for the program run (the effects
    // canvas shows them).
    static const engine::TexturePtr& ForegroundTarget();
    static const engine::TexturePtr& PlayerTarget();
    engine::Camera* ForegroundCamera() const;
    engine::Camera* PlayerCamera() const;
    // Developer jump to a stage 3 whose decision room plays the form after rotation slot n (0, 1
    // or 2): the stage starts in its cooldown room, behind a black fade.
    void SkipToSequence(int n);
    // The theme of that stage 3 from where the jump starts.
    static ThemeId SkipToSequenceTheme(ThemeId current, int stage);

    // The health bar's word that the tears of mercy ate a pip: counted only while a sequence plays.
    void OnTearsOfMercyPipLost(bool temporary);

    // The tears of mercy's pips eaten while the sequence plays (the health bar counts them).
    int tearsOfMercyNumPermPipsLost = 0;
    int tearsOfMercyNumTempPipsLost = 0;
    int nextSequenceNumber = 0;
    int playerHealthStore = 0;
    int playerVeravasStore = 0;
    // After the end flash: the hero back on the floor, alive, with what the sequence cost him
    // (health, shields, tears pips, relic magic) and none of what he was doing.
    void RestoreHero();
    int zanzimSign = 1;
    int willPlayOminousRoomMusicTimer = 0;
    bool shouldPlayOminousRoomMusic = false;
    bool doParticles = false;
    int particleTimer = 0;
    bool hasShownText = false;
    bool isTextVisible = false;
    int lastLineNum = -1;
    int flickerCount = 0;
    int nextEnemyTime = 0;
    int numSpawnedEnemies = 0;
    int numEnemiesToSpawn = 5;
    int lastEnemyPosIndex = -1;
    int numActiveEnemySpawns = 0;
    int mushroomEnemyOne = 0;
    int mushroomEnemyTwo = 0;
    int numBrassGuardsSpawned = 0;
    END_EARLY_CONDITION endEarlyCondition = END_EARLY_CONDITION::NONE;
    CutsceneObject::ID cutsceneAfter = CutsceneObject::ID::CUT_SNOW_1;

    void OnFixedUpdate() override;
    void OnDestroy() override;

private:
    engine::Routine SequenceRoutine(bool isShort, CutsceneObject::ID after);
    engine::Routine RunWave();
    engine::Routine FlickerTextCor();
    void StartWave();
    void SpawnEnemy();
    void OnEnemyArrived(const SpawnChoice& choice, engine::Vec3 target, float referenceX);
    void RemoveSequenceObjects();
    void CleanUp();
    void SpawnSnowParticles();
    StageName* Text() const;
    // The hero's pictures go to the player layer for the sequence (the player camera's picture).
    void LiftHeroToPlayerLayer();
    void DropHeroFromPlayerLayer();
    bool LevelWasChecked(const Level& level) const;

    static inline SnowGlobeSequencePlayer* s_Instance = nullptr;

    bool m_IsPlaying = false;
    bool m_IsPreventingPlayerDeath = false;
    engine::Handle<Level> currentLevel;
    // The running sequence's floor centre, fixed when it starts.
    std::optional<engine::Vec3> m_FloorCentre;
    engine::Handle<engine::SceneObject> m_Objects;
    engine::Handle<engine::SceneObject> m_Canvas;
    engine::Handle<engine::SceneObject> camera_foreground_instance;
    engine::Handle<engine::SceneObject> camera_player_instance;
    std::vector<engine::Handle<Enemy>> m_EnemyInstances;
    // The pool entries to recall at the end; none outside a sequence, so late adds are dropped.
    std::optional<TrackPooledObjects> m_Tracker;
    std::vector<engine::Handle<engine::SceneObject>> customDebris;
    std::vector<engine::Handle<engine::SceneObject>> m_Orbs;   // this sequence's spawn orbs (landed ones are back in the pool)
    // Per generated stage: the levels already asked, and whether one hosted a sequence.
    std::vector<engine::Handle<Level>> m_CheckedLevels;
    bool m_StageHasHadSnowGlobe = false;
    int m_SequenceTimer = 0;
    int m_Wave = 0;
    engine::RoutineHandle m_SequenceCor;
    engine::RoutineHandle flickerTextCor;
    std::string m_TextBeforeFlicker;
    engine::Handle<SnowGlobeLayerControl> m_HeroLayers;
    bool m_CompanionsPutAway = false;
};
