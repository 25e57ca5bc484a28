/*
 * Walks a level's dirt spots through their four states, HIDDEN, CREATING, VISIBLE and REMOVING, as
 * CreatePDirt and RemovePDirts are called at rest, in mid-routine and while the level is off.
 * Three spots hang under the level, and each test compares the state with the number of spots
 * shown. Frames are run by hand, so it is clear what happens within a call and what needs a wait.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/testing/WorldTest.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/Level.hpp"
#include "terrain/moving/PDirt.hpp"

namespace {

using PDirtState = Level::P_DIRT_STATE;

// Gem-only spots: they need no terrain, and each keeps a gem in the level while shown.
class PDirtStatesTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        Level::SetContext(&context);
        PDirt::s_MakeGem = [](PDirt& spot) {
            engine::SceneObject& gem = spot.GetObject().GetScene()->CreateObject("gem");
            // The gem goes beside the spot, under the level, and not beneath the spot itself.
            gem.SetParent(spot.GetObject().Parent(), false);
            return &gem;
        };
        for (int i = 0; i < 3; ++i) {
            engine::SceneObject& object = world.CreateObject("PDirt_gem_only");
            object.SetParent(&level.GetObject(), false);
            PDirt& spot = object.AddComponent<PDirt>();
            // Set before Init, so the spot is already gem-only when it is initialised.
            spot.m_Type = PDirt::PDirtType::GemOnly;
            spot.Init({});
            spots.push_back(&spot);
        }
    }
    void TearDown() override
    {
        PDirt::s_MakeGem = nullptr;
        Level::SetContext(nullptr);
    }
    int Shown() const
    {
        int shown = 0;
        // Adds up flags, each counting as 0 or 1.
        for (const PDirt* spot : spots) shown += spot->m_Created;
        return shown;
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) RunFrame(0.02);
    }
    DefaultLevelContext context;
    Level& level = world.CreateObject("Level pdirt(0)").AddComponent<Level>();
    std::vector<PDirt*> spots;
};

TEST_F(PDirtStatesTest, SpotsAppearAndGoOneAfterAnother)
{
    // The fixture never fills this list itself, so the check proves that the spots entered
    // themselves with the level.
    ASSERT_EQ(level.pDirts.size(), 3u);
    EXPECT_EQ(level.curPDirtState, PDirtState::HIDDEN);
    level.RemovePDirts();
    EXPECT_EQ(level.curPDirtState, PDirtState::HIDDEN) << "nothing to hide";
    level.CreatePDirt();
    EXPECT_EQ(level.curPDirtState, PDirtState::CREATING);
    EXPECT_EQ(Shown(), 1) << "the first at once, then one per wait";
    Frames(1);
    EXPECT_EQ(Shown(), 2);
    Frames(3);
    EXPECT_EQ(Shown(), 3);
    EXPECT_EQ(level.curPDirtState, PDirtState::VISIBLE);
    EXPECT_FALSE(level.createPDirtCor);
    level.CreatePDirt();
    EXPECT_EQ(level.curPDirtState, PDirtState::VISIBLE) << "shown stays shown";
    level.RemovePDirts();
    EXPECT_EQ(level.curPDirtState, PDirtState::REMOVING);
    // Removal also handles its first spot within the call, taking three down to two.
    EXPECT_EQ(Shown(), 2);
    Frames(8);
    EXPECT_EQ(Shown(), 0);
    EXPECT_EQ(level.curPDirtState, PDirtState::HIDDEN);
}

TEST_F(PDirtStatesTest, EachCallDuringARoutineTurnsItAround)
{
    level.CreatePDirt();
    EXPECT_EQ(Shown(), 1);
    level.RemovePDirts();
    EXPECT_EQ(level.curPDirtState, PDirtState::REMOVING) << "the creation stops";
    // The one spot shown goes at once, yet the state stays REMOVING until the routine has run out
    // in the frames below.
    EXPECT_EQ(Shown(), 0);
    Frames(4);
    EXPECT_EQ(level.curPDirtState, PDirtState::HIDDEN);
    EXPECT_EQ(Shown(), 0);

    level.CreatePDirt();
    Frames(4);
    ASSERT_EQ(level.curPDirtState, PDirtState::VISIBLE);
    level.RemovePDirts();
    EXPECT_EQ(Shown(), 2);
    // A creation during the removal goes through the list from its start again.
    level.CreatePDirt();
    EXPECT_EQ(level.curPDirtState, PDirtState::CREATING);
    // The old handle may be empty or merely stopped; what counts is that no removal runs beside
    // the creation.
    EXPECT_FALSE(level.removePDirtCor && level.IsRunning(level.removePDirtCor));
    EXPECT_EQ(Shown(), 3) << "the spot already shown costs no wait";
    Frames(2);
    EXPECT_EQ(level.curPDirtState, PDirtState::VISIBLE);
}

TEST_F(PDirtStatesTest, ALevelSwitchedOffWaitsAndStartsAgainWhenOn)
{
    struct Case {
        const char* what;
        bool offBeforeTrigger;
    };
    for (const Case c : {Case{"switched off mid-routine", false}, Case{"triggered while off", true}}) {
        SCOPED_TRACE(c.what);
        // Brings the level back to on and hidden, whatever the previous case left, before the next
        // one begins.
        level.GetObject().SetActive(true);
        level.RemovePDirts();
        Frames(8);
        ASSERT_EQ(level.curPDirtState, PDirtState::HIDDEN);
        if (c.offBeforeTrigger) level.GetObject().SetActive(false);
        level.CreatePDirt();
        // A level that is off cannot run the routine, so the call records the wish in the state
        // and shows nothing yet.
        EXPECT_EQ(Shown(), c.offBeforeTrigger ? 0 : 1);
        level.GetObject().SetActive(false);
        EXPECT_FALSE(level.createPDirtCor);
        const int shownWhileOff = Shown();
        // Six frames would be enough to finish the creation if the level were on.
        Frames(6);
        EXPECT_EQ(Shown(), shownWhileOff);
        EXPECT_EQ(level.curPDirtState, PDirtState::CREATING);
        level.GetObject().SetActive(true);
        // Switching on starts the routine afresh, and it shows the next missing spot at once: one
        // becomes two, or none becomes one.
        EXPECT_EQ(Shown(), shownWhileOff + 1);
        Frames(4);
        EXPECT_EQ(Shown(), 3);
        EXPECT_EQ(level.curPDirtState, PDirtState::VISIBLE);
    }
}

}   // namespace
