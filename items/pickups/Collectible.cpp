/*
 * Builds, places, throws and collects the pickups of a stage. RegisterTemplates ties names to
 * value sets that BuildPickup turns into objects. A placed pickup goes through Init and rests in
 * dirt or in the open; a thrown one is created, then gets FindReferences, Launch and a velocity,
 * in that order. OnFixedUpdate ages, floats and pulls it until OnTouch or the pull leads to
 * Collect, which deactivates the object and pays out. The spawn functions draw from the run's
 * random generator, so the number and order of their draws must stay as they are.
 */
#include "items/capsule/CapsuleGearLink.hpp"
#include "items/capsule/GearCollectible.hpp"
#include "items/pickups/Collectible.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/scenery/PotionTrail.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "items/blueprints/BlueprintManager.hpp"
#include "items/HeroItemBuffs.hpp"
#include "items/Inventory.hpp"
#include "items/ItemsGearLink.hpp"
#include "items/ItemsLinks.hpp"
#include "items/Modifiers.hpp"
#include "items/pickups/PickupDig.hpp"
#include "items/money/RunEconomy.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/Level.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarLink.hpp"
#include "items/armour/ChanceSuitEffects.hpp"
#include "items/armour/ConjurersCoatEffects.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/hero/Player.hpp"
#include "save/DifficultySettings.hpp"
#include "save/DigResults.hpp"
#include "stage/objects/PathInfoSign.hpp"
#include "stage/StageController.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/moving/MovingDiggableTileGroup.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/objects/InsideWallSecret.hpp"

// Ascending, and in the same order as the first five gem templates: GetGemsForValue returns
// indices into this table, and the spawn functions use them as pool variants.
const int Collectible::GEM_VALUES[5] = {1, 5, 10, 50, 100};

namespace {

// Thrown pickups.
constexpr int kThrownCollectDelayFrames = 15;    // a pickup made physical waits before it can be taken
constexpr float kFreedMinHorSpeed = -70.0f;
constexpr float kFreedMaxHorSpeed = 70.0f;
constexpr float kFreedMinUpSpeed = 200.0f;
constexpr float kFreedMaxUpSpeed = 250.0f;
constexpr float kLuckyGemExtraHeight = 30.0f;
// The lucky gem gets at least this share of the sideways speed: with a default of 70 it flies at
// 52.5 to 70.
constexpr float kLuckyGemMinShare = 0.75f;
constexpr int kMeatOneIn = 50;
constexpr float kFollowItemBelowPickup = 8.0f;

// Lying still, blinking and vanishing.
constexpr float kStillDistance = 0.8f;
// Blinking begins this many still steps before the lifetime ends.
constexpr int kBlinkLeadFrames = 80;
constexpr int kBlinkPeriodFrames = 14;
// The picture is shown while the remainder of timer by 14 is above 6, so remainders 0 to 6 hide it
// and 7 to 13 show it: seven steps off, seven on.
constexpr int kBlinkOffFrames = 6;

// Off screen: a margin past the view before a pickup stops stepping.
constexpr float kOffScreenMargin = 20.0f;
constexpr float kAboveScreenMargin = 16.0f;
constexpr int kShineEveryFrames = 60;

// Glow and the kinds' particles.
constexpr int kGlowTwinkleEveryFrames = 45;
constexpr int kGlowTwinkleOneIn = 85;
constexpr float kGlowTwinkleSpreadX = 10.0f;
constexpr float kGlowTwinkleSpreadY = 4.0f;
constexpr std::string_view kBlueprintParticle = "blueprint particle";
constexpr int kBlueprintParticleOneIn = 18;
constexpr int kBlueprintParticleEveryFrames = 16;
constexpr float kBlueprintParticleSpread = 10.0f;
constexpr float kBlueprintParticleAbove = 14.0f;
constexpr float kBlueprintParticleWaterZ = 5.0f;
constexpr std::string_view kCogIdle = "idle";
constexpr std::string_view kCogRotate = "rotate";
constexpr float kGenieSparkRise = 0.3f;   // units per step, big and giant gems' sparks
constexpr int kCogTwinkleOneIn = 10;
constexpr float kCogTwinkleSpread = 20.0f;
constexpr float kCogTwinkleZ = -2.0f;

// The hero's sparkle after a cog, a big gem or a blueprint.
constexpr std::string_view kGoldTwinkle = "gold twinkle";
constexpr std::string_view kHealthParticle = "health particle";
constexpr int kHeroSparkleFrames = 25;
constexpr float kCogCheerChance = 100.0f;

// The trail into the counter's corner.
constexpr float kTrailSpeed = 10.0f;
constexpr float kTrailSmoothing = 11.0f;
// Distances from the left and top edges of the view, turned into a camera-relative point by
// LaunchTrailToCounter.
constexpr float kTrailTargetFromLeft = 20.0f;
constexpr float kTrailTargetFromTop = 40.0f;

// The glimmer: from half size to full.
constexpr float kGlimmerStartScale = 0.5f;
constexpr float kGlimmerScaleStep = 0.2f;
// The countdown from 1.0 gives 17 passes, while the scale needs three of them: 0.5 to 0.7, 0.9 and
// 1.0. The other passes leave it at full size.
constexpr float kGlimmerCountdownStep = 0.06f;

// The fishing rod: hooked pickups are not collected; thrown ones wait a little.
constexpr int kHookedCollectDelay = 10000;
// Compared with the step counter, which OnEndFishingRod sets back to 0, so the hero can take the
// catch 15 steps after the throw.
constexpr int kThrownByRodCollectDelay = 15;
constexpr float kRodThrowUpSpeed = 220.0f;
constexpr float kRodThrowSideFactor = 2.5f;
constexpr float kRodThrowGravityDivisor = 80.0f;
constexpr float kRodThrownKeyAbove = 10.0f;

// The snow globe draws thrown gems in along the ground.
constexpr int kSnowGlobeCreepAfter = 6;
// Both creep speeds lie below kStillDistance (0.8). A creeping gem therefore still counts as lying
// still; a faster creep would reset lifeTimer and stop itself every other moment.
constexpr float kSnowGlobeCreep = 0.75f;
constexpr float kSnowGlobeCreepBig = 0.65f;
constexpr int kSnowGlobeTakeFrom = 31;
constexpr float kSnowGlobeTakeWithin = 2.0f;
constexpr float kSnowGlobeSpread = 8.0f;
constexpr float kSnowGlobeSideSpread = 50.0f;
constexpr int kSnowGlobeMinUp = 180;
constexpr int kSnowGlobeMaxUp = 280;
constexpr int kSnowGlobeCollectDelay = 5;

// The borscht potion's throw.
constexpr float kBorschtMinSide = 150.0f;
constexpr float kBorschtMaxSide = 190.0f;
constexpr float kBorschtMinUp = 260.0f;
constexpr float kBorschtMaxUp = 280.0f;

// Float.
constexpr float kFloatAmplitude = 1.5f;
constexpr float kFloatPeriod = 7.0f;
constexpr float kGiantFloatAmplitude = 4.0f;
constexpr float kGiantFloatPeriod = 14.0f;

// Magnet.
constexpr float kMagnetSpeed = 8.0f;          // units per step
// The target lies above 1 on purpose for the clamp in the pull: from 0.02 in steps of 0.01 the
// blend reaches 1 after 98 steps, and from then on the velocity points straight at the hero.
constexpr float kMagnetLerpTarget = 1.5f;
constexpr float kMagnetLerpStep = 0.01f;
constexpr float kMagnetStartLerp = 0.02f;
constexpr float kGoldMagnetRange = 80.0f;
constexpr int kMagnetTwinkleOneIn = 12;
constexpr float kTwinkleSpread = 5.0f;
constexpr float kTwinkleBehind = 6.0f;
constexpr std::string_view kMagnetTwinkle = "gem magnet twinkle";

// Lucky sparkles and genie sparks.
constexpr std::string_view kLuckySparkle = "chance suit particle";
constexpr float kLuckySparkleSpread = 10.0f;
constexpr int kFastSparkleAirPeriod = 2;   // a trail this quick keeps its gaps short
constexpr std::string_view kGenieSpark = "genie spark generic";
constexpr int kGenieSparkOneIn = 80;
constexpr int kGenieSparkOneInBig = 50;
constexpr int kGenieSparkOneInGiant = 40;
constexpr float kGenieSparkReach = 8.0f;
constexpr float kGenieSparkReachBig = 12.0f;
constexpr float kGenieSparkReachGiant = 52.0f;
constexpr float kGenieSparkFlatten = 1.5f;

// Blasts that push gems away: the speed falls off with the distance to the blast.
constexpr float kBlastPushSpeed = 320.0f;
// Speed is 320 minus 2 per unit of distance: 320 at the centre, 120 at 100 units and 0 from 160
// units outward.
constexpr float kBlastPushFalloff = 2.0f;
constexpr std::string_view kGearBreakEffect = "gear effect";
constexpr std::string_view kGearBreakSound = "player_break_gear";
constexpr std::string_view kCogCollectSound = "player_pickup_gear_new";
constexpr std::string_view kBigGemName = "Gem_big";

// A big gem or a cog dug free clears the dirt around itself.
constexpr float kBigFreeDigHalfSize = 14.0f;

// Inside dirt.
constexpr float kInsideDirtExtraRadius = 6.0f;
// Added to the resting trigger radius while the pickup lies in dirt: a small one goes from 6 to
// 12, a big gem from 12 to 13.
constexpr float kInsideDirtExtraRadiusBig = 1.0f;
// Counted by freeTimer, which starts at 1 when the dirt is dug away, so the solid box returns on
// the next stage step and the trigger radius eight steps after that.
constexpr int kColliderOnAtFreeFrame = 2;
constexpr int kRadiusBackAtFreeFrame = 10;
constexpr int kSpriteOrders = 50;


// The pool entries and the templates behind their variants.
constexpr std::array<std::string_view, 6> kGemTemplates = {"gem 1", "gem 5", "gem 10", "gem 50", "gem 100", "gem genie"};
constexpr std::array<std::string_view, 3> kFoodTemplates = {"food apple", "food carrot", "food meat"};
// Same order as the fresh foods, because SpawnFood uses one index for both lists.
constexpr std::array<std::string_view, 3> kFoodRottenTemplates = {"food rotten apple", "food rotten carrot",
                                                                 "food rotten meat"};
constexpr std::array<std::string_view, 1> kPotionTemplates = {"potion"};

// A short pooled effect that puts itself away.
class PickupEffect : public engine::Component {
public:
    int m_LifeFrames = 12;

protected:
    // The object is reused by the pool, so the count has to start over each time it is activated.
    void OnEnable() override { m_Frames = 0; }
    void OnFixedUpdate() override
    {
        if (++m_Frames >= m_LifeFrames) GetObject().SetActive(false);
    }

private:
    int m_Frames = 0;
};

// Set while the spawn functions make a pickup: a thrown pickup's draw order is cosmetic, so their
// fixed order of draws does not depend on whether the pool had one ready.
bool s_MakingThrownPickup = false;

// Takes the pickup from the pool when that variant is pooled and builds it from its template
// otherwise. The variant is clamped to the list, so an index that is out of range gives the
// nearest entry. The result can be null when the template is unknown, and callers have to check
// it.
template <size_t N>
engine::SceneObject* CreateFromPool(std::string_view pool, const std::array<std::string_view, N>& templates,
                                    int variant, engine::Vec3 position)
{
    variant = std::clamp(variant, 0, static_cast<int>(N) - 1);
    // The previous value is restored by a destructor, which covers both return paths and a nested
    // call: an inner spawn must not clear the flag for the outer one. OnAwake reads the flag while
    // the object is being made.
    const bool outer = s_MakingThrownPickup;
    s_MakingThrownPickup = true;
    struct Restore {
        bool value;
        ~Restore() { s_MakingThrownPickup = value; }
    } restore{outer};
    if (ObjectPool* shared = ObjectPool::Instance()) {
        if (shared->objNames.count(std::string(pool) + std::to_string(variant)) != 0) {
            return shared->Create(pool, variant, position);
        }
    }
    // No pool built (a bare test room): the variant's template itself.
    return engine::Templates::TryInstantiate(templates[static_cast<size_t>(variant)], position);
}

engine::SceneObject* SpawnEffect(std::string_view name, engine::Vec3 position, int variant = 0)
{
    if (ObjectPool* shared = ObjectPool::Instance()) {
        // A pooled effect is found under its name plus the variant number. The template fallback
        // below has no variants and ignores the number; with neither, the caller gets null.
        if (shared->objNames.count(std::string(name) + std::to_string(variant)) != 0) {
            return shared->Create(name, variant, position);
        }
    }
    if (engine::Templates::Has(name)) return &engine::Templates::Instantiate(name, position);
    return nullptr;
}

// How many variants a pooled effect has (one without a pool): its variant is drawn either way.
int PoolVariants(std::string_view name)
{
    if (const ObjectPool* pool = ObjectPool::Instance()) {
        if (auto it = pool->objTotals.find(name); it != pool->objTotals.end() && it->second > 0) return it->second;
    }
    return 1;
}

int StageStep()
{
    // The stage's own timer comes first, the world's step count is the fallback and 0 the last
    // resort. The callers use the number to tell whether two events fall in the same step, so its
    // absolute value hardly matters.
    if (const StageController* stage = StageController::Instance()) return stage->m_Timer;
    const engine::World* world = engine::World::Current();
    return world ? static_cast<int>(world->TimeNow().fixedStepCount) : 0;
}

Player* Hero()
{
    const StageController* stage = StageController::Instance();
    return stage ? stage->m_Player : nullptr;
}

std::optional<engine::Vec3> SnowGlobeAnchor()
{
    // Empty when no anchor function is set or when it reports no anchor. SpawnGems takes a present
    // anchor as the sign that thrown gems should creep instead of expiring.
    const auto& anchor = PickupStoryLinks::Get().snowGlobeGemAnchor;
    return anchor ? anchor() : std::nullopt;
}

float HorizontalSpeed(HorDirection direction, float defaultHorVel)
{
    // Each path makes exactly one draw, so the direction does not shift the draws that follow. The
    // default speed matters for NONE alone: 70 gives -70 to 70, while LEFT and RIGHT have fixed
    // ranges.
    switch (direction) {
    case HorDirection::RIGHT: return engine::Random::Range(20.0f, 100.0f);
    case HorDirection::LEFT: return engine::Random::Range(-100.0f, -20.0f);
    case HorDirection::NONE: break;
    }
    return engine::Random::Range(-defaultHorVel, defaultHorVel);
}


constexpr float kPickupGravityScale = 60.0f;

// RegisterTemplates fills this by position, so the order of the fields is part of its meaning.
// Inserting a field in the middle would silently shift the flags of the registered pickups; add
// new ones at the end.
struct PickupValues {
    Collectible::TYPE type = Collectible::TYPE::GEM;
    int value = 0;
    int food = 0;
    int magic = 0;
    bool big = false;
    bool giant = false;
    bool genie = false;
    bool bigEffect = false;
    bool placed = false;   // built from a chunk cell
    bool glow = false;     // a glow behind it that twinkles
};

engine::Value ValuesOf(const PickupValues& p)
{
    // The keys are the contract with BuildPickup, which reads them back by the same strings. The
    // trigger radius is derived here: 12 for a big pickup, 6 for others.
    engine::Value v = engine::Value::MakeObject();
    v.Set("type", static_cast<int>(p.type));
    v.Set("value", p.value);
    v.Set("foodValue", p.food);
    v.Set("magicValue", p.magic);
    v.Set("big", p.big);
    v.Set("giant", p.giant);
    v.Set("genie", p.genie);
    v.Set("bigEffect", p.bigEffect);
    v.Set("placed", p.placed);
    v.Set("triggerRadius", p.big ? 12.0f : 6.0f);
    v.Set("glow", p.glow);
    return v;
}

void BuildPickup(engine::SceneObject& root, const engine::Value& v, std::string_view spriteName)
{
    // Without a "collectible" layer the pickup falls back to the default layer, and the collision
    // matrix is left alone, since changing it there would affect unrelated objects.
    const int layer = engine::Layers::NameToLayer("collectible");
    root.SetLayer(layer < 0 ? engine::Layers::kDefault : layer);
    // Pickups pass through one another: a heap of gems makes no contacts.
    if (layer >= 0 && engine::Layers::Collides(layer, layer)) engine::Layers::SetCollides(layer, layer, false);
    const bool big = v["big"].AsBool();
    auto& body = root.AddComponent<engine::Rigidbody>();
    body.SetFreezeRotation(true);
    // Thrown pickups fall as the follow items and walkers do, so a spill arcs back down and lands.
    body.SetGravityScale(v["gravityScale"].AsFloat(kPickupGravityScale));
    auto& box = root.AddComponent<engine::BoxCollider>();
    box.SetSize(big ? engine::Vec2{14.0f, 14.0f} : engine::Vec2{6.0f, 6.0f});
    // FindReferences looks the children up by these names ("trigger", "sprite", "glow", "dirt
    // outline"), so a renamed child leaves its pointer null and its feature silently off.
    engine::SceneObject& trigger = root.CreateChild("trigger");
    // The trigger shares the root's layer, which lets OnTouch recognise another pickup by
    // comparing layers alone.
    trigger.SetLayer(root.Layer());
    auto& circle = trigger.AddComponent<engine::CircleCollider>();
    circle.SetTrigger(true);
    circle.SetRadius(v["triggerRadius"].AsFloat(6.0f));
    engine::SceneObject& sprite = root.CreateChild("sprite");
    auto& renderer = sprite.AddComponent<engine::SpriteRenderer>();
    engine::PlaceholderDesc desc;
    desc.width = desc.height = big ? 14 : 6;
    renderer.SetSprite(engine::SpriteLibrary::Get(spriteName, desc));
    renderer.SetSortingLayerName("Gems");
    if (v["glow"].AsBool()) {
        engine::SceneObject& glow = root.CreateChild("glow");
        engine::PlaceholderDesc glowDesc;
        glowDesc.width = glowDesc.height = 20;
        auto& glowSprite = glow.AddComponent<engine::SpriteRenderer>();
        glowSprite.SetSprite(engine::SpriteLibrary::Get("items/pickup_glow", glowDesc));
        glowSprite.SetSortingLayerName("Gems");
    }
    engine::SceneObject& outline = root.CreateChild("dirt outline");
    outline.AddComponent<engine::SpriteRenderer>().SetSprite(engine::SpriteLibrary::Get("items/dirt_outline", desc));
    // Hidden from the start; InitInsideDirt shows it, and each way out of the dirt hides it again.
    outline.SetActive(false);

    auto& c = root.AddComponent<Collectible>();
    c.m_Type = static_cast<Collectible::TYPE>(v["type"].AsInt());
    c.VALUE = v["value"].AsInt();
    c.FOOD_VALUE = v["foodValue"].AsInt();
    c.MAGIC_VALUE = v["magicValue"].AsInt();
    c.m_IsBigGem = big;
    c.m_IsGiantGem = v["giant"].AsBool();
    c.m_IsGenieType = v["genie"].AsBool();
    c.m_BigEffect = v["bigEffect"].AsBool();
    // The resting radius. SetTriggerRadius changes the circle and leaves this field alone, so the
    // widened radius can be taken back later.
    c.m_TriggerColliderRadius = v["triggerRadius"].AsFloat(6.0f);
    if (v["glow"].AsBool()) c.m_GlowTwinkle_prefab = std::string(Collectible::kGlowTwinkleTemplate);
    if (c.m_Type == Collectible::TYPE::COG) root.AddComponent<GearCollectible>();
    // A placed pickup gets its position and level through the importer's event, which runs Init. A
    // thrown one has no importer and is set up by the spawn functions. The captured pointer
    // belongs to the same object as the importer.
    if (v["placed"].AsBool()) {
        auto& importer = root.AddComponent<ObjectImporter>();
        Collectible* pickup = &c;
        importer.m_InitEvent.Add([pickup](const ObjectImporter::INIT_DATA& data) { pickup->Init(data); });
    }
}

void RegisterPickup(std::string name, const PickupValues& p)
{
    // The string is captured by value in the builder below, since the template outlives this call.
    const std::string sprite = "items/" + name;
    engine::Templates::Register(
        name, [sprite](engine::SceneObject& root, const engine::Value& v) { BuildPickup(root, v, sprite); }, ValuesOf(p));
}

} // namespace

