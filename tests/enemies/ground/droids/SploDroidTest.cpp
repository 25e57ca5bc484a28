#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/Explosion.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "stage/StageController.hpp"
#include "enemies/ground/droids/SploDroid.hpp"
#include "enemies/ground/droids/SploDroidExplosion.hpp"
#include "levelgen/RoomExit.hpp"
#include "player/hero/Player.hpp"

namespace {
// A droid standing on a floor from x 40 to 280 at y 100 (level 20 x 20 tiles at (0, 320), top
// entrance), the hero far away.
class SploDroidTest : public EnemyTest {
protected:
    engine::SceneObject& heroObject = world.CreateObject("Player");
    Animated& heroAnim = heroObject.AddComponent<Animated>();
    Player& hero = heroObject.AddComponent<Player>();

    void SetUp() override
    {
        EnemyTest::SetUp();
        SploDroid::RegisterTemplates();
        SploDroidExplosion::RegisterTemplates();
        StepFixed();   // the stage's start
        levelObject.SetPosition(engine::Vec3{0.0f, 320.0f, 0.0f});
        stage.m_Player = &hero;
        stage.m_CurrentLevel = &level;
        level.m_Entrance = std::make_shared<RoomExit>();
        level.m_Entrance->m_Geometry = RoomExit::GEOMETRY::TOP_WIDE;
        engine::SceneObject& floor = world.CreateObject("floor");
        floor.SetPosition(engine::Vec3{160.0f, 96.0f, 0.0f});
        floor.AddComponent<engine::Rigidbody>().SetType(engine::BodyType::STATIC);
        floor.AddComponent<engine::BoxCollider>().SetSize({240.0f, 8.0f});
        HeroAt({2000.0f, 2000.0f, 0.0f});
    }
    void HeroAt(engine::Vec3 at)
    {
        heroObject.SetPosition(at);
        if (auto* body = heroObject.GetComponent<engine::Rigidbody>()) body->SetPosition({at.x, at.y});
    }
    SploDroid& Make(engine::Vec3 at = {160.0f, 100.0f, 0.0f}, std::string_view name = SploDroid::kTemplate)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(name, at);
        SploDroid& droid = *object.GetComponent<SploDroid>();
        droid.m_GroundDetection = nullptr;   // standing
        droid.m_Enemy->m_Body->SetType(engine::BodyType::KINEMATIC);
        droid.m_Enemy->Init(&level, false);
        return droid;
    }
    void Activate(SploDroid& droid)
    {
        HeroAt({droid.GetObject().Position().x + 150.0f, 170.0f, 0.0f});   // in reach, out of sight
        for (int i = 0; i < 5 && !droid.m_InitialActivation; ++i) StepFixed();
        ASSERT_TRUE(droid.m_InitialActivation);
    }
    float Vx(const SploDroid& droid) const { return droid.m_Enemy->m_Body->Velocity().x; }
};
} // namespace

// Dormant: a droid the hero never comes near never moves or wanders.
TEST_F(SploDroidTest, StillUntilApproached)
{
    SploDroid& droid = Make();
    StepFixed(200);
    EXPECT_FALSE(droid.m_InitialActivation);
    EXPECT_FLOAT_EQ(Vx(droid), 0.0f);
    EXPECT_EQ(droid.m_IdleCountDown, 70);
    EXPECT_EQ(droid.m_State, SploDroid::STATE::WANDERING);
}

