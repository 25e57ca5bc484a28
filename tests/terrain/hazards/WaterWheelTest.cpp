/*
 * Checks how flowing water turns a wheel and how the wheel drives its door. A test fills a map of
 * wet cells, the wheel reads it through the water service while the world steps, sums the flow
 * into a direction and powers the door one step later. The tests then read the door's amount, the
 * sounds gathered by an observer, the shakes of the pictures and the grid cells the door holds.
 * Build has to run before the wheel and door pointers are used.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "HazardTestSupport.hpp"
#include "engine/core/Random.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "terrain/hazards/HazardSupport.hpp"
#include "terrain/hazards/WaterWheel.hpp"

namespace {

using Water = HazardWater;

// std::map needs a strict order on its keys: x decides and y breaks a tie, so (19, 11) comes
// before (20, 3).
struct CellLess {
    bool operator()(Int2 a, Int2 b) const { return a.x != b.x ? a.x < b.x : a.y < b.y; }
};

class WaterWheelTest : public HazardTest {
protected:
    WaterWheelTest() : HazardTest(20, 12)
    {
        // A cell that is not in the map counts as dry, so a test lists just its wet cells and can
        // change them between steps.
        HazardLinks::Services().waterAt = [this](const TileGrid&, int x, int y) {
            auto it = water.find({x, y});
            return it == water.end() ? Water::NONE : it->second;
        };
        // The lambda captures nothing and reaches the fixture through the self pointer, which is
        // why the destructor must take the observer away before the fixture is gone.
        Hazards::SetSoundObserver([](std::string_view name, void* self) {
            static_cast<WaterWheelTest*>(self)->sounds.emplace_back(name);
        }, this);
    }
    ~WaterWheelTest() override { Hazards::SetSoundObserver(nullptr, nullptr); }

    // A wheel with its centre on cell (20, 10) and a door on cell (30, 10).
    void Build(bool doorOpenByDefault)
    {
        engine::SceneObject& w = Place(WaterWheel::kTemplateName, 0, 0);
        // Cells are 8 units wide and rows count downwards: 164 / 8 = 20.5 and 84 / 8 = 10.5, the
        // middle of cell (20, 10). The door's 244 / 8 = 30.5 puts it in the middle of column 30.
        w.SetLocalPosition(engine::Vec3{164.0f, -84.0f, 0.0f});
        wheel = w.GetComponent<WaterWheel>();
        wheel->SetLevel(&level.terrain);
        engine::SceneObject& d =
            Place(doorOpenByDefault ? WaterWheelDoor::kTemplateOpen : WaterWheelDoor::kTemplateClosed, 0, 0);
        d.SetLocalPosition(engine::Vec3{244.0f, -84.0f, 0.0f});
        door = d.GetComponent<WaterWheelDoor>();
        door->SetLevel(&level.terrain);
        wheel->AddDoor(d);
    }
    // One falling cell, a column left of the wheel's centre, is enough to turn it in direction 1;
    // the empty map dries everything up.
    void Flow(bool on) { water = on ? std::map<Int2, Water, CellLess>{{{19, 11}, Water::FALLING}} : std::map<Int2, Water, CellLess>{}; }
    int Count(const char* sound) const
    {
        int n = 0;
        for (const std::string& s : sounds) n += s == sound;
        return n;
    }
    // Steps first and checks afterwards, so a condition that already holds still costs one step
    // and gives 1. Running out of steps gives -1, so a result above 0 means the condition was met.
    int StepsUntil(const std::function<bool()>& done, int limit = 400)
    {
        for (int i = 1; i <= limit; ++i) {
            StepFixed(1);
            if (done()) return i;
        }
        return -1;
    }

    std::map<Int2, Water, CellLess> water;
    std::vector<std::string> sounds;
    WaterWheel* wheel = nullptr;
    WaterWheelDoor* door = nullptr;
};

TEST_F(WaterWheelTest, WaterDirectionsSumToTheWheelsTurn)
{
    struct Case {
        const char* what;
        std::vector<WaterWheel::WaterEntry> entries;
        int direction;
    };
    // Offsets are from the wheel's centre, with negative y above it. Flows pull toward 1 or -1 and
    // the sign of their sum decides: two against one is -1 - 1 + 1 = -1. A sum of 0, from opposing
    // falls or still water, gives 1 and not 0.
    const Case cases[] = {
        {"falling on the left", {{{-1, 2}, Water::FALLING}}, 1},
        {"falling on the right", {{{1, 2}, Water::FALLING}}, -1},
        {"running right over the top", {{{0, -3}, Water::RIGHT}}, -1},
        {"running left over the top", {{{0, -3}, Water::LEFT}}, 1},
        {"running right underneath", {{{0, 2}, Water::RIGHT}}, 1},
        {"opposing falls cancel: counter-clockwise", {{{-1, 0}, Water::FALLING}, {{1, 0}, Water::FALLING}}, 1},
        {"two against one", {{{1, 0}, Water::FALLING}, {{0, -1}, Water::RIGHT}, {{-2, 0}, Water::FALLING}}, -1},
        {"still water adds nothing", {{{1, 0}, Water::STILL}}, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(WaterWheel::GetGeneralDirection(c.entries), c.direction) << c.what;

    Build(false);
    water = {{{21, 9}, Water::FALLING}};   // on the right of cell (20, 10)
    StepFixed(30);
    EXPECT_TRUE(wheel->IsTurning());
    EXPECT_LT(wheel->TurnDirection(), -0.9f) << "eases toward clockwise";
}

// Water a few cells from the wheel splashes every 25 steps, each splash three run draws: x and y
// whole numbers from -2 to 1, then its quarter turn 0 to 3.
TEST_F(WaterWheelTest, SplashesDrawOnTheRunGenerator)
{
    Build(false);
    water = {{{23, 10}, Water::FALLING}};   // three cells right of the wheel's centre
    // Recording starts after Build, so any draw made while the objects are placed stays out of the
    // count.
    engine::RandomDrawRecorder draws;
    StepFixed(60);
    ASSERT_GT(draws.Count(), 0);
    ASSERT_EQ(draws.Count() % 3, 0);
    for (int i = 0; i < draws.Count(); ++i) {
        const engine::DrawRecord& d = draws.Draws()[static_cast<size_t>(i)];
        EXPECT_EQ(d.kind, engine::DrawKind::RANGE_INT) << i;
        // Each third draw is the quarter turn, with bounds 0 and 4; the two before it are the
        // offsets, with bounds -2 and 2. The upper bound is exclusive.
        EXPECT_EQ(d.a, i % 3 == 2 ? 0.0 : -2.0) << i;
        EXPECT_EQ(d.b, i % 3 == 2 ? 4.0 : 2.0) << i;
    }
}

TEST_F(WaterWheelTest, DoorFollowsTheWaterOneStepLateAndOpensFully)
{
    Build(false);
    StepFixed(1);
    Flow(true);
    StepFixed(1);
    EXPECT_TRUE(wheel->IsTurning());
    EXPECT_FALSE(door->IsMoving()) << "powered on the next step";
    StepFixed(1);
    EXPECT_TRUE(door->IsMoving());
    EXPECT_GT(StepsUntil([this] { return door->IsDoorOpen(); }), 0);
    EXPECT_EQ(Count("waterwheel_open"), 1);
    Flow(false);
    EXPECT_GT(StepsUntil([this] { return door->OnAmount() == 0.0f && !door->IsMoving(); }), 0);
    EXPECT_EQ(Count("waterwheel_close"), 1);
}

TEST_F(WaterWheelTest, OpenDoorSoundsShutEvenWhenItsCloseIsCutShort)
{
    Build(true);
    StepFixed(1);
    Flow(true);
    // OnAmount tells how far a door is from its default state, so for this one 0 is open and 1 is
    // shut. Past 0.3 it is on its way but has made no closing sound yet.
    EXPECT_GT(StepsUntil([this] { return door->OnAmount() > 0.3f; }), 0);
    EXPECT_EQ(Count("waterwheel_close"), 0);
    Flow(false);   // the wheel stops before the door is shut
    EXPECT_GT(StepsUntil([this] { return !door->IsOn() && door->OnAmount() < 0.3f; }), 0);
    EXPECT_EQ(Count("waterwheel_close"), 1);
    EXPECT_GT(StepsUntil([this] { return door->IsDoorOpen() && !door->IsMoving(); }), 0);
}

TEST_F(WaterWheelTest, CrackStruckFromTheFrontHoldsTheDoorOpenForFiftySteps)
{
    Build(false);
    StepFixed(1);
    GroundHit hit;
    hit.byHero = true;
    hit.heroPosition = {door->GetObject().Position().x - 20.0f, 0.0f};
    door->OnPlayerHitCrack(hit);
    EXPECT_EQ(door->ForceOpenTimer(), 0) << "from behind";
    hit.heroPosition.x = door->GetObject().Position().x + 20.0f;
    door->OnPlayerHitCrack(hit);
    EXPECT_EQ(door->ForceOpenTimer(), WaterWheelDoor::kForceOpenFrames);
    EXPECT_GT(StepsUntil([this] { return door->IsDoorOpen(); }), 0);
    // Counting starts once the door is fully open, so the time it takes to open is left out.
    const int openFor = StepsUntil([this] { return !door->IsDoorOpen(); });
    EXPECT_NEAR(openFor, WaterWheelDoor::kForceOpenFrames, 1);
    EXPECT_FALSE(wheel->IsTurning());
}

TEST_F(WaterWheelTest, NudgeJoltsADoorAtRestButNotAMovingOne)
{
    Build(false);
    StepFixed(1);
    wheel->Nudge(true, true);
    EXPECT_FLOAT_EQ(wheel->TurnDirection(), -0.6f);
    EXPECT_FLOAT_EQ(door->OnAmount(), 0.1f);
    EXPECT_GT(StepsUntil([this] { return door->OnAmount() == 0.0f && !door->IsMoving(); }), 0) << "and moves back";
    Flow(true);
    StepsUntil([this] { return door->IsMoving() && door->OnAmount() > 0.2f; });
    const float amount = door->OnAmount();
    // Two true flags and two false flags turn the wheel the same way. The water had been driving
    // it toward 1 in the meantime, so reading -0.6 here shows that the second nudge took effect.
    wheel->Nudge(false, false);
    EXPECT_FLOAT_EQ(wheel->TurnDirection(), -0.6f) << "struck from below";
    EXPECT_GE(door->OnAmount(), amount) << "a moving door is not jolted";
}

TEST_F(WaterWheelTest, StrikesAndDoorMovesWobbleTheirPictures)
{
    Build(true);
    StepFixed(1);
    const Shake* wheelShake = wheel->m_Wheel->GetComponent<Shake>();
    const Shake* halves = door->m_DoorsSeparate->GetComponent<Shake>();
    const Shake* closed = door->m_DoorsTogether->GetComponent<Shake>();
    ASSERT_NE(wheelShake, nullptr);
    ASSERT_NE(halves, nullptr);
    ASSERT_NE(closed, nullptr);
    wheel->Nudge(true, true);
    EXPECT_TRUE(wheelShake->IsShaking());
    EXPECT_TRUE(halves->IsShaking()) << "the nudge jolts the door's halves";
    // Lets the jolt die down completely; otherwise the shake checked after the water starts could
    // be left over from the nudge.
    EXPECT_GT(StepsUntil([&] { return !halves->IsShaking() && !door->IsMoving() && door->OnAmount() == 0.0f; }), 0);
    Flow(true);   // an open door closes while the wheel turns
    EXPECT_GT(StepsUntil([this] { return door->IsMoving(); }), 0);
    EXPECT_TRUE(halves->IsShaking()) << "the halves wobble as they start to move";
    EXPECT_GT(StepsUntil([this] { return door->OnAmount() == 1.0f; }), 0);
    StepFixed(1);
    EXPECT_TRUE(closed->IsShaking()) << "the shut door's picture jolts";
}

TEST_F(WaterWheelTest, DoorCellsBlockWaterOpenOrClosed)
{
    Build(false);
    const TileGrid& grid = *level.terrain.m_Front;
    int held = 0;
    for (int x = 0; x < grid.Width(); ++x) {
        for (int y = 0; y < grid.Height(); ++y) held += grid.GetGenericTile(x, y) == &door->GetObject();
    }
    // Columns 28 to 31 by rows 6 to 13 make 4 * 8 = 32 cells; the next two checks look at opposite
    // corners of that block.
    EXPECT_EQ(held, 32);
    EXPECT_EQ(grid.GetGenericTile(28, 6), &door->GetObject());
    EXPECT_EQ(grid.GetGenericTile(31, 13), &door->GetObject());
    engine::Destroy(&door->GetObject());
    // The cells are read after a further step, which gives the destruction time to be carried out.
    StepFixed(1);
    EXPECT_EQ(grid.GetGenericTile(28, 6), nullptr) << "a gone door frees its cells";
}

} // namespace
