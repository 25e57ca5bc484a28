// Follow items: the pick-up gate, following the hero's recorded path, spreading at a standstill
// (not past a ledge), hiding and the reappear, and the hit-falls that schedule a break.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "foundation/anim/Animated.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/core/Random.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "items/follow/ItemFollow.hpp"
#include "items/ItemsInstall.hpp"
#include "items/ItemsServices.hpp"
#include "items/follow/Keyhole.hpp"
#include "items/follow/Chest.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/doors/PathDoor.hpp"
#include "player/hero/links/HeroChestLinks.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"
#include "terrain/objects/InsideWallSecret.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "player/hero/PlayerSorting.hpp"
#include "items/ItemsTestSupport.hpp"
#include "save/DifficultySettings.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "player/hero/links/HeroRelicLink.hpp"
#include "stage/LevelTracking.hpp"
#include "stage/portals/Teleportable.hpp"
#include <map>

namespace {

using FT = ItemFollow::TYPE;

// Shared fixture for the follow item tests. The constructor builds the inventory and registers the
// item templates, PlaceHero supplies the hero, and a test then drives the world step by step. The
// destructor undoes the static state that would otherwise leak into the next test.
class ItemFollowTest : public itemstest::ItemsTest {
protected:
    ItemFollowTest()
    {
        inv = &MakeInventory();
        ItemFollow::RegisterTemplates();
    }
    ~ItemFollowTest() override
    {
        // Difficulty features and the session pointer are static and outlive the fixture. The
        // session a test installs is a local of its body or a member of a derived fixture, so the
        // pointer must be cleared once the test is over.
        DifficultySettings::SetFeature(DifficultySettings::ID::FOLLOW_KEYS_BREAK_IN_ONE_HIT, false);
        DifficultySettings::SetFeature(DifficultySettings::ID::FOLLOW_EGGS_BREAK_IN_ONE_HIT, false);
        SaveContext::SetSession(nullptr);
    }

    // A hero held in place by the test (its own physics off), facing right.
    Player& PlaceHero(engine::Vec2 at)
    {
        // Tests that loop over cases call this once per case, and m_Hero then names the newest
        // hero. Such a loop has to destroy the old hero through m_Hero before placing the next,
        // because the pointer is overwritten here.
        Player& hero = MakeHero(at);
        stage->m_Player = &hero;
        // With simulation off, gravity and contacts no longer move the hero, so its position
        // changes only when a test sets it. The step counts and distances below depend on that.
        if (auto* body = hero.GetObject().GetComponent<engine::Rigidbody>()) body->SetSimulated(false);
        m_Hero = &hero;
        return hero;
    }

    void MoveHero(engine::Vec2 to) { m_Hero->GetObject().SetPosition(engine::Vec3{to.x, to.y, 0.0f}); }

    // A solid floor whose top is y = top, from left to right.
    void MakeFloor(float left, float right, float top = 0.0f)
    {
        engine::SceneObject& floor = world.CreateObject("floor");
        floor.SetLayer(engine::Layers::kDefault);
        // The box is 20 high and centred 10 below the requested top, so its upper edge lands
        // exactly on top. For left -12, right 200 and top 600 the centre is (94, 590), the width
        // 212, and the box spans y 580 to 600.
        floor.SetPosition(engine::Vec3{(left + right) * 0.5f, top - 10.0f, 0.0f});
        floor.AddComponent<engine::Rigidbody>().SetType(engine::BodyType::STATIC);
        floor.AddComponent<engine::BoxCollider>().SetSize({right - left, 20.0f});
    }

    ItemFollow& Spawn(const char* name, engine::Vec2 at)
    {
        // The item starts loose: it joins the chain when the test calls PickUp or when a hero
        // standing on it touches it. The returned reference belongs to the scene object and is
        // dead once that object is destroyed.
        engine::SceneObject* o = Inventory::SpawnKey(name, {at.x, at.y, 0.0f}, false);
        EXPECT_NE(o, nullptr);
        return *o->GetComponent<ItemFollow>();
    }

    void Steps(int n)
    {
        // Each frame advances by exactly one fixed delta, so the counts used in the tests can be
        // read as fixed steps rather than as rendered frames of varying length.
        for (int i = 0; i < n; ++i) world.RunFrame(engine::Time::FixedDeltaTime());
    }

    // Steps until the condition holds; the number of steps taken (limit + 1 when it never held).
    int StepsUntil(const std::function<bool()>& done, int limit)
    {
        // The condition is tested after each step, never before the first, so a condition that
        // already holds still gives 1. It runs once per step, which lets a caller do per-step
        // bookkeeping inside it, as the jump sound test does.
        for (int i = 1; i <= limit; ++i) {
            world.RunFrame(engine::Time::FixedDeltaTime());
            if (done()) return i;
        }
        // One past the limit makes a plain "at most limit" assertion fail on a timeout, with no
        // separate flag needed.
        return limit + 1;
    }

