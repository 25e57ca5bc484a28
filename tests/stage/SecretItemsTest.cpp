#include <gtest/gtest.h>

#include <string>

#include "SessionFixture.hpp"
#include "engine/core/Random.hpp"
#include "terrain/objects/InsideWallSecret.hpp"

namespace {

class SecretItemsTest : public SessionTest {
protected:
    SecretItemsTest()
    {
        stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        RunFrame(0.02);
    }
    ~SecretItemsTest() override { StageController::Stage = 0; }
    engine::SceneObject& Lock(float y)
    {
        engine::SceneObject& lock = world.CreateObject("lock");
        lock.SetPosition(engine::Vec3{0.0f, y, 0.0f});
        return lock;
    }
    StageController* stage = nullptr;
};

TEST_F(SecretItemsTest, ForcedPairsReachByHeightAboveTheLock)
{
    struct Case {
        const char* what;
        float above;
        bool verava;
        int stageNumber;
        int expectOf100;   // pairs matched out of 100 tries
    };
    const Case cases[] = {{"a lock 50 above the gem", -50.0f, false, 1, 0},
                          {"a gem 1000 above a lock", 1000.0f, false, 1, 100},
                          {"a gem 2000 above a path lock on stage 3", 2000.0f, true, 3, 100},
                          {"a gem 2000 above a path lock elsewhere", 2000.0f, true, 2, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageController::Stage = c.stageNumber;
        engine::SceneObject& lock = Lock(0.0f);
        int matched = 0;
        for (int i = 0; i < 100; ++i) {
            stage->KeyLockMatches = {{engine::Handle<engine::SceneObject>(&lock), false, false, c.verava}};
            StageController::OBJECT_PAIR_MATCH* pair =
                StageController::ShouldForceMatch({0.0f, c.above, 0.0f}, StageController::OBJECT_PAIR_TYPE::LOCK);
            if (pair) {
                ++matched;
                EXPECT_TRUE(pair->matched);
                EXPECT_TRUE(pair->hasBeenMatched);
            }
        }
        EXPECT_NEAR(matched, c.expectOf100, c.expectOf100 == 10 ? 9 : 0);
        stage->KeyLockMatches.clear();
    }
}

TEST_F(SecretItemsTest, AMatchedPairIsSkippedUntilItsItemReleasesIt)
{
    engine::SceneObject& lock = Lock(0.0f);
    stage->KeyLockMatches = {{engine::Handle<engine::SceneObject>(&lock)}};
    ASSERT_NE(StageController::ShouldForceMatch({0, 10, 0}, StageController::OBJECT_PAIR_TYPE::LOCK), nullptr);
    EXPECT_EQ(StageController::ShouldForceMatch({0, 10, 0}, StageController::OBJECT_PAIR_TYPE::LOCK), nullptr);
    struct Case {
        const char* item;
        double expected;
    };
    // Glass: 38 % plus 8 % of the rest; wood: 15 % plus 8 % of the rest; others 8 %.
    const Case cases[] = {{"Key_glass", 0.38 + 0.62 * 0.08}, {"Key_wood", 0.15 + 0.85 * 0.08}, {"Key_metal", 0.08}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        int released = 0;
        constexpr int kTries = 4000;
        for (int i = 0; i < kTries; ++i) {
            StageController::OBJECT_PAIR_MATCH pair;
            pair.matched = true;
            StageController::SetItem(pair, c.item);
            released += !pair.matched;
        }
        EXPECT_NEAR(static_cast<double>(released) / kTries, c.expected, 0.03);
    }
}

TEST_F(SecretItemsTest, HiddenWallSecretsStayOneInTwoAndLeaveTheirLockPair)
{
    std::vector<engine::Handle<engine::SceneObject>>& items = stage->m_NonSideRoomSecretItems;
    for (int i = 0; i < 40; ++i) {
        engine::SceneObject& o = world.CreateObject("Chest_locked");
        o.AddComponent<InsideWallSecret>().m_InsideWall = true;
        items.emplace_back(&o);
        stage->KeyLockMatches.push_back({engine::Handle<engine::SceneObject>(&o)});
    }
    struct Case {
        const char* what;
        ThemeId theme;
        bool keepsAll;
    };
    const Case cases[] = {{"crystal core keeps every secret", ThemeId::CHRYSTAL_CORE, true},
                          {"elsewhere about half stay", ThemeId::MUSHROOM, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageController::Theme = c.theme;
        stage->PickRandomSecretItems(items);
        int active = 0;
        for (auto& h : items) active += h->ActiveSelf();
        if (c.keepsAll) {
            EXPECT_EQ(active, 40);
            EXPECT_EQ(stage->KeyLockMatches.size(), 40u);
        } else {
            EXPECT_GT(active, 8);
            EXPECT_LT(active, 32);
            EXPECT_EQ(stage->KeyLockMatches.size(), static_cast<size_t>(active)) << "a hidden secret is no lock's object";
            for (auto& h : items) EXPECT_EQ(h->GetComponent<InsideWallSecret>()->m_IsAccessible, h->ActiveSelf());
        }
    }
}

TEST_F(SecretItemsTest, ABonusWellKeepsTheSecretsAsPlaced)
{
    LevelGenerator generator;
    generator.m_WellParameters->wellType = WellType::BONUS;
    stage->m_LevelGenerator = &generator;
    engine::SceneObject& o = world.CreateObject("Chest");
    o.AddComponent<InsideWallSecret>().m_InsideWall = true;
    stage->m_NonSideRoomSecretItems.emplace_back(&o);
    for (int i = 0; i < 10; ++i) stage->PickRandomSecretItems(stage->m_NonSideRoomSecretItems);
    EXPECT_TRUE(o.ActiveSelf());
    stage->m_LevelGenerator = nullptr;
}

} // namespace
