/*
 * Hands colliders straight to a Destructible's trigger handler, runs fixed steps and looks at what
 * its hit events delivered. A contact is noted at the call and delivered on the next fixed step,
 * so the usual order is call, StepFixed, check; digging hits differ and arrive during the call.
 * The fixture's hero link answers questions about the hero from plain fields, and two listeners
 * collect the deliveries. Several tests build a secret crack tied to a wall tile and follow its
 * events, its breaking pieces and its twinkle, comparing random draws by kind, limits and order.
 */
#include <gtest/gtest.h>

#include "enemies/EnemyTestSupport.hpp"
#include "enemies/framework/Destructible.hpp"
#include "engine/core/Random.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/effects/particles/Debris.hpp"
#include "player/hero/Player.hpp"
#include "player/tools/PhasingDelvar.hpp"
#include "terrain/TerrainTestSupport.hpp"

namespace {
// Answers from fields that a test may flip between two calls, so the same collider can act first
// as an ordinary bop and then as a special slam. The effect call just counts, which shows that a
// shovel contact reached the link.
class SlamHero : public IEnemyHeroLink {
public:
    bool slam = false;
    int shovelEffects = 0;
    bool lookingGlass = false;
    bool IsInSpecialSlam(const Player&) const override { return slam; }
    bool HasLookingGlass(const Player&) const override { return lookingGlass; }
    void VazoviHitEffect(Player&, engine::SceneObject*, Destructible*, Enemy*, bool) override { ++shovelEffects; }
};

class DestructibleTest : public EnemyTest {
protected:
    SlamHero heroLink;
    // Members are initialised in declaration order, so each object has to stand before the
    // component that is added to it. The world belongs to the base class and already exists at
    // this point.
    engine::SceneObject& heroObject = world.CreateObject("Player");
    Player& hero = heroObject.AddComponent<Player>();
    engine::SceneObject& object = world.CreateObject("bell");
    Destructible& destructible = object.AddComponent<Destructible>();
    std::vector<Destructible::HitData> hits;
    int plainHits = 0;

    void SetUp() override
    {
        EnemyTest::SetUp();
        EnemyLinks::SetHero(&heroLink);
        // The hit data is copied into the vector, so a test can still read it after the step that
        // delivered it. The second listener takes no data and counts how often the plain event
        // fires.
        destructible.m_OnHitEvent.Add([this](const Destructible::HitData& d) { hits.push_back(d); });
        destructible.m_HitEvent.Add([this] { ++plainHits; });
    }

    // Builds a trigger box as a named child. Name, tag and parent all matter: a shovel hitbox is
    // known by its name even when untagged, and a box under the hero's object gives a hit that
    // carries the hero. The box reports nothing by itself here; tests pass the returned collider
    // to ProcessTrigger2D.
    engine::Collider& Box(engine::SceneObject& parent, std::string_view name, std::string_view tag = "Untagged")
    {
        engine::SceneObject& box = parent.CreateChild(std::string(name));
        box.SetTag(std::string(tag));
        auto& collider = box.AddComponent<engine::BoxCollider>();
        collider.SetTrigger(true);
        return collider;
    }
};
} // namespace

TEST_F(DestructibleTest, ShovelNamesCountByPrefixAndDeliverNextStep)
{
    const char* names[] = {"vazovi side attack", "vazovi air attack side", "vazovi down attack"};
    for (const char* name : names) {
        hits.clear();
        // The second argument tells a fresh touch (false) from a contact that is still going on
        // (true).
        destructible.ProcessTrigger2D(Box(heroObject, name), false);
        // An empty list here proves that the call itself delivers nothing; the hit appears after
        // the step below.
        EXPECT_TRUE(hits.empty()) << name;
        StepFixed();
        ASSERT_EQ(hits.size(), 1u) << name;
        EXPECT_EQ(hits[0].player, &hero);
        EXPECT_FALSE(hits[0].bopped);
        EXPECT_EQ(hits[0].destructibleObject, &object);
    }
    EXPECT_EQ(heroLink.shovelEffects, 3);
}

