/*
 * Checks small laser pieces, and the switch that drives them, on a fake level by running fixed
 * steps and reading their state. The first step gathers the pieces an end can reach, so the tests
 * place the whole row and set parameters before they step. After that the state changes through
 * the blink count, SwitchLaser or a connected switch; the result shows in IsOn of the end and in
 * the colliders of its group.
 */
#include <gtest/gtest.h>

#include <vector>

#include "HazardTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/Collider.hpp"
#include "foundation/anim/Animated.hpp"
#include "terrain/hazards/SmallLaser.hpp"
#include "terrain/hazards/SmallLaserSwitch.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"

namespace {

class SmallLaserTest : public HazardTest {
protected:
    SmallLaser& Piece(bool end, int xe, int ye, int rotation = 0)
    {
        engine::SceneObject& o = Place(end ? SmallLaser::kEndTemplate : SmallLaser::kBeamTemplate, xe, ye);
        SmallLaser& laser = *o.GetComponent<SmallLaser>();
        laser.Setup(&level.terrain, Data(end ? "Small_laser_end" : "Small_laser", xe, ye, rotation));
        return laser;
    }
    // An end on tile 0 facing right, its beam on tiles 2 and 3 of row 1.
    SmallLaser& Beam(std::vector<SmallLaser*>& beam)
    {
        SmallLaser& end = Piece(true, 0, 1);
        beam = {&Piece(false, 2, 1), &Piece(false, 3, 1)};
        return end;
    }
    // A piece on row 1 of a room of its own.
    SmallLaser& PieceIn(FakeGroundLevel& room, bool end, int xe, int rotation)
    {
        engine::SceneObject* o = engine::Templates::TryInstantiate(end ? SmallLaser::kEndTemplate : SmallLaser::kBeamTemplate,
                                                                   {}, &room.terrain.LevelObject());
        SmallLaser& laser = *o->GetComponent<SmallLaser>();
        laser.Setup(&room.terrain, Data("laser", xe, 1, rotation));
        return laser;
    }
    // Steps after which the end changed its state, over a number of steps.
    std::vector<int> Toggles(SmallLaser& end, int steps, bool& startedOn)
    {
        std::vector<int> at;
        // The first step runs before the state is read, so a change in step 1 is not listed.
        // Counting from 2 keeps each entry equal to the number of steps run by this call.
        StepFixed(1);
        startedOn = end.IsOn();
        bool last = startedOn;
        for (int i = 2; i <= steps; ++i) {
            StepFixed(1);
            if (end.IsOn() != last) at.push_back(i);
            last = end.IsOn();
        }
        return at;
    }
};

TEST_F(SmallLaserTest, BlinksFiftyStepsOnAndEightyOffByItsParameter)
{
    struct Case {
        const char* parameter;
        bool startsOn;
        std::vector<int> toggles;
    };
    // A full cycle is 130 steps. With the first parameter the laser goes off at 50 and on again at
    // 130; the second runs the same cycle half a turn, 65 steps, apart: on at 65, off at 115.
    const Case cases[] = {
        {nullptr, true, {}},
        {"Editor_on_off_1", true, {50, 130, 180, 260, 310, 390}},
        {"Editor_on_off_2", false, {65, 115, 195, 245, 325, 375}},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter ? c.parameter : "no parameter");
        SmallLaser& end = Piece(true, 0, row);
        if (c.parameter) end.SetParameter(level.terrain, 0, row, c.parameter);
        bool startedOn = false;
        EXPECT_EQ(Toggles(end, 400, startedOn), c.toggles);
        EXPECT_EQ(startedOn, c.startsOn);
        engine::Destroy(&end.GetObject());
        ++row;
    }
}

TEST_F(SmallLaserTest, ParameterOnlyReachesThePieceOnItsOwnTileAndLevel)
{
    FakeGroundLevel other(world, 12, 8);
    SmallLaser& end = Piece(true, 3, 2);
    end.SetParameter(level.terrain, 4, 2, "Editor_on_off_1");
    end.SetParameter(level.terrain, 3, 3, "Editor_on_off_1");
    end.SetParameter(other.terrain, 3, 2, "Editor_on_off_1");
    EXPECT_EQ(end.m_OnOffValue, 0);
    end.SetParameter(level.terrain, 3, 2, "Editor_on_off_2");
    EXPECT_EQ(end.m_OnOffValue, 2);
}