void Collectible::RegisterTemplates()
{
    using T = TYPE;
    // The template list has one entry more than GEM_VALUES. The genie entry therefore takes the
    // value 100 instead of indexing past the table. Thrown gems from 50 upward get the large
    // collect effect without counting as big gems, so they keep the small box and trigger.
    for (size_t i = 0; i < kGemTemplates.size(); ++i) {
        const bool genie = i == static_cast<size_t>(kGenieGemVariant);
        const int value = genie ? GEM_VALUES[4] : GEM_VALUES[i];
        RegisterPickup(std::string(kGemTemplates[i]), {T::GEM, value, 0, 0, false, false, genie, value >= 50, false});
    }
    // Half pips: an apple heals half a pip, a carrot a pip, meat two.
    constexpr std::array<int, 3> kFoodHalfPips = {1, 2, 4};
    constexpr std::array<int, 3> kRottenHalfPips = {1, 1, 2};
    for (size_t i = 0; i < 3; ++i) {
        RegisterPickup(std::string(kFoodTemplates[i]), {T::FOOD, 0, kFoodHalfPips[i]});
        RegisterPickup(std::string(kFoodRottenTemplates[i]), {T::FOOD, 0, kRottenHalfPips[i]});
    }
    RegisterPickup(std::string(kPotionTemplates[0]), {T::POTION, 0, 0, 1});
    // The gems placed by level chunks, in the catalogue's order.
    RegisterPickup("Gem_new1", {T::GEM, 1, 0, 0, false, false, false, false, true});
    RegisterPickup("Gem_new2", {T::GEM, 5, 0, 0, false, false, false, false, true});
    RegisterPickup("Gem_new3", {T::GEM, 10, 0, 0, false, false, false, false, true});
    RegisterPickup("Gem_big_1", {T::GEM, 50, 0, 0, true, false, false, true, true});
    RegisterPickup("Gem_big_2", {T::GEM, 100, 0, 0, true, false, false, true, true});
    RegisterPickup("Gem_big_force_cog", {T::GEM, 50, 0, 0, true, false, false, true, true});
    RegisterPickup("Gem_genie", {T::GEM, 10, 0, 0, false, false, true, false, true});
    RegisterPickup("Gem_big_genie", {T::GEM, 100, 0, 0, true, false, true, true, true});
    RegisterPickup("Gem_giant_genie", {T::GEM, 500, 0, 0, true, true, true, true, true});
    // The foods placed by level chunks: an apple heals as the dropped apple does, a carrot as the carrot.
    RegisterPickup("Apple", {T::FOOD, 0, kFoodHalfPips[0], 0, false, false, false, false, true});
    RegisterPickup("Carrot", {T::FOOD, 0, kFoodHalfPips[1], 0, false, false, false, false, true});
    // The flags after the numbers read big, giant, genie, big effect, placed, glow. This one is
    // big, has the large effect and a glow, and is not placed by a chunk, so it gets no importer.
    RegisterPickup("Generic_Buff", {T::BUFF, 0, 0, 0, true, false, false, true, false, true});
    RegisterPickup("Generic_Temp_Heart_Container", {T::TEMP_HEART_CONTAINER, 0, 0, 0, true, false, false, true, false, true});
    RegisterPickup("Generic_Max_Magic_Container", {T::MAX_MAGIC_CONTAINER, 0, 0, 0, true, false, false, true, false, true});
    RegisterPickup("Blueprint", {T::BLUEPRINT, 0, 0, 0, true, false, false, true, true, true});
    // Keys and the bomb placed by level chunks become follow items when touched.
    for (const char* key : {"Key_metal", "Key_wood", "Key_glass", "Key_zirovemare"}) {
        RegisterPickup(key, {T::KEY, 0, 0, 0, false, false, false, false, true});
    }
    RegisterPickup("Bomb_collectible", {T::BOMB, 0, 0, 0, false, false, false, false, true});
    RegisterPickup("Apple_rotten", {T::FOOD, 0, kRottenHalfPips[0], 0, false, false, false, false, true});
    // A cloche's roast chicken heals six pips; the nightmare's chicken leg half of that.
    RegisterPickup("chicken", {T::FOOD, 0, 12});
    RegisterPickup("chicken_leg", {T::FOOD, 0, 6});
    // The stage's gold cogs (placed by chunks or by the secret-item pass).
    RegisterPickup(std::string(GearCollectible::kTemplateName), {T::COG, 0, 0, 0, false, false, false, true, true});
    for (std::string_view effect : {kCollectSmallEffect, kCollectBiggestEffect, kCollectBigEffect, kGlowTwinkleTemplate}) {
        const std::string sprite = "items/" + std::string(effect);
        engine::Templates::Register(std::string(effect), [sprite](engine::SceneObject& root, const engine::Value&) {
            engine::SceneObject& child = root.CreateChild("sprite");
            child.AddComponent<engine::SpriteRenderer>().SetSprite(engine::SpriteLibrary::Get(sprite));
            root.AddComponent<PickupEffect>();
        });
    }
}

void Collectible::PlayGemSoundForValue(int value)
{
    SoundManager* sound = RunEconomy::SoundService();
    if (!sound) return;
    // Values below 50 use the running sequence of gem sounds; 50 and above play the single big-gem
    // sound. AutoGem uses the same split with the value it stored.
    if (value < 50) {
        sound->PlayGemCollectSoundInSequence();
    } else {
        sound->PlaySound("player_pickup_big_gem", 0.8f, false, 8, false, 1.0f, 50);
    }
}

// ---------------------------------------------------------------- set-up

