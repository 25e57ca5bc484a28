#pragma once
// Volleyball against the magician, on its minigame frame: the hero stands left of the magic net and
// strikes the hoop over it, the magician returns it with an attack, and a hoop left on the ground
// for six fixed steps loses the game. NORMAL is won after 20 hits, HARD after 40 and a short scene
// of the magician, FREEPLAY is endless and played for the high score. The frame's score is the
// game's score; the game keeps none of its own.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Routine.hpp"

class Animated;
class Minigame;
class MinigameWidget;
class VolleyballHoop;
class VolleyballNet;

class VolleyballMinigame : public engine::Component {
public:
    enum class GameVariant : int32_t { NORMAL = 0, HARD = 1, FREEPLAY = 2 };
    enum class STATE : int32_t { WAITING_FOR_PLAYER_START_POS = 0, COUNTDOWN = 1, RUNNING = 2 };
    // A court rectangle relative to the net: x the centre of the landing span, y + height its height.
    struct Rect {
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
    };

    static constexpr std::string_view kGuildEntryTemplate = "volleyball_minigame_guild_entry";
    static constexpr std::string_view kHarderTemplate = "volleyball_minigame_harder";
    static constexpr std::string_view kFreeplayTemplate = "volleyball_minigame_freeplay";
    static constexpr std::string_view kGoldText = "gold text";
    static constexpr std::string_view kEndSequenceClip = "end sequence hoop anim";
    static constexpr std::array<std::string_view, 3> kParticleNames = {"magician_particle_a", "magician_particle_b", "magician_particle_c"};
    static constexpr float kParticleSpacing = 6.0f;
    static constexpr float kParticleScatter = 8.0f;
    static constexpr engine::Vec3 kParticleStartOffset{-16.0f, 56.0f, 0.0f};
    static constexpr int kParticlesPerFrame = 3;
    static constexpr int kGroundGraceSteps = 6;
    static constexpr float kServeDelay = 0.75f;
    static constexpr float kServeDepth = 0.2f;
    static constexpr float kWinningDepth = 0.8f;
    static constexpr float kStrikeGap = 0.1f;          // a hit this soon after the last send is ignored
    static constexpr float kGroundGap = 0.5f;          // a ground contact this soon after the last send is ignored
    static constexpr float kReturnHeight = 96.0f;      // above the magician's landing height he reaches the hoop
    static constexpr int kWinInvincibleFrames = 60;
    static constexpr float kBounceUp = 4.0f;
    static constexpr float kMagicianPivotX = 60.0f;    // his idle walks turn about this x
    static constexpr float kMagicianWalkSpeed = 12.0f;
    static constexpr float kWalkSeconds = 3.0f;
    static constexpr float kReadingSeconds = 4.0f;
    static constexpr int kHardNoWalkHits = 4;          // no idle walks in HARD once the score passes hitsToWin - this
    // The HARD win scene.
    static constexpr float kAngryDelay = 2.0f;
    static constexpr float kAngryHitDelay = 3.18f;
    static constexpr float kWinAfterAngryHit = 2.0f;
    static constexpr float kHolderDelay = 0.5f;
    static constexpr int kFakeRings = 2;
    static constexpr int kSuperFakeRings = 8;
    static constexpr float kFakeRingVolleyDelay = 0.6f;
    static constexpr float kFakeRingVolleySpread = 0.5f;
    // The magician's clips.
    static constexpr std::string_view ANIM_HIT = "hit";
    static constexpr std::string_view ANIM_READ_HIT = "read hit";
    static constexpr std::string_view ANIM_HIT_CHARGE = "hit charge";
    static constexpr std::string_view ANIM_HIT_CHARGE_RELEASE = "hit charge release";
    static constexpr std::string_view ANIM_HIT_SPECIAL = "hit special";
    static constexpr std::string_view ANIM_YAWN = "yawn";
    static constexpr std::string_view ANIM_READ_START = "read start";
    static constexpr std::string_view ANIM_READ_IDLE = "read idle";
    static constexpr std::string_view ANIM_READ_END = "read end";
    static constexpr std::string_view ANIM_IDLE = "idle";
    static constexpr std::string_view ANIM_STEP = "step";
    static constexpr std::string_view ANIM_STEP_BACK = "step_back";
    static constexpr std::string_view ANIM_ANGRY = "angry";
    static constexpr std::string_view ANIM_ANGRY_HIT = "angry_hit";

