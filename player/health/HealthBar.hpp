#pragma once
// The hero's pip model: how many health units fill a pip, how many permanent and temporary pips
// exist, how they fill from the health value, how pip counts rise one by one, and the small-pip
// switch. Health itself is the stage controller's static value; the bar only reads and caps it.
// A second instance serves as the boss bar (m_IsPlayer false).
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/core/Random.hpp"
#include "player/health/HealthBarItem.hpp"
#include "player/health/HealthPip.hpp"
#include "player/health/HealthPipGroup.hpp"
#include "player/health/HealthPipSprites.hpp"
#include "player/health/HealthPipVerava.hpp"
#include "player/health/SixtyFPSCounter.hpp"

class ObjectPool;

namespace engine {
class Graphic;
}

class HealthBar {
public:
    // The eight special foods live in the player bar (SpecialFoods.hpp), created with it.
    class SpecialFood;
    class CleanPlate;
    class FortifiedRoast;
    class ProdigiousFungi;
    class EyewateringCurry;
    class Tears;
    class RoastedBeetleShells;
    class BlueBorscht;
    class TortileTrifle;

    enum class PROPERTY : int32_t {
        NONE = 0,
        INVISIBLE = 1,
        SHELL = 2,
        BLUE = 4,
        TRIFLE_PULSE = 8,
        POISON = 16,
        LOW_HEALTH = 32,
        BLOCK_DEATH = 64,
    };

    struct IncreasePipData {
        int32_t amount = 0;      // pip count to reach
        bool heal = false;       // new pips arrive filled
        int32_t delay = 1;       // ticks between two pips, at least 1
        std::function<void()> callback;
        bool perm = false;       // permanent rather than temporary pips
        int32_t tempIncrease = 0;   // a temporary-health item's rise, applied when it starts
        std::function<void()> onPip;   // after each pip it adds
        std::function<bool()> wanted;  // false ends it without its callback (its food went off)
    };

    // Counts the bar reports for the statistics and the run's record.
    struct TempHealthStats {
        int32_t tempHpCollected = 0;      // pickups counted for the statistics collector
        int32_t totalHealthUpgrades = 0;  // temporary pips granted over the run
    };

    static constexpr std::string_view kPipGainedSound = "ui_food_pip_gained";
    static constexpr std::string_view kTearsActivateSound = "ui_food_tears_activate";
    static constexpr std::string_view kTearsBurst = "tears burst";
    static constexpr std::string_view kEmptyPip = "empty pip";
    static constexpr std::string_view kTearsStrikethrough = "tears strikethrough";
    static constexpr std::string_view kTearsStrikethroughAnimation = "burst";
    static constexpr engine::Vec2 kEmptyPipVelocity{110.0f, 150.0f};
    static constexpr float kEmptyPipFadeSeconds = 0.15f;
    static constexpr float kEmptyPipFadeDelaySeconds = 0.3f;
    // The row shakes after the tears took a pip.
    static constexpr engine::Vec2 kLostPipShake{7.0f, 2.0f};
    static constexpr float kLostPipShakeSpeed = 1.3f;
    static constexpr float kLostPipShakeDecrease = 0.81f;
    static constexpr std::string_view kPipTemplate = "health pip";
    static constexpr std::string_view kExtraPipTemplate = "health extra pip";
    static constexpr std::string_view kGroupTemplate = "health pip group";
    static constexpr std::string_view kZirovemareParticleTemplate = "zirovemare pip particle";
    static constexpr std::string_view kBossRowName = "row";   // the child the boss bar's pips go under
    static constexpr std::string_view kLoseMaxHealthSound = "lose max health";
    static constexpr std::string_view kGenieSparkUi = "genie spark UI";
    static constexpr std::string_view kCurrySteamBurst = "curry steam burst";
    static constexpr std::string_view kPoisonParticle = "poison health bar particle";
    static constexpr std::string_view kTrifleGlowParticle = "trifle glow particle";
    static constexpr float kIncreaseTickSeconds = 0.02f;
    static constexpr int32_t kTempItemDelay = 8;
    static constexpr int32_t kMaxPipCount = 100;
    static constexpr int32_t kStartPermPips = 4;
    static constexpr int32_t PIPS_PER_GROUP = 10;

