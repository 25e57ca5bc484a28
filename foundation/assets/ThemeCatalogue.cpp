/*
 * Turns a catalogue's JSON text into a ThemeCatalogue: its theme, named lists of templates, an
 * optional tile set and the entries to pool. LoadAsset reads the file itself, while the temporary
 * asset loader passes text it has already read to FromFileText; both end in FromJson, after which
 * ReportUnregisteredTemplates checks the names. Only unreadable or malformed text gives nullptr.
 * Smaller mistakes are logged and skipped or replaced by a default, so one bad entry does not cost
 * the whole catalogue.
 */
#include "foundation/assets/ThemeCatalogue.hpp"

#include <algorithm>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Value.hpp"

namespace {
// Value 35, the base to which theme numbers are added; the bundle ids after it must stay in theme
// order.
constexpr int kFirstThemeCatalogue = static_cast<int>(TemporaryAssetLoader::ASSET_ID::BUNDLE_MUSHROOM);
constexpr std::string_view kRequiredCategories[] = {"Objects", "Enemies"};

// A missing list is normal and gives an empty result without a word; a value of another kind is
// warned about. Bad entries are left out and later ones move up: "a", "", "b" becomes "a", "b", so
// "b" sits at index 1, not 2. Order and repeats are kept.
std::vector<std::string> ReadNames(const engine::Value& list, const std::string& where)
{
    std::vector<std::string> out;
    if (list.IsNull()) return out;
    if (!list.IsArray()) {
        engine::Log::Warning(where + " is not a list of names; left empty");
        return out;
    }
    for (size_t i = 0; i < list.Size(); ++i) {
        if (!list[i].IsString() || list[i].AsString().empty()) {
            engine::Log::Warning(where + " entry " + std::to_string(i) + " is not a name; skipped");
            continue;
        }
        out.push_back(list[i].AsString());
    }
    return out;
}

DirtObjects ReadDirtObjects(const engine::Value& v, const std::string& where)
{
    DirtObjects d;
    d.pebbles = ReadNames(v["pebbles"], where + " pebbles");
    d.stones = ReadNames(v["stones"], where + " stones");
    d.objects = ReadNames(v["objects"], where + " objects");
    return d;
}

void CollectDirtObjectNames(const DirtObjects& d, std::vector<std::string>& out)
{
    out.insert(out.end(), d.pebbles.begin(), d.pebbles.end());
    out.insert(out.end(), d.stones.begin(), d.stones.end());
    out.insert(out.end(), d.objects.begin(), d.objects.end());
}
} // namespace

// Theme 1 gives 36, BUNDLE_SMELT, and theme 6 gives 41, BUNDLE_CRYSTAL_CORE. Theme 0 and numbers
// out of range fall back to BUNDLE_MUSHROOM. Widening the range would run into the BUNDLE_DLC_1
// ids, which start at 42.
TemporaryAssetLoader::ASSET_ID ThemeCatalogue::GetAssetIDFromThemeID(int themeID)
{
    if (themeID >= 1 && themeID <= 6) return static_cast<TemporaryAssetLoader::ASSET_ID>(themeID + kFirstThemeCatalogue);
    return TemporaryAssetLoader::ASSET_ID::BUNDLE_MUSHROOM;
}

std::shared_ptr<ThemeCatalogue> ThemeCatalogue::LoadAsset(const std::filesystem::path& path)
{
    return FromFileText(engine::Files::ReadText(path), path);
}

// The entry point TemporaryAssetLoader expects of an asset type; nullopt stands for a file that
// could not be read. Only this path checks template names, so a direct FromJson call reports none.
std::shared_ptr<ThemeCatalogue> ThemeCatalogue::FromFileText(const std::optional<std::string>& text,
                                                             const std::filesystem::path& path)
{
    if (!text) {
        engine::Log::Error("catalogue '" + path.string() + "' cannot be read");
        return nullptr;
    }
    std::shared_ptr<ThemeCatalogue> c = FromJson(*text, path.string());
    if (c) c->ReportUnregisteredTemplates();
    return c;
}

