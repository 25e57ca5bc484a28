#pragma once
// The volleyball's ball, a magic ring: it hovers until the serve, flies every shot along a cubic
// Bézier path (a lob shaped by the shot's depth, or an authored path for the magician's special
// shots), bounces on the floor while the game's ground routine runs and vanishes once grounded.
// The magician's returns are attacks drawn from his variant's weight table; the fake hoops are
// hoops of the same kind with fakeRing set, flown at the hero in the fake-ring volleys.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/BezierPath.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Random.hpp"
#include "minigames/volleyball/VolleyballMinigame.hpp"

class Animated;
class VolleyballHoopVFX;

class VolleyballHoop : public engine::Component {
public:
    enum class STATE : int32_t { HOVER = 0, MOVING = 1, GROUND = 2 };
    enum class ATTACK : int32_t { NORMAL = 0, CURVY = 1, POWER = 2, RICOCHET = 3, GLUBBS = 4, RANDOM = 5, FAKERING = 6, SUPERFAKERING = 7 };

    static constexpr size_t kAttackCount = 7;
    // The draw's table order; the three weight tables follow it.
    static constexpr std::array<ATTACK, kAttackCount> attackTypes = {ATTACK::NORMAL,   ATTACK::CURVY,  ATTACK::POWER,        ATTACK::FAKERING,
                                                                     ATTACK::GLUBBS,   ATTACK::RICOCHET, ATTACK::SUPERFAKERING};
    static constexpr std::array<int, kAttackCount> weightTableEasy = {14, 0, 3, 3, 0, 0, 0};
    static constexpr std::array<int, kAttackCount> weightTableHard = {12, 3, 3, 3, 12, 3, 0};
    static constexpr std::array<int, kAttackCount> weightTableFreeplay = {12, 3, 3, 3, 12, 3, 2};
    static constexpr int kMaxDraws = 100;
    static constexpr int kMaxNormalsInARow = 5;       // a drawn NORMAL is taken while fewer than this many more came since a special
    static constexpr int kMinNormalsBeforeSpecial = 4; // the NORMAL variant's spacing of its specials

    static constexpr std::string_view kSenderMage = "mage";
    static constexpr std::string_view kSenderPlayer = "player";
    static constexpr std::string_view kGlubbTemplate = "Glubb_cloud";
    static constexpr std::string_view kGlubbSparksTemplate = "mage volleyball spawn sparks";
    static constexpr std::string_view kPlayerTag = "Player";
    static constexpr std::string_view kPlayerHitSparkTemplate = "volleyball player hit spark";
    static constexpr std::string_view kMageHitSparkTemplate = "volleyball mage hit spark";
    static constexpr std::string_view kDespawnTemplate = "volleyball hoop despawn";
    // Clips of the hoop's animator.
    static constexpr std::string_view ANIM_HIT = "hit";
    static constexpr std::string_view ANIM_DISAPPEAR = "disappear";
    static constexpr std::string_view ANIM_IDLE = "idle";
    // Sounds.
    static constexpr std::string_view kGrindSound = "ridur grind";
    static constexpr std::string_view kCastIceSound = "zanzim cast ice";
    static constexpr std::string_view kChargeSound = "zanzim charge";
    static constexpr std::string_view kBigChargeSound = "big laser charge";
    static constexpr std::string_view kBigChargeEndSound = "big laser charge end";
    static constexpr std::string_view kPlayerHitSound = "hit_pebble";
    static constexpr std::string_view kCastFireSound = "zanzim cast fire";

    static std::string_view AttackName(ATTACK attack);
    static const std::array<int, kAttackCount>& WeightTable(VolleyballMinigame::GameVariant variant);
    // One weighted draw of the variant's table on the run's generator.
    static ATTACK GetRandomAttack(VolleyballMinigame::GameVariant variant);
    // An effect template made at a point, when it is registered.
    static void CreateEffect(const std::string& name, engine::Vec3 at);
    // Where a test or tool hears the hoop's sounds (key, volume); the sound manager plays them as well.
    static std::function<void(std::string_view, float)>& SoundHook();

