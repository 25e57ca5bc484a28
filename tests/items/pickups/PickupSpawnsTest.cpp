/*
 * Checks how pickups come into the world and what collecting them sets off: launch speeds, collect
 * delays, hero effects, counter trails, the snow globe's pull and companion targeting. The tests
 * spawn a pickup through Collectible's static spawners or from a template, step the physics where
 * time matters, then read its body, flags and timers. What would reach the player's display is
 * read from a shared hero HUD recorder. That recorder, the theme and the link callbacks outlive a
 * single case, so they are cleared or set again where a later check depends on them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "items/ItemsTestSupport.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/scenery/PotionTrail.hpp"
#include "items/ItemsGearLink.hpp"
#include "items/blueprints/BlueprintManager.hpp"
#include "player/hero/links/HeroHudLink.hpp"

using itemstest::ItemsTest;
using itemstest::RecordingCanvas;

namespace {

// The inventory is made by a member initializer, so it exists before the constructor body
// registers the pickup templates.
class PickupSpawnsTest : public ItemsTest {
protected:
    PickupSpawnsTest()
    {
        engine::Physics::Of(world);
        Collectible::RegisterTemplates();
        HeroHudLink::Recorder().Clear();
    }
    ~PickupSpawnsTest() override
    {
        HeroHudLink::Recorder().Clear();
        // A test's cheer callback captures a local vector by reference, so it must not outlive
        // that test.
        ItemsGearLink::Pickups().familiarsCheer = nullptr;
    }
    RecordingCanvas canvas;
    Inventory* inv = &MakeInventory();
};

// The blue borscht's potion flies to the given side with a trail, or drops where it is.
TEST_F(PickupSpawnsTest, TheBorschtPotionIsThrownToItsSideWithATrail)
{
    struct Case {
        const char* name;
        HorDirection direction;
        // Both ends of each range are allowed. The "in place" case has all four at zero, which
        // pins the velocity to exactly zero.
        float minX, maxX, minY, maxY;
    };
    const Case cases[] = {
        {"left", HorDirection::LEFT, -190.0f, -150.0f, 260.0f, 280.0f},
        {"right", HorDirection::RIGHT, 150.0f, 190.0f, 260.0f, 280.0f},
        {"in place", HorDirection::NONE, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last two arguments come back as the collect delay (20) and the magic value (3)
        // checked below.
        engine::SceneObject* o = Collectible::SpawnBorschtPotion({0.0f, 0.0f, 0.0f}, c.direction, 20, 3);
        ASSERT_NE(o, nullptr);
        Collectible& potion = *o->GetComponent<Collectible>();
        const engine::Vec2 v = potion.Body()->Velocity();
        EXPECT_GE(v.x, c.minX);
        EXPECT_LE(v.x, c.maxX);
        EXPECT_GE(v.y, c.minY);
        EXPECT_LE(v.y, c.maxY);
        EXPECT_FALSE(potion.Body()->IsKinematic());
        EXPECT_TRUE(potion.m_WillDisappear);
        EXPECT_EQ(potion.m_AllowCollectTimer, 20);
        EXPECT_EQ(potion.MAGIC_VALUE, 3);
        EXPECT_NE(o->GetComponent<PotionTrail>(), nullptr);
        engine::Destroy(o);
        StepFixed();
    }
}

// A buff bag and a temporary heart container are thrown straight up; whether they vanish is the
// caller's choice.
TEST_F(PickupSpawnsTest, BuffBagsAndHeartContainersAreThrownStraightUp)
{
    struct Case {
        const char* name;
        bool buff;
        bool willDisappear;
        Collectible::TYPE type;
    };
    const Case cases[] = {
        {"a buff bag that stays", true, false, Collectible::TYPE::BUFF},
        {"a buff bag that vanishes", true, true, Collectible::TYPE::BUFF},
        {"a heart container", false, true, Collectible::TYPE::TEMP_HEART_CONTAINER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 150 and 200 bound the upward speed and 12 is the collect delay. The 7 is passed as a
        // non-zero magic value so that the zero read back below proves it was ignored.
        engine::SceneObject* o = c.buff ? Collectible::SpawnGenericBuff({5.0f, 5.0f, 0.0f}, 150.0f, 200.0f, 12, 7, c.willDisappear)
                                        : Collectible::SpawnPermanentHealth({5.0f, 5.0f, 0.0f}, 150.0f, 200.0f, 12, 7, c.willDisappear);
        ASSERT_NE(o, nullptr);
        Collectible& pickup = *o->GetComponent<Collectible>();
        EXPECT_EQ(pickup.m_Type, c.type);
        EXPECT_FLOAT_EQ(pickup.Body()->Velocity().x, 0.0f);
        EXPECT_GE(pickup.Body()->Velocity().y, 150.0f);
        EXPECT_LE(pickup.Body()->Velocity().y, 200.0f);
        EXPECT_EQ(pickup.m_WillDisappear, c.willDisappear);
        EXPECT_EQ(pickup.m_AllowCollectTimer, 12);
        EXPECT_EQ(pickup.MAGIC_VALUE, 0) << "the magic value is not used";
        EXPECT_FALSE(pickup.m_IsInsideDirt);
        engine::Destroy(o);
        StepFixed();
    }
}

// A delayed collect takes the pickup one second (50 steps) later; the glimmer grows it from half
// size to its own by at most 0.2 a step.
TEST_F(PickupSpawnsTest, ADelayedCollectWaitsASecondAndTheGlimmerGrowsThePickup)
{
    // The hero stands far from the gem at the origin, so his touch cannot be what collects it.
    MakeHero({500.0f, 500.0f});
    Collectible& gem = *engine::Templates::Instantiate("gem 5", {0.0f, 0.0f, 0.0f}).GetComponent<Collectible>();
    gem.Init(0, 0);
    gem.DelayedCollect();
    // The checks fall on steps 49 and 51, one step either side of the 50 that make a second.
    StepFixed(49);
    EXPECT_FALSE(gem.m_Collected);
    StepFixed(2);
    EXPECT_TRUE(gem.m_Collected);
    // The total is static, so an exact 5 also relies on it being zero when the test starts.
    EXPECT_EQ(StageController::GoldInRun, 5);

    Collectible& other = *engine::Templates::Instantiate("gem 1", {0.0f, 0.0f, 0.0f}).GetComponent<Collectible>();
    other.DoSpawnGlimmer();
    EXPECT_FLOAT_EQ(other.GetObject().LocalScale().x, 0.5f);
    // From 0.5 the scale goes to 0.7 and 0.9. The third step needs only 0.1, so it stops at 1.0,
    // and the fourth shows that it does not overshoot.
    const float expected[] = {0.7f, 0.9f, 1.0f, 1.0f};
    for (float scale : expected) {
        StepFixed();
        EXPECT_NEAR(other.GetObject().LocalScale().x, scale, 1e-5f);
    }
}

// A buff bag's notice and a blueprint's fly in on a trail to the counter's corner; a cog makes
// the hero sparkle and the companions cheer.
TEST_F(PickupSpawnsTest, RewardsFlyToTheCounterAndNameTheirItem)
{
    Player& hero = MakeHero({500.0f, 500.0f});
    RecordedHeroHud& hud = HeroHudLink::Recorder();
    // A buff bag: its notice (or the first-time one) waits for the trail.
    engine::Templates::Instantiate("Generic_Buff").GetComponent<Collectible>()->Collect();
    const HeroItemBuffs* buffs = HeroItemBuffs::Of(&hero);
    ASSERT_NE(buffs, nullptr);
    ASSERT_EQ(hud.trails.size(), 1u);
    EXPECT_FLOAT_EQ(hud.trails[0].speed, 10.0f);
    EXPECT_FLOAT_EQ(hud.trails[0].smoothing, 11.0f);
    EXPECT_EQ(hud.trails[0].direction, (engine::Vec2{1.0f, 1.0f}));

    // Without this the buff bag's trail would still be counted and the blueprint's single trail
    // would read as two.
    hud.Clear();
    engine::Templates::Instantiate("Blueprint").GetComponent<Collectible>()->Collect();
    ASSERT_EQ(hud.trails.size(), 1u);
    ASSERT_EQ(hud.notifications.size(), 1u);
    EXPECT_EQ(hud.notifications[0].itemId, "BLUEPRINT");
    EXPECT_EQ(hud.notifications[0].size, IHeroHudLink::NotificationSize::MINI);
    EXPECT_EQ(hero.m_ParticleEffectName, "health particle");

    std::vector<float> cheers;
    ItemsGearLink::Pickups().familiarsCheer = [&](float chance) { cheers.push_back(chance); };
    Collectible& cog = *engine::Templates::Instantiate("gem 1").GetComponent<Collectible>();
    // A plain gem is turned into a cog by changing its type before it is collected, with its value
    // zeroed so that it is worth nothing as a gem.
    cog.m_Type = Collectible::TYPE::COG;
    cog.VALUE = 0;
    cog.Collect();
    EXPECT_EQ(cheers, std::vector<float>{100.0f});
    EXPECT_EQ(hero.m_ParticleEffectName, "gold twinkle");
}

} // namespace

namespace {

// Adds only the removal of the globe's anchor. This destructor runs before the base one, and
// leaving the anchor set would make later tests' spills behave as if the globe were playing.
class PickupSnowGlobeTest : public PickupSpawnsTest {
protected:
    ~PickupSnowGlobeTest() override { PickupStoryLinks::Get().snowGlobeGemAnchor = nullptr; }
};

// A bag's gems in the snow globe are thrown against the push, stay, and creep along the ground to
// the globe, which takes them once they are within 2 units after their 31st step.
TEST_F(PickupSnowGlobeTest, ABagsGemsAreSuckedIntoTheGlobe)
{
    // Setting this callback is what puts the globe's sequence in play for the spawners; the
    // position it returns is the point the gems creep to.
    PickupStoryLinks::Get().snowGlobeGemAnchor = [] { return std::optional<engine::Vec3>(engine::Vec3{30.0f, 0.0f, 0.0f}); };
    engine::SceneObject& floor = world.CreateObject("floor");
    // The box is 16 high and centred at -20, so its top is at -12: the gems fall a short way from
    // 0 and then lie on it. It reaches from -200 to 200 in x, well past the globe at 30.
    floor.SetPosition(engine::Vec2{0.0f, -20.0f});
    floor.AddComponent<engine::BoxCollider>().SetSize({400.0f, 16.0f});
    // The push of 40 is turned round: the sideways speeds checked below are -40 give or take 50,
    // so from -90 to 10.
    Collectible::SpawnGemsFromBagInSnowGlobe(16, {0.0f, 0.0f, 0.0f}, 40.0f);
    std::vector<Collectible*> gems = world.FindComponents<Collectible>();
    ASSERT_EQ(gems.size(), 3u);   // 10 + 5 + 1
    for (Collectible* gem : gems) {
        const engine::Vec2 v = gem->Body()->Velocity();
        EXPECT_GE(v.x, -90.0f);
        EXPECT_LE(v.x, 10.0f);
        EXPECT_GE(v.y, 180.0f);
        EXPECT_LT(v.y, 280.0f);
        EXPECT_FALSE(gem->m_WillDisappear);
        EXPECT_TRUE(gem->m_DoSnowGlobeSuck);
        EXPECT_EQ(gem->m_AllowCollectTimer, 5);
        // Stopping the gems here makes them drop from where they spawned, so the random throw does
        // not affect how long the globe takes to draw them in.
        gem->Body()->SetVelocity({0.0f, 0.0f});
    }
    // Handles are kept instead of raw pointers because the gems might be destroyed during the
    // steps. A taken gem must still exist and merely be inactive, which is what the two checks
    // below tell apart.
    std::vector<engine::Handle<Collectible>> handles;
    for (Collectible* gem : gems) handles.emplace_back(gem);
    for (int i = 0; i < 400; ++i) StepFixed();
    for (const auto& h : handles) {
        ASSERT_NE(h.Get(), nullptr);
        EXPECT_FALSE(h.Get()->GetObject().ActiveSelf()) << "taken into the globe";
    }
}

// While the globe's sequence plays, an ordinary spill's gems stay and are sucked in too; with no
// sequence they vanish as usual.
TEST_F(PickupSnowGlobeTest, ASpillDuringTheGlobesSequenceStays)
{
    // The case without the globe has to come first, because the anchor set for the second stays
    // until the fixture is torn down.
    for (bool playing : {false, true}) {
        SCOPED_TRACE(playing ? "the globe plays" : "no globe");
        if (playing) PickupStoryLinks::Get().snowGlobeGemAnchor = [] { return std::optional<engine::Vec3>(engine::Vec3{}); };
        // Both cases pass the same arguments, so the anchor alone decides whether the gem stays or
        // vanishes. A value of 5 makes a single gem.
        Collectible::SpawnGems(true, 5, {0.0f, 0.0f, 0.0f}, HorDirection::NONE, 100.0f, 150.0f, 5, 0, false, 70.0f, -1, false, false);
        std::vector<Collectible*> gems = world.FindComponents<Collectible>();
        ASSERT_EQ(gems.size(), 1u);
        EXPECT_EQ(gems[0]->m_DoSnowGlobeSuck, playing);
        EXPECT_EQ(gems[0]->m_WillDisappear, !playing);
        // The search above covers the whole world, so this gem must be gone before the next case
        // counts one again.
        engine::Destroy(&gems[0]->GetObject());
        StepFixed();
    }
}

} // namespace

namespace {

// Where a figure companion stands by a pickup, and which pickups companions may go for.
TEST_F(PickupSpawnsTest, CompanionsStandBesideLyingPickupsOnly)
{
    struct Offset {
        const char* name;
        const char* pickup;
        int familiarType;
        float facing;
        engine::Vec3 expected;
    };
    // The height follows the pickup: 17 for the gems up to 10, 20 for the 50 and 100 gems, 15 for
    // the potion. The sideways part follows the companion type: types 4 and 5 stand one unit to
    // the side they face, 6 and 8 one unit to the other side, 7 and 2 at the centre.
    const Offset offsets[] = {
        {"a Delvar beside a small gem", "gem 1", 4, 1.0f, {1.0f, 17.0f, 0.0f}},
        {"a golden Delvar facing left", "gem 5", 5, -1.0f, {-1.0f, 17.0f, 0.0f}},
        {"a Kelbrin by a big gem", "gem 50", 6, 1.0f, {-1.0f, 20.0f, 0.0f}},
        {"a Zaphet by the largest gem", "gem 100", 7, 1.0f, {0.0f, 20.0f, 0.0f}},
        {"an Ostrum by a potion", "potion", 8, 1.0f, {-1.0f, 15.0f, 0.0f}},
        {"another companion", "gem 10", 2, 1.0f, {0.0f, 17.0f, 0.0f}},
    };
    for (const Offset& c : offsets) {
        SCOPED_TRACE(c.name);
        engine::SceneObject& o = engine::Templates::Instantiate(c.pickup);
        const engine::Vec3 got = o.GetComponent<Collectible>()->GetOffsetForFamiliar(c.familiarType, c.facing);
        EXPECT_FLOAT_EQ(got.x, c.expected.x);
        EXPECT_FLOAT_EQ(got.y, c.expected.y);
        engine::Destroy(&o);
    }
    StepFixed();

    Collectible& placed = *engine::Templates::Instantiate("gem 1").GetComponent<Collectible>();
    placed.Init(0, 0);
    EXPECT_TRUE(placed.FamiliarCanTarget()) << "still and kinematic";
    // The flag is put back before the magnet is switched on, so each refusal has only one possible
    // cause.
    placed.m_AutoCollect = true;
    EXPECT_FALSE(placed.FamiliarCanTarget()) << "flying to the hero by itself";
    placed.m_AutoCollect = false;
    placed.EnableMagnet();
    EXPECT_FALSE(placed.FamiliarCanTarget()) << "pulled by a magnet";
}

} // namespace

namespace {

// A blueprint pickup flies to the hero by itself in the water, and in the hive once dug free;
// anywhere else it is used as the item at once.
TEST_F(PickupSpawnsTest, ABlueprintFliesInTheWaterAndFromHiveDirt)
{
    MakeHero({500.0f, 500.0f});
    // The fixture registers only the Collectible templates, so the flying blueprint's own is added
    // here.
    BlueprintAutoCollect::RegisterTemplate();
    struct Case {
        const char* name;
        ThemeId theme;
        bool dugFree;
        bool flies;
    };
    // The two hive cases differ only in having been dug free, which shows that the theme alone is
    // not enough there.
    const Case cases[] = {
        {"in the water", ThemeId::WATER, false, true},
        {"in the hive, dug free", ThemeId::HIVE, true, true},
        {"in the hive, never in dirt", ThemeId::HIVE, false, false},
        {"among the mushrooms", ThemeId::MUSHROOM, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageController::Theme = c.theme;
        HeroHudLink::Recorder().Clear();
        Collectible& blueprint = *engine::Templates::Instantiate("Blueprint").GetComponent<Collectible>();
        // A non-zero free timer stands for having been dug out, so no dirt has to be built.
        if (c.dugFree) blueprint.freeTimer = 3;
        blueprint.Collect();
        const std::vector<BlueprintAutoCollect*> flying = world.FindComponents<BlueprintAutoCollect>();
        EXPECT_EQ(flying.size(), c.flies ? 1u : 0u);
        // Exactly one of the two happens at once: either a flying blueprint exists and no trail
        // has started, or there is no flight and the trail is already recorded.
        EXPECT_EQ(HeroHudLink::Recorder().trails.size(), c.flies ? 0u : 1u) << "the trail waits for the flight's end";
        for (BlueprintAutoCollect* f : flying) {
            Animated* anim = f->GetObject().GetComponentInChildren<Animated>();
            ASSERT_NE(anim, nullptr);
            EXPECT_EQ(anim->GetCurrentAnimation(), BlueprintAutoCollect::ANIM_SPAWN) << "it pops out";
        }
        // A flight left over from the water or dug-free case would be counted in the next one,
        // where the hive case expects none.
        for (BlueprintAutoCollect* f : flying) engine::Destroy(&f->GetObject());
        engine::Destroy(&blueprint.GetObject());
        StepFixed();
    }
}

} // namespace
