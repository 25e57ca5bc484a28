/*
 * Writes catalogue JSON into the test's user directory and registers each file's path with the
 * loader under an asset id. A test writes its catalogues first and then calls
 * InitialiseAssetCatalogue. The catalogue singletons and the stage theme are static, so the
 * fixture resets them around each test to keep one from affecting the next.
 */
#pragma once
// A headless world with a temporary asset loader whose catalogues are written by the test.
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Templates.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "foundation/assets/CharacterCatalogue.hpp"
#include "foundation/links/StageLink.hpp"
#include "foundation/assets/TemporaryAssetLoader.hpp"

namespace catalogue_test {

using ASSET_ID = TemporaryAssetLoader::ASSET_ID;

// Plain template: an empty object (tests tell instances apart by their template name).
inline void RegisterPlain(const std::string& name)
{
    engine::Templates::Register(name, [](engine::SceneObject&, const engine::Value&) {});
}

// The name is pasted in as it is, so it must need no JSON escaping.
inline std::string EmptySharedCatalogue(const std::string& name)
{
    return R"({"version":1,"name":")" + name +
           R"(","themeSpecific":false,"categories":[{"id":"Objects","templates":[]},{"id":"Enemies","templates":[]}]})";
}

class CatalogueFixture : public engine::test::WorldTest {
protected:
    // Must stay above loader: members are initialised in the order of declaration.
    engine::SceneObject& loaderObject = world.CreateObject("Temporary Asset Loader");
    TemporaryAssetLoader& loader = loaderObject.AddComponent<TemporaryAssetLoader>();

    CatalogueFixture()
    {
        AssetCatalogue::ClearInstance();
        StageLink::Theme() = ThemeId::MUSHROOM;
    }
    ~CatalogueFixture() override
    {
        // Runs before the base class is destroyed, so the singletons are released while the world
        // still exists.
        AssetCatalogue::ClearInstance();
        CharacterCatalogue::ClearInstance();
        StageLink::Theme() = ThemeId::MUSHROOM;
    }

    std::filesystem::path WriteFile(const std::string& fileName, const std::string& text)
    {
        const std::filesystem::path p = env.UserDir() / fileName;
        // The temporary stream closes at the end of this statement, so the text is written out
        // before the path is used.
        std::ofstream(p) << text;
        return p;
    }
    // Writes the catalogue and gives the loader its address.
    void WriteCatalogue(ASSET_ID id, const std::string& json)
    {
        // The file is named after the id, so writing the same id again replaces its text.
        loader.AddAsset(id, WriteFile(std::string(TemporaryAssetLoader::AssetIdName(id)) + ".json", json));
    }
    void WriteEmptyDownloadableCatalogues()
    {
        WriteCatalogue(ASSET_ID::BUNDLE_DLC_1_SHARED, EmptySharedCatalogue("BUNDLE_DLC_1_SHARED"));
        WriteCatalogue(ASSET_ID::BUNDLE_DLC_2_SHARED, EmptySharedCatalogue("BUNDLE_DLC_2_SHARED"));
    }
    AssetCatalogue& InitialiseAssetCatalogue()
    {
        auto catalogue = std::make_shared<AssetCatalogue>();
        catalogue->Initialise();
        // The local pointer ends here; the reference relies on Instance() holding the catalogue
        // and must not be used after ClearInstance.
        return *AssetCatalogue::Instance();
    }
};

} // namespace catalogue_test
