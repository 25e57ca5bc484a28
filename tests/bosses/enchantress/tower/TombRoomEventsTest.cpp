// The tomb room's events: made under the room they join, they break its boss-room blocks without
// debris, effect or picture, switch their scenery off piece by piece, and answer the cutscenes'
// link for their room only.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bosses/enchantress/tower/TombRoomEvents.hpp"
#include "enemies/framework/Destructible.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/LevelImporter.hpp"
#include "story/cutscenes/CutsceneLinks.hpp"

namespace {

// Checks the room's events both by direct calls and through the global cutscene hook table. Before
// each test the fixture fills that table and hangs an events object under a hand-made tomb room;
// the tests then act on the room and read back active states, debris lists, hit timers and the
// hooks' yes or no. The hook table outlives a test, so the fixture saves it first and puts it back
// at the end. The last test builds its rooms through the importer instead.
class TombRoomEventsTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        TombRoomEvents::RegisterTemplate();
        // The copy has to come before InstallLinks: taken after it, TearDown would put the
        // installed links back and leave them to later tests.
        saved = CutsceneLinks::Get();
        TombRoomEvents::InstallLinks();
        room = &world.CreateObject("Level tomb(0)").AddComponent<Level>();
        room->m_SpecialType = SpecialRoomType::TOMB_ROOM;
        // The parent is the one link to the room passed in here; Of can then find the events by
        // their room. Of returns null if that fails, so tests assert on events before using it.
        engine::Templates::Instantiate(TombRoomEvents::kTemplate, {}, &room->GetObject());
        events = TombRoomEvents::Of(room);
    }
    void TearDown() override { CutsceneLinks::Get() = saved; }

    // A boss-room block as a chunk leaves it: switched off, with debris, an effect and a picture.
    Destructible& AddBlock(engine::SceneObject*& debris)
    {
        engine::SceneObject& block = room->GetObject().CreateChild("block");
        // A second picture on a child object: hiding just the block's own renderer would leave
        // this one showing and fail the renderer loop.
        engine::SceneObject& look = block.CreateChild("look");
        look.AddComponent<engine::SpriteRenderer>();
        block.AddComponent<engine::SpriteRenderer>();
        Destructible& d = block.AddComponent<Destructible>();
        debris = &room->GetObject().CreateChild("debris");
        // Starts switched off, so debris let loose would show as this object turned active.
        debris->SetActive(false);
        d.m_Debris.emplace_back(debris);
        d.m_EffectName = "dust explosion";
        block.SetActive(false);
        room->m_BossRoomDestructs.emplace_back(&block);
        return d;
    }

    CutsceneLinks::Hooks saved = CutsceneLinks::Get();
    Level* room = nullptr;
    TombRoomEvents* events = nullptr;
};

TEST_F(TombRoomEventsTest, OpenFloorBreaksEveryBlockSilently)
{
    ASSERT_NE(events, nullptr) << "the events join the room they are made in";
    std::vector<engine::SceneObject*> debris(3);
    std::vector<Destructible*> blocks;
    int hits = 0;
    for (engine::SceneObject*& d : debris) {
        Destructible& block = AddBlock(d);
        // OpenFloor leaves the hit pending on a timer of 1, so this listener counts what the later
        // fixed steps deliver. It holds hits by reference, which lives until the test ends.
        block.m_OnHitEvent.Add([&hits](const Destructible::HitData&) { ++hits; });
        blocks.push_back(&block);
    }
    room->m_BossRoomDestructs.emplace_back(nullptr);   // a block already gone is passed over
    // The list holds four entries, three blocks and one null, and the result counts the three that
    // broke.
    EXPECT_EQ(events->OpenFloor(), 3);
    for (Destructible* block : blocks) {
        EXPECT_TRUE(block->GetObject().ActiveSelf());
        EXPECT_TRUE(block->m_Debris.empty());
        EXPECT_TRUE(block->m_EffectName.empty());
        EXPECT_EQ(block->m_WillInvokeHitTimer, 1) << "triggered by hand";
        EXPECT_FALSE(block->m_DownThrustHit);
        EXPECT_EQ(block->m_Player, nullptr);
        for (engine::SpriteRenderer* sr : block->GetObject().GetComponentsInChildren<engine::SpriteRenderer>(true)) EXPECT_FALSE(sr->IsEnabled());
    }
    // More steps than the timer of 1 needs: a block that reported its hit again in the spare steps
    // would push the count past 3.
    StepFixed(3);
    EXPECT_EQ(hits, 3);
    for (engine::SceneObject* d : debris) EXPECT_FALSE(d->ActiveSelf()) << "no debris flies";
}

