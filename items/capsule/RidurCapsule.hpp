#pragma once
// The drill capsule ("Ridur capsule") at a stage's end: it drops into the level of the tunnel
// entrance (or a boss connection room), lands, takes the stage's gold cogs into its slots and pays:
// gem spits and food for one or two, the two prize capsules for three, a fart for none. Tied up by
// a spelunker's bet it gives nothing; the owl of the questline can jam it for good. It sinks away
// in 80 steps and is destroyed.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class SpriteRenderer;
class BoxCollider;
class Rigidbody;
} // namespace engine
class GroundDetection;
class Animated;
class Destructible;
class Level;
class Player;
class Shake;
struct UpgradeItem;

class RidurCapsule : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "Ridur capsule";
    static constexpr std::string_view kRegimentedArmour = "ARMOUR_REGIMENTED_ARMOUR";
    static constexpr std::string_view kComboCuirass = "ARMOUR_COMBO_CUIRASS";
    static constexpr std::string_view kCogString = "COG_STRING";
    static constexpr std::string_view kBeetleShells = "ROASTED_BEETLE_SHELLS";
    static constexpr int kMaxCogs = 3;
    static constexpr float kFallSpeed = 14.0f;
    static constexpr int kFirstLandingStep = 21;
    static constexpr int kGoAwaySteps = 80;
    static constexpr float kGoAwaySink = 1.2f;
    static constexpr int kPopOutGap = 6;
    static constexpr int kStringCogGap = 14;
    static constexpr float kSpitHeight = 58.0f;
    static constexpr float kMinVerticalSpeed = -350.0f;
    static constexpr float kGravityScale = 40.0f;

    // Registers the capsule, its flying cogs and its effects.
    static void RegisterTemplates();
    // Fills the stage's capsule hook.
    static void InstallLinks();
    // The capsule under the level (created once per stage by the stage controller); nullptr when
    // its template is missing or the questline broke the machine.
    static RidurCapsule* Spawn(Level& level);

    static RidurCapsule* Instance() { return s_Instance.Get(); }
    // Raised when a capsule starts leaving.
    static engine::Event<> OnRidurCapsuleGoAwayEvent;

    static bool WillOpenRegimentedArmourUI();
    static bool CanUseRegimentedArmour();
    static bool SpelunkerBetMade();
    // Heals num through the health bar's adding sequence from a camera-relative position.
    static void GiveBeetleVeravas(engine::Vec3 from, int num);

    void Init(Level& level);
    void AddCog(int index, bool onAString);
    void CloseCapsule();
    void CloseEnded();
    void StartGearPopOutSequence();
    void StartReward();
    void SpitOutGems(int cogs);
    void StartOpenSequence();
    // The opening animation's end: the top goes back on, raised, and the prizes show.
    void OpenEnded();
    void ReturnCogOnString();
    // A burst of sparks at the floor.
    void RidurSparks();
    void NoCogsFart();
    void GoAway();
    void ToggleGears(bool visible);
    void SetOwlOffset(int y);
    void OnJam();
    void HideTopAndMiddle();
    void SwapForBrokenMiddle();
    // A hit on the broken machine.
    void OnHit();

    // Prizes and the combo award.
    void ItemsAppear();
    void BreakItem1();
    void BreakItem2();
    void ProcessAwardItem();
    void AwardItem1();
    void AwardItem2();
    void GiveRandomItem();
    void OpenNewItemUI(const UpgradeItem& item);
    void OnChooseItemEnd();
    void OpenRegimentedArmourUI(bool faster);
    void StartComboCuirassAwardSequence();
    void SetComboTint(engine::Color colour, float intensity);
    void SpawnGlassDebris(engine::Vec3 pos, int num);
    void OnRenderedFrame();

    // Parts (the template sets them).
    engine::SceneObject* m_Top = nullptr;
    engine::SceneObject* m_Middle = nullptr;
    engine::SceneObject* m_Bottom = nullptr;
    Animated* topAnim = nullptr;
    Animated* midAnim = nullptr;
    Animated* bottomAnim = nullptr;
    Shake* m_Shake = nullptr;
    engine::Rigidbody* m_Body = nullptr;
    GroundDetection* m_GroundDetection = nullptr;
    engine::SceneObject* m_SmokePoint = nullptr;
    engine::SceneObject* m_BrokenHit = nullptr;
    std::array<engine::SceneObject*, kMaxCogs> m_Cogs{};
    std::array<engine::SceneObject*, kMaxCogs> m_CogsOnString{};
    engine::SceneObject* m_Item1 = nullptr;
    engine::SceneObject* m_Item2 = nullptr;
    Animated* m_Item1Overlay = nullptr;
    Animated* m_Item2Overlay = nullptr;
    engine::SceneObject* m_OutOfStockNote = nullptr;
    std::vector<engine::SceneObject*> m_SmokePool;

    // State.
    Level* m_Level = nullptr;
    float xStart = 0.0f;
    int32_t m_Timer = 0;
    bool m_HasStarted = false;
    bool m_HasHitGround = false;
    float m_FloorHeight = 0.0f;
    int32_t m_GearPopOutTimer = 0;
    int32_t m_NextGearPopOutTime = kPopOutGap;
    int32_t m_NumGearsPopped = 0;
    int32_t m_NumGearsToPop = 0;
    int32_t m_NumGearsReceived = 0;
    bool m_IsUsingCogOnString = false;
    bool m_UsingCogOnStringToOpen = false;
    bool m_WillJam = false;
    bool m_HasOpened = false;
    bool m_HasSpatGems = false;
    bool m_HasChosenItem = false;
    bool m_HasClosed = false;
    int32_t m_SpitOutTimer = 0;
    int32_t m_GoingAwayTimer = 0;
    bool m_IsBroken = false;
    int32_t m_BrokenTimer = 0;
    int32_t m_BrokenHitTime = 0;
    int32_t m_NextSparkTime = 40;
    int32_t m_AwardComboCuirassTimer = 0;
    bool m_PlayerHadHighCombo = false;
    int32_t m_ComboCuirassFlashTimer = 0;
    int32_t numSmallSpitsForComboCuirass = 0;
    bool hasOpenRegimentedArmourUI = false;
    bool m_RegimentedTrailFlying = false;
    bool m_ShouldAwardItem1 = false;
    bool m_ShouldAwardItem2 = false;
    bool m_HasAwardedItem = false;
    int32_t m_Item1HitCount = 0;
    int32_t m_Item2HitCount = 0;
    float m_TintIntensity = 0.0f;
    engine::Color m_Tint{1.0f, 1.0f, 1.0f, 1.0f};

    // What it paid, in order (tests and the run's end line read them).
    struct Spit {
        int32_t timer;   // m_Timer when it came
        int32_t value;   // the gems' worth
        bool potions;
    };
    std::vector<Spit> m_Spits;
    // The food given (index; rotten ones as 10 + index), and beetle shields granted.
    std::vector<int32_t> m_FoodGiven;
    int32_t m_ShieldsGiven = 0;
    int32_t m_LandedAt = -1;      // m_Timer of the landing
    int32_t m_PopOutEndedAt = -1;  // m_Timer when the pop-out stopped
    int32_t m_GoAwayAt = -1;      // m_Timer when it started leaving
    int32_t m_ClosedAt = -1;      // m_Timer when the closing animation ended
    int32_t m_AwardedItem = 0;    // 1 health, 2 buff
    std::vector<int32_t> m_CogArrivals;   // m_Timer of each arriving cog
    std::vector<int32_t> m_PopTimes;      // m_Timer of each cog thrown
    int32_t m_BrokenGemsPaid = 0;
    int32_t m_ExtraCogs = 0;       // cogs beyond the slots, still to pay as gems
    int32_t m_ExtraCogGems = 0;    // the gems they paid
    int32_t m_VodevuvidaFilledAt = -1;   // m_Timer when the empty health prize filled
    int32_t m_HealthGiven = 0;
    std::string m_BuffGiven;