    // Both pointers are borrowed: the inventory is the one made in the constructor, and the hero
    // is the latest one from PlaceHero.
    Inventory* inv = nullptr;
    Player* m_Hero = nullptr;
};

TEST_F(ItemFollowTest, TemplatesAndSpawnsByLowerCaseName)
{
    struct Case {
        const char* name;
        FT type;
    };
    // Mixed case checks that the lookup ignores case, and the last entry checks the fallback: an
    // unknown name gives a metal key instead of null.
    const Case cases[] = {
        {"key_metal", FT::KEY_METAL},   {"KEY_WOOD", FT::KEY_WOOD},         {"Key_Glass", FT::KEY_GLASS},
        {"key_skeleton", FT::KEY_SKELETON}, {"key_relic", FT::KEY_RELIC}, {"key_zirovemare", FT::KEY_ZIROVEMARE},
        {"key_genie_cage", FT::KEY_GENIE_CAGE}, {"no such key", FT::KEY_METAL},
    };
    for (const Case& c : cases) {
        // A z of 9 goes in and 0 must come out, so the spawn flattens the depth whatever the
        // caller passes.
        engine::SceneObject* o = Inventory::SpawnKey(c.name, {3.0f, 4.0f, 9.0f}, false);
        ASSERT_NE(o, nullptr) << c.name;
        ASSERT_NE(o->GetComponent<ItemFollow>(), nullptr) << c.name;
        EXPECT_EQ(o->GetComponent<ItemFollow>()->m_Type, c.type) << c.name;
        EXPECT_FLOAT_EQ(o->Position().z, 0.0f) << c.name;
    }
    struct EggCase {
        const char* name;
        FT type;
        int falls;
    };
    // The falls column is the number of hits an item survives up to and including the one that
    // breaks it. The hit-fall test further down plays this out: a plain egg goes on its third hit,
    // a glass egg on its first.
    for (const EggCase& c : {EggCase{"egg", FT::EGG, 3}, EggCase{"Egg_Glass", FT::EGG_GLASS, 1},
                             EggCase{"egg_zirovemare", FT::EGG_ZIROVEMARE, 1}, EggCase{"", FT::EGG, 3}}) {
        engine::SceneObject* o = Inventory::SpawnEgg(c.name, {});
        ASSERT_NE(o, nullptr) << c.name;
        EXPECT_EQ(o->GetComponent<ItemFollow>()->m_Type, c.type) << c.name;
        EXPECT_EQ(o->GetComponent<ItemFollow>()->m_TotalFallsAllowed, c.falls) << c.name;
    }
    engine::SceneObject* bomb = Inventory::SpawnBomb({}, true);
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(bomb->GetComponent<ItemFollow>()->m_Type, FT::BOMB);
    // A bomb spawned with true starts with the same loose count as a hopped item, so it has to
    // wait out the hop gate before it can be taken.
    EXPECT_EQ(bomb->GetComponent<ItemFollow>()->m_NotAttachedTimer, ItemFollow::kHoppedLooseCount);
}

TEST_F(ItemFollowTest, PickUpGateAfterDropHopAndFreshSpawn)
{
    PlaceHero({500.0f, 500.0f});   // far away: nothing is touched by the hero here
    inv->SetMaxFollowItems(3);
    struct Case {
        const char* name;
        std::function<void(ItemFollow&)> prepare;
        int stepsBeforePickUp;
    };
    // The last column is the first step on which PickUp succeeds. A fresh item can be taken at
    // once, a dropped one is refused through step 59 and taken at 60, and a hopped one is refused
    // through step 40 and taken at 41.
    const Case cases[] = {
        {"fresh", [](ItemFollow&) {}, 0},
        {"dropped", [this](ItemFollow& f) {
             // A fatal assertion inside a lambda leaves just the lambda, so a failure here is
             // reported but the loop over the cases still goes on.
             ASSERT_TRUE(f.PickUp(false, false));
             inv->DropFollowItem(false, f, true, false);
         }, 60},
        {"hopped", [](ItemFollow& f) { f.HopWhenSpawned(50.0f, 0.0f); }, 41},
    };
    for (const Case& c : cases) {
        ItemFollow& f = Spawn("key_metal", {0.0f, 0.0f});
        c.prepare(f);
        if (c.stepsBeforePickUp > 0) {
            Steps(c.stepsBeforePickUp - 1);
            // The refused attempt must not disturb the loose count, since a single further step
            // has to be enough to open the gate.
            EXPECT_FALSE(f.PickUp(false, false)) << c.name << ": one step early";
            Steps(1);
        }
        EXPECT_TRUE(f.PickUp(false, false)) << c.name;
        EXPECT_EQ(f.m_NotAttachedTimer, 0) << c.name;
        // The newest item sits at the front of the chain. Later tests rely on this order when they
        // work out which key is used first or which sorting order an item gets.
        EXPECT_EQ(inv->FollowItems().front(), &f) << c.name;
        // Dropping the item empties the chain again, so the next case starts without earlier
        // members.
        inv->DropFollowItem(false, f, true, false);
    }
}

TEST_F(ItemFollowTest, PickUpRefusedWhileHeroHidesOrItemBreaks)
{
    Player& hero = PlaceHero({500.0f, 500.0f});
    ItemFollow& f = Spawn("key_wood", {0.0f, 0.0f});
    // With the hero inside a warp door the plain pick-up is refused, while the second argument set
    // to true gets past that check.
    hero.m_InsideWarpDoor = true;
    EXPECT_FALSE(f.PickUp(false, false));
    EXPECT_TRUE(f.PickUp(false, true)) << "the bypass ignores the hiding hero";
    inv->DropFollowItem(false, f, true, false);
    hero.m_InsideWarpDoor = false;
    // A second key is needed here. The first was just dropped, so its restarted loose count would
    // refuse the pick-up by itself and hide whether the pending break does.
    ItemFollow& g = Spawn("key_wood", {0.0f, 0.0f});
    g.m_ItemWillBreak = 1;
    EXPECT_FALSE(g.PickUp(false, false));
    EXPECT_TRUE(inv->FollowItems().empty());
}

TEST_F(ItemFollowTest, RecordedPositionRoundsHalvesToEvenThenSixBelow)
{
    struct Case {
        float x, y;
        int rx, ry;
    };
    // Worked through for the first two cases: 2.5 rounds to 2 and 3.5 to 4, then 4 - 6 = -2; with
    // the inputs swapped, 3.5 rounds to 4 and 2.5 to 2, then 2 - 6 = -4. The last case takes -1.5
    // to -2 and on to -8. Rounding halves upward would give 3 for the first x.
    for (const Case& c : {Case{2.5f, 3.5f, 2, -2}, Case{3.5f, 2.5f, 4, -4}, Case{-0.5f, 10.4f, 0, 4},
                          Case{7.6f, -1.5f, 8, -8}}) {
        const ItemFollow::Point p = ItemFollow::RecordedPosition({c.x, c.y});
        EXPECT_EQ(p.x, c.rx) << c.x;
        EXPECT_EQ(p.y, c.ry) << c.y;
    }
}

TEST_F(ItemFollowTest, TrailsTheHeroByItsDelayThenSpreadsAfterTwelveIdleSteps)
{
    MakeFloor(-200.0f, 400.0f);
    Player& hero = PlaceHero({0.0f, 9.0f});
    // The hero stands at y 9 and its recorded point is 6 lower, so 3 is the height the item will
    // be asked to follow. Spawning it there means walking changes x alone.
    ItemFollow& f = Spawn("key_metal", {0.0f, 3.0f});
    Steps(5);   // settle on the floor
    ASSERT_EQ(f.m_NotAttachedTimer, 0) << "the hero's touch took it";
    ASSERT_EQ(f.m_FrameDelay, 10);
    // Walk right a unit per step: the item sits on the point recorded nine steps before.
    for (int i = 1; i <= 40; ++i) {
        // Whole-unit moves pass through the rounding of the recorded points without loss, so the
        // lag can be read directly from x.
        MoveHero({static_cast<float>(i), 9.0f});
        Steps(1);
    }
    // With a delay of 10 the item is nine recorded points behind: the hero is at 40 after the last
    // step, and 40 - 9 = 31.
    EXPECT_NEAR(f.GetObject().Position().x, 31.0f, 0.01f);
    EXPECT_NEAR(f.GetObject().Position().y, 3.0f, 0.01f);
    EXPECT_FALSE(f.m_Spreading);
    // Standing still: the 12th idle step starts the spread.
    Steps(11);
    EXPECT_FALSE(f.m_Spreading);
    Steps(1);
    EXPECT_TRUE(f.m_Spreading);
    // It settles behind the hero (facing right: to the left), at delay × 1.5 + 5, 1.5 a step at most.
    ASSERT_TRUE(hero.IsFacingRight());
    // The spread target is 10 × 1.5 + 5 = 20 behind the hero, so at x = 20. From 31 that is 11
    // units, or eight steps at 1.5 each; the 60 steps leave plenty over, and the loop also proves
    // that no single step goes faster.
    float last = f.GetObject().Position().x;
    for (int i = 0; i < 60; ++i) {
        Steps(1);
        const float x = f.GetObject().Position().x;
        EXPECT_LE(std::abs(x - last), 1.5f + 1e-3f);
        last = x;
    }
    EXPECT_NEAR(last, 40.0f - 20.0f, 0.01f);
    // The hero moves on: the spread ends and the ease back begins.
    MoveHero({41.0f, 9.0f});
    Steps(1);
    EXPECT_FALSE(f.m_Spreading);
    // Ending the spread restarts the no-spreading timer at 0, which is where the ease back to the
    // trail begins.
    EXPECT_EQ(f.m_NoSpreadingTimer, 0);
}

TEST_F(ItemFollowTest, SpreadStopsAtALedgeButNotOnOpenGround)
{
    struct Case {
        float floorLeft;
        float minX, maxX;   // where the spread ends
    };
    // The second range is wide because the item moves in steps of 1.5. From 0 it visits -6, -7.5
    // and -9, and the probe loses the floor below -8, so the item may rest at -7.5 or at -9
    // depending on when the check falls.
    const Case cases[] = {
        {-200.0f, -20.01f, -19.99f},   // open ground: the spot behind the hero
        {-12.0f, -9.01f, -7.4f},       // the left probe (5 out, radius 1) leaves the floor past x = -8
    };
    float top = 0.0f;
    for (const Case& c : cases) {
        // Floors are 20 thick and 300 apart, so neither the hero nor the item of one case can
        // touch the floor of the other.
        top += 300.0f;   // each case on its own floor
        MakeFloor(c.floorLeft, 200.0f, top);
        PlaceHero({0.0f, top + 9.0f});
        ItemFollow& f = Spawn("key_metal", {0.0f, top + 3.0f});
        Steps(3);
        ASSERT_EQ(f.m_NotAttachedTimer, 0) << "the hero's touch took it";
        // SnapToPlayer puts the item on the hero's recorded point and starts the spread at once,
        // which spares the twelve idle steps. The 20 units to the open-ground spot then take 14
        // steps of the 40.
        f.SnapToPlayer();
        ASSERT_TRUE(f.m_Spreading);
        Steps(40);
        EXPECT_GE(f.GetObject().Position().x, c.minX) << c.floorLeft;
        EXPECT_LE(f.GetObject().Position().x, c.maxX) << c.floorLeft;
        // The chain and the hero both go before the next case places a new hero, and the extra
        // step lets the destruction take effect.
        inv->DestroyAllFollowItems();
        engine::Destroy(&m_Hero->GetObject());
        Steps(1);
    }
}

TEST_F(ItemFollowTest, HidesWithTheHeroAndSnapsBackEighteenStepsAfter)
{
    MakeFloor(-200.0f, 200.0f);
    Player& hero = PlaceHero({0.0f, 9.0f});
    ItemFollow& f = Spawn("key_metal", {0.0f, 3.0f});
    Steps(3);
    ASSERT_EQ(f.m_NotAttachedTimer, 0) << "the hero's touch took it";
    // The warp door flag alone sets the hiding off. Dropping is refused from this moment, before
    // the animation has ended and m_Hidden is set.
    hero.m_InsideWarpDoor = true;
    EXPECT_FALSE(f.CanBeDropped());
    ASSERT_LE(StepsUntil([&] { return f.m_Hidden; }, 60), 60) << "the hide animation ends in hiding";
    EXPECT_FALSE(inv->DropLastFollowItem(true)) << "a hidden item cannot be dropped";
    MoveHero({30.0f, 9.0f});
    Steps(1);
    EXPECT_NEAR(f.GetObject().Position().x, 30.0f, 0.01f) << "a hidden item rides with the hero";
    hero.m_InsideWarpDoor = false;
    // The count is exact: the item stays hidden for 17 steps after the hero is back and shows on
    // the 18th.
    EXPECT_EQ(StepsUntil([&] { return !f.m_Hidden; }, 40), 18);
    EXPECT_TRUE(f.m_Spreading) << "it reappears spreading from the hero's recorded position";
    // The hero is at (30, 9), so the recorded point is (30, 3). The item restarts from there and
    // not from the place where it went into hiding.
    EXPECT_EQ(f.m_Target, ItemFollow::RecordedPosition({30.0f, 9.0f}));
    EXPECT_TRUE(f.CanBeDropped());
}

TEST_F(ItemFollowTest, HitFallsScheduleTheBreakByType)
{
    // The one-hit features belong to the nightmare mode, in a run stage.
    savetest::FakeSession session;
    session.stage = 1;
    session.SetGameMode(ISessionState::GameMode::ZIROVEMARE);
    SaveContext::SetSession(&session);
    PlaceHero({500.0f, 500.0f});
    struct Case {
        const char* name;
        bool isEgg;
        DifficultySettings::ID feature;
        bool featureOn;
        int breaksOnHit;    // 0: not within five hits
        int cracksBefore;   // crack states shown before the break
    };
    using D = DifficultySettings::ID;
    // For the plain egg, hits one and two each add a crack and hit three schedules the break,
    // which gives 3 and 2. With its feature on, the first hit schedules the break and no crack
    // appears. A metal key with the feature off survives all five hits, shown as 0.
    const Case cases[] = {
        {"egg", true, D::FOLLOW_EGGS_BREAK_IN_ONE_HIT, false, 3, 2},
        {"egg", true, D::FOLLOW_EGGS_BREAK_IN_ONE_HIT, true, 1, 0},
        {"egg_glass", true, D::FOLLOW_EGGS_BREAK_IN_ONE_HIT, false, 1, 0},
        {"key_glass", false, D::FOLLOW_KEYS_BREAK_IN_ONE_HIT, false, 1, 0},
        {"key_metal", false, D::FOLLOW_KEYS_BREAK_IN_ONE_HIT, false, 0, 0},
        {"key_metal", false, D::FOLLOW_KEYS_BREAK_IN_ONE_HIT, true, 1, 0},
        {"key_zirovemare", false, D::FOLLOW_KEYS_BREAK_IN_ONE_HIT, true, 1, 0},
    };
    for (const Case& c : cases) {
        DifficultySettings::SetFeature(c.feature, c.featureOn);
        engine::SceneObject* o = c.isEgg ? Inventory::SpawnEgg(c.name, {}) : Inventory::SpawnKey(c.name, {}, false);
        ItemFollow& f = *o->GetComponent<ItemFollow>();
        int brokeOn = 0;
        for (int hit = 1; hit <= 5 && brokeOn == 0; ++hit) {
            // Writing the loose count directly reopens the pick-up gate, so the item can be taken
            // again at once instead of waiting out the 60 steps a drop imposes. No world step runs
            // in this loop.
            f.m_NotAttachedTimer = ItemFollow::kNewItemLooseCount;
            ASSERT_TRUE(f.PickUp(false, false)) << c.name << " hit " << hit;
            ASSERT_TRUE(inv->DropLastFollowItem(true)) << c.name;
            // The drop restarts the loose count at 1; a value of 0 is kept for items in the chain.
            EXPECT_EQ(f.m_NotAttachedTimer, 1);
            // A break is scheduled by the hit, not carried out by it: the item still exists here
            // and m_ItemWillBreak has merely become positive. That is why its state can still be
            // read after the loop.
            if (f.m_ItemWillBreak > 0) brokeOn = hit;
        }
        EXPECT_EQ(brokeOn, c.breaksOnHit) << c.name << " feature " << c.featureOn;
        EXPECT_EQ(f.m_BrokenState, c.cracksBefore) << c.name;
        DifficultySettings::SetFeature(c.feature, false);
    }
}

TEST_F(ItemFollowTest, CrackSuffixIsHiddenFromTheAnimationName)
{
    PlaceHero({500.0f, 500.0f});
    ItemFollow& egg = *Inventory::SpawnEgg("egg", {})->GetComponent<ItemFollow>();
    ASSERT_TRUE(egg.PickUp(false, false));
    // One hit takes a plain egg to its first crack state, which is what adds the suffix to the
    // animations played from here on.
    ASSERT_TRUE(inv->DropLastFollowItem(true));
    EXPECT_EQ(egg.m_BrokenState, 1);
    EXPECT_EQ(egg.GetAnimation(), "crack");
    egg.PlayAnimation("idle");
    // PlayAnimation picks the cracked variant by adding the state number, and GetAnimation strips
    // it again. Code that compares GetAnimation with a plain name therefore works for whole and
    // cracked items alike.
    EXPECT_EQ(egg.m_Anim->GetCurrentAnimation(), "idle broken 1");
    EXPECT_EQ(egg.GetAnimation(), "idle");
    egg.PlayAnimation("break");
    EXPECT_EQ(egg.m_Anim->GetCurrentAnimation(), "break") << "the break plays without the suffix";
}

TEST_F(ItemFollowTest, ShiftMovesTheTrailByWholeUnitsTowardZero)
{
    PlaceHero({0.0f, 9.0f});
    ItemFollow& f = Spawn("key_metal", {0.0f, 3.0f});
    ASSERT_TRUE(f.PickUp(false, false));
    f.m_PlayerPos = {{1, 2}, {3, 4}};
    f.m_Target = {5, 6};
    f.m_Target_last = {7, 8};
    // The offset is cut toward zero, so 10.7 becomes 10 and -3.9 becomes -3, and z plays no part.
    // The point (1, 2) moves to (11, -1). Rounding to nearest, as recording does, would give 11
    // and -4 as the offset and put the trail one unit off in both directions.
    f.ShiftPositions({10.7f, -3.9f, 2.0f});
    EXPECT_EQ(f.m_PlayerPos[0], (ItemFollow::Point{11, -1}));
    EXPECT_EQ(f.m_PlayerPos[1], (ItemFollow::Point{13, 1}));
    EXPECT_EQ(f.m_Target, (ItemFollow::Point{15, 3}));
    EXPECT_EQ(f.m_Target_last, (ItemFollow::Point{17, 5}));
}

TEST_F(ItemFollowTest, DestroyAndDeactivateLeaveTheChain)
{
    PlaceHero({500.0f, 500.0f});
    inv->SetMaxFollowItems(2);
    ItemFollow& a = Spawn("key_metal", {});
    ItemFollow& b = Spawn("key_wood", {});
    ASSERT_TRUE(a.PickUp(false, false));
    ASSERT_TRUE(b.PickUp(false, false));
    // Deactivate takes the item out of the chain at once, and the item behind it stays.
    // DestroyItem is checked one step later, after the object's destruction has gone through.
    a.Deactivate();
    EXPECT_TRUE(a.m_Deactivated);
    EXPECT_EQ(inv->FollowItems(), std::vector<ItemFollow*>{&b});
    EXPECT_FALSE(a.PickUp(false, false)) << "a deactivated item takes no part";
    b.DestroyItem();
    Steps(1);
    EXPECT_TRUE(inv->FollowItems().empty());
}

} // namespace

