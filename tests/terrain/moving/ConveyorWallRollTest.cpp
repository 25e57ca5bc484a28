/*
 * Places rollers as a level chunk would and checks the belts they set up: direction, cells, speed,
 * switching, reversal and the hero trigger. Placing a roller creates its generator or destructor,
 * StartBelts then works out the distance between them, and StepFixed runs the belt. Sounds go
 * through a static observer into the fixture's list, where tests compare them. At the normal speed
 * of 1 unit a step the first new block comes at step 17 and the others 16 steps apart.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/camera/CameraFakes.hpp"
#include "terrain/TerrainTemplates.hpp"
#include "foundation/anim/Animated.hpp"
#include "terrain/moving/ConveyorWallRoll.hpp"
#include "terrain/moving/MovingTestSupport.hpp"

namespace {

using camera_test::FakeHero;
using camera_test::FakeLevel;
using camera_test::FakeStage;

using DIRECTION = MovingProperty::DIRECTION;

// The observer lambda captures nothing, so it reaches the running fixture's list through this
// pointer.
std::vector<std::string>* g_Sounds = nullptr;

class ConveyorWallRollTest : public engine::test::WorldTest {
protected:
    ConveyorWallRollTest()
    {
        TerrainTemplates::RegisterAll();
        g_Sounds = &m_Sounds;
        ConveyorWallRoll::s_SoundObserver = [](std::string_view s) { g_Sounds->emplace_back(s); };
    }
    ~ConveyorWallRollTest() override
    {
        // The observer is static and would outlive the fixture; resetting it keeps a later sound
        // from being written into a destroyed list.
        ConveyorWallRoll::s_SoundObserver = nullptr;
        g_Sounds = nullptr;
    }
    // A roller placed from a chunk cell as the level builder does: position, turn, placement data.
    ConveyorWallRoll& Place(FakeMovingLevel& level, std::string_view name, int xT, int yT, int rotation)
    {
        // The roller becomes a child of the level's object, so its position and turn are set as
        // local values.
        engine::SceneObject& object = engine::Templates::Instantiate(name, {}, &level.GetObject());
        ObjectImporter& importer = *object.GetComponent<ObjectImporter>();
        bool mirrored = false;
        object.SetLocalPosition(importer.Position(level.m_Mirrored ? xT + 1 : xT, yT, level.m_Mirrored, false, mirrored));
        object.SetLocalRotation(static_cast<float>(rotation));
        // Repeats the tile and turn already given to the object. The roller's generator or
        // destructor exists once this returns, without a step in between.
        importer.ApplyInitData({std::string(name), nullptr, xT, yT, rotation, false});
        return *object.GetComponent<ConveyorWallRoll>();
    }
    // Generator roller at tile 1 and destructor roller four block positions on (D = 3): a room 8 wide.
    std::pair<ConveyorWallRoll*, ConveyorWallRoll*> Belt(FakeMovingLevel& level, int row)
    {
        // The generator stands on tile 2 (cell 4) and the destructor on tile 6 (cell 12). D counts
        // the tiles between them: 3, 4 and 5.
        ConveyorWallRoll& head = Place(level, ConveyorWallRoll::kGeneratorRoll, 1, row, 0);
        ConveyorWallRoll& tail = Place(level, ConveyorWallRoll::kDestructorRoll, 6, row, 0);
        return {&head, &tail};
    }
    DiggableTileSet m_Set;
    std::vector<std::string> m_Sounds;
    engine::LogCapture m_Log;
};

TEST_F(ConveyorWallRollTest, RotationGivesTheBeltDirection)
{
    struct Case {
        int rotation;
        bool mirrored;
        DIRECTION expected;
    };
    // Mirroring reverses vertical belts as well as horizontal ones: 90 is up, mirrored it is down.
    // 45 is no quarter turn and falls back to right.
    const Case cases[] = {{0, false, DIRECTION::RIGHT},   {90, false, DIRECTION::UP},    {-90, false, DIRECTION::DOWN},
                          {180, false, DIRECTION::LEFT},  {180, true, DIRECTION::RIGHT}, {0, true, DIRECTION::LEFT},
                          {90, true, DIRECTION::DOWN},    {-90, true, DIRECTION::UP},    {45, false, DIRECTION::RIGHT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rotation) + (c.mirrored ? " mirrored" : ""));
        EXPECT_EQ(ConveyorWallRoll::DirectionFromRotation(c.rotation, c.mirrored), c.expected);
    }
    // Placed: a mirrored chunk's roller at 180 drives a right-running belt.
    FakeMovingLevel& level = MakeMovingLevel(world, 8, 4, &m_Set);
    level.m_Mirrored = true;
    // The half turn and the mirroring each reverse the belt, so together they cancel out.
    ConveyorWallRoll& roll = Place(level, ConveyorWallRoll::kGeneratorRoll, 3, 1, 180);
    ASSERT_EQ(roll.m_Generators.size(), 1u);
    EXPECT_EQ(roll.m_Generators[0]->Group()->m_Direction, DIRECTION::RIGHT);
    // The level already knows the roller and its group, although StartBelts has not run.
    EXPECT_EQ(level.m_Rolls.size(), 1u);
    EXPECT_EQ(level.m_Groups.size(), 1u);
}

TEST_F(ConveyorWallRollTest, PlacementPutsTheGeneratorAndDestructorOnTheirCells)
{
    FakeMovingLevel& level = MakeMovingLevel(world, 8, 4, &m_Set);
    auto [head, tail] = Belt(level, 1);
    DirtGenerator& g = *head->m_Generators[0];
    EXPECT_EQ(g.m_XT, 4) << "the tile after the roller";
    EXPECT_EQ(g.m_YT, 2);
    // A generator covers 2 x 2 cells, so its object is also found at the far corner (5, 3) of its
    // tile. The destructor's property reaches (13, 3) in the same way.
    EXPECT_EQ(level.m_Front->GetGenericTile(5, 3), &g.GetObject());
    ASSERT_EQ(tail->m_Destructors.size(), 1u);
    EXPECT_EQ(tail->m_Destructors[0]->m_XT, 12) << "the roller's own tile";
    EXPECT_TRUE(level.m_Front->GetProperty(13, 3, TileGrid::DIRT_DESTRUCTOR));
    StartBelts(level);
    EXPECT_EQ(g.m_DistanceDestructorInTiles, 3);
}

TEST_F(ConveyorWallRollTest, EditorSpeedParameterSetsOnlyItsOwnRoller)
{
    // Six rows leave space for two separate belts, in tile rows 1 and 4.
    FakeMovingLevel& level = MakeMovingLevel(world, 8, 6, &m_Set);
    auto [fastHead, fastTail] = Belt(level, 1);
    auto [slowHead, slowTail] = Belt(level, 4);
    IMovingLevel::OnEditorParameter.Invoke(level, Int2{1, 1}, std::string(ConveyorWallRoll::kFastParameter));
    // The right tile with an unrelated name, then a speed name on the neighbouring tile: neither
    // may change the second belt, which keeps setting 2.
    IMovingLevel::OnEditorParameter.Invoke(level, Int2{1, 4}, "Editor_something_else");
    IMovingLevel::OnEditorParameter.Invoke(level, Int2{2, 4}, std::string(ConveyorWallRoll::kSlowParameter));
    StartBelts(level);
    StepFixed(1);
    EXPECT_EQ(fastHead->m_Generators[0]->m_StartSpeedSetting, 3);
    // Setting 3 means 2 units a step, and the group moves at its generator's speed.
    EXPECT_FLOAT_EQ(fastHead->m_Generators[0]->m_Speed, 2.0f);
    EXPECT_FLOAT_EQ(fastHead->m_Generators[0]->Group()->m_MoveSpeed, 2.0f);
    EXPECT_EQ(slowHead->m_Generators[0]->m_StartSpeedSetting, 2) << "the other tile's parameter is not its own";
    EXPECT_FLOAT_EQ(slowHead->m_Generators[0]->m_Speed, 1.0f);
}

TEST_F(ConveyorWallRollTest, SwitchedOffBeltStandsStillAndResumesAtItsSpeed)
{
    FakeMovingLevel& level = MakeMovingLevel(world, 8, 4, &m_Set);
    auto [head, tail] = Belt(level, 1);
    StartBelts(level);
    // Gets the belt moving first, so that the standstill below is a real change.
    StepFixed(4);
    engine::SceneObject* block = level.m_Blocks.front().Get();
    ASSERT_NE(block, nullptr);
    ConveyorWallRoll::ToggleConveyorsInLevel(level, false);
    const float x = block->Position().x;
    const size_t objects = head->m_Generators[0]->Group()->m_TilesObjectsToMove.size();
    // 40 steps span more than two block periods of 16, so a generator still counting would have
    // added blocks.
    StepFixed(40);
    EXPECT_FLOAT_EQ(block->Position().x, x);
    EXPECT_EQ(head->m_Generators[0]->Group()->m_TilesObjectsToMove.size(), objects) << "no new blocks";
    EXPECT_FALSE(head->m_Anim->IsEnabled());
    // Stopping is silent; the one sound expected later comes from switching on again.
    EXPECT_TRUE(m_Sounds.empty());

    ConveyorWallRoll::ToggleConveyorsInLevel(level, true);
    StepFixed(2);
    EXPECT_FLOAT_EQ(block->Position().x, x + 2.0f) << "1 unit a step at the stored normal speed";
    EXPECT_TRUE(head->m_Anim->IsEnabled());
    EXPECT_EQ(m_Sounds, (std::vector<std::string>{std::string(ConveyorWallRoll::kStartSound)}));
}

TEST_F(ConveyorWallRollTest, ReversalSwapsDestructorsAndDirections)
{
    FakeMovingLevel& level = MakeMovingLevel(world, 8, 4, &m_Set);
    auto [head, tail] = Belt(level, 1);
    StartBelts(level);
    // Sets a flag and plays the sound at once; the turn itself waits for a block moment.
    ConveyorWallRoll::ChangeConveyorDirectionInLevel(level);
    EXPECT_TRUE(level.m_State.m_WillSwitchConveyorDirection);
    EXPECT_EQ(m_Sounds.back(), ConveyorWallRoll::kChangeDirectionSound);
    // The belts turn at the generator's next block moment (16 steps at normal speed).
    StepFixed(16);
    EXPECT_EQ(level.m_DirectionChanges, 0);
    StepFixed(1);
    EXPECT_EQ(level.m_DirectionChanges, 1);
    // P is 16 steps here, so 15 plus the count of this step gives 16.
    EXPECT_EQ(head->m_Generators[0]->m_Timer, 16) << "set to P - 1, then counted";
    // The level has counted the change; the test now turns the rollers itself. Both need the call,
    // since one holds the generator and the other the destructor.
    head->ChangeDirection(true);
    tail->ChangeDirection(true);
    EXPECT_EQ(head->m_Generators[0]->Group()->m_Direction, DIRECTION::LEFT);
    // With the belt running left, blocks no longer arrive at this end, so its destructor is off.
    EXPECT_FALSE(tail->m_Destructors[0]->IsEnabled());
}

TEST_F(ConveyorWallRollTest, TriggerSwitchesTheBeltsOnOnceWhenTheHeroComesNear)
{
    FakeStage stage;
    FakeHero hero;
    // The trigger looks for the hero through the stage, so the fake hero has to be registered
    // there.
    stage.hero = &hero;
    FakeMovingLevel& level = MakeMovingLevel(world, 8, 4, &m_Set);
    auto [head, tail] = Belt(level, 1);
    engine::SceneObject& trigger = engine::Templates::Instantiate(DirtGeneratorTrigger::kTemplateName, {}, &level.GetObject());
    // Tile (4, 2) at 16 units a tile; y is negative because rows run downwards.
    trigger.SetLocalPosition(engine::Vec3{64.0f, -32.0f, 0.0f});
    trigger.GetComponent<ObjectImporter>()->ApplyInitData({"Dirt_generator_trigger", nullptr, 4, 2, 0, false});
    StartBelts(level);
    hero.pos = {64.0f + 64.0f, -32.0f};   // exactly at the radius: not yet
    StepFixed(3);
    // With a trigger in the level the belt does not start by itself, so three steps leave it off.
    EXPECT_FALSE(head->m_Generators[0]->m_IsActivated);
    EXPECT_TRUE(m_Sounds.empty());
    hero.pos = {64.0f + 63.0f, -32.0f};
    // One step inside the radius is enough to switch the belt on.
    StepFixed(1);
    EXPECT_TRUE(head->m_Generators[0]->m_IsActivated);
    // The hero stays in range for ten more steps; a trigger that fired again would add a second
    // start sound.
    StepFixed(10);
    EXPECT_EQ(m_Sounds, (std::vector<std::string>{std::string(ConveyorWallRoll::kStartSound)}));
}

} // namespace