    HealthBar();
    ~HealthBar();
    HealthBar(const HealthBar&) = delete;
    HealthBar& operator=(const HealthBar&) = delete;

    // An end piece of the boss bar's row.
    struct Decoration {
        float x = 0.0f;
        bool active = false;
        bool imageEnabled = true;
        int32_t popCount = 0;
        float alpha = 1.0f;
    };
    // The full and half pip of one theme's boss, in theme order.
    struct BOSS_SPRITE_SET {
        std::vector<std::string> m_Sprites;
    };

    // Settings.
    bool m_IsPlayer = true;
    bool m_PopOn = false;
    bool m_HasDecorations = false;
    std::vector<BOSS_SPRITE_SET> m_BossSpriteSets;
    int32_t m_BossTheme = -1;            // the theme whose boss sprites the row uses; -1 keeps the bar's own
    bool m_AllBossesHaveHalfHealth = false;   // the difficulty feature slowing the pop-on
    HealthPipSprites m_Sprites;
    std::function<void(std::string_view)> m_PlaySound;   // sound hook; empty plays nothing
    engine::Handle<ObjectPool> m_Pool;   // the pool effects come from; unset uses the shared one
    // Templates of the bar's objects; a name that is not registered is logged once and not drawn.
    std::string m_PipPrefab{kPipTemplate};
    std::string m_ExtraPipPrefab{kExtraPipTemplate};
    std::string m_GroupPrefab{kGroupTemplate};
    std::string m_ZirovemareParticle_prefab{kZirovemareParticleTemplate};

    // Where the bar's pip and row objects go (under its "row" child when it has one), and the
    // component its effect routines run on. Without a container the bar is a model only: nothing
    // is drawn and fades end at once.
    void AttachTo(engine::SceneObject& container, engine::Component* routineHost);
    void DetachRoutineHost() { m_RoutineHost = nullptr; }
    engine::SceneObject* Container() const { return m_Container.Get(); }
    // Writes the model into the pip and row objects (each rendered frame, after the effects).
    void SyncWidgets();
    // The pip's place in the container's space (its row's place added).
    engine::Vec2 PipBarPosition(const HealthPipBase& pip) const;

    // Units per pip and pip counts.
    int32_t m_CurHealthPerPip = 2;
    int32_t TOTAL_PERM_PIPS = kStartPermPips;
    int32_t TOTAL_TEMP_PIPS = 0;
    int32_t TOTAL_PERM_PIPS_WITHOUT_KNGHTMARE = 0;
    bool m_HadHalfPipBeforeSmallPips = false;
    int32_t TOTAL_PIPS() const { return TOTAL_PERM_PIPS + TOTAL_TEMP_PIPS; }
    int32_t GetTotalPermanentPips() const { return TOTAL_PERM_PIPS; }
    int32_t GetTotalTempPips() const { return TOTAL_TEMP_PIPS; }
    // The temporary pips as the menus show them: with those the broken gilded mail (while worn) and
    // the tears of mercy took back.
    int32_t GetTotalTempPipsForUI() const;
    int32_t GetTotalPipsIncludingVeravas() const;

    int32_t GetMaxHealth() const { return m_CurHealthPerPip * TOTAL_PIPS(); }
    float GetHealthInPips() const;
    int32_t GetIndexOfFirstEmptyPip() const;
    int32_t GetIndexOfLastHealthyPip() const;

    // Pip objects in index order.
    const std::vector<std::unique_ptr<HealthPip>>& Pips() const { return m_Pips; }
    HealthPip* PipAt(int32_t index) const;

    // Rebuilds the pips to the counts; a negative count keeps the current one, counts past 100 are
    // clamped (logged).
    void UpdateNumberOfPips(int32_t totalPerm, int32_t totalTemp, bool updatePipIndicesAndPositions,
                            int32_t totalPermWithoutZirovemare);
    void AddPermPips(int32_t number, bool empty, bool playSound);
    void AddTempPips(int32_t number, bool empty, bool playSound);
    // Settings and saves: clamped to 0..100 with a log line.
    void SetPermPips(int32_t total);
    void SetTempPips(int32_t total);
    void SetTotalPipValues(int32_t totalPerm, int32_t totalTemp);
    void AddPermPip() { ++TOTAL_PERM_PIPS; }

