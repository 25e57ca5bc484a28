/*
 * Checks the stage's list of live enemies and the questions it answers from it: who a sweep hits,
 * who stands in a level, who is in view. The tests register fake enemies with a real
 * StageController and camera, call one sweep or query, and read what each fake recorded. A fake
 * neither dies nor leaves when hit, so it stays in the list for the next call until its object is
 * destroyed. Two further tests cover the gem cap and the choice of the leading player.
 */
#include <gtest/gtest.h>

#include "engine/testing/WorldTest.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/camera/CameraFakes.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageEnemy.hpp"

namespace {
// An enemy whose answers are plain fields a test can set. Hits are stored as damage values in
// order and removals are only counted, so the same enemy can be swept more than once.
class FakeEnemy : public engine::Component, public IStageEnemy {
public:
    Level* level = nullptr;
    bool boss = false;
    bool hidden = false;
    bool immune = false;
    float knockbackOnDeath = 0.3f;
    std::vector<float> hits;
    int removals = 0;

    engine::Component& EnemyComponent() override { return *this; }
    Level* OwnLevel() const override { return level; }
    // Gives the same level as OwnLevel, so no test here covers an enemy that has wandered into
    // another level.
    Level* CurrentLevel() const override { return level; }
    bool IsBoss() const override { return boss; }
    bool IsHidden() const override { return hidden; }
    bool IsImmuneToKillAll() const override { return immune; }
    bool WorksInAmbush() const override { return true; }
    engine::Vec2 CenterOffset() const override { return {}; }
    void SetKnockbackValueOnDeath(float value) override { knockbackOnDeath = value; }
    void TakeSweepHit(float damage, bool) override { hits.push_back(damage); }
    void RemoveSafely() override { ++removals; }

protected:
    void OnDestroy() override
    {
        // An enemy has to take itself off the stage's list, or the list would keep a dead pointer.
        // The stage can be gone first when the world is torn down, hence the check.
        if (StageController* stage = StageController::Instance()) stage->RemoveEnemyFromList(*this);
    }
};

class EnemyRegistryTest : public engine::test::WorldTest {
protected:
    // Both references are bound while the fixture is constructed, which works because the base
    // class has already built the world.
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();

    void SetUp() override
    {
        // The view is centred on the origin and reaches 100 units to each side and 60 up and down,
        // so an enemy at x 500 is out of view and the ones up to x 40 are in it.
        stage.m_Camera = &camera;
        camera.WIDTH = 100.0f;
        camera.HEIGHT = 60.0f;
        camera.GetObject().SetPosition(engine::Vec3{0.0f, 0.0f, -10.0f});
    }

    FakeEnemy& Add(const std::string& name, engine::Vec3 at, Level* level = nullptr)
    {
        engine::SceneObject& object = world.CreateObject(name);
        object.SetPosition(at);
        FakeEnemy& enemy = object.AddComponent<FakeEnemy>();
        // The level is set before the enemy is registered, so the stage never sees it without its
        // level.
        enemy.level = level;
        stage.AddEnemyToList(enemy);
        return enemy;
    }

    Level& MakeLevel(int progression)
    {
        Level& level = world.CreateObject("Level test(" + std::to_string(progression) + ")").AddComponent<Level>();
        level.m_ProgressionValue = progression;
        return level;
    }
};
} // namespace

TEST_F(EnemyRegistryTest, KillAllReachesEveryEnemyUpToTheLevel)
{
    // The limit is compared by progression value: with level 3 passed, an enemy of level 3 is hit
    // and one of level 4 is spared.
    Level& third = MakeLevel(3);
    Level& fourth = MakeLevel(4);
    FakeEnemy& shallow = Add("shallow", {0, 0, 0}, &third);
    FakeEnemy& deep = Add("deep", {10, 0, 0}, &fourth);
    FakeEnemy& loose = Add("loose", {20, 0, 0});
    FakeEnemy& immune = Add("immune", {30, 0, 0});
    immune.immune = true;
    // Neither boss nor immune is set on her, so it is the object's name that spares her.
    FakeEnemy& queen = Add("Queen_bee boss", {40, 0, 0});
    FakeEnemy& far = Add("far", {500, 0, 0});

    stage.KillAllEnemies(&third);
    EXPECT_EQ(shallow.hits, std::vector<float>{9999.0f});
    // The fake starts at 0.3, so a zero here shows that the sweep set the value itself.
    EXPECT_FLOAT_EQ(shallow.knockbackOnDeath, 0.0f);
    EXPECT_TRUE(deep.hits.empty());
    EXPECT_EQ(loose.hits.size(), 1u);
    EXPECT_TRUE(immune.hits.empty());
    EXPECT_TRUE(queen.hits.empty());
    EXPECT_TRUE(far.hits.empty());
    // An enemy out of view is removed without a hit.
    EXPECT_EQ(far.removals, 1);

    // Null lifts the limit, so the level 4 enemy is hit for the first time. The far one is still
    // registered and is counted a second time.
    stage.KillAllEnemies(nullptr);
    EXPECT_EQ(deep.hits.size(), 1u);
    EXPECT_TRUE(queen.hits.empty());
    EXPECT_EQ(far.removals, 2);
}

