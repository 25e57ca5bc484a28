/*
 * Steps a thrown screwdriver through the fixed-step world and checks its state, speed, position
 * and target after chosen steps. The fixture registers the templates, installs the gear links and
 * sets a hand-built level as the stage's current one. A test then gives the relic to an inventory,
 * makes a hero and throws, in that order, with enemies or a drill placed before the first step
 * because the search for a target happens there. The drill links and the current level are shared
 * beyond a single test, so the fixture's destructor puts them back. Tests that outlive the
 * screwdriver watch it through a handle, since a plain reference would dangle.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "gear/GearInstall.hpp"
#include "gear/relics/thrown/MagicScrewdriver.hpp"
#include "gear/relics/RelicLinks.hpp"
#include "gear/relics/SmallRelicTemplates.hpp"
#include "items/ItemsTestSupport.hpp"
#include "items/relics/RelicCollectible.hpp"
#include "levelgen/Level.hpp"
#include "stage/links/StageEnemy.hpp"

namespace {

// An enemy as the stage's registry lists it.
class ScrewdriverTestEnemy : public engine::Component, public IStageEnemy {
public:
    engine::Component& EnemyComponent() override { return *this; }
    Level* OwnLevel() const override { return level; }
    Level* CurrentLevel() const override { return level; }
    bool IsBoss() const override { return boss; }
    bool IsHidden() const override { return hidden; }
    bool IsImmuneToKillAll() const override { return false; }
    bool WorksInAmbush() const override { return false; }
    engine::Vec2 CenterOffset() const override { return {0.0f, 6.0f}; }
    void SetKnockbackValueOnDeath(float) override {}
    void TakeSweepHit(float, bool) override {}
    void RemoveSafely() override {}
    // Null until AddEnemy fills it in; both level queries answer with this one pointer, so the
    // enemy counts as being in its own level.
    Level* level = nullptr;
    bool boss = false;
    bool hidden = false;

protected:
    // As real enemies do, it leaves the registry when it goes.
    void OnDestroy() override
    {
        // The stage is looked up anew and may be null, as an enemy can also be destroyed when no
        // stage is left to hold a list.
        if (StageController* stage = StageController::Instance()) stage->RemoveEnemyFromList(*this);
    }
};

// Sets up the stage, templates and links for a throw, and holds the helpers that create the relic,
// the screwdriver and its possible targets.
class MagicScrewdriverTest : public itemstest::ItemsTest {
protected:
    MagicScrewdriverTest()
    {
        // Templates have to be registered before Throw can instantiate one by name, and the gear
        // links are installed before a test puts its own drill links in their place.
        SmallRelicTemplates::RegisterAll();
        GearInstall::InstallLinks();
        engine::SceneObject& levelObject = world.CreateObject("level");
        // The object is switched off before the Level is added, so the component joins an inactive
        // object and the test fills in by hand the fields it needs.
        levelObject.SetActive(false);
        level = &levelObject.AddComponent<Level>();
        level->m_Width = 60;
        level->m_Height = 30;
        // With cells of 16 units the level is 60 * 16 = 960 wide and 30 * 16 = 480 high, so a top
        // left corner at (-480, 240) puts the origin, where the tests throw, in its middle.
        levelObject.SetPosition(engine::Vec3{-480.0f, 240.0f, 0.0f});
        stage->m_CurrentLevel = level;
    }
    ~MagicScrewdriverTest() override
    {
        // The level object belongs to this test's world, so the stage must not keep pointing at
        // it.
        stage->m_CurrentLevel = nullptr;
        // The drill links back.
        RelicLinks::Get().chasingDrill = nullptr;
        // The drill test installs lambdas that refer to its own local variables. Both links are
        // emptied and then installed afresh, or a later throw could call into variables that have
        // gone.
        RelicLinks::Get().chasingDrillScrewdriverStart = nullptr;
        MagicScrewdriver::InstallChasingDrillLinks();
    }
    // Goes through the real pickup path: the collectible takes its item from the inventory, gets 3
    // magic points and is then picked up, so the inventory holds the relic before anything is
    // thrown.
    void HoldScrewdriver(Inventory& inv)
    {
        RelicCollectible& relic = world.CreateObject("MAGIC_SCREWDRIVER").AddComponent<RelicCollectible>();
        relic.SetItem(inv.GetItemByID("MAGIC_SCREWDRIVER"), -1);
        relic.SetMagicPoints(3);
        inv.PickupRelicCollectible(relic, false, false);
        relic.GetObject().SetActive(false);   // taken, as a carried relic is: it no longer sparkles
    }
    // Instantiating only creates the object; Init gives it its direction and the hero it returns
    // to, so it has to run before the first step. The start position is the caller's and need not
    // be near the hero.
    MagicScrewdriver& Throw(Player& hero, bool right, engine::Vec2 at)
    {
        engine::SceneObject& o = engine::Templates::Instantiate(MagicScrewdriver::kTemplateName, {at.x, at.y, 0.0f});
        MagicScrewdriver& s = *o.GetComponent<MagicScrewdriver>();
        s.Init(right, &hero);
        return s;
    }
    ScrewdriverTestEnemy& AddEnemy(engine::Vec2 at, bool boss)
    {
        engine::SceneObject& o = world.CreateObject(boss ? "boss" : "enemy");
        o.SetPosition(engine::Vec3{at.x, at.y, 0.0f});
        ScrewdriverTestEnemy& e = o.AddComponent<ScrewdriverTestEnemy>();
        e.level = level;
        e.boss = boss;
        // Registered last, so the stage's list receives an enemy whose level and boss flag are
        // already set.
        stage->AddEnemyToList(e);
        return e;
    }
    Level* level = nullptr;
};

// With nothing to aim at it flies 29 steps at 5, slows to a stop over the next 10 and flies back
// to the hero, who catches it.
TEST_F(MagicScrewdriverTest, WithNoTargetItFliesSlowsAndComesBack)
{
    Inventory& inv = MakeInventory();
    HoldScrewdriver(inv);
    Player& hero = MakeHero({0.0f, 0.0f});
    MagicScrewdriver& s = Throw(hero, true, {24.0f, 0.0f});
    // Taken while the screwdriver exists; once it is gone the handle yields null, whereas using s
    // would read a destroyed component.
    engine::Handle<engine::SceneObject> handle(&s.GetObject());
    // Sums the expected speeds: 29 steps of 5 give 145, and the slowing steps 30 to 38 add 4.5 + 4
    // + ... + 0.5 = 22.5, so it ends at 24 + 145 + 22.5 = 191.5.
    float x = 24.0f;
    for (int step = 1; step <= 39; ++step) {
        SCOPED_TRACE(step);
        StepFixed();
        // Step 30 gives 4.5 and step 38 gives 0.5. Step 39 would give 0, which is where the state
        // changes, so that step is left out of the flying checks below.
        const float expected = step <= 29 ? 5.0f : 5.0f - 0.5f * static_cast<float>(step - 29);
        if (step < 39) {
            ASSERT_EQ(s.State(), MagicScrewdriver::STATE::FLYING);
            EXPECT_FLOAT_EQ(s.Speed(), expected);
            x += expected;
            EXPECT_NEAR(s.GetObject().Position().x, x, 1e-3f);
        }
    }
    EXPECT_EQ(s.State(), MagicScrewdriver::STATE::RETURNING) << "stopped, it turns back at once";
    EXPECT_EQ(s.Target(), &hero.GetObject());
    // The step limit makes a screwdriver that misses the hero fail the next check instead of
    // looping forever. At 12 a step, 191.5 units take about 16 steps, so 60 leaves ample room.
    for (int i = 0; i < 60 && s.State() == MagicScrewdriver::STATE::RETURNING; ++i) {
        StepFixed();
        EXPECT_LE(s.Speed(), 12.0f);
    }
    EXPECT_EQ(s.State(), MagicScrewdriver::STATE::DESPAWNING) << "caught by the hero";
    for (int i = 0; i < 60 && handle.Get(); ++i) StepFixed();
    EXPECT_FALSE(handle.Get()) << "gone at the end of its despawn";
}

// A boss anywhere in the cone beats nearer enemies; enemies outside the cone, hidden or out of
// reach are passed over.
TEST_F(MagicScrewdriverTest, TheEnemySearchPrefersABossInTheCone)
{
    Inventory& inv = MakeInventory();
    HoldScrewdriver(inv);
    // The hero stands 100 below the throw point, so that he is not in the way of a screwdriver
    // starting at the origin.
    Player& hero = MakeHero({0.0f, -100.0f});
    struct Case {
        const char* name;
        std::vector<std::pair<engine::Vec2, bool>> enemies;   // position, boss
        int chosen;                                           // index, -1 none
    };
    // The throw starts at the origin and faces right. In the first row the farther enemy is listed
    // first, so taking the first one registered would fail. An ordinary enemy at 200 is out of
    // reach while a boss at 400 is still chosen, so the two are held to different distances.
    const Case cases[] = {
        {"the nearer of two", {{{120.0f, 0.0f}, false}, {{70.0f, 5.0f}, false}}, 1},
        {"a far boss over a near enemy", {{{60.0f, 0.0f}, false}, {{400.0f, 10.0f}, true}}, 1},
        {"outside the cone", {{{60.0f, 60.0f}, false}}, -1},
        {"behind", {{{-60.0f, 0.0f}, true}}, -1},
        {"out of reach", {{{200.0f, 0.0f}, false}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ScrewdriverTestEnemy*> made;
        // Pushed in the order of the case, so that the chosen index also finds the enemy that was
        // made from that entry.
        for (const auto& [at, boss] : c.enemies) made.push_back(&AddEnemy(at, boss));
        MagicScrewdriver& s = Throw(hero, true, {0.0f, 0.0f});
        StepFixed();   // the first flying step searches
        if (c.chosen < 0) {
            EXPECT_EQ(s.State(), MagicScrewdriver::STATE::FLYING);
        } else {
            EXPECT_EQ(s.State(), MagicScrewdriver::STATE::HOMING_ON_ENEMY);
            EXPECT_EQ(s.Target(), &made[static_cast<size_t>(c.chosen)]->GetObject());
        }
        engine::Destroy(&s.GetObject());
        for (ScrewdriverTestEnemy* e : made) engine::Destroy(&e->GetObject());
        // This step lets the destroyed enemies leave the stage's list, or the next case's search
        // would still find them.
        StepFixed();
    }
}

// The hero stands to the left and the screwdriver flies right, so the way back shows as a falling
// x. The delay counts down one per step: 25 at the hit, 15 after ten steps, used up after fifteen
// more, and the 26th step moves it.
TEST_F(MagicScrewdriverTest, AHitHoversTwentyFiveStepsAndAHitOnTheWayBackChangesNothing)
{
    Inventory& inv = MakeInventory();
    HoldScrewdriver(inv);
    Player& hero = MakeHero({-200.0f, 0.0f});
    MagicScrewdriver& s = Throw(hero, true, {0.0f, 0.0f});
    StepFixed(3);
    s.OnDamageEnemy();
    EXPECT_EQ(s.State(), MagicScrewdriver::STATE::RETURNING);
    EXPECT_EQ(s.ReturnDelay(), 25);
    const float x = s.GetObject().Position().x;
    StepFixed(10);
    // Hit again while already returning; had this restarted the delay, the check below would read
    // 25 instead of 15.
    s.OnDamageEnemy();
    EXPECT_EQ(s.ReturnDelay(), 15) << "a second hit does not restart the hover";
    EXPECT_FLOAT_EQ(s.GetObject().Position().x, x) << "it hovers";
    StepFixed(15);
    EXPECT_FLOAT_EQ(s.GetObject().Position().x, x) << "25 steps in all";
    StepFixed();
    EXPECT_LT(s.GetObject().Position().x, x) << "then heads back to the hero";
}

// A chasing drill of the training kind is never aimed at; another one in view is, and lodging
// starts its screwdriver sequence.
TEST_F(MagicScrewdriverTest, ATrainingDrillIsNeverATarget)
{
    Inventory& inv = MakeInventory();
    HoldScrewdriver(inv);
    Player& hero = MakeHero({0.0f, -100.0f});
    engine::SceneObject& drill = world.CreateObject("chasing drill");
    drill.SetPosition(engine::Vec3{100.0f, 0.0f, 0.0f});
    // Counts over both passes. The training drill comes first and must leave it at 0, so the 1
    // expected later can come only from the chasing drill.
    int starts = 0;
    for (bool training : {true, false}) {
        SCOPED_TRACE(training ? "training" : "chasing");
        RelicLinks::Get().chasingDrill = nullptr;
        RelicLinks::Get().chasingDrillScrewdriverStart = nullptr;
        // The flag is captured by value because the link is called later, during the steps; the
        // drill lives outside the loop and can be held by reference.
        RelicLinks::Get().chasingDrill = [&drill, training] {
            return std::optional<ScrewdriverDrill>{ScrewdriverDrill{&drill, {100.0f, 0.0f}, training}};
        };
        RelicLinks::Get().chasingDrillScrewdriverStart = [&starts](MagicScrewdriver&) { ++starts; };
        MagicScrewdriver& s = Throw(hero, true, {0.0f, 0.0f});
        StepFixed();
        if (training) {
            EXPECT_EQ(s.State(), MagicScrewdriver::STATE::FLYING);
            // At 5 a step it passes the drill's x of 100 on step 20, so these 30 further steps
            // carry it well beyond without lodging.
            StepFixed(30);
            EXPECT_EQ(starts, 0);
        } else {
            EXPECT_EQ(s.State(), MagicScrewdriver::STATE::HOMING_ON_RIDUR);
            // Stops on the very step the timer leaves zero, so the check below reads the value it
            // was started with. The limit of 30 ends the loop if it does not lodge.
            for (int i = 0; i < 30 && s.HitRidurTimer() == 0; ++i) StepFixed();
            EXPECT_EQ(starts, 1);
            EXPECT_EQ(s.HitRidurTimer(), 50);
            StepFixed(5);
            EXPECT_NEAR(s.GetObject().Position().x, 100.0f, 1e-3f) << "lodged in the screw";
            // Asks for the return by hand six steps after lodging, long before a wait of 50 could
            // have run out.
            s.manualReturn = true;
            StepFixed();
            EXPECT_EQ(s.State(), MagicScrewdriver::STATE::RETURNING);
        }
        engine::Destroy(&s.GetObject());
        StepFixed();
    }
}

TEST_F(MagicScrewdriverTest, WithItsHeroGoneItDespawns)
{
    Inventory& inv = MakeInventory();
    HoldScrewdriver(inv);
    Player& hero = MakeHero({0.0f, -100.0f});
    MagicScrewdriver& s = Throw(hero, true, {0.0f, 0.0f});
    engine::Handle<engine::SceneObject> handle(&s.GetObject());
    engine::Destroy(&hero.GetObject());
    // Two steps give the destroyed hero time to go and the screwdriver time to notice it.
    StepFixed(2);
    EXPECT_EQ(s.State(), MagicScrewdriver::STATE::DESPAWNING);
    for (int i = 0; i < 60 && handle.Get(); ++i) StepFixed();
    EXPECT_FALSE(handle.Get());
}

// The trail and the despawn sparkles are run draws: in flight, on even stage steps, the variant
// 0..5, the offset along (-4..4) and the offset across (-13..13), in that order; while despawning,
// on every fourth step, the variant and then a point within 16.
TEST_F(MagicScrewdriverTest, TrailAndDespawnParticlesDrawOnTheRunGeneratorInOrder)
{
    Inventory& inv = MakeInventory();
    HoldScrewdriver(inv);
    Player& hero = MakeHero({0.0f, -100.0f});
    MagicScrewdriver& s = Throw(hero, true, {24.0f, 0.0f});
    engine::Handle<engine::SceneObject> handle(&s.GetObject());
    // Twelve steps stay within the 29 at full speed, so it is flying throughout.
    for (int step = 1; step <= 12; ++step) {
        SCOPED_TRACE(step);
        engine::RandomDrawRecorder draws;
        StepFixed();
        ASSERT_EQ(s.State(), MagicScrewdriver::STATE::FLYING);
        // The parity is that of the stage's step count and not of the loop's index, which need not
        // start in line with it.
        if (engine::Time::FixedStepCount() % 2 != 0) {
            EXPECT_EQ(draws.Count(), 0);
            continue;
        }
        // Fatal on a wrong count, as the lines below index three draws.
        ASSERT_EQ(draws.Count(), 3);
        const auto& d = draws.Draws();
        EXPECT_EQ(d[0].kind, engine::DrawKind::RANGE_INT);
        EXPECT_EQ(d[0].a, 0.0);
        // The upper bound of the integer draw is exclusive, so 6 gives the variants 0 to 5.
        EXPECT_EQ(d[0].b, 6.0);
        EXPECT_EQ(d[1].kind, engine::DrawKind::RANGE_FLOAT);
        EXPECT_EQ(d[1].a, -4.0);
        EXPECT_EQ(d[1].b, 4.0);
        EXPECT_EQ(d[2].kind, engine::DrawKind::RANGE_FLOAT);
        EXPECT_EQ(d[2].a, -13.0);
        EXPECT_EQ(d[2].b, 13.0);
    }
    // Losing its hero makes it despawn on the spot, without a flight back.
    engine::Destroy(&hero.GetObject());
    int sparkles = 0;
    for (int i = 0; i < 80 && handle.Get(); ++i) {
        SCOPED_TRACE(i);
        engine::RandomDrawRecorder draws;
        StepFixed();
        // The handle is tested first, so s is not touched once the object has gone.
        if (!handle.Get() || s.State() != MagicScrewdriver::STATE::DESPAWNING) continue;
        if (engine::Time::FixedStepCount() % 4 != 0) {
            EXPECT_EQ(draws.Count(), 0) << "no trail while despawning";
            continue;
        }
        if (draws.Count() == 0) continue; // past the sparkling frames
        ASSERT_EQ(draws.Count(), 2);
        EXPECT_EQ(draws.Draws()[0].kind, engine::DrawKind::RANGE_INT);
        EXPECT_EQ(draws.Draws()[0].b, 6.0);
        EXPECT_EQ(draws.Draws()[1].kind, engine::DrawKind::INSIDE_UNIT_CIRCLE);
        ++sparkles;
    }
    // Steps without draws are skipped above, so this makes sure that the order of the sparkle
    // draws was checked at least once.
    EXPECT_GT(sparkles, 0);
    EXPECT_FALSE(handle.Get());
}

} // namespace