TEST_F(DestructibleTest, TwoContactsInOneStepMakeOneDeliveryWithTheLastContactsData)
{
    // With the shovel-only flag on, the rock would be refused and the shovel's data would remain,
    // so the flag must be off for the second contact to count.
    destructible.m_BrokenByVazoviOnly = false;
    engine::SceneObject& rock = world.CreateObject("rock");
    engine::Collider& rockBox = Box(rock, "falling rock", StageController::KILL_ALL);
    rockBox.GetObject().AddComponent<DoDamage>();
    destructible.ProcessTrigger2D(Box(heroObject, "vazovi side attack"), false);
    // No step runs between the two contacts, so this one replaces the pending data of the shovel.
    // The delivery therefore names the rock and no hero, although the hero's box touched first.
    destructible.ProcessTrigger2D(rockBox, false);
    StepFixed();
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].player, nullptr);
    EXPECT_EQ(hits[0].hitObject, &rockBox.GetObject());
    // Three more steps show that a delivered hit is cleared and does not go out again.
    StepFixed(3);
    EXPECT_EQ(hits.size(), 1u);
}

TEST_F(DestructibleTest, SourcesThatDoNotHit)
{
    struct Case {
        const char* name;
        std::string_view tag;
        bool ignoreDestructible;
        bool brokenByVazoviOnly;
        size_t hits;
    };
    // The first row is the one that hits. Rows two to four each change one thing about it: the
    // name, the source's own opt-out, or the shovel-only flag. The last row changes both name and
    // tag.
    const Case cases[] = {
        {"falling rock", StageController::KILL_ALL, false, false, 1},
        {"lava_tile", StageController::KILL_ALL, false, false, 0},
        {"falling rock", StageController::KILL_ALL, true, false, 0},
        {"falling rock", StageController::KILL_ALL, false, true, 0},
        {"saw", StageController::KILL_ENEMIES, false, false, 0},   // not the hero's
    };
    for (const Case& c : cases) {
        hits.clear();
        destructible.m_BrokenByVazoviOnly = c.brokenByVazoviOnly;
        engine::SceneObject& holder = world.CreateObject("holder");
        engine::Collider& box = Box(holder, c.name, c.tag);
        box.GetObject().AddComponent<DoDamage>().m_IgnoreDestructible = c.ignoreDestructible;
        destructible.ProcessTrigger2D(box, false);
        // Stepping inside the loop delivers a pending hit within its own row, so it cannot be
        // counted against the next one.
        StepFixed();
        EXPECT_EQ(hits.size(), c.hits) << c.name << " ignore " << c.ignoreDestructible;
    }
}

TEST_F(DestructibleTest, OrdinaryBopsAreBufferedButTheSpecialSlamIsNot)
{
    destructible.m_Boppable = true;
    destructible.m_CanBreakWithBop = true;
    engine::Collider& bop = Box(heroObject, "bop attack");
    destructible.ProcessTrigger2D(bop, false);
    StepFixed();
    // This repeat falls inside the 0.22 s buffer, so it adds neither a bop nor a hit: after five
    // more steps both counts are still 1.
    destructible.ProcessTrigger2D(bop, true);   // still touching, 0.02 s later
    StepFixed(5);
    EXPECT_EQ(hero.m_BopAttacksBeforeLanding, 1);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_TRUE(hits[0].bopped);
    // By now 1 + 5 + 10 = 16 steps have passed since the first bop, which is 0.32 s, so the same
    // lasting contact may count again.
    StepFixed(10);   // past 0.22 s
    destructible.ProcessTrigger2D(bop, true);
    EXPECT_EQ(hero.m_BopAttacksBeforeLanding, 2);

    heroLink.slam = true;
    // Two slam contacts with no step between them both count, taking the total from 2 to 4; the
    // buffer would have swallowed the second of two ordinary bops.
    destructible.ProcessTrigger2D(bop, false);
    destructible.ProcessTrigger2D(bop, false);
    EXPECT_EQ(hero.m_BopAttacksBeforeLanding, 4);
}

TEST_F(DestructibleTest, SpecialSlamBreaksWithoutABounceWhenNotSlamBoppable)
{
    destructible.m_Boppable = true;
    destructible.m_CanBreakWithBop = true;
    // With this off, the slam still delivers its hit but the hero gets no bounce: the bop counter
    // stays at 0 and the hit is reported as not bopped.
    destructible.m_SuperDownThrustBoppable = false;
    heroLink.slam = true;
    destructible.ProcessTrigger2D(Box(heroObject, "bop attack"), false);
    StepFixed();
    EXPECT_EQ(hero.m_BopAttacksBeforeLanding, 0);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_FALSE(hits[0].bopped);
}

