/*
 * Runs one endless routine that waits for room under the cap, searches for water near a line below
 * the camera and puts a fish into each separate stream found there. InitThreatInLevel only
 * switches the component and sets its pace; the routine itself keeps running and idles while the
 * component is off. Because the routine can wait a long time between steps, it checks the level
 * rules again just before it spawns. Spawned fish are tracked by handle, and those that are gone
 * are dropped before the cap is tested.
 */
#include "enemies/air/water/FishInStreams.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "enemies/air/water/Fish.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/generator/WellParameters.hpp"
#include "stage/StageController.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/water/WaterTile.hpp"

namespace {
// Shortest and longest wait between batches, in seconds.
constexpr engine::Vec2 kMoreThreatTimes{0.5f, 2.0f};
constexpr int kMoreThreatMax = 10;
constexpr engine::Vec2 kTimes{1.5f, 3.0f};
constexpr int kMax = 6;
} // namespace

void FishInStreams::RegisterOnStage()
{
    StageController::RegisterThreatManager("FishInStreams", [](engine::SceneObject& stage) {
        // Off until a level sets it up: only InitThreatInLevel switches it on.
        stage.AddComponent<FishInStreams>().SetEnabled(false);
    });
}

bool FishInStreams::LevelRulesHold() const
{
    // Repeats the conditions of InitThreatInLevel, but against the stage's current level at the
    // moment of asking, which may have changed while the routine waited.
    if (StageController::Theme != StageController::THEME_ID::WATER) return false;
    const LevelGenerator* generator = LevelGenerator::Current();
    if (!generator || !generator->m_ContinuousThreatInStage_1) return false;
    const StageController* stage = StageController::Instance();
    const Level* level = stage ? stage->m_CurrentLevel : nullptr;
    return level && !level->m_NoEvent && !level->IsSpecialLevel();
}

void FishInStreams::InitThreatInLevel(Level& level)
{
    const LevelGenerator* generator = LevelGenerator::Current();
    if (StageController::Theme != StageController::THEME_ID::WATER || !generator || !generator->m_ContinuousThreatInStage_1 ||
        level.m_NoEvent || level.IsSpecialLevel()) {
        // Fish already swimming are not touched here; only further batches stop.
        SetEnabled(false);
        return;
    }
    SetEnabled(true);
    const bool more = generator->m_WellParameters && generator->m_WellParameters->moreContinuousThreat;
    m_TimeBetweenFish = more ? kMoreThreatTimes : kTimes;
    m_MaxFishAtOnce = more ? kMoreThreatMax : kMax;
}

void FishInStreams::OnEnable()
{
    // The routine lives with the stage object; it idles while the manager is off.
    if (!m_Routine && GetObject().ActiveInHierarchy()) m_Routine = StartRoutine(SpawnRoutine());
}

// The distance is added to the camera's height as it stands, in world units, and is not multiplied
// by a tile size. Without a camera the line is at zero.
float FishInStreams::SpawnLineY() const
{
    const CameraController* camera = CameraController::Instance();
    if (!camera) return 0.0f;
    return camera->GetObject().Position().y - (camera->HEIGHT + m_SpawnDistanceFromCameraInTiles);
}

// The band is open and reaches 30 to each side: with the line at -200, a tile at -171 counts and
// one at -170 does not.
bool FishInStreams::NearLine(const WaterTile& tile) const { return std::abs(tile.WorldY() - SpawnLineY()) < kNearLine; }

void FishInStreams::DropGoneFish()
{
    std::erase_if(m_CurrentFishes, [](const engine::Handle<Fish>& f) { return !f.Get(); });
}

bool FishInStreams::TryGetValidTile(std::vector<WaterTile*>& tiles) const
{
    tiles.clear();
    const StageController* stage = StageController::Instance();
    const Level* current = stage ? stage->m_CurrentLevel : nullptr;
    if (!current) return false;
    std::vector<const Level*> levels{current};
    // The current level is always searched, plus at most m_LevelsAheadToCheck of those after it.
    // With a setting of 2 and one next level, two levels are searched.
    for (int i = 0; i < m_LevelsAheadToCheck && i < static_cast<int>(current->m_NextLevels.size()); ++i) {
        levels.push_back(current->m_NextLevels[static_cast<size_t>(i)]);
    }
    for (const Level* level : levels) {
        const TileGrid* grid = level ? level->FrontGrid() : nullptr;
        if (!grid) continue;
        for (WaterTile* tile : grid->m_WaterTiles) {
            // Tiles at the head of a stream are left out, since a fish put there would at once
            // enter the hole or leap.
            if (tile && tile->IsLive() && !tile->m_AtStart && NearLine(*tile)) tiles.push_back(tile);
        }
    }
    return !tiles.empty();
}