namespace {

TEST_F(ItemFollowTest, ChainSortsBehindTheHeroOnItsLayerAndSwitchesForTheTunnel)
{
    // The links connect the hero's sorting to the chain; without them a change of the hero's layer
    // would have no path to the follow items.
    ItemsInstall::InstallLinks();
    Player& hero = PlaceHero({500.0f, 500.0f});
    inv->SetMaxFollowItems(3);
    std::vector<ItemFollow*> chain;
    for (const char* name : {"key_metal", "key_wood", "key_glass"}) {
        chain.push_back(&Spawn(name, {}));
        ASSERT_TRUE(chain.back()->PickUp(false, false));
    }
    auto* sorting = dynamic_cast<PlayerSorting*>(hero.Sorting());
    ASSERT_NE(sorting, nullptr);
    sorting->SetSortingLayer("Effects", 30, true);
    auto spriteOf = [](ItemFollow* f) { return f->m_SpriteObject->GetComponent<engine::SpriteRenderer>(); };
    // Front first: the chain is the last picked up first; three items: 30 + 2 × (3 − i) − 8.
    const std::vector<ItemFollow*> front = inv->FollowItems();
    // Worked out with i counted from 0: 30 + 2 × 3 - 8 = 28 for the front item, then 26 and 24.
    // Items lie two apart and all of them below the hero's 30, so the whole chain draws behind the
    // hero.
    const int expected[] = {28, 26, 24};
    for (size_t i = 0; i < front.size(); ++i) {
        EXPECT_EQ(spriteOf(front[i])->SortingOrder(), expected[i]) << i;
        EXPECT_EQ(spriteOf(front[i])->SortingLayerName(), "Effects") << i;
    }
    // The third argument decides whether the chain is sorted along with the hero. With false the
    // hero changes layer alone, which is why the front item still has 28.
    sorting->SetSortingLayer("Default", 0, false);
    EXPECT_EQ(spriteOf(front[0])->SortingOrder(), 28) << "asked not to, the chain keeps its order";
    inv->SetFollowItemState(true);
    for (ItemFollow* f : chain) EXPECT_EQ(spriteOf(f)->SortingLayerName(), "Effects");
    inv->SetFollowItemState(false);
    for (ItemFollow* f : chain) EXPECT_EQ(spriteOf(f)->SortingLayerName(), "Default");
    // The hook is static, so it is cleared here rather than left to call into this test's
    // inventory after the test has ended.
    PlayerSorting::ResortFollowItems = nullptr;
}

} // namespace

