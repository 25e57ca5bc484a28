// Loading by address: handles with progress, waiting and release; text assets; bad and missing files.
#include <unistd.h>

#include <future>
#include <stdexcept>

#include "DataFolder.hpp"
#include "engine/assets/Assets.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/ImageIo.hpp"

using namespace engine;

// Drives the asset loaders and the sprite library against files written into the fixture's data
// folder. The load tests follow a handle from its start through progress and waiting to release,
// or to a failure that gives a null result. The file tests write good, broken and missing files,
// load them by address without extension, and read a captured log to see that errors name the
// file. Load mode, sprite library and log are shared state, so the order of calls within a test
// matters.
class AssetsTest : public test::DataFolderTest {};

TEST_F(AssetsTest, HandleReportsProgressWaitsAndReleases)
{
    std::promise<void> halfway;
    std::promise<void> proceed;
    // A shared_future can be copied, so the loader lambda that captures it stays copyable; a plain
    // future would make it move-only.
    std::shared_future<void> go = proceed.get_future().share();
    AssetHandle<void> h = Assets::LoadAsync([&halfway, go](std::function<void(float)> progress) {
        progress(0.5f);
        // Signalled after the progress report, so once the test wakes it must see 0.5. The
        // reference to halfway stays valid because the test waits for the load before it returns.
        halfway.set_value();
        go.wait();
        return std::static_pointer_cast<void>(std::make_shared<int>(42));
    });
    EXPECT_TRUE(h.IsValid());
    halfway.get_future().wait();
    EXPECT_FALSE(h.IsDone());
    EXPECT_FLOAT_EQ(h.Progress(), 0.5f);
    EXPECT_EQ(h.Result(), nullptr) << "no result before the end";
    // Has to come before WaitForCompletion: the loader is blocked on this promise, and waiting
    // first would hang the test for good.
    proceed.set_value();
    auto result = h.WaitForCompletion();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(*std::static_pointer_cast<const int>(result), 42);
    EXPECT_TRUE(h.IsDone());
    EXPECT_TRUE(h.Succeeded());
    EXPECT_FLOAT_EQ(h.Progress(), 1.0f);

    // Taken before the release, so two handles refer to one load; releasing h must empty h alone.
    AssetHandle<void> copy = h;
    h.Release();
    EXPECT_FALSE(h.IsValid());
    EXPECT_FALSE(h.IsDone());
    // An empty handle answers null at once instead of blocking.
    EXPECT_EQ(h.WaitForCompletion(), nullptr);
    EXPECT_TRUE(copy.IsDone()) << "a copy keeps its hold";
    EXPECT_EQ(*std::static_pointer_cast<const int>(result), 42) << "results outlive the handle";
}

// Inline loads (replayed runs) are done, with their result or their failure, when the call returns.
TEST_F(AssetsTest, InlineLoadsAreDoneWhenStarted)
{
    Assets::SetLoadInline(true);
    AssetHandle<void> ok = Assets::LoadAsync([](std::function<void(float)>) {
        return std::static_pointer_cast<void>(std::make_shared<int>(7));
    });
    // The return type is spelled out because a body that only throws would be deduced to return
    // void.
    AssetHandle<void> broken = Assets::LoadAsync([](std::function<void(float)>) -> std::shared_ptr<void> {
        throw std::runtime_error("no such atlas");
    });
    // Switched back before the checks, since a failing ASSERT leaves the test early and would
    // otherwise leave inline loading on for the tests that follow.
    Assets::SetLoadInline(false);
    EXPECT_TRUE(ok.IsDone());
    EXPECT_TRUE(ok.Succeeded());
    EXPECT_FLOAT_EQ(ok.Progress(), 1.0f);
    ASSERT_NE(ok.Result(), nullptr);
    EXPECT_EQ(*std::static_pointer_cast<const int>(ok.Result()), 7);
    EXPECT_TRUE(broken.IsDone());
    EXPECT_FALSE(broken.Succeeded());
    // The loader's exception ends as a failed handle with a null result; it does not come out of
    // the wait.
    EXPECT_EQ(broken.WaitForCompletion(), nullptr);
}