    static std::string_view VariantName(GameVariant variant);
    // The trail's particle count for a line of that length: length / 6 to the nearest whole number,
    // halves to the even one.
    static int ParticleCount(float length);

    // Authored.
    GameVariant gameVariant = GameVariant::NORMAL;
    STATE state = STATE::WAITING_FOR_PLAYER_START_POS;
    engine::Handle<Minigame> minigame;
    engine::Handle<engine::SceneObject> holder;
    engine::Handle<engine::SceneObject> playerStartThreshold;
    engine::Handle<VolleyballHoop> hoop;
    std::vector<engine::Handle<VolleyballHoop>> fakeHoops;
    engine::Handle<engine::SceneObject> net;
    engine::Handle<VolleyballNet> netComponent;
    engine::Handle<MinigameWidget> counterWidget;
    engine::Handle<MinigameWidget> highscoreCounterWidget;
    engine::Handle<engine::SceneObject> crowd;
    Rect playerSide{-120.0f, 0.0f, 160.0f, 16.0f};
    Rect magicianSide{80.0f, 0.0f, 80.0f, 16.0f};
    float hitMultiplier = 0.002f;
    int hitsToWin = 20;
    int hitsToWinEasy = 20;
    int hitsToWinHard = 40;
    int groundHeight = -222;
    engine::Handle<Animated> mageAnim;
    engine::Handle<Animated> endSequenceHoopAnim;
    // State.
    bool ballGrounded = false;
    float startTimer = 0.0f;
    bool hardModeEndSequence = false;
    bool reading = false;
    float walkSequence = -1.0f;
    engine::Vec3 mageStartingPos{};
    bool mageWalkBack = false;
    bool lastHitWasPlayer = false;
    int numAttacksSinceSpecial = 0;
    float BounceVerticalVelocity = 0.0f;
    float BounceHorizontalVelocity = 0.0f;

    // Set-up when first started (also safe to call again).
    void Init();
    // The frame's events.
    void OnStartSwipe();
    void OnStartPlay();
    void OnFixedUpdateStep();
    void OnStop(bool completed);
    void OnMinigameEnd(bool completed);
    void OnMinigameEndWithoutRestart(bool completed);
    // The hero strikes or bops the hoop, moving at heroSpeedX units per second.
    void OnHitBall(float heroSpeedX);

    engine::Vec3 GetRandomHoopTargetPos(const Rect& r, float ballDist) const;
    void Penalty();
    void OnBallHitGround();
    void StopBallHitGroundCor();
    bool GroundRoutineRunning() const { return m_GroundStepsLeft >= 0; }
    int GroundStepsLeft() const { return m_GroundStepsLeft; }
    void SpawnParticles(engine::Vec3 from, engine::Vec3 to);
    void ActivateFakeRings(int ringCount);
    void IdleVariation();
    void WalkLeft(float dt);
    void WalkRight(float dt);
    void WalkBackToStartingPoint(float dt);
    void EnableCrowd();
    void DisableCrowd();
    void RemoveCounters();
    STATE State() const { return state; }
    void SetState(STATE s) { state = s; }
    Minigame* Frame() const;
    MinigameWidget* CurrentCounter() const;
    // Particles laid so far (pooled or built), for the bench and tests.
    int ParticlesLaid() const { return m_ParticlesLaid; }
    // The stage's current level is the guild (index 3 of its level list): the walk-in waits.
    static bool IsHeroInGuild();
    // One rendered frame of dt scaled seconds: the walk-in, the serve, the ground test, the idle play.
    void FrameStep(float dt);
    // The magician's position (his animator's object), or the game's when he has none.
    engine::Vec3 MagicianPosition() const;

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnFixedUpdate() override;

private:
    void Serve();
    void GroundRoutineEnd();
    void PlayMage(std::string_view clip, bool restart = true);
    std::string MageClip() const;
    void IdlePlay(float dt);
    void WalkIn();
    void ShowScore(int score);
    engine::Routine ParticleTrail(engine::Vec3 start, engine::Vec3 to, int count);
    engine::Routine HardWinScene();
    engine::Routine ReadingRoutine();
    engine::Routine FakeRingVolley(int ringCount);
    engine::Routine HolderAfterSwipe();
    bool m_Created = false;
    bool m_WalkChosen = false;
    bool m_WalkAwayLeft = false;
    int m_GroundStepsLeft = -1;
    int m_ParticlesLaid = 0;
    engine::SystemRandom m_Cosmetic;
};
