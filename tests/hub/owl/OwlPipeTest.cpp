// The shipped owl pipe: where it stands in a side room, mirrored or not, one pause per bend, the
// callback's step, and the tables' gaps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "hub/owl/OwlInstall.hpp"
#include "hub/owl/OwlPipe.hpp"
#include "hub/owl/OwlPipeSegment.hpp"
#include "levelgen/Level.hpp"
#include "stage/SessionFixture.hpp"
#include "stage/StageController.hpp"

namespace {

// Checks the pipe that carries a traveller through a side room. Each test spawns it with
// OwlPipe::SpawnOwlPipe or builds a single segment by hand, then reads placement, pauses or log
// messages. The fixture registers the shipped templates first, because the spawn depends on them,
// and the stage it creates is where the spawned pipe is recorded.
class OwlPipeTest : public SessionTest {
protected:
    OwlPipeTest()
    {
        OwlInstall::RegisterTemplates();
        stage = &world.CreateObject("stage").AddComponent<StageController>();
    }

    // Each call makes a new room, placed away from the origin so that local and world positions
    // can't be confused.
    Level& SideRoom(bool mirrored)
    {
        Level& room = MakeLevel({1000.0f, -500.0f}, "pipe room");
        room.m_LevelName = "hive_owl_rooms_2";
        room.m_Width = 33;
        room.m_FlippedX = mirrored;
        room.m_IsSideRoom = true;
        return room;
    }

    StageController* stage = nullptr;
};

TEST_F(OwlPipeTest, StandsAHundredAndTwelveFromTheFarEdgeMirroredFromTheLeft)
{
    struct Case {
        bool mirrored;
        float localX;
        float scaleX;
    };
    // The width of 33 counts units of 16: 33 x 16 = 528, less 112 puts the plain pipe at 416.
    // Mirrored, it stands at 112 with its x scale negated.
    for (const Case& c : {Case{false, 33.0f * 16.0f - 112.0f, 1.0f}, Case{true, 112.0f, -1.0f}}) {
        SCOPED_TRACE(c.mirrored);
        Level& room = SideRoom(c.mirrored);
        OwlPipe* pipe = OwlPipe::SpawnOwlPipe(room);
        ASSERT_NE(pipe, nullptr);
        EXPECT_EQ(pipe->GetObject().Parent(), &room.GetObject());
        EXPECT_FLOAT_EQ(pipe->GetObject().LocalPosition().x, c.localX);
        EXPECT_FLOAT_EQ(pipe->GetObject().LocalPosition().y, -160.0f);
        EXPECT_FLOAT_EQ(pipe->GetObject().LocalScale().x, c.scaleX);
        EXPECT_EQ(stage->m_OwlPipeInstance.Get(), &pipe->GetObject());
        // A mirrored pipe's segments run the other way in the world.
        const auto& segments = pipe->Segments();
        ASSERT_GE(segments.size(), 3u);
        const float run = segments.back()->GetObject().Position().x - segments.front()->GetObject().Position().x;
        // The run from first to last segment is positive when plain and negative when mirrored;
        // multiplying by the scale makes one check fit both.
        EXPECT_GT(run * c.scaleX, 0.0f);
        EXPECT_FALSE(pipe->Travelling());
    }
}

TEST_F(OwlPipeTest, EachBendPausesFifteenStepsOnceAndTheCallbackComesAfterTheLastSegment)
{
    for (bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored);
        OwlPipe* pipe = OwlPipe::SpawnOwlPipe(SideRoom(mirrored));
        ASSERT_NE(pipe, nullptr);
        // Bends of the shipped layout: where the direction between neighbours turns.
        const auto& segments = pipe->Segments();
        int bends = 0;
        for (size_t i = 1; i + 1 < segments.size(); ++i) {
            const engine::Vec3 a = segments[i]->GetObject().Position() - segments[i - 1]->GetObject().Position();
            const engine::Vec3 b = segments[i + 1]->GetObject().Position() - segments[i]->GetObject().Position();
            // The dot product of two neighbouring steps is positive on a straight run and 0 at a
            // right angle: (16, 0) with (16, 0) gives 256, with (0, -16) gives 0. The small
            // threshold absorbs float error.
            if (a.x * b.x + a.y * b.y < 0.001f) ++bends;
        }
        // Without a bend the pause checks below would hold trivially.
        ASSERT_GT(bends, 0);
        int called = 0;
        int calledAtIndex = -1;
        // The index is taken inside the callback, so it shows where the pipe was at that moment
        // and not after later steps.
        pipe->StartSequence([&] {
            ++called;
            calledAtIndex = pipe->CurSegmentIndex();
        });
        // Nothing travels until the entrance has opened.
        StepFixed(5);
        EXPECT_FALSE(pipe->Travelling());
        int pausedSteps = 0;
        int pauses = 0;
        bool wasPaused = false;
        bool wasTravelling = false;
        // The cap keeps a pipe that never arrives from hanging the test; the count of calls then
        // fails instead.
        for (int i = 0; i < 2000 && called == 0; ++i) {
            StepFixed();
            wasTravelling = wasTravelling || pipe->Travelling();
            const bool paused = pipe->PauseTimer() > 0;
            if (paused) ++pausedSteps;
            // Counts only the change from moving to paused, so a pause of many steps is one pause.
            if (paused && !wasPaused) ++pauses;
            wasPaused = paused;
        }
        EXPECT_TRUE(wasTravelling);
        EXPECT_EQ(called, 1);
        EXPECT_EQ(calledAtIndex, static_cast<int>(segments.size()) - 1);
        EXPECT_EQ(pipe->NumCorners(), bends);
        EXPECT_EQ(pauses, bends);
        // The total over all bends: 4 bends of 15 steps would make 60. Together with the count of
        // pauses, it catches a bend that is skipped or paused at twice.
        EXPECT_EQ(pausedSteps, bends * OwlPipe::kBendPauseFrames);
        EXPECT_FALSE(pipe->Travelling());
        // Further steps after arrival show that the callback isn't fired again.
        StepFixed(20);
        EXPECT_EQ(called, 1);
    }
}

