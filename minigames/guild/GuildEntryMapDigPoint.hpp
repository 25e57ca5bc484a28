#pragma once
// A spot of the entry-map dig game: its toggle object (marker and hit area) shows while it is the
// spot to dig. Kinds: the boot spot (throws the boot), the water spout spot (frees the spout and wins
// 30 steps later) and the failed-dig detector covering the whole dig ground, which turns a dig-down
// that found nothing into a failed dig 3 steps later unless a success cancels it.
#include <functional>
#include <string_view>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class GuildEntryMapMinigame;

class GuildEntryMapDigPoint : public engine::Component {
public:
    using OnSuccessfulDig = engine::Event<>;
    // What a hit brings, read off the hit data (the hero's attack, place and facing).
    struct DigHit {
        bool byHero = false;
        bool digDown = false;        // the shovel's dig-down attack
        engine::Vec3 heroPosition{};
        bool heroGoingRight = true;
    };

    static constexpr std::string_view kSuccessSound = "capsule_gear_collect";
    static constexpr float kSuccessVolume = 0.7f;
    static constexpr float kSuccessPitchBase = 0.9f;
    static constexpr float kSuccessPitchStep = 0.08f;
    static constexpr float kMaxHeightAboveSpot = 18.0f;
    static constexpr int kDirtClods = 4;
    static constexpr int kSparkleEndStep = 23;

    static OnSuccessfulDig& OnSuccessfulDigEvent();
    // Sound playing, pooled effects and the dirt clods go through here (tests listen in).
    struct Effects {
        std::function<void(std::string_view sound, float volume, float pitch)> sound;
        std::function<void(std::string_view pool, engine::Vec3 at)> pooled;
        std::function<void(engine::Vec3 at)> dirt;
        std::function<void(float x, float y, float frequency, float decrease)> shake;
    };
    static Effects& Fx();

    engine::Handle<engine::SceneObject> toggleObject;
    bool countsAsSuccessfulDig = true;
    bool automaticallyAdvanceSequenceOnHit = true;

    engine::SceneObject* ToggleObject() const { return toggleObject.Get(); }
    virtual void Init(GuildEntryMapMinigame& game);
    void SetActive(bool active);
    bool IsShown() const;
    // The hit event of the spot's destructible: the dig rules, then OnHit.
    void OnHitTrigger(const DigHit& hit);
    virtual void OnHit(const DigHit& hit);
    // Clods thrown from around the position (random offsets adding up from one to the next).
    static void SpawnDirt(int count, engine::Vec3 position);
    // The hub's loose dirt clods, one drawn for each clod thrown.
    static const std::vector<std::string>& DirtTemplates();
    static constexpr int kDirtMinXSpeed = -60, kDirtMaxXSpeed = 60;     // upper bounds exclusive
    static constexpr int kDirtMinYSpeed = 200, kDirtMaxYSpeed = 250;
    void SuccessfulDigEffect();
    void DoSparklesInCircle(float radius);
    // One fixed step: the sparkle rings.
    virtual void Step();
    int SparkleTimer() const { return m_SparkleTimer; }
    GuildEntryMapMinigame* Game() const { return m_Minigame.Get(); }

protected:
    void OnFixedUpdate() override { Step(); }
    static engine::Vec3 FeetDirt(const DigHit& hit);

    engine::Handle<GuildEntryMapMinigame> m_Minigame;
    int m_SparkleTimer = 0;
};

class GuildEntryMapDigPointBoot : public GuildEntryMapDigPoint {
public:
    void OnHit(const DigHit& hit) override;
};

class GuildEntryMapDigPointWaterSpout : public GuildEntryMapDigPoint {
public:
    static constexpr int kEndGameSteps = 30;
    void OnHit(const DigHit& hit) override;
    void Step() override;
    int DoEndGameTimerFrames() const { return m_DoEndGameTimerFrames; }

private:
    int m_DoEndGameTimerFrames = 0;
};

class GuildEntryMapDigPointFailedDigDetector : public GuildEntryMapDigPoint {
public:
    static constexpr int kPendingSteps = 3;
    static constexpr int kBlockSteps = 25;
    static constexpr int kFailedDigsToLose = 3;

    GuildEntryMapDigPointFailedDigDetector()
    {
        countsAsSuccessfulDig = false;
        automaticallyAdvanceSequenceOnHit = false;
    }
    void OnHit(const DigHit& hit) override;
    void Step() override;
    void BlockFailedDig();
    int NumFailedDigs() const { return m_NumFailedDigsCounter; }
    int PendingSteps() const { return m_InvokeFailedDigTimerFrames; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void FailedDig();
    int m_InvokeFailedDigTimerFrames = 0;
    int m_BlockFailedDigBufferFrames = 0;
    int m_NumFailedDigsCounter = 0;
    DigHit m_LastHit;
    engine::EventToken m_BlockToken = 0;
};
