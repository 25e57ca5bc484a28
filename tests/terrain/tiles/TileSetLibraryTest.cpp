/*
 * Checks that TileSetLibrary hands out the right dirt and wall sets by theme and index or by name,
 * and that the sets' own look-up tables and kept sprites behave. Look-ups go through a shared
 * cache: the first reads a set, later ones return the same pointer, and Clear drops what was read,
 * so pointers from before it are dead afterwards. The failed look-ups tried here give null, and
 * repeating one adds no second log line. The last two tests build their dirt sets from JSON text
 * and do not touch the theme catalogue.
 */
#include <gtest/gtest.h>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Value.hpp"
#include "engine/testing/WorldTest.hpp"
#include "terrain/tiles/AutoTilingSet.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"
#include "terrain/tiles/TileSetLibrary.hpp"

namespace {

class TileSetLibraryTest : public engine::test::WorldTest {
protected:
    // The library's state is static and outlives a test. Clearing before and after gives each test
    // a fresh read and leaves none of its sets to the next.
    TileSetLibraryTest() { TileSetLibrary::Clear(); }
    ~TileSetLibraryTest() override { TileSetLibrary::Clear(); }
};

// The dirt sets level building asks for by theme and index, and the kind each must be.
TEST_F(TileSetLibraryTest, EveryThemeHasItsDirtSetsAtTheirIndices)
{
    struct Case {
        ThemeId theme;
        int index;
        DiggableTileSet::ID id;
    };
    // An index is a position in the theme's own list, so it has no fixed meaning across themes: 1
    // is MUSHDOOM for MUSHROOM, COAL for SMELT_WORKS and SPIKY for HIVE. Reordering a theme's list
    // would change the dirt that callers get by index.
    const Case cases[] = {
        {ThemeId::MUSHROOM, 0, DiggableTileSet::NORMAL},       {ThemeId::MUSHROOM, 1, DiggableTileSet::MUSHDOOM},
        {ThemeId::SMELT_WORKS, 0, DiggableTileSet::NORMAL},    {ThemeId::SMELT_WORKS, 1, DiggableTileSet::COAL},
        {ThemeId::SMELT_WORKS, 2, DiggableTileSet::ASH},       {ThemeId::WATER, 0, DiggableTileSet::NORMAL},
        {ThemeId::HIVE, 0, DiggableTileSet::NORMAL},           {ThemeId::HIVE, 1, DiggableTileSet::SPIKY},
        {ThemeId::MAGIC_LANDFILL, 0, DiggableTileSet::NORMAL}, {ThemeId::MAGIC_LANDFILL, 1, DiggableTileSet::MAGIC},
        {ThemeId::DK_CASTLE, 0, DiggableTileSet::NORMAL},      {ThemeId::DK_CASTLE, 1, DiggableTileSet::CELLS},
        {ThemeId::CHRYSTAL_CORE, 0, DiggableTileSet::NORMAL},  {ThemeId::CHRYSTAL_CORE, 1, DiggableTileSet::NORMAL},
    };
    // Capturing starts before the first look-up because that is when sets are read; the check
    // after the loop then covers those reads.
    engine::LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << ThemeIdName(c.theme) << " " << c.index);
        const DiggableTileSet* set = TileSetLibrary::ThemeDirt(c.theme, c.index);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->m_Id, c.id);
        EXPECT_FALSE(set->m_Tile_16_prefab.empty());
        EXPECT_FALSE(set->m_TextureName.empty());
        for (const char* border : {"flat side", "flat top", "flat bottom", "corner top", "corner bottom",
                                   "inside corner top", "inside corner bottom", "slope top", "slope bottom"}) {
            EXPECT_FALSE(set->BorderSprites(border).empty()) << border;
        }
    }
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::WARNING), 0);
}