namespace {

TEST_F(ItemFollowTest, KeyAndBombPickupsGiveAFollowItemAtOnce)
{
    Collectible::RegisterTemplates();
    PlaceHero({500.0f, 500.0f});
    struct Case {
        const char* pickup;
        const char* objectName;   // as a level names it
        FT gives;
    };
    // The pickup column names the template to instantiate and the second the name the object
    // carries in a level. A clone suffix must not stop the match, and an unrecognised key name
    // falls back to metal.
    const Case cases[] = {
        {"Key_metal", "Key_metal", FT::KEY_METAL},
        {"Key_wood", "Key_wood(Clone)", FT::KEY_WOOD},
        {"Key_glass", "Key_glass", FT::KEY_GLASS},
        {"Key_zirovemare", "Key_zirovemare", FT::KEY_ZIROVEMARE},
        {"Key_metal", "Key_rusty", FT::KEY_METAL},   // an unknown key name still gives a key
        {"Bomb_collectible", "Bomb_collectible", FT::BOMB},
    };
    for (const Case& c : cases) {
        engine::SceneObject& o = engine::Templates::Instantiate(c.pickup, {20.0f, 40.0f, 0.0f});
        // The rename comes before Collect, so that Collect sees the object under its level name.
        o.SetName(c.objectName);
        o.GetComponent<Collectible>()->Collect();
        const std::vector<ItemFollow*> chain = inv->FollowItems();
        ASSERT_EQ(chain.size(), 1u) << c.objectName;
        EXPECT_EQ(chain[0]->m_Type, c.gives) << c.objectName;
        // The pickup lies at y 40 and the item appears at 40 - 8 = 32. No step has run since, so
        // following the distant hero has not moved it yet.
        EXPECT_NEAR(chain[0]->GetObject().Position().y, 32.0f, 0.01f) << "spawned 8 below: " << c.objectName;
        EXPECT_EQ(chain[0]->m_NotAttachedTimer, 0) << c.objectName;
        // The next case expects a chain of exactly one with no step in between, so this call has
        // to empty the list immediately.
        inv->DestroyAllFollowItems();
    }
}

} // namespace

namespace {

TEST_F(ItemFollowTest, DirtPilesChestsAndSecretsReachTheFollowItems)
{
    ItemsInstall::InstallLinks();
    Collectible::RegisterTemplates();
    PlaceHero({500.0f, 500.0f});
    // A dirt pile's key hops out loose under the given parent.
    engine::SceneObject& levelObject = world.CreateObject("level");
    auto& spawn = GroundObjectLinks::Services().spawnFollowItem;
    ASSERT_TRUE(spawn);
    // The item becomes a child of the given parent and starts with the hopped loose count, so it
    // cannot be taken in its first steps. The egg call below shows that a null parent is accepted
    // and that the same hook serves eggs as well as keys.
    engine::SceneObject* key = spawn("Key_wood", {1.0f, 2.0f, 0.0f}, &levelObject, {0.0f, 120.0f});
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->Parent(), &levelObject);
    EXPECT_EQ(key->GetComponent<ItemFollow>()->m_Type, FT::KEY_WOOD);
    EXPECT_EQ(key->GetComponent<ItemFollow>()->m_NotAttachedTimer, ItemFollow::kHoppedLooseCount);
    EXPECT_EQ(spawn("egg_glass", {}, nullptr, {})->GetComponent<ItemFollow>()->m_Type, FT::EGG_GLASS);
    EXPECT_TRUE(inv->FollowItems().empty()) << "a hopped item waits to be touched";
    // A chest's item goes to the chain at once.
    inv->SetMaxFollowItems(3);
    auto& fromChest = HeroChestLinks::Current().spawnFollowItem;
    ASSERT_TRUE(fromChest);
    // The three items join in the order listed, and the chain is read newest first, hence bomb,
    // egg, skeleton key in the expectation. The limit of three must be raised beforehand to hold
    // them all.
    for (const char* name : {"key_skeleton", "egg", "bomb"}) fromChest(*m_Hero, name, 0.0f, 0.0f);
    std::vector<FT> kinds;
    for (ItemFollow* f : inv->FollowItems()) kinds.push_back(f->m_Type);
    EXPECT_EQ(kinds, (std::vector<FT>{FT::BOMB, FT::EGG, FT::KEY_SKELETON}));
    // A secret carries a bomb only with a bomb in it.
    engine::SceneObject& secret = world.CreateObject("secret");
    ASSERT_TRUE(InsideWallSecret::s_CarriesBomb);
    EXPECT_FALSE(InsideWallSecret::s_CarriesBomb(secret));
    // A key inside the secret is the counter-example: the answer depends on what kind of pickup
    // the children hold, not on there being a child at all.
    engine::Templates::Instantiate("Key_metal", {}, &secret);
    EXPECT_FALSE(InsideWallSecret::s_CarriesBomb(secret));
    engine::Templates::Instantiate("Bomb_collectible", {}, &secret);
    EXPECT_TRUE(InsideWallSecret::s_CarriesBomb(secret));
}

} // namespace

namespace {

TEST_F(ItemFollowTest, KeysFlyToAPathDoorWhichOpensAtTheLastUnlocksEnd)
{
    ItemsInstall::InstallLinks();
    struct Case {
        const char* what;
        PathDoor::TYPE door;
        int keysRequired;
        std::vector<const char*> keys;   // picked up in this order
    };
    // The side door needs one key of any of the tried kinds. The skeleton door needs three
    // ordinary keys or a single skeleton key, which covers all three at once.
    const Case cases[] = {
        {"a side door, one key", PathDoor::TYPE::SIDE_LOCKED_DOOR, 1, {"key_wood"}},
        {"a skeleton door, three keys", PathDoor::TYPE::SIDE_LOCKED_SKELETON_DOOR, 3, {"key_metal", "key_wood", "key_glass"}},
        {"a skeleton door, the skeleton key", PathDoor::TYPE::SIDE_LOCKED_SKELETON_DOOR, 3, {"key_skeleton"}},
    };
    float y = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        y += 300.0f;
        PlaceHero({0.0f, y});
        inv->SetMaxFollowItems(3);
        for (const char* name : c.keys) ASSERT_TRUE(Spawn(name, {0.0f, y}).PickUp(false, false));
        engine::SceneObject& doorObject = world.CreateObject("door");
        doorObject.SetPosition(engine::Vec3{40.0f, y + 10.0f, 0.0f});
        PathDoor& door = doorObject.AddComponent<PathDoor>();
        door.m_Type = c.door;
        door.m_KeysRequiredLeft = c.keysRequired;
        int lastUnlockEndStep = -1;
        int openedStep = -1;
        for (int step = 1; step <= 400 && openedStep < 0; ++step) {
            // Contact is repeated on each step, as if the hero kept standing at the door. This
            // matters for the three-key door, which takes its keys one contact at a time.
            door.HeroContact();
            Steps(1);
            for (ItemFollow* key : inv->FollowItems()) {
                // A key stays in the chain list while it flies and unlocks, unlike an egg on its
                // way to a nest. A list of one therefore means the earlier keys are gone, and the
                // first step showing the burst marks the end of the last key's unlock.
                if (key->GetAnimation() == "unlock burst" && lastUnlockEndStep < 0 && inv->FollowItems().size() == 1) {
                    lastUnlockEndStep = step;
                }
            }
            // The door is read after the keys within the same step, so opening on the very step
            // the burst begins gives equal numbers and opening any earlier gives a smaller one.
            if (door.IsOpen) openedStep = step;
        }
        EXPECT_EQ(door.m_KeysRequiredLeft, 0);
        ASSERT_GT(openedStep, 0) << "the door opened";
        EXPECT_EQ(openedStep, lastUnlockEndStep) << "at the end of the last key's unlock, not before";
        // The burst animation still has to play out before the last key leaves the chain.
        Steps(10);
        EXPECT_TRUE(inv->FollowItems().empty()) << "each key bursts and is gone";
        engine::Destroy(&m_Hero->GetObject());
        Steps(1);
    }
}

TEST_F(ItemFollowTest, ADoorTakesOneKeyAtATimeAndLeavesTheRest)
{
    ItemsInstall::InstallLinks();
    PlaceHero({0.0f, 0.0f});
    inv->SetMaxFollowItems(2);
    ItemFollow& a = Spawn("key_metal", {});
    ItemFollow& b = Spawn("key_wood", {});
    ASSERT_TRUE(a.PickUp(false, false));
    ASSERT_TRUE(b.PickUp(false, false));
    PathDoor& door = world.CreateObject("door").AddComponent<PathDoor>();
    door.m_Type = PathDoor::TYPE::SIDE_LOCKED_DOOR;
    door.m_KeysRequiredLeft = 1;
    door.HeroContact();
    // The first contact reserves the front key and takes the required count to 0 right away,
    // before the key arrives. The second contact then finds nothing left to ask for, so the other
    // key is not spent as well.
    door.HeroContact();
    EXPECT_NE(b.TargetKeyhole(), nullptr) << "the front key goes";
    EXPECT_EQ(a.TargetKeyhole(), nullptr) << "the other stays in the chain";
    EXPECT_EQ(door.m_KeysRequiredLeft, 0);
    Steps(1);
    EXPECT_FALSE(b.CanBeDropped()) << "a key on its way cannot be knocked off";
}

} // namespace