    // Redraws every pip from a health value; -1 is the current health capped at the maximum.
    void UpdatePipSprites(int32_t health = -1);

    // Increase sequences: one runs at a time; a request made meanwhile waits its turn.
    void IncreasePipsTo(int32_t amount, bool heal, int32_t delay, std::function<void()> callback, bool perm);
    void ApplyTempHealthItem(const HealthBarItem& item);
    // Count more temporary pips, counted from the pips there are when its turn comes.
    void IncreaseTempPipsBy(int32_t count, bool heal, int32_t delay, std::function<void()> callback,
                            std::function<void()> onPip = {}, std::function<bool()> wanted = {});
    bool IsIncreasing() const { return m_IncreasePipsCounter >= 0; }
    size_t QueuedIncreaseCount() const { return m_QueuedIncreases.size(); }
    const TempHealthStats& Stats() const { return m_Stats; }

    void ChangeToSmallPips();
    void ResetHealthPerPip(int32_t forceValue);
    void OnHealedPastMax() { m_HadHalfPipBeforeSmallPips = false; }

    void SetProperty(PROPERTY p);
    void RemoveProperty(PROPERTY p);
    bool HasProperty(PROPERTY p) const;
    int32_t Properties() const { return m_Properties; }
    PROPERTY LastAddedProperty = PROPERTY::NONE;
    PROPERTY LastRemovedProperty = PROPERTY::NONE;

    // Special foods. A query by an id the bar does not hold is logged and answers false; the boss
    // bar and one-shot foods never answer true.
    void InitSpecialFood();
    bool IsSpecialFoodActive(std::string_view foodId) const;
    // The first registered food of that class when it is on (nullptr otherwise).
    template <class Food>
    Food* ActiveFood() const;
    SpecialFood* GetSpecialFood(std::string_view foodId) const;
    // The buff switch: a one-shot food's effect becomes due whatever on says; others switch.
    void SetSpecialFood(std::string_view foodId, bool on);
    // Shows the foods switched on and applies due one-shot effects (a pip trail landed).
    void UpdateSpecialFoodUI();
    const std::vector<std::unique_ptr<SpecialFood>>& SpecialFoodList() const { return m_FoodList; }
    void TryRefillBeetleVeravas();
    // A potion worth value magic (its absolute value unless overrideValue) while the borscht is on.
    void TrySpawnBorschtPotion(int32_t value, bool overrideValue);
    static int32_t GetBorschtPotionValue(int32_t damageTaken) { return damageTaken < 0 ? -damageTaken : damageTaken; }
    void TryResetTortileTrifle(bool resetProgress);
    void TryFailTortileTrifle();
    // Where the borscht's potion and its puff go (the items folder spawns the potion).
    struct BorschtPotion {
        engine::Vec3 potionAt{};
        engine::Vec3 puffAt{};
        bool facingRight = true;
        int32_t value = 0;
    };
    std::function<void(const BorschtPotion&)> m_SpawnBorschtPotion;   // tests; unset uses the items hook
    static constexpr std::string_view kBorschtPotionSpawn = "borscht potion spawn";
    static constexpr std::string_view kFungiPipTemplate = "fungi extra pip";
    static constexpr std::string_view kTriflePipTemplate = "trifle extra pip";
    static constexpr std::string_view kVeravaPipTemplate = "health verava pip";
    static constexpr std::string_view kVeravaBreakTemplate = "verava break effect";
    std::string m_ProdigiousFungiPip_prefab{kFungiPipTemplate};
    std::string m_TortileTriflePip_prefab{kTriflePipTemplate};
    std::string m_VeravaPip_prefab{kVeravaPipTemplate};
    std::string m_LoseVeravaEffect{kVeravaBreakTemplate};
    static constexpr std::string_view kEyewateringCurry = "FOOD_SPECIAL_EYEWATERING_CURRY";
    static constexpr std::string_view kPipTurnInvisibleSound = "ui_food_pip_turn_invisible";
    // The eyewatering curry hides the pips (boss rooms, a revive, the landing) and shows them again
    // (tunnel entrances, boss connections, a death); both only while the curry is active.
    void TryMakePipsInvisible();
    void TryMakePipsVisible();
    // Once per change: hidden pips stay hidden, shown ones shown. Showing them need not ask for the
    // curry (its end shows them whatever).
    void MakePipsInvisible();
    void MakePipsVisible(bool checkActive);
    // Shields: each takes one whole hit. With slideIn they come 0.15 s apart, each sliding down 5
    // units in 0.11 s of unpaused real time; without, they show at once.
    void AddVeravas(int32_t number, bool slideIn);
    bool RemoveLastVerava();
    void RemoveAllVeravas();
    int32_t GetTotalVeravas() const { return static_cast<int32_t>(m_Veravas.size()); }
    bool HasVerava() const { return !m_Veravas.empty(); }
    const std::vector<std::unique_ptr<HealthPipVerava>>& Veravas() const { return m_Veravas; }
    bool IsVeravaSlideInRunning() const { return !m_VeravaSlides.empty(); }
    // The shield's object finished its "spawn": the slide-in is over.
    void OnVeravaSpawnEnd(HealthPipVerava& pip);

