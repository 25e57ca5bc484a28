// LevelGenerator: the hub (stage 0), five rooms at fixed places.
#include <array>

#include "engine/core/Log.hpp"
#include "levelgen/IStageBuilder.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"

namespace {

struct HubRoom {
    const char* name;
    engine::Vec3 position;
    bool activeAtOnce;
    int previous;   // index in this table, -1 for none
};

// Chunk names under the levels folder; the level takes the file's own name.
constexpr std::array<HubRoom, 5> kHubRooms = {{
    {"lvl_overworld_pit", {0.0f, 0.0f, 0.0f}, true, -1},
    {"lvl_shop", {528.0f, 0.0f, 0.0f}, true, 0},
    {"lvl_overworld_left", {-1040.0f, 0.0f, 0.0f}, true, 0},
    {"lvl_overworld_guild", {860.0f, -350.0f, 0.0f}, false, 1},
    {"lvl_overworld_guild_secret", {1900.0f, -350.0f, 0.0f}, false, 3},
}};
constexpr int kShop = 1;

} // namespace

void LevelGenerator::CreateOverWorld()
{
    if (!m_Stage) {
        engine::Log::Error("LevelGenerator: no stage to build the hub into");
        return;
    }
    GetLocalTestFolderPath();
    m_WellParameters = std::make_shared<WellParameters>();
    NextWellParameters = m_WellParameters;
    std::vector<Level*>& levels = m_Stage->StageLevels();
    std::array<Level*, kHubRooms.size()> made{};
    for (size_t i = 0; i < kHubRooms.size(); ++i) {
        const HubRoom& room = kHubRooms[i];
        CreateLevelInit init;
        init.levelName = room.name;
        Level* level = m_Stage->CreateLevel(init);
        if (!level) {
            engine::Log::Error(std::string("LevelGenerator: hub room '") + room.name + "' could not be made; left out");
            continue;
        }
        // A chunk that is missing or unreadable leaves an empty room: the hub goes on without it.
        if (level->m_Width <= 0 || level->m_Height <= 0) {
            engine::Log::Error(std::string("LevelGenerator: hub room '") + room.name + "' could not be read; left out");
            engine::Destroy(&level->GetObject());
            continue;
        }
        made[i] = level;
        if (room.previous >= 0) level->m_PreviousLevel = made[static_cast<size_t>(room.previous)];
        // Placed before its tiles are built: merged wall quads take their world place from the room's.
        level->GetObject().SetPosition(room.position);
        if (room.activeAtOnce) {
            m_Stage->ActivateLevelAtOnce(*level);
        } else {
            level->GetObject().SetActive(false);
        }
        levels.push_back(level);
    }
    if (made[kShop]) made[kShop]->m_IsVurezuvarLevel = true;
    // Shop to guild; the pit to the shop, then to the left part; the guild to its secret room.
    auto link = [&](size_t from, size_t to) {
        if (made[from] && made[to]) made[from]->m_NextLevels.push_back(made[to]);
    };
    link(1, 3);
    link(0, 1);
    link(0, 2);
    link(3, 4);
    if (!levels.empty()) m_Stage->SetStageCurrentLevel(levels.front());
    m_Stage->OnStageGenerated(false);
}