namespace {

// A minimal nest standing in for a real one. It reports companion kind 2, keeps the occupied flag
// where tests can read it, and gives its object's position as the nest position. The casts are
// there because the interface methods are const while the object is reached through a non-const
// accessor.
class ItemFollowTestNest : public engine::Component, public INest {
public:
    int Kind() const override { return 2; }
    bool IsOccupied() const override { return occupied; }
    void SetOccupied(bool o) override { occupied = o; }
    engine::Vec3 NestPosition() const override { return const_cast<ItemFollowTestNest*>(this)->GetObject().Position(); }
    engine::SceneObject* Obj() const override { return &const_cast<ItemFollowTestNest*>(this)->GetObject(); }
    bool occupied = false;
};

TEST_F(ItemFollowTest, AnEggJumpsIntoItsNestAndHatchesOneOrTwins)
{
    savetest::FakeSession session;
    session.stage = 1;
    session.SetGameMode(ISessionState::GameMode::ZIROVEMARE);
    SaveContext::SetSession(&session);
    struct Hatched {
        int kind, sibling;
        bool genie;
    };
    std::vector<Hatched> hatched;
    savetest::FakeProgress progress;
    SaveContext::SetProgress(&progress);
    // The hook records the calls instead of making companions. It captures a local list by
    // reference, so it is cleared at the end of the test.
    ItemsGearLink::Get().addFamiliar = [&](Player&, int kind, ItemFollow&, bool genie, int sibling) {
        hatched.push_back({kind, sibling, genie});
    };
    float y = 0.0f;
    for (bool twins : {false, true}) {
        SCOPED_TRACE(twins ? "twins" : "one");
        // The records are shared by both rounds, so they are emptied before each; otherwise the
        // twin round would also count the single hatch.
        hatched.clear();
        progress.featIncrements.clear();
        progress.mementos.clear();
        DifficultySettings::SetFeature(DifficultySettings::ID::EGG_MULTIPLE_HATCH, twins);
        y += 300.0f;
        PlaceHero({0.0f, y});
        ItemFollow& egg = *Inventory::SpawnEgg("egg", {0.0f, y})->GetComponent<ItemFollow>();
        ASSERT_TRUE(egg.PickUp(false, false));
        engine::SceneObject& nestObject = world.CreateObject("nest");
        nestObject.SetPosition(engine::Vec3{30.0f, y, 0.0f});
        ItemFollowTestNest& nest = nestObject.AddComponent<ItemFollowTestNest>();
        egg.TravelToNest(nest, nestObject.Position() + engine::Vec3{0.0f, 18.0f, 0.0f});
        // The nest is claimed as soon as the journey is ordered, long before the egg lands, so it
        // reads as occupied for the whole trip.
        EXPECT_TRUE(nest.occupied);
        EXPECT_TRUE(inv->FollowItems().empty()) << "the egg leaves the chain list";
        const int hatchStart = StepsUntil([&] { return egg.GetAnimation() == "hatch"; }, 100);
        // The jump takes half a second of fixed steps.
        EXPECT_NEAR(hatchStart, static_cast<int>(std::lround(0.5 / engine::Time::FixedDeltaTime())) + 1, 1);
        EXPECT_NEAR(egg.GetObject().Position().x, 30.0f, 0.01f);
        // The egg comes to rest 8 below the nest's own position, not at the point 18 above it that
        // was passed to TravelToNest.
        EXPECT_NEAR(egg.GetObject().Position().y, y - 8.0f, 0.01f);
        EXPECT_EQ(egg.m_EggHasTwins, twins);
        // The handle turns false when the object is destroyed, so waiting on it avoids touching
        // the egg reference after the egg is gone.
        engine::Handle<engine::SceneObject> eggObject(&egg.GetObject());
        ASSERT_LE(StepsUntil([&] { return !eggObject; }, 200), 200) << "the egg is gone after hatching";
        ASSERT_EQ(hatched.size(), twins ? 2u : 1u);
        for (size_t i = 0; i < hatched.size(); ++i) {
            EXPECT_EQ(hatched[i].kind, 2);
            // Siblings are numbered from 1: a single hatch reports 1, twins report 1 and then 2.
            // The genie flag is set for both twins and for neither otherwise.
            EXPECT_EQ(hatched[i].sibling, static_cast<int>(i) + 1);
            EXPECT_EQ(hatched[i].genie, twins);
        }
        EXPECT_FALSE(nest.occupied) << "the nest is free again";
        // The hatch counts toward the egg feat and unlocks the fairy's memento.
        const std::vector<std::pair<std::string, int>> feats = {{"OOLOGY", twins ? 2 : 1}};
        // Twins raise the feat once by 2 rather than twice by 1, and the memento is unlocked a
        // single time in both rounds.
        EXPECT_EQ(progress.featIncrements, feats);
        EXPECT_EQ(progress.mementos, std::vector<int>{ItemFollow::kMementoHatchFairy});
        engine::Destroy(&m_Hero->GetObject());
        Steps(1);
    }
    DifficultySettings::SetFeature(DifficultySettings::ID::EGG_MULTIPLE_HATCH, false);
    ItemsGearLink::Get().addFamiliar = nullptr;
    SaveContext::SetProgress(nullptr);
}

TEST_F(ItemFollowTest, TheNestJumpSoundIsOneRunDrawWhenTheJumpStarts)
{
    PlaceHero({0.0f, 200.0f});
    ItemFollow& egg = *Inventory::SpawnEgg("egg", {0.0f, 200.0f})->GetComponent<ItemFollow>();
    ASSERT_TRUE(egg.PickUp(false, false));
    engine::SceneObject& nestObject = world.CreateObject("nest");
    nestObject.SetPosition(engine::Vec3{30.0f, 200.0f, 0.0f});
    ItemFollowTestNest& nest = nestObject.AddComponent<ItemFollowTestNest>();
    engine::Random::InitState(141);
    // The recorder is created after seeding and before the journey is ordered, so a draw made
    // inside TravelToNest would be counted too.
    engine::RandomDrawRecorder rec;
    egg.TravelToNest(nest, nestObject.Position() + engine::Vec3{0.0f, 18.0f, 0.0f});
    int coinSteps = 0, coins = 0;
    StepsUntil([&] {
        int here = 0;
        // Only integer draws over the range 0 to 2 count as the coin toss; other random draws in
        // the same steps are ignored. Clearing the recorder after each step keeps a draw from
        // being counted again on the next one.
        for (const engine::DrawRecord& d : rec.Draws()) here += d.kind == engine::DrawKind::RANGE_INT && d.a == 0 && d.b == 2;
        if (here) ++coinSteps;
        coins += here;
        rec.Clear();
        return egg.GetAnimation() == "hatch";
    }, 100);
    EXPECT_EQ(egg.GetAnimation(), "hatch");
    EXPECT_EQ(coins, 1) << "one 50 % draw picks the jump sound";
    EXPECT_EQ(coinSteps, 1);
}

TEST_F(ItemFollowTest, HatchMementosByCompanionKind)
{
    struct Case {
        int kind;
        int memento;
    };
    // Kinds 0 and 1 map to 28 and 27, against the numeric order, so the mapping cannot be replaced
    // by adding an offset to the kind. Kinds without a memento give -1.
    for (const Case& c : {Case{0, 28}, Case{1, 27}, Case{2, 29}, Case{3, 30}, Case{4, -1}, Case{8, -1}}) {
        EXPECT_EQ(ItemFollow::HatchMementoOf(c.kind), c.memento) << c.kind;
    }
}

TEST_F(ItemFollowTest, AGlassKeyUsedInAnotherThemeUnlocksItsFeat)
{
    Chest::RegisterTemplates();
    std::vector<std::string> feats;
    StageFlowLinks::LevelHooks().unlockFeat = [&feats](const std::string& feat) { feats.push_back(feat); };
    struct Case {
        const char* key;
        ThemeId usedIn;
        bool feat;
    };
    // The feat needs both conditions: a glass key, and a theme that differs from the one where the
    // key was obtained. The first and third cases each drop one of the two.
    const Case cases[] = {
        {"key_glass", ThemeId::MUSHROOM, false},
        {"key_glass", ThemeId::MAGIC_LANDFILL, true},
        {"key_wood", ThemeId::MAGIC_LANDFILL, false},
    };
    float y = 0.0f;
    for (const Case& c : cases) {
        feats.clear();
        y += 300.0f;
        // The theme is set before the key is spawned and changed only after it has been picked up.
        // That order gives the key an origin different from the place of use; setting the second
        // theme earlier would make both the same.
        StageController::Theme = ThemeId::MUSHROOM;
        PlaceHero({0.0f, y});
        ASSERT_TRUE(Spawn(c.key, {0.0f, y}).PickUp(false, false));
        StageController::Theme = c.usedIn;
        Chest& chest = *engine::Templates::Instantiate(Chest::kLockedTemplate, {20.0f, y, 0.0f}).GetComponent<Chest>();
        chest.OnPlayerContact();
        // The key needs time to reach the chest and unlock it, so the loop waits up to 200 steps
        // and leaves as soon as the chest is open.
        for (int i = 0; i < 200 && !chest.IsOpen(); ++i) Steps(1);
        EXPECT_TRUE(chest.IsOpen()) << c.key;
        EXPECT_EQ(feats, c.feat ? std::vector<std::string>{"GLASSKEY"} : std::vector<std::string>{}) << c.key;
        engine::Destroy(&chest.GetObject());
        engine::Destroy(&m_Hero->GetObject());
        Steps(20);
    }
    // The theme and the feat hook are static. The hook also captures the local list, so neither
    // may stay set beyond this test.
    StageController::Theme = ThemeId::MUSHROOM;
    StageFlowLinks::LevelHooks().unlockFeat = nullptr;
}

TEST_F(ItemFollowTest, DuringTheSnowGlobeNoKeyIsFoundAndAHitDropsNothing)
{
    ItemsInstall::InstallLinks();
    PlaceHero({0.0f, 0.0f});
    ASSERT_TRUE(Spawn("key_metal", {0.0f, 0.0f}).PickUp(false, false));
    bool playing = true;
    // The hook reads the local flag by reference, so flipping the flag is enough to start and end
    // the snow globe without installing the hook again. For the same reason the hook must be
    // cleared before the flag goes out of scope.
    FollowLinks::Get().snowGlobePlaying = [&playing] { return playing; };
    EXPECT_EQ(inv->FindKeyForDoor(Inventory::kSideLockedDoor, false, 1), nullptr);
    // During the snow globe a hit leaves the chain alone. The same call with the flag off empties
    // it, which shows that the flag and nothing else held the key back.
    Player::DropFollowItemsOnHit(nullptr);
    EXPECT_EQ(inv->FollowItems().size(), 1u);
    playing = false;
    EXPECT_NE(inv->FindKeyForDoor(Inventory::kSideLockedDoor, false, 1), nullptr);
    Player::DropFollowItemsOnHit(nullptr);
    EXPECT_TRUE(inv->FollowItems().empty());
    FollowLinks::Get().snowGlobePlaying = nullptr;
}

TEST_F(ItemFollowTest, AnEggNeverLevelWithItsNestRejoinsTheChainAndFreesIt)
{
    PlaceHero({0.0f, 0.0f});
    ItemFollow& egg = *Inventory::SpawnEgg("egg", {})->GetComponent<ItemFollow>();
    ASSERT_TRUE(egg.PickUp(false, false));
    engine::SceneObject& nestObject = world.CreateObject("nest");
    nestObject.SetPosition(engine::Vec3{30.0f, 400.0f, 0.0f});   // far above the hero's path
    ItemFollowTestNest& nest = nestObject.AddComponent<ItemFollowTestNest>();
    egg.TravelToNest(nest, nestObject.Position());
    // The last step before the limit still counts as travelling: the nest stays claimed and the
    // egg stays out of the chain. One more step gives up, which frees the nest, clears the target
    // and puts the egg back in the chain.
    Steps(ItemFollow::kNestGiveUpSteps - 1);
    EXPECT_TRUE(nest.occupied);
    EXPECT_TRUE(inv->FollowItems().empty());
    Steps(1);
    EXPECT_FALSE(nest.occupied);
    EXPECT_EQ(inv->FollowItems(), std::vector<ItemFollow*>{&egg});
    EXPECT_EQ(egg.TargetNest(), nullptr);

    // Leaving the level gives up at once.
    egg.TravelToNest(nest, nestObject.Position());
    Steps(5);
    ASSERT_TRUE(nest.occupied);
    Level& next = world.CreateObject("next level").AddComponent<Level>();
    // A change of current level during the trip ends it on the next step, long before the step
    // limit. The pointer is set back to null at the end because the level belongs to this test's
    // world.
    stage->m_CurrentLevel = &next;
    Steps(1);
    EXPECT_FALSE(nest.occupied);
    EXPECT_EQ(inv->FollowItems(), std::vector<ItemFollow*>{&egg});
    stage->m_CurrentLevel = nullptr;
}

} // namespace

