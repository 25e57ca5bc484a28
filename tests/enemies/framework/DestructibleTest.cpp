#include <gtest/gtest.h>

#include "enemies/EnemyTestSupport.hpp"
#include "enemies/framework/Destructible.hpp"
#include "player/hero/Player.hpp"
#include "player/tools/PhasingDelvar.hpp"
#include "terrain/TerrainTestSupport.hpp"

namespace {
class SlamHero : public IEnemyHeroLink {
public:
    bool slam = false;
    int shovelEffects = 0;
    bool IsInSpecialSlam(const Player&) const override { return slam; }
    void VazoviHitEffect(Player&, engine::SceneObject*, Destructible*, Enemy*, bool) override { ++shovelEffects; }
};

class DestructibleTest : public EnemyTest {
protected:
    SlamHero heroLink;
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
        destructible.m_OnHitEvent.Add([this](const Destructible::HitData& d) { hits.push_back(d); });
        destructible.m_HitEvent.Add([this] { ++plainHits; });
    }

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
        destructible.ProcessTrigger2D(Box(heroObject, name), false);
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
    destructible.m_BrokenByVazoviOnly = false;
    engine::SceneObject& rock = world.CreateObject("rock");
    engine::Collider& rockBox = Box(rock, "falling rock", StageController::KILL_ALL);
    rockBox.GetObject().AddComponent<DoDamage>();
    destructible.ProcessTrigger2D(Box(heroObject, "vazovi side attack"), false);
    destructible.ProcessTrigger2D(rockBox, false);
    StepFixed();
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].player, nullptr);
    EXPECT_EQ(hits[0].hitObject, &rockBox.GetObject());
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
    destructible.ProcessTrigger2D(bop, true);   // still touching, 0.02 s later
    StepFixed(5);
    EXPECT_EQ(hero.m_BopAttacksBeforeLanding, 1);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_TRUE(hits[0].bopped);
    StepFixed(10);   // past 0.22 s
    destructible.ProcessTrigger2D(bop, true);
    EXPECT_EQ(hero.m_BopAttacksBeforeLanding, 2);

    heroLink.slam = true;
    destructible.ProcessTrigger2D(bop, false);
    destructible.ProcessTrigger2D(bop, false);
    EXPECT_EQ(hero.m_BopAttacksBeforeLanding, 4);
}

TEST_F(DestructibleTest, SpecialSlamBreaksWithoutABounceWhenNotSlamBoppable)
{
    destructible.m_Boppable = true;
    destructible.m_CanBreakWithBop = true;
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
        EXPECT_EQ(destructible.VazoviBopCanReach(hero), c.reach) << c.hero.x << "," << c.hero.y;
    }
}

TEST_F(DestructibleTest, DigHitsAreDeliveredAtOncePerStep)
{
    destructible.m_DirtBehaviour = true;
    engine::SceneObject& dig = world.CreateObject("dig");
    destructible.TriggerEventForDirtBehaviour(&hero, &dig);
    destructible.TriggerEventForDirtBehaviour(&hero, &dig);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_TRUE(hits[0].fromDigging);
    EXPECT_EQ(hits[0].hitObject, &dig);
    StepFixed();
    destructible.TriggerEventForDirtBehaviour(&hero, &dig);
    EXPECT_EQ(hits.size(), 2u);
    EXPECT_EQ(plainHits, 2);
    // Shovel hitboxes do not hit dirt.
    destructible.ProcessTrigger2D(Box(heroObject, "vazovi side attack"), false);
    StepFixed();
    EXPECT_EQ(hits.size(), 2u);
}

TEST_F(DestructibleTest, ManualTriggerOnlyIgnoresContactsAndDisabledDeliversNothing)
{
    destructible.m_ManualTriggerOnly = true;
    destructible.ProcessTrigger2D(Box(heroObject, "vazovi side attack"), false);
    StepFixed();
    EXPECT_TRUE(hits.empty());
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
    secret.m_AutoTile = &wall;
    wall.m_Destructible = &secret;
    bool tileThereAtHit = false;
    bool tileThereAtStatic = false;
    secret.m_OnHitEvent.Add([&](const Destructible::HitData&) { tileThereAtHit = terrain.m_Front->GetAutoTile(4, 4) != nullptr; });
    const engine::EventToken token = Destructible::OnHitStaticEvent().Add([&](Destructible&, engine::SceneObject*) {
        tileThereAtStatic = terrain.m_Front->GetAutoTile(4, 4) != nullptr;
    });
    secret.ManualTrigger(false, nullptr);
    StepFixed();
    Destructible::OnHitStaticEvent().Remove(token);
    EXPECT_TRUE(tileThereAtHit);
    EXPECT_TRUE(tileThereAtStatic);
    EXPECT_FALSE(crack.ActiveSelf());
}

TEST_F(DestructibleTest, OnlySecretNamesLinkToTheirTile)
{
    struct Case {
        const char* name;
        bool linked;
    };
    const Case cases[] = {{"Wall_crack_left", true}, {"Editor_screw_side", true}, {"ridur_projectile_secret 2", true},
                          {"Screwit_secret_tile", true}, {"Screwit_secret_tile 2", false}, {"bell", false}};
    for (const Case& c : cases) {
        Level& room = world.CreateObject("Level secret(0)").AddComponent<Level>();
        FakeTerrainLevel terrain(world, 10, 10);
        room.m_TileGrid = terrain.m_Front;
        terrain.AddWall(2, 4, nullptr);
        engine::SceneObject& object = world.CreateObject(c.name);
        Destructible& d = object.AddComponent<Destructible>();
        const int secretsBefore = stage.TotalSecretsLeft;
        ObjectImporter::INIT_DATA data;
        data.level = &room;
        data.xEditorTile = 1;
        data.yEditorTile = 2;
        d.Init(data);
        EXPECT_EQ(d.m_AutoTile != nullptr, c.linked) << c.name;
        EXPECT_EQ(stage.TotalSecretsLeft - secretsBefore, c.linked ? 1 : 0) << c.name;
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
        if (c.ignoreDestructible) form.AddComponent<DoDamage>().m_IgnoreDestructible = true;
        destructible.ProcessTrigger2D(touch, false);
        StepFixed();
        ASSERT_EQ(hits.size(), c.hits);
        if (c.hits) {
            EXPECT_EQ(hits[0].player, nullptr);
            EXPECT_EQ(hits[0].hitObject, &form);
        }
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
