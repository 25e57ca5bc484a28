/*
 * Checks what a bop does to hero and enemy: the buffer that holds back a second bop, the counts
 * for streak, run and kills, the report at a stage's end, and the gilded mail's effect. Each test
 * hands the bop box to ProcessTrigger2D or BopHit itself, so it decides the moment of contact. The
 * level hooks and the session's hero live outside the fixture and must be cleared after use. The
 * first three tests also clear away each case's hero and enemies before the next case builds its
 * own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "../EnemyTestSupport.hpp"
#include "enemies/EnemiesInstall.hpp"
#include "enemies/framework/Enemy.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "player/PlayerInstall.hpp"
#include "player/hero/HeroDigTestSupport.hpp"
#include "stage/session/GameSessionController.hpp"
#include "stage/session/SessionServices.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "foundation/links/LinkLedger.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "engine/core/Random.hpp"
#include <cmath>

using digtest::HeroDigTest;

namespace {

// The real hero held still above an enemy with his bop box on: his own step is off, so the test
// decides which of his hit boxes are live.
class EnemyBopTest : public HeroDigTest {
protected:
    EnemyBopTest() { EnemiesInstall::InstallLinks(); }
    ~EnemyBopTest() override
    {
        // The feat hooks refer to locals of the test body, which are gone by now, so they must not
        // stay set.
        EnemyLinks::SetHero(nullptr);
        StageFlowLinks::LevelHooks().unlockFeat = nullptr;
        StageFlowLinks::LevelHooks().featTarget = nullptr;
    }

    Player& MakeBoppingHero()
    {
        Player& p = MakeHero();
        p.SetEnabled(false);
        // Without gravity or speed he stays at the spot where MakeEnemyUnder reads the bop box's
        // position.
        p.Body()->SetGravityScale(0.0f);
        p.Body()->SetVelocity({0.0f, 0.0f});
        p.HitObject(Player::kBopAttack)->SetActive(true);
        return p;
    }

    // A started enemy whose hurtbox sits on the hero's bop box.
    Enemy& MakeEnemyUnder(Player& p, float health)
    {
        // The position is read once, so the hero must exist first and must not drift afterwards;
        // StepHeld sees to the second.
        const engine::Vec3 at = p.HitObject(Player::kBopAttack)->Position();
        Enemy& enemy = BuildTestEnemy(world, "Test enemy", health, at);
        enemy.Init(room->level, false);
        return enemy;
    }

    engine::Collider& BopBox(Player& p) { return *p.HitObject(Player::kBopAttack)->GetComponent<engine::BoxCollider>(); }

    // One step with the hero held where he is (a bop would launch him).
    void StepHeld(Player& p, int steps = 1)
    {
        for (int i = 0; i < steps; ++i) {
            // Cleared before each step and not just once, since a buffered bop can land within one
            // step and its bounce would carry him off in the next.
            p.Body()->SetVelocity({0.0f, 0.0f});
            StepFixed();
        }
    }
};

TEST_F(EnemyBopTest, ABopDuringTheBufferLandsAtItsEndOnlyWhileTheHeroStillBops)
{
    // The change in meanwhile happens while a second bop is waiting. The expected bops include the
    // first one, so 2 means the waiting bop landed and 1 means it was dropped.
    struct Case {
        const char* name;
        bool checkValidity;
        std::function<void(Player&, Enemy&)> meanwhile;
        int bops;
    };
    auto nothing = [](Player&, Enemy&) {};
    // The hero's own boxes are judged even with checkValidity off. Distance matters only with it
    // on: the same move of 200 to the right drops the bop in one row and leaves it to land in the
    // other.
    const Case cases[] = {
        {"still bopping: the buffered bop lands", false, nothing, 2},
        {"a swing took over: it does not", false,
         [](Player& p, Enemy&) { p.HitObject(Player::kSideAttack)->SetActive(true); }, 1},
        {"the bop box went off: it does not", false,
         [](Player& p, Enemy&) { p.HitObject(Player::kBopAttack)->SetActive(false); }, 1},
        {"checked and still touching: it lands", true, nothing, 2},
        {"checked and moved apart: it does not", true,
         [](Player&, Enemy& e) { e.GetObject().SetPosition(e.GetObject().Position() + engine::Vec3{200.0f, 0.0f, 0.0f}); }, 1},
        {"apart but not checked: it lands", false,
         [](Player&, Enemy& e) { e.GetObject().SetPosition(e.GetObject().Position() + engine::Vec3{200.0f, 0.0f, 0.0f}); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player& p = MakeBoppingHero();
        Enemy& enemy = MakeEnemyUnder(p, 20.0f);
        enemy.m_BodBufferTime = 0.1f;   // five steps
        enemy.m_CheckBopValidityAtTheEndOfBuffer = c.checkValidity;
        // Gives the new enemy its first step before the contact.
        StepHeld(p);
        enemy.ProcessTrigger2D(BopBox(p));
        EXPECT_EQ(p.m_BopsThisRun, 1) << "the first bop lands at once";
        StepHeld(p);
        enemy.ProcessTrigger2D(BopBox(p));
        EXPECT_EQ(p.m_BopsThisRun, 1) << "a second one waits for the buffer's end";
        c.meanwhile(p, enemy);
        // One step of the buffer's five has already passed, so eight more outlast it and a bop
        // that is going to land has landed.
        StepHeld(p, 8);
        EXPECT_EQ(p.m_BopsThisRun, c.bops);
        engine::Destroy(&enemy.GetObject());
        engine::Destroy(&p.GetObject());
        // Lets the destroyed pair go before the next case puts a new hero and enemy in the same
        // room.
        StepFixed();
    }
}

TEST_F(EnemyBopTest, BopsCountForTheStreakTheRunAndTheKillsBeforeLanding)
{
    // Health 5 outlives one bop and health 1 does not. The run's count rises in all the rows, the
    // streak only where the enemy is hurt, and the count of deaths only where it is killed.
    struct Case {
        const char* name;
        float health;
        bool hurtWhenBopped;
        // With no value the feat has no target and a kill unlocks nothing. The single kill reaches
        // a target of 1 but falls short of 3.
        std::optional<int> featTarget;
        int consecutiveBops;
        int deathsBeforeLanding;
        bool featUnlocked;
    };
    const Case cases[] = {
        {"a bop that hurts adds to the streak", 5.0f, true, std::nullopt, 1, 0, false},
        {"an unhurt bop does not", 5.0f, false, std::nullopt, 0, 0, false},
        {"a killing bop counts before landing", 1.0f, true, std::nullopt, 1, 1, false},
        {"and unlocks the feat at its target", 1.0f, true, 1, 1, 1, true},
        {"but not below it", 1.0f, true, 3, 1, 1, false},
    };
    for (const Case& c : cases) {
        LinkLedger::Reset();   // each case fills the links again
        SCOPED_TRACE(c.name);
        std::set<std::string> feats;
        StageFlowLinks::LevelHooks().unlockFeat = [&feats](const std::string& feat) { feats.insert(feat); };
        StageFlowLinks::LevelHooks().featTarget = [&c](const std::string& feat) -> std::optional<int> {
            return feat == "DO_THE_BOP" ? c.featTarget : std::nullopt;
        };
        Player& p = MakeBoppingHero();
        Enemy& enemy = MakeEnemyUnder(p, c.health);
        enemy.m_GetsHurtWhenBopped = c.hurtWhenBopped;
        StepHeld(p);
        enemy.ProcessTrigger2D(BopBox(p));
        EXPECT_EQ(p.m_BopsThisRun, 1);
        EXPECT_EQ(p.ConsecutiveBops, c.consecutiveBops);
        EXPECT_EQ(p.BopAttacksCausingDeathBeforeLanding, c.deathsBeforeLanding);
        EXPECT_EQ(feats.count("DO_THE_BOP") == 1, c.featUnlocked);
        EXPECT_GT(p.Body()->Velocity().y, 400.0f) << "the hero bounced";
        // An enemy that the bop killed may already be out of play; only one still active is
        // destroyed here.
        if (enemy.GetObject().ActiveInHierarchy()) engine::Destroy(&enemy.GetObject());
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
}

// The move master judges a stage by the hero's own jumps and bops: the stage end reports what he
// did (a clean stage is not a free zero) and starts both counts again; a stage outside the run
// (the hub) reports nothing but still starts them again.
TEST_F(EnemyBopTest, AStageEndReportsTheHerosJumpsAndBopsAndStartsThemAgain)
{
    PlayerInstall::InstallLinks();
    struct Case {
        const char* name;
        int stage;
        int jumps;
        int bops;
        bool reported;
    };
    const Case cases[] = {
        {"a jump and a bop", 1, 1, 1, true},
        {"a jump, no bop", 2, 1, 0, true},
        {"two bops, no jump", 3, 0, 2, true},
        {"the hub keeps no score", 0, 1, 1, false},
    };
    StageController* stage = StageController::Instance();
    // A controller already in place is used again; otherwise one is made and shared by all the
    // cases.
    if (!stage) stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, int> reports;
        // The map is new for each case, so a stage that reports nothing leaves it empty. The hook
        // refers to it and is therefore cleared before the case ends.
        StageFlowLinks::LevelHooks().reportMoveMaster = [&reports](const std::string& id, int value) { reports[id] = value; };
        Player& p = MakeBoppingHero();
        GameSessionController::player1 = &p.GetObject();
        // His own step is off, so the jumps are made by direct calls.
        for (int i = 0; i < c.jumps; ++i) p.Jump();
        for (int i = 0; i < c.bops; ++i) {
            // A new enemy for each bop, so that the buffer of an earlier bop cannot hold this one
            // back.
            Enemy& enemy = MakeEnemyUnder(p, 5.0f);
            StepHeld(p);
            enemy.ProcessTrigger2D(BopBox(p));
            engine::Destroy(&enemy.GetObject());
        }
        ASSERT_EQ(p.m_JumpsThisRun, c.jumps) << "a bop's bounce is not a jump";
        StageController::Stage = c.stage;
        stage->UnlockFeatsOnStageComplete(false);
        // Bops are reported as BOOMERANG_VAZOVI and jumps as GLIDE_CLOUD. A zero is still sent:
        // one jump without a bop gives 0 and 1, while the hub gives an empty map.
        const std::map<std::string, int> expected =
            c.reported ? std::map<std::string, int>{{"BOOMERANG_VAZOVI", c.bops}, {"GLIDE_CLOUD", c.jumps}} : std::map<std::string, int>{};
        EXPECT_EQ(reports, expected);
        EXPECT_EQ(p.m_JumpsThisRun, 0);
        EXPECT_EQ(p.m_BopsThisRun, 0);
        GameSessionController::player1.Reset();
        StageFlowLinks::LevelHooks().reportMoveMaster = nullptr;
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
    // The stage number and the session's hero outlast this test's world, so both are put back for
    // the tests that follow.
    StageController::Stage = 0;
    SessionServices::SetHero(nullptr);
}

} // namespace

// A bop by the gilded mail's wearer shows the bop's gilded variant and five sparkles around it, each
// drawn as x, y, then its variant; in plain armour only the bop shows.
TEST_F(EnemyBopTest, TheGildedMailSparklesAroundItsBops)
{
    pooltest::PoolScope pool(pooltest::PoolScope::Entries{
                                 R"({"name": "bop", "total": 2, "expandPool": true, "variants": ["t bop", "t bop gilded"]},)"
                                 R"({"name": "gilded mail particle", "total": 5, "expandPool": true,)"
                                 R"( "variants": ["t sparkle", "t sparkle small"]})"},
                             world, ::testing::TempDir());
    // Empty builders are enough, since the test looks only at how many pooled objects are live and
    // where they are.
    for (const char* name : {"t bop", "t bop gilded", "t sparkle", "t sparkle small"}) {
        engine::Templates::Register(name, [](engine::SceneObject&, const engine::Value&) {});
    }
    ASSERT_NE(pool.pool, nullptr);
    // Plain armour has to go first. The loop does not hand live effects back to the pool, so five
    // sparkles from a gilded pass would still be counted where the plain pass expects none.
    for (const bool gilded : {false, true}) {
        SCOPED_TRACE(gilded ? "gilded mail" : "plain armour");
        Player& p = MakeBoppingHero();
        p.CurrentArmourType = gilded ? Player::ArmourType::ARMOUR_GILDED_MAIL : Player::ArmourType::ARMOUR_STALWART_PLATE;
        Enemy& enemy = MakeEnemyUnder(p, 5.0f);
        enemy.m_EffectOnBop = "bop";
        StepHeld(p);
        // The sparkles surround this point, 4 below the hero's position, and not the enemy's. It
        // is read before the bop can move him.
        const engine::Vec3 at = p.GetObject().Position() + engine::Vec3{0.0f, -4.0f, 0.0f};
        // Recording starts after the step, so the first draws in the list belong to the bop.
        engine::RandomDrawRecorder draws;
        enemy.BopHit(&p, &BopBox(p));
        EXPECT_EQ(pool.Live("bop", gilded ? 1 : 0), 1);
        const int sparkles = pool.Live("gilded mail particle", 0) + pool.Live("gilded mail particle", 1);
        EXPECT_EQ(sparkles, gilded ? 5 : 0);
        if (!gilded) continue;
        // Five sparkles of three draws each make 15. Further draws may follow, so only a lower
        // bound is asked for.
        ASSERT_GE(draws.Count(), 15);
        for (int i = 0; i < 5; ++i) {
            // Sparkle i owns draws 3i to 3i + 2: for i = 2, draw 6 is x, draw 7 is y and draw 8 is
            // the variant.
            const engine::DrawRecord& x = draws.Draws()[static_cast<size_t>(3 * i)];
            const engine::DrawRecord& y = draws.Draws()[static_cast<size_t>(3 * i + 1)];
            const engine::DrawRecord& v = draws.Draws()[static_cast<size_t>(3 * i + 2)];
            EXPECT_EQ(x.kind, engine::DrawKind::RANGE_FLOAT);
            EXPECT_EQ(x.a, -24.0);
            EXPECT_EQ(y.b, 24.0);
            EXPECT_EQ(v.kind, engine::DrawKind::RANGE_INT);
            // The bound of 2 equals the number of sparkle variants in the pool's entry, which are
            // numbered 0 and 1.
            EXPECT_EQ(v.b, 2.0);
        }
        // The pool keeps a list for each variant, under the entry's name followed by the variant's
        // index.
        for (const char* key : {"gilded mail particle0", "gilded mail particle1"}) {
            for (const auto& h : pool.pool->objNames.at(key).objs) {
                // A list can also hold idle objects, whose positions say nothing about this bop,
                // so only live ones are measured.
                if (!h || !h->ActiveSelf()) continue;
                EXPECT_LE(std::abs(h->Position().x - at.x), 24.0f);
                EXPECT_LE(std::abs(h->Position().y - at.y), 24.0f);
            }
        }
    }
}
