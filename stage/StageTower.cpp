// StageController: the endless tower's rooms, one more each time the hero reaches the lowest.
#include "engine/core/Log.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"

namespace {

constexpr std::string_view kEditorRoomTypeKey = "editor room type";
constexpr int kEditorRoomTypeBoss = 2;
constexpr float kTile = 16.0f;

} // namespace

Level* StageController::AddTowerLevel(Level& entered)
{
    // The start chunk is asked for when there is no level yet, or when the newest level is not a
    // tower room.
    const bool startChunk = levels.empty() || levels.back()->m_SpecialType != SpecialRoomType::ENDLESS_TOWER;
    CREATE_LEVEL_INIT init;
    init.levelProgressionValue = LevelGenerator::kTowerProgressionValue;
    init.specialRoomType = SpecialRoomType::ENDLESS_TOWER;
    if (IsEditorMode() && SaveManager::GetInt(kEditorRoomTypeKey) == kEditorRoomTypeBoss) {
        if (startChunk) {
            m_LevelGenerator->GetLocalTestFolderPath();
            m_LevelGenerator->GetEditorModeTowerOfDuskLevels();
        }
        init.levelName = m_LevelGenerator->PickEditorModeTODLevel(startChunk);
        init.fromSpecificFolder = true;
        if (init.levelName.empty()) return nullptr;   // logged by the pick
    } else {
        LevelTextAssetPtr chunk = m_LevelGenerator->PickTODLevel(startChunk);
        if (!chunk) return nullptr;   // logged by the pick
        // The name is read before the move, since chunk cannot be relied on after it.
        init.levelName = chunk->name;
        init.textAsset = std::move(chunk);
    }
    Level* level = CreateLevel(init);
    if (!level) return nullptr;
    // A level object exists here even though its chunk gave no size. It is destroyed before it
    // joins levels, and the caller gets null just as it does for a failed pick.
    if (level->m_Width <= 0 || level->m_Height <= 0) {
        engine::Log::Error("tower chunk '" + init.levelName + "' could not be read; the tower goes on without it");
        engine::Destroy(&level->GetObject());
        return nullptr;
    }
    const engine::Vec3 above = entered.GetObject().Position();
    // The new room hangs directly beneath the entered one. With the entered room at y 0 and 20
    // tiles high, it is placed at y -320.
    level->GetObject().SetPosition(engine::Vec3{above.x, above.y - kTile * static_cast<float>(entered.m_Height), above.z});
    levels.push_back(level);
    // By this point the room has its place and is the newest entry in levels, so the start-chunk
    // test above sees it on the next call.
    level->BuildTODIncrementally(entered);
    return level;
}