std::shared_ptr<ThemeCatalogue> ThemeCatalogue::FromJson(std::string_view text, std::string_view sourceView)
{
    const std::string source(sourceView);
    std::string err;
    std::optional<engine::Value> doc = engine::Value::Parse(text, &err);
    if (!doc || !doc->IsObject()) {
        // Valid JSON that isn't an object leaves err empty, so the message supplies its own
        // reason.
        engine::Log::Error("catalogue '" + source + "' is malformed (" + (err.empty() ? "not an object" : err) +
                           "); not used");
        return nullptr;
    }
    const engine::Value& d = *doc;
    auto c = std::make_shared<ThemeCatalogue>();
    c->m_Source = source;
    // A catalogue without a name goes by its source path in later messages.
    c->m_Name = d["name"].AsString(source);

    const int version = d["version"].AsInt(1);
    if (version > kFormatVersion) {
        engine::Log::Warning("catalogue '" + source + "' has version " + std::to_string(version) + ", newer than " +
                             std::to_string(kFormatVersion) + "; reading the fields this version knows");
    }

    c->m_ThemeSpecific = d["themeSpecific"].AsBool(true);
    // Read before the tile set, which copies m_Theme as its ID. A missing theme keeps the default
    // silently; a wrong name or a value that isn't text is logged as an error.
    const engine::Value& theme = d["theme"];
    if (theme.IsString()) {
        if (std::optional<ThemeId> t = ThemeIdFromName(theme.AsString())) {
            c->m_Theme = *t;
        } else {
            engine::Log::Error("catalogue '" + source + "': theme '" + theme.AsString() +
                               "' is not a theme; MUSHROOM used");
        }
    } else if (!theme.IsNull()) {
        engine::Log::Error("catalogue '" + source + "': theme is not a theme name; MUSHROOM used");
    }

    // Categories keep their file order; the first two are the object and enemy lists.
    const engine::Value& cats = d["categories"];
    for (size_t i = 0; i < cats.Size(); ++i) {
        const engine::Value& cv = cats[i];
        const std::string id = cv["id"].AsString();
        if (id.empty()) {
            engine::Log::Warning("catalogue '" + source + "': category " + std::to_string(i) + " has no id; skipped");
            continue;
        }
        // Repeated ids are not merged: both categories are stored, and GetAllAssets finds only the
        // first.
        c->m_AssetDataCategories.push_back(
            AssetDataCategory{id, ReadNames(cv["templates"], "catalogue '" + source + "' category \"" + id + "\"")});
    }
    // Makes GetAllAssets answer non-null for both of these ids on a parsed catalogue. The missing
    // one goes to the end: a file with only "Enemies" gets "Objects" after it.
    for (std::string_view required : kRequiredCategories) {
        if (!c->GetAllAssets(required)) {
            engine::Log::Warning("catalogue '" + source + "' has no \"" + std::string(required) +
                                 "\" category; an empty one is used");
            c->m_AssetDataCategories.push_back(AssetDataCategory{std::string(required), {}});
        }
    }

    // Without this object the tile set keeps its defaults and filled is not set here, which lets a
    // reader tell an absent set from one with empty lists.
    if (const engine::Value* ts = d.Find("themeTileSet")) {
        const std::string where = "catalogue '" + source + "' tile set";
        ThemeTileSet& t = c->m_ThemeTileSet;
        t.ID = c->m_Theme;
        t.name = (*ts)["name"].AsString();
        t.tileSets = ReadNames((*ts)["tileSets"], where + " tileSets");
        t.singleBlock_prefabs = ReadNames((*ts)["singleBlocks"], where + " singleBlocks");
        t.diggableTileSets = ReadNames((*ts)["diggableTileSets"], where + " diggableTileSets");
        t.backgroundElements = (*ts)["backgroundElements"].AsString();
        t.m_ArrowSigns = ReadNames((*ts)["arrowSigns"], where + " arrowSigns");
        t.m_WaterTileSet = (*ts)["waterTileSet"].AsString();
        t.m_DirtObjects = ReadDirtObjects((*ts)["dirtObjects"], where + " dirtObjects");
        t.m_DirtObjects_2 = ReadDirtObjects((*ts)["dirtObjects2"], where + " dirtObjects2");
        t.m_MagicLandfillWallObjects = ReadNames((*ts)["magicLandfillWallObjects"], where + " magicLandfillWallObjects");
        t.m_ExtraMaterials = ReadNames((*ts)["extraMaterials"], where + " extraMaterials");
        t.m_ExtraTextures = ReadNames((*ts)["extraTextures"], where + " extraTextures");
        t.filled = true;
    }

    const engine::Value& pooled = d["pooledObjects"];
    for (size_t i = 0; i < pooled.Size(); ++i) {
        const engine::Value& pv = pooled[i];
        PooledObjectPref p;
        p.name = pv["name"].AsString();
        const std::string where = "catalogue '" + source + "' pooled entry " + std::to_string(i);
        if (p.name.empty()) {
            engine::Log::Warning(where + " has no name; skipped");
            continue;
        }
        // Compares only with entries already kept. An entry dropped for having no variants does
        // not reserve its name, so a later one with the same name is still accepted.
        const bool duplicate = std::any_of(c->m_PooledObjectPrefabs.begin(), c->m_PooledObjectPrefabs.end(),
                                           [&](const PooledObjectPref& o) { return o.name == p.name; });
        if (duplicate) {
            engine::Log::Warning(where + " \"" + p.name + "\" is listed twice; the first is kept");
            continue;
        }
        // One instance when the file gives no total. A negative total becomes 0 and the entry is
        // kept, whereas an entry without usable variants is dropped below.
        p.total = pv["total"].AsInt(1);
        if (p.total < 0) {
            engine::Log::Warning(where + " \"" + p.name + "\" has total " + std::to_string(p.total) + "; 0 used");
            p.total = 0;
        }
        p.expandPool = pv["expandPool"].AsBool(false);
        p.obj_pref = ReadNames(pv["variants"], where + " \"" + p.name + "\" variants");
        if (p.obj_pref.empty()) {
            engine::Log::Warning(where + " \"" + p.name + "\" has no variants; skipped");
            continue;
        }
        p.tagIndex = c->GetTagIndex();
        c->m_PooledObjectPrefabs.push_back(std::move(p));
    }
    return c;
}

