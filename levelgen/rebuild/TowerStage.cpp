// LevelGenerator: a single level shown alone (the flybys) and the endless tower's chunks.
#include <algorithm>
#include <system_error>

#include "engine/core/Log.hpp"
#include "foundation/links/StageLink.hpp"
#include "levelgen/EnchantressLinks.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/IStageBuilder.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/LevelContentData.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/generator/SpecialRoomLists.hpp"
#include "engine/core/Files.hpp"
#include "save/SaveManager.hpp"

namespace {

constexpr std::string_view kTowerSet = "tower_of_dusk";
constexpr std::string_view kEditorRoomTypeKey = "editor room type";
constexpr int kEditorRoomTypeBoss = 2;

} // namespace

// Makes one room the whole stage: the level is created, placed, built at once, listed and made
// current, and only then is the stage reported as generated. Without a stage, a chunk or a created
// level it logs an error and returns before that report.
void LevelGenerator::CreateSingleLevel(const LevelTextAssetPtr& levelXml, bool isOverworldCreditFlyby01)
{
    if (!m_Stage) {
        engine::Log::Error("LevelGenerator: no stage to build the single level into");
        return;
    }
    GetLocalTestFolderPath();
    if (!levelXml) {
        engine::Log::Error("LevelGenerator: the flyby has no chunk; the scene stays empty");
        return;
    }
    CreateLevelInit init;
    init.textAsset = levelXml;
    init.levelName = levelXml->name;
    Level* level = m_Stage->CreateLevel(init);
    if (!level) {
        engine::Log::Error("LevelGenerator: flyby chunk '" + levelXml->name + "' could not be made");
        return;
    }
    // Placed before its tiles are built: merged wall quads take their world place from the room's.
    if (isOverworldCreditFlyby01) level->GetObject().SetPosition(engine::Vec3{kCreditFlybyShift, 0.0f, 0.0f});
    m_Stage->ActivateLevelAtOnce(*level);
    m_Stage->StageLevels().push_back(level);
    if (isOverworldCreditFlyby01) {
        if (const std::optional<engine::Vec2> hero = StageLink::HeroPosition()) {
            // The hero moves by the same shift as the room, so his place relative to it stays as
            // it was: a hero at x 20 ends at 20 + kCreditFlybyShift.
            Level::Context().MoveHeroTo(*level, engine::Vec2{hero->x + kCreditFlybyShift, hero->y});
        }
    }
    m_Stage->SetStageCurrentLevel(level);
    m_Stage->OnStageGenerated(true);
}

// Finds the chunk name for a leg, reads its text from the levels folder and hands it to
// CreateSingleLevel. True means that the text was read and passed on; a failure while the level is
// made shows only in the log.
bool LevelGenerator::CreateFlybyLeg(bool ridurFlyby, int leg, bool smeltAmbush)
{
    const char* flyby = ridurFlyby ? "drill" : "credits";
    GetLocalTestFolderPath();
    // The lists are loaded again on every call, so the three chunk members are replaced each time.
    const SpecialRoomLists lists = SpecialRoomLists::Load(LevelsRoot());
    m_RidurFlybyChunks = lists.DrillFlybyRooms();
    m_CreditFlybyChunks = lists.CreditFlybyRooms();
    m_RidurFlybySmeltAmbushChunk = lists.DrillFlybySmeltAmbushRoom();
    const std::vector<std::string>& chunks = ridurFlyby ? m_RidurFlybyChunks : m_CreditFlybyChunks;
    std::string name;
    // The ambush chunk takes the place of the numbered leg, whatever its number. Otherwise legs
    // count from 1: leg 3 takes chunks[2], while leg 0 or one past the end leaves the name empty
    // and is refused below.
    if (ridurFlyby && smeltAmbush) {
        name = m_RidurFlybySmeltAmbushChunk;
    } else if (leg >= 1 && leg <= static_cast<int>(chunks.size())) {
        name = chunks[static_cast<size_t>(leg - 1)];
    }
    if (name.empty()) {
        engine::Log::Error(std::string("flyby: leg ") + std::to_string(leg) + " of the " + flyby + " flyby has no chunk");
        return false;
    }
    const std::filesystem::path path = LevelsRoot() / (name + ".xml");
    std::optional<std::string> text = engine::Files::ReadText(path);
    if (!text) {
        engine::Log::Error("flyby: cannot read the chunk " + path.string());
        return false;
    }
    auto asset = std::make_shared<LevelTextAsset>();
    asset->name = name;
    asset->path = path.string();
    asset->text = std::move(*text);
    engine::Log::Info(std::string("flyby: ") + flyby + " leg " + std::to_string(leg) + " built from its chunk " + name);
    // Only the first credits leg is shifted; the drill legs and later credits legs stay where the
    // stage puts them.
    CreateSingleLevel(asset, !ridurFlyby && leg == 1);
    return true;
}

