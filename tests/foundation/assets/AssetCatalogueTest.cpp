/*
 * Writes small catalogue files, initialises an AssetCatalogue from them and checks how shared,
 * downloadable and theme entries are merged, looked up and swapped when the theme changes. The
 * files must be in place before initialisation, which is why SetUp writes them and each test
 * initialises afterwards. Other cases read a single ThemeCatalogue from JSON, where bad entries
 * are logged by name and the rest stays usable. The closing case loads the game's own data and
 * follows it through to the shared object pool.
 */
#include "CatalogueFixture.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "foundation/assets/ObjectPool.hpp"

using namespace catalogue_test;

namespace {
// Joins the pieces as raw text without escaping. The objects and enemies arguments must already be
// quoted and comma-separated, or empty for an empty list, and extra must start with its own comma
// because it follows the closing bracket of the categories.
std::string Catalogue(const std::string& name, bool specific, const std::string& theme, const std::string& objects,
                      const std::string& enemies, const std::string& extra = "")
{
    return R"({"version":1,"name":")" + name + R"(","themeSpecific":)" + (specific ? "true" : "false") +
           R"(,"theme":")" + theme + R"(","categories":[{"id":"Objects","templates":[)" + objects +
           R"(]},{"id":"Enemies","templates":[)" + enemies + "]}]" + extra + "}";
}

// Same names and order as AssetCatalogue::kGemTemplates, which the merge test uses to build its
// expected list; the last one is index 8.
const char* kGems = R"("Gem_new1","Gem_new2","Gem_new3","Gem_big_1","Gem_big_2","Gem_big_force_cog","Gem_genie","Gem_big_genie","Gem_giant_genie")";

class AssetCatalogueTest : public CatalogueFixture {
protected:
    // The overlaps are deliberate: "Lamp" is both shared and downloadable, and "Shared crate" is
    // both shared and in the mushroom theme. They give the merge two duplicates to resolve.
    void SetUp() override
    {
        WriteCatalogue(ASSET_ID::BUNDLE_SHARED,
                       Catalogue("BUNDLE_SHARED", false, "MUSHROOM", std::string(R"("Lamp","Shared crate",)") + kGems,
                                 R"("Walker")"));
        // Comes before the DLC 1 catalogue is written, so that the filled one has the last word.
        WriteEmptyDownloadableCatalogues();
        WriteCatalogue(ASSET_ID::BUNDLE_DLC_1_SHARED,
                       Catalogue("BUNDLE_DLC_1_SHARED", false, "MUSHROOM", R"("Lamp","Dlc lamp")", ""));
        const std::string tileSet = R"(,"themeTileSet":{"name":"THEME_NAME","diggableTileSets":["dirt a"]})";
        WriteCatalogue(ASSET_ID::BUNDLE_MUSHROOM,
                       Catalogue("BUNDLE_MUSHROOM", true, "MUSHROOM", R"("Shared crate","Mushroom cap")", R"("Spore")", tileSet));
        WriteCatalogue(ASSET_ID::BUNDLE_SMELT,
                       Catalogue("BUNDLE_SMELT", true, "SMELT_WORKS", R"("Anvil")", "", tileSet));
        WriteCatalogue(ASSET_ID::BUNDLE_HIVE, Catalogue("BUNDLE_HIVE", true, "HIVE", R"("Comb")", R"("Bee")", tileSet));
    }
};
} // namespace

TEST_F(AssetCatalogueTest, MergesSharedDownloadableThenThemeWithFirstNameWinning)
{
    AssetCatalogue& c = InitialiseAssetCatalogue();
    // Initialising already brings in the mushroom theme. A repeated name keeps the place of its
    // first appearance, so "Lamp" stays at the front and isn't listed again before "Dlc lamp".
    std::vector<std::string> expected = {"Lamp", "Shared crate"};
    for (std::string_view g : AssetCatalogue::kGemTemplates) expected.emplace_back(g);
    expected.push_back("Dlc lamp");
    expected.push_back("Mushroom cap");
    EXPECT_EQ(c.GetAllObjects(), expected);
    EXPECT_EQ(c.GetAllEnemies(), (std::vector<std::string>{"Walker", "Spore"}));
    EXPECT_TRUE(c.HasObject("Mushroom cap"));
    EXPECT_EQ(c.GetObject("Lamp"), "Lamp");
    EXPECT_EQ(c.m_Gems_prefabs[8], "Gem_giant_genie");
    // The merged list has 2 + 9 + 1 + 1 = 13 names, while the category holds 11 + 2 + 2 = 15
    // entries, counting the second "Lamp" and the second "Shared crate".
    EXPECT_EQ(c.GetAssetDataCategory("Objects")->m_Assets.size(), expected.size() + 2);   // lists keep duplicates

    // A theme change replaces the previous theme's entries instead of adding to them.
    c.UpdateForTheme(ThemeId::HIVE);
    EXPECT_FALSE(c.HasObject("Mushroom cap"));
    EXPECT_TRUE(c.HasObject("Comb"));
    EXPECT_TRUE(c.HasEnemy("Bee"));
    EXPECT_FALSE(c.HasEnemy("Spore"));
}

