/*
 * Checks the theme catalogue files as data, with no world or generator involved. The first test
 * searches each file's raw text for names, and the second parses the files and compares their
 * pooled objects with the shared catalogue. Both read from the catalogues folder under the
 * engine's data path.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Files.hpp"
#include "engine/core/Value.hpp"

namespace {

// The names are looked up as plain substrings, so a bare one also matches inside a longer name.
// Those written with escaped quotes match only a complete JSON string.
struct CatalogueCase {
    const char* file;
    std::vector<const char*> names;
};

// The generator and the level build ask every theme catalogue for these by name.
TEST(ThemeCataloguesTest, ThemeCataloguesNameWhatLevelsBuild)
{
    const std::vector<CatalogueCase> cases = {
        {"bundle_mushroom.json", {"Tunnel_top_mushroom", "Tunnel_bottom_mushroom", "\"spore\""}},
        {"bundle_smelt_works.json", {"Tunnel_top_smeltworks", "Tunnel_bottom_smeltworks"}},
        {"bundle_water.json", {"Tunnel_top_fountain", "Tunnel_bottom_fountain"}},
        {"bundle_hive.json", {"Tunnel_top_hive", "Tunnel_bottom_hive"}},
        {"bundle_magic_landfill.json", {"Tunnel_top_magiclandfill", "Tunnel_bottom_magiclandfill"}},
        {"bundle_dk_castle.json", {"Tunnel_top_dk_castle", "Tunnel_bottom_dk_castle"}},
        {"bundle_chrystal_core.json", {"Tunnel_bottom_crystalcore"}},
    };
    for (const CatalogueCase& c : cases) {
        SCOPED_TRACE(c.file);
        const auto text = engine::Files::ReadText(engine::Paths::DataPath() / "catalogues" / c.file);
        ASSERT_TRUE(text.has_value());
        for (const char* name : c.names) EXPECT_NE(text->find(name), std::string::npos) << name;
        for (const char* enemy : {"\"Enemy_walker\"", "\"Enemy_flyer\""}) EXPECT_NE(text->find(enemy), std::string::npos) << enemy;
    }
}

// The object pool is one for the shared and the theme's catalogue: a theme entry named like a shared
// one would be refused when the pool is built.
TEST(ThemeCataloguesTest, ThemePoolEntriesDoNotRepeatSharedOnes)
{
    // Gives an empty set when the file cannot be read or parsed. A name repeated within one file
    // is folded into a single entry, so only repeats between files can show up.
    auto poolNames = [](const char* file) {
        std::set<std::string> names;
        const auto text = engine::Files::ReadText(engine::Paths::DataPath() / "catalogues" / file);
        const std::optional<engine::Value> json = text ? engine::Value::Parse(*text) : std::nullopt;
        if (!json) return names;
        const engine::Value& pool = (*json)["pooledObjects"];
        for (size_t i = 0; i < pool.Size(); ++i) names.insert(pool[i]["name"].AsString());
        return names;
    };
    const std::set<std::string> shared = poolNames("bundle_shared.json");
    // With an empty shared set every comparison below would pass without having checked a thing,
    // so the test stops here instead.
    ASSERT_FALSE(shared.empty());
    for (const char* file : {"bundle_mushroom.json", "bundle_smelt_works.json", "bundle_water.json", "bundle_hive.json",
                             "bundle_magic_landfill.json", "bundle_dk_castle.json", "bundle_chrystal_core.json"}) {
        SCOPED_TRACE(file);
        for (const std::string& name : poolNames(file)) EXPECT_EQ(shared.count(name), 0u) << name;
    }
}

} // namespace