void Collectible::FindReferences()
{
    // Each lookup runs while its pointer is still empty, so the function can be called again at
    // little cost. The spawn functions and Init do so before they touch the body or the colliders.
    if (!m_Body) m_Body = GetObject().GetComponent<engine::Rigidbody>();
    if (!m_Collider) m_Collider = GetObject().GetComponent<engine::BoxCollider>();
    if (!m_Trigger) {
        if (engine::SceneObject* t = GetObject().FindChild("trigger")) m_Trigger = t->GetComponent<engine::CircleCollider>();
    }
    if (!m_SpriteChildObject) m_SpriteChildObject = GetObject().FindChild("sprite");
    if (!m_SpriteRenderer && m_SpriteChildObject) m_SpriteRenderer = m_SpriteChildObject->GetComponent<engine::SpriteRenderer>();
    if (!m_DirtOutline) m_DirtOutline = GetObject().FindChild("dirt outline");
    if (!m_GlowObj) m_GlowObj = GetObject().FindChild("glow");
    if (!m_Anim) m_Anim = GetObject().GetComponentInChildren<Animated>(true);
    // A radius below 1 means the template set none, and the circle's present radius becomes the
    // resting one. This has to happen before the circle is widened for dirt, which is why Init
    // starts with FindReferences.
    if (m_TriggerColliderRadius < 1.0f && m_Trigger) m_TriggerColliderRadius = m_Trigger->Radius();
}

void Collectible::OnAwake()
{
    FindReferences();
    // Which pickup draws over which, drawn on the run's generator when the pickup is made: by a
    // level's build, or by the pool's fill (before the stage seeds the run). One the spawn functions
    // make because the pool had none ready draws a cosmetic one, so their fixed order of draws holds
    // either way.
    static engine::SystemRandom s_ThrownOrder(7);
    // The cosmetic generator is shared by all pickups and has a fixed seed. Drawing from the run's
    // generator here during a spawn would give different loot depending on how full the pool is.
    const int order = s_MakingThrownPickup ? s_ThrownOrder.Next(kSpriteOrders) : engine::Random::Range(0, kSpriteOrders);
    if (m_SpriteRenderer) m_SpriteRenderer->SetSortingOrder(order);
}

void Collectible::OnEnable()
{
    timer = 0;
    m_WillDisappear = false;
    freeTimer = 0;
    // A starting phase for the bob, taken from the position; the floating code works out its own
    // from x and y once it runs.
    m_FloatingValue = static_cast<int>(GetObject().LocalPosition().x / 8.0f);
    if (m_Collider) m_Collider->SetEnabled(true);
    m_Collected = false;
    m_AffectedbyMagnetTimer = 0;
    if (m_SpriteRenderer) m_SpriteRenderer->SetEnabled(true);
    if (m_Anim) m_Anim->SetEnabled(true);
    m_Optimised = false;
    // The body may have been taken out of the simulation while off screen. Without this a reused
    // pickup could hang in the air.
    ResumePhysics();
    lifeTimer = 0;
    m_LuckySparkleTimer = 0;
    // Taken out of the pool: forget a hook or wait it was put away in, without throwing it.
    HookableToFishingRodExtension::FishingRodEnableReset_base(*this);
}

void Collectible::OnDisable()
{
    m_LuckySparkleTimer = 0;
    // Cleared when the object goes back to the pool; otherwise the next user of this gem would
    // creep toward an old anchor.
    m_DoSnowGlobeSuck = false;
    m_SnowGlobeGroundedTimer = 0;
    m_SnowGlobeSuckPos = {};
}

void Collectible::ResumePhysics()
{
    // The flag marks a pause made by the off-screen code. A body switched off for the fishing rod
    // does not have it set by that switch and is therefore not switched on here by mistake.
    if (!m_PhysicsPaused) return;
    m_PhysicsPaused = false;
    if (m_Body) m_Body->SetSimulated(true);
}

void Collectible::SetTriggerRadius(float radius)
{
    if (m_Trigger) m_Trigger->SetRadius(radius);
}

void Collectible::Init(const ObjectImporter::INIT_DATA& data)
{
    m_Level = data.level;
    // An "offset" pickup sits 8 units to the left of its tile, which is half an editor tile or one
    // dirt cell; in a mirrored level it is 8 to the right. The flag has to be set before the call
    // below, because Covered reads it when the dirt cells are claimed.
    if (data.name.find("offset") != std::string::npos) {
        m_HasOffsetPosition = true;
        const bool mirrored = m_Level && m_Level->m_FlippedX;
        GetObject().Translate(engine::Vec3{mirrored ? 8.0f : -8.0f, 0.0f, 0.0f});
    }
    Init(data.xEditorTile, data.yEditorTile);
    // The secret-item pass picks among the big gems of the main path.
    if (data.name.find(kBigGemName) != std::string::npos && m_Level && !m_Level->m_IsSideRoom &&
        m_Level->m_SpecialType != SpecialRoomType::MAZE_NORMAL) {
        if (StageController* stage = StageController::Instance()) stage->m_NonSideRoomHighValueGems.emplace_back(&GetObject());
    }
    // Dirt cells are half an editor tile wide, so editor tile 3 starts at cell 6. InitInsideDirt
    // sets the same numbers; here they are also kept for a pickup in the open.
    m_XT = 2 * data.xEditorTile;
    m_YT = 2 * data.yEditorTile;
}

void Collectible::Init(int editorXT, int editorYT)
{
    FindReferences();
    m_WillDisappear = false;
    const TileGrid* grid = m_Level ? m_Level->m_TileGrid : nullptr;
    // Dirt in the pickup's first cell decides the case. Without a level there is no grid, and the
    // pickup counts as lying in the open.
    if (grid && grid->GetDiggableTile(2 * editorXT, 2 * editorYT, true)) {
        InitInsideDirt(editorXT, editorYT);
    } else {
        InitOutsideDirt();
    }
    if (m_Body) {
        // A placed pickup holds still without physics until it is dug free, pushed or hooked.
        // Cheap discrete detection is enough for that; BecomePhysical switches to continuous.
        m_Body->SetType(engine::BodyType::KINEMATIC);
        m_Body->SetCollisionDetection(engine::CollisionDetection::DISCRETE);
    }
    // A big gem counts only in a side room the hero can always reach.
    bool counted = !m_IsBigGem;
    // Small gems count wherever they lie. A big gem on the main path, or behind an element that
    // may stay closed, is left out of the totals, including the big-gem total.
    if (m_IsBigGem && m_Level && m_Level->m_IsSideRoom) {
        const KeyElement element = m_Level->m_SideRoomInfo.element;
        counted = element == KeyElement::NONE || element == KeyElement::GEM ||
                  InsideWallSecret::IsAlwaysAccessibleInRoomtype(static_cast<int>(element));
    }
    if (VALUE >= 1 && counted) {
        using GeneratorLinks::DataCollectId;
        GeneratorLinks::CollectData(DataCollectId::TOTAL_GEMS, VALUE);
        if (m_Level && m_Level->m_IsSideRoom) GeneratorLinks::CollectData(DataCollectId::TOTAL_GEMS_FROM_SIDE_ROOMS, VALUE);
        if (m_IsBigGem) GeneratorLinks::CollectData(DataCollectId::TOTAL_BIG_GEMS, VALUE);
    }
    // The stage keeps its own sum beside the statistics, under the same condition, so the two
    // agree on which gems count.
    if (StageController* stage = StageController::Instance(); stage && VALUE >= 1 && counted) {
        stage->m_TotalPlacedGemsValue += VALUE;
    }
}

void Collectible::InitInsideDirt(int editorXT, int editorYT)
{
    m_XT = 2 * editorXT;
    m_YT = 2 * editorYT;
    TileGrid* grid = m_Level ? m_Level->m_TileGrid : nullptr;
    const bool large = m_IsBigGem || m_Type == TYPE::COG;
    const CoveredCells cells = Covered();
    const int startX = cells.x;
    if (grid) {
        for (int y = cells.y; y < cells.y + cells.size; ++y) {
            for (int x = cells.x; x < cells.x + cells.size; ++x) {
                // Each covered cell points back at the pickup. A small one claims 2 by 2 cells and
                // a large one 4 by 4; cells without dirt are skipped.
                if (DiggableTile* tile = grid->GetDiggableTile(x, y, true)) tile->m_CollectibleInside = this;
            }
        }
    }
    // Dirt that moves carries what lies in it.
    const DiggableTile* first = grid ? grid->GetDiggableTile(startX, m_YT, true) : nullptr;
    if (MovingDiggableTileGroup* group = first ? first->m_MovingDiggableTileGroup : nullptr;
        group && m_SourceMovingGroup.Get() != group) {
        // Adding is tied to the stored group, so running this again for the same group does not
        // enter the pickup twice. LeaveConveyor uses the stored handle to take it out again.
        group->AddObjectInsideDirt(GetObject());
        m_SourceMovingGroup = engine::Handle<MovingDiggableTileGroup>(group);
    }
    m_IsInsideDirt = true;
    if (m_DirtOutline) m_DirtOutline->SetActive(true);
    if (m_SpriteRenderer) {
        m_SpriteRenderer->SetSortingLayerName("Solid");
        // A fixed order in the "Solid" layer replaces the random one while the pickup is buried;
        // FreeFromDirt moves it back to "Gems" with a new random order.
        m_SpriteRenderer->SetSortingOrder(100);
    }
    SetTriggerRadius(m_TriggerColliderRadius + (large ? kInsideDirtExtraRadiusBig : kInsideDirtExtraRadius));
}

Collectible::CoveredCells Collectible::Covered() const
{
    const bool large = m_IsBigGem || m_Type == TYPE::COG;
    // A large pickup at cell 10 covers cells 10 to 13. Mirrored it covers 8 to 11, with an offset
    // 9 to 12, and with both 10 + 1 - 2 = 9, so 9 to 12 again. A small one ignores both
    // corrections. Claiming and clearing must use the same result, or cells would keep a pointer
    // to a destroyed pickup.
    CoveredCells cells{m_XT, m_YT, large ? 4 : 2};
    const bool mirrored = m_Level && m_Level->m_FlippedX;
    if (large) {
        if (m_HasOffsetPosition) cells.x += mirrored ? 1 : -1;
        if (mirrored) cells.x -= 2;
    }
    return cells;
}

void Collectible::RemoveFromDirt()
{
    if (!m_IsInsideDirt) return;
    // No cell may point at it once it is gone.
    if (TileGrid* grid = m_Level ? m_Level->m_TileGrid : nullptr) {
        const CoveredCells cells = Covered();
        for (int y = cells.y; y < cells.y + cells.size; ++y) {
            for (int x = cells.x; x < cells.x + cells.size; ++x) {
                DiggableTile* tile = grid->GetDiggableTile(x, y, false);
                // A cell that points to another pickup by now is left alone.
                if (tile && tile->m_CollectibleInside == this) tile->m_CollectibleInside = nullptr;
            }
        }
    }
    // A belt's pattern keeps its entry: the belt makes the pickup again on its next round.
    engine::Destroy(&GetObject());
}

void Collectible::InitOutsideDirt()
{
    m_IsInsideDirt = false;
    if (m_DirtOutline) m_DirtOutline->SetActive(false);
    SetTriggerRadius(m_TriggerColliderRadius);
}

void Collectible::SetConveyorSource(DirtGenerator& generator, MovingDiggableTileGroup&, int pattern, int tileNumber)
{
    // The source is remembered as a handle plus the place in the belt's pattern, which is what
    // LeaveConveyor needs to delete the entry. The handle is checked before use, since the
    // generator may be gone by then.
    m_ConveyorGenerator = engine::Handle<DirtGenerator>(&generator);
    m_ConveyorPattern = pattern;
    m_ConveyorTileNumber = tileNumber;
}

void Collectible::LeaveConveyor()
{
    // Cuts both ties to moving dirt: the group stops carrying the object, and the belt's pattern
    // loses its entry, which would otherwise make the pickup again. Both handles are emptied, so a
    // second call does nothing. It has to run when the pickup is dug free, pulled or hooked.
    if (MovingDiggableTileGroup* group = m_SourceMovingGroup.Get()) group->RemoveObjectInsideDirt(GetObject());
    m_SourceMovingGroup = {};
    if (DirtGenerator* generator = m_ConveyorGenerator.Get()) generator->RemoveObjInPattern(m_ConveyorPattern, m_ConveyorTileNumber);
    m_ConveyorGenerator = {};
}

void Collectible::FreeFromDirt()
{
    // A body that is already dynamic means the pickup was freed or thrown before, so digging
    // several of its cells in turn frees it once.
    if (!m_Body || !m_Body->IsKinematic()) return;
    LeaveConveyor();
    // The solid box stays off at first, because the pickup still overlaps the dirt around it. The
    // free timer switches it on.
    BecomePhysical(false);
    // A cog is released without a throw and makes no draws for a velocity; the others pop up at
    // 200 to 250 with up to 70 to either side.
    if (m_Type != TYPE::COG) {
        const float vx = engine::Random::Range(kFreedMinHorSpeed, kFreedMaxHorSpeed);
        const float vy = engine::Random::Range(kFreedMinUpSpeed, kFreedMaxUpSpeed);
        m_Body->SetVelocity({vx, vy});
    }
    m_IsInsideDirt = false;
    freeTimer = 1;
    // Remembering the current stage step keeps the timer from advancing within the step in which
    // the pickup was freed.
    freeSavedTimer = StageStep();
    if (m_DirtOutline) m_DirtOutline->SetActive(false);
    if (m_SpriteRenderer) {
        m_SpriteRenderer->SetSortingLayerName("Gems");
        m_SpriteRenderer->SetSortingOrder(engine::Random::Range(0, kSpriteOrders));
    }
    // The box reaches 14 units each way from the centre, so a large pickup is not left stuck in
    // dirt that covered its other cells.
    if ((m_IsBigGem || m_Type == TYPE::COG) && m_Level) {
        PickupDig::Dig(m_Level->TerrainLink(),
                       DigShape::Box(GetObject().Position2D(), {kBigFreeDigHalfSize, kBigFreeDigHalfSize}));
    }
    // A pickup freed above the view is put away at once. Cogs are exempt, so progress is not lost
    // with them.
    if (m_Type != TYPE::COG && IsAboveScreen()) DestroyCollectible();
}

