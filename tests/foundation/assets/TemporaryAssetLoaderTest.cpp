/*
 * Exercises the loader that turns asset ids into loaded catalogues, through its static calls and
 * the fixture's one loader object. An asynchronous request reads in the background and is built in
 * the loader's next frame, while GetAsset finishes the load before it returns. Each LoadAssetAsync
 * adds a user and each UnloadAsset takes one away, and the asset is released when none is left.
 * Many checks compare log text, so the wording of the loader's messages is part of what is tested.
 */
#include "CatalogueFixture.hpp"
#include "engine/assets/Assets.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "foundation/assets/ThemeCatalogue.hpp"

using namespace catalogue_test;

namespace {
// Wraps the text in the colour markup the loader puts round its debug lines, so a match covers the
// tags as well as the words.
std::string Green(const std::string& text) { return "<color=#72b36f>" + text + "</color>"; }

class TemporaryAssetLoaderTest : public CatalogueFixture {
protected:
    void SetUp() override
    {
        // The request and load messages appear only with this on; the tests that look for them
        // depend on it.
        loader.debug = true;
        WriteCatalogue(ASSET_ID::BUNDLE_SHARED, EmptySharedCatalogue("BUNDLE_SHARED"));
        WriteCatalogue(ASSET_ID::BUNDLE_MUSHROOM, EmptySharedCatalogue("BUNDLE_MUSHROOM"));
    }
};
} // namespace

TEST_F(TemporaryAssetLoaderTest, AsyncLoadFinishesNextFrameAndRepeatsOnlyLog)
{
    engine::LogCapture log;
    auto h = TemporaryAssetLoader::LoadAssetAsync<ThemeCatalogue>(ASSET_ID::BUNDLE_SHARED, true);
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(h->IsValid());
    EXPECT_FALSE(h->IsDone());
    EXPECT_FALSE(TemporaryAssetLoader::IsAssetLoaded(ASSET_ID::BUNDLE_SHARED));
    EXPECT_TRUE(log.Contains(Green("Load asset async BUNDLE_SHARED requested.")));
    EXPECT_TRUE(log.Contains(Green("Asset BUNDLE_SHARED was not loading, starting load.")));

    // A repeated request gives back the same handle, so everyone waiting on an asset sees the same
    // load finish.
    EXPECT_EQ(TemporaryAssetLoader::LoadAssetAsync<ThemeCatalogue>(ASSET_ID::BUNDLE_SHARED), h);
    EXPECT_TRUE(log.Contains(Green("Asset BUNDLE_SHARED was already loading.")));

    engine::Assets::WaitAll();
    EXPECT_FALSE(h->IsDone());   // read in the background, built in the loader's next frame
    RunFrame(0.02);
    EXPECT_TRUE(h->IsDone());
    EXPECT_TRUE(h->Succeeded());
    EXPECT_TRUE(TemporaryAssetLoader::IsAssetLoaded(ASSET_ID::BUNDLE_SHARED));
    EXPECT_EQ(TemporaryAssetLoader::LoadAssetAsync<ThemeCatalogue>(ASSET_ID::BUNDLE_SHARED), h);
    EXPECT_TRUE(log.Contains(Green("Asset BUNDLE_SHARED was already loaded.")));
    EXPECT_EQ(h->Result<ThemeCatalogue>()->Name(), "BUNDLE_SHARED");
    // Three requests were made, while loading not yet begun, under way and finished, and just the
    // first started a load.
    EXPECT_EQ(log.Count("was not loading"), 1);
}

