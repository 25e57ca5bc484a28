/*
 * Makes the hero jump at chosen spots and follows the flames left behind: how many may burn, what
 * puts them out, what they ignite and what they ride. The fixture lays a solid floor in a fake
 * level and hooks FlameJump's shared stage to it; its Jump helper triggers a jump and runs one
 * fixed step. Flames are read back from the shared Instances list, where a flame that is going out
 * can still be found, so tests tell burning from dying by IsDespawning.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Templates.hpp"
#include "engine/testing/WorldTest.hpp"
#include "terrain/CircularFloodFill.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"
#include "terrain/hazards/HazardLinks.hpp"
#include "terrain/moving/MovingProperty.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "terrain/TerrainTestSupport.hpp"
#include "terrain/moving/FlameJump.hpp"
#include "terrain/moving/MovingHeroLink.hpp"
#include "terrain/water/WaterTile.hpp"

namespace {

constexpr int kFloorRow = 10;
constexpr float kHeroY = -8.0f * kFloorRow;   // the hero's feet on the floor row

class FlameJumpTest : public engine::test::WorldTest {
protected:
    FlameJumpTest() : level(world, 16, 8)
    {
        FlameJump::RegisterTemplate();
        for (int x = 0; x < 32; ++x) level.AddWall(x, kFloorRow, nullptr, 1);
        FlameJumpStage& stage = FlameJump::Stage();
        stage.isFlameJumpActive = [this] { return active; };
        stage.currentLevel = [this]() -> ITerrainLevel* { return &level; };
    }
    ~FlameJumpTest() override
    {
        // The stage is shared state holding lambdas that capture this fixture; a blank one
        // replaces it before the fixture goes.
        FlameJump::Stage() = FlameJumpStage{};
        MovingHeroLink::SetSource(nullptr);
    }
    FlameJump* Jump(float x)
    {
        // Success is judged by the list growing across the jump and the step; null means that it
        // did not grow. The step also counts towards the new flame's lifetime.
        const size_t before = FlameJump::Instances().size();
        FlameJump::OnPlayerJump({x, kHeroY}, false);
        StepFixed();   // the new flame wakes
        return FlameJump::Instances().size() > before ? FlameJump::Instances().back() : nullptr;
    }
    int Burning() const
    {
        int n = 0;
        for (const FlameJump* f : FlameJump::Instances()) n += f->IsDespawning() ? 0 : 1;
        return n;
    }

    FakeTerrainLevel level;
    bool active = true;
};

TEST_F(FlameJumpTest, AtMostThreeBurnAndTheOldestGivesWayToAFourth)
{
    // The jumps are 40 units apart, well past the eight units within which a jump replaces a
    // flame, so it is the limit of three that ends the first one.
    FlameJump* first = Jump(20.0f);
    StepFixed(3);
    FlameJump* second = Jump(60.0f);
    FlameJump* third = Jump(100.0f);
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(Burning(), 3);
    EXPECT_FLOAT_EQ(first->GetObject().Position().y, -8.0f * kFloorRow);
    Jump(140.0f);
    EXPECT_EQ(Burning(), 3);
    EXPECT_TRUE(first->IsDespawning());
    EXPECT_FALSE(second->IsDespawning());
}

TEST_F(FlameJumpTest, JumpingAgainWithinEightUnitsReplacesTheFlame)
{
    struct Case {
        float secondX;
        bool replaced;
    };
    // Distances from the flame at x 20 are 0, 7 and 8.5, so the last two fall on either side of
    // eight.
    const Case cases[] = {{20.0f, true}, {27.0f, true}, {28.5f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondX);
        FlameJump* first = Jump(20.0f);
        ASSERT_NE(first, nullptr);
        Jump(c.secondX);
        EXPECT_EQ(first->IsDespawning(), c.replaced);
        // Flames can outlast a case, so they are put out and given 60 steps to finish before the
        // next case jumps at the same spot.
        for (FlameJump* f : FlameJump::Instances()) f->Despawn();
        StepFixed(60);
    }
}

TEST_F(FlameJumpTest, AFlameUnderWaterGoesOutOnItsFourthStep)
{
    engine::SceneObject& water = level.m_Front->GetObject().CreateChild("water");
    WaterTile& tile = water.AddComponent<WaterTile>();
    // The water sits in column 2 at row 7, three rows above the floor row. The jump at x 20 falls
    // in that column because 20 / 8 is 2.5.
    tile.Init(level.m_Front, 2, kFloorRow - 3, nullptr, true, false);
    level.m_Front->AddWaterTile(&tile);
    FlameJump* flame = Jump(20.0f);   // cell column 2
    ASSERT_NE(flame, nullptr);
    // Jump has already run the first step, so two more bring the lifetime to 3 and the one after
    // that to 4.
    ASSERT_EQ(flame->lifetime, 1);
    StepFixed(2);
    EXPECT_FALSE(flame->IsDespawning());
    StepFixed();
    EXPECT_EQ(flame->lifetime, 4);
    EXPECT_TRUE(flame->IsDespawning());
}

TEST_F(FlameJumpTest, NoFlameWithoutTheEffectInASpecialLevelOrWithoutAHero)
{
    active = false;
    EXPECT_EQ(Jump(20.0f), nullptr);
    active = true;
    level.m_SideRoom = true;
    EXPECT_EQ(Jump(20.0f), nullptr);
    level.m_SideRoom = false;
    FlameJump::OnPlayerJump();   // the hero link answers no hero
    StepFixed();
    EXPECT_EQ(Burning(), 0);
}

// A new flame starts a circular flood fill at the first dirt of its window (a cell either side, three
// up and down, 20 units above it), columns first; with no dirt there nothing burns.
TEST_F(FlameJumpTest, AFlameSetsTheFirstDirtOfItsWindowOnFire)
{
    engine::Templates::Register(std::string(CircularFloodFill::kTemplateName),
                                [](engine::SceneObject& root, const engine::Value&) { root.AddComponent<CircularFloodFill>(); });
    DiggableTileSet coal;
    coal.m_Id = DiggableTileSet::COAL;
    // The flame at x 20 (column 2) on the floor's top; the window is columns 1..3, rows 4..10.
    DiggableTile& far = level.AddDirt(4, kFloorRow - 1, &coal);
    ASSERT_NE(Jump(20.0f), nullptr);
    EXPECT_TRUE(CircularFloodFill::Running().empty()) << "column 4 is outside the window";
    DiggableTile& first = level.AddDirt(1, kFloorRow - 1, &coal);
    // Columns 2 and 3 close the gap, making one coal row from column 1 to column 4 along which the
    // fire can reach the far tile.
    for (int x = 2; x <= 3; ++x) level.AddDirt(x, kFloorRow - 1, &coal);
    // Every cell gets an object, as built cells have.
    for (auto& cell : level.m_Cells) {
        engine::SceneObject& go = level.m_Object->CreateChild("cell");
        // Places the object at its cell's middle: column 1, row 9 becomes (12, -76).
        go.SetLocalPosition(engine::Vec3{8.0f * cell->xT + 4.0f, -8.0f * cell->yT - 4.0f, 0.0f});
        cell->m_Go = &go;
    }
    ASSERT_NE(Jump(60.0f), nullptr);
    // Must come before the next jump at x 20, where the flame from the start of the test may still
    // burn.
    for (FlameJump* f : FlameJump::Instances()) f->Despawn();
    EXPECT_TRUE(CircularFloodFill::Running().empty()) << "the flame at column 7 has no dirt near it";
    ASSERT_NE(Jump(20.0f), nullptr);
    ASSERT_EQ(CircularFloodFill::Running().size(), 1u);
    const CircularFloodFill& fill = *CircularFloodFill::Running().front();
    EXPECT_EQ(fill.m_TileGrid, level.m_Front);
    EXPECT_TRUE(first.m_Burnt) << "the fire starts in column 1, the window's first";
    // The rest of the coal row waits its turn by its distance from the start.
    EXPECT_NE(std::find(fill.m_Tiles.begin(), fill.m_Tiles.end(), &far), fill.m_Tiles.end());
}

// Each flame carries a fire damage source; once it has hurt the hero it goes out.
TEST_F(FlameJumpTest, AFlameBurnsAndGoesOutOnceItHasHurtTheHero)
{
    std::vector<std::pair<engine::SceneObject*, int>> sources;
    std::function<void()> hurt;
    // Installed before the jump so that the new flame hands over its callback, which is kept for
    // the test to call as if the hero had been hurt.
    HazardLinks::Services().addFireDamage = [&](engine::SceneObject& object, int halfPips, std::function<void()> onHurt) {
        sources.emplace_back(&object, halfPips);
        hurt = std::move(onHurt);
    };
    FlameJump* flame = Jump(20.0f);
    // The hook refers to locals of this test, so it is taken out as soon as the flame has
    // registered.
    HazardLinks::Reset();
    ASSERT_NE(flame, nullptr);
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_EQ(sources.front().first, &flame->GetObject());
    EXPECT_EQ(sources.front().second, 2);
    ASSERT_TRUE(hurt);
    EXPECT_FALSE(flame->IsDespawning());
    hurt();
    EXPECT_TRUE(flame->IsDespawning());
}

// A flame jumped from moving ground stands on its top, rides it, and keeps burning on it.
TEST_F(FlameJumpTest, AFlameOnMovingGroundRidesIt)
{
    engine::SceneObject& mover = world.CreateObject("mover");
    mover.AddComponent<engine::BoxCollider>().SetSize({200.0f, 8.0f});
    MovingProperty& moving = mover.AddComponent<MovingProperty>();
    moving.m_Direction = MovingProperty::DIRECTION::RIGHT;
    moving.m_CurrentSpeed = 1.5f;
    mover.SetPosition(engine::Vec2{60.0f, -36.0f});   // top at -32, well above the floor
    // The jump comes before any fixed step, so the mover's new place is passed to physics by hand.
    engine::Physics::Get().SyncTransforms();
    FlameJump::Stage().levelAt = [this](engine::Vec2) -> ITerrainLevel* { return &level; };
    const size_t before = FlameJump::Instances().size();
    // Called directly instead of through Jump, whose extra step would let the mover carry the
    // flame before its starting place is checked.
    FlameJump::OnPlayerJump({60.0f, -32.0f}, false);
    ASSERT_EQ(FlameJump::Instances().size(), before + 1);
    FlameJump* flame = FlameJump::Instances().back();
    EXPECT_FLOAT_EQ(flame->GetObject().Position().y, -32.0f) << "on the mover's top, not snapped to the grid";
    const float x = flame->GetObject().Position().x;
    // Twenty steps at a speed of 1.5 carry it 30 units to the right.
    StepFixed(20);
    EXPECT_FALSE(flame->IsDespawning()) << "the mover is its ground";
    EXPECT_NEAR(flame->GetObject().Position().x, x + 30.0f, 0.01f);
}

TEST_F(FlameJumpTest, AFlameWhoseGroundIsGoneGoesOutAfterTenSteps)
{
    FlameJump* flame = Jump(20.0f);
    ASSERT_NE(flame, nullptr);
    // The flame has had one step on solid floor by now. Eight steps without ground leave it
    // burning, ten put it out.
    level.m_Front->RemoveTile(2, kFloorRow);
    StepFixed(8);
    EXPECT_FALSE(flame->IsDespawning());
    StepFixed(2);
    EXPECT_TRUE(flame->IsDespawning());
}

} // namespace
