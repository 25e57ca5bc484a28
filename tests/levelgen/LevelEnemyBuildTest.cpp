/*
 * Has a Level build enemy cells by name and checks what each enemy was told and where it ended up.
 * The enemy templates are registered once for the suite and hang a recording component on the new
 * object; each test makes a fresh Level, creates cells in it and reads the recorder and the
 * level's own fields back. The level asks a context for template names and for whether an
 * Enchantress exists, so SetUp installs that context before a test creates anything.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Templates.hpp"
#include "engine/testing/WorldTest.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/ILevelEnemy.hpp"
#include "levelgen/Level.hpp"
#include "terrain/IPathFollower.hpp"

namespace {

// An enemy as the cell builder sees it, recording what it was told.
class TestEnemy : public engine::Component, public ILevelEnemy, public IPathFollower {
public:
    int SpawnValue() const override { return m_SpawnValue; }
    engine::Vec2 PositionOffset() const override { return m_Offset; }
    // Comes back as the z of the expected positions.
    float Depth() const override { return 5.0f; }
    bool Flippable() const override { return m_Flippable; }
    bool IsBoss() const override { return m_Boss; }
    void Init(Level& level) override { m_InitLevel = &level; }
    void Flip() override { ++m_Flips; }
    void SetRotation(int rotation) override { m_Rotation = rotation; }
    // Converting this to IPathFollower* points at a base part of the object, so its address may
    // differ from that of the TestEnemy itself.
    IPathFollower* Worm() override { return m_Worm ? this : nullptr; }
    // Assigning to the std::string member copies the characters, so the view need not outlive the
    // call.
    void InitWorm(float x, float y, std::string_view name) override { m_WormStart = {x, y}; m_WormName = name; }

    Int2 PathEditorTile() const override { return {}; }
    void AddPathPoint(Int2) override {}

    int m_SpawnValue = 1;
    engine::Vec2 m_Offset{4.0f, 2.0f};
    bool m_Flippable = false;
    bool m_Boss = false;
    bool m_Worm = false;
    Level* m_InitLevel = nullptr;
    int m_Flips = 0;
    // No case passes a rotation of -1, so this value left in place shows that SetRotation was not
    // called.
    int m_Rotation = -1;
    engine::Vec2 m_WormStart{-1.0f, -1.0f};
    std::string m_WormName;
};

void RegisterEnemy(const char* name, bool flippable, bool boss, bool worm)
{
    // Captures by value, since the stored lambda runs long after this function's parameters are
    // gone.
    engine::Templates::Register(name, [=](engine::SceneObject& root, const engine::Value&) {
        TestEnemy& enemy = root.AddComponent<TestEnemy>();
        enemy.m_Flippable = flippable;
        enemy.m_Boss = boss;
        enemy.m_Worm = worm;
    });
}

class EnemyContext : public DefaultLevelContext {
public:
    std::optional<std::string> FindObjectTemplate(std::string_view name) const override
    {
        if (engine::Templates::Has(name)) return std::string(name);
        return std::nullopt;
    }
    bool EnchantressExists() const override { return m_Enchantress; }
    bool m_Enchantress = false;
};

class LevelEnemyBuildTest : public engine::test::WorldTest {
protected:
    static void SetUpTestSuite()
    {
        RegisterEnemy("EnemyTest_plain", false, false, false);
        RegisterEnemy("EnemyTest_flippable", true, false, false);
        RegisterEnemy("EnemyTest_worm", false, false, true);
        RegisterEnemy("EnemyTest_boss", false, true, false);
        RegisterEnemy("Enchantress_boss", false, true, false);
        // The template adds no component at all; its spawn value stands only in the template's
        // data, so it has to be read without building an enemy.
        engine::Templates::Register("EnemyTest_spawn3", [](engine::SceneObject&, const engine::Value&) {},
                                    *engine::Value::Parse(R"({"m_SpawnValue": 3})"));
    }
    void SetUp() override { Level::SetContext(&context); }
    // The level keeps this pointer statically while the context dies with the fixture, so it is
    // cleared first.
    void TearDown() override { Level::SetContext(nullptr); }
    Level& NewLevel(bool mirrored)
    {
        // No importer runs here, so the size and the mirror flag are set by hand before a cell is
        // created.
        Level& level = world.CreateObject("Level test(0)").AddComponent<Level>();
        level.m_FlippedX = mirrored;
        level.m_Width = 20;
        level.m_Height = 10;
        return level;
    }
    EnemyContext context;
};

struct EnemyCase {
    const char* name;
    const char* cell;
    bool mirrored;
    bool editorFlip;
    int rotation;
    engine::Vec3 position;
    int flips;
    int rotationTaken;   // -1: not taken
};

TEST_F(LevelEnemyBuildTest, EnemiesArePlacedByTheirOffsetAndFlip)
{
    // Every case uses cell (3, 2) and the offset (4, 2). Unmirrored, x is 48 + 4 = 52; mirrored,
    // the offset counts from the cell's right edge, 48 + 16 - 4 = 60. y is -32 + 2 = -30 both
    // ways. The plain enemy is not flippable, so its rotation of 90 is never handed to it.
    const EnemyCase cases[] = {
        {"plain", "EnemyTest_plain", false, false, 90, {16.0f * 3 + 4.0f, -16.0f * 2 + 2.0f, 5.0f}, 0, -1},
        {"plain mirrored", "EnemyTest_plain", true, false, 0, {16.0f * 3 + 16.0f - 4.0f, -16.0f * 2 + 2.0f, 5.0f}, 0, -1},
        {"flippable, flipped in the editor", "EnemyTest_flippable", false, true, 90,
         {16.0f * 3 + 4.0f, -16.0f * 2 + 2.0f, 5.0f}, 1, 90},
        // A mirrored room inverts the editor flip.
        {"flippable mirrored", "EnemyTest_flippable", true, false, 180,
         {16.0f * 3 + 12.0f, -16.0f * 2 + 2.0f, 5.0f}, 1, 180},
        {"flippable mirrored, flipped in the editor", "EnemyTest_flippable", true, true, 0,
         {16.0f * 3 + 12.0f, -16.0f * 2 + 2.0f, 5.0f}, 0, 0},
    };
    for (const EnemyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Level& level = NewLevel(c.mirrored);
        engine::SceneObject* object = level.CreateObject("a", c.cell, 3, 2, c.rotation, c.editorFlip);
        ASSERT_NE(object, nullptr);
        const TestEnemy* enemy = object->GetComponent<TestEnemy>();
        ASSERT_NE(enemy, nullptr);
        EXPECT_EQ(enemy->m_InitLevel, &level);
        EXPECT_EQ(object->LocalPosition().x, c.position.x);
        EXPECT_EQ(object->LocalPosition().y, c.position.y);
        EXPECT_EQ(object->LocalPosition().z, c.position.z);
        EXPECT_EQ(enemy->m_Flips, c.flips);
        EXPECT_EQ(enemy->m_Rotation, c.rotationTaken);
        EXPECT_EQ(object->Parent(), &level.GetObject());
        // An enemy that is neither worm nor boss must leave both of these untouched.
        EXPECT_TRUE(level.m_Mushdooms.empty());
        EXPECT_EQ(level.m_Boss.Get(), nullptr);
    }
}

TEST_F(LevelEnemyBuildTest, WormsJoinTheWormListAndBossesBecomeTheRoomsBoss)
{
    Level& level = NewLevel(false);
    engine::SceneObject* worm = level.CreateObject("a", "EnemyTest_worm", 1, 4, 0, false);
    ASSERT_NE(worm, nullptr);
    ASSERT_EQ(level.m_Mushdooms.size(), 1u);
    TestEnemy* wormEnemy = worm->GetComponent<TestEnemy>();
    // Casting first makes both sides the same kind of pointer, adjusted to the interface part.
    EXPECT_EQ(level.m_Mushdooms[0], static_cast<IPathFollower*>(wormEnemy));
    // Cell (1, 4) with the offset (4, 2) gives the start (20, -62): the worm is told the offset
    // position, not the cell's corner.
    EXPECT_EQ(wormEnemy->m_WormStart.x, 16.0f + 4.0f);
    EXPECT_EQ(wormEnemy->m_WormStart.y, -64.0f + 2.0f);
    EXPECT_EQ(wormEnemy->m_WormName, "EnemyTest_worm");

    engine::SceneObject* boss = level.CreateObject("a", "EnemyTest_boss", 5, 5, 0, false);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(level.m_Boss.Get(), boss);
    EXPECT_TRUE(level.m_IsBossLevel);
}

TEST_F(LevelEnemyBuildTest, OnlyOneEnchantressPerScene)
{
    struct Case {
        bool exists;
        bool built;
    };
    // The flag changes between the two cases while the context stays installed, so the level has
    // to ask again for each cell; with an Enchantress present the answer is null.
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.exists);
        context.m_Enchantress = c.exists;
        Level& level = NewLevel(false);
        EXPECT_EQ(level.CreateObject("a", "Enchantress_boss", 2, 2, 0, false) != nullptr, c.built);
    }
}

TEST_F(LevelEnemyBuildTest, SpawnValueComesFromTheEnemysTemplate)
{
    struct Case {
        const char* enemy;
        int value;
    };
    // A template without the value in its data and a name with no template both count as 1.
    for (const Case c : {Case{"EnemyTest_spawn3", 3}, Case{"EnemyTest_plain", 1}, Case{"EnemyTest_missing", 1}}) {
        SCOPED_TRACE(c.enemy);
        EXPECT_EQ(context.EnemySpawnValue(c.enemy), c.value);
    }

    // Spawn value 3 fills two of every three placeholders.
    Level& level = NewLevel(false);
    level.m_Walker = "EnemyTest_spawn3";
    std::vector<int> built;
    // All six calls go to one level because the answer depends on the calls before it: the third
    // and the sixth are refused.
    for (int i = 1; i <= 6; ++i) {
        if (level.ReplaceCellName("Enemy_walker")) built.push_back(i);
    }
    EXPECT_EQ(built, (std::vector<int>{1, 2, 4, 5}));
}

} // namespace
