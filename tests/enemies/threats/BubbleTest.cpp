/*
 * Drives bubbles in a small test world and checks what they do from creation to pop: rising, being
 * blown along, refusing or accepting a hit, and letting their contents out. Most tests make a
 * bubble through the fixture, hand it a hit built by hand and then read back world objects, pool
 * counts, log lines or layers. Destruction waits for the end of a frame, so handles are taken
 * before the hit and read after a frame has run. Templates are registered before the bubbles that
 * need them pop, and the hook for the hero's pops is global, so the test that sets it also clears
 * it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/framework/Explosion.hpp"
#include "enemies/threats/Bubble.hpp"
#include "enemies/threats/SpawnFromBubble.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "foundation/camera/CameraController.hpp"
#include "player/hero/Player.hpp"
#include "stage/LevelTracking.hpp"
#include "terrain/water/WaterSource.hpp"

using Item = Bubble::ItemInside;

namespace {
// A bubble room: the camera far above the bubbles' start so none is lost, the pool holding the
// pop and the puff, and a "Fish" stand-in that remembers it was released.
class BubbleTest : public EnemyTest {
protected:
    // These references are initialised in the order they are declared, so an object has to stand
    // above the component added to it.
    engine::SceneObject& cameraObject = world.CreateObject("Main Camera");
    CameraController& camera = cameraObject.AddComponent<CameraController>();
    engine::SceneObject& heroObject = world.CreateObject("Player");
    Player& hero = heroObject.AddComponent<Player>();
    std::unique_ptr<pooltest::PoolScope> pool;
    const engine::Vec3 start{100.0f, 100.0f, 0.0f};

    void SetUp() override
    {
        EnemyTest::SetUp();
        Bubble::RegisterTemplate();
        engine::Templates::Register(std::string(Bubble::kFishTemplate), [](engine::SceneObject& root, const engine::Value&) {
            auto& body = root.AddComponent<engine::Rigidbody>();
            body.SetType(engine::BodyType::DYNAMIC);
            body.SetGravityScale(0.0f);
            SpawnFromBubble& spawn = root.AddComponent<SpawnFromBubble>();
            engine::SceneObject& hurt = root.CreateChild("hurt");
            hurt.SetLayer(engine::Layers::NameToLayer("enemy"));
            spawn.m_ObjectsWithHurtColliders.emplace_back(&hurt);
        });
        // Tests count effects through this pool by name, so an effect that a test counts has to be
        // in this list.
        pool = std::make_unique<pooltest::PoolScope>(world, ::testing::TempDir(), std::vector<std::string>{"bubble pop", "death puff"});
        camera.WIDTH = 200.0f;
        camera.HEIGHT = 120.0f;
        // The camera component is switched off so the view stays where the next line puts it; the
        // height limit for bubbles is worked out from that position.
        camera.SetEnabled(false);
        cameraObject.SetPosition(engine::Vec3{100.0f, 400.0f, -10.0f});
        stage.m_Camera = &camera;
        stage.m_CurrentLevel = &level;
        stage.m_Player = &hero;
    }
    void TearDown() override
    {
        // The stage lets go of the hero and the pool is dropped before the base fixture tears
        // down, because both refer to things in the base's world.
        stage.m_Player = nullptr;
        pool.reset();
        EnemyTest::TearDown();
    }
    // Instantiates the template and then calls Init, which settles the contents. Anything Init
    // depends on, such as the hero's armour, must be set before this call. The returned reference
    // is good until the bubble is destroyed at the end of a frame.
    Bubble& Make(Item item, engine::Vec3 at)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(Bubble::kTemplate, at);
        Bubble& bubble = *object.GetComponent<Bubble>();
        bubble.Init(item);
        return bubble;
    }
    Bubble& Make(Item item) { return Make(item, start); }
    // A wall is 4 wide and the tests set walls 8 apart, so neighbours leave a gap of 4 and a wall
    // on one candidate spot does not reach into the next.
    void Wall(engine::Vec2 at, std::string_view layer = "Solid")
    {
        engine::SceneObject& wall = world.CreateObject("wall");
        wall.SetLayer(engine::Layers::NameToLayer(layer));
        wall.SetPosition(engine::Vec3{at.x, at.y, 0.0f});
        wall.AddComponent<engine::BoxCollider>().SetSize({4.0f, 4.0f});
    }
    // Destruction comes at the end of the frame.
    bool Gone(const engine::Handle<engine::SceneObject>& object)
    {
        // A frame of zero length carries out pending destruction without letting timers move on.
        // It does so for the whole world, so one call settles other popped bubbles too.
        RunFrame(0.0);
        return !object;
    }
    // The released stand-ins still in the world.
    std::vector<engine::SceneObject*> Fishes() const
    {
        std::vector<engine::SceneObject*> out;
        for (SpawnFromBubble* s : world.FindComponents<SpawnFromBubble>()) {
            // An object already marked as destroyed can still be found until the frame ends, so it
            // is left out of the count.
            if (!s->GetObject().IsDestroyed()) out.push_back(&s->GetObject());
        }
        return out;
    }
};
} // namespace

// A fresh bubble holds still for twelve steps, then rises 0.6 a step with a swing of at most 0.1.
TEST_F(BubbleTest, HoldsStillTwelveStepsThenRisesWithASmallSwing)
{
    Bubble& bubble = Make(Item::Nothing);
    // Step is called directly, so exactly the holding steps are used up and the next call is the
    // first that rises.
    for (int i = 0; i < Bubble::kStationarySteps; ++i) bubble.Step();
    EXPECT_FLOAT_EQ(bubble.GetObject().Position().y, start.y);
    EXPECT_FLOAT_EQ(bubble.GetObject().Position().x, start.x);
    for (int i = 1; i <= 50; ++i) {
        const engine::Vec3 before = bubble.GetObject().Position();
        bubble.Step();
        const engine::Vec3 after = bubble.GetObject().Position();
        ASSERT_NEAR(after.y - before.y, 0.6f, 1e-4f) << "step " << i;
        // The extra 1e-5 is for rounding: floats near 100 lie about 7.6e-6 apart, so a swing of
        // exactly 0.1 can come out slightly larger as a difference of two positions.
        ASSERT_LE(std::fabs(after.x - before.x), 0.1f + 1e-5f) << "step " << i;
    }
    bubble.OnDeactivate();
    const float held = bubble.GetObject().Position().y;
    bubble.Step();
    EXPECT_FLOAT_EQ(bubble.GetObject().Position().y, held) << "a deactivated bubble holds";
}

// Gone once more than 120 above the top of the view, not before.
TEST_F(BubbleTest, IsGoneOnceMoreThan120AboveTheView)
{
    // The view's top is the camera's height plus HEIGHT: 400 + 120 + 120 gives 640, so the bubbles
    // start at 639.9 and 640.1. A single step falls within the holding time, so the lower one does
    // not climb over the limit before it is checked.
    const float top = cameraObject.Position().y + camera.HEIGHT + Bubble::kGoneAboveView;
    Bubble& below = Make(Item::Nothing, {100.0f, top - 0.1f, 0.0f});
    Bubble& above = Make(Item::Nothing, {100.0f, top + 0.1f, 0.0f});
    below.Step();
    above.Step();
    const engine::Handle<engine::SceneObject> belowObject(&below.GetObject()), aboveObject(&above.GetObject());
    // This call runs the frame that would remove either bubble, so it has to come before the check
    // on the lower one.
    EXPECT_TRUE(Gone(aboveObject));
    EXPECT_TRUE(belowObject);
}

// The content picks the animations; under the regimented armour a gem bubble holds nothing.
TEST_F(BubbleTest, TheContentPicksItsAnimationsAndTheRegimentedArmourEmptiesGems)
{
    struct Case {
        Item item;
        bool regimented;
        Item holds;
        const char* playing;
    };
    // The fish row wears the regimented armour and still keeps its fish, which shows that the
    // armour does not empty every bubble.
    const Case cases[] = {
        {Item::Nothing, false, Item::Nothing, "grow"},
        {Item::RedGem, false, Item::RedGem, "loop red gem"},
        {Item::PinkGem, false, Item::PinkGem, "loop pink gem"},
        {Item::RedGem, true, Item::Nothing, "grow"},
        {Item::PinkGem, true, Item::Nothing, "grow"},
        {Item::Fish, true, Item::Fish, "loop fish"},
        {Item::Bomb, false, Item::Bomb, "grow bomb"},
        {Item::Water, false, Item::Water, "grow water"},
        {Item::Sponge, false, Item::Sponge, "loop sponge"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.item));
        // The armour goes on before Make, since the contents are decided during Init; changing it
        // afterwards would come too late for this bubble.
        hero.CurrentArmourType = c.regimented ? Player::ArmourType::ARMOUR_REGIMENTED_ARMOUR : Player::ArmourType::ARMOUR_STALWART_PLATE;
        Bubble& bubble = Make(c.item);
        EXPECT_EQ(bubble.m_ItemInside, c.holds);
        EXPECT_EQ(bubble.m_Anim->GetCurrentAnimation(), c.playing);
        // A bubble that grows is harmless until the grow is far enough along.
        EXPECT_EQ(bubble.m_Col->IsEnabled(), Bubble::GrowAnimation(c.holds).empty());
        // The hurting part has to agree with the collider, so a bubble still growing can neither
        // be touched nor hurt.
        EXPECT_EQ(bubble.m_Deadly->IsEnabled(), bubble.m_Col->IsEnabled());
    }
}

// A blocked spot gives the first free one of right, up, left and down, 8 away; none free: unsafe.
TEST_F(BubbleTest, ABlockedSpotTriesTheRingRightUpLeftDown)
{
    struct Case {
        const char* what;
        std::vector<engine::Vec2> walls;   // offsets from the bubble
        bool safe;
        engine::Vec2 answer;
    };
    // Each row after the first adds one wall to the row before, in the order the ring is tried, so
    // the answer moves on by one place. With the centre, right and up blocked, left and down are
    // both free and left wins.
    const Case cases[] = {
        {"free", {}, true, {0, 0}},
        {"in a wall", {{0, 0}}, true, {8, 0}},
        {"right blocked too", {{0, 0}, {8, 0}}, true, {0, 8}},
        {"only left and down free", {{0, 0}, {8, 0}, {0, 8}}, true, {-8, 0}},
        {"only down free", {{0, 0}, {8, 0}, {0, 8}, {-8, 0}}, true, {0, -8}},
        {"enclosed", {{0, 0}, {8, 0}, {0, 8}, {-8, 0}, {0, -8}}, false, {0, 0}},
    };
    float x = 100.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Walls of earlier cases stay in the world. The cases sit at x 200, 300 and so on to 700,
        // far beyond the reach of 8, so old walls cannot change a later answer.
        x += 100.0f;   // each case in its own spot
        const engine::Vec3 at{x, 100.0f, 0.0f};
        // Walls and dirt block alike: the last blocker of each case is dirt.
        for (size_t i = 0; i < c.walls.size(); ++i) {
            Wall({at.x + c.walls[i].x, at.y + c.walls[i].y}, i + 1 == c.walls.size() ? "Dirt" : "Solid");
        }
        // A physics step runs with the new walls in place before the bubble asks what is around
        // it.
        StepFixed();
        Bubble& bubble = Make(Item::Nothing, at);
        // Starts false so that a true result must have been written by the call. In the enclosed
        // case the spot handed back is the one asked for, and the flag alone tells that it is no
        // good.
        bool safe = false;
        const engine::Vec3 spot = bubble.SafeSpawnLocation(at, safe, -1.0f);
        EXPECT_EQ(safe, c.safe);
        EXPECT_FLOAT_EQ(spot.x, at.x + c.answer.x);
        EXPECT_FLOAT_EQ(spot.y, at.y + c.answer.y);
    }
}

// Popped in the open, a fish bubble releases the fish thrown up with its hurting parts harmless for
// 0.3 s; fully enclosed it only puffs.
TEST_F(BubbleTest, AFishComesOutThrownAndHarmlessForAMomentOrTheBubblePuffs)
{
    Bubble& open = Make(Item::Fish);
    Destructible::HitData byHero;
    byHero.player = &hero;
    // The handle is taken while the bubble still exists; after the frame in Gone the reference may
    // not be used, but the handle can still be asked.
    const engine::Handle<engine::SceneObject> openObject(&open.GetObject());
    open.OnHit(byHero);
    EXPECT_TRUE(Gone(openObject));
    ASSERT_EQ(Fishes().size(), 1u);
    engine::SceneObject* fish = Fishes().front();
    const engine::Vec2 v = fish->GetComponent<engine::Rigidbody>()->Velocity();
    EXPECT_FLOAT_EQ(v.y, 150.0f);
    // Both ends are allowed, which together with the whole number check leaves a hundred possible
    // sideways speeds, from -50 to 49.
    EXPECT_GE(v.x, -50.0f);
    EXPECT_LE(v.x, 49.0f);
    EXPECT_EQ(std::floor(v.x), v.x) << "a whole number";
    engine::SceneObject* hurt = fish->FindChild("hurt");
    ASSERT_NE(hurt, nullptr);
    // While harmless, the hurting child sits on the collectible layer instead of the enemy layer.
    EXPECT_EQ(hurt->Layer(), engine::Layers::NameToLayer("collectible"));
    // Twenty frames of 0.02 make 0.4 s, past the 0.3 s of harmlessness, so the layer should be
    // back.
    for (int i = 0; i < 20; ++i) RunFrame(0.02);
    EXPECT_EQ(hurt->Layer(), engine::Layers::NameToLayer("enemy"));
    EXPECT_EQ(pool->Live("bubble pop"), 1);

    const engine::Vec3 shut{400.0f, 100.0f, 0.0f};
    // The centre and all four ring spots are walled, so the search for a free place fails and the
    // fish has nowhere to go.
    for (engine::Vec2 w : {engine::Vec2{0, 0}, {8, 0}, {0, 8}, {-8, 0}, {0, -8}}) Wall({shut.x + w.x, shut.y + w.y});
    StepFixed();
    Bubble& enclosed = Make(Item::Fish, shut);
    const engine::Handle<engine::SceneObject> enclosedObject(&enclosed.GetObject());
    enclosed.OnHit(byHero);
    // The fish from the first half is still in the world, so one is the count that means nothing
    // new was released.
    EXPECT_EQ(Fishes().size(), 1u) << "no second fish";
    EXPECT_EQ(pool->Live("death puff"), 1);
    EXPECT_TRUE(Gone(enclosedObject)) << "the bubble still pops";
}

// Contents whose templates are not built yet puff, and say so once per name.
TEST_F(BubbleTest, AContentWithoutItsTemplatePuffsAndIsReportedOnce)
{
    engine::LogCapture log;
    Destructible::HitData byHero;
    byHero.player = &hero;
    // The two bubbles stand at x 100 and 140. Both must puff while the log gains a single line, so
    // the report is limited by name and the puff is not.
    for (int i = 0; i < 2; ++i) Make(Item::Cog, {100.0f + 40.0f * static_cast<float>(i), 100.0f, 0.0f}).OnHit(byHero);
    EXPECT_EQ(pool->Live("death puff"), 2);
    EXPECT_EQ(log.Count("template 'AutoGear' does not exist"), 1);
}

// What may pop a bubble: the hero always; an upside-down spike; an explosion or the drill machine;
// a source of the hero's only when it sits under the hero.
TEST_F(BubbleTest, OnlyBreakingSourcesAndTheHeroPopIt)
{
    // The first group of flags describes the hit and is turned into components below; pops and
    // byHero are the answers expected from CanPop.
    struct Case {
        const char* what;
        bool hero, source, spike;
        float rotation;
        bool explosion, fromPlayer, underHero;
        bool pops, byHero;
    };
    // A spike counts as upside down close to 180 degrees: 194 is 14 off and pops, 164 is 16 off
    // and does not. The hero's explosion pops as any explosion does, but is not credited to him.
    const Case cases[] = {
        {"the hero's swing", true, false, false, 0, false, false, false, true, true},
        {"no damage source", false, false, false, 0, false, false, false, false, false},
        {"a plain source", false, true, false, 0, false, false, false, false, false},
        {"an upright spike", false, true, true, 0, false, false, false, false, false},
        {"a spike on its side", false, true, true, 90, false, false, false, false, false},
        {"an upside-down spike", false, true, true, 180, false, false, false, true, false},
        {"a spike 14 degrees off upside down", false, true, true, 194, false, false, false, true, false},
        {"a spike 16 degrees off upside down", false, true, true, 164, false, false, false, false, false},
        {"an explosion", false, true, false, 0, true, false, false, true, false},
        {"the hero's source loose in the level", false, true, false, 0, false, true, false, false, false},
        {"the hero's source under the hero", false, true, false, 0, false, true, true, true, true},
        {"the hero's explosion", false, true, false, 0, true, true, false, true, false},
    };
    int comboDigs = 0;
    // The hook lives in a global object and captures a local counter by reference.
    EnemyGearHooks::Get().heroPoppedBubble = [&] { ++comboDigs; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        comboDigs = 0;
        Bubble& bubble = Make(Item::Nothing);
        Destructible::HitData hit;
        // The player is filled in for the direct swing alone. When the hero's source sits under
        // him, CanPop has to find him through the hitter's parent.
        if (c.hero) hit.player = &hero;
        engine::SceneObject& hitter = world.CreateObject("hitter");
        if (c.underHero) hitter.SetParent(&heroObject);
        hitter.SetRotation(c.rotation);
        if (c.source) {
            DoDamage& damage = hitter.AddComponent<DoDamage>();
            damage.m_IsSpike = c.spike;
            damage.m_IsFromPlayer = c.fromPlayer;
        }
        if (c.explosion) hitter.AddComponent<Explosion>();
        hit.hitObject = &hitter;
        bool byHero = false;
        // The question is put first and the same hit is then applied, so the answer and the real
        // outcome are checked against each other.
        EXPECT_EQ(bubble.CanPop(hit, byHero), c.pops);
        // When the bubble does not pop, byHero has no meaning for the test and is not compared.
        if (c.pops) { EXPECT_EQ(byHero, c.byHero); }
        const engine::Handle<engine::SceneObject> object(&bubble.GetObject());
        bubble.OnHit(hit);
        EXPECT_EQ(Gone(object), c.pops);
        // A count of exactly 1 after both calls also shows that asking CanPop does not itself
        // count as a dig.
        EXPECT_EQ(comboDigs, c.pops && c.byHero ? 1 : 0) << "the hero's pop counts as a dig for his combo";
    }
    // Clears the hook before the counter it refers to goes out of scope; a later pop would
    // otherwise write to a dead variable. Failed EXPECT checks do not end the test, so they cannot
    // skip this line.
    EnemyGearHooks::Get().heroPoppedBubble = nullptr;
}

// A water bubble's water keeps running for 0.9 s after the bubble is gone, under the level.
TEST_F(BubbleTest, TheWaterRunsOnForNineTenthsOfASecond)
{
    Bubble& bubble = Make(Item::Water);
    // The bubble is told its level by hand, because that is where its water is expected to hang
    // once it pops.
    bubble.m_TrackCurrentLevel->m_CurrentLevel = &level;
    engine::SceneObject& water = bubble.m_WaterSource->GetObject();
    EXPECT_FALSE(water.ActiveSelf());
    Destructible::HitData byHero;
    byHero.player = &hero;
    const engine::Handle<engine::SceneObject> object(&bubble.GetObject());
    // The water gets its own handle, since its fate is checked apart from the bubble's.
    const engine::Handle<engine::SceneObject> waterObject(&water);
    bubble.OnHit(byHero);
    RunFrame(0.02);
    EXPECT_FALSE(object);
    ASSERT_TRUE(waterObject) << "it outlives the bubble";
    EXPECT_EQ(water.Parent(), &levelObject);
    EXPECT_TRUE(water.ActiveSelf());
    for (int i = 0; i < 40; ++i) RunFrame(0.02);   // 0.82 s in all
    EXPECT_TRUE(water.ActiveSelf());
    // Six more frames bring the total to 47, or 0.94 s, so the checks on either side of this loop
    // bracket the 0.9 s.
    for (int i = 0; i < 6; ++i) RunFrame(0.02);
    EXPECT_FALSE(water.ActiveSelf());
}

// A blown bubble has no colliders for its first eleven moves, goes straight to the target at
// 250 a second and rises the moment it arrives.
TEST_F(BubbleTest, ABlowCarriesItWithoutCollidersForElevenMovesThenItRisesAtOnce)
{
    engine::SceneObject& object = engine::Templates::Instantiate(Bubble::kTemplate, start);
    Bubble& bubble = *object.GetComponent<Bubble>();
    // The blow is set up before Init, which is why Make is not used here. At 250 a second a move
    // of 5 takes a step of 0.02 s, and 100 units take 20 of them.
    bubble.DoBlow({1.0f, 0.0f, 0.0f}, 100.0f);   // 20 moves of 5
    bubble.Init(Item::Nothing);
    EXPECT_TRUE(bubble.m_Blowing);
    EXPECT_FALSE(bubble.m_Col->IsEnabled()) << "a blow runs its first move at once";
    EXPECT_FLOAT_EQ(object.Position().x, start.x + 5.0f);
    // Counting starts at 1 because the first move has already been made by now. The limit of 40,
    // twice the expected number, ends the loop if the bubble never arrives.
    int moves = 1;
    while (bubble.m_Blowing && moves < 40) {
        StepFixed();
        ++moves;
        // Colliders are off for moves 2 to 11 and on from move 12. Arrival switches the state
        // over, so the check is left out once the blow has ended.
        if (bubble.m_Blowing) { EXPECT_EQ(bubble.m_Col->IsEnabled(), moves > 11) << "move " << moves; }
    }
    EXPECT_FALSE(bubble.m_Blowing);
    EXPECT_NEAR(object.Position().x, start.x + 100.0f, 0.2f);
    EXPECT_TRUE(bubble.m_Col->IsEnabled());
    EXPECT_TRUE(bubble.m_Deadly->IsEnabled());
    // With no holding time left the very next step must rise by 0.6, unlike a fresh bubble, which
    // would stand still for twelve steps first.
    EXPECT_EQ(bubble.m_StationaryTime, 0);
    const float y = object.Position().y;
    StepFixed();
    EXPECT_NEAR(object.Position().y, y + 0.6f, 1e-4f);
}

// A released creature whose template lacks the release component is still let out, with one line.
TEST_F(BubbleTest, ACreatureWithoutTheReleaseComponentIsLoggedAndReleased)
{
    // Registers a creature with a body and nothing else. Gravity is left alone here, which does
    // not matter because no frame or step runs between the pop and the checks.
    engine::Templates::Register(std::string(Bubble::kSpongeGlubbTemplate), [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<engine::Rigidbody>().SetType(engine::BodyType::DYNAMIC);
    });
    engine::LogCapture log;
    Bubble& bubble = Make(Item::Sponge, {300.0f, 100.0f, 0.0f});
    Destructible::HitData byHero;
    byHero.player = &hero;
    bubble.OnHit(byHero);
    EXPECT_EQ(log.Count("has no SpawnFromBubble; released as it is"), 1);
    int sponges = 0;
    // Without the release component Fishes cannot find this creature, so it is looked up through
    // its body and picked out by the name its template gives to copies.
    for (engine::Rigidbody* body : world.FindComponents<engine::Rigidbody>()) {
        const engine::Vec3 p = body->GetObject().Position();
        if (body->GetObject().Name() == "SpongeGlubb(Clone)") {
            ++sponges;
            EXPECT_NEAR(p.x, 300.0f, 1e-3f);
            EXPECT_NEAR(p.y, 100.0f - Bubble::kSpongeBelow, 1e-3f) << "a little below the spot";
            EXPECT_FLOAT_EQ(body->Velocity().y, 150.0f);
        }
    }
    EXPECT_EQ(sponges, 1);
    // A puff stands for contents that could not come out, so there must be none here although a
    // line was logged.
    EXPECT_EQ(pool->Live("death puff"), 0);
}

namespace {
// A released creature's marks as the bubble leaves them, and whether it was already marked as
// spawned when its release event ran.
class BubbleTestMarks : public engine::Component, public IReleasedFromBubble {
public:
    void SetSpawned(bool spawned) override { m_Spawned = spawned; }
    void SetInvulnerableTimer(int steps) override { m_Invulnerable = steps; }
    void SetDestroyOnReset(bool destroy) override { m_DestroyOnReset = destroy; }
    bool m_Spawned = false;
    int m_Invulnerable = 0;
    bool m_DestroyOnReset = false;
    // Stays -1 if the release event did not run at all; 0 means it ran before the creature was
    // marked as spawned, 1 means after.
    int m_SpawnedAtRelease = -1;
};

// Has no behaviour of its own; carrying the interface is what makes its object a bubble breaker.
class BubbleTestCrab : public engine::Component, public IBreaksBubbles {};

// Registers a creature whose release event copies the spawned mark at that moment, so the order of
// marking and release can be read afterwards.
void BubbleTestRegisterMarked(std::string_view name)
{
    engine::Templates::Register(std::string(name), [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<engine::Rigidbody>().SetType(engine::BodyType::DYNAMIC);
        root.GetComponent<engine::Rigidbody>()->SetGravityScale(0.0f);
        BubbleTestMarks& marks = root.AddComponent<BubbleTestMarks>();
        SpawnFromBubble& spawn = root.AddComponent<SpawnFromBubble>();
        // Capturing the marks by reference works because they sit on the same object as the event
        // that uses them.
        spawn.m_BubbleCreationEvent.Add([&marks] { marks.m_SpawnedAtRelease = marks.m_Spawned ? 1 : 0; });
    });
}
} // namespace

// Each creature is marked through its release interface: the fish spawned and invulnerable for 4
// steps before it is let go, the frog and the sponge spawned after, the spike ball destroyed on reset.
TEST_F(BubbleTest, ReleasedCreaturesCarryTheirMarks)
{
    struct Case {
        const char* what;
        Item item;
        std::string_view templateName;
        bool spawned;
        int invulnerable;
        bool destroyOnReset;
        int spawnedAtRelease;
    };
    // The fish is the one row with 1 in the last column, as it is marked before its event. The
    // spike ball is not marked as spawned at all, so its 0 does not speak about order.
    const Case cases[] = {
        {"fish", Item::Fish, Bubble::kFishTemplate, true, 4, false, 1},
        {"frog", Item::Frog, Bubble::kTadvoltTemplate, true, 0, false, 0},
        {"sponge", Item::Sponge, Bubble::kSpongeGlubbTemplate, true, 0, false, 0},
        {"spike ball", Item::SpikeBall, Bubble::kSpikeBallTemplate, false, 0, true, 0},
    };
    Destructible::HitData byHero;
    byHero.player = &hero;
    float x = 100.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BubbleTestRegisterMarked(c.templateName);
        x += 60.0f;
        Make(c.item, {x, 100.0f, 0.0f}).OnHit(byHero);
        BubbleTestMarks* marks = nullptr;
        for (BubbleTestMarks* m : world.FindComponents<BubbleTestMarks>()) {
            // Creatures from earlier rows are still in the world, so the template's name decides
            // which marks belong to this row.
            if (!m->GetObject().IsDestroyed() && m->GetObject().TemplateName() == c.templateName) marks = m;
        }
        // An ASSERT is used because the lines below read through the pointer.
        ASSERT_NE(marks, nullptr) << "let out";
        EXPECT_EQ(marks->m_Spawned, c.spawned);
        EXPECT_EQ(marks->m_Invulnerable, c.invulnerable);
        EXPECT_EQ(marks->m_DestroyOnReset, c.destroyOnReset);
        EXPECT_EQ(marks->m_SpawnedAtRelease, c.spawnedAtRelease) << "marked before or after its release event";
    }
}

// A creature without the release interface is let out unmarked, with one line per template.
TEST_F(BubbleTest, AReleaseWithoutItsMarksInterfaceIsReportedOnce)
{
    engine::Templates::Register(std::string(Bubble::kTadvoltTemplate), [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<engine::Rigidbody>().SetType(engine::BodyType::DYNAMIC);
        // The release component is present, so Fishes can count these creatures; just the marks
        // interface is left out.
        root.AddComponent<SpawnFromBubble>();
    });
    engine::LogCapture log;
    Destructible::HitData byHero;
    byHero.player = &hero;
    for (int i = 0; i < 2; ++i) Make(Item::Frog, {160.0f + 60.0f * static_cast<float>(i), 100.0f, 0.0f}).OnHit(byHero);
    EXPECT_EQ(Fishes().size(), 2u) << "both let out";
    EXPECT_EQ(log.Count("'Tadvolt' has no IReleasedFromBubble"), 1);
}

// A bubble breaker (the giant crab) pops a bubble with any damage source, itself or through a part.
TEST_F(BubbleTest, ABubbleBreakerPopsItThroughItsParts)
{
    engine::SceneObject& crab = world.CreateObject("crab");
    crab.AddComponent<BubbleTestCrab>();
    engine::SceneObject& claw = crab.CreateChild("claw");
    // The damage source is on the claw and the breaker interface on its parent, so CanPop has to
    // look further than the object that hit.
    claw.AddComponent<DoDamage>();
    Destructible::HitData hit;
    hit.hitObject = &claw;
    // Starts true so that the false expected below must have been written by CanPop.
    bool byHero = true;
    EXPECT_TRUE(Make(Item::Nothing).CanPop(hit, byHero));
    EXPECT_FALSE(byHero);
    // The same kind of damage source with no breaker above it must fail, which shows that the crab
    // and not the claw's damage made the difference.
    engine::SceneObject& loose = world.CreateObject("loose claw");
    loose.AddComponent<DoDamage>();
    hit.hitObject = &loose;
    EXPECT_FALSE(Make(Item::Nothing).CanPop(hit, byHero));
}