TEST_F(TombRoomEventsTest, OpenFloorInARoomWithoutBlocksDoesNothing)
{
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(events->OpenFloor(), 0);
    // The hook answers true although nothing broke: the answer says that the room has events, not
    // that the operation changed something.
    EXPECT_TRUE(CutsceneLinks::Get().tombRoomEvent(*room, CutsceneLinks::TombRoomOp::OPEN_FLOOR));
}

TEST_F(TombRoomEventsTest, EachCutsceneOperationSwitchesItsOwnSceneryOff)
{
    ASSERT_NE(events, nullptr);
    using Op = CutsceneLinks::TombRoomOp;
    struct Case {
        Op op;
        // Single pieces are wrapped in a list of one, so the loops treat them like the columns and
        // walls.
        std::vector<engine::Handle<engine::SceneObject>> pieces;
    };
    const std::vector<Case> cases = {
        {Op::DISABLE_BALL_OF_VINES, {events->m_BallOfVines}},
        {Op::DISABLE_FRONT_COLUMNS, events->m_FrontColumns},
        {Op::DISABLE_FRONT_WALLS, events->m_FrontWalls},
        {Op::DISABLE_FLOOR, {events->m_Floor}},
        {Op::DISABLE_TRANSITION, {events->m_Transition}},
    };
    // Grows across the cases, since they all act on the same room and nothing is switched on
    // again. After the second case it holds the ball of vines and the front columns, while walls,
    // floor and transition must still be active.
    std::vector<engine::SceneObject*> off;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(CutsceneLinks::TombRoomOpName(c.op)));
        // An empty list would let the loop below pass without checking a single piece.
        ASSERT_FALSE(c.pieces.empty());
        EXPECT_TRUE(CutsceneLinks::Get().tombRoomEvent(*room, c.op));
        for (const auto& piece : c.pieces) {
            ASSERT_NE(piece.Get(), nullptr);
            EXPECT_FALSE(piece->ActiveSelf());
            off.push_back(piece.Get());
        }
        // Only its own pieces and those switched before are off.
        for (const Case& other : cases) {
            for (const auto& piece : other.pieces) {
                const bool expectedOff = std::find(off.begin(), off.end(), piece.Get()) != off.end();
                EXPECT_EQ(piece->ActiveSelf(), !expectedOff);
            }
        }
    }
}

TEST_F(TombRoomEventsTest, ARoomWithoutEventsAnswersNoAndAGoneEventsObjectLeavesItsRoom)
{
    Level& plain = world.CreateObject("Level plain(0)").AddComponent<Level>();
    EXPECT_FALSE(CutsceneLinks::Get().tombRoomEvent(plain, CutsceneLinks::TombRoomOp::DISABLE_FLOOR));
    ASSERT_NE(events, nullptr);
    // Destroyed at once, with no frame run in between, so the next lines see a room that still
    // exists but has lost its events.
    engine::DestroyImmediate(&events->GetObject());
    EXPECT_EQ(TombRoomEvents::Of(room), nullptr);
    EXPECT_FALSE(CutsceneLinks::Get().tombRoomEvent(*room, CutsceneLinks::TombRoomOp::OPEN_FLOOR));
}

TEST_F(TombRoomEventsTest, ATombRoomGetsItsEventsAsItIsBuiltAndOtherRoomsDoNot)
{
    // Level is handed a pointer to this local, so it is set back to null before the test returns.
    DefaultLevelContext context;
    Level::SetContext(&context);
    LevelImporter& importer = world.CreateObject("Stage").AddComponent<LevelImporter>();
    for (const auto& [type, expectEvents] : {std::pair{SpecialRoomType::TOMB_ROOM, true}, std::pair{SpecialRoomType::NONE, false}}) {
        SCOPED_TRACE(expectEvents ? "tomb room" : "plain room");
        Level& built = world.CreateObject("Level built(0)").AddComponent<Level>();
        // The type is set before the room is read and built, because building is what decides
        // whether events are made.
        built.m_SpecialType = type;
        ASSERT_TRUE(importer.ReadLevelXml("<level w=\"2\" h=\"1\"><g>-:2</g></level>", built, false, "tomb.xml"));
        // BuildNextStep returns true once the room is finished; the loop needs no body, as the
        // call does the work.
        while (!built.BuildNextStep(true)) {
        }
        TombRoomEvents* made = TombRoomEvents::Of(&built);
        EXPECT_EQ(made != nullptr, expectEvents);
        if (made) {
            EXPECT_EQ(made->m_Level, &built);
            EXPECT_EQ(made->GetObject().Parent(), &built.GetObject());
        }
    }
    Level::SetContext(nullptr);
}

} // namespace
