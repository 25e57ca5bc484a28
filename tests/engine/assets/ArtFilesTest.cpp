// A PNG under data/art replaces a generated picture of the same name, whichever way the game asks for
// it, and keeps the pivot and scale the game reads.
#include <functional>

#include "DataFolder.hpp"
#include "engine/assets/SpriteAtlas.hpp"
#include "engine/render/ImageIo.hpp"

using namespace engine;

namespace {
// Writes a PNG of one fixed colour into the fixture's art folder, asks the sprite or animation
// library for the same name, and checks that the PNG comes back with the expected pivot. Each
// table row holds the files to write and a callable that does the asking, so one loop covers
// plain, described, registered and clip-frame sprites. The libraries keep what they have loaded,
// so the loop clears them before each row.
const Color kArtFileColour = Color::FromBytes(12, 200, 180);

struct ArtFileCase {
    const char* route;
    const char* file;            // under art/, without ".png"
    const char* animationJson;   // written to animations/clip.json when set
    const char* description;     // written to art/<file>.json when set
    // Held as a callable so that the look-up runs after the loop has cleared the libraries and
    // written the files.
    std::function<SpritePtr()> ask;
    Vec2 pivot;
};
} // namespace

class ArtFileTest : public test::DataFolderTest {};

TEST_F(ArtFileTest, APngOfTheNameWinsOverEveryGeneratedPicture)
{
    const std::vector<ArtFileCase> cases = {
        {"plain sprite", "crate", nullptr, nullptr, [] { return SpriteLibrary::Get("crate"); }, {0.5f, 0.5f}},
        {"described sprite keeps its pivot", "items/gem 5", nullptr, R"({"size": [6, 6], "pivot": [0.5, 0], "shape": "gem"})",
         [] { return SpriteLibrary::Get("items/gem 5"); }, {0.5f, 0.0f}},
        {"sprite asked with the code's description", "door", nullptr, nullptr,
         [] {
             PlaceholderDesc desc;
             desc.width = 24;
             desc.pivot = {0.0f, 1.0f};
             return SpriteLibrary::Get("door", desc);
         },
         {0.0f, 1.0f}},
        {"picture drawn in code and registered", "glyph a", nullptr, nullptr,
         [] {
             Image drawn;
             drawn.width = drawn.height = 5;
             drawn.rgba.resize(5 * 5 * 4);
             drawn.Fill({1, 0, 1});
             // Registers a finished 5 by 5 sprite before asking; the Get after it must still show
             // the PNG, but with the pivot registered here.
             SpriteLibrary::Register("glyph a", SpriteAtlas::Placeholders().Add(drawn, {0.25f, 0.75f}, 2.0f, "glyph a"));
             return SpriteLibrary::Get("glyph a");
         },
         {0.25f, 0.75f}},
        {"frame of an authored clip", "walk_2", R"({"animations": [{"name": "walk", "frames": 4, "pivot": [0.5, 0]}]})", nullptr,
         [] { return AnimationLibrary::Find("walk")->frames[2]; }, {0.5f, 0.0f}},
        {"frame of a clip no file authors", "blink_0", nullptr, nullptr,
         [] { return AnimationLibrary::FindOrPlaceholder("blink", 3)->frames[0]; }, {0.5f, 0.5f}},
    };
    for (const ArtFileCase& c : cases) {
        SCOPED_TRACE(c.route);
        SpriteLibrary::Clear();
        AnimationLibrary::Clear();
        Image art;
        // 7 by 3 matches none of the sizes set in the table (6 by 6, 24 wide, 5 by 5), so the size
        // alone tells the PNG from a generated picture.
        art.width = 7;
        art.height = 3;
        art.rgba.resize(7 * 3 * 4);
        art.Fill(kArtFileColour);
        std::filesystem::create_directories((m_Dir / "art" / c.file).parent_path());
        ASSERT_TRUE(ImageIo::WritePng(m_Dir / "art" / (std::string(c.file) + ".png"), art));
        if (c.animationJson) Write("animations/clip.json", c.animationJson);
        if (c.description) Write("art/" + std::string(c.file) + ".json", c.description);

        SpritePtr sprite = c.ask();
        ASSERT_NE(sprite, nullptr);
        const Image shown = RegionImage(*sprite);
        // Asserted first, so that (3, 1), the middle pixel, lies inside the picture read below.
        ASSERT_EQ(shown.width, 7);
        ASSERT_EQ(shown.height, 3);
        EXPECT_EQ(shown.PixelAt(3, 1), kArtFileColour);
        EXPECT_EQ(sprite->pivot, c.pivot);
        // The blink row needs a folder where no file authors a clip. Removing a file that was not
        // written is no error.
        std::filesystem::remove(m_Dir / "animations/clip.json");
    }
}

TEST_F(ArtFileTest, OtherFramesOfAClipStayGeneratedBesideAReplacedOne)
{
    Image art;
    art.width = art.height = 4;
    art.rgba.resize(4 * 4 * 4);
    art.Fill(kArtFileColour);
    ASSERT_TRUE(ImageIo::WritePng(m_Dir / "art/blink_1.png", art));
    // Frame names count from 0, so blink_1 is frames[1], the middle one of three.
    AnimationClipPtr blink = AnimationLibrary::FindOrPlaceholder("blink", 3);
    ASSERT_EQ(blink->FrameCount(), 3);
    EXPECT_EQ(RegionImage(*blink->frames[1]).width, 4);
    EXPECT_EQ(blink->frames[0]->Size(), Vec2(16, 16));
    EXPECT_EQ(blink->frames[2]->Size(), Vec2(16, 16));
}