TEST_F(EnemyRegistryTest, OnscreenSweepLeavesOffscreenEnemiesAloneAndHitsBossesByItsOwnDamage)
{
    FakeEnemy& near = Add("near", {0, 0, 0});
    FakeEnemy& far = Add("far", {500, 0, 0});
    FakeEnemy& boss = Add("boss", {10, 0, 0});
    boss.boss = true;
    FakeEnemy& hidden = Add("hidden", {20, 0, 0});
    hidden.hidden = true;
    // The 5 is the damage for bosses; ordinary enemies take 9999. Unlike KillAllEnemies, this
    // sweep does not remove those out of view.
    stage.KillOnscreenEnemies(0.0f, 5, false, {}, 0.0f, false, true);
    EXPECT_EQ(near.hits, std::vector<float>{9999.0f});
    EXPECT_TRUE(far.hits.empty());
    EXPECT_EQ(far.removals, 0);
    EXPECT_EQ(boss.hits, std::vector<float>{5.0f});
    EXPECT_TRUE(hidden.hits.empty());

    // This time a point and a distance of 5 are given, and -1 stands where the boss damage was.
    // The near enemy is on the point and is hit again; the boss, 10 units off, keeps its single
    // hit.
    stage.KillOnscreenEnemies(0.0f, -1, true, {0, 0, 0}, 5.0f, true, true);
    EXPECT_EQ(near.hits.size(), 2u);
    EXPECT_EQ(boss.hits.size(), 1u);
}

TEST_F(EnemyRegistryTest, OffscreenTestUsesTheViewsHalfExtentsAndTheMargin)
{
    struct Case {
        engine::Vec3 p;
        float margin;
        bool off;
    };
    // The edge itself counts as in view: 100 is inside and 100.5 is not. The margin widens the
    // view on both axes, so 110 with margin 10 is still inside, and so is -61 with margin 2, as 60
    // + 2 = 62.
    const Case cases[] = {
        {{100, 0, 0}, 0, false}, {{100.5f, 0, 0}, 0, true}, {{110, 0, 0}, 10, false},
        {{0, 61, 0}, 0, true},   {{0, -61, 0}, 2, false},   {{-101, 0, 0}, 0, true},
    };
    for (const Case& c : cases) EXPECT_EQ(stage.IsPointOffscreen(c.p, c.margin), c.off) << c.p.x << "," << c.p.y;
}

TEST_F(EnemyRegistryTest, GemCapAnswersTrueUpToTheCap)
{
    const bool expected[] = {true, true, true, false, false};
    // Each call counts towards the cap: calls one to three answer true, the fourth and later ones
    // false. The count belongs to the ID, so "y" starts afresh.
    for (bool e : expected) EXPECT_EQ(stage.OnGemSpawnCappedEnemySpawnGems("x", 3), e);
    EXPECT_TRUE(stage.OnGemSpawnCappedEnemySpawnGems("y", 3));
}

TEST_F(EnemyRegistryTest, DestroyedEnemiesLeaveTheListsAndFairyTargetsAreKeptOnce)
{
    FakeEnemy& a = Add("a", {0, 0, 0});
    FakeEnemy& b = Add("b", {0, 0, 0});
    stage.AddEnemyBeingAttackedByFairy(&a);
    stage.AddEnemyBeingAttackedByFairy(&a);
    // Null is ignored, and so is the repeat of a, which leaves two targets out of four calls.
    stage.AddEnemyBeingAttackedByFairy(nullptr);
    stage.AddEnemyBeingAttackedByFairy(&b);
    EXPECT_EQ(stage.GetEnemiesBeingAttackedByFairies().size(), 2u);
    engine::Destroy(&b.GetObject());
    // Destroy takes effect later, so a step has to run before the lists are read. The fake only
    // calls RemoveEnemyFromList on its way out, yet b must be gone from the fairy targets too.
    StepFixed();
    EXPECT_EQ(stage.EnemyList().size(), 1u);
    EXPECT_EQ(stage.GetEnemiesBeingAttackedByFairies().size(), 1u);
    stage.RemoveEnemyBeingAttackedByFairy(&a);
    EXPECT_TRUE(stage.GetEnemiesBeingAttackedByFairies().empty());
}

TEST_F(EnemyRegistryTest, EnemiesWithoutALevelBelongToTheOneTheyStandIn)
{
    Level& level = MakeLevel(1);
    // The level hangs down from its position: ten tiles of 16 units cover x 0 to 160 and y 160 to
    // 0. The point 50, 50 lies inside, and x 170 lies just outside.
    level.GetObject().SetPosition(engine::Vec3{0, 160, 0});
    level.m_Width = 10;
    level.m_Height = 10;
    Level& other = MakeLevel(2);
    FakeEnemy& own = Add("own", {500, 500, 0}, &level);
    Add("elsewhere", {50, 50, 0}, &other);
    FakeEnemy& inside = Add("inside", {50, 50, 0});
    Add("outside", {170, 50, 0});
    // Without the flag only the enemy's own level counts, even for one standing far away. With it,
    // enemies that have no level are placed by position; "elsewhere" stands inside too but has a
    // level of its own and is left out.
    EXPECT_EQ(stage.GetEnemiesInLevel(&level, false), std::vector<IStageEnemy*>{&own});
    EXPECT_EQ(stage.GetEnemiesInLevel(&level, true), (std::vector<IStageEnemy*>{&own, &inside}));
}

TEST_F(EnemyRegistryTest, SecondPlayerIsAheadOnATie)
{
    camera_test::FakeHero one;
    camera_test::FakeHero two;
    EXPECT_EQ(stage.GetPlayerAhead(), nullptr);
    // With one hero linked, he is ahead whatever his position.
    stage.m_HeroLinks[0] = &one;
    EXPECT_EQ(stage.GetPlayerAhead(), &one);
    stage.m_HeroLinks[1] = &two;
    one.pos = {10, 0};
    two.pos = {10, 0};
    EXPECT_EQ(stage.GetPlayerAhead(), &two);   // no level: the one further left, the second on a tie
    one.pos = {5, 0};
    EXPECT_EQ(stage.GetPlayerAhead(), &one);
    // The heroes are locals and die before the fixture's stage, so their links are cleared first.
    stage.m_HeroLinks[0] = nullptr;
    stage.m_HeroLinks[1] = nullptr;
}