TEST_F(TileSetLibraryTest, EveryThemeHasFiveWallSets)
{
    engine::LogCapture log;
    // Walks the theme values from 0 to kThemeCount - 1, so a theme added within that range needs
    // five wall sets as well.
    for (int t = 0; t < kThemeCount; ++t) {
        const ThemeId theme = static_cast<ThemeId>(t);
        for (int index = 0; index < 5; ++index) {
            SCOPED_TRACE(testing::Message() << ThemeIdName(theme) << " " << index);
            const AutoTilingSet* set = TileSetLibrary::ThemeWall(theme, index);
            ASSERT_NE(set, nullptr);
            // A default-built AutoTilingSet has a SIZE of 1, so 2 shows that the value came from
            // the set's data.
            EXPECT_EQ(set->SIZE, 2);
            EXPECT_FALSE(set->m_Tile_prefab.empty());
            EXPECT_FALSE(set->m_FillingSquare_prefab.empty());
            EXPECT_TRUE(set->HasBorderSprites("top"));
            // Sets 2 and 4 are back layers and 0, 1 and 3 front ones, except that DK_CASTLE has 3
            // at the back too, which leaves it 0 and 1 in front.
            const bool back = index == 2 || index == 4 || (theme == ThemeId::DK_CASTLE && index == 3);
            EXPECT_EQ(set->m_FrontLayer, !back);
        }
    }
    // This set is reached by its name and not through a theme and index.
    const AutoTilingSet* genie = TileSetLibrary::Wall(TileSetLibrary::kGenieBossWallSet);
    ASSERT_NE(genie, nullptr);
    EXPECT_EQ(genie->m_Name, "AutoTilingSet Genie Boss");
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::WARNING), 0);
}

TEST_F(TileSetLibraryTest, MissingEntriesLogOnceNamingSetThemeAndIndex)
{
    engine::LogCapture log;
    // The repeated call must give null again without a second line, so a failure is remembered
    // too. An index the theme does not list and a name without a file are reported in different
    // words.
    EXPECT_EQ(TileSetLibrary::ThemeDirt(ThemeId::WATER, 2), nullptr);
    EXPECT_EQ(TileSetLibrary::ThemeDirt(ThemeId::WATER, 2), nullptr);
    EXPECT_EQ(log.Count("dirt set index 2 of theme WATER: the theme catalogue lists none"), 1);
    EXPECT_EQ(TileSetLibrary::Wall("no such walls"), nullptr);
    EXPECT_EQ(TileSetLibrary::Wall("no such walls"), nullptr);
    EXPECT_EQ(log.Count("tile set \"no such walls\": no file"), 1);
}

// A theme's sets are answered from memory after the first look-up, and read afresh after a Clear
// (what was answered before is gone then: the sanitizer build reads the new one).
TEST_F(TileSetLibraryTest, ThemeSetsAnswerTheSameUntilAClearThenAFreshRead)
{
    const DiggableTileSet* dirt = TileSetLibrary::ThemeDirt(ThemeId::HIVE, 1);
    const AutoTilingSet* walls = TileSetLibrary::ThemeWall(ThemeId::HIVE, 2);
    ASSERT_NE(dirt, nullptr);
    ASSERT_NE(walls, nullptr);
    EXPECT_EQ(TileSetLibrary::ThemeDirt(ThemeId::HIVE, 1), dirt);
    EXPECT_EQ(TileSetLibrary::ThemeWall(ThemeId::HIVE, 2), walls);
    // Look-ups by name and by theme must end at the same object, not at two copies of one set.
    EXPECT_EQ(TileSetLibrary::Dirt(dirt->m_Name), dirt);
    // The names are copied because Clear ends the life of the sets; neither dirt nor walls may be
    // used after it.
    const std::string dirtName = dirt->m_Name;
    const std::string wallName = walls->m_Name;
    TileSetLibrary::Clear();
    const DiggableTileSet* again = TileSetLibrary::ThemeDirt(ThemeId::HIVE, 1);
    const AutoTilingSet* wallsAgain = TileSetLibrary::ThemeWall(ThemeId::HIVE, 2);
    ASSERT_NE(again, nullptr);
    ASSERT_NE(wallsAgain, nullptr);
    EXPECT_EQ(again->m_Name, dirtName);
    EXPECT_EQ(again->m_Id, DiggableTileSet::SPIKY);
    EXPECT_EQ(wallsAgain->m_Name, wallName);
    EXPECT_EQ(TileSetLibrary::Dirt(dirtName), again);
    // Out of range stays out of range, cached or not.
    EXPECT_EQ(TileSetLibrary::ThemeDirt(ThemeId::HIVE, -1), nullptr);
    // The cast makes a value one past the last theme, which must give null instead of reading
    // beyond the catalogue.
    EXPECT_EQ(TileSetLibrary::ThemeWall(static_cast<ThemeId>(kThemeCount), 0), nullptr);
}