TEST_F(DestructibleTest, BopReachChecksWidthAndHeight)
{
    destructible.m_CheckWidthForBopping = true;
    destructible.m_UseCustomBopYPosition = true;
    // Across, the limit is half the width plus 9.8, so 17.8: a hero 17.7 away reaches and one 17.8
    // away does not. In height the line lies at 100 + 16 = 116, and the hero's feet must be below
    // it: 131.9 - 16 = 115.9 reaches, 132 - 16 = 116 does not.
    destructible.m_Width = 16.0f;
    destructible.m_CustomBopYPosition = 16.0f;
    object.SetPosition(engine::Vec3{100.0f, 100.0f, 0.0f});
    struct Case {
        engine::Vec3 hero;
        bool reach;
    };
    const Case cases[] = {
        {{117.7f, 120.0f, 0.0f}, true},
        {{117.8f, 120.0f, 0.0f}, false},   // 8 + 9.8 across
        {{100.0f, 131.9f, 0.0f}, true},
        {{100.0f, 132.0f, 0.0f}, false},   // feet 16 below the hero, line 16 above the object
    };
    for (const Case& c : cases) {
        heroObject.SetPosition(c.hero);
        // The reach check is asked directly and needs neither a contact nor a step.
        EXPECT_EQ(destructible.VazoviBopCanReach(hero), c.reach) << c.hero.x << "," << c.hero.y;
    }
}

TEST_F(DestructibleTest, DigHitsAreDeliveredAtOncePerStep)
{
    destructible.m_DirtBehaviour = true;
    engine::SceneObject& dig = world.CreateObject("dig");
    destructible.TriggerEventForDirtBehaviour(&hero, &dig);
    destructible.TriggerEventForDirtBehaviour(&hero, &dig);
    // One hit with no step run yet: the first call delivered at once, and the second was dropped
    // because this step already had its dig hit. The StepFixed further down opens the way for
    // another.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_TRUE(hits[0].fromDigging);
    EXPECT_EQ(hits[0].hitObject, &dig);
    StepFixed();
    destructible.TriggerEventForDirtBehaviour(&hero, &dig);
    EXPECT_EQ(hits.size(), 2u);
    // The plain event fired once for each delivered hit, not once for each of the three calls.
    EXPECT_EQ(plainHits, 2);
    // Shovel hitboxes do not hit dirt.
    destructible.ProcessTrigger2D(Box(heroObject, "vazovi side attack"), false);
    // Shovel hits are delivered a step late, so without this step the check below would pass even
    // if the hit had been accepted.
    StepFixed();
    EXPECT_EQ(hits.size(), 2u);
}

TEST_F(DestructibleTest, ManualTriggerOnlyIgnoresContactsAndDisabledDeliversNothing)
{
    destructible.m_ManualTriggerOnly = true;
    destructible.ProcessTrigger2D(Box(heroObject, "vazovi side attack"), false);
    StepFixed();
    EXPECT_TRUE(hits.empty());
    // A manual trigger gets past the manual-only flag but still waits for the next step. Disabling
    // the component before that step holds the delivery back.
    destructible.ManualTrigger(true, &hero);
    destructible.SetEnabled(false);
    StepFixed();
    EXPECT_TRUE(hits.empty());
    destructible.SetEnabled(true);   // enabling clears what was pending
    StepFixed();
    EXPECT_TRUE(hits.empty());
}

TEST_F(DestructibleTest, StaticEventSeesEveryDeliveredHit)
{
    int seen = 0;
    engine::SceneObject* lastHitter = nullptr;
    // This event is shared by all Destructibles, and the listener captures locals of this test by
    // reference. It must be removed by its token before the test returns, or a later hit would
    // write to variables that are gone.
    const engine::EventToken token = Destructible::OnHitStaticEvent().Add([&](Destructible& d, engine::SceneObject* o) {
        EXPECT_EQ(&d, &destructible);
        lastHitter = o;
        ++seen;
    });
    destructible.ManualTrigger(false, nullptr);
    StepFixed();
    Destructible::OnHitStaticEvent().Remove(token);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(lastHitter, nullptr);
}

