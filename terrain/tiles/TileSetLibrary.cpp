/*
 * Loads wall and dirt sets from their JSON files and keeps them, by name and by theme and index,
 * in one shared Library. A request by theme goes through the resolved table, then the theme's
 * catalogue record, which gives a set name, and then Wall or Dirt, which read the file the first
 * time. Failures are kept as well as successes, so a bad file is read and reported once until
 * Clear. Install hooks Prepare to the asset catalogue, so that a theme's sets are loaded as its
 * art record is taken in.
 */
#include "terrain/tiles/TileSetLibrary.hpp"

#include <array>
#include <cctype>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Value.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "foundation/assets/ThemeCatalogue.hpp"
#include "foundation/assets/ThemeTileSet.hpp"
#include "terrain/tiles/AutoTilingSet.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"

namespace {

constexpr std::string_view kFolder = "tilesets";
// Indexed by the numeric value of ThemeId, so the order here must follow that enum.
constexpr std::array<std::string_view, kThemeCount> kThemeCatalogueFiles = {
    "catalogues/bundle_mushroom.json",     "catalogues/bundle_smelt_works.json",
    "catalogues/bundle_water.json",        "catalogues/bundle_hive.json",
    "catalogues/bundle_magic_landfill.json", "catalogues/bundle_dk_castle.json",
    "catalogues/bundle_chrystal_core.json",
};

// The maps own the sets through unique_ptr, so the pointers handed out stay valid as more sets are
// added. A null entry records a set that could not be read.
struct Library {
    std::map<std::string, std::unique_ptr<AutoTilingSet>, std::less<>> walls;
    std::map<std::string, std::unique_ptr<DiggableTileSet>, std::less<>> dirt;
    std::array<std::optional<ThemeTileSet>, kThemeCount> themes;
    std::set<std::string, std::less<>> logged;
    // A theme's sets by index once looked up: every dirt block and wall group of a room asks.
    static constexpr int kResolvedSets = 8;
    // The known flags are separate from the pointers because nullptr is itself a valid answer: it
    // means looked up and not found.
    struct Resolved {
        std::array<const AutoTilingSet*, kResolvedSets> walls{};
        std::array<const DiggableTileSet*, kResolvedSets> dirt{};
        std::array<bool, kResolvedSets> wallKnown{};
        std::array<bool, kResolvedSets> dirtKnown{};
    };
    std::array<Resolved, kThemeCount> resolved{};
    bool installed = false;
};

Library& Lib()
{
    static Library lib;
    return lib;
}

// Repeats are recognised by the whole text, so the same failure with another name, theme or index
// is still logged.
void LogOnce(const std::string& line)
{
    if (Lib().logged.insert(line).second) engine::Log::Error(line);
}

std::optional<engine::Value> ReadSetFile(std::string_view name)
{
    const std::filesystem::path path = engine::Paths::DataPath() / kFolder / TileSetLibrary::FileNameFor(name);
    const std::optional<std::string> text = engine::Files::ReadText(path);
    if (!text) {
        LogOnce("tile set \"" + std::string(name) + "\": no file '" + path.string() + "'; its cells draw nothing");
        return std::nullopt;
    }
    std::string error;
    std::optional<engine::Value> value = engine::Value::Parse(*text, &error);
    if (!value || !value->IsObject()) {
        LogOnce("tile set \"" + std::string(name) + "\": '" + path.string() + "' is not a JSON object (" + error +
                "); its cells draw nothing");
        return std::nullopt;
    }
    return value;
}

// The pointer leads into the Library and holds until Clear. It is null only for a theme value
// outside 0 to kThemeCount - 1.
const ThemeTileSet* ThemeRecord(ThemeId theme)
{
    const int t = static_cast<int>(theme);
    if (t < 0 || t >= kThemeCount) return nullptr;
    std::optional<ThemeTileSet>& slot = Lib().themes[t];
    if (!slot) {
        // Only the art record is read here; the catalogue's templates are checked when it is loaded.
        const std::filesystem::path path = engine::Paths::DataPath() / kThemeCatalogueFiles[t];
        const std::optional<std::string> text = engine::Files::ReadText(path);
        std::shared_ptr<ThemeCatalogue> catalogue = text ? ThemeCatalogue::FromJson(*text, path.string()) : nullptr;
        if (!text) LogOnce("theme catalogue '" + path.string() + "' cannot be read; theme " +
                           std::string(ThemeIdName(theme)) + " has no tile sets");
        // A catalogue that fails to load leaves an empty record rather than an empty slot;
        // otherwise each request would read the file again.
        slot = catalogue ? catalogue->GetThemeTileSet() : ThemeTileSet{};
    }
    return &*slot;
}

std::string Where(std::string_view kind, ThemeId theme, int index)
{
    return std::string(kind) + " set index " + std::to_string(index) + " of theme " + std::string(ThemeIdName(theme));
}

} // namespace