    // The gilded mail's hit takes half the pips, temporary ones first, one every ten ticks of
    // 0.02 s from the sixth under the "gilded mail" UI_ONLY freeze; ten ticks after the last the
    // freeze lifts and the callback runs. forceSpriteVisible shows the hero's sprite meanwhile.
    static constexpr std::string_view kGildedMailFreeze = "gilded mail";
    void GildedMailLosePips(std::function<void()> callback, bool forceSpriteVisible = false);
    void UpdateGildedMailLosePermPips(float deltaTime);
    void GildedMailGiveBackPips();
    int32_t GildedMailLossCounter() const { return m_GildedMailCounter; }
    bool GildedMailLosePipsIsRunning() const { return m_GildedMailLosePipsIsRunning; }
    int32_t GildedMailNumPermLost() const { return m_GildedMailNumPermLost; }
    int32_t GildedMailNumTempLost() const { return m_GildedMailNumTempLost; }

    // Groups: rows of ten of the player bar, in display order.
    void AddGroupedPip(HealthPipBase& pip);
    HealthPipExtraPip& AddExtraPip(std::unique_ptr<HealthPipExtraPip> pip, std::string_view templateName = {});
    void DestroyExtraPip(HealthPipExtraPip& pip);
    void RemovePlayerPip(HealthPipBase& pip);
    void RedistributePipsInGroups();
    void UpdateExtraPipIndices();
    bool HasExtraPip() const { return !m_ExtraPipObjects.empty(); }
    void UpdateActiveGroup();
    HealthPipGroup& CreateNewGroup();
    void RemoveGroup(HealthPipGroup& group);
    void UpdateGroupedPipPositions();
    void UpdateGroupGreyOuts();
    void UpdatePipPositions();
    const std::vector<std::unique_ptr<HealthPipGroup>>& Groups() const { return m_Groups; }
    HealthPipGroup* ActiveGroup() const { return m_ActiveGroup; }
    int32_t GetGroupIndex(const HealthPipGroup& group) const;
    int32_t GetActiveGroupIndex() const { return m_ActiveGroup ? GetGroupIndex(*m_ActiveGroup) : -1; }
    bool IsActiveGroup(const HealthPipGroup& group) const { return m_ActiveGroup == &group; }
    HealthPipGroup* GetLastGroup() const { return m_Groups.empty() ? nullptr : m_Groups.back().get(); }
    engine::Vec2 GetRootPosForGroup(int32_t index) const;
    engine::Vec2 GetTargetOffsetForGroup(int32_t index) const;
    std::vector<HealthPipGroup*> GetGroupsInSiblingOrder() const;
    HealthPipGroup* GetGroupWithLastHealthyPip() const;
    HealthPipGroup* GetGroupWithLastNonVeravaPip() const;
    int32_t GetIndexOfLastNonVeravaPip() const;
    int32_t GetIndexOfPipInGroupedList(const HealthPipBase& pip) const;
    float GetPipWidth() const;
    int32_t GetLowestGroupLocalY() const;
    void SetPipOrder(bool leftOnTop);
    const std::vector<HealthPipBase*>& GroupedPips() const { return m_GroupedPips; }
    const std::vector<HealthPipBase*>& AllPips() const { return m_AllPips; }
    const std::vector<HealthPipBase*>& TackedExtraPips() const { return m_TackedExtraPips; }
    void UpdatePlayerPipGraphics();

