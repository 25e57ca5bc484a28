/*
 * Runs fountain holes on a fake level through fixed steps and checks what they throw, how far
 * apart, and when they start, wait or close. The fixture registers the templates, answers the hero
 * lookup from its own field and records gem bursts instead of spawning them. A test builds a hole,
 * changes its settings before the first step, lets many steps pass, then reads the hole's own
 * lists and counters.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "GroundTestSupport.hpp"
#include "engine/core/Templates.hpp"
#include "terrain/objects/FountainHole.hpp"

namespace {

using Type = FountainHole::DispenseType;

class FountainHoleTest : public GroundTest {
protected:
    FountainHoleTest() : level(world, 8, 8)
    {
        FountainHole::RegisterTemplate();
        engine::Templates::Register("test bomb", [](engine::SceneObject&, const engine::Value&) {});
        RecordGems();
        SetHero(engine::Vec2{100.0f, -100.0f});
    }
    // The locator captures this fixture, so it is cleared before the hero field goes away.
    ~FountainHoleTest() override { StageLink::SetHeroLocator(nullptr); }
    void SetHero(std::optional<engine::Vec2> at)
    {
        hero = at;
        StageLink::SetHeroLocator([this] { return hero; });
    }
    FountainHole& Hole(std::vector<Type> pattern)
    {
        engine::SceneObject* object = engine::Templates::TryInstantiate(FountainHole::kTemplateName, {}, &level.terrain.LevelObject());
        // Twenty units above the default hero at y -100, so a new hole is in range unless a test
        // moves the hero.
        object->SetPosition(engine::Vec3{100.0f, -80.0f, 0.0f});
        FountainHole& hole = *object->GetComponent<FountainHole>();
        hole.SetLevel(&level);
        hole.m_Pattern = std::move(pattern);
        hole.m_BombPrefab = "test bomb";
        hole.m_EmitDelay = 0.4f;
        hole.m_PauseBetweenPatterns = 0.2f;
        return hole;
    }
    // Fixed steps at which throws happened over a number of steps.
    std::vector<int> ThrowSteps(FountainHole& hole, int steps)
    {
        std::vector<int> at;
        size_t last = hole.m_Thrown.size();
        for (int i = 1; i <= steps; ++i) {
            StepFixed(1);
            // A step counts once however many throws it holds, so differences between entries are
            // gaps in fixed steps.
            if (hole.m_Thrown.size() != last) at.push_back(i);
            last = hole.m_Thrown.size();
        }
        return at;
    }

    FakeGroundLevel level;
    std::optional<engine::Vec2> hero;
};

TEST_F(FountainHoleTest, ThrowsComeTheModifiedEmitDelayApart)
{
    FountainHole& hole = Hole({Type::Bomb, Type::Bomb, Type::Bomb});
    const std::vector<int> at = ThrowSteps(hole, 150);
    ASSERT_GE(at.size(), 3u);
    // 0.4 s of emit delay less 0.5, at least 0.1: a 0.5 s telegraph and 0.1 s between throws, 30 steps.
    EXPECT_NEAR(at[1] - at[0], 30, 1);
    EXPECT_NEAR(at[2] - at[1], 30, 1);
    EXPECT_FLOAT_EQ(hole.GetModifiedEmitDelay(), 0.1f);
}

TEST_F(FountainHoleTest, OnlyNineGemElementsThrowGemsOverTheHolesLife)
{
    FountainHole& hole = Hole({Type::Gem, Type::Bomb, Type::Gem});
    ThrowSteps(hole, 2000);
    int bombs = 0;
    for (Type t : hole.m_Thrown) bombs += t == Type::Bomb;
    EXPECT_EQ(gems.size(), 9u) << "every later gem element only wiggles";
    EXPECT_GT(bombs, 5) << "bombs are unaffected";
    // The spawn counter goes past nine because it also counts gem elements that only wiggle.
    EXPECT_GT(hole.m_GemSpawns, 9);
}

TEST_F(FountainHoleTest, WaitsWhileItsLastThrowStillExists)
{
    FountainHole& hole = Hole({Type::Bomb});
    hole.m_MaxEntitiesSpawnedAtOnce = 1;
    // At 0.02 s a step this is 4 s, far beyond the 0.2 s pause and the 0.6 s before a throw, so
    // only the living bomb can hold the next run back.
    ThrowSteps(hole, 200);
    ASSERT_EQ(hole.m_Thrown.size(), 1u) << "the next run waits for the bomb";
    engine::Destroy(hole.m_SpawnedObjectsList.front().Get());
    ThrowSteps(hole, 200);
    EXPECT_EQ(hole.m_Thrown.size(), 2u);
}

TEST_F(FountainHoleTest, ALimitOfTwoContinuousPatternsClosesForGood)
{
    FountainHole& hole = Hole({Type::Bomb, Type::Bomb});
    hole.m_ContinuousFlow = true;
    hole.m_MaxPatternAmount = 2;
    // Two patterns of two bombs give four throws; the remaining steps check that nothing follows.
    ThrowSteps(hole, 1000);
    EXPECT_EQ(hole.m_Thrown.size(), 4u);
    EXPECT_EQ(hole.m_TotalPatternsEmitted, 2);
    EXPECT_TRUE(hole.LimitReached());
    EXPECT_FALSE(hole.m_Activated);
}

TEST_F(FountainHoleTest, TheTriggerRangeAndSide)
{
    struct Case {
        const char* what;
        std::optional<engine::Vec2> hero;
        bool below;
        bool triggers;
    };
    // The hole is at (100, -80) and y grows upwards: a hero at -100 is 20 below it, -80 is level
    // and -60 is 20 above. The far hero is 200 units to the side.
    const Case cases[] = {{"near", engine::Vec2{100, -100}, false, true},
                          {"too far to the side", engine::Vec2{300, -100}, false, false},
                          {"no hero", std::nullopt, false, false},
                          {"below, when it must be below", engine::Vec2{100, -100}, true, true},
                          {"level, when it must be below", engine::Vec2{100, -80}, true, false},
                          {"above, when it must be below", engine::Vec2{100, -60}, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetHero(c.hero);
        FountainHole& hole = Hole({Type::Bomb});
        hole.m_TriggerBelow = c.below;
        StepFixed(1);
        EXPECT_EQ(hole.m_Activated, c.triggers);
        engine::Destroy(&hole.GetObject());
        RunFrame(0.02);
    }
}

TEST_F(FountainHoleTest, AContinuousRunGoesOnOutOfRangeWhenToldTo)
{
    FountainHole& hole = Hole({Type::Bomb});
    hole.m_ContinuousFlow = true;
    hole.m_MaxPatternAmount = 3;
    hole.m_DontInterruptWhenOutOfRange = true;
    // The hero must be in range for this one step to activate the hole; only then does he move 800
    // units away, and the flow still has to finish its three patterns.
    StepFixed(1);
    SetHero(engine::Vec2{900.0f, -100.0f});
    ThrowSteps(hole, 600);
    EXPECT_EQ(hole.m_TotalPatternsEmitted, 3);
}

TEST_F(FountainHoleTest, UnknownPatternNamesAreSkipped)
{
    const std::vector<Type> pattern = FountainHole::ParsePattern({"Gem", "Pancake", "Fish"}, "test hole");
    EXPECT_EQ(pattern, (std::vector<Type>{Type::Gem, Type::Fish}));
}

} // namespace