TEST_F(TemporaryAssetLoaderTest, GetAssetJoinsTheRunningLoad)
{
    engine::LogCapture log;
    auto h = TemporaryAssetLoader::LoadAssetAsync<ThemeCatalogue>(ASSET_ID::BUNDLE_MUSHROOM);
    // No frame is run between the two calls: GetAsset brings the running load to its end itself,
    // which is why the earlier handle is done and holds the same object.
    auto cat = TemporaryAssetLoader::GetAsset<ThemeCatalogue>(ASSET_ID::BUNDLE_MUSHROOM, true);
    ASSERT_NE(cat, nullptr);
    EXPECT_TRUE(log.Contains(Green("Asset BUNDLE_MUSHROOM requested.")));
    EXPECT_TRUE(h->IsDone());
    EXPECT_EQ(h->Result<ThemeCatalogue>(), cat);
    EXPECT_EQ(log.Count("was not loading"), 1);
    // GetAsset alone reads without becoming a user.
    EXPECT_EQ(TemporaryAssetLoader::UserCount(ASSET_ID::BUNDLE_MUSHROOM), 1);
}

TEST_F(TemporaryAssetLoaderTest, UnloadReleasesOnlyWhenTheLastUserLetsGo)
{
    engine::LogCapture log;
    TemporaryAssetLoader::LoadAssetAsync<ThemeCatalogue>(ASSET_ID::BUNDLE_SHARED);   // boot screen
    TemporaryAssetLoader::LoadAssetAsync<ThemeCatalogue>(ASSET_ID::BUNDLE_SHARED);   // a sequence
    // The two requests above make two users and this call adds none, so the count goes from 2 to 1
    // to 0 over the two unloads below.
    auto held = TemporaryAssetLoader::GetAsset<ThemeCatalogue>(ASSET_ID::BUNDLE_SHARED);
    ASSERT_NE(held, nullptr);

    TemporaryAssetLoader::UnloadAsset(ASSET_ID::BUNDLE_SHARED);
    EXPECT_TRUE(log.Contains(Green("Unload asset BUNDLE_SHARED requested.")));
    EXPECT_TRUE(TemporaryAssetLoader::IsAssetLoaded(ASSET_ID::BUNDLE_SHARED));
    EXPECT_EQ(TemporaryAssetLoader::UserCount(ASSET_ID::BUNDLE_SHARED), 1);

    TemporaryAssetLoader::UnloadAsset(ASSET_ID::BUNDLE_SHARED);
    EXPECT_FALSE(TemporaryAssetLoader::IsAssetLoaded(ASSET_ID::BUNDLE_SHARED));
    // The loader gives up its own reference, while the one held here keeps the catalogue alive.
    EXPECT_EQ(held->Name(), "BUNDLE_SHARED");   // what a caller holds stays valid

    // Released: the next request loads again.
    log.Clear();
    EXPECT_NE(TemporaryAssetLoader::GetAsset<ThemeCatalogue>(ASSET_ID::BUNDLE_SHARED), nullptr);
    EXPECT_TRUE(log.Contains("was not loading, starting load."));

    // Never loaded: only the request line.
    log.Clear();
    TemporaryAssetLoader::UnloadAsset(ASSET_ID::BUNDLE_MUSHROOM);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, Green("Unload asset BUNDLE_MUSHROOM requested."));
}

TEST_F(TemporaryAssetLoaderTest, FailedLoadsLogTheIdAndGiveNone)
{
    WriteCatalogue(ASSET_ID::BUNDLE_FOUNTAIN, "{ not json");
    loader.AddAsset(ASSET_ID::BUNDLE_HIVE, env.UserDir() / "missing.json");
    struct Case { ASSET_ID id; const char* name; };
    // Three ways to fail: a file that isn't valid JSON, an address whose file is missing, and an
    // id with no address.
    const Case cases[] = {{ASSET_ID::BUNDLE_FOUNTAIN, "BUNDLE_FOUNTAIN"},
                          {ASSET_ID::BUNDLE_HIVE, "BUNDLE_HIVE"},
                          {ASSET_ID::BUNDLE_DLC_1_CRYSTAL_CORE, "BUNDLE_DLC_1_CRYSTAL_CORE"}};   // no address at all
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so an error from an earlier id can't satisfy the check.
        engine::LogCapture log;
        EXPECT_EQ(TemporaryAssetLoader::GetAsset<ThemeCatalogue>(c.id), nullptr);
        EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, c.name));
    }
    // An async failure still finishes, so nothing waits on it for ever.
    auto h = TemporaryAssetLoader::LoadAssetAsync<ThemeCatalogue>(ASSET_ID::BUNDLE_FOUNTAIN);
    ASSERT_NE(h, nullptr);
    // Already done without WaitAll or a frame, because GetAsset above has taken this id's load to
    // its failed end.
    EXPECT_TRUE(h->IsDone());
    EXPECT_FALSE(h->Succeeded());
    EXPECT_EQ(h->Result<ThemeCatalogue>(), nullptr);
}