    // Pops and flashes. A pop with a delay hides the pip until it comes (game time).
    void PopOnPoint(float delayTime, int32_t index, bool zirovemarePip);
    void PopOnPoint(float delayTime, int32_t index, const PipColour& colour, bool zirovemarePipEffect);
    void FlashBarWhite();
    void FlashBarRed();
    // Bobs the pip up and down for real seconds, standing still while paused; it settles back at 0.
    void WobblePip(HealthPipBase& pip, float duration);
    bool IsWobbling(const HealthPipBase& pip) const;
    // Eases an image's alpha over real seconds of unpaused frames on the bar's object.
    void FadeAlpha(engine::Graphic* image, float from, float to, float duration);

    // The pips' particles, from the pool (variant 0) under the container.
    void CreateSteam(const HealthPip& pip);
    void CreatePoisonParticle(const HealthPip& pip);
    void CreateGlow(const HealthPip& pip);

    // A pickup flies to the bar, then the bar takes the new counts (a negative one keeps the current).
    // The trail effect is not built, so the pickup arrives at once.
    void StartAddingSequence(engine::Vec3 startPos, int32_t totalPerm, int32_t totalTemp, const HealthBarItem* item,
                             std::function<void(const HealthBarItem*)> callback, bool genieTrail);

    // The sixty-per-second clock the pulses and outlines count.
    const SixtyFPSCounter& Counter() const { return m_Counter; }
    SixtyFPSCounter& Counter() { return m_Counter; }
    // What the outlines need to know about the hero; the hero fills it in through its link.
    HealthPipLowHealthFlash::Context m_LowHealthContext;

    // One rendered frame of real seconds: the clock, group slides and grey-outs, outlines.
    void OnUpdate(float realSeconds, bool paused);

    // The boss bar: pops its row on after every size change, flashes away at the boss's defeat,
    // and eases its alpha toward the target each fixed step.
    void ShowBossPipsInSequence();
    void FlashAndHideBossHealthBar();
    void SetBossTargetAlpha(float a) { m_BossTargetAlpha = a; }
    float m_BossTargetAlpha = 1.0f;
    float m_BossCurAlpha = 1.0f;
    Decoration m_Decoration1;
    Decoration m_Decoration2;
    size_t PendingPopCount() const { return m_PendingPops.size(); }

    bool TryBlockDeathWithTear();
    // The struck-through row the tears shake under, over the row of the last non-shield pip.
    void ShowTearsStrikethrough();
    void LosePipCallback();

    // Poison (HealthBarPoison.cpp): while the poison well's effect is on and health is above 1 the
    // pips pulse with poison, and the twelfth pulse (four later when the moment does not allow it)
    // costs one health unit. Poison never takes the last unit.
    static constexpr int32_t kPoisonPulseBeforeHit = 11;
    static constexpr int32_t kPoisonRetryPulses = 4;
    static constexpr int32_t kPoisonParticleEvery = 30;
    static constexpr float kPoisonWobbleSeconds = 0.45f;
    static constexpr std::string_view kPlayerHurtSound = "player_hurt";
    void TogglePoisonEffect(bool active) { m_PoisonEffectActive = active; }
    void UpdatePoisonWell();
    void OnPoisonPulse(HealthPipPulse::PULSE_TYPE pulseType);
    bool CanPoisonDamagePlayer() const;
    void PoisonPlayer();
    bool m_PoisonEffectActive = false;
    int32_t m_PoisonPulseCounter = 0;
    int32_t lastParticleIndex = -1;

    // The bar's step: gilded-mail loss, the increase sequence, the foods, poison.
    void OnFixedUpdate(float deltaTime);

private:
    void AddPips(bool perm, int32_t number, bool empty, bool playSound);
    bool StartIncrease(IncreasePipData data);
    void StartNextQueuedIncrease();
    void StepIncrease(float deltaTime);
    void PlaySound(std::string_view key) const;
    const std::string& SpriteFor(int32_t index, float fill) const;