TEST_F(DestructibleTest, ASecretCrackRaisesItsEventsBeforeItsTileBreaksThenGoes)
{
    FakeTerrainLevel terrain(world, 10, 10);
    AutoTile& wall = terrain.AddWall(4, 4, nullptr);
    engine::SceneObject& tileObject = terrain.m_Object->CreateChild("wall tile");
    wall.m_GameObject = engine::Handle<engine::SceneObject>(&tileObject);
    engine::SceneObject& crack = terrain.m_Object->CreateChild("Wall_crack(Clone)");
    Destructible& secret = crack.AddComponent<Destructible>();
    // Crack and wall are linked in both directions by hand here, without going through Init.
    secret.m_AutoTile = &wall;
    wall.m_Destructible = &secret;
    bool tileThereAtHit = false;
    bool tileThereAtStatic = false;
    // The listeners look at the grid while they run, because a check after the step could not tell
    // whether the events came before the break.
    secret.m_OnHitEvent.Add([&](const Destructible::HitData&) { tileThereAtHit = terrain.m_Front->GetAutoTile(4, 4) != nullptr; });
    const engine::EventToken token = Destructible::OnHitStaticEvent().Add([&](Destructible&, engine::SceneObject*) {
        tileThereAtStatic = terrain.m_Front->GetAutoTile(4, 4) != nullptr;
    });
    secret.ManualTrigger(false, nullptr);
    StepFixed();
    Destructible::OnHitStaticEvent().Remove(token);
    EXPECT_TRUE(tileThereAtHit);
    EXPECT_TRUE(tileThereAtStatic);
    // The crack is switched off rather than destroyed, so its object can still be queried after
    // the step.
    EXPECT_FALSE(crack.ActiveSelf());
}

TEST_F(DestructibleTest, OnlySecretNamesLinkToTheirTile)
{
    struct Case {
        const char* name;
        bool linked;
    };
    // Two names end in " 2" with different outcomes: the projectile secret still links with that
    // ending, while the "Screwit" tile links just by its bare name.
    const Case cases[] = {{"Wall_crack_left", true}, {"Editor_screw_side", true}, {"ridur_projectile_secret 2", true},
                          {"Screwit_secret_tile", true}, {"Screwit_secret_tile 2", false}, {"bell", false}};
    for (const Case& c : cases) {
        Level& room = world.CreateObject("Level secret(0)").AddComponent<Level>();
        FakeTerrainLevel terrain(world, 10, 10);
        room.m_TileGrid = terrain.m_Front;
        terrain.AddWall(2, 4, nullptr);
        engine::SceneObject& object = world.CreateObject(c.name);
        Destructible& d = object.AddComponent<Destructible>();
        // The counter runs on across the rows, so each row compares the change and not the total.
        const int secretsBefore = stage.TotalSecretsLeft;
        ObjectImporter::INIT_DATA data;
        data.level = &room;
        // Editor tile (1, 2) has to lead to the wall placed at grid cell (2, 4), which is twice
        // each coordinate.
        data.xEditorTile = 1;
        data.yEditorTile = 2;
        d.Init(data);
        EXPECT_EQ(d.m_AutoTile != nullptr, c.linked) << c.name;
        EXPECT_EQ(stage.TotalSecretsLeft - secretsBefore, c.linked ? 1 : 0) << c.name;
        // The terrain ends with this pass of the loop while the room stays in the world, so the
        // borrowed grid pointer is cleared first.
        room.m_TileGrid = nullptr;
    }
}

