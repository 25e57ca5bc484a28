#pragma once
// The globe in its sack on the arena floor: blocks the entrance, pushes the hero back with three
// pulses while it spits gems, keeps pushing him away once the intro is over, flashes the sack when
// an enemy leaves it, and leaves at the end.
#include <array>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/render/Sprite.hpp"

class Animated;

class Player;
namespace engine {
class SpriteRenderer;
}

class SnowGlobe : public engine::Component {
public:
    enum class STATE { INTRO_WAITING = 0, INTRO = 1, INTRO_START_FLASHES = 2, INTRO_ENDED = 3 };
    // The hero passing right of start triggers the pulse; the push stops once he is left of end
    // (both in the globe's local x).
    struct PulseData {
        float strength = 1.0f;
        float startX = 0.0f;
        float endX = 0.0f;
    };
    // A gem value drawn from minValue to maxValue - 1, thrown with force.
    struct GemSpitData {
        int minValue = 1;
        int maxValue = 2;
        float force = 1.0f;
    };
    static constexpr int kPulseEntries = 4;
    static constexpr int kInitialGemSpitFrame = 15;
    static constexpr int kPulseCooldownFrames = 50;
    static constexpr float enemySpawnEffectTime = 0.4f;
    static constexpr std::string_view kTemplateName = "SnowGlobe_objects";
    static constexpr std::string_view kPulseRingIdle = "hidden";

    static void RegisterTemplate();

    // The tuning of the template (pulse markers and spits per pulse, anchors).
    std::array<PulseData, kPulseEntries> pulseDatas{};
    GemSpitData initialGemSpit{};
    std::array<GemSpitData, kPulseEntries> gemSpitDatas{};
    engine::Vec2 gemSpawnOffset{0.0f, 40.0f};
    engine::Vec2 gemSuckOffset{0.0f, 24.0f};
    engine::Vec2 bagOffset{0.0f, 0.0f};
    std::vector<engine::Vec2> enemySpawnAnchorOffsets;
    engine::Handle<engine::SceneObject> entranceBlockade;
    // The ring that flashes out of the sack on each pulse ("pulse", then "hidden").
    engine::Handle<Animated> pulse;
    engine::Handle<engine::SpriteRenderer> pulseRenderer;
    // The globe's camera shakes (pulses and the vortex): frequency and decrease, damping one under way.
    static constexpr float kShakeFrequency = 1.3f, kShakeDecrease = 0.82f;
    // The ring's alpha on the frames of its "pulse" animation.
    static constexpr std::array<float, 6> kPulseRingAlphas = {1.0f, 0.8f, 0.5f, 0.3f, 0.2f, 0.1f};
    // The pictures: the globe in its sack, the sack's parts that flash, and the tentacles (every
    // one, those behind the globe and those in front), each tentacle with the step it comes out on.
    engine::Handle<engine::SpriteRenderer> snowGlobeSprite;
    std::vector<engine::Handle<engine::SpriteRenderer>> bagRenderers;
    std::vector<engine::Handle<engine::SpriteRenderer>> allTentacleRenderers;
    std::vector<engine::Handle<engine::SpriteRenderer>> backgroundTentacleRenderers;
    std::vector<engine::Handle<engine::SpriteRenderer>> nonBackgroundTentacleRenderers;
    std::vector<int> tentacleOutAtStep;   // parallel to allTentacleRenderers
    engine::Color enemySpawnColor{1.0f, 1.0f, 1.0f, 1.0f};

    void StartIntro();
    void ToggleEntranceBlockade(bool active);
    void SnowGlobeLeave();
    void OnVortexAppear();
    void StartEnemySpawnEffect();
    void SpitGems(int value, float force);
    // Front tentacles washed white by intensity; background ones turned towards their negative.
    void SetTentacleTint(float intensity);
    void SetTentacleInverseIntensity(float intensity);
    // Tentacles whose picture shows.
    int VisibleTentacles() const;
    void EndIntro() { curState = STATE::INTRO_ENDED; }

    bool HasIntroEnded() const { return curState == STATE::INTRO_ENDED; }
    bool CanStartFlashes() const { return curState == STATE::INTRO_START_FLASHES; }
    bool CanShowText() const { return initialGemSpitTimer == kInitialGemSpitFrame; }
    bool IsPulsing() const { return doPulseOnPlayer; }
    bool CanPulse() const;
    bool ShouldPlayerTriggerPulse(float heroX) const;
    STATE State() const { return curState; }
    int PulseCount() const { return pulseCount; }
    // The tentacles' animation step (-1 hidden, 0 the first two idle, 1 to 4 further out).
    int TentacleStep() const { return tentacleStep; }
    int InitialGemSpitTimer() const { return initialGemSpitTimer; }
    bool HasLeft() const { return m_LeaveStep >= 0; }
    // The leave: a short lift, then the sack and its tentacles sink into the floor and are gone.
    static constexpr int kLeaveLiftSteps = 25;
    static constexpr int kLeaveRumbleStep = 30;
    static constexpr int kLeaveSinkSteps = 80;
    // Steps since the leave began (-1 before it).
    int LeaveStep() const { return m_LeaveStep; }
    float EnemySpawnEffectIntensity() const { return m_SackFlashIntensity; }

    engine::Vec3 BagAndSnowGlobe() const;
    engine::Vec3 GemSuckAnchor() const;
    std::vector<engine::Vec3> EnemySpawnAnchors() const;

    void OnAwake() override;
    void OnFixedUpdate() override;

    // The pulse ring's and the sack's animation; the template binds them, tests leave them idle.
    int pulseRingFramesLeft = 0;
    int bagWiggleFramesLeft = 0;

private:
    void ShowTentaclesUpTo(int step);
    void ApplySackFlash();
    void LeaveMotionStep();
    void SetLeaveShape(float lift, float height);
    void PulseStep(Player* hero);
    void ApplyPulseToPlayer(Player& hero);
    void WiggleBag();
    engine::Vec3 GetWindForceOrigin(const Player& hero) const;

    STATE curState = STATE::INTRO_WAITING;
    int tentacleTimer = -1;
    int tentacleStep = -1;
    int initialGemSpitTimer = 0;
    bool doPulseOnPlayer = false;
    PulseData curPulseData{};
    int pulseCount = 0;
    int pulseCooldown = 0;
    float enemySpawnEffectTimer = 0.0f;
    float m_SackFlashIntensity = 0.0f;
    int m_LeaveStep = -1;
    int m_StepCount = 0;
    std::vector<engine::SpritePtr> m_TentacleSprites;   // put back as they come out
};
