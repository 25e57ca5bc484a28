// Where the fight's ally first stands: on the first step after it is made, at a stand's length
// inside the right end of the current room's highest right side run, so that runs the room's
// platforms record as they start (after the fight made the ally) count; without one it stays put.
#include <gtest/gtest.h>

#include "bosses/enchantress/ally/BossRavadaVuzazi.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/testing/WorldTest.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"

namespace {

Level::TOD_PLATFORM PlacementRun(float x, float y, float width)
{
    Level::TOD_PLATFORM p;
    p.x = x;
    p.y = y;
    p.width = width;
    return p;
}

class BossRavadaVuzaziPlacementTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        stage = &world.CreateObject("stage").AddComponent<StageController>();
        room = &world.CreateObject("Level tower(0)").AddComponent<Level>();
        stage->m_CurrentLevel = room;
    }
    BossRavadaVuzazi& MakePlacedAlly(engine::Vec3 at)
    {
        engine::SceneObject& o = world.CreateObject("ravada vuzazi");
        o.SetPosition(at);
        engine::Rigidbody& body = o.AddComponent<engine::Rigidbody>();
        body.SetKinematic(true);
        BossRavadaVuzazi& ally = o.AddComponent<BossRavadaVuzazi>();
        ally.m_Body = &body;
        ally.m_Level = room;
        ally.DEBUG_JUMP = false;
        return ally;
    }

    StageController* stage = nullptr;
    Level* room = nullptr;
};

TEST_F(BossRavadaVuzaziPlacementTest, TheAllyStandsOnTheHighestRightRunRecordedBeforeItsFirstStep)
{
    struct Case {
        const char* name;
        std::vector<Level::TOD_PLATFORM> runs;
        engine::Vec3 expected;
    };
    const engine::Vec3 made{100.0f, -50.0f, 0.0f};
    const std::vector<Case> cases = {
        {"the higher of two right runs", {PlacementRun(416.0f, -224.0f, 112.0f), PlacementRun(416.0f, -144.0f, 112.0f)}, {512.0f, -144.0f, 0.0f}},
        {"left runs do not count", {PlacementRun(0.0f, -100.0f, 112.0f), PlacementRun(448.0f, -300.0f, 80.0f)}, {512.0f, -300.0f, 0.0f}},
        {"no right run: it stays where it was made", {PlacementRun(0.0f, -100.0f, 112.0f), PlacementRun(400.0f, -100.0f, 112.0f)}, made},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        room->m_TOD_Platforms.clear();
        BossRavadaVuzazi& ally = MakePlacedAlly(made);
        // The room's platforms record their runs after the fight made the ally.
        room->m_TOD_Platforms = c.runs;
        EXPECT_EQ(ally.CurPos(), made) << "nothing moves before the first step";
        StepFixed();
        EXPECT_FLOAT_EQ(ally.CurPos().x, c.expected.x);
        EXPECT_FLOAT_EQ(ally.CurPos().y, c.expected.y);
        engine::DestroyImmediate(&ally.GetObject());
    }
}

} // namespace