    // State.
    STATE state = STATE::HOVER;
    ATTACK currentAttack = ATTACK::NORMAL;
    ATTACK previousAttack = ATTACK::NORMAL;
    // Tuning.
    float m_HoverMagnitude = 4.0f;
    float m_HoverFrequency = 4.0f;
    float minPassHeight = 400.0f;
    float maxPassHeight = 450.0f;
    float maxDuration = 1.0f;
    float minDuration = 0.6f;
    float normalShotDuration = 1.0f;
    // The lob's elapsed fraction to its path fraction: keys (fraction, path fraction), linear between.
    std::vector<engine::Vec2> speedCurve = {{0.0f, 0.0f}, {1.0f, 1.0f}};
    float pathSmoothness = 8.0f;
    engine::Vec2 smoothing{0.3f, 0.8f};
    float normalShotTimer = 0.0f;
    std::vector<engine::Handle<engine::SceneObject>> curveShotPoints;
    float curveShotDuration = 2.0f;
    float curveShotTimer = 0.0f;
    std::vector<engine::Handle<engine::SceneObject>> powerShotPoints;
    float powerShotDuration = 2.0f;
    float powerShotTimer = 0.0f;
    bool playedPowerSound = false;
    std::vector<engine::Handle<engine::SceneObject>> ricochetShotPoints;
    float ricochetShotDuration = 2.0f;
    float ricochetShotTimer = 0.0f;
    bool fakeRing = false;
    engine::Handle<engine::SceneObject> fakeRingHoldPoint;
    static constexpr float fakeRingMoveTime = 1.0f;
    static constexpr float kFakeRingWait = 2.6f;
    static constexpr float kSuperFakeRingWait = 2.8f;
    float fakeRingMoveTimer = 0.0f;
    engine::Handle<engine::SceneObject> glubbPoint;
    engine::Handle<VolleyballHoopVFX> vfx;
    std::string playerHitSpark{kPlayerHitSparkTemplate};
    std::string mageHitSpark{kMageHitSparkTemplate};
    engine::Handle<Animated> anim;
    std::string despawnVFX{kDespawnTemplate};
    engine::Vec3 pos{};
    engine::Vec3 lastPos{};
    float lastHitTimer = 0.0f;
    engine::Handle<VolleyballMinigame> minigame;
    std::optional<engine::BezierPath> path;
    std::vector<engine::Handle<engine::SceneObject>> spawnedGlubbs;

    // Sends the hoop towards target on the attack and answers the name of the attack it flies.
    std::string SendHoop(engine::Vec3 target, float ballHeight, float ballSpeed, ATTACK attack, std::string_view sender);
    void HitGround(bool disappearInstantly, bool preventDestroy);
    engine::Vec3 AdvanceBounce(engine::Vec3 from);
    bool CanHit() const;
    engine::Vec3 GetBallDirection() const { return GetObject().Position() - lastPos; }
    ATTACK GetRandomAttackNonRepeat();
    void KillAllGlubbs();
    void DisappearWithDelay();
    STATE State() const { return state; }
    void SetState(STATE s) { state = s; }
    engine::Vec3 LastPos() const { return lastPos; }
    // The lob's path fraction for an elapsed fraction.
    float EvaluateSpeedCurve(float t) const;
    // One rendered frame of dt scaled seconds (the engine's frame calls it).
    void FrameStep(float dt);
    // A collider entered the hoop's trigger: a fake ring that is still flying costs the hero.
    void OnContact(const engine::SceneObject& other);
    // The seconds left before the delayed vanish; negative when none is due.
    float DisappearDelay() const { return m_DisappearDelay; }

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void SpawnGlubb();
    void PlaySenderSounds(ATTACK attack, std::string_view sender);
    void Sound(std::string_view key, float volume, bool loop = false, int gap = 8, float pitch = 1.0f);
    engine::Vec3 MovingPoint(float dt);
    float m_DisappearDelay = -1.0f;
    float m_PowerChargeDelay = -1.0f;
    engine::SystemRandom m_Cosmetic;
};
