#pragma once
// One loadable bundle's catalogue (the shared bundle, the shared parts of the downloadable
// bundles, one per theme): its template names by category, its theme's tile set and its pooled
// entries. Read from a JSON file of our own format (see data/catalogues/README.md).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/assets/TemporaryAssetLoader.hpp"
#include "foundation/assets/ThemeId.hpp"
#include "foundation/assets/ThemeTileSet.hpp"

// Templates by category ("Objects", "Enemies"); each entry is an engine template name.
struct AssetDataCategory {
    std::string m_CategoryID;
    std::vector<std::string> m_Assets;
};

// One pooled entry: the object pool builds `total` instances of every variant in advance.
struct PooledObjectPref {
    std::string name;
    int32_t total = 1;
    bool expandPool = false;
    int32_t tagIndex = -1;                 // theme id of a theme-specific entry, -1 for every theme
    std::vector<std::string> obj_pref;     // variant v is the template at index v
};

class ThemeCatalogue {
public:
    static constexpr int kFormatVersion = 1;

    // Reads and checks a catalogue file; nullptr (logged) when it cannot be used at all.
    static std::shared_ptr<ThemeCatalogue> LoadAsset(const std::filesystem::path& path);
    // The same from a file's text already read (nullopt: the file could not be read).
    static std::shared_ptr<ThemeCatalogue> FromFileText(const std::optional<std::string>& text,
                                                        const std::filesystem::path& path);
    static std::shared_ptr<ThemeCatalogue> FromJson(std::string_view text, std::string_view source);

    // Logs one warning per template the catalogue names that is not registered; answers them.
    std::vector<std::string> ReportUnregisteredTemplates() const;

    // The template list of the first category with the id; nullptr when there is none.
    const std::vector<std::string>* GetAllAssets(std::string_view categoryID) const;
    const std::vector<PooledObjectPref>& GetAllObjectPrefs() const { return m_PooledObjectPrefabs; }
    int32_t GetTagIndex() const { return m_ThemeSpecific ? static_cast<int32_t>(m_Theme) : -1; }
    void SetThemeTileSet(const ThemeTileSet& themeTileSet) { m_ThemeTileSet = themeTileSet; }

    // The loader id of a theme's catalogue: theme ids 1 to 6 give id + 35, anything else 35.
    static TemporaryAssetLoader::ASSET_ID GetAssetIDFromThemeID(int themeID);
    static TemporaryAssetLoader::ASSET_ID GetAssetIDFromThemeID(ThemeId themeID)
    {
        return GetAssetIDFromThemeID(static_cast<int>(themeID));
    }

    bool ThemeSpecific() const { return m_ThemeSpecific; }
    ThemeId Theme() const { return m_Theme; }
    ThemeTileSet GetThemeTileSet() const { return m_ThemeTileSet; }
    const std::vector<PooledObjectPref>& PooledObjectPrefabs() const { return m_PooledObjectPrefabs; }
    const std::vector<AssetDataCategory>& Categories() const { return m_AssetDataCategories; }
    const std::string& Source() const { return m_Source; }
    const std::string& Name() const { return m_Name; }

private:
    bool m_ThemeSpecific = true;
    ThemeId m_Theme = ThemeId::MUSHROOM;
    std::vector<AssetDataCategory> m_AssetDataCategories;
    ThemeTileSet m_ThemeTileSet;
    std::vector<PooledObjectPref> m_PooledObjectPrefabs;
    std::string m_Name;     // the catalogue's own name, for logs
    std::string m_Source;   // the file it was read from
};