    struct PendingPop {
        int32_t index = 0;   // -1 and -2: the left and right decorations
        PipColour colour;
        float secondsLeft = 0.0f;
        bool zirovemareEffect = false;
    };
    bool AllBossesHaveHalfHealth() const;
    void PopWithEffects(HealthPip& pip, const PipColour& colour, bool zirovemareEffect);
    void CreatePipObject(HealthPipBase& pip, std::string_view templateName);
    engine::SceneObject& TakeObject(std::string_view templateName);
    void ReleaseObject(engine::Handle<engine::SceneObject>& object);
    void CreatePooled(std::string_view name, engine::Vec2 at, engine::SceneObject* parent);
    ObjectPool* Pool() const;
    float CosmeticOffset(float range);
    void SyncDecorations();
    bool CanCreateObjects(std::string_view templateName);
    static constexpr int32_t kLeftDecoration = -1;
    static constexpr int32_t kRightDecoration = -2;
    struct Wobble {
        HealthPipBase* pip = nullptr;
        float duration = 0.0f;
        float elapsed = 0.0f;
        float target = 3.0f;
    };
    void StepWobbles(float realSeconds);
    static bool StepWobble(Wobble& w, float realSeconds);
    void StepPendingPops(float deltaTime);
    void StepPops(std::vector<PendingPop>& pops, float deltaTime);
    void StartPop(HealthPip& pip, const PipColour& colour);
    HealthPipGroup* GroupAt(int32_t index) const;

    engine::Handle<engine::SceneObject> m_Container;
    engine::Component* m_RoutineHost = nullptr;
    engine::Handle<engine::SceneObject> m_DecorationObjects[2];
    std::vector<std::string> m_MissingTemplates;   // each named once
    std::vector<engine::Handle<engine::SceneObject>> m_SpareObjects;   // inactive, under the container
    engine::SystemRandom m_CosmeticRandom;

    std::vector<std::unique_ptr<HealthPip>> m_Pips;
    std::vector<std::unique_ptr<HealthPipExtraPip>> m_ExtraPipObjects;
    std::vector<HealthPipBase*> m_AllPips;
    std::vector<HealthPipBase*> m_GroupedPips;
    std::vector<HealthPipBase*> m_ExtraPips;
    std::vector<HealthPipBase*> m_TackedExtraPips;
    std::vector<std::unique_ptr<HealthPipGroup>> m_Groups;
    HealthPipGroup* m_ActiveGroup = nullptr;
    std::vector<PendingPop> m_PendingPops;
    std::vector<PendingPop> m_UnstoppablePops;   // of sequences a newer one replaced
    std::vector<Wobble> m_Wobbles;
    float m_LastFrameSeconds = 1.0f / 60.0f;
    SixtyFPSCounter m_Counter;
    int32_t m_Properties = 0;

    std::vector<std::unique_ptr<SpecialFood>> m_FoodList;   // in registration order
    std::vector<std::pair<std::string, SpecialFood*>> specialFoodDict;

    struct VeravaSlide {
        HealthPipVerava* pip = nullptr;
        float wait = 0.0f;        // real seconds before it starts
        float elapsed = 0.0f;
        bool started = false;
    };
    void StepVeravaSlides(float realSeconds);
    void DestroyVeravaEffect(HealthPipVerava& pip);
    std::vector<std::unique_ptr<HealthPipVerava>> m_Veravas;
    std::vector<VeravaSlide> m_VeravaSlides;

    float m_GildedMailTimer = 0.0f;
    int32_t m_GildedMailCounter = -1;
    std::function<void()> m_GildedMailLosePipsCallback;
    int32_t m_GildedMailNumPipsToLose = 0;
    int32_t m_GildedMailNumPermLost = 0;
    int32_t m_GildedMailNumTempLost = 0;
    bool m_GildedMailPlayerSpriteWasEnabled = false;
    bool m_GildedMailForcePlayerSpriteVisible = false;
    bool m_GildedMailLosePipsIsRunning = false;

    IncreasePipData curIncreasePipsData;
    float m_IncreasePipsTimer = 0.0f;
    int32_t m_IncreasePipsCounter = -1;
    std::deque<IncreasePipData> m_QueuedIncreases;
    TempHealthStats m_Stats;
};

inline HealthBar::PROPERTY operator|(HealthBar::PROPERTY a, HealthBar::PROPERTY b)
{
    return static_cast<HealthBar::PROPERTY>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