void Collectible::BecomePhysical(bool colliderActive)
{
    if (m_Body) {
        m_Body->SetType(engine::BodyType::DYNAMIC);
        // Continuous detection keeps a fast pickup from passing through thin ground between two
        // steps.
        m_Body->SetCollisionDetection(engine::CollisionDetection::CONTINUOUS);
    }
    m_AllowCollectTimer = kThrownCollectDelayFrames;
    if (m_Collider) m_Collider->SetEnabled(colliderActive);
}

void Collectible::Launch(int allowCollectTimer, int activeTimer)
{
    // The common start of a thrown pickup. OnEnable clears m_WillDisappear, so this has to follow
    // the creation, and callers that want the pickup to stay must clear the flag afterwards. A
    // negative active time keeps the lifetime already set. The velocity is left to the caller.
    if (m_Body) m_Body->SetType(engine::BodyType::DYNAMIC);
    m_WillDisappear = true;
    m_IsInsideDirt = false;
    if (m_DirtOutline) m_DirtOutline->SetActive(false);
    m_AllowCollectTimer = allowCollectTimer;
    if (activeTimer >= 0) m_ActiveTime = activeTimer;
}

void Collectible::EnableMagnet()
{
    const engine::Vec2 d = engine::Random::InsideUnitCircle();
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    // The flight starts at one unit per step in a random direction and bends toward the hero from
    // there. A draw at the very centre has no direction and is replaced by one to the right.
    m_MagnetVel = len > 0.00001f ? engine::Vec3{d.x / len, d.y / len, 0.0f} : engine::Vec3{1.0f, 0.0f, 0.0f};
    if (m_Body) {
        m_Body->SetVelocity({});
        // Kinematic, so that gravity and solid ground do not hold the pickup back; the pull sets
        // its position directly.
        m_Body->SetType(engine::BodyType::KINEMATIC);
    }
    m_AffectedbyMagnetTimer = 1;
    m_MagnetLerpSpeed = kMagnetStartLerp;
    // Without this a belt would carry the pickup along and make it again later.
    LeaveConveyor();
    if (m_IsInsideDirt) {
        const engine::Vec3 at = GetObject().Position();
        for (int i = 0; i < 2; ++i) {
            const int variant = engine::Random::Range(0, 2);
            const float tx = engine::Random::Range(-kTwinkleSpread, kTwinkleSpread);
            const float ty = engine::Random::Range(-kTwinkleSpread, kTwinkleSpread);
            SpawnEffect(kMagnetTwinkle, at + engine::Vec3{tx, ty, 0.0f}, variant);
        }
    }
    // OnTouch refuses the hero while the pickup counts as buried, so the flag has to go before it
    // reaches him.
    m_IsInsideDirt = false;
    if (m_DirtOutline) m_DirtOutline->SetActive(false);
}

// Deactivates without destroying, which returns a pooled object for reuse. The fields stay
// readable, and Collect relies on that after the call.
void Collectible::DestroyCollectible() { GetObject().SetActive(false); }

bool Collectible::IsAboveScreen() const
{
    const CameraController* camera = CameraController::Instance();
    if (!camera) return false;
    // HEIGHT is measured from the camera's centre. With the camera at y 100 and a height of 90,
    // the limit is 100 + 90 + 16 = 206. Without a camera nothing counts as above the view.
    return GetObject().Position().y > camera->GetObject().Position().y + camera->HEIGHT + kAboveScreenMargin;
}

void Collectible::LuckyTrail(int groundedFreq, int airFreq)
{
    // The two numbers are the waits between sparkles on the ground and in the air; a negative one
    // means none in that state. With (-1, 1) a gem sparkles in flight and stops when it lies
    // still. The first sparkle can come on the next step.
    m_LuckySparkleGroundedFreq = groundedFreq;
    m_LuckySparkleAirFreq = airFreq;
    m_LuckySparkleTimer = 1;
    m_LuckySparkleNextTime = 1;
}

bool Collectible::IsSpriteShown() const { return m_SpriteRenderer && m_SpriteRenderer->IsEnabled(); }

// ---------------------------------------------------------------- fixed step

bool Collectible::IsOffScreen() const
{
    const CameraController* camera = CameraController::Instance();
    if (!camera) return false;
    const float dy = GetObject().Position().y - camera->GetObject().Position().y;
    const float h = camera->HEIGHT + kOffScreenMargin;
    // Distance is tested vertically, 20 units past the view; sideways it is the level that
    // decides, a pickup in another location than the current level being off screen. Without a
    // camera everything counts as visible.
    if (dy > h || dy < -h) return true;
    const StageController* stage = StageController::Instance();
    return m_Level && stage && stage->m_CurrentLevel && m_Level->m_LocationId != stage->m_CurrentLevel->m_LocationId;
}

void Collectible::OnFixedUpdate()
{
    // The order of the step matters. Pickups that are not flying stop here when off screen; then
    // come speed limit, effects, ageing, the timers after digging and finally movement. "active"
    // is taken once at the start, so a magnet switched on further down starts pulling in the next
    // step.
    Player* hero = Hero();
    // Off screen
    const bool active = (m_AutoCollect && !RunEconomy::IsDead(hero)) || m_AffectedbyMagnetTimer > 0;
    if (!active && IsOffScreen()) {
        if (!m_Optimised && m_Anim) m_Anim->SetEnabled(false);
        m_Optimised = true;
        // Resting where nothing can reach it, it costs the physics step nothing: its contacts go
        // with it. Off screen nothing digs beneath it, so it wakes where it lay.
        if (!m_PhysicsPaused && m_Body && m_Body->IsSimulated() && m_Body->Type() == engine::BodyType::DYNAMIC &&
            !m_Body->IsAwake()) {
            m_Body->SetSimulated(false);
            m_PhysicsPaused = true;
        }
        // Leaving before the counters below freezes timer and lifeTimer, so a pickup does not
        // blink or expire while it is out of sight.
        return;
    }
    if (m_Optimised && m_Anim) m_Anim->SetEnabled(true);
    m_Optimised = false;
    ResumePhysics();
    ++timer;
    if (timer % kShineEveryFrames == 0 && m_Anim && m_Anim->HasAnimation(ANIM_SHINE)) m_Anim->PlayAnimation(ANIM_SHINE, true);

    const engine::Vec3 position = GetObject().Position();
    const bool dynamic = m_Body && m_Body->Type() == engine::BodyType::DYNAMIC;
    if (dynamic) {
        const engine::Vec2 v = m_Body->Velocity();
        // The sideways speed is kept; the fall alone is limited.
        if (v.y < -m_MaxFallingSpeed) m_Body->SetVelocity({v.x, -m_MaxFallingSpeed});
    }
    // A catch the rod threw takes its solid colliders back once nothing overlaps it.
    if (m_WaitingForNoOverlapState) {
        const GroundDetection* ground = GetObject().GetComponentInChildren<GroundDetection>(true);
        // The pickup's own ground sensor knows best what counts as solid for it. Without one, the
        // filter is built from the collision mask of its layer.
        const engine::QueryFilter filter = ground ? ground->ContactFilter()
                                                  : engine::QueryFilter::Solid(engine::Layers::CollisionMask(GetObject().Layer()));
        if (!engine::Physics::Get().OverlapCircle(position.XY(), kNoOverlapRadius, filter)) SetWaitingForNoOverlapState(false);
    }
    if (m_LuckySparkleTimer > 0) LuckySparkleStep(position);
    if (m_GlowObj) GlowStep();
    KindParticleStep(position);
    if (m_Type == TYPE::GEM && m_IsGenieType) GenieSparkStep(position);

    // Lifetime
    const engine::Vec3 moved = position - m_PrevPos;
    // Still means dynamic and moved less than 0.8 units since the last step. A kinematic pickup
    // therefore keeps lifeTimer at 0 and does not expire, and a thrown one starts its lifetime
    // over whenever it is moved.
    const bool still = dynamic && moved.x * moved.x + moved.y * moved.y < kStillDistance * kStillDistance;
    lifeTimer = still ? lifeTimer + 1 : 0;
    m_PrevPos = position;
    if (m_WillDisappear) {
        // With a lifetime of 300, blinking starts after 220 still steps. A lifetime of 50 would
        // give -30, which is raised to 1.
        const int blinkFrom = std::max(1, std::min(m_ActiveTime - kBlinkLeadFrames, 9999));
        if (lifeTimer > blinkFrom && m_SpriteRenderer) {
            m_SpriteRenderer->SetEnabled(timer % kBlinkPeriodFrames > kBlinkOffFrames);
        }
        if (lifeTimer > m_ActiveTime) {
            DestroyCollectible();
            return;
        }
    }

    // Dug free
    if (freeTimer > 0) {
        const int step = StageStep();
        // Counts stage steps rather than calls, so it does not advance while the stage timer
        // stands still. It rises by one at a time, so neither of the exact comparisons below can
        // be jumped over.
        if (step != freeSavedTimer) {
            ++freeTimer;
            freeSavedTimer = step;
        }
        // A pickup the magnet has caught keeps its solid box off, as it has to fly through walls.
        if (freeTimer == kColliderOnAtFreeFrame && m_AffectedbyMagnetTimer == 0 && m_Collider) m_Collider->SetEnabled(true);
        if (freeTimer == kRadiusBackAtFreeFrame) SetTriggerRadius(m_TriggerColliderRadius);
    }

    // Float
    if (m_SpriteChildObject && !dynamic && !m_IsInsideDirt && m_AffectedbyMagnetTimer == 0 && !active) {
        const engine::Vec3 local = GetObject().LocalPosition();
        // The phase depends on the position, so neighbours do not bob in unison. The child alone
        // is moved, which leaves the trigger and the body at rest: between -0.5 and 2.5 units for
        // a normal pickup, with a full bob about every 44 steps, and between -3 and 5 about every
        // 88 for a giant gem.
        m_FloatingValue = static_cast<int>(local.x / 1.8f) + static_cast<int>(local.y * 0.25f);
        const float a = m_IsGiantGem ? kGiantFloatAmplitude : kFloatAmplitude;
        const float p = m_IsGiantGem ? kGiantFloatPeriod : kFloatPeriod;
        m_SpriteChildObject->SetLocalPosition(
            engine::Vec3{0.0f, a * std::cos(static_cast<float>(m_FloatingValue + timer) / p) + 1.0f, 0.0f});
    }

    // Gold magnet
    if (hero && m_AffectedbyMagnetTimer == 0 && VALUE > 0 && hero->m_CanCollect && !hero->m_InsideWarpDoor) {
        const engine::Vec2 d = hero->Position() - position.XY();
        // Squares are compared, so 80 units means 6400. Pickups without a gem value, such as food
        // and potions, are not drawn in.
        if (hero->BUFF_GOLD_MAGNET && d.x * d.x + d.y * d.y < kGoldMagnetRange * kGoldMagnetRange) EnableMagnet();
    }

    // Pulled toward the hero: a magnet switched on in this step pulls from the next.
    if (active && hero) {
        // A gem that merely collects itself flies the same way, but without twinkles and without
        // the shortcut at the warp door.
        const bool pulled = m_AffectedbyMagnetTimer >= 1;
        engine::Vec2 d = hero->Position() - position.XY();
        const float len = std::sqrt(d.x * d.x + d.y * d.y);
        // On top of the hero there is no direction, and a zero vector avoids dividing by zero.
        d = len < 0.00001f ? engine::Vec2{} : d * (1.0f / len);
        const float lerp = std::clamp(m_MagnetLerpSpeed, 0.0f, 1.0f);
        // The velocity moves a share of the way toward 8 units per step at the hero. From (1, 0)
        // with the hero straight above and a blend of 0.02 it becomes (0.98, 0.16).
        m_MagnetVel = m_MagnetVel + (engine::Vec3{kMagnetSpeed * d.x, kMagnetSpeed * d.y, 0.0f} - m_MagnetVel) * lerp;
        // Within one step of the target the value snaps to it, so rounding cannot make it swing
        // around 1.5.
        m_MagnetLerpSpeed = std::abs(kMagnetLerpTarget - m_MagnetLerpSpeed) <= kMagnetLerpStep
                                ? kMagnetLerpTarget
                                : m_MagnetLerpSpeed + (m_MagnetLerpSpeed < kMagnetLerpTarget ? kMagnetLerpStep : -kMagnetLerpStep);
        const engine::Vec3 next = position + m_MagnetVel;
        if (m_Body) {
            m_Body->SetPosition(next.XY());
        } else {
            GetObject().SetPosition(next);
        }
        if (pulled) {
            if (engine::Random::Range(0, kMagnetTwinkleOneIn) == 0) {
                const int variant = engine::Random::Range(0, 2);
                const float tx = engine::Random::Range(-kTwinkleSpread, kTwinkleSpread);
                const float ty = engine::Random::Range(-kTwinkleSpread, kTwinkleSpread);
                const float mvLen = std::sqrt(m_MagnetVel.x * m_MagnetVel.x + m_MagnetVel.y * m_MagnetVel.y);
                // Six units back along the flight, so the twinkle appears in the pickup's wake.
                const engine::Vec3 back = mvLen > 0.00001f ? m_MagnetVel * (kTwinkleBehind / mvLen) : engine::Vec3{};
                SpawnEffect(kMagnetTwinkle, next + engine::Vec3{tx, ty, 0.0f} - back, variant);
            }
            ++m_AffectedbyMagnetTimer;
            // The pickup is taken at once when the hero has stepped into a warp door; otherwise
            // the touch of its trigger collects it.
            if (hero->m_InsideWarpDoor) Collect();
        }
    } else if (m_DoSnowGlobeSuck) {
        SnowGlobeSuckStep(position);
    }
}