TEST_F(AssetsTest, TextByAddressAndEveryTextOfAFolder)
{
    // b is written before a, so the order a, b expected below is not just the order of writing.
    Write("levels/patterns/b.xml", "<b/>");
    Write("levels/patterns/a.txt", "alpha");
    Write("levels/patterns/pic.png", "not text");
    Write("levels/patterns/deeper/c.xml", "<c/>");
    Write("catalogues/items.json", R"({"version": 1, "items": [1, 2]})");

    // The address has no extension; the loader finds a.txt and reports the full relative path with
    // it.
    auto a = Assets::LoadText("levels/patterns/a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text, "alpha");
    EXPECT_EQ(a->name, "a");
    EXPECT_EQ(a->path, "levels/patterns/a.txt");

    auto all = Assets::LoadAllText("levels/patterns/");
    ASSERT_EQ(all.size(), 2u) << "direct children only, pictures left out";
    EXPECT_EQ(all[0].name, "a");
    EXPECT_EQ(all[1].name, "b");

    auto h = Assets::LoadJsonAsync("catalogues/items");
    auto doc = h.WaitForCompletion();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ((*doc)["items"].Size(), 2u);
}

TEST_F(AssetsTest, MissingAndCorruptFilesAreLoggedByName)
{
    Write("catalogues/broken.json", "{ not json");
    // Must exist before the loads, as it is what the checks below read their messages from.
    LogCapture log;
    auto missing = Assets::LoadTextAsync("levels/nowhere");
    // Waiting makes the load finish, so its error is in the log before the log is searched.
    missing.WaitForCompletion();
    EXPECT_TRUE(missing.IsDone());
    EXPECT_FALSE(missing.Succeeded());
    EXPECT_EQ(missing.Result(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "levels/nowhere"));

    // Here a file does exist, so the message is expected to name it with its extension, unlike the
    // missing address above.
    EXPECT_FALSE(Assets::LoadJson("catalogues/broken"));
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "broken.json"));

    EXPECT_FALSE(Assets::LoadText("../outside")) << "no escape from the data folder";
    EXPECT_TRUE(Assets::LoadAllText("no/such/folder").empty());
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "no/such/folder"));
}

TEST_F(AssetsTest, SpritesComeFromPngsAtlasesOrPlaceholders)
{
    Image img;
    img.width = 4;
    img.height = 2;
    img.Fill({0, 0, 1});
    img.SetPixel(0, 0, {1, 0, 0});   // top-left
    ASSERT_TRUE(ImageIo::WritePng(m_Dir / "art/hero.png", img));
    ASSERT_TRUE(ImageIo::WritePng(m_Dir / "art/sheet.png", img));
    // The sheet is 4 wide. 'left' spans columns 0 to 2 and fits; 'bad' would run from 3 to 3 + 5 =
    // 8, so it is refused and logged by name while its neighbour still loads.
    Write("art/sheet.json", R"({"sprites": [{"name": "left", "rect": [0, 0, 2, 2], "pivot": [0, 0]},
                                            {"name": "bad", "rect": [3, 0, 5, 2]}]})");
    Write("art/crate.json", R"({"size": [24, 8], "pivot": [0.5, 0], "color": "#ff8000"})");
    Write("art/corrupt.png", "this is no png");

    LogCapture log;
    SpritePtr hero = Assets::LoadSpriteAsync("hero").WaitForCompletion();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->texture->Width(), 4);
    // u = 0.1 * 4 = 0.4 falls in column 0 and v = 0.9 * 2 = 1.8 in the upper row, which is the red
    // pixel set at (0, 0).
    EXPECT_EQ(hero->texture->Sample({0.1f, 0.9f}), (Color{1, 0, 0})) << "v points up: the top row is at v = 1";

    // No file is called left; the name is found among the sprites listed in sheet.json.
    SpritePtr left = SpriteLibrary::Get("left");
    EXPECT_EQ(left->rect, (Rect{0, 0, 2, 2}));
    EXPECT_EQ(left->texture->Width(), 4) << "shares the atlas texture";
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "'bad'"));

    SpritePtr crate = SpriteLibrary::Get("crate");
    EXPECT_EQ(crate->Size(), Vec2(24, 8));
    EXPECT_EQ(crate->pivot, Vec2(0.5f, 0));

    SpritePtr corrupt = SpriteLibrary::Get("corrupt");
    ASSERT_NE(corrupt, nullptr);
    EXPECT_GT(corrupt->texture->Width(), 0) << "a placeholder in its place";
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "corrupt.png"));

    SpritePtr unknown = SpriteLibrary::Get("never drawn");
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->Size(), Vec2(16, 16));
    EXPECT_EQ(SpriteLibrary::Get("never drawn"), unknown) << "made once";
}