namespace {

TEST_F(ItemFollowTest, AUsedSkeletonKeyComesBackTwoSecondsLater)
{
    ItemsInstall::InstallLinks();
    PlaceHero({0.0f, 0.0f});
    ItemFollow& key = Spawn("key_skeleton", {});
    ASSERT_TRUE(key.PickUp(false, false));
    engine::SceneObject& doorObject = world.CreateObject("door");
    doorObject.SetPosition(engine::Vec3{20.0f, 0.0f, 0.0f});
    PathDoor& door = doorObject.AddComponent<PathDoor>();
    door.m_Type = PathDoor::TYPE::SIDE_LOCKED_SKELETON_DOOR;
    door.m_KeysRequiredLeft = 3;
    door.HeroContact();
    // The whole price of three is paid at the hand-over, while the key is still on its way to the
    // door.
    ASSERT_EQ(door.m_KeysRequiredLeft, 0) << "a skeleton key counts for three";
    const int arrived = StepsUntil([&] { return key.GetAnimation() == "unlock"; }, 100);
    ASSERT_LE(arrived, 100);
    const int twoSeconds = static_cast<int>(std::lround(2.0 / engine::Time::FixedDeltaTime()));
    engine::Handle<engine::SceneObject> used(&key.GetObject());
    // The used key bursts long before; any skeleton key in the chain after that is the new one.
    auto freshKey = [&]() -> ItemFollow* {
        // While the used key still exists this gives null, so the old key, which is of the same
        // type, cannot be mistaken for the one that comes back.
        if (used) return nullptr;
        for (ItemFollow* f : inv->FollowItems()) {
            if (f->m_Type == FT::KEY_SKELETON) return f;
        }
        return nullptr;
    };
    // The clock starts when the unlock animation begins. On a timeout the result is two seconds
    // plus 11 steps, well outside the tolerance of 2, so the next check fails.
    const int back = StepsUntil([&] { return freshKey() != nullptr; }, twoSeconds + 10);
    EXPECT_NEAR(back, twoSeconds + 1, 2);
    ASSERT_NE(freshKey(), nullptr);
    // The height is read on the step the new key is first seen, before following draws it toward
    // the hero.
    EXPECT_NEAR(freshKey()->GetObject().Position().y, 34.0f, 0.01f) << "34 above the hero";
    EXPECT_TRUE(door.IsOpen);
}

} // namespace

namespace {

TEST_F(ItemFollowTest, RelicKeysForTheHeroAreCountedOnlyInTheHub)
{
    PlaceHero({0.0f, 0.0f});
    inv->SetMaxFollowItems(3);
    ItemsSessionInventory session;
    struct Case {
        int stage;
        int saved;   // "relic keys" after two keys; -1: never written
    };
    // Stage 0 is the hub, where two keys leave a saved count of 2. In stage 1 both keys still join
    // the chain, but nothing is written to the save.
    for (const Case& c : {Case{0, 2}, Case{1, -1}}) {
        SCOPED_TRACE(c.stage);
        // The entry is deleted first, so the -1 default can be told apart from a written 0 and a
        // count from the previous case cannot carry over.
        SaveManager::DeleteKey(Inventory::kRelicKeysKey);
        StageController::Stage = c.stage;
        ASSERT_TRUE(session.SpawnRelicKeyForHero(m_Hero->GetObject()));
        ASSERT_TRUE(session.SpawnRelicKeyForHero(m_Hero->GetObject()));
        EXPECT_EQ(inv->GetNumberOfRelicKeys(), 2);
        EXPECT_EQ(SaveManager::GetInt(Inventory::kRelicKeysKey, -1), c.saved);
        inv->DestroyAllFollowItems();
    }
}



// ---------------------------------------------------------------- joining and leaving the chain

class ItemFollowChainSideTest : public ItemFollowTest {
protected:
    // These hooks are static, and some capture this fixture or a local of a test. They are cleared
    // before the fixture's members and base go away.
    ~ItemFollowChainSideTest() override
    {
        GeneratorLinks::RunStatisticsLink().isActive = nullptr;
        GeneratorLinks::RunStatisticsLink().collectData = nullptr;
        HeroRelicLink::Install(nullptr);
        FollowLinks::Get().snowGlobePlaying = nullptr;
    }