bool Collectible::SnowGlobeSuckStep(engine::Vec3 position)
{
    // Lying still counts as on the ground.
    if (lifeTimer > 0) {
        ++m_SnowGlobeGroundedTimer;
        // The gem must lie still for six steps before it starts to creep, so one that has barely
        // landed or bounces stays under physics.
        if (m_SnowGlobeGroundedTimer >= kSnowGlobeCreepAfter) {
            const float speed = m_BigEffect ? kSnowGlobeCreepBig : kSnowGlobeCreep;
            const float dx = m_SnowGlobeSuckPos.x - position.x;
            // Clamping the remaining distance makes the last step end exactly on the anchor
            // instead of passing it.
            const float step = std::clamp(dx, -speed, speed);
            if (m_Body) {
                m_Body->SetPosition({position.x + step, position.y});
            } else {
                GetObject().SetPosition(engine::Vec3{position.x + step, position.y, position.z});
            }
        }
    } else {
        m_SnowGlobeGroundedTimer = 0;
    }
    // Near the anchor the gem disappears with its effect through DestroyCollectible and not
    // through Collect, so no value is credited in this step. The wait of 31 steps keeps a gem
    // visible that was thrown right next to the anchor.
    if (timer >= kSnowGlobeTakeFrom && std::fabs(GetObject().Position().x - m_SnowGlobeSuckPos.x) <= kSnowGlobeTakeWithin) {
        SpawnEffect(m_BigEffect ? kCollectBiggestEffect : kCollectSmallEffect, GetObject().Position());
        DestroyCollectible();
        return false;
    }
    return true;
}

void Collectible::LuckySparkleStep(engine::Vec3 position)
{
    ++m_LuckySparkleTimer;
    if (m_LuckySparkleTimer < m_LuckySparkleNextTime) return;
    // Lying still counts as on the ground.
    const int period = lifeTimer > 0 ? m_LuckySparkleGroundedFreq : m_LuckySparkleAirFreq;
    // Returns before any draw and leaves the next time as it is, so sparkling resumes at once when
    // the pickup changes between ground and air.
    if (period < 0) return;
    // The variant is drawn even without a pool, where one variant is assumed, so the number of
    // draws stays the same.
    const int variant = engine::Random::Range(0, PoolVariants(kLuckySparkle));
    const engine::Vec2 p = engine::Random::InsideUnitCircle() * kLuckySparkleSpread;
    SpawnEffect(kLuckySparkle, position + engine::Vec3{p.x, p.y, 0.0f}, variant);
    // The random gap is added to the fixed period. Trails with a very short air period use a short
    // gap as well, since a long one would hide how dense they should be.
    const int gap = m_LuckySparkleAirFreq <= kFastSparkleAirPeriod ? engine::Random::Range(1, 4) : engine::Random::Range(5, 16);
    m_LuckySparkleNextTime += period + gap;
}

void Collectible::GlowStep()
{
    engine::SpriteRenderer* glow = m_GlowObj->GetComponent<engine::SpriteRenderer>();
    const int order = m_SpriteRenderer ? m_SpriteRenderer->SortingOrder() : 0;
    // Set again in each step because the pickup's own order changes when it is dug free; the glow
    // must stay directly behind it.
    if (glow) glow->SetSortingOrder(order - 1);
    ++m_TwinkleTimer;
    // A twinkle comes by chance, or at the latest when the timer reaches 45. Once the timer has
    // run out, the chance is not drawn at all.
    if (m_TwinkleTimer < kGlowTwinkleEveryFrames && engine::Random::Range(0, kGlowTwinkleOneIn) != 0) return;
    const float dx = engine::Random::Range(-kGlowTwinkleSpreadX, kGlowTwinkleSpreadX);
    const float dy = engine::Random::Range(-kGlowTwinkleSpreadY, kGlowTwinkleSpreadY);
    m_TwinkleTimer = 0;
    // The position is drawn and the timer reset before this test, so a glow without a twinkle
    // template uses its draws all the same.
    if (m_GlowTwinkle_prefab.empty()) return;
    const engine::Vec3 at = m_GlowObj->Position() + engine::Vec3{dx, dy, 0.0f};
    engine::SceneObject* twinkle = engine::Templates::TryInstantiate(m_GlowTwinkle_prefab, at);
    if (!twinkle) return;
    if (auto* sprite = twinkle->GetComponentInChildren<engine::SpriteRenderer>()) sprite->SetSortingOrder(order + 1);
}

void Collectible::KindParticleStep(engine::Vec3 position)
{
    if (m_Type == TYPE::BLUEPRINT && !m_IsInsideDirt && StageController::Theme != ThemeId::HIVE) {
        // Drawn in each step, before the regular beat of 16 steps is looked at, so the beat does
        // not change how many draws are made.
        const bool chance = engine::Random::Range(0, kBlueprintParticleOneIn) == 0;
        if (chance || timer % kBlueprintParticleEveryFrames == 0) {
            const float dx = engine::Random::Range(-kBlueprintParticleSpread, kBlueprintParticleSpread);
            const float z = StageController::Theme == ThemeId::WATER ? kBlueprintParticleWaterZ : 0.0f;
            SpawnEffect(kBlueprintParticle, {position.x + dx, position.y + kBlueprintParticleAbove, z});
        }
    } else if (m_Type == TYPE::COG) {
        if (m_Anim) {
            const std::string_view anim = m_IsInsideDirt ? kCogIdle : kCogRotate;
            // The animation follows the dirt flag in each step, so a cog starts to turn when it is
            // dug out without FreeFromDirt having to know about it.
            if (m_Anim->HasAnimation(anim)) m_Anim->PlayAnimation(anim, false);
        }
        // A gold gear twinkles now and then.
        if (engine::Random::Range(0, kCogTwinkleOneIn) == 0) {
            const float dx = engine::Random::Range(-kCogTwinkleSpread, kCogTwinkleSpread);
            const float dy = engine::Random::Range(-kCogTwinkleSpread, kCogTwinkleSpread);
            SpawnEffect(kGoldTwinkle, {position.x + dx, position.y + dy, kCogTwinkleZ});
        }
    }
}

void Collectible::GenieSparkStep(engine::Vec3 position)
{
    const bool large = m_IsBigGem || m_IsGiantGem;
    const int oneIn = m_IsGiantGem ? kGenieSparkOneInGiant : m_IsBigGem ? kGenieSparkOneInBig : kGenieSparkOneIn;
    const bool chance = engine::Random::Range(0, oneIn) == 0;
    // Small genie gems spark by chance alone. Big ones also spark on a fixed beat, every 50 stage
    // steps, or every 40 when the gem is giant as well.
    if (!chance && !(m_IsBigGem && StageStep() % oneIn == 0)) return;
    const int variant = large ? engine::Random::Range(1, 3) : 1;
    const float reach = m_IsGiantGem ? kGenieSparkReachGiant : m_IsBigGem ? kGenieSparkReachBig : kGenieSparkReach;
    const float dx = engine::Random::Range(-reach, reach);
    // The spread is flatter than wide: a small gem reaches 8 units sideways and about 5.3 up and
    // down, a giant one 52 and about 34.7.
    const float dy = engine::Random::Range(-reach / kGenieSparkFlatten, reach / kGenieSparkFlatten);
    engine::SceneObject* spark = SpawnEffect(kGenieSpark, position + engine::Vec3{dx, dy, 0.0f}, variant);
    if (ZirovemareEmberParticle* ember = large && spark ? spark->GetComponent<ZirovemareEmberParticle>() : nullptr) {
        ember->m_VelY = kGenieSparkRise;
    }
}

// ---------------------------------------------------------------- contacts and collecting

void Collectible::OnTriggerEnter(engine::Collider& other) { OnTouch(other); }
// Needed beside the enter event: the hero may already stand in the trigger while the pickup still
// refuses him, and the touch has to be tried again once the wait is over.
void Collectible::OnTriggerStay(engine::Collider& other) { OnTouch(other); }

void Collectible::OnTouch(engine::Collider& other)
{
    // The touch runs again in each step of an overlap, so a pickup that was just taken or put away
    // has to drop out first.
    if (!IsActiveAndEnabled() || m_Collected) return;
    const engine::SceneObject& o = other.GetObject();
    if (o.Layer() == GetObject().Layer()) return;   // another pickup
    // The fishing rod hangs under the hero, but its hook hooks pickups rather than collecting them.
    const DoDamage* touching = DoDamage::FindOnObjectOrParents(o);
    const bool rodHook = touching && touching->m_IsFishingRodHook;
    // The hero's own body (or the coffer he rides), not his swings or whatever else he carries.
    const bool hero = !rodHook && (o.CompareTag(StageController::PLAYER) || o.CompareTag(StageController::COFFER));
    if (hero) {
        // Buried pickups cannot be taken by walking against the dirt, and freshly thrown ones wait
        // until the step counter reaches their delay.
        if (!m_IsInsideDirt && timer >= m_AllowCollectTimer) Collect();
        return;
    }
    if (!o.CompareTag(StageController::KILL_ALL) && !o.CompareTag(StageController::KILL_ENEMIES)) return;
    // Containers are rewards that no blow may destroy, push or collect; the hero has to touch them
    // himself.
    if (m_Type == TYPE::TEMP_HEART_CONTAINER || m_Type == TYPE::MAX_MAGIC_CONTAINER) return;
    const bool kinematic = m_Body && m_Body->IsKinematic();
    // A resting pickup reacts as soon as its trigger is overlapped. A dynamic one has to be
    // touched on its solid box, so a blow that merely grazes the wider circle does not count.
    if (!kinematic && !(m_Collider && m_Collider->IsInWorld() && other.IsTouching(*m_Collider))) return;
    const DoDamage* source = DoDamage::FindOnObjectOrParents(o);
    if (source && source->m_CollectCollectibles) {
        Collect();
        return;
    }
    if (source && source->m_IsFishingRodHook) {
        auto& hook = ItemsGearLink::Pickups().hookToFishingRod;
        // The overlap lasts several steps, and the flag keeps the hook from taking the same pickup
        // again.
        if (hook && !m_AttachedToFishingRod) hook(source->GetObject(), GetObject(), *this, m_SpriteRenderer);
        return;
    }
    // From here on blows destroy or push, and a metal key is exempt from both. Being collected by
    // a blow or hooked was handled above and still works for it.
    if (m_Type == TYPE::KEY && GetObject().Name().find("metal") != std::string::npos) return;
    // An attack without a damage component destroys as well. Past this block source cannot be
    // null, because that case has returned in each branch.
    if (!source || source->m_DestroyCollectibles) {
        // Flying gems get through.
        if (m_Type == TYPE::GEM && (m_AffectedbyMagnetTimer > 0 || m_AutoCollect)) return;
        if (m_Type == TYPE::COG && GetObject().ActiveInHierarchy()) {
            SpawnEffect(kGearBreakEffect, GetObject().Position());
            if (SoundManager* sound = RunEconomy::SoundService()) sound->PlaySound(kGearBreakSound, 0.7f);
        } else {
            SpawnEffect(kCollectBigEffect, GetObject().Position());
        }
        DestroyCollectible();
        return;
    }
    if (!source->m_MakesGemsFall) return;
    // A gem hanging in the air is loosened and starts to fall. Buried ones keep their place, and
    // ones in the magnet's pull keep flying.
    if (kinematic && !m_IsInsideDirt && m_AffectedbyMagnetTimer == 0) BecomePhysical(true);
    if (source->m_ApplyForceToGems && m_Body && m_Body->Type() == engine::BodyType::DYNAMIC) {
        const engine::Vec2 away = GetObject().Position2D() - o.Position2D();
        const float distance = std::sqrt(away.x * away.x + away.y * away.y);
        const float speed = std::max(0.0f, kBlastPushSpeed - kBlastPushFalloff * distance);
        // A blast exactly on the pickup has no direction and throws it straight up.
        const engine::Vec2 dir = distance > 0.00001f ? away * (1.0f / distance) : engine::Vec2{0.0f, 1.0f};
        m_Body->SetVelocity(dir * speed);
    }
}