TEST_F(SmallLaserTest, EndConnectedToASwitchNeverBlinks)
{
    SmallLaser& end = Piece(true, 0, 1);
    end.SetParameter(level.terrain, 0, 1, "Editor_on_off_1");
    SmallLaserSwitch& lever = *Place(SmallLaserSwitch::kTemplateName, 6, 4).GetComponent<SmallLaserSwitch>();
    lever.ConnectObject(end.GetObject());
    bool startedOn = false;
    // Left to blink, this end would change at steps 50, 130, 180 and 260, so 300 steps are enough
    // to show that the connection overrides the parameter.
    EXPECT_TRUE(Toggles(end, 300, startedOn).empty());
    EXPECT_TRUE(startedOn);
}

TEST_F(SmallLaserTest, EndSwitchesTheBeamPiecesReachableFromItsCell)
{
    std::vector<SmallLaser*> beam;
    SmallLaser& end = Beam(beam);
    SmallLaser& apart = Piece(false, 6, 1);   // a gap of one tile: another group
    StepFixed(1);
    ASSERT_EQ(end.m_TilesInGroup.size(), 2u);
    // SwitchLaser returns the new state of the end: false here, since it started on, and true on
    // the next call.
    EXPECT_FALSE(end.SwitchLaser());
    for (SmallLaser* piece : beam) {
        EXPECT_TRUE(piece->IsOn()) << "a beam piece keeps its own state";
        EXPECT_FALSE(piece->m_CollidersToToggle[0]->IsEnabled());
    }
    EXPECT_TRUE(apart.IsOn());
    EXPECT_TRUE(apart.m_CollidersToToggle[0]->IsEnabled());
    EXPECT_TRUE(end.SwitchLaser());
    for (SmallLaser* piece : beam) EXPECT_TRUE(piece->m_CollidersToToggle[0]->IsEnabled());
}

TEST_F(SmallLaserTest, EndsShiftTheirCellTheWayTheyFace)
{
    struct Case {
        int rotation;
        bool mirrored;
        Int2 cell;
    };
    // Tile (5, 4) starts at cell (10, 8), two cells per tile, and an end is entered two cells
    // further the way it faces: rotation 90 gives (10, 8 - 2) = (10, 6). Mirroring reverses the
    // shift on both axes, so the same rotation then gives (10, 10).
    const Case cases[] = {{0, false, {12, 8}}, {90, false, {10, 6}},  {180, false, {8, 8}},
                          {-90, false, {10, 10}}, {0, true, {8, 8}}, {90, true, {10, 10}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rotation << (c.mirrored ? " mirrored" : ""));
        level.terrain.m_Mirrored = c.mirrored;
        SmallLaser& end = Piece(true, 5, 4, c.rotation);
        EXPECT_EQ(level.terrain.m_Front->GetGenericTile(c.cell.x, c.cell.y), &end.GetObject());
        // Cells (8, 8) and (10, 10) each serve two cases, so the entry is cleared before the next
        // piece is placed.
        level.terrain.m_Front->RemoveGenericTile(c.cell.x, c.cell.y);
        engine::Destroy(&end.GetObject());
    }
}

TEST_F(SmallLaserTest, TwoPlainEndsBothStayEndsAndABlinkingOneDrivesAlone)
{
    for (bool blinking : {false, true}) {
        SCOPED_TRACE(blinking ? "blinking" : "plain");
        FakeGroundLevel room(world, 12, 8);
        auto piece = [&](bool end, int xe, int rotation) -> SmallLaser& { return PieceIn(room, end, xe, rotation); };
        SmallLaser& left = piece(true, 0, 0);        // cell 2
        piece(false, 2, 0);                          // cell 4
        piece(false, 3, 0);                          // cell 6
        SmallLaser& right = piece(true, 5, 180);     // cell 8
        // Set before the first step, because that step settles which ends remain ends: a blinking
        // left end turns the right one into an ordinary piece.
        if (blinking) left.SetParameter(room.terrain, 0, 1, "Editor_on_off_1");
        StepFixed(1);
        EXPECT_TRUE(left.IsEnd());
        EXPECT_EQ(right.IsEnd(), !blinking);
        EXPECT_EQ(left.m_OtherEnds.size(), 1u);
        // Two beam pieces and the far end make three; an end does not count itself in its own
        // group.
        EXPECT_EQ(left.m_TilesInGroup.size(), 3u);
        EXPECT_EQ(right.m_TilesInGroup.size(), blinking ? 0u : 3u) << "only an end collects a group";
        engine::Destroy(&room.terrain.LevelObject());
        StepFixed(1);
    }
}

