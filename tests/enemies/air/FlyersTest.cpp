/*
 * Checks when two flying enemies wake and how they move before that, counted in fixed steps. The
 * fixture registers both templates and makes a second level the current one, while the tests
 * initialise their enemies in the first. The rat therefore repeats its hover and dart without
 * activating. The fly does not need its room to be current: it wakes once the hero is near enough
 * and then keeps flying.
 */
#include <gtest/gtest.h>

#include "engine/core/Templates.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/air/FlyingRat.hpp"
#include "enemies/air/FuzzFly.hpp"
#include "player/hero/Player.hpp"

namespace {
class FlyersTest : public EnemyTest {
protected:
    engine::SceneObject& otherLevelObject = world.CreateObject("Level other(1)");
    Level& otherLevel = otherLevelObject.AddComponent<Level>();

    void SetUp() override
    {
        EnemyTest::SetUp();
        FlyingRat::RegisterTemplate();
        FuzzFly::RegisterTemplate();
        stage.m_CurrentLevel = &otherLevel;
    }
};
} // namespace

TEST_F(FlyersTest, RatOutsideTheCurrentLevelHoversFiftyFourAndDartsTwentySixInPlace)
{
    engine::SceneObject& object = engine::Templates::Instantiate(FlyingRat::kTemplate, {100, 100, 0});
    FlyingRat& rat = *object.GetComponent<FlyingRat>();
    Enemy& enemy = *object.GetComponent<Enemy>();
    enemy.m_WithinReactingZone = true;   // would wake it, but its room is not the current one
    enemy.Init(&level, false);
    std::vector<int> flips;
    int last = -1;
    // With last at -1 the first step counts as a flip, so the flips fall on steps 1, 55, 81, 135
    // and 161, and 200 steps are enough for the five required below.
    for (int step = 1; step <= 200; ++step) {
        StepFixed();
        const int state = rat.m_Anim->GetCurrentUniqueState();
        if (state != last) flips.push_back(step);
        last = state;
    }
    ASSERT_GE(flips.size(), 5u);
    EXPECT_EQ(flips[1] - flips[0], 54);
    EXPECT_EQ(flips[2] - flips[1], 26);
    EXPECT_EQ(flips[3] - flips[2], 54);
    EXPECT_FALSE(rat.m_InitialActivated);
    EXPECT_NEAR(object.Position().x, 100.0f, 1e-3f);
    EXPECT_NEAR(object.Position().y, 100.0f, 3.5f);
}

TEST_F(FlyersTest, FuzzFlyStaysStillUntilItSeesTheHero)
{
    engine::SceneObject& heroObject = world.CreateObject("Player");
    heroObject.SetPosition(engine::Vec3{400, 100, 0});
    heroObject.AddComponent<Player>();
    engine::SceneObject& object = engine::Templates::Instantiate(FuzzFly::kTemplate, {100, 100, 0});
    object.GetComponent<Enemy>()->Init(&level, false);
    FuzzFly& fly = *object.GetComponent<FuzzFly>();
    StepFixed(30);
    EXPECT_FALSE(fly.m_InitialActivated);
    EXPECT_NEAR(object.Position().x, 100.0f, 1e-3f);

    // The gap to the hero shrinks from 300 units to 80, which is within the fly's sight.
    heroObject.SetPosition(engine::Vec3{180, 100, 0});
    StepFixed(30);
    EXPECT_TRUE(fly.m_InitialActivated);
    EXPECT_GT(object.Position().x, 100.5f);
    heroObject.SetPosition(engine::Vec3{1000, 100, 0});   // once seen, it keeps flying
    const float x = object.Position().x;
    StepFixed(10);
    EXPECT_GT(object.Position().x, x);
}