void Collectible::Collect()
{
    Player* hero = Hero();
    // An inactive object was already collected or put away. The second test matters because
    // DestroyCollectible runs well before m_Collected is set.
    if (m_Collected || !GetObject().ActiveInHierarchy()) return;
    // Without a hero the collection goes on and the parts that need him are skipped.
    if (hero && (!hero->m_CanCollect || RunEconomy::IsDead(hero))) return;

    // Collect effects: at most one small one per stage step.
    const int step = StageStep();
    // The counter starts over with each stage step. When ten small gems are taken in one step, the
    // first shows its effect and the other nine do not; large effects ignore the limit but still
    // count toward it.
    if (LastCollectionTime != step) TotalCollectEffectInThisFrame = 0;
    ++TotalCollectEffectInThisFrame;
    LastCollectionTime = step;
    const engine::Vec3 at = GetObject().Position();
    if (m_IsGiantGem && !m_CustomCollectEffect.empty() && engine::Templates::Has(m_CustomCollectEffect)) {
        engine::Templates::Instantiate(m_CustomCollectEffect, at);
    } else if (m_BigEffect || m_IsGiantGem) {
        SpawnEffect(kCollectBiggestEffect, at);
    } else if (TotalCollectEffectInThisFrame == 1) {
        SpawnEffect(kCollectSmallEffect, at);
    }
    // Put away before the payout, so that a second Collect set off by one of the calls below
    // returns at the top. The position was saved before.
    DestroyCollectible();
    if (m_Type == TYPE::COG) {
        CollectCog(at);
    } else if (m_IsBigGem && hero) {
        hero->ParticleEffect(kGoldTwinkle, kHeroSparkleFrames);
    }
    if (m_Type == TYPE::BLUEPRINT) CollectBlueprint(at);
    if (m_Type == TYPE::BUFF || m_Type == TYPE::TEMP_HEART_CONTAINER || m_Type == TYPE::MAX_MAGIC_CONTAINER) {
        CollectKind(hero, at);
    }
    if (m_Type == TYPE::KEY || m_Type == TYPE::BOMB) CollectFollowItem(at);
    CollectValue(hero);
    m_Collected = true;
    // The floating number belongs to gold. CollectValue prefers food and magic over the value, and
    // this condition mirrors that choice.
    if (FOOD_VALUE < 1 && MAGIC_VALUE < 1 && VALUE > 0) {
        if (IItemsCanvas* canvas = ItemsCanvasLink::Current()) canvas->SpawnGoldText(VALUE);
    }
}

std::string_view Collectible::FollowKeyForPickupName(std::string_view objectName)
{
    struct Pair {
        std::string_view pickup, key;
    };
    static constexpr Pair kKeys[] = {
        {"Key_metal", "key_metal"}, {"Key_wood", "key_wood"}, {"Key_glass", "key_glass"}, {"Key_zirovemare", "key_zirovemare"},
    };
    for (const Pair& p : kKeys) {
        // A match anywhere in the name is enough, so an object called "Key_wood 2" still gives
        // "key_wood".
        if (objectName.find(p.pickup) != std::string_view::npos) return p.key;
    }
    // A key pickup is never taken for nothing: an unknown one gives the metal key.
    engine::Log::Error("key pickup \"" + std::string(objectName) + "\" names no key kind; it gives \"key_metal\"");
    return "key_metal";
}

void Collectible::CollectFollowItem(engine::Vec3 at)
{
    const engine::Vec3 below{at.x, at.y - kFollowItemBelowPickup, 0.0f};
    engine::SceneObject* spawned = m_Type == TYPE::KEY
                                       ? Inventory::SpawnKey(FollowKeyForPickupName(GetObject().Name()), below, true)
                                       : Inventory::SpawnBomb(below, false);
    if (!spawned) return;
    // The new item is picked up at once, so the key or bomb follows the hero instead of lying
    // where the pickup was. An object without that component is left where it spawned.
    if (ItemFollow* item = spawned->GetComponent<ItemFollow>()) item->PickUp(true, false);
}

void Collectible::CollectCog(engine::Vec3 at)
{
    const CameraController* camera = CameraController::Instance();
    const engine::Vec3 c = camera ? camera->GetObject().Position() : engine::Vec3{};
    const GearCollectible* gear = GetObject().GetComponent<GearCollectible>();
    // The cog's own component knows its place in the progression; the field on this pickup is the
    // fallback when there is none.
    const int index = gear ? gear->ProgressionIndex() : m_CogProgressionIndex;
    // The canvas gets the start point relative to the camera: a cog at (120, 40) with the camera
    // at (100, 50) starts at (20, -10).
    if (IItemsCanvas* canvas = ItemsCanvasLink::Current()) canvas->StartCogAddingSequence({at.x - c.x, at.y - c.y, 0.0f}, index);
    if (StageController* stage = StageController::Instance()) ++stage->m_TotalGearsCollectedInStage;
    if (SoundManager* sound = RunEconomy::SoundService()) sound->PlaySound(kCogCollectSound, 1.0f);
    if (Player* hero = Hero()) hero->ParticleEffect(kGoldTwinkle, kHeroSparkleFrames);
    if (auto& cheer = ItemsGearLink::Pickups().familiarsCheer; cheer) cheer(kCogCheerChance);
    if (DigResults* stats = DigResults::Instance()) stats->OnCogsCollected(1);
}

void Collectible::CollectBlueprint(engine::Vec3 at)
{
    // In the water it always flies; in the hive only once dug out of its dirt.
    const bool flies = StageController::Theme == ThemeId::WATER || (StageController::Theme == ThemeId::HIVE && freeTimer > 0);
    if (flies) {
        // It flies to the hero by itself and is marked found when it arrives.
        const StageController* stage = StageController::Instance();
        engine::SceneObject* level = stage && stage->m_CurrentLevel ? &stage->m_CurrentLevel->GetObject() : nullptr;
        // Made as a child of the current level, so that it belongs to that level rather than to
        // this pickup, which is already put away.
        engine::SceneObject* made = engine::Templates::TryInstantiate(BlueprintAutoCollect::kTemplateName, {at.x, at.y, 0.0f}, level);
        if (BlueprintAutoCollect* blueprint = made ? made->GetComponent<BlueprintAutoCollect>() : nullptr) {
            blueprint->m_PinnedToCamera = true;
            blueprint->m_MoveUpDivider = StageController::Theme == ThemeId::WATER ? 50.0f : 120.0f;
            blueprint->PlaySpawn();
            // Leaves before the event below, as the flying blueprint marks itself found on
            // arrival; going on would report it twice. When the template or its component is
            // missing, the code falls through and uses the blueprint at once.
            return;
        }
        engine::Log::Error("pickup: no \"" + std::string(BlueprintAutoCollect::kTemplateName) + "\" template; the blueprint is used at once");
    }
    // Marked found here, once: the notice on the trail's arrival only shows it.
    if (StageController* stage = StageController::Instance()) stage->UseBuffEvent("BLUEPRINT", 0, true);
    const CameraController* camera = CameraController::Instance();
    const engine::Vec3 cam = camera ? camera->GetObject().Position() : engine::Vec3{};
    // The callback captures nothing from the pickup, which may be in use again as another one by
    // the time the trail arrives.
    LaunchTrailToCounter({at.x - cam.x, at.y - cam.y, 0.0f}, [] {
        if (const UpgradeItem* item = Inventory::FindItemByID("BLUEPRINT")) {
            OpenNotificationUI(*item, IHeroHudLink::NotificationSize::MINI);
        } else {
            HeroHudLink::Current().OpenNotification("BLUEPRINT", IHeroHudLink::NotificationSize::MINI);
        }
    });
    if (Player* hero = Hero()) hero->ParticleEffect(kHealthParticle, kHeroSparkleFrames);
    BigRewardSFX();
}

void Collectible::OpenNotificationUI(const UpgradeItem& item, IHeroHudLink::NotificationSize size)
{
    HeroHudLink::Current().OpenNotification(item.m_ID, size);
}

void Collectible::LaunchTrailToCounter(engine::Vec3 fromCameraRelative, std::function<void()> arrived)
{
    const CameraController* camera = CameraController::Instance();
    const float w = camera ? camera->WIDTH : 0.0f;
    const float h = camera ? camera->HEIGHT : 0.0f;
    // The target is relative to the camera's centre, with WIDTH and HEIGHT reaching from there to
    // the edges. For 160 and 90 it is (-140, 50), a point near the upper left corner.
    HeroHudLink::Current().LaunchTrail(fromCameraRelative.XY(), {kTrailTargetFromLeft - w, h - kTrailTargetFromTop}, {1.0f, 1.0f},
                                       kTrailSpeed, kTrailSmoothing, std::move(arrived));
}

void Collectible::CollectBuff(Player* hero, engine::Vec3 from)
{
    Inventory* inventory = Inventory::Player1Inventory;
    const UpgradeItem* buff = inventory ? inventory->GetRandomBuffFromUnlocked(true) : nullptr;
    StageController* stage = StageController::Instance();
    // With no buff left to give, or without a stage or hero, the trail still flies and ends in a
    // notice. Nothing is granted on this path.
    if (!buff || !stage || !hero) {
        LaunchTrailToCounter(from, [] {
            HeroHudLink::Current().OpenNotification(engine::Localization::Translate("UI_BUFF_ALREADY_COLLECTED"),
                                                    IHeroHudLink::NotificationSize::STANDARD);
        });
        return;
    }
    // Id and index are copied and the stage is held by a handle, because the callback runs when
    // the trail arrives, when the stage may have changed.
    const std::string id = buff->m_ID;
    const int index = inventory->GetItemIndex(*buff);
    engine::Handle<StageController> stageHandle(stage);
    LaunchTrailToCounter(from, [id, index, stageHandle] {
        StageController* s = stageHandle.Get();
        if (s && s->TryPickupBuffFirstTime(id, index)) return;   // the large first-time notice instead
        if (const UpgradeItem* item = Inventory::FindItemByID(id)) OpenNotificationUI(*item, IHeroHudLink::NotificationSize::MINI);
    });
    // The buff takes effect now, at the touch. The trail's arrival decides nothing but which
    // notice is shown.
    stage->UseBuffEvent(buff->m_ID, static_cast<int>(buff->m_MoveType), true);
    HeroItemBuffs::Ensure(*hero).AddTempItem(buff->m_ID, buff->m_Type);
    if (SoundManager* sound = RunEconomy::SoundService()) sound->PlaySound("player_pickup_buff_new", 0.7f);
}

void Collectible::CollectKind(Player* hero, engine::Vec3 at)
{
    SoundManager* sound = RunEconomy::SoundService();
    const CameraController* camera = CameraController::Instance();
    const engine::Vec3 cam = camera ? camera->GetObject().Position() : engine::Vec3{};
    const engine::Vec3 from{at.x - cam.x, at.y - cam.y, 0.0f};
    IItemsCanvas* canvas = ItemsCanvasLink::Current();
    if (m_Type == TYPE::BUFF) {
        CollectBuff(hero, from);
        // CollectBuff plays its own sound, so leaving here keeps the sound at the end from
        // doubling it.
        return;
    }
    if (m_Type == TYPE::TEMP_HEART_CONTAINER) {
        IHealthBarLink* link = HealthBarLink::Current();
        if (HealthBar* bar = link ? link->PlayerHealthBar() : nullptr) {
            // Static, so that the address handed to the bar below stays valid after this function
            // has returned. It is filled anew on each pickup.
            static HealthBarItem s_Container;
            s_Container.m_ID = "TEMP_HEART_CONTAINER";
            if (const UpgradeItem* item = Inventory::FindItemByID(s_Container.m_ID)) {
                s_Container.m_AddsTempHealth = item->m_AddsTempHealth;
                s_Container.m_TempHealthIncrease = item->m_TempHealthIncrease;
            }
            bar->StartAddingSequence(from, -1, -1, &s_Container, nullptr, false);
        }
    } else if (const UpgradeItem* item = Inventory::FindItemByID("MAX_MAGIC_CONTAINER"); item && canvas) {
        // Needs both the item's data and a canvas; if either is missing, the sound alone is
        // played.
        canvas->StartAddingSequenceForMagicCounter(from, *item, nullptr);
    }
    if (sound) sound->PlaySound("player_pickup_buff_new", 0.7f);
}

void Collectible::BigRewardSFX()
{
    if (SoundManager* sound = RunEconomy::SoundService()) sound->PlaySound("big reward jingle", 0.7f);
    if (StageController* stage = StageController::Instance()) stage->FadeOutMusicForDuration(300);
}

void Collectible::CollectValue(Player* hero)
{
    SoundManager* sound = RunEconomy::SoundService();
    // One reward per pickup, in the order food, magic, gold. A pickup that carries several values
    // pays the first of them that is at least 1.
    if (FOOD_VALUE >= 1) {
        RunEconomy::HealHero(hero, FOOD_VALUE);
        if (DigResults* stats = DigResults::Instance()) stats->OnFoodHealthEaten(FOOD_VALUE);
        if (sound) sound->PlaySound("player_pickup_health", 0.5f, false, 6, false, 1.0f, 20);
    } else if (MAGIC_VALUE >= 1) {
        bool changed = false;
        Inventory::ChangeCurrentMagic(MAGIC_VALUE, changed, 1, true);
        if (sound) sound->PlaySound("player_pickup_potion", 0.25f);
    } else if (VALUE >= 1) {
        // Stage 0 is the hub, where gems go to the bank and are saved; elsewhere they join the
        // run's gold.
        if (StageController::Stage != 0) {
            RunEconomy::UpdateGoldInRun(VALUE);
        } else {
            RunEconomy::UpdateBankedGems(VALUE, true, true);
        }
        PlayGemSoundForValue(VALUE);
    }
}

