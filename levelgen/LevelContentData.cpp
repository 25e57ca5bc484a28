/*
 * Builds an in-memory catalogue of level chunk XML files from a fixed table of sets and
 * categories, then answers lookups by set, category and chunk name. Loading walks the table,
 * parse-checks each file, scans its text for known element names, and drops the text again for
 * catalogued chunks. A chunk's text is read back from its path on the first call to Text().
 * Lookups by name all go through the GetLevelList overloads, so they share the same fallback for
 * unknown sets.
 */
#include "levelgen/LevelContentData.hpp"

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Xml.hpp"
#include "levelgen/generator/ChunkSelection.hpp"
#include "levelgen/generator/ThemeElements.hpp"

namespace {

// These are positions in ThemeElements::ElementFlags(), not masks: position 1 gives the mask 2 and
// position 3 gives the mask 8. Reordering that list means changing these with it.
constexpr int kOpenExitBit = 1;
constexpr int kSimpleCrackBit = 3;

// An empty sharedFolder means the category draws only on its set's own folder.
struct CategoryLayout {
    const char* name;
    const char* sharedFolder;
};

// The prefix is joined to a category name as plain text, with no separator added, so it has to end
// in whatever the folder name needs: "water/water_" and "boss" give "water/water_boss", while
// "maze_levels/" and "start" give "maze_levels/start".
struct SetLayout {
    const char* name;
    const char* prefix;
    std::vector<CategoryLayout> categories;
};

// The extras follow the eleven common categories. Names should stay distinct within a set, because
// a lookup stops at the first category that matches.
std::vector<CategoryLayout> ThemeCategories(std::vector<CategoryLayout> extras)
{
    std::vector<CategoryLayout> categories = {
        {"vertical", ""},
        {"horizontal", ""},
        {"top_connection", ""},
        {"bottom_connection", ""},
        {"downthrust", ""},
        {"boss", ""},
        {"secrets", "side_room_shared"},
        {"locked_secrets", ""},
        {"secrets_special", "side_room_special_shared"},
        {"boss_cooldown", ""},
        {"boss_connection", ""},
    };
    categories.insert(categories.end(), extras.begin(), extras.end());
    return categories;
}

// The position of a set in this table is its index in m_LevelSets, and ThemeId values are cast
// straight to that index. Inserting or moving a set therefore changes what those numbers select.
// The table is built once, on the first call.
const std::vector<SetLayout>& SetLayouts()
{
    static const std::vector<SetLayout> layouts = {
        {"mushroom_mines", "mushroom_mines/mushroom_",
         ThemeCategories({{"side_room_npc", "side_room_npc_shared"}, {"side_drills", ""}, {"blueprint", ""},
                          {"dovovi", ""}, {"giant_gem", ""}, {"bonus_stage", ""}, {"genie", ""},
                          {"super_skeleton", ""}})},
        {"smeltworks", "smeltworks/smeltworks_",
         ThemeCategories({{"side_room_npc", "side_room_npc_shared"}, {"lava_well", ""}, {"dovovi", ""},
                          {"giant_gem", ""}, {"bonus_stage", ""}, {"genie", ""}, {"genie_lamp_final", ""},
                          {"super_skeleton", ""}})},
        {"water", "water/water_",
         ThemeCategories({{"side_room_npc", "side_room_npc_shared"}, {"dovovi", ""}, {"giant_gem", ""},
                          {"bonus_stage", ""}, {"genie", ""}, {"genie_lamp_final", ""}, {"super_skeleton", ""}})},
        {"hive", "hive/hive_",
         ThemeCategories({{"stage_1_vertical", ""}, {"stage_1_horizontal", ""}, {"stage_1_top_connection", ""},
                          {"stage_1_bottom_connection", ""}, {"queen_bee_well", ""}, {"owl_rooms", ""},
                          {"dovovi", ""}, {"giant_gem", ""}, {"bonus_stage", ""}, {"genie", ""},
                          {"genie_lamp_final", ""}, {"super_skeleton", ""}})},
        {"magic_landfill", "magic_landfill/magic_landfill_",
         ThemeCategories({{"owl_rooms", ""}, {"dovovi", ""}, {"giant_gem", ""}, {"bonus_stage", ""}, {"genie", ""},
                          {"genie_lamp_final", ""}, {"super_skeleton", ""}})},
        {"dk_castle", "dk_castle/dk_castle_",
         ThemeCategories({{"lance_well", ""}, {"dovovi", ""}, {"giant_gem", ""}, {"bonus_stage", ""}, {"genie", ""},
                          {"super_skeleton", ""}})},
        {"crystal_core", "crystal_core/crystal_core_", {{"vertical", ""}}},
        {"tower_of_dusk", "tower_of_dusk/tower_of_dusk_", {{"vertical", ""}}},
        {"maze_levels", "maze_levels/",
         {{"start", ""},
          {"end_top_entrance", ""},
          {"end_side_entrance", ""},
          {"wrong_path_top_entrance", ""},
          {"wrong_path_side_entrance", ""},
          {"normal_top_entrance", ""},
          {"normal_side_entrance", ""},
          {"ambush", ""}}},
        {"genie_levels", "genie_levels/", {{"boss_alt", ""}}},
    };
    return layouts;
}

// A chunk file read and checked; nullptr (logged) when it cannot be read or does not parse.
std::shared_ptr<LevelTextAsset> LoadChunk(const std::filesystem::path& path)
{
    std::optional<std::string> text = engine::Files::ReadText(path);
    if (!text) {
        engine::Log::Error("level content: cannot read " + path.string() + "; left out of the catalogue");
        return nullptr;
    }
    // The parsed document serves only as a check and is discarded on return; the asset keeps the
    // raw text.
    engine::XmlDocument document;
    std::string error;
    if (!document.Parse(*text, &error)) {
        engine::Log::Error("level content: " + path.string() + " does not parse (" + error +
                           "); left out of the catalogue");
        return nullptr;
    }
    auto asset = std::make_shared<LevelTextAsset>();
    // The lookup name is the file name without folder or extension, so "boss_01.xml" is found as
    // "boss_01".
    asset->name = path.stem().string();
    asset->path = path.string();
    asset->text = std::move(*text);
    return asset;
}

// Unlike AppendFolder, this leaves the text of each asset in memory and works out no content
// flags. A missing folder gives an empty list without logging.
std::vector<LevelTextAssetPtr> LoadFolder(const std::filesystem::path& folder)
{
    std::vector<LevelTextAssetPtr> assets;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return assets;
    for (const std::filesystem::path& path : engine::Files::List(folder, ".xml")) {
        if (LevelTextAssetPtr asset = LoadChunk(path)) assets.push_back(std::move(asset));
    }
    return assets;
}

// Adds to whatever the list already holds, so a second call can pool another folder into the same
// category. A missing folder adds nothing, and a file that fails to load is skipped without
// stopping the rest.
void AppendFolder(const std::filesystem::path& folder, bool thematicInSharedPool,
                  std::vector<LevelContentData::LEVEL_DATA>& list)
{
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return;
    for (const std::filesystem::path& path : engine::Files::List(folder, ".xml")) {
        std::shared_ptr<LevelTextAsset> asset = LoadChunk(path);
        if (!asset) continue;
        LevelContentData::LEVEL_DATA data;
        // This has to run while the text is still loaded, since it reads the asset's text member
        // directly. The list entry and the local pointer share one asset, so releasing the text
        // below affects the entry too.
        LevelContentData::ProcessLevelContent(asset, data);
        data.isThematicChunkInPoolThatContainsSharedChunks = thematicInSharedPool;
        list.push_back(std::move(data));
        // Its content is worked out: the text goes back to its file until a build asks for it.
        // (Swapped out: assigning an empty string would keep the file's buffer.)
        std::string().swap(asset->text);
        asset->textOnDisk = true;
    }
}

} // namespace