void LevelGenerator::GetEditorModeTowerOfDuskLevels()
{
    // Cleared before the checks, so outside the editor, or with another room type chosen, the list
    // ends up empty and keeps no names from an earlier call.
    TODLevels.clear();
    if (!m_Stage || !m_Stage->IsEditorMode() || SaveManager::GetInt(std::string(kEditorRoomTypeKey)) != kEditorRoomTypeBoss) {
        return;
    }
    std::error_code error;
    // With the error code passed in, a missing folder simply leaves the list empty instead of
    // raising an exception.
    if (!std::filesystem::is_directory(m_LocalTestFolderPath, error)) return;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_LocalTestFolderPath, error)) {
        // The name is kept without its extension, so "room.xml" gives "room". The comparison is
        // case-sensitive.
        if (entry.path().extension() == ".xml") names.push_back(entry.path().stem().string());
    }
    // Directory listings come in no fixed order; by name every machine tests the same tower.
    std::sort(names.begin(), names.end());
    TODLevels = std::move(names);
}

LevelTextAssetPtr LevelGenerator::PickTODLevel(bool startChunk)
{
    // This local pointer shares ownership of the content, so the list taken from it stays valid
    // through the loop below even if Instance is replaced.
    const std::shared_ptr<const LevelContentData> content = LevelContentData::Instance;
    const std::vector<LevelContentData::LEVEL_DATA>* list =
        content ? content->GetLevelList(kTowerSet, LevelContentData::VERTICAL) : nullptr;
    std::vector<LevelTextAssetPtr> chunks;
    std::vector<std::string> names;
    if (list) {
        for (const LevelContentData::LEVEL_DATA& data : *list) {
            // Entries without a level are left out of both vectors, which keeps them in step: from
            // A, an empty entry and C, index 1 means C in names and in chunks. The index picked by
            // name can therefore be used on chunks.
            if (!data.level) continue;
            chunks.push_back(data.level);
            names.push_back(data.level->name);
        }
    }
    // The fight's tuning record, when one is enabled, may force the kind (developer switches).
    const EnchantressLinks::Hooks& enchantress = EnchantressLinks::Get();
    // Both switches are written anew at each pick, and a hook that is not set counts as false.
    m_Tower.m_DEBUG_ForceBopStage = enchantress.forceBopStage && enchantress.forceBopStage();
    m_Tower.m_DEBUG_ForceVeravaBopStage = enchantress.forceVeravaBopStage && enchantress.forceVeravaBopStage();
    const int index = m_Tower.PickTODLevel(names, startChunk);
    // A negative index means nothing was picked, and the caller gets nullptr.
    return index < 0 ? nullptr : chunks[static_cast<size_t>(index)];
}

// Draws from TODLevels as GetEditorModeTowerOfDuskLevels last filled it, so that call has to come
// first.
std::string LevelGenerator::PickEditorModeTODLevel(bool startChunk)
{
    return m_Tower.PickEditorModeTODLevel(TODLevels, startChunk);
}
