// The drill ship's hatches (open, close, the delayed close, the warning flash), its pipes (the
// ping-pong swing, the flame and the bombs, a bomb interval of 0) and its platform end pieces.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bosses/tinker/TinkerDeck.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "levelgen/Level.hpp"
#include "terrain/TileGrid.hpp"
#include "tests/save/SaveTestSupport.hpp"
#include "tests/terrain/TerrainTestSupport.hpp"

namespace {

// Builds a clip of three blank sprites at 50 frames a second. A fixed step is 0.02 s, so each
// frame lasts one step and a clip that doesn't loop is through in about three, well inside the 10
// steps the tests wait for it.
Animated::ANIMATION Clip(const std::string& name, bool loop, const std::string& next = {})
{
    Animated::ANIMATION a;
    a.name = name;
    a.fps = 50.0f;
    a.loop = loop;
    a.nextAnimation = next;
    a.sprites = {std::make_shared<engine::Sprite>(), std::make_shared<engine::Sprite>(), std::make_shared<engine::Sprite>()};
    return a;
}

// Builds hatches and pipes by hand, wiring the members the scripts work on, so each test can drive
// one script by fixed steps and read its flags, clips and child objects directly.
class TinkerDeckTest : public savetest::SaveTest {
protected:
    // Returns a closed hatch that has had its first step. The object stands at (100, 50) and the
    // offset is (4, -8), so the position the hatch reports is (104, 42).
    HatchScript& MakeHatch()
    {
        engine::SceneObject& o = world.CreateObject("hatch");
        o.SetPosition(engine::Vec3{100.0f, 50.0f, 0.0f});
        HatchScript& hatch = o.AddComponent<HatchScript>();
        // The clips chain by name: "open" runs into "opened" and "close" into "closed". The tests
        // tell a finished movement from a running one by the clip that is current.
        hatch.m_Anim = &o.AddComponent<Animated>(std::vector<Animated::ANIMATION>{
            Clip("closed", true), Clip("open", false, "opened"), Clip("opened", true), Clip("close", false, "closed")});
        hatch.m_Rend = &o.AddComponent<engine::SpriteRenderer>();
        hatch.m_Rend->SetSharedMaterial(engine::Material::Create(engine::Shaders::kTintFlash));
        hatch.m_Flame = &o.CreateChild("flame");
        hatch.m_Flame->SetActive(false);
        hatch.m_Offset = {4.0f, -8.0f};
        // The step comes after the members are assigned, so whatever the hatch does in its first
        // step finds them set. The clip is then forced to "closed", which gives every test the
        // same starting picture.
        StepFixed();
        hatch.m_Anim->PlayAnimation("closed", true);
        return hatch;
    }
    // The pipe's swing shows as the local height of the pivot child, and the bomb spawn hangs
    // under that pivot. Speed is in units a step and frequency in steps between bombs. As with the
    // hatch, the members are set before the first step.
    TinkerPipeScript& MakePipe(float height, int cycles, float speed, int frequency)
    {
        engine::SceneObject& o = world.CreateObject("pipe");
        TinkerPipeScript& pipe = o.AddComponent<TinkerPipeScript>();
        pipe.m_Pivot = &o.CreateChild("pivot");
        pipe.m_BombSpawn = &pipe.m_Pivot->CreateChild("bomb spawn");
        pipe.m_Height = height;
        pipe.m_Cycles = cycles;
        pipe.m_Speed = speed;
        pipe.m_BombFrequency = frequency;
        StepFixed();
        return pipe;
    }
    static float Intensity(engine::SpriteRenderer* r) { return r->GetMaterial()->GetFloat("_Intensity"); }
    static engine::Color Colour(engine::SpriteRenderer* r) { return r->GetMaterial()->GetColor("_Color"); }
};

TEST_F(TinkerDeckTest, AHatchOpensAndClosesWithItsAnimationsAndFlags)
{
    HatchScript& hatch = MakeHatch();
    EXPECT_EQ(hatch.GetPosition(), (engine::Vec3{104.0f, 42.0f, 0.0f}));
    EXPECT_TRUE(hatch.IsClosedAndFinishedAnim());
    hatch.Open();
    EXPECT_TRUE(hatch.IsOpen);
    EXPECT_TRUE(hatch.Occupied);
    EXPECT_EQ(hatch.m_Anim->GetCurrentAnimation(), "open");
    // Ten steps are 0.2 s, over three times the length of the three-frame clip, so "open" has
    // handed over to "opened" by then.
    StepFixed(10);
    EXPECT_EQ(hatch.m_Anim->GetCurrentAnimation(), "opened");
    hatch.Close();
    EXPECT_FALSE(hatch.IsOpen);
    EXPECT_FALSE(hatch.Occupied);
    EXPECT_EQ(hatch.m_Anim->GetCurrentAnimation(), "close");
    // The flags change at once in Close, but this check also needs the closing clip to be through,
    // so it turns true only after the steps below.
    EXPECT_FALSE(hatch.IsClosedAndFinishedAnim()) << "closed, but the animation still runs";
    StepFixed(10);
    EXPECT_TRUE(hatch.IsClosedAndFinishedAnim());
    // Open while "open" still shows (a cancelled close): flags only, the animation runs on.
    hatch.m_Anim->PlayAnimation("open", true);
    // At 50 frames a second one step is one frame's time, so a clip restarted by Open would show
    // up as a different frame number.
    StepFixed(1);
    const int frame = hatch.m_Anim->GetCurrentFrame();
    hatch.Open();
    EXPECT_TRUE(hatch.IsOpen);
    EXPECT_EQ(hatch.m_Anim->GetCurrentAnimation(), "open");
    EXPECT_EQ(hatch.m_Anim->GetCurrentFrame(), frame) << "not restarted";
}

// Each case asks for a delayed close, may cancel it, and then counts the steps until the hatch
// shuts. The delay runs from the moment the hatch is open, not from the call.
TEST_F(TinkerDeckTest, ADelayedCloseWaitsForTheOpeningThenHalfASecondAndOpenOrCloseCancelIt)
{
    struct Case {
        const char* what;
        bool openFirst;
        int stepsBeforeOpen;
        bool cancelWithClose;
        bool cancelWithOpen;
    };
    const Case cases[] = {
        {"on an open hatch", true, 0, false, false},
        {"on a closed hatch: it waits for the opening", false, 30, false, false},
        {"cancelled by a close", true, 0, true, false},
        {"cancelled by an open", true, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HatchScript& hatch = MakeHatch();
        if (c.openFirst) hatch.Open();
        hatch.CloseAfterOpen();
        EXPECT_TRUE(hatch.HasDelayedClose());
        // 30 steps are 0.6 s, longer than the 0.5 s delay. A delay counted from the call would
        // have run out here, yet the close must still be pending afterwards.
        StepFixed(c.stepsBeforeOpen);
        EXPECT_EQ(hatch.IsOpen, c.openFirst) << "nobody closes a hatch that is not open";
        // The flag is set directly because Open would cancel the pending close, as the last case
        // shows.
        if (!c.openFirst) hatch.IsOpen = true;   // the boss opens it by hand
        if (c.cancelWithClose) {
            hatch.Close();
            // Close has cleared the flag. Setting it again gives a delayed close that survived the
            // cancel something to shut, so the loop below would notice it.
            hatch.IsOpen = true;
        }
        if (c.cancelWithOpen) hatch.Open();
        const bool cancelled = c.cancelWithClose || c.cancelWithOpen;
        EXPECT_EQ(hatch.HasDelayedClose(), !cancelled);
        int steps = 0;
        // The limit of 60 steps is 1.2 s, more than twice the delay. A cancelled case runs to the
        // limit with the hatch still open.
        while (hatch.IsOpen && steps < 60) {
            StepFixed();
            ++steps;
        }
        if (cancelled) {
            EXPECT_TRUE(hatch.IsOpen) << "no close after the cancel";
        } else {
            // 0.5 s is 25 steps. The expected 26 leaves one for noticing that the hatch is open,
            // and the tolerance covers a step either way.
            EXPECT_NEAR(steps, 26, 1) << "0.5 s after the opening";
            EXPECT_FALSE(hatch.HasDelayedClose());
        }
        engine::Destroy(&hatch.GetObject());
        StepFixed();
    }
}

TEST_F(TinkerDeckTest, TheFlashTogglesEveryFourthStepAndEndsWhite)
{
    struct Case {
        float seconds;
        int expectedOnSteps;   // steps spent at 0.4
    };
    // 0.2 s = 10 steps: on at 4, off at 8 → 4 on; 0.5 s = 25 steps: 4..7, 12..15, 20..23 → 12 on.
    const Case cases[] = {{0.0f, 0}, {0.2f, 4}, {0.5f, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        HatchScript& hatch = MakeHatch();
        hatch.DoFlash(c.seconds);
        if (c.seconds > 0.0f) {
            EXPECT_EQ(Colour(hatch.m_Rend), (engine::Color{1.0f, 0.0f, 0.0f, 1.0f}));
        }
        // The state right after the call is counted too, so a flash that lit up before its first
        // step would add to the total.
        int on = Intensity(hatch.m_Rend) > 0.0f ? 1 : 0;
        // 40 steps are 0.8 s, longer than the longest flash of 0.5 s, so the white colour and zero
        // intensity below are read after the flash has ended. The zero-length case must end in
        // that state as well.
        for (int step = 0; step < 40; ++step) {
            StepFixed();
            on += Intensity(hatch.m_Rend) > 0.0f ? 1 : 0;
        }
        EXPECT_NEAR(on, c.expectedOnSteps, 1);
        EXPECT_EQ(Colour(hatch.m_Rend), engine::Color::White());
        EXPECT_FLOAT_EQ(Intensity(hatch.m_Rend), 0.0f);
        engine::Destroy(&hatch.GetObject());
        StepFixed();
    }
}

// One call runs the whole sequence: the hatch opens at once, the flame lights after 10 steps and
// burns for 20, and the hatch shuts. The 60 steps leave about 30 for the closing.
TEST_F(TinkerDeckTest, AHatchFlameOpensBurnsAndCloses)
{
    HatchScript& hatch = MakeHatch();
    hatch.DoFlame(0.4f);
    EXPECT_TRUE(hatch.IsOpen);
    int lit = 0;
    for (int step = 0; step < 60; ++step) {
        StepFixed();
        lit += hatch.m_Flame->ActiveSelf() ? 1 : 0;
    }
    EXPECT_NEAR(lit, 20, 1) << "0.4 s of flame after 0.2 s";
    EXPECT_FALSE(hatch.IsOpen);
    EXPECT_FALSE(hatch.m_Flame->ActiveSelf());
}

TEST_F(TinkerDeckTest, ThePipeSwingsDownThenUpAndStopsAtRest)
{
    struct Case {
        float t;
        float expected;
    };
    // h = 20: the phase h/2 is rest, h/2 + h the bottom and back, 2h + h/2 the top...
    const Case heights[] = {{10.0f, 0.0f}, {15.0f, -5.0f}, {20.0f, -10.0f}, {30.0f, 0.0f}, {40.0f, 10.0f}, {50.0f, 0.0f},
                            {0.0f, 10.0f}, {90.0f, 0.0f}};
    // The expected values are h/2 minus the phase bounced between 0 and h. With h = 20, phase 15
    // gives 10 - 15 = -5. Phase 30 bounces back to 10 and gives 0, and 90 is two full periods of
    // 40 past 10, so 0 again.
    for (const Case& c : heights) EXPECT_FLOAT_EQ(TinkerPipeScript::PivotHeight(c.t, 20.0f), c.expected) << "t " << c.t;

    // Two half swings of 20 at 1 a step take 40 steps. From the rest phase of 10 they lead to 50,
    // which is rest again, so the pipe can stop there without a jump.
    TinkerPipeScript& pipe = MakePipe(20.0f, 2, 1.0f, 10);
    pipe.DoFlame(0.1f);
    float low = 0.0f, high = 0.0f;
    int swinging = 0;
    for (int step = 0; step < 80; ++step) {
        StepFixed();
        const float y = pipe.m_Pivot->LocalPosition().y;
        low = std::min(low, y);
        high = std::max(high, y);
        swinging += pipe.m_Moving ? 1 : 0;
    }
    // The extremes can be compared exactly because a step of 1 lands right on the phases 20 and
    // 40. A speed that stepped over them would fall short of 10 either way.
    EXPECT_FLOAT_EQ(low, -10.0f);
    EXPECT_FLOAT_EQ(high, 10.0f);
    EXPECT_NEAR(swinging, 40, 1) << "two half swings of 20 at 1 a step";
    EXPECT_FALSE(pipe.m_Moving);
    EXPECT_FLOAT_EQ(pipe.m_Pivot->LocalPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(pipe.m_PingPongTime, 0.0f);
}

TEST_F(TinkerDeckTest, PipeBombsLeaveOnTheFirstStepAndEveryFrequencyAfter)
{
    struct Case {
        int frequency;
        int expectedBombs;
    };
    // 40 steps of swing: every step, or steps 0, 10, 20, 30; an interval of 0 is taken as 1.
    const Case cases[] = {{1, 40}, {10, 4}, {0, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frequency);
        engine::LogCapture log;
        // The interval goes through the check before it reaches the pipe. For 0 the check logs one
        // error and hands back a usable interval; the valid ones must log none, which is why the
        // capture is opened first.
        TinkerPipeScript& pipe = MakePipe(20.0f, 2, 1.0f, TinkerPipeScript::CheckedBombFrequency(c.frequency, "test pipe"));
        EXPECT_EQ(log.CountAtLeast(engine::LogLevel::ERROR), c.frequency < 1 ? 1 : 0);
        pipe.DoBombs(0.1f);
        for (int step = 0; step < 80; ++step) StepFixed();
        // With an interval of 10 the bombs leave on steps 0, 10, 20 and 30. Step 40 would be the
        // fifth, but the swing is over by then.
        EXPECT_EQ(pipe.m_BombsSpawned, c.expectedBombs);
        EXPECT_FALSE(pipe.m_Moving);
        engine::Destroy(&pipe.GetObject());
        StepFixed();
    }
}

// A piece reads the grid marks on both sides of it. With no right neighbour it shows the corner as
// drawn, and with only the left one missing it shows the corner mirrored. A lone piece counts as a
// right end. At the grid's left edge the missing side is not an end, so piece (0, 1) keeps the
// middle sprite.
TEST_F(TinkerDeckTest, PlatformPiecesPickTheirEndsFromTheirNeighbours)
{
    FakeTerrainLevel terrain(world, 12, 6);
    Level& level = terrain.m_Object->AddComponent<Level>();
    level.m_TileGrid = terrain.m_Front;
    const engine::SpritePtr middle = std::make_shared<engine::Sprite>();
    const engine::SpritePtr corner = std::make_shared<engine::Sprite>();
    struct Piece {
        int x, y;
        float expectedScaleX;
        bool expectedCorner;
    };
    // A row of three at y 2, a lone piece at y 4, a piece at the grid's left edge with one right of it.
    const Piece pieces[] = {{3, 2, -1.0f, true}, {4, 2, 1.0f, false}, {5, 2, 1.0f, true}, {8, 4, 1.0f, true},
                            {0, 1, 1.0f, false}, {1, 1, 1.0f, true}};
    std::vector<TinkerPlatform*> made;
    for (const Piece& p : pieces) {
        engine::SceneObject& o = world.CreateObject("platform", terrain.m_Object);
        TinkerPlatform& platform = o.AddComponent<TinkerPlatform>();
        // The picture is a child object, so mirroring it by a scale of -1 is checked on the child
        // and not on the platform.
        platform.m_Rend = &o.CreateChild("picture").AddComponent<engine::SpriteRenderer>();
        platform.m_Rend->SetSprite(middle);
        platform.m_CornerSprite = corner;
        ObjectImporter::INIT_DATA data;
        data.level = &level;
        data.xEditorTile = p.x;
        data.yEditorTile = p.y;
        platform.OnInit(data);
        made.push_back(&platform);
    }
    // One editor tile is two grid tiles each way, so the piece at (3, 2) leaves its mark at (6,
    // 4).
    for (const Piece& p : pieces) EXPECT_TRUE(terrain.m_Front->GetProperty(2 * p.x, 2 * p.y, TileGrid::TINKERPLATFORM));
    StepFixed();   // every piece marked before any starts
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE("piece " + std::to_string(i));
        EXPECT_EQ(made[i]->m_TilePos.x, 2 * pieces[i].x);
        EXPECT_EQ(made[i]->m_Rend->GetSprite() == corner, pieces[i].expectedCorner);
        EXPECT_FLOAT_EQ(made[i]->m_Rend->GetObject().LocalScale().x, pieces[i].expectedScaleX);
    }
}

} // namespace