    // Counts the run statistics by id while collection is on.
    std::map<GeneratorLinks::DataCollectId, int>& CollectStatistics()
    {
        GeneratorLinks::RunStatisticsLink().isActive = [] { return true; };
        GeneratorLinks::RunStatisticsLink().collectData = [this](GeneratorLinks::DataCollectId id, int value) {
            // Values are added up rather than calls counted, so one call with 2 reads the same as
            // two calls with 1.
            counted[id] += value;
        };
        return counted;
    }

    std::map<GeneratorLinks::DataCollectId, int> counted;
};

TEST_F(ItemFollowChainSideTest, PickUpAndDropSwapSurfaceAndPortalPassageAndCountThePickUp)
{
    using Id = GeneratorLinks::DataCollectId;
    PlaceHero({500.0f, 500.0f});
    CollectStatistics();
    struct Case {
        const char* name;
        int keys;
        int eggs;
    };
    // The hatchling of the list is the last egg: it counts as neither a key nor an egg, while the
    // other five each count once in their own column.
    const Case cases[] = {
        {"key_metal", 1, 0}, {"key_skeleton", 1, 0}, {"key_zirovemare", 1, 0},
        {"egg", 0, 1},       {"egg_glass", 0, 1},    {"egg_zirovemare", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        counted.clear();
        engine::SceneObject* o = std::string_view(c.name).starts_with("egg") ? Inventory::SpawnEgg(c.name, {})
                                                                             : Inventory::SpawnKey(c.name, {}, false);
        ASSERT_NE(o, nullptr);
        ItemFollow& f = *o->GetComponent<ItemFollow>();
        auto* body = o->GetComponent<engine::Rigidbody>();
        auto* portal = o->GetComponent<Teleportable>();
        ASSERT_NE(body, nullptr);
        ASSERT_NE(portal, nullptr) << "a follow item can pass portals";
        ASSERT_NE(f.m_FollowMaterial, nullptr);
        ASSERT_NE(f.m_DroppedMaterial, nullptr);
        // Two things switch together on joining and leaving. In the chain the body uses the follow
        // material and portals ignore it; loose, it has the dropped material and portals may carry
        // it.
        EXPECT_EQ(body->SharedMaterial(), f.m_DroppedMaterial) << "loose from the start";
        EXPECT_TRUE(portal->CanTeleport());
        ASSERT_TRUE(f.PickUp(false, false));
        EXPECT_EQ(body->SharedMaterial(), f.m_FollowMaterial);
        EXPECT_FALSE(portal->CanTeleport()) << "no portal takes a chain member";
        EXPECT_EQ(counted[Id::KEYS_COLLECTED], c.keys);
        EXPECT_EQ(counted[Id::EGGS_COLLECTED], c.eggs);
        inv->DropFollowItem(false, f, true, false);
        EXPECT_EQ(body->SharedMaterial(), f.m_DroppedMaterial);
        EXPECT_TRUE(portal->CanTeleport()) << "dropped, portals may carry it again";
        engine::Destroy(o);
    }
    // Setting null comes first to discard the remembered true; installing the false answer
    // directly would leave collection on.
    GeneratorLinks::RunStatisticsLink().isActive = nullptr;   // a hook keeps its first answer until cleared
    GeneratorLinks::RunStatisticsLink().isActive = [] { return false; };
    counted.clear();
    ASSERT_TRUE(Spawn("key_wood", {}).PickUp(false, false));
    EXPECT_EQ(counted[Id::KEYS_COLLECTED], 0) << "nothing is counted while collection is off";
}

TEST_F(ItemFollowChainSideTest, AGenieCageKeyTracksItsLevelOnlyWhileLoose)
{
    PlaceHero({500.0f, 500.0f});
    ItemFollow& f = Spawn("key_metal", {});
    // The type is set by hand on a metal key and the tracker is added by hand too, both before the
    // pick-up that is meant to switch the tracker off.
    f.m_Type = FT::KEY_GENIE_CAGE;
    auto& tracker = f.GetObject().AddComponent<TrackCurrentLevel>();
    ASSERT_TRUE(f.PickUp(false, false));
    EXPECT_FALSE(tracker.IsEnabled());
    inv->DropFollowItem(false, f, true, false);
    EXPECT_TRUE(tracker.IsEnabled());
}

class ItemFollowGhostRelics : public IHeroRelics {
public:
    // The answer is the same for any hero and starts as false, which stands for a cast that has
    // not succeeded yet.
    bool GhostCastSucceeded(const Player&) const override { return succeeded; }
    bool succeeded = false;
};

TEST_F(ItemFollowChainSideTest, ChainHidesOnceAGhostCastSucceeds)
{
    PlaceHero({500.0f, 500.0f});
    ItemFollow& f = Spawn("key_metal", {});
    ASSERT_TRUE(f.PickUp(false, false));
    ItemFollowGhostRelics relics;
    HeroRelicLink::Install(&relics);
    // Having the relic interface installed is not enough to hide the chain; the cast has to report
    // success. From then on the item refuses to be dropped at once, and it becomes hidden some
    // steps later when its animation ends.
    EXPECT_FALSE(f.ShouldHideWhenPlayerIsDeactivated()) << "a cast still under way hides nothing";
    relics.succeeded = true;
    EXPECT_TRUE(f.ShouldHideWhenPlayerIsDeactivated());
    EXPECT_FALSE(f.CanBeDropped());
    EXPECT_LE(StepsUntil([&] { return f.m_Hidden; }, 60), 60) << "the chain hides while the hero moves to its ghost";
}

TEST_F(ItemFollowChainSideTest, PartsKeptUnflippedFollowTheSpritesFacing)
{
    Player& hero = PlaceHero({0.0f, 0.0f});
    ItemFollow& f = Spawn("key_metal", {-20.0f, 0.0f});
    engine::SceneObject& label = f.GetObject().CreateChild("label");
    // The label starts at -1, opposite to the facing expected after the first step, so a match
    // shows that the item really set it. Moving the hero to -400 puts it on the item's left, and
    // both scales turn to -1.
    label.SetLocalScale(engine::Vec3{-1.0f, 1.0f, 1.0f});
    f.m_ObjectsToNotFlip.push_back(&label);
    ASSERT_TRUE(f.PickUp(false, false));
    Steps(1);
    EXPECT_FLOAT_EQ(f.m_SpriteObject->LocalScale().x, 1.0f) << "left of the hero it faces right";
    EXPECT_FLOAT_EQ(label.LocalScale().x, 1.0f);
    hero.GetObject().SetPosition(engine::Vec3{-400.0f, 0.0f, 0.0f});
    Steps(1);
    EXPECT_FLOAT_EQ(f.m_SpriteObject->LocalScale().x, -1.0f);
    EXPECT_FLOAT_EQ(label.LocalScale().x, -1.0f);
}

TEST_F(ItemFollowChainSideTest, DestroyingAGlassEggLeavesItsSparklesBehind)
{
    PlaceHero({500.0f, 500.0f});
    ItemFollow& egg = *Inventory::SpawnEgg("egg_glass", {})->GetComponent<ItemFollow>();
    // The egg recognises its sparkles among its children and detaches them before it is destroyed.
    // The plain child is the control: it dies with its parent.
    engine::SceneObject& sparkle = egg.GetObject().CreateChild("glass egg sparkle0(Clone)");
    engine::SceneObject& other = egg.GetObject().CreateChild("shine");
    const engine::Handle<engine::SceneObject> sparkleAlive(&sparkle);
    const engine::Handle<engine::SceneObject> otherAlive(&other);
    egg.DestroyItem();
    Steps(1);
    EXPECT_TRUE(sparkleAlive) << "the pooled sparkle outlives the egg";
    EXPECT_EQ(sparkleAlive->Parent(), nullptr);
    EXPECT_FALSE(otherAlive) << "other parts go with the egg";
    // The sparkle no longer has a parent to take it along, so the test destroys it itself.
    engine::Destroy(sparkleAlive.Get());
}

TEST_F(ItemFollowChainSideTest, APathDoorGetsNoKeyDuringTheSnowGlobeAndCountsEachKeyUsed)
{
    using Id = GeneratorLinks::DataCollectId;
    ItemsInstall::InstallLinks();
    CollectStatistics();
    PlaceHero({0.0f, 0.0f});
    ASSERT_TRUE(Spawn("key_metal", {}).PickUp(false, false));
    engine::SceneObject& doorObject = world.CreateObject("door");
    doorObject.SetPosition(engine::Vec3{30.0f, 10.0f, 0.0f});
    PathDoor& door = doorObject.AddComponent<PathDoor>();
    door.m_Type = PathDoor::TYPE::SIDE_LOCKED_DOOR;
    door.m_KeysRequiredLeft = 1;
    bool playing = true;
    FollowLinks::Get().snowGlobePlaying = [&playing] { return playing; };
    // During the snow globe the contact changes nothing: the door still needs one key and the key
    // has no target. The same contact afterwards hands the key over.
    door.HeroContact();
    EXPECT_EQ(door.m_KeysRequiredLeft, 1);
    EXPECT_EQ(inv->FollowItems().front()->TargetKeyhole(), nullptr);
    playing = false;
    door.HeroContact();
    EXPECT_EQ(door.m_KeysRequiredLeft, 0);
    EXPECT_EQ(counted[Id::KEYS_USED], 0) << "counted on arrival, not at the hand-over";
    // The required count falls to 0 at the contact, but the statistic waits for the key to reach
    // the door. The five further steps check that it is not added again while the unlock plays.
    EXPECT_LE(StepsUntil([&] { return counted[Id::KEYS_USED] > 0; }, 100), 100);
    Steps(5);
    EXPECT_EQ(counted[Id::KEYS_USED], 1) << "once per key";
}



// ---------------------------------------------------------------- the nest jump and the hatch

class ItemFollowHatchTest : public ItemFollowTest {
protected:
    ItemFollowHatchTest()
    {
        // The session must be in place before a test turns on the multiple hatch feature, because
        // stage and game mode decide whether such features take effect.
        session.stage = 1;
        session.SetGameMode(ISessionState::GameMode::ZIROVEMARE);   // where difficulty features apply
        SaveContext::SetSession(&session);
        SaveContext::SetProgress(&progress);
        ItemsGearLink::Get().addFamiliar = [this](Player&, int, ItemFollow& egg, bool, int) {
            // The flash strength is sampled at the moment a companion is requested, one entry per
            // companion. The list therefore records both how many hatched and whether the flash
            // was already off.
            flashAtHatch.push_back(Intensity(egg));
        };
    }
    ~ItemFollowHatchTest() override
    {
        DifficultySettings::SetFeature(DifficultySettings::ID::EGG_MULTIPLE_HATCH, false);
        ItemsGearLink::Get().addFamiliar = nullptr;
        SaveContext::SetProgress(nullptr);
    }

    static float Intensity(ItemFollow& egg)
    {
        auto* sr = egg.m_SpriteObject->GetComponent<engine::SpriteRenderer>();
        return sr->GetMaterial()->GetFloat("_Intensity");
    }

    // An egg in the chain handed to a nest level with it, 30 to the right.
    ItemFollow& EggToNest(float y)
    {
        // The egg comes back already travelling and out of the chain, with its nest claimed.
        // Callers that loop pass a new y for each round, so the nests and heroes of different
        // rounds stay apart.
        PlaceHero({0.0f, y});
        ItemFollow& egg = *Inventory::SpawnEgg("egg", {0.0f, y})->GetComponent<ItemFollow>();
        EXPECT_TRUE(egg.PickUp(false, false));
        engine::SceneObject& nestObject = world.CreateObject("nest");
        nestObject.SetPosition(engine::Vec3{30.0f, y, 0.0f});
        nest = &nestObject.AddComponent<ItemFollowTestNest>();
        egg.TravelToNest(*nest, nestObject.Position() + engine::Vec3{0.0f, 18.0f, 0.0f});
        return egg;
    }

    savetest::FakeSession session;
    savetest::FakeProgress progress;
    ItemFollowTestNest* nest = nullptr;
    std::vector<float> flashAtHatch;
};

TEST_F(ItemFollowHatchTest, TheJumpFollowsTheTemplatesEaseCurves)
{
    struct Case {
        const char* what;
        AnimationCurve easeIn;
        float expectRiseAtTenthSecond;   // share of the rise to the zenith 0.1 s in
    };
    // The rise takes the first half of the half-second jump, 0.25 s, so 0.1 s in is 40 % of it. A
    // straight curve gives 0.4, and the template's slowing curve gives 1 - 0.6² = 0.64. The third
    // curve runs from 0 to 2: 40 % of its range is time 0.8, which again gives 0.4, whereas
    // reading it at 0.4 would give 0.2.
    const Case cases[] = {
        {"the template's slowing rise", {}, 1.0f - 0.6f * 0.6f},
        {"a straight rise", AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f), 0.4f},
        {"a curve on its own time range", AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 1.0f), 0.4f},
    };
    float y = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        y += 300.0f;
        ItemFollow& egg = EggToNest(y);
        // An empty curve in the case list means the template's own is kept. The replacement has to
        // happen before the jump starts, which the wait below makes sure of.
        if (c.easeIn.Length() > 0) egg.m_IntoNestJumpEaseIn = c.easeIn;
        // Step until the jump has started, then 0.1 s more.
        ASSERT_LE(StepsUntil([&] { return egg.m_HasStartedMoveToNest; }, 50), 50);
        const float jumpStartY = egg.GetObject().Position().y;
        const int tenth = static_cast<int>(std::lround(0.1 / engine::Time::FixedDeltaTime()));
        Steps(tenth);
        const float zenith = y + ItemFollow::m_IntoNestZenithOffset;
        // The share is measured from the height at which the jump was seen to start, up to the
        // zenith above the nest, so it does not depend on how high the egg was when it set off.
        const float share = (egg.GetObject().Position().y - jumpStartY) / (zenith - jumpStartY);
        EXPECT_NEAR(share, c.expectRiseAtTenthSecond, 0.02f);
        engine::Destroy(&egg.GetObject());
        engine::Destroy(&m_Hero->GetObject());
        Steps(1);
    }
}

