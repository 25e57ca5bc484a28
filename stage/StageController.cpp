#include "stage/StageController.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "foundation/util/Reset.hpp"
#include "foundation/assets/TemporaryAssetLoader.hpp"
#include "foundation/assets/ThemeCatalogue.hpp"
#include "engine/core/Files.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/LevelImporter.hpp"
#include "stage/session/GameSessionController.hpp"
#include "stage/session/SessionLevelContext.hpp"
#include "terrain/TileGrid.hpp"

using THEME_ID = StageController::THEME_ID;

const std::array<StageController::TIER, 5> StageController::Tiers = {{
    {{THEME_ID::MUSHROOM}},
    {{THEME_ID::SMELT_WORKS, THEME_ID::WATER}},
    {{THEME_ID::HIVE, THEME_ID::MAGIC_LANDFILL}},
    {{THEME_ID::DK_CASTLE}},
    {{THEME_ID::CHRYSTAL_CORE}},
}};

void StageController::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<StageController>().m_CreatesStage = true;
    });
}

void StageController::OnAwake()
{
    s_instance = this;
    StageLink::SetCurrent(this);
    TerrainStage::SetCurrent(this);
    if (m_CreatesStage) CreateStage();
}

void StageController::OnStart() { StartScene(); }

void StageController::OnDestroy()
{
    if (s_instance == this) s_instance = nullptr;
    StageLink::ClearCurrent(this);
    TerrainStage::ClearCurrent(this);
    m_TrackedMeshes.clear();
}

void StageController::OnUpdate()
{
    if (!m_IsPaused) ApplyTimeScaleRule();
}

void StageController::OnFixedUpdate() { ++m_Timer; }

void StageController::ApplyTimeScaleRule()
{
    // A frozen world runs no fixed steps; the last released freeze lets the game speed back in.
    if (!m_FreezeList.empty()) {
        engine::Time::SetTimeScale(0.0);
    } else if (engine::Time::TimeScale() <= 0.0) {
        engine::Time::SetTimeScale(StageLink::GameSpeed());
    }
}

int StageController::GetTier(THEME_ID theme) const
{
    for (size_t i = 0; i < Tiers.size(); ++i) {
        const auto& themes = Tiers[i].themes;
        if (std::find(themes.begin(), themes.end(), theme) != themes.end()) return static_cast<int>(i);
    }
    return 0;
}

THEME_ID StageController::GetRandomNextTheme(THEME_ID theme) const
{
    const size_t next = std::min(static_cast<size_t>(GetTier(theme)) + 1, Tiers.size() - 1);
    const auto& themes = Tiers[next].themes;
    return themes[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(themes.size())))];
}

std::vector<THEME_ID> StageController::GetThemesForTier(int tier)
{
    if (tier < 1 || tier > static_cast<int>(Tiers.size())) return {};
    return Tiers[static_cast<size_t>(tier - 1)].themes;
}

int StageController::GetTierForTheme(THEME_ID theme)
{
    switch (theme) {
    case THEME_ID::MUSHROOM: return 1;
    case THEME_ID::SMELT_WORKS:
    case THEME_ID::WATER: return 2;
    case THEME_ID::HIVE:
    case THEME_ID::MAGIC_LANDFILL: return 3;
    case THEME_ID::DK_CASTLE: return 4;
    case THEME_ID::CHRYSTAL_CORE: return 5;
    }
    return 1;
}

void StageController::AddContinuousResetObject(engine::SceneObject& object)
{
    for (const auto& h : m_ResetContinuousObjects) {
        if (h.Raw() == &object) return;
    }
    m_ResetContinuousObjects.emplace_back(&object);
}

void StageController::RemoveContinuousResetObject(engine::SceneObject& object)
{
    std::erase_if(m_ResetContinuousObjects, [&](const auto& h) { return h.Raw() == &object; });
}

template <class Fn>
void StageController::ForEachContinuousReset(Fn&& fn)
{
    std::erase_if(m_ResetContinuousObjects, [](const auto& h) { return !h || h->IsDestroyed(); });
    // A copy: a reset may destroy or register objects.
    const auto objects = m_ResetContinuousObjects;
    for (const auto& h : objects) {
        if (engine::SceneObject* obj = h.Get()) {
            if (Reset* r = obj->GetComponent<Reset>()) fn(*r);
        }
    }
}

void StageController::ResetContinuousObjects()
{
    ForEachContinuousReset([](Reset& r) { r.DoReset(); });
}

void StageController::DeactivateContinuousObjects()
{
    ForEachContinuousReset([](Reset& r) { r.OnDeactivate(); });
}

void StageController::ReactivateContinuousObjects(int enemyLogicDelay)
{
    ForEachContinuousReset([enemyLogicDelay](Reset& r) { r.OnReactivate(enemyLogicDelay); });
}

