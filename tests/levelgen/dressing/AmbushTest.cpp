/*
 * Checks how a level springs its ambush, using fake enemies, platforms and bombs that count the
 * calls they receive. The fixture hangs its own enemy list, effect and fade functions on the
 * shared AmbushLinks, so what the level asks for ends up in the fixture's vectors and counters.
 * Those links outlive a single test, which is why they are reset both before and after each one.
 * The tests add their fakes first and activate afterwards, because the enemy list is gathered only
 * when the level calls for it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/testing/WorldTest.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/dressing/Ambush.hpp"

namespace {

class FakeAmbushEnemy : public IAmbushEnemy {
public:
    FakeAmbushEnemy(engine::SceneObject& object, bool works, bool hidden, bool noEffect)
        : m_Object(object), m_Works(works), m_Hidden(hidden), m_NoEffect(noEffect)
    {
    }
    bool WorksInAmbush() const override { return m_Works; }
    void ResetForAmbush() override { ++resets; }
    bool HiddenInsideWall() const override { return m_Hidden; }
    engine::SceneObject& AmbushObject() override { return m_Object; }
    bool AppearsWithoutEffect() const override { return m_NoEffect; }
    void GetSpawned(int delay) override { spawns.push_back(delay); }
    // Lifts the centre above the object's own position: an enemy placed at y -20 has its effect at
    // -20 + 6 = -14, which the first test checks.
    engine::Vec2 AmbushCenterOffset() const override { return {0.0f, 6.0f}; }

    int resets = 0;
    std::vector<int> spawns;

private:
    engine::SceneObject& m_Object;
    bool m_Works, m_Hidden, m_NoEffect;
};

struct FakePlatform : IAmbushPlatform {
    void Activate() override { ++activations; }
    int activations = 0;
};

struct FakeBomb : IAmbushBomb {
    explicit FakeBomb(bool inWall) : inWall(inWall) {}
    bool InsideWall() const override { return inWall; }
    void AppearForAmbush() override { ++appearances; }
    bool inWall;
    int appearances = 0;
};

class AmbushTest : public engine::test::WorldTest {
protected:
    AmbushTest()
    {
        AmbushLinks::Reset();
        level = &world.CreateObject("Level ambush(0)").AddComponent<Level>();
        // Hands out plain pointers built anew on each call, so enemies added after the constructor
        // are seen too. Ownership stays with the fixture's vector.
        AmbushLinks::Get().enemiesInLevel = [this](Level&) {
            std::vector<IAmbushEnemy*> out;
            for (auto& e : enemies) out.push_back(e.get());
            return out;
        };
        AmbushLinks::Get().spawnEffect = [this](engine::Vec3 p) { effects.push_back(p); };
        AmbushLinks::Get().fadeInFilter = [this] { ++fades; };
    }
    ~AmbushTest() override { AmbushLinks::Reset(); }

    FakeAmbushEnemy& Add(bool works, bool hidden = false, bool noEffect = false)
    {
        engine::SceneObject& object = world.CreateObject("enemy");
        object.SetPosition(engine::Vec3{10.0f * static_cast<float>(enemies.size()), -20.0f, 0.0f});
        // Enemies start switched off, so an active object after the ambush proves that the ambush
        // showed it.
        object.SetActive(false);
        // The vector holds pointers, so references returned earlier stay valid when it grows.
        enemies.push_back(std::make_unique<FakeAmbushEnemy>(object, works, hidden, noEffect));
        return *enemies.back();
    }

    Level* level = nullptr;
    std::vector<std::unique_ptr<FakeAmbushEnemy>> enemies;
    std::vector<engine::Vec3> effects;
    int fades = 0;
};

TEST_F(AmbushTest, ActivatingTwiceLetsTheAmbushLooseOnce)
{
    FakeAmbushEnemy& a = Add(true);
    FakePlatform platform;
    FakeBomb bomb(false);
    level->m_AmbushPlatforms.push_back(&platform);
    level->m_Bombs.push_back(&bomb);
    level->ActivateAmbush();
    level->ActivateAmbush();
    EXPECT_TRUE(level->m_AmbushIsActivated);
    EXPECT_EQ(a.resets, 1);
    EXPECT_EQ(a.spawns, std::vector<int>{0});
    EXPECT_EQ(platform.activations, 1);
    EXPECT_EQ(bomb.appearances, 1);
    EXPECT_EQ(fades, 1);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_FLOAT_EQ(effects[0].y, -14.0f);   // the enemy's centre
}

TEST_F(AmbushTest, EachEnemyAppearsAccordingToItsKind)
{
    struct Case {
        bool works, hidden, noEffect;
        int resets;
        bool shown;
        size_t spawns;
    };
    const Case cases[] = {
        {false, false, false, 0, false, 0},   // not an ambush enemy
        {true, true, false, 1, false, 0},     // still inside its wall: stays hidden
        {true, false, true, 1, true, 0},      // wizard or super skeleton: no sequence
        {true, false, false, 1, true, 1},
    };
    // Adding in table order keeps enemies[i] paired with cases[i] in the loop below.
    for (const Case& c : cases) Add(c.works, c.hidden, c.noEffect);
    FakePlatform platform;
    level->m_AmbushPlatforms.push_back(&platform);
    level->ActivateAmbush();
    for (size_t i = 0; i < enemies.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(enemies[i]->resets, c.resets) << i;
        EXPECT_EQ(enemies[i]->AmbushObject().ActiveSelf(), c.shown) << i;
        EXPECT_EQ(enemies[i]->spawns.size(), c.spawns) << i;
    }
    // Of the four rows, just the last yields an effect: the first is skipped, the second stays
    // hidden and the third appears without one.
    EXPECT_EQ(effects.size(), 1u);
    // A hidden enemy does not hold the rest of the ambush back.
    EXPECT_EQ(platform.activations, 1);
}

TEST_F(AmbushTest, ABombInsideAWallStaysPut)
{
    FakeBomb inWall(true), free(false);
    level->m_Bombs = {&inWall, &free};
    level->ActivateBombsForAmbush();
    EXPECT_EQ(inWall.appearances, 0);
    EXPECT_EQ(free.appearances, 1);
}

TEST_F(AmbushTest, WithoutTheStageTheAmbushStillMarksItself)
{
    // Drops the hooks the constructor installed. The enemy added next is then out of the level's
    // reach, so its reset count stays 0 while the activation flag is still set.
    AmbushLinks::Reset();
    Add(true);
    level->ActivateAmbush();
    EXPECT_TRUE(level->m_AmbushIsActivated);
    EXPECT_EQ(enemies[0]->resets, 0);
}

}   // namespace