// The art folder holds thousands of descriptions: a name's own file is read when it is asked for,
// and the whole folder only for a name nothing else answers (it may be an atlas's sprite).
TEST_F(AssetsTest, ADescriptionIsReadByItsNameAndTheFolderOnlyForAnUnknownName)
{
    Write("art/crate.json", R"({"size": [24, 8], "pivot": [0.5, 0]})");
    Write("art/broken.json", "{ not json");
    ASSERT_TRUE(ImageIo::WritePng(m_Dir / "art/sheet.png", [] {
        Image img;
        img.width = img.height = 4;
        img.Fill({1, 1, 1});
        return img;
    }()));
    Write("art/sheet.json", R"({"sprites": [{"name": "corner", "rect": [0, 0, 2, 2]}]})");
    LogCapture log;
    EXPECT_EQ(SpriteLibrary::Get("crate")->Size(), Vec2(24, 8));
    EXPECT_TRUE(SpriteLibrary::Has("crate"));
    // The captured log keeps its messages, so both checks for silence have to come before broken
    // itself is asked for.
    EXPECT_FALSE(log.Contains(LogLevel::ERROR, "broken.json")) << "the other files are not read for a described name";
    // The file counts rects from the top, the sprite from the bottom: height 4 - y 0 - rect height
    // 2 gives y = 2.
    EXPECT_EQ(SpriteLibrary::Get("corner")->rect, (Rect{0, 2, 2, 2})) << "an atlas's sprite is still found";
    EXPECT_FALSE(log.Contains(LogLevel::ERROR, "broken.json")) << "only the atlases are parsed for it";
    EXPECT_TRUE(SpriteLibrary::Get("broken") != nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "broken.json")) << "a broken description is named when asked for";
}

// Sprites asked for by the thousand answer from one look-up: a sprite registered again under the
// name, or the library cleared, is what the next ask gets.
TEST_F(AssetsTest, AnAnsweredSpriteGivesWayToOneRegisteredLaterOrAClear)
{
    SpritePtr first = SpriteLibrary::Get("drawn piece");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(SpriteLibrary::Get("drawn piece"), first);
    SpritePtr drawn = Sprite::Create(Texture::Create(2, 2));
    SpriteLibrary::Register("drawn piece", drawn);
    EXPECT_EQ(SpriteLibrary::Get("drawn piece"), drawn);
    // Asked twice, so that both the first answer after the registration and the remembered one are
    // the new sprite.
    EXPECT_EQ(SpriteLibrary::Get("drawn piece"), drawn);
    SpriteLibrary::Clear();
    SpritePtr again = SpriteLibrary::Get("drawn piece");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, drawn);
    // Compares pointers, not pixels: a placeholder made again for the same name is still a new
    // object.
    EXPECT_NE(again, first);
    EXPECT_EQ(SpriteLibrary::Get("drawn piece"), again);
}