TEST_F(OwlPipeTest, ASegmentWithoutAPictureForTheThemeKeepsItsOwnAndSaysSo)
{
    engine::SceneObject& object = world.CreateObject("segment");
    auto& renderer = object.AddComponent<engine::SpriteRenderer>();
    const engine::SpritePtr own = engine::SpriteLibrary::Get("owl_pipe/test_own");
    renderer.SetSprite(own);
    OwlPipeSegment& segment = object.AddComponent<OwlPipeSegment>();
    segment.m_Renderer = &renderer;
    segment.SetType(OwlPipeSegment::TYPE::VERTICAL);
    const engine::SpritePtr hive = engine::SpriteLibrary::Get("owl_pipe/test_hive");
    // The first entry fits the theme but not the type, so choosing by theme alone would show the
    // wrong picture for this vertical segment.
    segment.m_SegmentSprites = {{engine::SpriteLibrary::Get("owl_pipe/test_h"), OwlPipeSegment::TYPE::HORIZONTAL, ThemeId::HIVE},
                                {hive, OwlPipeSegment::TYPE::VERTICAL, ThemeId::HIVE}};
    engine::LogCapture log;
    segment.Init(ThemeId::WATER);
    EXPECT_EQ(renderer.GetSprite(), own);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "owl pipe: segment 2 has no picture for theme WATER"));
    // The same segment is initialised again: a theme without a picture doesn't stop a later one
    // from being applied.
    segment.Init(ThemeId::HIVE);
    EXPECT_EQ(renderer.GetSprite(), hive);
}

TEST_F(OwlPipeTest, ATemplateWithoutSegmentsMakesNoPipe)
{
    // Registering under the shipped name puts this builder in its place. It makes a pipe whose
    // segment parent has no children.
    engine::Templates::Register(std::string(OwlPipe::kTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        OwlPipe& pipe = root.AddComponent<OwlPipe>();
        pipe.m_SegmentParent = &root.CreateChild("segments");
    });
    engine::LogCapture log;
    EXPECT_EQ(OwlPipe::SpawnOwlPipe(SideRoom(false)), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "has no segments"));
    // A failed spawn must leave no pipe recorded on the stage.
    EXPECT_EQ(stage->m_OwlPipeInstance.Get(), nullptr);
    OwlInstall::RegisterTemplates();   // the shipped builder back for the tests after
}

} // namespace
