#pragma once
// A pickup lying in a level or thrown out by something: gems, food, magic potions and the other
// kinds. It sits still with a float, or lies inside dirt until dug free; once physical it falls,
// bounces, and when it may disappear blinks and vanishes after its active time. Touching the hero
// collects it. The static spawn functions throw pickups of the pool entries "gem", "food",
// "food rotten" and "potion"; their draws from the global generator follow a fixed order.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/links/FamiliarTarget.hpp"
#include "foundation/links/HookableToFishingRod.hpp"
#include "player/hero/links/HeroHudLink.hpp"
#include "player/input/PlayerInput.hpp"
#include "terrain/ObjectImporter.hpp"
#include "terrain/moving/DirtGenerator.hpp"

namespace engine {
class BoxCollider;
class CircleCollider;
class Collider;
class Rigidbody;
class SpriteRenderer;
} // namespace engine
class Animated;
class Level;
class Player;
struct UpgradeItem;

using HorDirection = PlayerInput::HOR_DIRECTION;

class Collectible : public engine::Component, public IConveyorPassenger, public IHookableToFishingRod,
                    public IFamiliarTarget {
public:
    enum class TYPE : int32_t {
        GEM = 0, FOOD = 1, POTION = 2, COG = 3, BUFF = 4, KEY = 5, BLUEPRINT = 6, BOMB = 7,
        TEMP_HEART_CONTAINER = 8, MAX_MAGIC_CONTAINER = 9,
    };
    enum class FoodType : int32_t { Apple = 0, Carrot = 1, Meat = 2 };

    static constexpr std::string_view ANIM_SHINE = "shine";
    static constexpr std::string_view kGemPool = "gem";
    static constexpr std::string_view kFoodPool = "food";
    static constexpr std::string_view kFoodRottenPool = "food rotten";
    static constexpr std::string_view kPotionPool = "potion";
    static constexpr std::string_view kCollectSmallEffect = "gem collect small";
    static constexpr std::string_view kCollectBiggestEffect = "gem collect biggest";
    static constexpr std::string_view kCollectBigEffect = "gem collect big";
    static constexpr std::string_view kGenericBuffTemplate = "Generic_Buff";
    static constexpr std::string_view kTempHeartContainerTemplate = "Generic_Temp_Heart_Container";
    static constexpr std::string_view kGlowTwinkleTemplate = "pickup glow twinkle";
    static constexpr float kNoOverlapRadius = 5.0f;
    static constexpr int kGenieGemVariant = 5;
    static constexpr int kMaxGemsPerValue = 100;
    static const int GEM_VALUES[5];

    // The pickup and effect templates ("gem 1" ... "potion", the chunk gems "Gem_new1" ...).
    static void RegisterTemplates();

    // Set-up from a level chunk cell (bound to the importer's init event).
    void Init(const ObjectImporter::INIT_DATA& data);
    // Set-up at an editor tile of m_Level: inside dirt when the cell holds dirt.
    void Init(int editorXT, int editorYT);
    void InitInsideDirt(int editorXT, int editorYT);
    void InitOutsideDirt();
    // Called when dirt it lies in is dug, at once.
    void FreeFromDirt();
    // Called when dirt it lies in goes without being dug: it goes with it.
    void RemoveFromDirt();
    // Placed by a belt's pattern: once it leaves the dirt the belt does not make it again.
    void SetConveyorSource(DirtGenerator& generator, MovingDiggableTileGroup& group, int pattern, int tileNumber) override;
    void BecomePhysical(bool colliderActive);
    void EnableMagnet();
    void Collect();
    // Collects one second later (unless taken before).
    void DelayedCollect();
    // The pickup grows from half its size to its own over 17 steps.
    void DoSpawnGlimmer();
    // The follow key a key pickup gives by its object name ("Key_metal" ... "Key_zirovemare").
    static std::string_view FollowKeyForPickupName(std::string_view objectName);
    void DestroyCollectible();
    bool IsAboveScreen() const;
    void LuckyTrail(int groundedFreq, int airFreq);

    // The denomination indices for a value, largest first, at most 100 of them; the value past
    // the hundredth is carried by the last gem (excessValue), so nothing is lost.
    static std::vector<int> GetGemsForValue(int value, int* excessValue = nullptr);
    static void SpawnGems(int value, engine::Vec3 position, HorDirection direction, float minHeight, float maxHeight,
                          int allowCollectTimer, int maxFood, bool potionAvail, float defaultHorVel = 70.0f,
                          int activeTimer = -1, bool isDroppedByEnemy = false, bool isLucky = false);
    static void SpawnGems(bool allowsGemsWithRegimentedArmour, int value, engine::Vec3 position, HorDirection direction,
                          float minHeight, float maxHeight, int allowCollectTimer, int maxFood, bool potionAvail,
                          float defaultHorVel, int activeTimer, bool isDroppedByEnemy, bool isLucky);
    static engine::SceneObject* SpawnFood(int indexFood, engine::Vec3 position, HorDirection direction, float minHeight,
                                          float maxHeight, int allowCollectTimer, float defaultHorVel, int activeTimer,
                                          bool allowLuckyEffects, bool isRotten);
    static engine::SceneObject* SpawnPotion(engine::Vec3 position, HorDirection direction, float minHeight,
                                            float maxHeight, int allowCollectTimer, int magicValue, bool isDroppedByEnemy);
    // The blue borscht's potion: thrown to the side with a potion trail, or dropped in place (NONE).
    static engine::SceneObject* SpawnBorschtPotion(engine::Vec3 position, HorDirection direction, int allowCollectTimer,
                                                   int magicValue);
    // A buff bag / a temporary heart container thrown straight up. magicValue is not used.
    static engine::SceneObject* SpawnGenericBuff(engine::Vec3 position, float minHeight, float maxHeight,
                                                 int allowCollectTimer, int magicValue, bool willDisappear);
    static engine::SceneObject* SpawnPermanentHealth(engine::Vec3 position, float minHeight, float maxHeight,
                                                     int allowCollectTimer, int magicValue, bool willDisappear);
    // A bag's gems thrown out during the snow globe's sequence: they stay and are sucked into it.
    static void SpawnGemsFromBagInSnowGlobe(int value, engine::Vec3 position, float force);
    // Gems that fly to the hero by themselves.
    static void SpawnAutoCollectGems(int value, engine::Vec3 position, HorDirection direction, float minHeight,
                                     float maxHeight, int allowCollectTimer);
    // Two or four placed gems around a point of the level (local units), one template for the group.
    static void CreateGemClutter(Level& level, float localX, float localY);
    static float GetTotalFoodValueToSpawn(int maxFood);
    // Below 50 the gem sequence sound, else the big gem's.
    static void PlayGemSoundForValue(int value);
    // The big reward jingle, the music faded out for 300 steps.
    static void BigRewardSFX();
    static void ResetLuckyGemParity();
    // Thrown straight up at this speed (the buff bag and heart container throws).
    void OnThrownUp(int allowCollectTimer, bool willDisappear, float upSpeed);
    // The notice naming an item ("Items/<ID>_NAME") with its small sprite.
    static void OpenNotificationUI(const UpgradeItem& item, IHeroHudLink::NotificationSize size);
    // A trail from a point relative to the camera to the gold counter's corner; arrived runs there.
    static void LaunchTrailToCounter(engine::Vec3 fromCameraRelative, std::function<void()> arrived);

    // As a companion's target.
    engine::Vec3 GetOffsetForFamiliar(int familiarType, float facing) const;
    bool FamiliarCanTarget() const;
    engine::Vec3 GetOffsetForFamiliar(int familiarType, int familiarFacing) const override
    {
        return GetOffsetForFamiliar(familiarType, static_cast<float>(familiarFacing));
    }
    engine::SceneObject* FamiliarGetTransform() const override { return &GetObject(); }
    std::string FamiliarGetSortingLayerName() const override;
    int FamiliarGetSortingOrder() const override;
    int FamiliarGetFacing() const override { return 1; }
    bool FamiliarCanTarget(bool /*isAttack*/) const override { return FamiliarCanTarget(); }

    // IHookableToFishingRod
    bool AttachedToFishingRod() const override { return m_AttachedToFishingRod; }
    void SetAttachedToFishingRod(bool attached) override { m_AttachedToFishingRod = attached; }
    bool WaitingForNoOverlapState() const override { return m_WaitingForNoOverlapState; }
    void SetWaitingForNoOverlapStateFlag(bool waiting) override { m_WaitingForNoOverlapState = waiting; }
    void FishingRodReset() override { HookableToFishingRodExtension::FishingRodReset_base(*this); }
    void SetCollidersForFishingRod(bool enabled) override;
    void SetWaitingForNoOverlapState(bool on) override
    {
        HookableToFishingRodExtension::SetWaitingForNoOverlapState_base(*this, on);
    }
    void OnStartFishingRod() override;
    void OnEndFishingRod() override;

    static inline int m_GemSpawnsWithoutFood = 0;
    static inline bool m_LastLuckyGemFromChestWasLeft = false;
    static inline int LastCollectionTime = -1;
    static inline int TotalCollectEffectInThisFrame = 0;

    // Authored.
    TYPE m_Type = TYPE::GEM;
    int32_t VALUE = 0;
    int32_t FOOD_VALUE = 0;
    int32_t MAGIC_VALUE = 0;
    bool m_BigEffect = false;
    bool m_IsBigGem = false;
    bool m_IsGiantGem = false;
    bool m_IsGenieType = false;
    // A cog's place in the stage's row of three gold gears.
    int32_t m_CogProgressionIndex = 0;
    float m_TriggerColliderRadius = 0.0f;
    float m_MaxFallingSpeed = 225.0f;
    // An optional glow behind the pickup, and the twinkle it throws now and then.
    engine::SceneObject* m_GlowObj = nullptr;
    std::string m_GlowTwinkle_prefab;
    // A giant gem's own collect effect.
    std::string m_CustomCollectEffect;

    // State.
    Level* m_Level = nullptr;
    bool m_WillDisappear = true;
    bool m_IsInsideDirt = false;
    bool m_HasOffsetPosition = false;
    // The moving dirt it rides in, and the belt pattern entry that made it.
    engine::Handle<MovingDiggableTileGroup> m_SourceMovingGroup;
    engine::Handle<DirtGenerator> m_ConveyorGenerator;
    int32_t m_ConveyorPattern = -1;
    int32_t m_ConveyorTileNumber = -1;
    bool m_AutoCollect = false;
    bool m_Collected = false;
    bool m_Optimised = false;
    // A pickup asleep on the ground off screen leaves the physics world until it is seen again.
    bool m_PhysicsPaused = false;
    int32_t m_XT = 0;
    int32_t m_YT = 0;
    int32_t m_FloatingValue = 0;
    engine::Vec3 m_MagnetVel;
    float m_MagnetLerpSpeed = 0.0f;
    engine::Vec3 m_PrevPos;
    int32_t m_LuckySparkleAirFreq = -1;
    int32_t m_LuckySparkleGroundedFreq = -1;

    // Timers.
    int32_t timer = 0;
    int32_t m_AllowCollectTimer = 5;
    int32_t freeTimer = 0;
    int32_t freeSavedTimer = 0;
    int32_t lifeTimer = 0;
    int32_t m_ActiveTime = 250;
    int32_t m_AffectedbyMagnetTimer = 0;
    int32_t m_LuckySparkleTimer = 0;
    int32_t m_LuckySparkleNextTime = 0;
    int32_t m_TwinkleTimer = 0;
    // Sucked into the snow globe: toward this point once it has lain a few steps.
    bool m_DoSnowGlobeSuck = false;
    int32_t m_SnowGlobeGroundedTimer = 0;
    engine::Vec3 m_SnowGlobeSuckPos;
    bool m_AttachedToFishingRod = false;
    bool m_WaitingForNoOverlapState = false;

    engine::Rigidbody* Body() const { return m_Body; }
    engine::BoxCollider* SolidCollider() const { return m_Collider; }
    engine::CircleCollider* TriggerCollider() const { return m_Trigger; }
    engine::SpriteRenderer* Sprite() const { return m_SpriteRenderer; }
    // The sprite shows (blinking turns it off on some steps).
    bool IsSpriteShown() const;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;

protected:
    void OnAwake() override;
    void OnEnable() override;
    void OnDisable() override;
    void ResumePhysics();
    void OnFixedUpdate() override;

private:
    void FindReferences();
    void LeaveConveyor();
    void SetTriggerRadius(float radius);
    void Launch(int allowCollectTimer, int activeTimer);
    void OnTouch(engine::Collider& other);
    void CollectValue(Player* hero);
    // A cog: into the gear counter and the stage's count of cogs.
    void CollectCog(engine::Vec3 at);
    // A blueprint: flying to the hero in WATER and HIVE, else used as the item at once.
    void CollectBlueprint(engine::Vec3 at);
    // A buff, a temporary heart container or a magic container.
    void CollectKind(Player* hero, engine::Vec3 at);
    void CollectFollowItem(engine::Vec3 at);
    bool IsOffScreen() const;
    // The grid cells it lies in while inside dirt: size by size from (x, y).
    struct CoveredCells {
        int x = 0;
        int y = 0;
        int size = 2;
    };
    CoveredCells Covered() const;
    void LuckySparkleStep(engine::Vec3 position);
    void GenieSparkStep(engine::Vec3 position);
    void GlowStep();
    void KindParticleStep(engine::Vec3 position);
    void CollectBuff(Player* hero, engine::Vec3 from);
    // Returns false once the pickup is gone into the globe.
    bool SnowGlobeSuckStep(engine::Vec3 position);

    engine::Rigidbody* m_Body = nullptr;
    engine::BoxCollider* m_Collider = nullptr;
    engine::CircleCollider* m_Trigger = nullptr;
    engine::SpriteRenderer* m_SpriteRenderer = nullptr;
    engine::SceneObject* m_SpriteChildObject = nullptr;
    engine::SceneObject* m_DirtOutline = nullptr;
    Animated* m_Anim = nullptr;
};