// The hero's phasing form breaks what it swims into, as a source without a hero: untagged, and even
// where only the shovel breaks other sources; its damage record, if any, may still opt out.
TEST_F(DestructibleTest, ThePhasingFormsTouchIsASourceHit)
{
    struct Case {
        const char* name;
        bool brokenByVazoviOnly;
        bool ignoreDestructible;
        size_t hits;
    };
    const Case cases[] = {
        {"an ordinary hittable", false, false, 1},
        {"one only the shovel breaks otherwise", true, false, 1},
        {"a form whose damage ignores hittables", false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hits.clear();
        destructible.m_BrokenByVazoviOnly = c.brokenByVazoviOnly;
        engine::SceneObject& form = world.CreateObject("PhasingDelvar");
        engine::Collider& touch = form.AddComponent<engine::BoxCollider>();
        touch.SetTrigger(true);
        form.AddComponent<PhasingDelvar>();
        // Just the third row gets a damage record, so the first two also show that the form hits
        // without having one.
        if (c.ignoreDestructible) form.AddComponent<DoDamage>().m_IgnoreDestructible = true;
        destructible.ProcessTrigger2D(touch, false);
        StepFixed();
        ASSERT_EQ(hits.size(), c.hits);
        if (c.hits) {
            EXPECT_EQ(hits[0].player, nullptr);
            EXPECT_EQ(hits[0].hitObject, &form);
        }
        // The form is destroyed and a step is run, so that it is not around when the next row
        // builds its own.
        engine::Destroy(&form);
        StepFixed();
    }
    // An untagged touch without the form is ignored.
    hits.clear();
    engine::SceneObject& other = world.CreateObject("stone");
    destructible.ProcessTrigger2D(Box(other, "stone"), false);
    StepFixed();
    EXPECT_TRUE(hits.empty());
}

namespace {
// One expected draw: its kind and the two limits passed to the generator. The result is left out
// because it varies; the test reads results from the recorder instead.
struct DestructibleTestDraw {
    engine::DrawKind kind;
    double a, b;
};
} // namespace

// A breaking secret's pieces take their looks from the run's generator, piece by piece: loose debris
// its mirror (a coin) then its sideways speed; a blueprint's group pieces their x and y speed and
// their life time of 40 to 69 steps; the blueprint's next piece its x and y speed.
TEST_F(DestructibleTest, ABreakingSecretsPiecesDrawTheirLooksInOrder)
{
    using K = engine::DrawKind;
    // The upper limit of a whole-number draw is exclusive, so 0 to 2 is a coin giving 0 or 1, and
    // 40 to 70 gives 40 to 69.
    const DestructibleTestDraw loose[] = {{K::RANGE_INT, 0, 2}, {K::RANGE_FLOAT, -80, 80}};
    const DestructibleTestDraw group[] = {{K::RANGE_FLOAT, -60, 60}, {K::RANGE_FLOAT, 120, 250}, {K::RANGE_INT, 40, 70}};
    const DestructibleTestDraw rest[] = {{K::RANGE_FLOAT, -40, 40}, {K::RANGE_FLOAT, 120, 250}};
    for (const bool blueprint : {false, true}) {
        SCOPED_TRACE(blueprint ? "blueprint" : "loose debris");
        FakeTerrainLevel terrain(world, 10, 10);
        AutoTile& wall = terrain.AddWall(4, 4, nullptr);
        engine::SceneObject& tileObject = terrain.m_Object->CreateChild("wall tile");
        wall.m_GameObject = engine::Handle<engine::SceneObject>(&tileObject);
        engine::SceneObject& crack = terrain.m_Object->CreateChild("Wall_crack(Clone)");
        Destructible& secret = crack.AddComponent<Destructible>();
        secret.m_AutoTile = &wall;
        wall.m_Destructible = &secret;
        std::vector<engine::SceneObject*> pieces;
        std::vector<const DestructibleTestDraw*> plan;
        // Builds one inactive piece and appends its draws to the plan, so the order of these calls
        // is the order of draws the test expects. The plan holds pointers into the three tables
        // above, which therefore have to outlive it.
        auto piece = [&](engine::SceneObject& parent, const char* name, const DestructibleTestDraw* draws, int n) {
            engine::SceneObject& p = parent.CreateChild(name);
            p.AddComponent<engine::Rigidbody>().SetKinematic(true);
            // Compares addresses, not contents: a piece built from the group table gets a Debris
            // component, whose life time is checked at the end.
            if (draws == group) p.AddComponent<Debris>();
            p.SetActive(false);
            pieces.push_back(&p);
            for (int i = 0; i < n; ++i) plan.push_back(draws + i);
            return &p;
        };
        if (blueprint) {
            engine::SceneObject& print = crack.CreateChild("blueprint");
            engine::SceneObject& pack = print.CreateChild("group");
            // The blueprint's plan comes to 3 + 3 + 2 = 8 draws; the loose debris needs 2 + 2 = 4.
            piece(pack, "group piece 1", group, 3);
            piece(pack, "group piece 2", group, 3);
            piece(print, "rest", rest, 2);
            secret.m_SpringyMushroomBlueprintObj = engine::Handle<engine::SceneObject>(&print);
        } else {
            for (const char* name : {"debris 1", "debris 2"}) {
                secret.m_Debris.emplace_back(piece(crack, name, loose, 2));
            }
        }
        // Recording begins once the set-up is finished, so draws made while building the scene
        // cannot get into the list.
        engine::RandomDrawRecorder draws;
        secret.ManualTrigger(false, nullptr);
        StepFixed();
        ASSERT_FALSE(crack.ActiveSelf());
        // The tile's own break may draw first; the pieces' draws close the step.
        ASSERT_GE(draws.Count(), static_cast<int>(plan.size()));
        // Counts back from the end: with 10 draws and a plan of 8, the pieces begin at index 2.
        // The assertion above keeps this unsigned subtraction from wrapping.
        const size_t first = draws.Draws().size() - plan.size();
        for (size_t i = 0; i < plan.size(); ++i) {
            const engine::DrawRecord& d = draws.Draws()[first + i];
            EXPECT_EQ(d.kind, plan[i]->kind) << i;
            EXPECT_EQ(d.a, plan[i]->a) << i;
            EXPECT_EQ(d.b, plan[i]->b) << i;
        }
        // The draws land on the pieces: loose debris mirrored on a 0 coin, blueprint pieces living
        // their drawn steps.
        for (size_t k = 0; k < pieces.size(); ++k) {
            if (!blueprint) {
                // Each loose piece takes two draws, so for the second piece (k = 1) the coin is at
                // first + 2 and the speed at first + 3.
                const engine::DrawRecord& coin = draws.Draws()[first + 2 * k];
                const engine::DrawRecord& vx = draws.Draws()[first + 2 * k + 1];
                EXPECT_EQ(pieces[k]->LocalScale().x < 0.0f, coin.result == 0.0) << k;
                EXPECT_FLOAT_EQ(pieces[k]->GetComponent<engine::Rigidbody>()->Velocity().x, static_cast<float>(vx.result)) << k;
            } else if (k < 2) {
                // Group pieces take three draws with the life time last, so for k = 1 it is at
                // first + 5. The third piece has no Debris and is left out by the k < 2 test.
                const engine::DrawRecord& life = draws.Draws()[first + 3 * k + 2];
                EXPECT_EQ(pieces[k]->GetComponent<Debris>()->m_LifeTime, static_cast<int>(life.result)) << k;
            }
        }
    }
}

// With the looking glass, a secret twinkles: from its 66th step each step rolls 1 in 60 on the run's
// generator, and the 86th twinkles without a roll; a twinkle draws its x then its y (-14 to 14) and
// restarts the count.
TEST_F(DestructibleTest, ASecretsTwinkleRollsFromStep66AndDrawsItsPlace)
{
    FakeTerrainLevel terrain(world, 10, 10);
    AutoTile& wall = terrain.AddWall(4, 4, nullptr);
    engine::SceneObject& crack = terrain.m_Object->CreateChild("Wall_crack(Clone)");
    Destructible& secret = crack.AddComponent<Destructible>();
    secret.m_AutoTile = &wall;
    stage.m_Player = &hero;
    heroLink.lookingGlass = true;
    engine::RandomDrawRecorder draws;
    for (int i = 0; i < 65; ++i) StepFixed();
    EXPECT_EQ(draws.Count(), 0);
    ASSERT_EQ(secret.m_TwinkleTimer, 65);
    // Checks that a twinkle's two place draws start at the given index and that nothing was drawn
    // after them. The index is 1 when a roll came first and 0 when there was none.
    auto expectPlace = [&](size_t at) {
        ASSERT_EQ(draws.Draws().size(), at + 2);
        for (size_t i = at; i < at + 2; ++i) {
            EXPECT_EQ(draws.Draws()[i].kind, engine::DrawKind::RANGE_FLOAT);
            EXPECT_EQ(draws.Draws()[i].a, -14.0);
            EXPECT_EQ(draws.Draws()[i].b, 14.0);
        }
        EXPECT_EQ(secret.m_TwinkleTimer, 0);
    };
    StepFixed();   // the 66th: a roll, and the place when it came up
    ASSERT_GE(draws.Count(), 1);
    EXPECT_EQ(draws.Draws()[0].kind, engine::DrawKind::RANGE_INT);
    EXPECT_EQ(draws.Draws()[0].a, 0.0);
    EXPECT_EQ(draws.Draws()[0].b, 60.0);
    // The test does not fix the roll's result, so both outcomes are accepted: a 0 twinkles at once
    // and resets the timer, anything else leaves it at 66.
    if (draws.Draws()[0].result == 0.0) {
        expectPlace(1);
    } else {
        EXPECT_EQ(draws.Count(), 1);
        EXPECT_EQ(secret.m_TwinkleTimer, 66);
    }
    // Jumps straight to the last step before the certain twinkle. Running the steps in between
    // would roll each time, and a lucky roll would restart the count.
    secret.m_TwinkleTimer = 85;
    draws.Clear();
    StepFixed();   // the 86th: no roll
    expectPlace(0);
    stage.m_Player = nullptr;
}