TEST_F(SmallLaserTest, AnotherEndOfTheGroupTogglesFromItsOwnState)
{
    FakeGroundLevel room(world, 12, 8);
    auto piece = [&](bool end, int xe, int rotation) -> SmallLaser& { return PieceIn(room, end, xe, rotation); };
    SmallLaser& left = piece(true, 0, 0);
    SmallLaser& middle = piece(false, 2, 0);
    piece(false, 3, 0);
    SmallLaser& right = piece(true, 5, 180);
    StepFixed(1);
    ASSERT_TRUE(right.IsEnd());
    // Each end flips its own flag and writes the result to the group's colliders. After left goes
    // off, right still holds on, so its first call gives off and only its second lights the beam,
    // while left stays off.
    EXPECT_FALSE(left.SwitchLaser());
    EXPECT_FALSE(middle.m_CollidersToToggle[0]->IsEnabled());
    EXPECT_TRUE(right.IsOn()) << "the left end switched the group, not the right end's state";
    EXPECT_FALSE(right.SwitchLaser()) << "the right end toggles from on, so the group stays off";
    EXPECT_FALSE(middle.m_CollidersToToggle[0]->IsEnabled());
    EXPECT_TRUE(right.SwitchLaser());
    EXPECT_TRUE(middle.m_CollidersToToggle[0]->IsEnabled());
    EXPECT_FALSE(left.IsOn());
    engine::Destroy(&room.terrain.LevelObject());
    StepFixed(1);
}

TEST_F(SmallLaserTest, EndFacingOutOfTheRoomLogsAndWorksAlone)
{
    engine::LogCapture log;
    // Tile 0 turned by 180 shifts to cell 0 - 2 = -2, outside the grid. The error comes during
    // setup, so the capture has to exist first.
    SmallLaser& end = Piece(true, 0, 1, 180);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "small laser"));
    StepFixed(1);
    EXPECT_TRUE(end.m_TilesInGroup.empty());
    EXPECT_FALSE(end.SwitchLaser());
}

TEST_F(SmallLaserTest, SwitchTakesOneStrikePerTwentySteps)
{
    std::vector<SmallLaser*> beam;
    SmallLaser& end = Beam(beam);
    SmallLaserSwitch& lever = *Place(SmallLaserSwitch::kTemplateName, 6, 4).GetComponent<SmallLaserSwitch>();
    lever.ConnectObject(end.GetObject());
    StepFixed(1);
    EXPECT_TRUE(lever.IsOn());
    GroundHit hit;
    // Only one step has passed, so this strike is ignored; the next one comes after 1 + 19 = 20
    // steps and counts.
    lever.SwitchLasers(hit);
    EXPECT_TRUE(end.IsOn()) << "too soon after the switch appeared";
    StepFixed(19);
    lever.SwitchLasers(hit);
    EXPECT_FALSE(end.IsOn());
    EXPECT_FALSE(lever.IsOn());
    EXPECT_FALSE(beam[0]->m_CollidersToToggle[0]->IsEnabled());
    // The wait restarts with the accepted strike: 19 steps later is refused, one more makes 20 and
    // turns both laser and lever on again.
    StepFixed(19);
    lever.SwitchLasers(hit);
    EXPECT_FALSE(end.IsOn()) << "a second strike within 19 steps";
    StepFixed(1);
    lever.SwitchLasers(hit);
    EXPECT_TRUE(end.IsOn());
    EXPECT_TRUE(lever.IsOn());
    EXPECT_EQ(lever.m_LeverAnim->GetCurrentAnimation(), "turn on");
}

} // namespace