namespace TileSetLibrary {

// "AutoTilingSet Genie Boss" becomes "autotilingset_genie_boss.json". The cast to unsigned char is
// needed because std::tolower is undefined for negative char values.
std::string FileNameFor(std::string_view setName)
{
    std::string out;
    for (char c : setName) out += c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out + ".json";
}

const AutoTilingSet* Wall(std::string_view name)
{
    Library& lib = Lib();
    if (auto it = lib.walls.find(name); it != lib.walls.end()) return it->second.get();
    std::unique_ptr<AutoTilingSet> set;
    if (std::optional<engine::Value> value = ReadSetFile(name)) {
        set = AutoTilingSet::FromJson(*value, name);
        set->Init();
    }
    // Stored even when set is null, so a failed read is not tried again on the next request.
    return lib.walls.emplace(std::string(name), std::move(set)).first->second.get();
}

const DiggableTileSet* Dirt(std::string_view name)
{
    Library& lib = Lib();
    if (auto it = lib.dirt.find(name); it != lib.dirt.end()) return it->second.get();
    std::unique_ptr<DiggableTileSet> set;
    if (std::optional<engine::Value> value = ReadSetFile(name)) {
        set = DiggableTileSet::FromJson(*value, name);
        // Both dictionaries must be built here, before the set goes out as a pointer to const: the
        // Create methods are not const, and border look-ups find nothing without them.
        set->CreateBorderDictionary();
        set->CreateBorderPrefabDictionary();
    }
    return lib.dirt.emplace(std::string(name), std::move(set)).first->second.get();
}

namespace {
// Declared ahead because ThemeWall and ThemeDirt call them, while the definitions come further
// down.
const AutoTilingSet* ThemeWallLookUp(ThemeId theme, int index);
const DiggableTileSet* ThemeDirtLookUp(ThemeId theme, int index);
} // namespace

const AutoTilingSet* ThemeWall(ThemeId theme, int index)
{
    const int t = static_cast<int>(theme);
    // Both theme and index are checked before the table is touched. Indices 0 to 7 are remembered;
    // index 8 is still answered, but by a full look-up on each call.
    const bool cached = t >= 0 && t < kThemeCount && index >= 0 && index < Library::kResolvedSets;
    if (cached && Lib().resolved[t].wallKnown[index]) return Lib().resolved[t].walls[index];
    const AutoTilingSet* set = ThemeWallLookUp(theme, index);
    if (cached) {
        Lib().resolved[t].walls[index] = set;
        Lib().resolved[t].wallKnown[index] = true;
    }
    return set;
}

const DiggableTileSet* ThemeDirt(ThemeId theme, int index)
{
    const int t = static_cast<int>(theme);
    const bool cached = t >= 0 && t < kThemeCount && index >= 0 && index < Library::kResolvedSets;
    // The flag decides, not the pointer, so a dirt set known to be missing returns nullptr here
    // without another look-up.
    if (cached && Lib().resolved[t].dirtKnown[index]) return Lib().resolved[t].dirt[index];
    const DiggableTileSet* set = ThemeDirtLookUp(theme, index);
    if (cached) {
        Lib().resolved[t].dirt[index] = set;
        Lib().resolved[t].dirtKnown[index] = true;
    }
    return set;
}

namespace {
const AutoTilingSet* ThemeWallLookUp(ThemeId theme, int index)
{
    const ThemeTileSet* record = ThemeRecord(theme);
    // The order of the tests matters: the record must exist before its size is read, and the index
    // must be in range before the name is.
    if (!record || index < 0 || index >= static_cast<int>(record->tileSets.size()) || record->tileSets[index].empty()) {
        LogOnce(Where("wall", theme, index) + ": the theme catalogue lists none; those cells draw nothing");
        return nullptr;
    }
    const AutoTilingSet* set = Wall(record->tileSets[index]);
    if (!set) LogOnce(Where("wall", theme, index) + " (\"" + record->tileSets[index] + "\") cannot be read");
    return set;
}

const DiggableTileSet* ThemeDirtLookUp(ThemeId theme, int index)
{
    const ThemeTileSet* record = ThemeRecord(theme);
    if (!record || index < 0 || index >= static_cast<int>(record->diggableTileSets.size()) ||
        record->diggableTileSets[index].empty()) {
        LogOnce(Where("dirt", theme, index) + ": the theme catalogue lists none; those cells draw nothing");
        return nullptr;
    }
    const DiggableTileSet* set = Dirt(record->diggableTileSets[index]);
    // Dirt may already have logged why the file failed; this line adds which theme and index asked
    // for it.
    if (!set) LogOnce(Where("dirt", theme, index) + " (\"" + record->diggableTileSets[index] + "\") cannot be read");
    return set;
}
} // namespace

std::string ThemeWaterTileSetName(ThemeId theme)
{
    const ThemeTileSet* record = ThemeRecord(theme);
    return record ? record->m_WaterTileSet : std::string();
}

// Fills only the by-name maps; the theme records and the resolved table still fill on first
// request. Empty names are list gaps and are skipped without a log line. The message has the same
// wording as in the theme look-ups, so LogOnce drops the repeat.
void Prepare(const ThemeTileSet& themeTileSet)
{
    for (size_t i = 0; i < themeTileSet.tileSets.size(); ++i) {
        if (!themeTileSet.tileSets[i].empty() && !Wall(themeTileSet.tileSets[i])) {
            LogOnce(Where("wall", themeTileSet.ID, static_cast<int>(i)) + " (\"" + themeTileSet.tileSets[i] +
                    "\") cannot be read");
        }
    }
    for (size_t i = 0; i < themeTileSet.diggableTileSets.size(); ++i) {
        if (!themeTileSet.diggableTileSets[i].empty() && !Dirt(themeTileSet.diggableTileSets[i])) {
            LogOnce(Where("dirt", themeTileSet.ID, static_cast<int>(i)) + " (\"" + themeTileSet.diggableTileSets[i] +
                    "\") cannot be read");
        }
    }
}

void Install()
{
    // Clear leaves this flag alone because the subscription outlives it; resetting it would let a
    // second Install add Prepare twice.
    if (Lib().installed) return;
    Lib().installed = true;
    AssetCatalogue::PrepareThemeTileSet().Add([](ThemeTileSet& set) { Prepare(set); });
}

void Clear()
{
    Library& lib = Lib();
    lib.walls.clear();
    lib.dirt.clear();
    for (auto& t : lib.themes) t.reset();
    // The resolved table holds plain pointers into the two maps, so it has to be emptied along
    // with them or it would hand out destroyed sets.
    lib.resolved = {};
    // With the messages forgotten, a file that still fails after a reload is reported again.
    lib.logged.clear();
}

} // namespace TileSetLibrary