TEST_F(TemporaryAssetLoaderTest, QuietWithoutDebugAndWithoutLoaderEveryCallGivesNone)
{
    loader.debug = false;
    {
        engine::LogCapture log;
        // Passing true here doesn't override the loader's own setting: with debug off the call
        // stays silent.
        TemporaryAssetLoader::LoadAssetAsync<ThemeCatalogue>(ASSET_ID::BUNDLE_SHARED, true);
        RunFrame(0.02);
        TemporaryAssetLoader::GetAsset<ThemeCatalogue>(ASSET_ID::BUNDLE_SHARED, true);
        TemporaryAssetLoader::UnloadAsset(ASSET_ID::BUNDLE_SHARED);
        EXPECT_TRUE(log.Lines().empty());
    }
    // Takes effect at once, unlike Destroy, so Instance() is null on the next line. The fixture's
    // loader reference must not be used after this.
    engine::DestroyImmediate(&loaderObject);
    EXPECT_EQ(TemporaryAssetLoader::Instance(), nullptr);
    engine::LogCapture log;
    EXPECT_EQ(TemporaryAssetLoader::GetAsset<ThemeCatalogue>(ASSET_ID::BUNDLE_SHARED), nullptr);
    EXPECT_FALSE(TemporaryAssetLoader::IsAssetLoaded(ASSET_ID::BUNDLE_SHARED));
    // Debug was off, yet the error is still logged: failures are reported regardless of that
    // setting.
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "BUNDLE_SHARED"));
}

TEST_F(TemporaryAssetLoaderTest, IdNamesAndAddressTableOfTheGame)
{
    // Fixes the numeric values, so inserting or reordering enumerators ahead of these ids fails
    // the test.
    EXPECT_EQ(static_cast<int>(ASSET_ID::BUNDLE_SHARED), 34);
    EXPECT_EQ(static_cast<int>(ASSET_ID::BUNDLE_DLC_1_SHARED), 43);
    EXPECT_EQ(static_cast<int>(ASSET_ID::BUNDLE_DLC_2_SHARED), 52);
    EXPECT_EQ(static_cast<int>(ASSET_ID::RIDUR_FLYBY_SMELT_AMBUSH), 69);
    // Goes to the name and back for each value from 0 up to the count, which fails if a name is
    // missing or shared by two ids.
    for (int i = 0; i < TemporaryAssetLoader::kAssetIdCount; ++i) {
        const auto id = static_cast<ASSET_ID>(i);
        EXPECT_EQ(TemporaryAssetLoader::AssetIdFromName(TemporaryAssetLoader::AssetIdName(id)), id);
    }

    engine::SceneObject& obj = world.CreateObject("table loader");
    // A second loader gives way to the first.
    obj.AddComponent<TemporaryAssetLoader>();
    RunFrame(0.02);
    EXPECT_EQ(TemporaryAssetLoader::Instance(), &loader);

    // One good entry, one unknown id and one address that climbs out of its folder. The bad ones
    // are logged and the load still returns true; a missing table file returns false.
    const std::string bad = R"({"version":1,"assets":[
        {"id":"BUNDLE_SHARED","address":"catalogues/bundle_shared.json"},
        {"id":"NOT_AN_ID","address":"x.json"},
        {"id":"BUNDLE_HIVE","address":"../outside.json"}]})";
    engine::LogCapture log;
    TemporaryAssetLoader fresh;
    EXPECT_TRUE(fresh.LoadAssetTable(WriteFile("table.json", bad)));
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "NOT_AN_ID"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "../outside.json"));
    EXPECT_FALSE(fresh.LoadAssetTable(env.UserDir() / "no_table.json"));
}
