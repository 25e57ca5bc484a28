/*
 * Loads the item price table from a file and keeps template names for the current theme in look-up
 * maps. Initialise makes one loaded catalogue the shared instance, creates the two categories,
 * fills them for a first theme and then runs the subscribed steps. UpdateForTheme does the refill:
 * it flushes, appends the names of the shared catalogues and then of the theme's own, copies the
 * tile set, and rebuilds the dictionaries and gem names from the result. The order matters, since
 * each stage reads what the one before it has filled.
 */
#include "foundation/assets/AssetCatalogue.hpp"

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Value.hpp"

namespace {
using ASSET_ID = TemporaryAssetLoader::ASSET_ID;
// The shared catalogues come first so that their names win over the theme's own.
constexpr ASSET_ID kSharedCatalogues[] = {ASSET_ID::BUNDLE_SHARED, ASSET_ID::BUNDLE_DLC_1_SHARED,
                                          ASSET_ID::BUNDLE_DLC_2_SHARED};
} // namespace

engine::Event<AssetCatalogue&>& AssetCatalogue::InitialiseSteps()
{
    // A function-local static is built on first use, so subscribers may register even during
    // static initialisation of other files.
    static engine::Event<AssetCatalogue&> e;
    return e;
}

engine::Event<ThemeTileSet&>& AssetCatalogue::PrepareThemeTileSet()
{
    static engine::Event<ThemeTileSet&> e;
    return e;
}

std::shared_ptr<AssetCatalogue> AssetCatalogue::LoadAsset(const std::filesystem::path& path)
{
    auto c = std::make_shared<AssetCatalogue>();
    const std::string source = path.string();
    std::optional<std::string> text = engine::Files::ReadText(path);
    if (!text) {
        engine::Log::Error("asset catalogue '" + source + "' cannot be read; an empty price table is used");
        return c;
    }
    std::string err;
    std::optional<engine::Value> doc = engine::Value::Parse(*text, &err);
    if (!doc || !doc->IsObject()) {
        engine::Log::Error("asset catalogue '" + source + "' is malformed (" + err +
                           "); an empty price table is used");
        return c;
    }
    // A file without a version counts as version 1. A newer one is still read, with a warning.
    const int version = (*doc)["version"].AsInt(1);
    if (version > kFormatVersion) {
        engine::Log::Warning("asset catalogue '" + source + "' has version " + std::to_string(version) +
                             ", newer than " + std::to_string(kFormatVersion) + "; reading what is known");
    }
    const engine::Value& ratings = (*doc)["itemRatings"];
    for (size_t i = 0; i < ratings.Size(); ++i) {
        const std::string id = ratings[i]["itemId"].AsString();
        // A bad entry costs only itself; the ratings after it are still read.
        if (id.empty() || !ratings[i]["rating"].IsNumber()) {
            engine::Log::Warning("asset catalogue '" + source + "': item rating " + std::to_string(i) +
                                 " needs an itemId and a rating; skipped");
            continue;
        }
        c->m_ItemCost.ItemRatings.push_back(ItemRating{id, ratings[i]["rating"].AsInt()});
    }
    return c;
}

void AssetCatalogue::Initialise()
{
    // While an instance exists, further calls do nothing, even on a different catalogue.
    if (s_Instance) return;
    // Locking the weak pointer gives null for an object that no shared_ptr owns, where
    // shared_from_this would throw.
    s_Instance = weak_from_this().lock();
    if (!s_Instance) {
        engine::Log::Error("asset catalogue: only a loaded catalogue can be initialised");
        return;
    }
    AddRunToUsedChunks(true);
    // Objects must be first and enemies second, because PopulateDictionaries tells them apart by
    // index. Both must exist before UpdateForTheme, which fills existing categories and adds none.
    m_AssetCatalogue.push_back(AssetDataCategory{std::string(CATEGORY_OBJECTS), {}});
    m_AssetCatalogue.push_back(AssetDataCategory{std::string(CATEGORY_ENEMIES), {}});
    UpdateForTheme(ThemeId::MUSHROOM);
    // Runs last, so subscribers find the dictionaries, tile set and gem names of the first theme
    // already processed.
    InitialiseSteps().Invoke(*this);
}

void AssetCatalogue::UpdateForTheme(ThemeId theme)
{
    FlushAssets();
    std::vector<std::shared_ptr<const ThemeCatalogue>> catalogues;
    for (ASSET_ID id : kSharedCatalogues) catalogues.push_back(TemporaryAssetLoader::GetAsset<ThemeCatalogue>(id));
    std::shared_ptr<const ThemeCatalogue> own =
        TemporaryAssetLoader::GetAsset<ThemeCatalogue>(ThemeCatalogue::GetAssetIDFromThemeID(theme));
    // Added last so that a shared template keeps its place when the theme lists the same name. It
    // may be null, which the loop and the tile set step both check.
    catalogues.push_back(own);
    for (const auto& c : catalogues) {
        if (c) PopulateAssetCatalogueFromThemeCatalogue(*c);   // a failed load was logged by the loader
    }
    if (own) PopulateThemeTileSetFromThemeCatalogue(*own);
    // Must precede the gem step, which looks its templates up in the object dictionary.
    PopulateDictionaries();
    PopulateGemPrefabs();
}