TEST_F(TileSetLibraryTest, DictionariesSkipEmptyEntries)
{
    // The two entries are opposites, one with a sprite and no prefab, the other the reverse.
    // TEXTURE_HEIGHT is absent from the text, so the 256 expected below is the default, while the
    // width of 128 is read.
    const std::optional<engine::Value> v = engine::Value::Parse(R"({
        "m_Id": "COAL", "TEXTURE_WIDTH": 128,
        "m_DigBorderSprites": [{"name": "flat top", "sprites": ["a"], "prefabs": []},
                               {"name": "flat side", "sprites": [], "prefabs": ["spike piece"]}]})");
    ASSERT_TRUE(v);
    std::unique_ptr<DiggableTileSet> set = DiggableTileSet::FromJson(*v, "coal test");
    set->CreateBorderDictionary();
    set->CreateBorderPrefabDictionary();
    EXPECT_EQ(set->m_Id, DiggableTileSet::COAL);
    EXPECT_EQ(set->TEXTURE_WIDTH, 128.0f);
    EXPECT_EQ(set->TEXTURE_HEIGHT, 256.0f);
    // A name enters a dictionary only when its list for that dictionary has something in it, so
    // each of the two names is found in one dictionary and not in the other.
    EXPECT_EQ(set->m_DigBorderSprites_dict.count("flat top"), 1u);
    EXPECT_EQ(set->m_DigBorderSprites_dict.count("flat side"), 0u);
    EXPECT_EQ(set->m_DigBorderPrefabs_dict.count("flat side"), 1u);
    EXPECT_EQ(set->m_DigBorderPrefabs_dict.count("flat top"), 0u);

    // Built without any JSON, so these are the defaults. Code 248 is 255 - 7 and names a straight
    // edge; 251 is 255 - 4, a single bit missing, and counts as a corner.
    AutoTilingSet walls;
    EXPECT_EQ(walls.m_Id, 2);
    EXPECT_EQ(walls.SIZE, 1);
    EXPECT_EQ(walls.m_TextureSize, 128.0f);
    EXPECT_EQ(walls.tileCodes.at(248), "top");
    EXPECT_EQ(walls.t2.at(208).second, (Int2{2, -1}));
    EXPECT_TRUE(AutoTilingSet::TileCodeIsForCorner(251));
    EXPECT_FALSE(AutoTilingSet::TileCodeIsForCorner(248));
}

// A set hands out its border names' sprites from what it kept; a sprite registered later under a
// name, a sprite another name adds, or a cleared library is what the next ask sees.
TEST_F(TileSetLibraryTest, BorderSpritesFollowTheLibrarysChanges)
{
    using engine::SpriteLibrary::Get;
    const std::optional<engine::Value> v = engine::Value::Parse(R"({
        "m_DigBorderSprites": [{"name": "flat top", "sprites": ["kept border a", "kept border b"]}]})");
    ASSERT_TRUE(v);
    std::unique_ptr<DiggableTileSet> set = DiggableTileSet::FromJson(*v, "kept test");
    set->CreateBorderDictionary();
    // The reference and its strings belong to the set, so they stay valid when the sprite library
    // is cleared further down.
    const std::vector<std::string>& names = set->BorderSprites("flat top");
    ASSERT_EQ(names.size(), 2u);
    engine::SpritePtr a = set->BorderSprite(names[0]);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, Get(names[0]));
    EXPECT_EQ(set->BorderSprite(names[0]), a);
    EXPECT_EQ(set->BorderSprite(names[1]), Get(names[1]));
    // The two names must not share one kept sprite.
    EXPECT_NE(set->BorderSprite(names[1]), a);

    const engine::SpritePtr drawn = engine::Sprite::Create(engine::Texture::Create(2, 2));
    // Registering under a name already asked for must displace the kept sprite. The first ask
    // below has to notice the change, the second to go on giving the new sprite.
    engine::SpriteLibrary::Register(names[0], drawn);
    EXPECT_EQ(set->BorderSprite(names[0]), drawn);
    EXPECT_EQ(set->BorderSprite(names[0]), drawn);

    // Same name text at another address (a copy): answered by name, not by where it lives.
    const std::string copy = names[1];
    EXPECT_EQ(set->BorderSprite(copy), Get(names[1]));

    engine::SpriteLibrary::Clear();
    const engine::SpritePtr again = set->BorderSprite(names[0]);
    ASSERT_NE(again, nullptr);
    // drawn is still held by this test, so its address cannot be reused and a different pointer
    // really means a different sprite.
    EXPECT_NE(again, drawn);
    EXPECT_EQ(again, Get(names[0]));
    // The sprite library is shared as well, so nothing made here is left for later tests.
    engine::SpriteLibrary::Clear();
}

} // namespace
