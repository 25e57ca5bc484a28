// The shipped catalogues pool the effects the hero, the enemies, the terrain and the health bar ask
// for by name and variant: each is handed out in its theme as its own stand-in picture.
#include <string>
#include <vector>

#include "CatalogueFixture.hpp"
#include "engine/core/Files.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/effects/PlaceholderEffects.hpp"

using namespace catalogue_test;

namespace {

// Builds a pool from the catalogue files in the data folder, not from JSON written by the test, so
// a renamed or dropped entry in those files shows up here. Each test builds the pool for one theme
// and passes a table of expected entries to ExpectHandedOut.
class ShippedPoolEntriesTest : public CatalogueFixture {
protected:
    // Templates, theme and catalogue addresses must all be in place before
    // InitialiseAssetCatalogue, and the pool is built last. The theme and themeBundle have to
    // belong together. The result can be null, so callers assert on it before use.
    ObjectPool* BuildShippedPool(ThemeId theme, ASSET_ID themeBundle, const char* themeFile)
    {
        PlaceholderEffects::RegisterMissing();
        ObjectPool::RegisterTemplate();
        StageLink::Theme() = theme;
        const auto dir = engine::Paths::DataPath() / "catalogues";
        loader.AddAsset(ASSET_ID::BUNDLE_SHARED, dir / "bundle_shared.json");
        loader.AddAsset(ASSET_ID::BUNDLE_DLC_1_SHARED, dir / "bundle_dlc_1_shared.json");
        loader.AddAsset(ASSET_ID::BUNDLE_DLC_2_SHARED, dir / "bundle_dlc_2_shared.json");
        loader.AddAsset(themeBundle, dir / themeFile);
        InitialiseAssetCatalogue();
        return ObjectPool::GetSharedInstance();
    }

    // The position in the list is the variant number, and digits in a template name need not match
    // it: variant 0 of "genie smoke generic" hands out "genie smoke generic 1".
    struct Entry {
        const char* name;
        std::vector<std::string> variants;   // the template each variant number hands out
    };
    // Returns void because ASSERT_NE leaves the function with a plain return. That ends this
    // helper alone, and the calling test carries on. Instances are not given back, so each variant
    // needs an idle instance or leave to grow.
    void ExpectHandedOut(ObjectPool& pool, const std::vector<Entry>& entries)
    {
        for (const Entry& e : entries) {
            SCOPED_TRACE(e.name);
            for (size_t v = 0; v < e.variants.size(); ++v) {
                engine::SceneObject* object = pool.Create(e.name, static_cast<int>(v), engine::Vec3{});
                ASSERT_NE(object, nullptr) << "variant " << v;
                EXPECT_EQ(object->TemplateName(), e.variants[v]);
            }
            // Catches variants the table doesn't list: "dig effect" has two, numbered 0 and 1, so
            // the key "dig effect2" must not exist.
            EXPECT_EQ(pool.objNames.count(std::string(e.name) + std::to_string(e.variants.size())), 0u) << "one variant too many";
        }
    }
};

} // namespace

TEST_F(ShippedPoolEntriesTest, SharedEffectsAreHandedOutWithEveryVariant)
{
    ObjectPool* pool = BuildShippedPool(ThemeId::SMELT_WORKS, ASSET_ID::BUNDLE_SMELT, "bundle_smelt_works.json");
    ASSERT_NE(pool, nullptr);
    ExpectHandedOut(*pool, {
        {"dark puff", {"dark puff"}},
        // The shield companion's exit with the key, through the sacrifice room's roof.
        {"cutscene flame coal", {"cutscene flame coal"}},
        {"explosion standard", {"explosion standard"}},
        {"dust puff", {"dust puff"}},
        {"dirtwrecker particle", {"dirtwrecker particle", "dirtwrecker particle down"}},
        {"iron boots particle", {"iron boots particle"}},
        {"phoenix explosion", {"phoenix explosion"}},
        {"ice impact", {"ice impact"}},
        {"ice particle", {"ice particle 0", "ice particle 1", "ice particle 2"}},
        {"twinkle secret", {"twinkle secret"}},
        {"berserker particle", {"berserker particle"}},
        {"sandstone debris", {"sandstone debris 0", "sandstone debris 1", "sandstone debris 2", "sandstone debris 3", "sandstone debris 4"}},
        {"dig effect", {"dig effect", "dig effect gilded"}},
        {"tears burst", {"tears burst"}},
        {"tears strikethrough", {"tears strikethrough"}},
        {"empty pip", {"empty pip", "empty pip shell"}},
        {"genie smoke generic", {"genie smoke generic 1", "genie smoke generic 2", "genie smoke generic 3"}},
    });
    // The theme-only ones stay in their themes.
    EXPECT_EQ(pool->objNames.count("mlf dust puff small masked0"), 0u);
    // Looks up the key instead of calling Create, which would log an error for a name the pool
    // lacks.
    EXPECT_EQ(pool->objNames.count("spore death particle0"), 0u);
}

TEST_F(ShippedPoolEntriesTest, TheMushroomPoolsTheSporesDeathParticles)
{
    ObjectPool* pool = BuildShippedPool(ThemeId::MUSHROOM, ASSET_ID::BUNDLE_MUSHROOM, "bundle_mushroom.json");
    ASSERT_NE(pool, nullptr);
    ExpectHandedOut(*pool, {{"spore death particle", {"spore death particle"}}});
}

TEST_F(ShippedPoolEntriesTest, TheMagicLandfillPoolsTheMaskedLandingDust)
{
    ObjectPool* pool = BuildShippedPool(ThemeId::MAGIC_LANDFILL, ASSET_ID::BUNDLE_MAGIC_LANDFILL, "bundle_magic_landfill.json");
    ASSERT_NE(pool, nullptr);
    ExpectHandedOut(*pool, {{"mlf dust puff small masked", {"mlf dust puff small masked"}}});
}

TEST_F(ShippedPoolEntriesTest, TheCrystalCorePoolsTheEnchantressDrillParticlesAndChunks)
{
    // The theme and the file are spelt "chrystal" and the bundle id "crystal"; the spellings have
    // to stay as they are to match their declarations and the file on disk.
    ObjectPool* pool = BuildShippedPool(ThemeId::CHRYSTAL_CORE, ASSET_ID::BUNDLE_CRYSTAL_CORE, "bundle_chrystal_core.json");
    ASSERT_NE(pool, nullptr);
    ExpectHandedOut(*pool, {
        {"giga drill particle", {"giga drill particle"}},
        {"enchantress crystal chunk", {"enchantress crystal chunk 1", "enchantress crystal chunk 2"}},
        {"enchantress flame particle", {"enchantress flame particle"}},
        {"enchantress spore bounce", {"enchantress spore bounce"}},
    });
}
