/*
 * Follows the hero through shrinking, the time spent small and growing back, including the places
 * where there is no room to grow. Two marks are watched apart: the SMALL state, on from Shrink
 * until the regrowth starts, and m_IsSmall, checked once the SHRINK state of either animation has
 * ended. Tests step the fixed clock, set the shrink timer or call the regrow methods directly.
 * Walls and ceilings are plain box colliders put into the world around the hero.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "HeroGearTestSupport.hpp"
#include "HeroTestSupport.hpp"

namespace {

class PlayerShrinkTest : public herotest::HeroTest {
protected:
    geartest::GearScope scope;

    Player& StandingHero()
    {
        Player& p = MakeHero();
        Settle();
        return p;
    }
    // The box is centred on the given point: centre y 24 with height 16 covers y 16 to 32.
    engine::SceneObject& Box(engine::Vec2 centre, engine::Vec2 size)
    {
        engine::SceneObject& wall = world.CreateObject("wall");
        wall.AddComponent<engine::BoxCollider>().SetSize(size);
        wall.SetLocalPosition(centre);
        return wall;
    }
    // Steps until the hero's unique state is not that one (at most limit steps); the steps taken.
    int StepWhile(Player& p, int state, int limit = 200)
    {
        // Counting from 1 keeps a success above zero, so ASSERT_GT(..., 0) fails just on the -1 of
        // a state that outlasts the limit. A state that was not on to begin with gives 1.
        for (int i = 1; i <= limit; ++i) {
            env.StepFixed(1);
            if (!p.IsState(state)) return i;
        }
        return -1;
    }
    // True needs both halves of the swap, the small set on and the normal set off; with both on it
    // is false.
    bool SmallCollidersOn(Player& p)
    {
        engine::SceneObject* small = p.Colliders()->FindChild("small");
        engine::SceneObject* normal = p.Colliders()->FindChild("normal");
        return small->ActiveSelf() && !normal->ActiveSelf();
    }
};

TEST_F(PlayerShrinkTest, ShrinkingLastsSixHundredFiftyStepsThenTheHeroGrowsBack)
{
    Player& p = StandingHero();
    p.Shrink();
    EXPECT_EQ(p.m_ShrunkTimer, Player::kShrunkFrames);
    EXPECT_TRUE(p.IsState(Player::SMALL));
    EXPECT_EQ(p.RawAnimation(), "shrink");
    EXPECT_TRUE(p.IsInputLocked()) << "locked while it shrinks";
    ASSERT_GT(StepWhile(p, Player::SHRINK), 0);
    EXPECT_TRUE(p.m_IsSmall);
    EXPECT_TRUE(SmallCollidersOn(p));
    EXPECT_EQ(p.RawAnimation(), "tiny idle");
    // The input lock is checked one step after the animation has ended, not in that same step.
    env.StepFixed(1);
    EXPECT_FALSE(p.IsInputLocked());
    // The timer already ran during the shrink animation, so the rest is read here instead of
    // assumed. Stepping left - 1 leaves exactly 1, and the step after that starts the regrowth.
    const int left = p.m_ShrunkTimer;
    EXPECT_LT(left, Player::kShrunkFrames);
    env.StepFixed(left - 1);
    EXPECT_TRUE(p.IsState(Player::SMALL)) << "one step left";
    env.StepFixed(1);
    EXPECT_FALSE(p.IsState(Player::SMALL));
    EXPECT_EQ(p.RawAnimation(), "tiny regrow");
    ASSERT_GT(StepWhile(p, Player::SHRINK), 0);
    EXPECT_FALSE(p.m_IsSmall);
    EXPECT_FALSE(SmallCollidersOn(p));
    EXPECT_EQ(p.RawAnimation(), "idle");
}

// Once small the swing and bop boxes scale to 0.6 with their container and the figure companions
// laugh; grown back they are full size again.
TEST_F(PlayerShrinkTest, ATinyHerosAttackBoxesShrinkWithHimAndTheCompanionsLaugh)
{
    Player& p = StandingHero();
    engine::SceneObject* swing = p.HitObject(Player::kSideAttack);
    engine::SceneObject* bop = p.HitObject(Player::kBopAttack);
    ASSERT_NE(swing, nullptr);
    ASSERT_NE(bop, nullptr);
    // The box is switched on for the reading and off again, so no attack stays live during the
    // steps that follow.
    auto size = [](engine::SceneObject* hit) {
        hit->SetActive(true);
        const engine::Rect box = hit->GetComponent<engine::BoxCollider>()->Bounds();
        hit->SetActive(false);
        return engine::Vec2{box.width, box.height};
    };
    // Measured before shrinking, so the 0.6 is checked against the hero's own boxes and not
    // against fixed sizes.
    const engine::Vec2 swingFull = size(swing);
    const engine::Vec2 bopFull = size(bop);
    p.Shrink();
    ASSERT_GT(StepWhile(p, Player::SHRINK), 0);
    ASSERT_TRUE(p.m_IsSmall);
    EXPECT_EQ(scope.gear.laughs, (std::vector<float>{100.0f})) << "the laugh comes when the shrink ends";
    EXPECT_NEAR(size(swing).x, swingFull.x * 0.6f, 0.01f);
    EXPECT_NEAR(size(swing).y, swingFull.y * 0.6f, 0.01f);
    EXPECT_NEAR(size(bop).x, bopFull.x * 0.6f, 0.01f);
    // Goes straight back to full size, without waiting for the timer or the regrow animation.
    p.SetSmall(false);
    EXPECT_NEAR(size(swing).x, swingFull.x, 0.01f);
    EXPECT_NEAR(size(bop).y, bopFull.y, 0.01f);
}

// Entering a well regrows a small hero: the stage change resets him as the well's trigger asks.
TEST_F(PlayerShrinkTest, AStageTransitionRegrowsASmallHero)
{
    Player& p = StandingHero();
    p.Shrink();
    ASSERT_GT(StepWhile(p, Player::SHRINK), 0);
    ASSERT_TRUE(p.IsState(Player::SMALL));
    // Starts the regrowth at once, though the shrink timer has not run out.
    p.ResetForStageTransition();
    EXPECT_FALSE(p.IsState(Player::SMALL));
    EXPECT_EQ(p.RawAnimation(), "tiny regrow");
    ASSERT_GT(StepWhile(p, Player::SHRINK), 0);
    EXPECT_FALSE(p.m_IsSmall);
    EXPECT_FALSE(SmallCollidersOn(p));
    p.ResetForStageTransition();
    EXPECT_EQ(p.RawAnimation(), "idle") << "a full-size hero is left as he is";
}

TEST_F(PlayerShrinkTest, ATinyHeroInAOneTileCorridorStaysSmallAndRetriesEveryNinetySteps)
{
    Player& p = StandingHero();
    p.Shrink();
    ASSERT_GT(StepWhile(p, Player::SHRINK), 0);
    // Added after the hero is small, so a full-size hero never has to fit under it.
    engine::SceneObject& ceiling = Box({0.0f, 24.0f}, {200.0f, 16.0f});   // its underside one tile over the floor
    env.StepFixed(1);
    // Skips the long wait: the next step uses up the last count, the regrowth is refused and the
    // timer is set to the retry time.
    p.m_ShrunkTimer = 1;
    env.StepFixed(1);
    EXPECT_TRUE(p.IsState(Player::SMALL));
    EXPECT_EQ(p.m_ShrunkTimer, Player::kRegrowRetryFrames);
    env.StepFixed(Player::kRegrowRetryFrames);
    EXPECT_TRUE(p.IsState(Player::SMALL));
    EXPECT_EQ(p.m_ShrunkTimer, Player::kRegrowRetryFrames) << "tried again, and set back again";
    // Removing the ceiling does not regrow the hero by itself; the next try comes when the retry
    // time has run out.
    engine::Destroy(&ceiling);
    env.StepFixed(Player::kRegrowRetryFrames);
    EXPECT_FALSE(p.IsState(Player::SMALL)) << "out of the corridor it grows back";
}

TEST_F(PlayerShrinkTest, GrowingBackBesideAWallPushesTheHeroAwayFromIt)
{
    struct Case {
        const char* name;
        std::optional<float> wallX;   // the wall's centre; 12 wide, so its inner side is 2 from the hero
        float moved;
    };
    const Case kCases[] = {
        {"open floor", std::nullopt, 0.0f},
        {"a wall on the left", -14.0f, 6.0f},
        {"a wall on the right", 14.0f, -6.0f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Player& p = StandingHero();
        engine::SceneObject* wall = c.wallX ? &Box({*c.wallX, 20.0f}, {12.0f, 40.0f}) : nullptr;
        // Sets the size directly, and the step after it lets physics run once with the small hero
        // and the wall in place.
        p.SetSmall(true);
        env.StepFixed(1);
        // Read after that step, so the difference below is the push of FinishReGrow and no other
        // movement.
        const float x = p.Position().x;
        p.FinishReGrow();
        EXPECT_FLOAT_EQ(p.Position().x - x, c.moved);
        EXPECT_FALSE(p.m_IsSmall);
        if (wall) engine::Destroy(wall);
        // Hero and wall are removed and a step is run, so the next case starts with one new hero
        // and no old wall.
        engine::Destroy(&p.GetObject());
        env.StepFixed(1);
    }
}

TEST_F(PlayerShrinkTest, RegrowingNeedsRoomAroundTheHero)
{
    struct Case {
        const char* name;
        std::vector<std::pair<engine::Vec2, engine::Vec2>> boxes;   // centre, size
        bool allowed;
    };
    // The side walls cover x 12 to 20 on either side and block as a pair, while one alone leaves
    // room to move away. The small box covers x 2 to 6 and y 15 to 19 and blocks by itself.
    const Case kCases[] = {
        {"open floor", {}, true},
        {"walls on both sides at head height", {{{-16.0f, 16.0f}, {8.0f, 8.0f}}, {{16.0f, 16.0f}, {8.0f, 8.0f}}}, false},
        {"a wall on one side only", {{{-16.0f, 16.0f}, {8.0f, 8.0f}}}, true},
        {"something right over the head", {{{4.0f, 17.0f}, {4.0f, 4.0f}}}, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Player& p = StandingHero();
        std::vector<engine::SceneObject*> made;
        for (const auto& [centre, size] : c.boxes) made.push_back(&Box(centre, size));
        // Gives physics a step to take in the new boxes before the question is asked.
        env.StepFixed(1);
        EXPECT_EQ(p.IsAllowedToRegrow(), c.allowed);
        for (engine::SceneObject* box : made) engine::Destroy(box);
        engine::Destroy(&p.GetObject());
        env.StepFixed(1);
    }
}

} // namespace