void AssetCatalogue::FlushAssets()
{
    for (AssetDataCategory& cat : m_AssetCatalogue) {
        // Empties the name lists but keeps the categories themselves, so their positions stay
        // valid for PopulateDictionaries.
        if (cat.m_CategoryID == CATEGORY_OBJECTS || cat.m_CategoryID == CATEGORY_ENEMIES) cat.m_Assets.clear();
    }
    m_ObjectDict.clear();
    m_EnemyDict.clear();
    m_ObjectList.clear();
    m_EnemyList.clear();
    // Resets the slots of all themes, so tile data from the previous theme does not linger.
    for (ThemeTileSet& t : m_ThemeTileSets) t = ThemeTileSet{};
}

void AssetCatalogue::PopulateAssetCatalogueFromThemeCatalogue(const ThemeCatalogue& themeCatalogue)
{
    for (AssetDataCategory& cat : m_AssetCatalogue) {
        if (cat.m_CategoryID != CATEGORY_OBJECTS && cat.m_CategoryID != CATEGORY_ENEMIES) continue;
        if (const std::vector<std::string>* list = themeCatalogue.GetAllAssets(cat.m_CategoryID)) {
            // Appends without checking for duplicates; they are dropped later, in
            // PopulateDictionaries.
            cat.m_Assets.insert(cat.m_Assets.end(), list->begin(), list->end());
        }
    }
}

void AssetCatalogue::PopulateThemeTileSetFromThemeCatalogue(const ThemeCatalogue& themeCatalogue)
{
    const int index = static_cast<int>(themeCatalogue.Theme());
    if (index < 0 || index >= kThemeCount) return;
    ThemeTileSet& slot = m_ThemeTileSets[static_cast<size_t>(index)];
    slot = themeCatalogue.GetThemeTileSet();
    // Set after the copy, which would otherwise overwrite both fields, and before the event, so
    // that its subscribers see them.
    slot.ID = themeCatalogue.Theme();
    slot.filled = true;
    PrepareThemeTileSet().Invoke(slot);
}

void AssetCatalogue::PopulateDictionaries()
{
    m_ObjectDict.clear();
    m_EnemyDict.clear();
    m_ObjectList.clear();
    m_EnemyList.clear();
    for (size_t i = 0; i < m_AssetCatalogue.size() && i < 2; ++i) {
        NameMap& map = i == 0 ? m_ObjectDict : m_EnemyDict;
        std::vector<std::string>& list = i == 0 ? m_ObjectList : m_EnemyList;
        for (const std::string& name : m_AssetCatalogue[i].m_Assets) {
            // emplace refuses a name already present, so the list holds each name once, in order
            // of first appearance. Shared names A and B followed by the theme's B and C give A, B,
            // C.
            if (map.emplace(name, name).second) list.push_back(name);
        }
    }
}

void AssetCatalogue::PopulateGemPrefabs()
{
    for (size_t i = 0; i < kGemTemplates.size(); ++i) {
        if (HasObject(kGemTemplates[i])) {
            m_Gems_prefabs[i] = GetObject(kGemTemplates[i]);
        } else {
            // Cleared so that the name found for an earlier theme does not remain. A missing gem
            // is only logged, and the loop goes on with the others.
            m_Gems_prefabs[i].clear();
            engine::Log::Error("asset catalogue: gem template '" + std::string(kGemTemplates[i]) +
                               "' is in none of the theme's catalogues; that gem cannot be made");
        }
    }
}

const std::string& AssetCatalogue::Lookup(const NameMap& map, std::string_view key, std::string_view category)
{
    // This map has no transparent hash, so the key has to become a std::string for the search.
    auto it = map.find(std::string(key));
    if (it == map.end()) {
        throw engine::EngineError("asset catalogue: no \"" + std::string(category) + "\" template named '" +
                                  std::string(key) + "'");
    }
    // The reference points into the map and is valid only until the dictionaries are next flushed
    // or rebuilt, as on a theme change.
    return it->second;
}

const std::string& AssetCatalogue::GetObject(std::string_view key) const { return Lookup(m_ObjectDict, key, CATEGORY_OBJECTS); }
bool AssetCatalogue::HasObject(std::string_view key) const { return m_ObjectDict.count(std::string(key)) > 0; }
const std::string& AssetCatalogue::GetEnemy(std::string_view key) const { return Lookup(m_EnemyDict, key, CATEGORY_ENEMIES); }
bool AssetCatalogue::HasEnemy(std::string_view key) const { return m_EnemyDict.count(std::string(key)) > 0; }

void AssetCatalogue::AddRunToUsedChunks(bool reset)
{
    if (reset) RecentlyUsedChunks.clear();
    // Puts an empty record for the new run at the front, so index 0 is the current run and older
    // ones move back.
    RecentlyUsedChunks.insert(RecentlyUsedChunks.begin(), USED_CHUNKS_IN_RUN{});
    // Each call adds one record, so removing a single one is enough to keep the limit: with three
    // runs stored, the fourth pushes the oldest to index 3, where it is erased.
    if (RecentlyUsedChunks.size() > kChunkHistoryRuns) RecentlyUsedChunks.erase(RecentlyUsedChunks.begin() + kChunkHistoryRuns);
}

const AssetDataCategory* AssetCatalogue::GetAssetDataCategory(std::string_view categoryID) const
{
    for (const AssetDataCategory& cat : m_AssetCatalogue) {
        if (cat.m_CategoryID == categoryID) return &cat;
    }
    engine::Log::Error("asset catalogue: no category '" + std::string(categoryID) + "'");
    return nullptr;
}