TEST_F(AssetCatalogueTest, MissingNamesRaiseAnErrorNamingThem)
{
    AssetCatalogue& c = InitialiseAssetCatalogue();
    // Caught by hand because the message has to be inspected; FAIL covers the case where nothing
    // is thrown.
    try {
        c.GetObject("Nothing here");
        FAIL() << "expected an error";
    } catch (const engine::EngineError& e) {
        EXPECT_NE(std::string(e.what()).find("'Nothing here'"), std::string::npos);
    }
    // "Lamp" exists, but as an object: enemies are looked up separately.
    EXPECT_THROW(c.GetEnemy("Lamp"), engine::EngineError);
    engine::LogCapture log;
    // An unknown category is milder than an unknown name: it gives null and a logged error, with
    // no exception.
    EXPECT_EQ(c.GetAssetDataCategory("Weapons"), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "Weapons"));
}

TEST_F(AssetCatalogueTest, KeepsOnlyTheCurrentThemesTileSet)
{
    AssetCatalogue& c = InitialiseAssetCatalogue();
    int prepared = 0;
    // Subscribed after initialisation, so the mushroom tile set isn't counted and the two theme
    // changes below give exactly 2.
    engine::ScopedEventHandler<ThemeTileSet&> h(AssetCatalogue::PrepareThemeTileSet(), [&](ThemeTileSet& t) {
        ++prepared;
        EXPECT_EQ(t.diggableTileSets, std::vector<std::string>{"dirt a"});
    });
    c.UpdateForTheme(ThemeId::SMELT_WORKS);
    EXPECT_TRUE(c.m_ThemeTileSets[1].filled);
    c.UpdateForTheme(ThemeId::HIVE);
    // Slots are indexed by theme number. Slot 1 was filled a moment ago and must be empty again
    // now that HIVE, number 3, is current.
    for (int i = 0; i < kThemeCount; ++i) EXPECT_EQ(c.m_ThemeTileSets[static_cast<size_t>(i)].filled, i == 3) << i;
    EXPECT_EQ(c.m_ThemeTileSets[3].ID, ThemeId::HIVE);
    EXPECT_EQ(c.m_ThemeTileSets[3].name, "THEME_NAME");
    EXPECT_EQ(prepared, 2);
}

TEST_F(AssetCatalogueTest, ChunkHistoryKeepsThreeRunsNewestFirst)
{
    AssetCatalogue& c = InitialiseAssetCatalogue();
    ASSERT_EQ(c.RecentlyUsedChunks.size(), 1u);
    // Each call puts an empty run at the front, which is then given a name. After four rounds the
    // list reads run4, run3, run2: the initial entry and run1 have dropped off the end.
    for (int run = 1; run <= 4; ++run) {
        c.AddRunToUsedChunks(false);
        EXPECT_TRUE(c.RecentlyUsedChunks.front().chunks.empty());
        c.RecentlyUsedChunks.front().chunks.push_back("run" + std::to_string(run));
    }
    ASSERT_EQ(c.RecentlyUsedChunks.size(), 3u);
    EXPECT_EQ(c.RecentlyUsedChunks[0].chunks.front(), "run4");
    EXPECT_EQ(c.RecentlyUsedChunks[2].chunks.front(), "run2");
    // Passing true discards the history and leaves a single entry, as at the start.
    c.AddRunToUsedChunks(true);
    EXPECT_EQ(c.RecentlyUsedChunks.size(), 1u);
}

TEST_F(AssetCatalogueTest, ThemeCatalogueIdsAndTagIndices)
{
    struct Case { int theme; ASSET_ID id; };
    // Numbers outside the known themes, here 7 and -1, fall back to the mushroom catalogue.
    const Case cases[] = {{0, ASSET_ID::BUNDLE_MUSHROOM}, {1, ASSET_ID::BUNDLE_SMELT}, {2, ASSET_ID::BUNDLE_FOUNTAIN},
                          {3, ASSET_ID::BUNDLE_HIVE}, {6, ASSET_ID::BUNDLE_CRYSTAL_CORE}, {7, ASSET_ID::BUNDLE_MUSHROOM},
                          {-1, ASSET_ID::BUNDLE_MUSHROOM}};
    for (const Case& c : cases) EXPECT_EQ(ThemeCatalogue::GetAssetIDFromThemeID(c.theme), c.id) << c.theme;

    auto hive = ThemeCatalogue::FromJson(
        R"({"version":1,"theme":"HIVE","pooledObjects":[{"name":"a","variants":["x"]}]})", "inline");
    ASSERT_NE(hive, nullptr);
    // The JSON leaves out themeSpecific and total, so this also pins their defaults: the catalogue
    // counts as theme specific and takes HIVE's number 3 as its tag, and the pooled object gets a
    // total of 1.
    EXPECT_EQ(hive->GetTagIndex(), 3);
    EXPECT_EQ(hive->GetAllObjectPrefs().at(0).tagIndex, 3);
    EXPECT_EQ(hive->GetAllObjectPrefs().at(0).total, 1);
    auto shared = ThemeCatalogue::FromJson(
        R"({"version":1,"theme":"HIVE","themeSpecific":false,"pooledObjects":[{"name":"a","variants":["x"]}]})", "inline");
    // A catalogue that isn't theme specific tags its objects -1, even though it names a theme.
    EXPECT_EQ(shared->GetAllObjectPrefs().at(0).tagIndex, -1);
}