// ---------------------------------------------------------------- spawning

std::vector<int> Collectible::GetGemsForValue(int value, int* excessValue)
{
    // Splits a value greedily into the fewest coins, largest first: 167 gives 100, 50, 10, 5, 1,
    // 1, returned as the indices 4, 3, 2, 1, 0, 0. Zero or a negative value gives an empty list.
    std::vector<int> gems;
    if (excessValue) *excessValue = 0;
    while (value > 0) {
        if (static_cast<int>(gems.size()) >= kMaxGemsPerValue) {
            // What does not fit under the cap is reported and not lost; the callers add it to the
            // last gem. A caller that passes no pointer drops it.
            if (excessValue) *excessValue = value;
            break;
        }
        int index = 0;
        for (int i = 4; i >= 0; --i) {
            if (GEM_VALUES[i] <= value) {
                index = i;
                break;
            }
        }
        gems.push_back(index);
        // The smallest gem is worth 1, so a fitting index is found for any value above 0 and the
        // loop comes to an end.
        value -= GEM_VALUES[index];
    }
    return gems;
}

void Collectible::SpawnGems(int value, engine::Vec3 position, HorDirection direction, float minHeight, float maxHeight,
                            int allowCollectTimer, int maxFood, bool potionAvail, float defaultHorVel, int activeTimer,
                            bool isDroppedByEnemy, bool isLucky)
{
    // Passes false, so under the regimented armour no gems come out, although the food and potion
    // rolls still take place.
    SpawnGems(false, value, position, direction, minHeight, maxHeight, allowCollectTimer, maxFood, potionAvail,
              defaultHorVel, activeTimer, isDroppedByEnemy, isLucky);
}

void Collectible::SpawnGems(bool allowsGemsWithRegimentedArmour, int value, engine::Vec3 position,
                            HorDirection direction, float minHeight, float maxHeight, int allowCollectTimer, int maxFood,
                            bool potionAvail, float defaultHorVel, int activeTimer, bool isDroppedByEnemy, bool isLucky)
{
    // Draws in a fixed order: food, potion, gems. The same seed gives the same loot as long as no
    // draw is added, dropped or moved.
    int excess = 0;
    const std::vector<int> gems = GetGemsForValue(value, &excess);

    // Food
    int food = 0;
    const auto [foodAllowed, foodOneIn] = Modifiers::GetCollectibleFoodChance();
    if (foodAllowed && maxFood > 0) {
        for (int i = 0; i < maxFood; ++i) {
            // One independent try for each allowed piece, so maxFood is the most that luck alone
            // can give.
            if (engine::Random::Range(0, foodOneIn) == 0) ++food;
        }
    }
    if (food == 0) ++m_GemSpawnsWithoutFood;
    // The counter rises with each call that rolled no food. At exactly 3 there is a half chance of
    // a piece, above 3 it is certain, and the forced piece sets the counter back to 0.
    if (Modifiers::MORE_FOOD_AS_NECESSITY() &&
        (m_GemSpawnsWithoutFood > 3 || (m_GemSpawnsWithoutFood == 3 && engine::Random::Range(0.0f, 100.0f) < 50.0f))) {
        m_GemSpawnsWithoutFood = 0;
        food = 1;
    }
    for (int i = 0; i < food; ++i) {
        int variant = 0;
        const bool rotten = DifficultySettings::IsOn(DifficultySettings::ID::HP_DROP_AMOUNT);
        // On this difficulty setting the food is the rotten apple, and the two draws for the kind
        // are not made.
        if (!rotten) {
            // Drawn before the meat roll and used when that fails. Both are made in any case, so
            // meat does not change the number of draws.
            const int k = engine::Random::Range(0, 2);
            variant = engine::Random::Range(0, kMeatOneIn) == 0 ? static_cast<int>(FoodType::Meat) : k;
        }
        SpawnFood(variant, position, direction, minHeight, maxHeight, allowCollectTimer, 70.0f, -1, true, rotten);
    }

    // Potion
    if (potionAvail) {
        const int oneIn = Modifiers::GetCollectiblePotionChance();
        // A chance of 0 or less means no potion and also makes no draw.
        if (oneIn > 0 && engine::Random::Range(0, oneIn) == 0) {
            SpawnPotion(position, direction, minHeight, maxHeight, allowCollectTimer, -1, isDroppedByEnemy);
        }
    }

    // Gems
    int luckyIndex = -1;
    if (isLucky && !gems.empty()) luckyIndex = 0;   // the list is largest first
    const StageController* stage = StageController::Instance();
    const Player* hero = stage ? stage->m_Player : nullptr;
    const bool regimented = hero && hero->CurrentArmourType == Player::ArmourType::ARMOUR_REGIMENTED_ARMOUR;
    // The armour suppresses the gems but not the food and potion above; callers with a special
    // claim can override it.
    const size_t count = regimented && !allowsGemsWithRegimentedArmour ? 0 : gems.size();
    const bool genieBigGems = DifficultySettings::IsOn(DifficultySettings::ID::GENIE_BIG_GEMS);
    for (size_t i = 0; i < count; ++i) {
        const int index = gems[i];
        const int variant = genieBigGems && index >= 3 ? kGenieGemVariant : index;
        engine::SceneObject* gem = CreateFromPool(kGemPool, kGemTemplates, variant, position);
        const bool lucky = static_cast<int>(i) == luckyIndex;
        // Both speeds are drawn before the gem is checked for null, so a gem that could not be
        // made does not shift the draws of the next one.
        const float vy = engine::Random::Range(minHeight, lucky ? maxHeight + kLuckyGemExtraHeight : maxHeight);
        float vx = HorizontalSpeed(direction, defaultHorVel);
        if (lucky && direction == HorDirection::NONE) {
            // The lucky gem of a chest alternates sides from call to call. Its sideways speed was
            // already drawn above and is replaced here by one from the outer quarter of the range,
            // such as 52.5 to 70.
            if (m_LastLuckyGemFromChestWasLeft) {
                vx = engine::Random::Range(kLuckyGemMinShare * defaultHorVel, defaultHorVel);
                m_LastLuckyGemFromChestWasLeft = false;
            } else {
                vx = engine::Random::Range(-defaultHorVel, -kLuckyGemMinShare * defaultHorVel);
                m_LastLuckyGemFromChestWasLeft = true;
            }
        }
        Collectible* c = gem ? gem->GetComponent<Collectible>() : nullptr;
        if (!c) continue;
        c->FindReferences();
        c->Launch(allowCollectTimer, activeTimer);
        if (c->m_Body) c->m_Body->SetVelocity({vx, vy});
        // The value past the hundredth gem rides on the last one.
        if (i + 1 == gems.size() && excess > 0) c->VALUE = GEM_VALUES[index] + excess;
        // Sparkles in flight alone, since the ground period is negative.
        if (lucky) c->LuckyTrail(-1, 1);
        if (const std::optional<engine::Vec3> anchor = SnowGlobeAnchor()) {
            // Launch has just set the flag; a gem that creeps to the anchor must not blink away on
            // the way there.
            c->m_WillDisappear = false;
            c->m_DoSnowGlobeSuck = true;
            c->m_SnowGlobeSuckPos = *anchor;
        }
    }
}

engine::SceneObject* Collectible::SpawnFood(int indexFood, engine::Vec3 position, HorDirection direction,
                                            float minHeight, float maxHeight, int allowCollectTimer,
                                            float defaultHorVel, int activeTimer, bool allowLuckyEffects, bool isRotten)
{
    engine::SceneObject* food = isRotten ? CreateFromPool(kFoodRottenPool, kFoodRottenTemplates, indexFood, position)
                                         : CreateFromPool(kFoodPool, kFoodTemplates, indexFood, position);
    // Sideways first, then upward, the reverse of the order in SpawnGems. Making them alike would
    // change what a given seed produces.
    const float vx = HorizontalSpeed(direction, defaultHorVel);
    const float vy = engine::Random::Range(minHeight, maxHeight);
    Collectible* c = food ? food->GetComponent<Collectible>() : nullptr;
    // An object without this component is still handed back, but without a launch; null is passed
    // on as null.
    if (!c) return food;
    c->FindReferences();
    c->Launch(allowCollectTimer, activeTimer);
    if (c->m_Body) c->m_Body->SetVelocity({vx, vy});
    if (allowLuckyEffects && Modifiers::MORE_FOOD_AS_REWARD()) {
        if (Player* hero = StageController::CurrentHero()) ChanceSuitEffects::Of(*hero).StartEffects(kHeroSparkleFrames, false);
        // Sparkles on the ground every 4 steps and in the air every 12, plus the random gap.
        c->LuckyTrail(4, 12);
    }
    return food;
}

engine::SceneObject* Collectible::SpawnPotion(engine::Vec3 position, HorDirection direction, float minHeight,
                                              float maxHeight, int allowCollectTimer, int magicValue,
                                              bool isDroppedByEnemy)
{
    if (Player* hero = isDroppedByEnemy ? StageController::CurrentHero() : nullptr) ConjurersCoatEffects::Of(*hero).PlayEffect();
    // Drawn although the list has a single entry, so the run's generator advances as it would with
    // several.
    const int variant = engine::Random::Range(0, static_cast<int>(kPotionTemplates.size()));
    engine::SceneObject* potion = CreateFromPool(kPotionPool, kPotionTemplates, variant, position);
    const float vx = HorizontalSpeed(direction, 70.0f);
    const float vy = engine::Random::Range(minHeight, maxHeight);
    Collectible* c = potion ? potion->GetComponent<Collectible>() : nullptr;
    if (!c) return potion;
    c->FindReferences();
    c->Launch(allowCollectTimer, -1);
    if (c->m_Body) c->m_Body->SetVelocity({vx, vy});
    // A negative value keeps the template's amount of 1.
    if (magicValue >= 0) c->MAGIC_VALUE = magicValue;
    GeneratorLinks::CollectData(GeneratorLinks::DataCollectId::POTIONS_SPAWNED, 1);
    return potion;
}

void Collectible::SpawnAutoCollectGems(int value, engine::Vec3 position, HorDirection direction, float minHeight,
                                       float maxHeight, int allowCollectTimer)
{
    int excess = 0;
    const std::vector<int> gems = GetGemsForValue(value, &excess);
    for (size_t i = 0; i < gems.size(); ++i) {
        engine::SceneObject* gem = CreateFromPool(kGemPool, kGemTemplates, gems[i], position);
        const float vx = HorizontalSpeed(direction, 70.0f);
        const float vy = engine::Random::Range(minHeight, maxHeight);
        Collectible* c = gem ? gem->GetComponent<Collectible>() : nullptr;
        if (!c) continue;
        c->FindReferences();
        c->Launch(allowCollectTimer, -1);
        if (c->m_Body) c->m_Body->SetVelocity({vx, vy});
        // Same rule as in SpawnGems, written without the genie variant and the armour check, which
        // this function does not apply.
        if (i + 1 == gems.size() && excess > 0) c->VALUE = GEM_VALUES[gems[i]] + excess;
        // Makes the gem "active" in the fixed step: it flies to a living hero from any distance
        // and is not stopped off screen.
        c->m_AutoCollect = true;
    }
}

void Collectible::SpawnGemsFromBagInSnowGlobe(int value, engine::Vec3 position, float force)
{
    int excess = 0;
    const std::vector<int> gems = GetGemsForValue(value, &excess);
    const std::optional<engine::Vec3> anchor = SnowGlobeAnchor();
    for (size_t i = 0; i < gems.size(); ++i) {
        const engine::Vec2 spread = engine::Random::InsideUnitCircle() * kSnowGlobeSpread;
        engine::SceneObject* gem =
            CreateFromPool(kGemPool, kGemTemplates, gems[i], position + engine::Vec3{spread.x, spread.y, 0.0f});
        // A positive force throws to the left: 100 gives -150 to -50.
        const float vx = engine::Random::Range(-force - kSnowGlobeSideSpread, -force + kSnowGlobeSideSpread);
        const float vy = static_cast<float>(engine::Random::Range(kSnowGlobeMinUp, kSnowGlobeMaxUp));
        Collectible* c = gem ? gem->GetComponent<Collectible>() : nullptr;
        if (!c) continue;
        c->FindReferences();
        c->Launch(kSnowGlobeCollectDelay, -1);
        c->m_WillDisappear = false;
        if (c->m_Body) c->m_Body->SetVelocity({vx, vy});
        if (i + 1 == gems.size() && excess > 0) c->VALUE = GEM_VALUES[gems[i]] + excess;
        c->m_DoSnowGlobeSuck = true;
        // Without an anchor the gems gather again at the place they were thrown from.
        c->m_SnowGlobeSuckPos = anchor.value_or(position);
    }
}

