/*
 * Checks how shapes marking gem dirt join into groups, hint at each other, pay out and send their
 * gems to the hero. The fixture fills a fake level with dirt and replaces two static hooks, so
 * made gems and magnet calls end up in its own lists. Tests mark tiles, step the level, then
 * remove dirt and watch what the following steps record. The level's timer is advanced by hand in
 * the fixture's Step.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GroundTestSupport.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "foundation/anim/Animated.hpp"
#include "terrain/objects/GemDirtShape.hpp"
#include "terrain/objects/GroundObjectTemplates.hpp"
#include "terrain/objects/SecretDirtHint.hpp"

namespace {

// The hooks capture nothing, so they reach the current fixture's lists through these two pointers,
// which each constructor sets again.
std::vector<std::string>* g_Magnets = nullptr;
std::vector<Int2>* g_ShapesMade = nullptr;

class GemDirtShapeTest : public GroundTest {
protected:
    GemDirtShapeTest() : level(world, 8, 8)
    {
        engine::Templates::Register("test secret gem", [](engine::SceneObject&, const engine::Value&) {});
        auto catalogue = std::make_shared<AssetCatalogue>();
        catalogue->Initialise();
        catalogue->m_Gems_prefabs[0] = "test secret gem";
        g_Magnets = &magnets;
        GemDirtShape::s_EnableMagnet = [](engine::SceneObject& gem) { g_Magnets->push_back(gem.Name()); };
        g_ShapesMade = &made;
        GemDirtShape::s_InitGem = [](engine::SceneObject&, const ObjectImporter::INIT_DATA& data) {
            g_ShapesMade->push_back(Int2{data.xEditorTile, data.yEditorTile});
        };
        std::vector<std::string> rows(16, std::string(16, 'd'));
        level.terrain.Draw(rows, &level.dirt);
    }
    ~GemDirtShapeTest() override
    {
        // The hooks write into lists owned by the fixture, so they are removed before those lists
        // are destroyed.
        GemDirtShape::s_EnableMagnet = nullptr;
        GemDirtShape::s_InitGem = nullptr;
        AssetCatalogue::ClearInstance();
    }

    GemDirtShape& Mark(int x, int y)
    {
        engine::SceneObject& object = level.terrain.LevelObject().CreateChild("Gem_dirt_shape");
        // Centre of a 16-unit tile, with rows counted downwards: tile (1, 1) gives (24, -24).
        object.SetLocalPosition(engine::Vec3{16.0f * x + 8.0f, -16.0f * y - 8.0f, 0.0f});
        GemDirtShape& shape = object.AddComponent<GemDirtShape>();
        ObjectImporter::INIT_DATA data;
        data.xEditorTile = x;
        data.yEditorTile = y;
        shape.InitInLevel(&level, data);
        return shape;
    }
    // Removes only the lower right of the tile's four cells, (3, 3) for tile (1, 1); the tests
    // expect that one cell to count as the tile being dug.
    void Dig(int x, int y) { level.terrain.m_Front->RemoveDiggableTile(2 * x + 1, 2 * y + 1); }
    void Step(int steps = 1)
    {
        for (int i = 0; i < steps; ++i) {
            // The fake level never moves its timer itself, so it is raised before each step for
            // the shapes to see a new time.
            ++level.timer;
            StepFixed(1);
            RunFrame(0.0);
        }
    }
    int GemsMade() const { return static_cast<int>(made.size()); }

    FakeGroundLevel level;
    std::vector<std::string> magnets;
    std::vector<Int2> made;
};

TEST_F(GemDirtShapeTest, SideNeighboursShareAGroupAndCornersDoNot)
{
    struct Case {
        const char* what;
        std::vector<Int2> tiles;
        std::vector<int> ids;
    };
    // Ids are expected in the order the tiles are marked. In the last case (2, 1) comes last and
    // joins (1, 1) to (3, 1), so all three must end with id 1.
    const Case cases[] = {{"side by side", {{1, 1}, {2, 1}}, {1, 1}},
                          {"corner to corner", {{1, 1}, {2, 2}}, {1, 2}},
                          {"an L of three", {{1, 1}, {1, 2}, {2, 2}}, {1, 1, 1}},
                          {"two apart", {{1, 1}, {3, 1}, {2, 1}}, {1, 1, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<GemDirtShape*> shapes;
        for (Int2 t : c.tiles) shapes.push_back(&Mark(t.x, t.y));
        Step();
        for (size_t i = 0; i < shapes.size(); ++i) EXPECT_EQ(shapes[i]->m_ID, c.ids[i]) << i;
        for (GemDirtShape* s : shapes) engine::Destroy(&s->GetObject());
        RunFrame(0.02);
        EXPECT_TRUE(level.shapes.empty());
    }
}

TEST_F(GemDirtShapeTest, HintsGoToTheRestOfTheGroupAtMostOncePerThreeSteps)
{
    GemDirtShape& a = Mark(1, 1);
    GemDirtShape& b = Mark(2, 1);
    GemDirtShape& c = Mark(3, 1);
    Mark(6, 6);   // another group, never hinted
    // Five steps move the timer well past the starting flash time of 0, so the first dig is seen
    // at 6 and flashes; the second is seen at 7, too soon for another.
    Step(5);
    Dig(1, 1);
    Step();
    EXPECT_TRUE(a.m_Dug);
    EXPECT_EQ(level.lastFlash, level.timer) << "the first dig flashes the others";
    const int first = level.lastFlash;
    Dig(2, 1);
    Step();
    EXPECT_TRUE(b.m_Dug);
    EXPECT_EQ(level.lastFlash, first) << "the next dig within three steps shows no hint";
    EXPECT_FALSE(c.m_Dug);
    EXPECT_EQ(GemsMade(), 0);
}

TEST_F(GemDirtShapeTest, AHintShowsOneOfItsTwoLooksAndLeavesWithItsDirt)
{
    GroundObjectTemplates::RegisterAll();
    std::set<std::string> looks;
    ObjectImporter::INIT_DATA data;
    data.xEditorTile = 2;
    data.yEditorTile = 2;
    for (int i = 0; i < 40; ++i) {
        engine::SceneObject* object = engine::Templates::TryInstantiate("secret dirt hint", {}, &level.terrain.LevelObject());
        ASSERT_NE(object, nullptr);
        SecretDirtHint* hint = object->GetComponent<SecretDirtHint>();
        ASSERT_NE(hint, nullptr);
        ASSERT_NE(hint->m_Anim, nullptr);
        hint->InitInLevel(&level, data);
        looks.insert(hint->m_Anim->GetCurrentAnimation());
        // Only the first hint is stepped, as cell (4, 4), a corner of tile (2, 2), can be dug
        // once; the rest only show which look was picked.
        if (i == 0) {
            Step();
            EXPECT_TRUE(object->ActiveSelf()) << "its dirt is still there";
            level.terrain.m_Front->RemoveDiggableTile(4, 4);
            Step();
            EXPECT_FALSE(object->ActiveSelf());
        }
    }
    EXPECT_EQ(looks, (std::set<std::string>{"A", "B"}));
}

TEST_F(GemDirtShapeTest, AGroupPaysOutOnceWithGemsApartThenSendsThemToTheHero)
{
    Mark(1, 1);
    Mark(2, 1);
    Mark(3, 1);
    Step();
    Dig(1, 1);
    Dig(2, 1);
    Step(4);
    Dig(3, 1);
    Step();
    // One gem per 0.01 s, which is less than a step: one gem per step.
    EXPECT_EQ(GemsMade(), 1);
    Step();
    EXPECT_EQ(GemsMade(), 2);
    Step();
    EXPECT_EQ(GemsMade(), 3);
    EXPECT_EQ(made[2].x, 3) << "in list order";
    EXPECT_TRUE(magnets.empty());
    // 0.1 s is five steps of 0.02 s, so the magnets are still due after these and must have come
    // within the next four.
    Step(5);
    EXPECT_TRUE(magnets.empty()) << "the magnets wait 0.1 s";
    Step(4);
    EXPECT_EQ(magnets.size(), 3u);
    Step(10);
    EXPECT_EQ(GemsMade(), 3) << "a group pays out once";
}

TEST_F(GemDirtShapeTest, TwoShapesOfOneLevelBothPayOut)
{
    // Each Init used to empty the level's list, so the first shape placed was lost.
    Mark(1, 1);
    Mark(5, 5);
    EXPECT_EQ(level.shapes.size(), 2u);
    Step();
    Dig(1, 1);
    Dig(5, 5);
    Step(3);
    EXPECT_EQ(GemsMade(), 2);
    // Two lone tiles may pay in either order; 1 + 5 is 6 both ways.
    EXPECT_EQ(made[0].x + made[1].x, 6) << "one gem at each tile";
}

TEST_F(GemDirtShapeTest, ADugTileAndAPaidTileNeverSparkle)
{
    GemDirtShape& shape = Mark(1, 1);
    Step();
    EXPECT_TRUE(shape.m_Sparkle);
    Dig(1, 1);
    Step(3);
    EXPECT_FALSE(shape.m_Sparkle);
    // Steps that are multiples of 30 draw the sparkle's chance only while a tile may sparkle.
    level.timer = 59;
    engine::RandomDrawRecorder recorder;
    // This step raises the timer to 60, a multiple of 30, and the recorder, made just before, sees
    // only its draws.
    Step();
    EXPECT_EQ(recorder.Count(), 0);
}

} // namespace
