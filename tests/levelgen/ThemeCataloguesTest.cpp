#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Files.hpp"

namespace {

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

} // namespace