TEST_F(ItemFollowHatchTest, TwinsFlashGreenFromFrame64UntilTheyHatch)
{
    float y = 0.0f;
    for (bool twins : {false, true}) {
        SCOPED_TRACE(twins ? "twins" : "one");
        flashAtHatch.clear();
        DifficultySettings::SetFeature(DifficultySettings::ID::EGG_MULTIPLE_HATCH, twins);
        y += 300.0f;
        ItemFollow& egg = EggToNest(y);
        ASSERT_LE(StepsUntil([&] { return egg.GetAnimation() == "hatch"; }, 100), 100);
        Animated& anim = *egg.m_Anim;
        // The frame is awaited with at least rather than equals, since one fixed step may carry
        // the animation past frame 64.
        ASSERT_LE(StepsUntil([&] { return anim.GetCurrentFrame() >= 64; }, 200), 200);
        EXPECT_FLOAT_EQ(Intensity(egg), twins ? 1.0f : 0.0f);
        if (twins) {
            // The flash colour is pure green with a blue part of 92/255, about 0.36. A single egg
            // reaches the same frame with an intensity of 0, so the flash gives the twins away
            // before they appear.
            const engine::Color c = egg.m_SpriteObject->GetComponent<engine::SpriteRenderer>()->GetMaterial()->GetColor("_Color");
            EXPECT_FLOAT_EQ(c.r, 0.0f);
            EXPECT_FLOAT_EQ(c.g, 1.0f);
            EXPECT_NEAR(c.b, 92.0f / 255.0f, 1e-6f);
        }
        engine::Handle<engine::SceneObject> eggObject(&egg.GetObject());
        ASSERT_LE(StepsUntil([&] { return !eggObject; }, 100), 100);
        ASSERT_EQ(flashAtHatch.size(), twins ? 2u : 1u);
        // The intensity must be back at 0 before the first companion is requested, not merely by
        // the time the egg is destroyed.
        for (float f : flashAtHatch) EXPECT_FLOAT_EQ(f, 0.0f) << "the flash stops as the companions come";
        engine::Destroy(&m_Hero->GetObject());
        Steps(1);
    }
}

} // namespace

namespace {

TEST_F(ItemFollowChainSideTest, ChainMembersPassPortalsAroundTheirOwnOrderOnTheHerosLayer)
{
    ItemsInstall::InstallLinks();
    Player& hero = PlaceHero({500.0f, 500.0f});
    inv->SetMaxFollowItems(2);
    for (const char* name : {"key_metal", "egg"}) {
        engine::SceneObject* o = std::string_view(name) == "egg" ? Inventory::SpawnEgg(name, {}) : Inventory::SpawnKey(name, {}, false);
        ASSERT_TRUE(o->GetComponent<ItemFollow>()->PickUp(false, false));
    }
    auto* sorting = dynamic_cast<PlayerSorting*>(hero.Sorting());
    ASSERT_NE(sorting, nullptr);
    sorting->SetSortingLayer("Effects", 30, true);
    // Two items: 30 + 2 × (2 − i) − 8.
    const std::vector<ItemFollow*> front = inv->FollowItems();
    // With two items the orders are 30 + 4 - 8 = 26 and then 24. The portal takes two below and
    // two above the item's own order, so the front item gets 24 and 28 and the one behind it 22
    // and 26, all on the hero's layer.
    const int expected[] = {26, 24};
    for (size_t i = 0; i < front.size(); ++i) {
        const auto* portal = front[i]->GetObject().GetComponent<Teleportable>();
        ASSERT_NE(portal, nullptr);
        EXPECT_EQ(portal->backSortingLayer, "Effects") << i;
        EXPECT_EQ(portal->frontSortingLayer, "Effects") << i;
        EXPECT_EQ(portal->backSortingOrder, expected[i] - 2) << i;
        EXPECT_EQ(portal->frontSortingOrder, expected[i] + 2) << i;
    }
    PlayerSorting::ResortFollowItems = nullptr;
}

} // namespace