const std::string& LevelTextAsset::Text() const
{
    if (textOnDisk) {
        // Cleared before the read, so a failure is logged once and later calls return the empty
        // text without trying the file again.
        textOnDisk = false;
        if (std::optional<std::string> read = engine::Files::ReadText(path)) {
            text = std::move(*read);
        } else {
            engine::Log::Error("level content: cannot read " + path + " again; chunk '" + name +
                               "' builds an empty room");
        }
    }
    return text;
}

// Derived from the table alone, without touching the disk; shared folders are not included.
std::vector<LevelContentData::SetFolders> LevelContentData::Layout()
{
    std::vector<SetFolders> out;
    for (const SetLayout& set : SetLayouts()) {
        SetFolders folders{set.prefix, {}};
        for (const CategoryLayout& category : set.categories) folders.categories.emplace_back(category.name);
        out.push_back(std::move(folders));
    }
    return out;
}

void LevelContentData::CreateInstance() { Instance = ProcessData(engine::Paths::DataPath() / "levels"); }

std::shared_ptr<LevelContentData> LevelContentData::ProcessData(const std::filesystem::path& levelsRoot)
{
    auto data = std::make_shared<LevelContentData>();
    const auto& layouts = SetLayouts();
    // Bounded by both the table and the array, so a surplus on either side is ignored.
    for (size_t i = 0; i < layouts.size() && i < data->m_LevelSets.size(); ++i) {
        LEVEL_SET& set = data->m_LevelSets[i];
        set.name = layouts[i].name;
        set.prefix = layouts[i].prefix;
        for (const CategoryLayout& entry : layouts[i].categories) {
            LEVEL_SET::LevelDataCategory category;
            category.m_CategoryName = entry.name;
            category.sharedFolder = entry.sharedFolder;
            const bool hasShared = !category.sharedFolder.empty();
            // The set's own folder comes before the shared one, so on a name clash FindData
            // returns the set's own chunk. For "secrets" in "water", chunks from
            // "water/water_secrets" are marked true and those from "side_room_shared" false.
            // Categories with no shared folder are marked false throughout.
            AppendFolder(levelsRoot / (set.prefix + category.m_CategoryName), hasShared, category.m_LevelDataList);
            if (hasShared) AppendFolder(levelsRoot / category.sharedFolder, false, category.m_LevelDataList);
            set.m_LevelCategories.push_back(std::move(category));
        }
    }
    const std::filesystem::path bossPath = levelsRoot / (std::string(kBlackZiroveBossLevel) + ".xml");
    std::error_code ec;
    // An absent boss file is passed over silently, while one that exists but fails to load is
    // logged by LoadChunk.
    if (std::filesystem::exists(bossPath, ec)) data->m_BlackZiroveBossLevel = LoadChunk(bossPath);
    data->m_ConveyorDirtPatterns = LoadFolder(levelsRoot / kConveyorDirtPatternsFolder);
    return data;
}

