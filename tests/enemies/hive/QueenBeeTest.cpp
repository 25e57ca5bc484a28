/*
 * Puts a queen from QueenBeeManager through fixed steps and checks when she spawns, how her states
 * follow one another, how her sacs take hits and how she dies. The fixture records thrown gems,
 * sets the hive theme, registers the templates and fixes the view, the hero's place and the random
 * seed, so results can be compared with exact numbers. The tests then spawn her directly or
 * through a level, step the world and read or overwrite her fields. Theme, drop link and gear
 * hooks are static state shared between tests, so a test that changes more of it must also restore
 * it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Collider.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/ThreatTestSupport.hpp"
#include "enemies/hive/QueenBee.hpp"
#include "enemies/hive/QueenBeeManager.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/RoomExit.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "player/hero/Player.hpp"

namespace {
using QState = QueenBee::State;

class QueenBeeGemLink : public IEnemyDropLink {
public:
    std::vector<int> values;
    engine::SceneObject* ThrowAutoGem(int value, engine::Vec3, engine::Vec2, bool, int, bool, bool) override
    {
        // Only the value matters to the death test, so no gem object is made and the caller
        // receives null.
        values.push_back(value);
        return nullptr;
    }
};

class QueenBeeTest : public ThreatViewTest<QueenBeeManager> {
protected:
    QueenBeeGemLink gems;
    // Copied while the fixture is constructed, before a test body can replace a hook. Writing it
    // back in TearDown also drops lambdas that hold references to locals of the finished test.
    EnemyGearHooks::Hooks savedHooks = EnemyGearHooks::Get();

    void SetUp() override
    {
        EnemyTest::SetUp();
        EnemyLinks::SetDrops(nullptr);
        EnemyLinks::SetDrops(&gems);
        StageController::Theme = StageController::THEME_ID::HIVE;
        QueenBeeManager::RegisterTemplates();
        SetUpThreatView(200.0f, 120.0f);
        heroObject.SetPosition(engine::Vec3{30.0f, -40.0f, 0.0f});
        // A fixed seed makes the queen's random choices repeat from run to run, which keeps the
        // step limits below meaningful.
        engine::Random::InitState(7);
    }
    void TearDown() override
    {
        EnemyGearHooks::Get() = savedHooks;
        StageController::Theme = StageController::THEME_ID::MUSHROOM;
        EnemyTest::TearDown();
    }

    // Gives the level the entrance kind that InitThreatInLevel asks for before it brings the
    // queen. The table in the first test shows that she stays away without it.
    static void TopEntrance(Level& l)
    {
        l.m_Entrance = std::make_shared<RoomExit>();
        l.m_Entrance->m_Type = RoomExit::TYPE::ENTRANCE;
        l.m_Entrance->m_Geometry = RoomExit::GEOMETRY::TOP_NARROW;
    }

    // Calls SpawnBee directly, so neither the level's conditions nor the once-only flag decide
    // whether she comes. A test may therefore spawn several queens.
    QueenBee& Spawn(bool harder = false)
    {
        engine::SceneObject* object = manager.SpawnBee(harder);
        EXPECT_NE(object, nullptr);
        // Runs the waiting start code now, so that callers can use her sacs, parts and enemy
        // component without taking a step first.
        world.RunPendingStarts();
        return *object->GetComponent<QueenBee>();
    }

    // Steps until the queen is in the state, at most limit steps; answers the steps taken.
    int StepUntil(QueenBee& q, QState state, int limit)
    {
        int steps = 0;
        while (q.m_State != state && steps < limit) {
            StepFixed();
            ++steps;
        }
        // A result equal to the limit usually means the state was not reached, so callers compare
        // against the limit or check the state themselves.
        return steps;
    }

    // Builds a hit that can name the hero, a source object, both or neither. The sacs judge a hit
    // by these two fields, so leaving both null makes one that must not count.
    static Destructible::HitData HeroHit(Player* hero, engine::SceneObject* by = nullptr)
    {
        Destructible::HitData hit;
        hit.player = hero;
        hit.hitObject = by;
        return hit;
    }

    // The id also becomes the object's name. The hooks installed in the relic test recognise "ice"
    // and "screwdriver" by that name, while other relics are told apart by m_RelicId.
    engine::SceneObject& Relic(const char* relicId, bool fromPlayer = true, bool ice = false)
    {
        engine::SceneObject& object = world.CreateObject(relicId);
        DoDamage& d = object.AddComponent<DoDamage>();
        d.m_RelicId = relicId;
        d.m_IsFromPlayer = fromPlayer;
        d.m_IsIce = ice;
        return object;
    }
};
} // namespace

TEST_F(QueenBeeTest, OneQueenComesOnTheFirstQueenLevelOfAHiveStageOnly)
{
    struct Case {
        const char* name;
        StageController::THEME_ID theme;
        bool queenLevel;
        bool topEntrance;
        bool sideRoom;
        bool spawns;
    };
    using T = StageController::THEME_ID;
    // The last row meets every condition and each row before it breaks exactly one, so a failure
    // points at a single rule. The spawning row has to stay last, because the check after the loop
    // relies on the flag it leaves set.
    const Case cases[] = {
        {"not without the queen's gameplay", T::HIVE, false, true, false, false},
        {"not without a top entrance", T::HIVE, true, false, false, false},
        {"not in a side room", T::HIVE, true, true, true, false},
        {"not in another theme", T::SMELT_WORKS, true, true, false, false},
        {"a queen level of the hive", T::HIVE, true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageController::Theme = c.theme;
        // Cleared for each row, so that a row is judged on its own conditions and not on a queen
        // from an earlier one.
        manager.m_SpawnedBee = false;
        Level& l = world.CreateObject("Level").AddComponent<Level>();
        l.m_HasQueenBeeGameplay = c.queenLevel;
        l.m_IsSideRoom = c.sideRoom;
        if (c.topEntrance) TopEntrance(l);
        manager.InitThreatInLevel(l);
        EXPECT_EQ(manager.m_SpawnedBee, c.spawns);
        EXPECT_EQ(manager.IsEnabled(), c.spawns);
    }
    // Once she came, no later level brings another.
    StageController::Theme = T::HIVE;
    Level& later = world.CreateObject("Level").AddComponent<Level>();
    later.m_HasQueenBeeGameplay = true;
    TopEntrance(later);
    manager.InitThreatInLevel(later);
    EXPECT_FALSE(manager.IsEnabled());
    StepFixed();
    // Counts queens among the registered enemies, because the flag alone could not tell one queen
    // from two.
    int queens = 0;
    for (Enemy* e : Enemy::Instances()) queens += e->GetObjectPtr() && e->GetObject().GetComponent<QueenBee>() ? 1 : 0;
    EXPECT_EQ(queens, 1);
}

TEST_F(QueenBeeTest, TheHarderWellBringsTheHarderTemplateBesideTheViewAtTheHerosHeight)
{
    // Set before InitThreatInLevel, which picks the template at the moment it spawns her.
    generator.m_WellParameters->harderThreat = true;
    Level& l = world.CreateObject("Level").AddComponent<Level>();
    l.m_HasQueenBeeGameplay = true;
    TopEntrance(l);
    manager.InitThreatInLevel(l);
    QueenBee* queen = nullptr;
    for (Enemy* e : Enemy::Instances()) {
        if (QueenBee* q = e->GetObject().GetComponent<QueenBee>()) queen = q;
    }
    ASSERT_NE(queen, nullptr);
    EXPECT_EQ(queen->m_TemplateName, QueenBee::kHarderTemplate);
    EXPECT_GT(queen->m_QueenBeeSacs.size(), 8u) << "more sacs than the normal queen's";
    const engine::Vec3 p = queen->GetObject().Position();
    // She may come from either side, so only the distance is compared. Her height is the hero's y
    // of -40 from SetUp.
    EXPECT_FLOAT_EQ(std::abs(p.x), QueenBeeManager::kSpawnSide);
    EXPECT_FLOAT_EQ(p.y, -40.0f);
    EXPECT_FALSE(queen->m_Enemy->m_IsAttackableByFamiliars);
}

// The expected counts follow from 50 fixed steps a second: 5 held steps and 3 s of hover give 5 +
// 150 = 155 steps to the warning.
TEST_F(QueenBeeTest, TheCycleRunsOnItsTimersAndNeverExitsThreeTimesTheSameWay)
{
    QueenBee& q = Spawn();
    // Held for the freeze (5 steps), then 3 s of hover.
    const int toWarning = StepUntil(q, QState::Warning, 400);
    EXPECT_NEAR(toWarning, 155, 2);
    // Writes a history of two exits by the top, so the next exit must go to the bottom whatever
    // the random draw says. Without this the wait for ExitBottom could run to its limit.
    q.m_PrevAttackDir = {0, 0};
    const int toExit = StepUntil(q, QState::ExitBottom, 400);
    EXPECT_NEAR(toExit, 150, 2) << "two tops before: the third is flipped to the bottom";
    const int toPoke = StepUntil(q, QState::PokeBottom, 600);
    EXPECT_LT(toPoke, 600);
    // The small background body and the big poking body take turns: one is shown while the other
    // is hidden, and familiars may attack only while the big one is out.
    EXPECT_TRUE(q.m_BigQueenBee->ActiveSelf());
    EXPECT_FALSE(q.m_SmallQueenBee->ActiveSelf());
    EXPECT_TRUE(q.m_Enemy->m_IsAttackableByFamiliars);
    EXPECT_TRUE(q.m_Lane == -64.0f || q.m_Lane == 0.0f || q.m_Lane == 64.0f);
    // Poke, aim for 2 s, sting, pull back, then fly up across the view and start over.
    const int toFly = StepUntil(q, QState::FlyUp, 600);
    // The 2 s of aiming alone take 100 steps, which gives the lower bound.
    EXPECT_GE(toFly, 100);
    EXPECT_LT(toFly, 400);
    StepUntil(q, QState::Background, 2000);
    EXPECT_EQ(q.m_State, QState::Background);
    EXPECT_TRUE(q.m_SmallQueenBee->ActiveSelf());
    EXPECT_FALSE(q.m_Enemy->m_IsAttackableByFamiliars);
}

// A fifth of a second is 10 steps. Two pokes are measured because a timer left over from the first
// pull-back would show only in the second.
TEST_F(QueenBeeTest, EveryPullBackLastsItsFifthOfASecond)
{
    QueenBee& q = Spawn();
    for (int poke = 0; poke < 2; ++poke) {
        SCOPED_TRACE(poke);
        // The exit is random here, so either poke state ends the wait.
        for (int i = 0; i < 2000 && q.m_State != QState::PokeTop && q.m_State != QState::PokeBottom; ++i) StepFixed();
        ASSERT_TRUE(q.m_State == QState::PokeTop || q.m_State == QState::PokeBottom);
        int steps = 0;
        // Pulling back is a flag within the poke state and not a state of its own, so StepUntil
        // cannot wait for it.
        while (!q.m_PullingBack && steps < 600) {
            StepFixed();
            ++steps;
        }
        ASSERT_TRUE(q.m_PullingBack);
        int pulling = 0;
        while (q.m_PullingBack && pulling < 100) {
            StepFixed();
            ++pulling;
        }
        EXPECT_NEAR(pulling, 10, 1) << "the timer starts over for each pull-back";
        // Leaves this poke behind. Otherwise the next round could find the queen still in the same
        // poke state and measure nothing new.
        StepUntil(q, QState::Background, 2000);
    }
}

TEST_F(QueenBeeTest, WhileAimingTheQueenFollowsTheHerosXWithoutPassingIt)
{
    QueenBee& q = Spawn();
    // A new queen is held frozen for her first steps, which would throw off the count of one unit
    // a step.
    q.m_Freeze = false;
    q.m_State = QState::PokeTop;
    q.m_Poking = false;
    q.m_Aiming = true;
    q.m_Lane = 0.0f;
    q.GetObject().SetPosition(engine::Vec3{0.0f, 128.0f, 0.0f});
    StepFixed(20);
    // After 20 steps from x = 0 she should be near 20; the tolerance accepts 18 to 20, which
    // leaves room for a step or two without movement.
    EXPECT_NEAR(q.GetObject().Position().x, 19.0f, 1.01f) << "1 unit a step";
    StepFixed(40);
    // Sixty steps would carry her to 60 if she did not stop at the hero's x of 30.
    EXPECT_FLOAT_EQ(q.GetObject().Position().x, 30.0f) << "stops at the hero";
}

TEST_F(QueenBeeTest, OnASpecialLevelSheWaitsAboveAndInABossRoomSheLeaves)
{
    for (bool boss : {false, true}) {
        SCOPED_TRACE(boss);
        QueenBee& q = Spawn();
        // The reference q dangles once she is destroyed, so her removal is read through a handle
        // that turns null.
        engine::Handle<engine::SceneObject> object(&q.GetObject());
        // The first round uses a side room as the special level, the second a boss room.
        level.m_IsSideRoom = !boss;
        level.m_SpecialType = boss ? SpecialRoomType::BOSS : SpecialRoomType::NONE;
        StepFixed(600);
        if (boss) {
            EXPECT_EQ(object.Get(), nullptr) << "removed once outside the view";
        } else {
            ASSERT_NE(object.Get(), nullptr);
            EXPECT_EQ(q.m_State, QState::ExitTop);
            EXPECT_GT(q.GetObject().Position().y, 120.0f + 256.0f) << "parked above the view";
            EXPECT_FALSE(q.m_BigQueenBee->ActiveSelf()) << "never pokes";
            // A parked queen does not remove herself, so she is destroyed here and a step is taken
            // before the next round spawns another.
            engine::Destroy(&q.GetObject());
            StepFixed();
        }
        level.m_IsSideRoom = false;
        level.m_SpecialType = SpecialRoomType::NONE;
    }
}

TEST_F(QueenBeeTest, SacHitsCountOnlyFromTheHeroAndEachStopsTheQueen)
{
    QueenBee& q = Spawn();
    QueenBeeSac& sac = *q.m_QueenBeeSacs[0];
    sac.Hit(HeroHit(nullptr));
    EXPECT_EQ(sac.m_Health, 3) << "a record without a hero or a source";
    sac.Hit(HeroHit(nullptr, &Relic("", false)));
    EXPECT_EQ(sac.m_Health, 3) << "a source not from the hero";
    // Cleared first, so that the flag seen after the hit can only come from that hit.
    q.m_Freeze = false;
    sac.Hit(HeroHit(nullptr, &Relic("", true)));
    EXPECT_EQ(sac.m_Health, 2) << "the hero's projectile";
    EXPECT_TRUE(q.m_Freeze);
    // Two more hits take the sac from 2 to 0. The other sacs are intact, so the queen lives on.
    sac.Hit(HeroHit(&hero));
    sac.Hit(HeroHit(&hero));
    EXPECT_TRUE(sac.Dead());
    sac.Hit(HeroHit(&hero));
    EXPECT_EQ(sac.m_Health, 0) << "a burst sac takes no more";
    EXPECT_FALSE(q.m_Dead);
    // The hoop homes on the next living sac.
    EXPECT_EQ(q.m_Enemy->m_DarkMagicHoopTargetOverride.Get(), &q.m_QueenBeeSacs[1]->GetObject());
    // The body itself never loses health.
    Enemy::TakeHitData bodyHit;
    q.OnTakeHit(&bodyHit);
    EXPECT_TRUE(bodyHit.canceled);
}

// The hooks are replaced by counters and simple name checks. Each block spawns its own queen,
// since the hits leave sacs burst or the queen dead.
TEST_F(QueenBeeTest, TheRelicsHaveTheirOwnRules)
{
    int hoopImpacts = 0;
    int freezes = 0;
    EnemyGearHooks::Get().darkMagicHoopImpact = [&](engine::SceneObject&, Enemy&) { ++hoopImpacts; };
    EnemyGearHooks::Get().iceSpellHit = [&](engine::SceneObject& o, Enemy* e) {
        if (o.Name() != "ice") return false;
        // A null enemy only asks whether the object is the ice spell; nothing is counted or frozen
        // then.
        if (e) {
            ++freezes;
            e->Freeze();
        }
        return true;
    };
    EnemyGearHooks::Get().isMagicScrewdriver = [](const engine::SceneObject& o) { return o.Name() == "screwdriver"; };

    {   // The hoop bursts one whole sac per impact and then aims at the next.
        QueenBee& q = Spawn();
        // A usual hit takes 1 of the sac's 3 health, while this one takes all 3.
        q.m_QueenBeeSacs[0]->Hit(HeroHit(nullptr, &Relic("DARK_MAGIC_HOOP")));
        EXPECT_TRUE(q.m_QueenBeeSacs[0]->Dead());
        EXPECT_FALSE(q.m_QueenBeeSacs[1]->Dead());
        EXPECT_EQ(hoopImpacts, 1);
        EXPECT_EQ(q.m_Enemy->m_DarkMagicHoopTargetOverride.Get(), &q.m_QueenBeeSacs[1]->GetObject());
        EXPECT_FALSE(q.m_Dead);
    }
    {   // The ice spell freezes her without damage; the next hero hit takes a whole sac and thaws her.
        QueenBee& q = Spawn();
        QueenBeeSac& sac = *q.m_QueenBeeSacs[2];
        sac.Hit(HeroHit(nullptr, &Relic("ice", true, true)));
        EXPECT_EQ(freezes, 1);
        EXPECT_EQ(sac.m_Health, 3);
        EXPECT_TRUE(q.m_Enemy->Frozen());
        sac.Hit(HeroHit(nullptr, &Relic("ice", true, true)));
        EXPECT_EQ(freezes, 1) << "a frozen queen is not frozen again";
        // Hero hits take 1 health from an unfrozen queen's sac, so a sac dead after this one shows
        // the bonus for a frozen target.
        sac.Hit(HeroHit(&hero));
        EXPECT_TRUE(sac.Dead());
        EXPECT_FALSE(q.m_Enemy->Frozen());
    }
    {   // The level-99 fire rod kills at once.
        QueenBee& q = Spawn();
        q.m_QueenBeeSacs[3]->Hit(HeroHit(nullptr, &Relic("FIRE_ROD_LVL_99")));
        EXPECT_TRUE(q.m_Dead);
    }
    {   // The magic screwdriver on her body bursts every sac.
        QueenBee& q = Spawn();
        engine::SceneObject& screwdriver = world.CreateObject("screwdriver");
        DoDamage& source = screwdriver.AddComponent<DoDamage>();
        source.m_IsFromPlayer = true;
        Enemy::TakeHitData hit;
        hit.doDamage = &source;
        // The hit is cancelled like any other on the body, yet it still bursts the sacs, and with
        // none left the hoop has no target.
        q.OnTakeHit(&hit);
        EXPECT_TRUE(hit.canceled);
        EXPECT_TRUE(q.m_Dead);
        for (QueenBeeSac* s : q.m_QueenBeeSacs) EXPECT_TRUE(s->Dead());
        EXPECT_EQ(q.m_Enemy->m_DarkMagicHoopTargetOverride.Get(), nullptr);
    }
}

// Part i of the background queen mirrors part i of the big one, each side on its own. The last
// index uses the bottom sprites and the first the middle ones, so testing both ends catches a
// mix-up.
TEST_F(QueenBeeTest, TheLastBodyPartShowsTheBottomPicturesOnTheBackgroundQueen)
{
    QueenBee& q = Spawn();
    QueenBeeSmall& small = *q.m_QueenBeeSmall;
    const size_t last = small.m_QueenBeeParts.size() - 1;
    q.m_QueenBeeParts[last]->m_LeftSac->DestroySac(false);
    q.m_QueenBeeParts[0]->m_RightSac->DestroySac(false);
    EXPECT_EQ(small.m_QueenBeeParts[last].m_PartL->GetSprite(), small.m_BottomL_nobulb);
    EXPECT_EQ(small.m_QueenBeeParts[last].m_PartR->GetSprite(), small.m_BottomR_bulb);
    EXPECT_EQ(small.m_QueenBeeParts[0].m_PartR->GetSprite(), small.m_MidR_nobulb);
    EXPECT_EQ(small.m_QueenBeeParts[0].m_PartL->GetSprite(), small.m_MidL_bulb);
}

TEST_F(QueenBeeTest, HerDeathFlashesThenRemovesHerWhileTheStageFinishesTheGemRow)
{
    QueenBee& q = Spawn();
    q._spoutingValue = std::vector<int>(40, 5);   // a row far longer than she lives
    // One gem every 0.1 s is 5 steps, so 40 gems need about 200 steps, while she is gone after
    // about 64 + 75 = 139.
    q.m_GemSpoutingIntervals = 0.1f;
    engine::Handle<engine::SceneObject> object(&q.GetObject());
    int combo = 0;
    EnemyGearHooks::Get().queenBeeKilled = [&] { ++combo; };
    // Walks a copy, so the loop stays valid whatever a burst does to the queen's own list.
    for (QueenBeeSac* sac : std::vector<QueenBeeSac*>(q.m_QueenBeeSacs)) sac->DestroySac(false);
    ASSERT_TRUE(q.m_Dead);
    EXPECT_FALSE(q.m_AliveParent->ActiveSelf());
    EXPECT_TRUE(q.m_DeadSprite->ActiveSelf());
    for (engine::Collider* c : q.m_Colliders) EXPECT_FALSE(c->IsEnabled());
    StepFixed(63);
    EXPECT_EQ(combo, 0);
    StepFixed(2);
    EXPECT_EQ(combo, 1) << "after the 64 flash steps";
    StepFixed(70);
    EXPECT_NE(object.Get(), nullptr);
    // This brings the total to 63 + 2 + 70 + 8 = 143 steps, just past the 139 at which she should
    // be removed.
    StepFixed(8);
    EXPECT_EQ(object.Get(), nullptr) << "removed 1.5 s after the flash";
    StepFixed(300);
    // Forty gems of the row plus one closing gem worth 100. Most of the row's end falls after her
    // removal, so the throwing must not depend on her object.
    ASSERT_EQ(gems.values.size(), 41u) << "the whole row and the last gem";
    EXPECT_EQ(gems.values.back(), 100);
}

TEST_F(QueenBeeTest, ATemplateWithoutSacsLogsAndDiesAtOnce)
{
    QueenBee& q = Spawn();
    // As a template with no body parts builds her.
    for (QueenBeePart* p : q.m_QueenBeeParts) engine::Destroy(&p->GetObject());
    // The lists hold raw pointers, so they are emptied along with the destroyed parts before a
    // step can follow them.
    q.m_QueenBeeParts.clear();
    q.m_QueenBeeSacs.clear();
    engine::LogCapture log;
    StepFixed();
    EXPECT_TRUE(q.m_Dead);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "\"Queen_bee\" has no sacs"));
    EXPECT_EQ(log.Count("has no sacs"), 1);
    StepFixed(5);
    EXPECT_EQ(log.Count("has no sacs"), 1) << "logged once";
}