protected:
    void OnAwake() override;
    void OnFixedUpdate() override;
    void OnUpdate() override;
    void OnLateUpdate() override;
    void OnDestroy() override;

private:
    void Land();
    void CheckNumberOfCogs();
    float FindFloor() const;
    // The first ground point, or 8 below the origin without a sensor.
    engine::Vec2 FirstGroundPoint() const;
    void PopOutStep();
    void PayExtraCogs();
    void SpitStep();
    void DepartureStep();
    void IdleDebrisStep();
    void BrokenStep();
    void ComboAwardStep();
    void ComboSpit(bool big, bool full);
    void Spark();
    void SmokePlume();
    void SendCog(bool stringCog);
    bool OwlOn() const;
    bool OwlSeated() const;
    engine::Vec3 Pos() const;
    engine::Vec3 CameraRelative(engine::Vec3 world) const;
    void PlayMiddle(std::string_view name);
    std::string_view OpenOrCloseName(bool open) const;
    void SpawnPooled(std::string_view name, engine::Vec3 at, engine::Vec2 velocity = {});
    void ShowPrize(engine::SceneObject* prize, Animated* overlay, bool shown);
    void BreakItem(int which);
    void FinishAward(engine::SceneObject* prize, Animated* overlay);
    void VodevuvidaFill();

    int32_t m_StageStepAtDebris = -1;
    int32_t m_EmberCount = 0;

    static inline engine::Handle<RidurCapsule> s_Instance;
};