// Resets the flags and themed names first, so a reused levelData carries nothing over; a null
// asset leaves both empty. The thematic pool marker is not touched here and is set by the caller.
void LevelContentData::ProcessLevelContent(LevelTextAssetPtr textXML, LEVEL_DATA& levelData)
{
    levelData.level = std::move(textXML);
    levelData.flaggedContent = 0;
    levelData.themedContent.clear();
    if (!levelData.level) return;
    const std::string& text = levelData.level->text;
    const auto& flags = ThemeElements::ElementFlags();
    for (size_t i = 0; i < flags.size(); ++i) {
        if (ChunkSelection::TextFileHasName(text, flags[i])) levelData.flaggedContent |= int32_t{1} << i;
    }
    // An open exit is never also a simple crack.
    if (levelData.flaggedContent & (int32_t{1} << kOpenExitBit)) levelData.flaggedContent &= ~(int32_t{1} << kSimpleCrackBit);
    for (const std::string& name : ThemeElements::ThemedElements()) {
        if (ChunkSelection::TextFileHasName(text, name)) levelData.themedContent.push_back(name);
    }
}

// Null means a bad index or an unknown category. A known category whose folders held no usable
// files gives a pointer to an empty list instead. The pointer refers into this object and must not
// outlive it.
const std::vector<LevelContentData::LEVEL_DATA>* LevelContentData::GetLevelList(int indexSet,
                                                                                  std::string_view category) const
{
    if (indexSet < 0 || indexSet >= kSetCount) return nullptr;
    for (const auto& c : m_LevelSets[static_cast<size_t>(indexSet)].m_LevelCategories) {
        if (c.m_CategoryName == category) return &c.m_LevelDataList;
    }
    return nullptr;
}

const std::vector<LevelContentData::LEVEL_DATA>* LevelContentData::GetLevelList(ThemeId theme,
                                                                                  std::string_view category) const
{
    return GetLevelList(static_cast<int>(theme), category);
}

const std::vector<LevelContentData::LEVEL_DATA>* LevelContentData::GetLevelList(std::string_view set,
                                                                                  std::string_view category) const
{
    for (int i = 0; i < kSetCount; ++i) {
        if (m_LevelSets[static_cast<size_t>(i)].name == set) return GetLevelList(i, category);
    }
    // An unknown set name falls back to the first set rather than failing, so a misspelt set with
    // "vertical" yields the "mushroom_mines" list. Null still comes back if that set lacks the
    // category.
    return GetLevelList(0, category);
}

const LevelContentData::LEVEL_DATA* LevelContentData::FindData(std::string_view set, std::string_view category,
                                                               std::string_view levelName) const
{
    const auto* list = GetLevelList(set, category);
    if (!list) return nullptr;
    for (const LEVEL_DATA& data : *list) {
        if (data.level && data.level->name == levelName) return &data;
    }
    return nullptr;
}

// The returned asset may have its text still on disk, so read it through Text() rather than the
// member.
LevelTextAssetPtr LevelContentData::GetLevelByName(std::string_view set, std::string_view category,
                                                   std::string_view levelName) const
{
    const LEVEL_DATA* data = FindData(set, category, levelName);
    return data ? data->level : nullptr;
}

// Returns a copy, which shares the asset with the catalogue entry. When nothing matches, the
// result is a default LEVEL_DATA, so check its level before use.
LevelContentData::LEVEL_DATA LevelContentData::GetDataByLevelName(std::string_view set, std::string_view category,
                                                                  std::string_view levelName) const
{
    const LEVEL_DATA* data = FindData(set, category, levelName);
    return data ? *data : LEVEL_DATA{};
}