void StageController::UnloadBundles()
{
    using ASSET_ID = TemporaryAssetLoader::ASSET_ID;
    if (Stage != 0) {
        TemporaryAssetLoader::UnloadAsset(ASSET_ID::OVERWORLD);
        TemporaryAssetLoader::UnloadAsset(ASSET_ID::OVERWORLD_CREDITS_CUTSCENE);
    }
    for (int t = 0; t < kThemeCount; ++t) {
        if (static_cast<THEME_ID>(t) == Theme) continue;
        TemporaryAssetLoader::UnloadAsset(ThemeCatalogue::GetAssetIDFromThemeID(t));
    }
}

// Stage creation stand-in, until the stage generator's creation steps land.

const std::array<StageController::OverworldRoom, 5> StageController::kOverworldRooms = {{
    {"lvl_overworld_pit", 0.0f, 0.0f, true},
    {"lvl_shop", 528.0f, 0.0f, true},
    {"lvl_overworld_left", -1040.0f, 0.0f, true},
    {"lvl_overworld_guild", 860.0f, -350.0f, false},
    {"lvl_overworld_guild_secret", 1900.0f, -350.0f, false},
}};

namespace {
constexpr std::string_view kDefaultFreeze = "default";

// The chunk file of a room, anywhere under the levels folder; empty when there is none.
std::filesystem::path FindRoomFile(std::string_view name)
{
    const std::string file = std::string(name) + ".xml";
    for (const std::filesystem::path& path : engine::Files::List(engine::Paths::DataPath() / "levels", ".xml", true)) {
        if (path.filename() == file) return path;
    }
    return {};
}
} // namespace

ILevelLink* StageController::CurrentLevel() const { return m_CurrentLevel; }

ILevelLink* StageController::FirstLevel() const { return levels.empty() ? nullptr : levels.front(); }

void StageController::CreateStage()
{
    GameSessionController::InitStage();
    engine::Time::SetTimeScale(StageLink::GameSpeed());
    m_PauseDisabled = false;
    TimeScaleBypass::UnfreezeGame(kDefaultFreeze);
    GameSessionController::ResetSeed();
    engine::Random::InitState(GameSessionController::GetSeedWithAddedCode());
    if (const auto& record = GameSessionController::NextStageInfo) {
        Theme = record->theme;
        Stage = record->stage;
    }
    if (Stage == 0) {
        TwoPlayersActive = false;
        CreateOverWorld();
    }
    if (!levels.empty()) m_CurrentLevel = levels.front();
    if (health < 0) engine::Log::Error("Health is negative: " + std::to_string(health));
    GameSessionController::GameReset = false;
}

void StageController::CreateOverWorld()
{
    SessionLevelContext& context = SessionLevelContext::Shared();
    context.m_Theme = Theme;
    context.m_Stage = Stage;
    Level::SetContext(&context);
    struct Room {
        std::filesystem::path file;
        const OverworldRoom* place = nullptr;
    };
    std::vector<Room> rooms;
    for (const OverworldRoom& room : kOverworldRooms) {
        std::filesystem::path file = FindRoomFile(room.name);
        if (file.empty()) {
            engine::Log::Warning("overworld: room '" + std::string(room.name) + "' not found; the hub is built without it");
            continue;
        }
        rooms.push_back({std::move(file), &room});
    }
    static const OverworldRoom kPlaceholder{"placeholder_hub", 0.0f, 0.0f, true};
    if (rooms.empty()) rooms.push_back({engine::Paths::DataPath() / kPlaceholderHubRoom, &kPlaceholder});

    LevelImporter* importer = GetObject().GetComponent<LevelImporter>();
    if (!importer) importer = &GetObject().AddComponent<LevelImporter>();
    for (const Room& room : rooms) {
        const std::optional<std::string> text = engine::Files::ReadText(room.file);
        if (!text) {
            engine::Log::Error("overworld: room file '" + room.file.string() + "' cannot be read; left out");
            continue;
        }
        const int index = static_cast<int>(levels.size());
        engine::SceneObject& object =
            engine::World::Get().CreateObject("Level " + std::string(room.place->name) + "(" + std::to_string(index) + ")");
        object.SetPosition(engine::Vec3{room.place->x, room.place->y, 0.0f});
        Level& level = object.AddComponent<Level>();
        level.m_LevelName = room.file.stem().string();
        if (!importer->ReadLevelXml(*text, level, false, room.file.filename().string())) {
            engine::Log::Error("overworld: room file '" + room.file.string() + "' is not a readable level chunk; left out");
            engine::Destroy(&object);
            continue;
        }
        if (!level.m_MergedTilesInXml) {
            for (TileGrid* grid : {level.FrontGrid(), level.BackGrid()}) {
                if (grid) grid->MergeTiles();
            }
        }
        levels.push_back(&level);
        StartRoutine(BuildLevel(level, index, true));
        level.m_Activated = room.place->activeAfterCreation;
        if (room.place->activeAfterCreation) {
            for (TileGrid* grid : {level.FrontGrid(), level.BackGrid()}) {
                if (grid) grid->ActivateTiles(true);
            }
        } else {
            object.SetActive(false);
        }
    }
}