TEST_F(AssetCatalogueTest, BadCatalogueDataIsReportedAndSkipped)
{
    struct Case { const char* json; const char* expect; bool usable; };
    // Only a root that isn't an object gives no catalogue at all. In the other cases, an
    // unsupported version included, the problem is logged and a catalogue still comes back.
    // Entries are numbered from 0, so the stray 3 after "a" is reported as "entry 1".
    const Case cases[] = {
        {"[1,2]", "malformed", false},
        {R"({"version":9,"categories":[]})", "version 9", true},
        {R"({"theme":"SWAMP"})", "'SWAMP'", true},
        {R"({"categories":[{"id":"Objects","templates":["a",3]}]})", "entry 1", true},
        {R"({"pooledObjects":[{"name":"p","variants":[]}]})", "no variants", true},
        {R"({"pooledObjects":[{"name":"p","total":-2,"variants":["v"]}]})", "total -2", true},
        {R"({"pooledObjects":[{"name":"p","variants":["v"]},{"name":"p","variants":["w"]}]})", "listed twice", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        engine::LogCapture log;
        auto cat = ThemeCatalogue::FromJson(c.json, "bad.json");
        EXPECT_EQ(cat != nullptr, c.usable);
        EXPECT_TRUE(log.Contains(c.expect));
        if (cat) {
            // Both categories exist even when the JSON names neither, as in the "SWAMP" case, so a
            // usable catalogue has no null lists for them.
            EXPECT_NE(cat->GetAllAssets("Objects"), nullptr);
            EXPECT_NE(cat->GetAllAssets("Enemies"), nullptr);
        }
    }
}

TEST_F(AssetCatalogueTest, LoadReportsEveryUnregisteredTemplateByName)
{
    RegisterPlain("known template");
    const std::string json = Catalogue("CHECKED", false, "MUSHROOM", R"("known template","unknown one","Enemy_walker")", R"("unknown two","Enemy_flyer")",
                                       R"(,"pooledObjects":[{"name":"p","variants":["known template","unknown three"]}])");
    engine::LogCapture log;
    auto cat = ThemeCatalogue::LoadAsset(WriteFile("checked.json", json));
    ASSERT_NE(cat, nullptr);
    // Names come back in reading order: objects, enemies, then pooled variants. The registered
    // template is left out wherever it appears, both in the category and in the pool.
    EXPECT_EQ(cat->ReportUnregisteredTemplates(),
              (std::vector<std::string>{"unknown one", "unknown two", "unknown three"}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::WARNING, "'unknown one'"));
    EXPECT_FALSE(log.Contains("'known template'"));
    EXPECT_FALSE(log.Contains("Enemy_")) << "room placeholders stand for the room's chosen enemies";
}

TEST_F(AssetCatalogueTest, GameCataloguesLoadAndNameTheManagers)
{
    // Must come before Initialise: the pool is fetched below as a live instance, and its name must
    // not be among the reported templates.
    ObjectPool::RegisterTemplate();
    engine::LogCapture log;
    ASSERT_TRUE(loader.LoadAssetTable(engine::Paths::DataPath() / TemporaryAssetLoader::kAssetTablePath));
    auto itemTable = AssetCatalogue::LoadAsset(engine::Paths::DataPath() / AssetCatalogue::kAssetPath);
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::ERROR), 0);
    // Separates the two phases. Whatever loading logged is dropped, so the 'Sound Manager' warning
    // checked below has to come from Initialise.
    log.Clear();
    itemTable->Initialise();
    AssetCatalogue& c = *AssetCatalogue::Instance();
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::ERROR), 0);
    for (const char* manager : {"Object Pool", "Sound Manager", "Main Camera", "Canvas transition", "Stage Controller"}) {
        EXPECT_TRUE(c.HasObject(manager)) << manager;
    }
    for (const std::string& gem : c.m_Gems_prefabs) EXPECT_FALSE(gem.empty());
    EXPECT_TRUE(c.m_ThemeTileSets[0].filled);
    // Templates later work will build are reported, the ones built here are not.
    EXPECT_TRUE(log.Contains(engine::LogLevel::WARNING, "'Sound Manager'"));
    EXPECT_FALSE(log.Contains("'Object Pool'"));
    // Effects every run hands out from the shared pool (a spitter's shot, a feather jump, a hit).
    ObjectPool* pool = ObjectPool::GetSharedInstance();
    ASSERT_NE(pool, nullptr);
    for (const char* effect : {"spitter effect", "smack effect", "dust puff", "death puff"}) {
        // Names in the pool carry a number at the end, so "dust puff" is looked up as "dust
        // puff0".
        EXPECT_TRUE(pool->objNames.count(std::string(effect) + "0")) << effect;
    }
}