// The pointer leads into the catalogue, so it is valid only while the catalogue lives and its
// categories don't change. An empty category gives a pointer to an empty list; nullptr means that
// no category has the id.
const std::vector<std::string>* ThemeCatalogue::GetAllAssets(std::string_view categoryID) const
{
    for (const AssetDataCategory& cat : m_AssetDataCategories) {
        if (cat.m_CategoryID == categoryID) return &cat.m_Assets;
    }
    return nullptr;
}

namespace {
// A room's "Enemy_walker" and "Enemy_flyer" cells stand for the enemy the room picks; the catalogue
// lists them so those cells are built, but no template carries the name.
bool IsRoomEnemyPlaceholder(std::string_view name) { return name == "Enemy_walker" || name == "Enemy_flyer"; }
} // namespace

// Gathers the names that should be templates and returns those not registered, each once, in the
// order first met. Names of tile sets, materials and textures are not checked. It only warns and
// leaves the catalogue as it is. Templates must be registered before a catalogue is loaded, or
// their names are reported here.
std::vector<std::string> ThemeCatalogue::ReportUnregisteredTemplates() const
{
    std::vector<std::string> names;
    for (const AssetDataCategory& cat : m_AssetDataCategories) names.insert(names.end(), cat.m_Assets.begin(), cat.m_Assets.end());
    for (const PooledObjectPref& p : m_PooledObjectPrefabs) names.insert(names.end(), p.obj_pref.begin(), p.obj_pref.end());
    const ThemeTileSet& t = m_ThemeTileSet;
    names.insert(names.end(), t.singleBlock_prefabs.begin(), t.singleBlock_prefabs.end());
    // A single optional name rather than a list; empty means none and would otherwise be reported
    // as missing.
    if (!t.backgroundElements.empty()) names.push_back(t.backgroundElements);
    names.insert(names.end(), t.m_ArrowSigns.begin(), t.m_ArrowSigns.end());
    CollectDirtObjectNames(t.m_DirtObjects, names);
    CollectDirtObjectNames(t.m_DirtObjects_2, names);
    names.insert(names.end(), t.m_MagicLandfillWallObjects.begin(), t.m_MagicLandfillWallObjects.end());

    std::vector<std::string> missing;
    for (const std::string& n : names) {
        if (engine::Templates::Has(n) || IsRoomEnemyPlaceholder(n)) continue;
        // The same template may be named by a category, a pool and the dirt objects; this keeps it
        // to one warning.
        if (std::find(missing.begin(), missing.end(), n) != missing.end()) continue;
        missing.push_back(n);
        engine::Log::Warning("catalogue '" + m_Name + "' (" + m_Source + ") names template '" + n +
                             "', which is not registered");
    }
    return missing;
}