// The sight box: 180 x 66 about a point 20 below the droid; 112 x 320 in a side room or a level
// without a top entrance.
TEST_F(SploDroidTest, SightBoxes)
{
    struct Case {
        const char* what;
        bool sideRoom;
        bool topEntrance;
        float dx;
        float dy;   // hero above the droid
        bool seen;
    };
    const Case cases[] = {
        {"wide: at the side edge", false, true, 180.0f, 0.0f, true},
        {"wide: past the side edge", false, true, 181.0f, 0.0f, false},
        {"wide: at the top edge", false, true, 0.0f, 46.0f, true},
        {"wide: past the top edge", false, true, 0.0f, 47.0f, false},
        {"wide: at the bottom edge", false, true, 0.0f, -86.0f, true},
        {"side room: narrow", true, true, 113.0f, 0.0f, false},
        {"side room: tall", true, true, 112.0f, 300.0f, true},
        {"no top entrance: tall", false, false, 0.0f, 300.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        level.m_IsSideRoom = c.sideRoom;
        level.m_Entrance->m_Geometry = c.topEntrance ? RoomExit::GEOMETRY::TOP_WIDE : RoomExit::GEOMETRY::LEFT_WIDE;
        SploDroid& droid = Make();
        StepFixed();
        HeroAt({160.0f + c.dx, 100.0f + c.dy, 0.0f});
        EXPECT_EQ(droid.IsPlayerWithinRange(), c.seen);
        engine::Destroy(&droid.GetObject());
        StepFixed();
    }
}

// Once in sight it bursts out: the count-down of 35 waits while "burst shell" plays, then runs one
// a step; the chase is at 140.
TEST_F(SploDroidTest, NoCountDownWhileTheShellBursts)
{
    SploDroid& droid = Make();
    Activate(droid);
    HeroAt({260.0f, 100.0f, 0.0f});
    StepFixed();
    ASSERT_EQ(droid.m_State, SploDroid::STATE::TARGET_PLAYER);
    EXPECT_FLOAT_EQ(droid.Velocity, 140.0f);
    EXPECT_FALSE(droid.m_HelmetAnim->GetObject().ActiveSelf());
    int burstSteps = 0;
    while (droid.m_Enemy->m_Anim->GetCurrentAnimation() == "burst shell" && burstSteps < 100) {
        EXPECT_EQ(droid.m_ExplodeCountDown, 35);
        StepFixed();
        ++burstSteps;
    }
    EXPECT_GT(burstSteps, 5);
    EXPECT_FALSE(droid.m_Enemy->m_Invincible) << "the burst clears the shell's protection";
    StepFixed(3);
    EXPECT_LT(droid.m_ExplodeCountDown, 35);
    EXPECT_GT(Vx(droid), 0.0f);
}

// Chasing toward a hero beyond the floor's end, it stands at the ledge.
TEST_F(SploDroidTest, WaitsAtALedge)
{
    SploDroid& droid = Make({250.0f, 100.0f, 0.0f});
    Activate(droid);
    HeroAt({430.0f, 100.0f, 0.0f});
    droid.m_X_range = 1000.0f;
    StepFixed();
    ASSERT_EQ(droid.m_State, SploDroid::STATE::TARGET_PLAYER);
    float lastVx = 1.0f;
    for (int i = 0; i < 60 && droid.m_State == SploDroid::STATE::TARGET_PLAYER; ++i) {
        lastVx = Vx(droid);
        StepFixed();
        EXPECT_LT(droid.GetObject().Position().x, 280.0f) << "it never walks off the floor";
    }
    EXPECT_EQ(droid.m_State, SploDroid::STATE::EXPLODE) << "the count-down runs while it waits";
    EXPECT_FLOAT_EQ(lastVx, 0.0f) << "it stood at the ledge";
}

// Close to the hero it winds up, warns and blows itself up 0.4 s later; it drops no gems and its
// explode-on-death blast does not go off.
TEST_F(SploDroidTest, SelfBlastDropsNoGems)
{
    SploDroid& droid = Make();
    droid.m_ExplodeOnDeath = true;
    Activate(droid);
    HeroAt({190.0f, 100.0f, 0.0f});
    int steps = 0;
    while (!droid.m_ExplodeScheduled && steps < 200) {
        StepFixed();
        ++steps;
    }
    ASSERT_TRUE(droid.m_ExplodeScheduled);
    EXPECT_EQ(droid.m_State, SploDroid::STATE::EXPLODE);
    // It is freed at the end of the frame it blows up in: watch it through a handle.
    const engine::Handle<SploDroid> live(&droid);
    int untilGone = 0;
    while (live && !live->IsDestroyed() && untilGone < 40) {
        StepFixed();
        ++untilGone;
    }
    EXPECT_GE(untilGone, 20) << "0.4 s after the warning";
    EXPECT_LE(untilGone, 22);
    StepFixed(5);
    for (const auto& drop : dropLink.drops) EXPECT_EQ(drop.gems, 0) << "a self-blast drops no gems";
}

// A kill during the wind-up or the warning cancels the blast.
TEST_F(SploDroidTest, AKillDuringTheWarningCancelsTheBlast)
{
    SploDroid& droid = Make();
    droid.m_ExplodeOnDeath = false;
    Activate(droid);
    HeroAt({190.0f, 100.0f, 0.0f});
    for (int i = 0; i < 200 && !droid.m_ExplodeScheduled; ++i) StepFixed();
    ASSERT_TRUE(droid.m_ExplodeScheduled);
    ASSERT_TRUE(droid.IsInvoking(SploDroid::kExplodeCall));
    Hit(*droid.m_Enemy, 10.0f);
    EXPECT_LE(droid.m_Enemy->m_Health, 0.0f);
    EXPECT_FALSE(droid.IsInvoking(SploDroid::kExplodeCall));
    const engine::Handle<SploDroid> live(&droid);
    for (int i = 0; i < 40; ++i) {
        StepFixed();
        if (live && !live->IsDestroyed()) { EXPECT_FALSE(live->m_DiedFromExplosion) << i; }
    }
}

// A non-lethal hit while wandering bursts the shell; the shell's first hit does no harm.
TEST_F(SploDroidTest, AHitWhileWanderingBurstsTheShell)
{
    SploDroid& droid = Make();
    Activate(droid);
    const float health = droid.m_Enemy->m_Health;
    Hit(*droid.m_Enemy, 10.0f);
    EXPECT_EQ(droid.m_State, SploDroid::STATE::TARGET_PLAYER);
    EXPECT_FLOAT_EQ(droid.m_Enemy->m_Health, health);
    EXPECT_EQ(droid.m_ExplodeCountDown, 35);
}

// Set-up draws, in order: the facing (0..1) then the death roll (0..3, 0 explodes): one in four.
TEST_F(SploDroidTest, TheOneInFourRollIsTheSecondDrawOfItsSetUp)
{
    int exploding = 0;
    for (int seed = 1; seed <= 40; ++seed) {
        engine::Random::InitState(seed);
        SploDroid& droid = Make();
        engine::RandomDrawRecorder recorder;
        StepFixed();
        ASSERT_GE(recorder.Count(), 2);
        const auto& draws = recorder.Draws();
        EXPECT_EQ(draws[0].a, 0.0);
        EXPECT_EQ(draws[0].b, 2.0);
        EXPECT_EQ(draws[1].a, 0.0);
        EXPECT_EQ(draws[1].b, 4.0);
        EXPECT_EQ(droid.m_ExplodeOnDeath, draws[1].result == 0.0) << seed;
        EXPECT_EQ(droid.m_FacingRight, draws[0].result == 0.0) << seed;
        EXPECT_EQ(droid.m_Enemy->m_DeadAnimName, droid.m_ExplodeOnDeath ? "dead explode" : "dead");
        exploding += droid.m_ExplodeOnDeath;
        engine::Destroy(&droid.GetObject());
        StepFixed();
    }
    EXPECT_GT(exploding, 3);
    EXPECT_LT(exploding, 20);
}

// A droid whose clips lack the frames its logic reads is named, once per template and clip.
TEST(SploDroidFramesTest, ShortClipsAreReportedByTemplate)
{
    engine::test::HeadlessWorld env;
    ASSERT_NE(engine::AnimationLibrary::Find("splodroid blue dead"), nullptr);   // the data is read
    engine::AnimationClip shortClip = *engine::AnimationLibrary::Find("splodroid blue dead");
    shortClip.frames.resize(4);
    engine::AnimationLibrary::Register(shortClip);
    SploDroid::RegisterTemplates();
    engine::LogCapture log;
    engine::Templates::Instantiate(SploDroid::kBlueTemplate, {});
    engine::Templates::Instantiate(SploDroid::kBlueTemplate, {});
    EXPECT_EQ(log.Count("template \"SploDroidBlue\": animation \"splodroid blue dead\" has 4 frames"), 1);
    engine::AnimationLibrary::Clear();   // read again from the data on the next look-up
}

// Wandering: the facing side is blocked by a wall probe, a ledge or the room's camera limit less
// 12; blocked, it pauses for a draw of 25..69 steps and turns. On open floor it walks on, and after
// 17 steps walked it rolls one in 50 for a whim pause (then a pause draw and a side draw).
TEST_F(SploDroidTest, WanderingTurnsAtWallsLedgesAndTheCameraLimit)
{
    level.DECAL_RIGHT = 100.0f;   // camera limit facing right: 320 - 100 - 12 = 208
    struct Case {
        const char* what;
        float x;
        bool wall;
        int walked;
        bool blocked;
    };
    const Case cases[] = {
        {"open floor", 160.0f, false, 0, false},
        {"a wall ahead", 160.0f, true, 0, true},
        {"a ledge ahead", 274.0f, false, 0, true},   // the floor ends at 280, the probe is 9 ahead
        {"past the camera limit", 210.0f, false, 0, true},
        {"just inside the camera limit", 207.0f, false, 0, false},
        {"open floor after 17 steps walked", 160.0f, false, 17, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        level.DECAL_RIGHT = std::string_view(c.what) == "a ledge ahead" ? 0.0f : 100.0f;
        engine::SceneObject* wall = nullptr;
        if (c.wall) {
            wall = &world.CreateObject("wall");
            wall->SetPosition(engine::Vec3{c.x + 10.0f, 106.0f, 0.0f});
            wall->AddComponent<engine::Rigidbody>().SetType(engine::BodyType::STATIC);
            wall->AddComponent<engine::BoxCollider>().SetSize({4.0f, 12.0f});
        }
        SploDroid& droid = Make({c.x, 100.0f, 0.0f});
        Activate(droid);
        droid.m_IdleCountDown = 0;
        droid.m_WalkTimer = c.walked;
        droid.m_FacingRight = true;
        droid.m_Enemy->Flip(true);
        engine::RandomDrawRecorder recorder;
        StepFixed();
        const auto& draws = recorder.Draws();
        if (c.blocked) {
            ASSERT_GE(recorder.Count(), 1);
            EXPECT_EQ(draws[0].a, 25.0);
            EXPECT_EQ(draws[0].b, 70.0);
            EXPECT_EQ(droid.m_IdleCountDown, static_cast<int>(draws[0].result));
            EXPECT_FALSE(droid.m_FacingRight);
        } else if (c.walked >= 17) {
            ASSERT_GE(recorder.Count(), 1);
            EXPECT_EQ(draws[0].a, 0.0);
            EXPECT_EQ(draws[0].b, 50.0);
            if (draws[0].result == 0.0) {
                ASSERT_EQ(recorder.Count(), 3);
                EXPECT_EQ(draws[1].b, 70.0);
                EXPECT_EQ(draws[2].b, 2.0);
            } else {
                EXPECT_EQ(recorder.Count(), 1);
                EXPECT_TRUE(droid.m_FacingRight);
            }
        } else {
            EXPECT_EQ(recorder.Count(), 0);
            EXPECT_TRUE(droid.m_FacingRight);
            EXPECT_EQ(droid.m_IdleCountDown, 0);
            EXPECT_GT(Vx(droid), 0.0f);
        }
        engine::Destroy(&droid.GetObject());
        if (wall) engine::Destroy(wall);
        StepFixed();
    }
}

// Killed before it blows itself up, a droid that rolled explode-on-death leaves an "explosion
// trigger" of radius 40 and damage 2 that hurts everyone and digs; one that did not roll it leaves
// none. A kill with the pool used up skips the blast and says so once.
TEST_F(SploDroidTest, AKilledDroidThatRolledItExplodesOnDeath)
{
    Explosion::RegisterTemplate();
    pooltest::PoolScope pool(pooltest::PoolScope::Entries{R"({"name": "explosion trigger", "total": 1, "expandPool": false,
                                                             "variants": ["explosion trigger"]})"},
                             world, ::testing::TempDir());
    engine::LogCapture log;
    const struct {
        const char* what;
        bool explodeOnDeath;
        bool holdBlast;   // a blast already live: the entry is used up
        bool blasts;
    } cases[] = {
        {"rolled explode-on-death", true, false, true},
        {"did not roll it", false, false, false},
        {"rolled it with the pool used up", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::SceneObject* held = c.holdBlast ? pool.pool->Create("explosion trigger", 0, {}) : nullptr;
        if (c.holdBlast) {
            ASSERT_NE(held, nullptr);
            held->GetComponent<Explosion>()->m_ExplodeTime = 100000;   // stays live through the case
        }
        SploDroid& droid = Make();
        StepFixed();   // its set-up roll
        droid.m_ExplodeOnDeath = c.explodeOnDeath;
        droid.m_Enemy->m_Invincible = false;   // its shell burst
        Hit(*droid.m_Enemy, 10.0f);
        bool seen = false;
        for (int i = 0; i < 120 && !seen; ++i) {
            for (const auto& h : pool.pool->objNames.at("explosion trigger0").objs) {
                if (!h || !h->ActiveSelf() || h.Get() == held) continue;
                seen = true;
                const Explosion* blast = h->GetComponent<Explosion>();
                ASSERT_NE(blast, nullptr);
                EXPECT_FLOAT_EQ(blast->Radius(), 40.0f);
                EXPECT_EQ(blast->m_Damage->m_DamagePoints, 2);
                EXPECT_TRUE(h->CompareTag(StageController::KILL_ALL));
                EXPECT_TRUE(blast->m_DestroyDirt);
            }
            if (!seen) StepFixed();
        }
        EXPECT_EQ(seen, c.blasts);
        if (held) held->SetActive(false);
        StepFixed(10);
    }
    EXPECT_EQ(log.Count("no \"explosion trigger\" to give to splodroid"), 1);
}

// Droids of one level draw in a fixed order: the k-th enemy of the level's list draws its body at
// 3k, its sight at 3k + 1 and its helmet at 3k + 2.
TEST_F(SploDroidTest, SortingOrdersFollowTheLevelsEnemyList)
{
    SploDroid& first = Make({100.0f, 100.0f, 0.0f});
    SploDroid& second = Make({200.0f, 100.0f, 0.0f});
    StepFixed();
    const std::vector<IStageEnemy*> enemies = stage.GetEnemiesInLevel(&level, false);
    for (SploDroid* droid : {&first, &second}) {
        const auto it = std::find_if(enemies.begin(), enemies.end(), [droid](IStageEnemy* e) { return &e->EnemyComponent() == droid->m_Enemy; });
        ASSERT_NE(it, enemies.end());
        const int k = static_cast<int>(it - enemies.begin());
        EXPECT_EQ(droid->m_Enemy->m_SpriteRenderer->SortingOrder(), 3 * k);
        EXPECT_EQ(droid->m_SigntAnim->GetObject().GetComponent<engine::SpriteRenderer>()->SortingOrder(), 3 * k + 1);
        EXPECT_EQ(droid->m_HelmetAnim->GetObject().GetComponent<engine::SpriteRenderer>()->SortingOrder(), 3 * k + 2);
    }
    EXPECT_NE(first.m_Enemy->m_SpriteRenderer->SortingOrder(), second.m_Enemy->m_SpriteRenderer->SortingOrder());
}