std::vector<WaterTile*> FishInStreams::GetOneSpawnTilePerStream(const std::vector<WaterTile*>& candidates) const
{
    const CameraController* camera = CameraController::Instance();
    const float line = SpawnLineY();
    const float top = camera ? camera->GetObject().Position().y + camera->HEIGHT : line;
    std::vector<std::vector<WaterTile*>> streams;
    for (WaterTile* candidate : candidates) {
        std::vector<WaterTile*> stream;
        // Touching tiles are followed from a little below the line up to the top of the view, so
        // two branches that join anywhere in between count as one stream. Only the tiles near the
        // line are kept for comparing and picking.
        for (WaterTile* t : TileGrid::WaterTilesTouching(*candidate, line - kStreamBelowLine, top, false)) {
            if (NearLine(*t)) stream.push_back(t);
        }
        // One shared tile is enough to make two streams the same. If candidates A and B touch, the
        // stream found from B holds A again and is dropped.
        const bool seen = std::any_of(streams.begin(), streams.end(), [&](const std::vector<WaterTile*>& kept) {
            return std::any_of(stream.begin(), stream.end(),
                               [&](WaterTile* t) { return std::find(kept.begin(), kept.end(), t) != kept.end(); });
        });
        if (!seen) streams.push_back(std::move(stream));
    }
    std::vector<WaterTile*> picks;
    for (const std::vector<WaterTile*>& stream : streams) {
        std::vector<WaterTile*> among;
        // A stream may hold tiles that failed the tests for candidates, such as a head tile, so
        // the pick is narrowed to the candidates.
        for (WaterTile* t : stream) {
            if (std::find(candidates.begin(), candidates.end(), t) != candidates.end()) among.push_back(t);
        }
        if (among.empty()) continue;
        picks.push_back(among[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(among.size())))]);
    }
    return picks;
}

Fish* FishInStreams::SpawnFish(WaterTile& tile)
{
    StageController* stage = StageController::Instance();
    Level* level = tile.m_TileGrid ? tile.m_TileGrid->GetLevel() : nullptr;
    // Where the water is now: a flowing tile sits anywhere within its cell.
    const engine::Vec3 at = tile.GetObject().Position();
    engine::SceneObject* object = engine::Templates::TryInstantiate(Fish::kTemplate, at);
    if (!object) return nullptr;
    Fish* fish = object->GetComponent<Fish>();
    Enemy* enemy = object->GetComponent<Enemy>();
    if (!fish || !enemy) return nullptr;
    // Marks the fish as one that OnReset removes instead of putting back on the ground.
    fish->Spawned = true;
    enemy->m_GemValue = 0;
    enemy->Init(stage ? stage->m_CurrentLevel : level, false);
    // The order matters: Swimming gives up before setting a velocity if the animation link is
    // missing, so the links are filled in first and not left to OnStart.
    fish->InitiateReferences();
    fish->Swimming(tile);
    if (level) object->SetParent(&level->GetObject(), true);
    m_CurrentFishes.emplace_back(fish);
    return fish;
}

engine::Routine FishInStreams::SpawnRoutine()
{
    co_await engine::WaitSeconds(kFirstWaitSeconds);
    for (;;) {
        while (!IsEnabled()) co_await engine::NextFrame{};
        // The cap is tested once per batch, not per fish. With five alive, a cap of six and four
        // streams, all four fish are added and nine live.
        for (;;) {
            DropGoneFish();
            co_await engine::NextFixedStep{};
            if (static_cast<int>(m_CurrentFishes.size()) < m_MaxFishAtOnce) break;
        }
        std::vector<WaterTile*> tiles;
        bool found = TryGetValidTile(tiles);
        // Searches again on each fixed step, as the line moves with the camera and water may come
        // within reach at any time.
        while (!found && IsEnabled()) {
            co_await engine::NextFixedStep{};
            found = TryGetValidTile(tiles);
        }
        // Switched off while it searched: no batch, back to waiting.
        if (!found || !IsEnabled() || !LevelRulesHold()) continue;
        const StageController* stage = StageController::Instance();
        const Level* current = stage ? stage->m_CurrentLevel : nullptr;
        for (WaterTile* tile : GetOneSpawnTilePerStream(tiles)) {
            const Level* level = tile->m_TileGrid ? tile->m_TileGrid->GetLevel() : nullptr;
            // A side room gets fish only while it is the current level itself, not when it is
            // merely one of the next ones.
            if (level && level->m_IsSideRoom && level != current) continue;
            SpawnFish(*tile);
        }
        // The wait follows even if every stream in the batch was skipped.
        co_await engine::WaitSeconds(engine::Random::Range(m_TimeBetweenFish.x, m_TimeBetweenFish.y));
    }
}