void Collectible::CreateGemClutter(Level& level, float localX, float localY)
{
    // The catalogue's second or third gem (5 or 10).
    static constexpr std::array<std::string_view, 3> kFallbackGems = {"Gem_new1", "Gem_new2", "Gem_new3"};
    const int pick = engine::Random::Range(0, 2) == 0 ? 1 : 2;
    std::string name(kFallbackGems[static_cast<size_t>(pick)]);
    // The catalogue's name is used when its list is long enough for the index; otherwise the fixed
    // name of the same rank.
    if (const AssetCatalogue* catalogue = AssetCatalogue::Instance();
        catalogue && static_cast<int>(catalogue->m_Gems_prefabs.size()) > pick) {
        name = catalogue->m_Gems_prefabs[static_cast<size_t>(pick)];
    }
    // Turns local units into editor tiles of 16 units, with rows counted downward: x 40 gives
    // column 2, y -48 gives row 3.
    const int tx = static_cast<int>(localX / 16.0f);
    const int ty = -static_cast<int>(localY / 16.0f);
    struct Spot {
        float x, y;
        int xT, yT;
    };
    std::vector<Spot> spots;
    // More than one unit off a tile edge means the spot is in the middle of a column, and two gems
    // go above and below it: x 40 against 32. On an edge, such as x 32, four gems surround the
    // corner in columns 1 and 2.
    if (std::abs(16.0f * static_cast<float>(tx) - localX) > 1.0f) {
        spots = {{localX, localY + 8.0f, tx, ty - 1}, {localX, localY - 8.0f, tx, ty}};
    } else {
        spots = {{localX - 8.0f, localY + 8.0f, tx - 1, ty - 1}, {localX + 8.0f, localY + 8.0f, tx, ty - 1},
                 {localX + 8.0f, localY - 8.0f, tx, ty}, {localX - 8.0f, localY - 8.0f, tx - 1, ty}};
    }
    for (const Spot& spot : spots) {
        engine::SceneObject* gem = engine::Templates::TryInstantiate(name, {}, &level.GetObject());
        Collectible* c = gem ? gem->GetComponent<Collectible>() : nullptr;
        if (!c) continue;
        gem->SetLocalPosition(engine::Vec3{spot.x, spot.y, 0.0f});
        // Must come before Init, which takes the tile grid from the level to decide whether the
        // gem lies in dirt.
        c->m_Level = &level;
        c->Init(spot.xT, spot.yT);
    }
}

float Collectible::GetTotalFoodValueToSpawn(int maxFood)
{
    // Rolls the same chances as a real drop and adds up half pips without making any food. The
    // draws still come from the run's generator, so a call moves the draws that follow.
    const auto [allowed, oneIn] = Modifiers::GetCollectibleFoodChance();
    if (!Hero() || !allowed || maxFood <= 0) return 0.0f;
    int successes = 0;
    for (int i = 0; i < maxFood; ++i) {
        if (engine::Random::Range(0, oneIn) == 0) ++successes;
    }
    float total = 0.0f;
    for (int i = 0; i < successes; ++i) {
        const int b = engine::Random::Range(0, 2);
        const int c = engine::Random::Range(0, kMeatOneIn);
        // Both numbers are drawn for each success. One in 50 is meat worth 4; otherwise it is a
        // carrot worth 2 or an apple worth 1.
        total += c == 0 ? 4.0f : (b == 1 ? 2.0f : 1.0f);
    }
    return total;
}

// Picks the side of the first lucky gem at random; the later ones alternate from there.
void Collectible::ResetLuckyGemParity() { m_LastLuckyGemFromChestWasLeft = engine::Random::Range(0.0f, 100.0f) < 50.0f; }

// ---------------------------------------------------------------- timed effects

void Collectible::DelayedCollect()
{
    engine::Handle<Collectible> self(this);
    // The handle is passed as a parameter and not captured. A coroutine copies its parameters into
    // its own frame, while captures live in the lambda object, which is gone after this statement.
    StartRoutine([](engine::Handle<Collectible> self) -> engine::Routine {
        co_await engine::WaitSeconds(1.0f);
        // The pickup may have been destroyed during the wait, which leaves the handle empty. If it
        // was merely taken, Collect itself turns the call away.
        if (Collectible* c = self.Get()) c->Collect();
    }(self));
}

void Collectible::DoSpawnGlimmer()
{
    GetObject().SetLocalScale(engine::Vec3{kGlimmerStartScale, kGlimmerStartScale, 1.0f});
    engine::Handle<Collectible> self(this);
    StartRoutine([](engine::Handle<Collectible> self) -> engine::Routine {
        for (float countdown = 1.0f; countdown > 0.0f; countdown -= kGlimmerCountdownStep) {
            co_await engine::NextFixedStep{};
            Collectible* c = self.Get();
            if (!c) co_return;
            const float scale = c->GetObject().LocalScale().x;
            // Adds at most 0.2 and never more than what is missing to full size, so the scale
            // stops at exactly 1.
            const float next = scale + std::min(kGlimmerScaleStep, std::max(0.0f, 1.0f - scale));
            c->GetObject().SetLocalScale(engine::Vec3{next, next, 1.0f});
        }
    }(self));
}

// ---------------------------------------------------------------- companions

engine::Vec3 Collectible::GetOffsetForFamiliar(int familiarType, float facing) const
{
    // Familiar::FamiliarType numbers of the figure companions that stand beside a pickup.
    constexpr int kDelvar = 4, kGoldDelvar = 5, kKelbrin = 6, kZaphet = 7, kOstrum = 8;
    float k = 0.0f;
    if (familiarType == kDelvar || familiarType == kGoldDelvar) k = 1.0f;
    if (familiarType == kKelbrin || familiarType == kOstrum) k = -1.0f;
    if (familiarType == kZaphet) k = 0.0f;
    float h = 17.0f;
    if (m_Type == TYPE::POTION) h = 15.0f;
    // Potions put the companion 15 units up, gems worth exactly 50 or 100 put it 20 up, and
    // everything else 17.
    if (m_Type == TYPE::GEM && (VALUE == 50 || VALUE == 100)) h = 20.0f;
    return {k * facing, h, 0.0f};
}

std::string Collectible::FamiliarGetSortingLayerName() const
{
    return m_SpriteRenderer ? m_SpriteRenderer->SortingLayerName() : std::string("Default");
}

int Collectible::FamiliarGetSortingOrder() const { return m_SpriteRenderer ? m_SpriteRenderer->SortingOrder() : 0; }

bool Collectible::FamiliarCanTarget() const
{
    if (m_IsInsideDirt || m_AffectedbyMagnetTimer > 0 || m_AutoCollect) return false;
    // A resting pickup without physics is a valid target at once; a thrown one must have come to
    // rest since the last fixed step.
    if (!m_Body || m_Body->IsKinematic()) return true;
    const engine::Vec3 moved = GetObject().Position() - m_PrevPos;
    return moved.x * moved.x + moved.y * moved.y < kStillDistance * kStillDistance;
}

// ---------------------------------------------------------------- fishing rod

void Collectible::SetCollidersForFishingRod(bool enabled)
{
    for (engine::Collider* collider : GetObject().GetComponentsInChildren<engine::Collider>(true)) {
        // Triggers stay on, so contacts are still noticed while the pickup hangs on the hook and
        // passes through solid ground.
        if (!collider->IsTrigger()) collider->SetEnabled(enabled);
    }
    if (GroundDetection* ground = GetObject().GetComponentInChildren<GroundDetection>(true)) {
        ground->InitContactFliter();
        ground->SetEnabled(enabled);
    }
}

void Collectible::OnStartFishingRod()
{
    if (m_Body) {
        // Taken out of the simulation while it hangs on the hook. OnEndFishingRod has to switch it
        // on again.
        m_Body->SetSimulated(false);
        m_Body->SetVelocity({});
    }
    if (m_IsInsideDirt) {
        // Borrowed for its work of leaving the dirt: it drops the outline, the dirt flag and the
        // belt. The next line cancels the pull itself, and the body type it changed is set back
        // after that.
        EnableMagnet();
        m_AffectedbyMagnetTimer = 0;
        if (m_Body) m_Body->SetType(engine::BodyType::DYNAMIC);
    } else {
        BecomePhysical(true);
    }
    HookableToFishingRodExtension::OnStartFishingRod_base(*this);
    // Has to follow the branch above, where BecomePhysical sets its own short delay. The step
    // counter restarts with it, so for the next 10000 steps the hero does not collect the catch by
    // touching it.
    m_AllowCollectTimer = kHookedCollectDelay;
    timer = 0;
    m_WillDisappear = false;
    // Hooking may happen in the hidden half of a blink, and with the lifetime switched off nothing
    // would show the picture again.
    if (m_SpriteRenderer) m_SpriteRenderer->SetEnabled(true);
    LeaveConveyor();
}

void Collectible::OnEndFishingRod()
{
    HookableToFishingRodExtension::OnEndFishingRod_base(*this);
    if (Player* hero = Hero()) {
        const engine::Vec3 h = hero->GetObject().Position();
        const engine::Vec3 p = GetObject().Position();
        const bool key = GetObject().Name().rfind("Key", 0) == 0;
        // The catch starts at the hero's height, a key 10 units higher, so that the arc is the
        // same however deep the hook was.
        GetObject().SetPosition(engine::Vec3{p.x, h.y + (key ? kRodThrownKeyAbove : 0.0f), 0.0f});
        if (m_Body) {
            const float scale = m_Body->GravityScale() / kRodThrowGravityDivisor;
            // The sideways speed grows with the distance and the gravity. At 40 units and a
            // gravity scale of 60 it is 40 * 2.5 * 0.75 = 75 toward the hero.
            m_Body->SetVelocity({(h.x - p.x) * kRodThrowSideFactor * scale, kRodThrowUpSpeed});
        }
    }
    if (m_Body) m_Body->SetSimulated(true);
    m_AllowCollectTimer = kThrownByRodCollectDelay;
    timer = 0;
}

// ---------------------------------------------------------------- more spawns

engine::SceneObject* Collectible::SpawnBorschtPotion(engine::Vec3 position, HorDirection direction, int allowCollectTimer,
                                                     int magicValue)
{
    const int variant = engine::Random::Range(0, static_cast<int>(kPotionTemplates.size()));
    engine::SceneObject* potion = CreateFromPool(kPotionPool, kPotionTemplates, variant, position);
    // Without a direction the velocity stays zero, no speed is drawn, and the potion simply drops.
    engine::Vec2 velocity{};
    if (direction == HorDirection::LEFT) {
        const float vx = engine::Random::Range(-kBorschtMaxSide, -kBorschtMinSide);
        velocity = {vx, engine::Random::Range(kBorschtMinUp, kBorschtMaxUp)};
    } else if (direction == HorDirection::RIGHT) {
        const float vx = engine::Random::Range(kBorschtMinSide, kBorschtMaxSide);
        velocity = {vx, engine::Random::Range(kBorschtMinUp, kBorschtMaxUp)};
    }
    Collectible* c = potion ? potion->GetComponent<Collectible>() : nullptr;
    if (!c) return potion;
    c->FindReferences();
    c->Launch(allowCollectTimer, -1);
    if (c->m_Body) c->m_Body->SetVelocity(velocity);
    // A pooled potion may still carry the trail from an earlier throw, and a second one must not
    // be stacked on it.
    if (!potion->GetComponent<PotionTrail>()) potion->AddComponent<PotionTrail>();
    if (magicValue >= 0) c->MAGIC_VALUE = magicValue;
    return potion;
}

namespace {
engine::SceneObject* SpawnUpward(std::string_view name, engine::Vec3 position, float minHeight, float maxHeight,
                                 int allowCollectTimer, bool willDisappear)
{
    std::string templateName(name);
    // The catalogue may map the name to another template; without an entry the name itself is
    // taken as the template's.
    if (const AssetCatalogue* catalogue = AssetCatalogue::Instance(); catalogue && catalogue->HasObject(name)) {
        templateName = catalogue->GetObject(name);
    }
    engine::SceneObject* made = engine::Templates::TryInstantiate(templateName, position);
    if (!made) {
        engine::Log::Error("pickup: no \"" + std::string(name) + "\" template to throw");
        return nullptr;
    }
    const float vy = engine::Random::Range(minHeight, maxHeight);
    Collectible* c = made->GetComponent<Collectible>();
    if (!c) return made;
    c->OnThrownUp(allowCollectTimer, willDisappear, vy);
    return made;
}
} // namespace

void Collectible::OnThrownUp(int allowCollectTimer, bool willDisappear, float upSpeed)
{
    FindReferences();
    Launch(allowCollectTimer, -1);
    // After Launch, which always switches the lifetime on; the caller's choice has to win.
    m_WillDisappear = willDisappear;
    if (m_Body) m_Body->SetVelocity({0.0f, upSpeed});
}

engine::SceneObject* Collectible::SpawnGenericBuff(engine::Vec3 position, float minHeight, float maxHeight,
                                                   int allowCollectTimer, int /*magicValue*/, bool willDisappear)
{
    // The magic value is accepted for the sake of a uniform signature and has no effect here or in
    // the function below.
    return SpawnUpward(kGenericBuffTemplate, position, minHeight, maxHeight, allowCollectTimer, willDisappear);
}

engine::SceneObject* Collectible::SpawnPermanentHealth(engine::Vec3 position, float minHeight, float maxHeight,
                                                       int allowCollectTimer, int /*magicValue*/, bool willDisappear)
{
    return SpawnUpward(kTempHeartContainerTemplate, position, minHeight, maxHeight, allowCollectTimer, willDisappear);
}
