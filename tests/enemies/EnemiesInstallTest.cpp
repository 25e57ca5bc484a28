#include <gtest/gtest.h>

#include <string>

#include "engine/core/Files.hpp"
#include "engine/core/Templates.hpp"
#include "engine/testing/WorldTest.hpp"
#include "enemies/EnemiesInstall.hpp"
#include "foundation/assets/ThemeCatalogue.hpp"

namespace {
class EnemiesInstallTest : public engine::test::WorldTest {};
} // namespace

// Room placeholders ("Enemy_walker", "Enemy_flyer") are replaced by a chosen enemy; every other
// name the catalogue lists must be an enemy that start-up registers.
TEST_F(EnemiesInstallTest, EveryEnemyTheMushroomCatalogueNamesIsRegistered)
{
    EnemiesInstall::RegisterTemplates();
    const auto catalogue = ThemeCatalogue::LoadAsset(engine::Paths::DataPath() / "catalogues" / "bundle_mushroom.json");
    ASSERT_NE(catalogue, nullptr);
    const std::vector<std::string>* enemies = catalogue->GetAllAssets("Enemies");
    ASSERT_NE(enemies, nullptr);
    int named = 0;
    for (const std::string& name : *enemies) {
        if (name.starts_with("Enemy_")) continue;
        ++named;
        EXPECT_TRUE(engine::Templates::Has(name)) << name;
    }
    EXPECT_GT(named, 0);
    EXPECT_TRUE(engine::Templates::Has("spitter bullet"));   // the spitter's pooled shot
}
