// Named animations from JSON: frames, speed, loop, the next animation, placeholders and bad files.
#include "DataFolder.hpp"
#include "engine/assets/Placeholders.hpp"
#include "engine/assets/SpriteAtlas.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/ImageIo.hpp"

using namespace engine;

// Builds clips from animation JSON written into a test data folder and checks what a lookup by
// name gives back. The first lookup after a write is what loads the files, except where a test
// calls LoadAll itself so that a log capture is already listening. The last test goes without the
// folder and reads the game's own data, so it clears the library before and after to keep its
// clips apart from the other tests'.
class AnimationLibraryTest : public test::DataFolderTest {};

TEST_F(AnimationLibraryTest, LoadsClipsWithFramesSpeedLoopAndNext)
{
    Write("animations/hero.json", R"({"version": 1, "animations": [
        {"name": "dig", "frames": 23, "fps": 25, "loop": false, "next": "idle", "size": [20, 16]},
        {"name": "idle", "frames": 4, "fps": 8},
        {"name": "pose", "frameSprites": ["pose_a", "pose_b"], "fps": 2}]})");
    AnimationClipPtr dig = AnimationLibrary::Find("dig");
    ASSERT_NE(dig, nullptr);
    EXPECT_EQ(dig->FrameCount(), 23);
    EXPECT_FLOAT_EQ(dig->framesPerSecond, 25.0f);
    EXPECT_FALSE(dig->loop);
    EXPECT_EQ(dig->nextAnimation, "idle");
    EXPECT_EQ(dig->frames[0]->Size(), Vec2(20, 16));
    EXPECT_FLOAT_EQ(dig->DurationSeconds(), 23.0f / 25.0f);
    // Half a second at 25 fps is 12.5, cut down to frame 12; five seconds would be frame 125, held
    // at 22 because the clip does not loop.
    EXPECT_EQ(dig->FrameAt(0.5f), 12);
    EXPECT_EQ(dig->FrameAt(5.0f), 22) << "holds the last frame";

    AnimationClipPtr idle = AnimationLibrary::Find("idle");
    ASSERT_NE(idle, nullptr);
    // The entry has no "loop" field, so this is the default.
    EXPECT_TRUE(idle->loop);
    EXPECT_EQ(idle->FrameAt(0.5f), 0) << "4 frames at 8 fps wrap after half a second";
    EXPECT_EQ(AnimationLibrary::Find("pose")->FrameCount(), 2);
    EXPECT_EQ(AnimationLibrary::Names(), (std::vector<std::string>{"dig", "idle", "pose"}));
}

TEST_F(AnimationLibraryTest, PlaceholderFramesShowTheirIndexAndArtReplacesThem)
{
    Image art;
    // The art is 8 x 8 where the clip declares 16 x 16, so a width of 8 can only come from the
    // PNG; its file name is the clip's name and the zero-based frame number.
    art.width = art.height = 8;
    art.Fill({0, 1, 0});
    ASSERT_TRUE(ImageIo::WritePng(m_Dir / "art/walk_1.png", art));
    Write("animations/walk.json", R"({"animations": [{"name": "walk", "frames": 3, "size": [16, 16]}]})");
    AnimationClipPtr walk = AnimationLibrary::Find("walk");
    ASSERT_NE(walk, nullptr);
    ASSERT_EQ(walk->FrameCount(), 3);
    EXPECT_EQ(walk->frames[1]->texture->Width(), 8) << "the PNG of frame 1 is used";
    EXPECT_NE(RegionImage(*walk->frames[0]).rgba, RegionImage(*walk->frames[2]).rgba) << "each frame shows its index";
    EXPECT_EQ(walk->frames[0]->texture, walk->frames[2]->texture) << "generated frames share an atlas page";
}

TEST_F(AnimationLibraryTest, BadFilesAndEntriesAreLoggedAndSkipped)
{
    Write("animations/broken.json", "{ \"animations\": [ ");
    // Entry 0 is dropped for want of a name, yet entry 1 of the same file still loads, its -4
    // frames raised to 1.
    Write("animations/mixed.json", R"({"animations": [{"fps": 3}, {"name": "ok", "frames": -4}]})");
    LogCapture log;
    AnimationLibrary::LoadAll();
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "broken.json"));
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "entry 0 has no name"));
    AnimationClipPtr ok = AnimationLibrary::Find("ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->FrameCount(), 1);

    EXPECT_EQ(AnimationLibrary::Find("nothing"), nullptr);
    AnimationClipPtr ph = AnimationLibrary::FindOrPlaceholder("nothing", 6);
    ASSERT_NE(ph, nullptr);
    EXPECT_EQ(ph->FrameCount(), 6);
}

TEST(AnimationDataTest, EveryAnimationFileInTheGameDataLoadsCleanly)
{
    AnimationLibrary::Clear();
    LogCapture log;
    AnimationLibrary::LoadAll();
    EXPECT_EQ(log.CountAtLeast(LogLevel::WARNING), 0);
    EXPECT_TRUE(AnimationLibrary::Has("demo_walk"));
    AnimationLibrary::Clear();
}
