/*
 * Sends waves of bubble clusters up from below the view and decides what a bubble holds.
 * InitThreatInLevel sets the pace from the level's threat value and starts the routine that waits,
 * places clusters and spaces them by the distance of the last bubble. Gems are paid from a money
 * budget that bubble blocks share through Instance. The fixed step handles cogs: chosen levels
 * fill a buffer that the waves work off, and a last level gives out those still missing and ends
 * the waves.
 */
#include "enemies/threats/BubbleSpawner.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "stage/StageController.hpp"
#include "terrain/TileGrid.hpp"

namespace {
bool MoreThreat()
{
    const LevelGenerator* generator = LevelGenerator::Current();
    return generator && generator->m_WellParameters && generator->m_WellParameters->moreContinuousThreat;
}

const LevelGenerator* Generator() { return LevelGenerator::Current(); }

std::optional<Bubble::ItemInside> ItemFromName(std::string_view name)
{
    static constexpr std::pair<std::string_view, Bubble::ItemInside> kNames[] = {
        {"Nothing", Bubble::ItemInside::Nothing}, {"RedGem", Bubble::ItemInside::RedGem},
        {"PinkGem", Bubble::ItemInside::PinkGem}, {"SpikeBall", Bubble::ItemInside::SpikeBall},
        {"Fish", Bubble::ItemInside::Fish},       {"Cog", Bubble::ItemInside::Cog},
        {"Bomb", Bubble::ItemInside::Bomb},       {"Frog", Bubble::ItemInside::Frog},
        {"Water", Bubble::ItemInside::Water},     {"Sponge", Bubble::ItemInside::Sponge},
    };
    for (const auto& [n, item] : kNames) {
        if (n == name) return item;
    }
    return std::nullopt;
}

template <class T>
std::pair<T, T> ReadPair(const engine::Value& v, std::pair<T, T> fallback)
{
    if (!v.IsArray() || v.Size() != 2) return fallback;
    if constexpr (std::is_same_v<T, int>) {
        return {v[0].AsInt(fallback.first), v[1].AsInt(fallback.second)};
    } else {
        return {v[0].AsFloat(fallback.first), v[1].AsFloat(fallback.second)};
    }
}
} // namespace

void BubbleSpawner::RegisterOnStage()
{
    // The tuning lives with a template of its own name, so data/templates/ can hold it.
    engine::Templates::Register(std::string(kValuesName), [](engine::SceneObject& root, const engine::Value& v) {
        root.AddComponent<BubbleSpawner>().ReadValues(v);
    });
    StageController::RegisterThreatManager("BubbleSpawner", [](engine::SceneObject& stage) {
        BubbleSpawner& spawner = stage.AddComponent<BubbleSpawner>();
        spawner.ReadValues(engine::Templates::Values(kValuesName));
        spawner.SetEnabled(false);
    });
}

// Keeps the order of the list, because GetRandomItem raises weights by position; a skipped entry
// moves the later ones forward by one place. A negative weight becomes 0, which cannot be drawn.
std::vector<WeightedItemsChance> BubbleSpawner::ReadItemChances(const engine::Value& list, std::string_view owner)
{
    std::vector<WeightedItemsChance> chances;
    if (!list.IsArray()) return chances;
    for (size_t i = 0; i < list.Size(); ++i) {
        const engine::Value& entry = list[i];
        const std::string name = entry["item"].AsString("");
        const std::optional<Bubble::ItemInside> item = ItemFromName(name);
        if (!item) {
            engine::Log::Warning(std::string(owner) + ": bubble content \"" + name + "\" unknown; entry skipped");
            continue;
        }
        chances.push_back({*item, std::max(0, entry["weight"].AsInt(0))});
    }
    return chances;
}

void BubbleSpawner::ReadValues(const engine::Value& v)
{
    m_SpawnAreaWidth = v["spawnAreaWidth"].AsFloat(m_SpawnAreaWidth);
    m_AmountOfMoneyPerStage = ReadPair(v["moneyPerStage"], m_AmountOfMoneyPerStage);
    m_TimeBetweenWavesRange = ReadPair(v["timeBetweenWaves"], m_TimeBetweenWavesRange);
    m_AmountOfClustersPerWaveRange = ReadPair(v["clustersPerWave"], m_AmountOfClustersPerWaveRange);
    m_DistanceBetweenClustersRange = ReadPair(v["distanceBetweenClusters"], m_DistanceBetweenClustersRange);
    CogsToSpawn = v["cogsToSpawn"].AsInt(CogsToSpawn);
    // A given list replaces the old clusters as a whole, while a missing one leaves them as they
    // are. Clusters without offsets are dropped.
    if (const engine::Value& clusters = v["clusters"]; clusters.IsArray()) {
        m_Clusters.clear();
        for (size_t i = 0; i < clusters.Size(); ++i) {
            BubbleCluster c;
            const engine::Value& offsets = clusters[i];
            for (size_t j = 0; offsets.IsArray() && j < offsets.Size(); ++j) {
                c.cluster.push_back({offsets[j][0].AsFloat(0.0f), offsets[j][1].AsFloat(0.0f)});
            }
            if (!c.cluster.empty()) m_Clusters.push_back(std::move(c));
        }
        if (m_Clusters.empty()) engine::Log::Error("BubbleSpawner: no bubble clusters in its values; no waves will rise");
    }
    if (const engine::Value& items = v["itemWeights"]; items.IsArray()) m_ItemWeights = ReadItemChances(items, "BubbleSpawner");
}

void BubbleSpawner::OnAwake() { Instance = this; }

void BubbleSpawner::OnStart()
{
    // The draw's upper bound stops one short of max, so the budget never reaches it.
    m_RemainingMoney = engine::Random::Range(m_AmountOfMoneyPerStage.first, m_AmountOfMoneyPerStage.second - 1);
}

void BubbleSpawner::OnDestroy()
{
    // A spawner destroyed after a newer one woke leaves the newer one in place.
    if (Instance == this) Instance = nullptr;
}

void BubbleSpawner::StopWaves()
{
    if (m_BubbleSpawningRoutine) StopRoutine(m_BubbleSpawningRoutine);
    m_BubbleSpawningRoutine = {};
}

// The old routine is stopped before a new one starts, so entering another water level does not
// leave two wave loops running. The new one starts even when UpdateFrequency has just disabled the
// spawner; MayStartWave then holds it back.
void BubbleSpawner::InitThreatInLevel(Level& level)
{
    if (StageController::Theme != StageController::THEME_ID::WATER) {
        SetEnabled(false);
        return;
    }
    UpdateFrequency(level);
    StopWaves();
    if (GetObject().ActiveInHierarchy()) m_BubbleSpawningRoutine = StartRoutine(BubbleSpawningRoutine());
}

void BubbleSpawner::UpdateFrequency(Level& level)
{
    int v = level.m_ContinuousThreat2Value;
    const LevelGenerator* generator = Generator();
    // With the stage-wide threat, a level that is not special and has a value of 1 or less is
    // treated as 1. Otherwise 0 means no waves.
    if (generator && generator->m_ContinuousThreatInStage_2 && v <= 1 && !level.IsSpecialLevel()) {
        v = 1;
    } else if (v == 0) {
        SetEnabled(false);
        return;
    }
    if (level.m_NoEvent) {
        SetEnabled(false);
        return;
    }
    SetEnabled(true);
    // Higher values shorten the waits: 1 gives a scale of 1.5, 2 gives 1.0 and 3 gives 0.5.
    // MoreThreat replaces the result whatever the value.
    m_SpeedScale = 1.5f - 0.5f * static_cast<float>(v - 1);
    if (MoreThreat()) m_SpeedScale = kMoreThreatSpeedScale;
}

float BubbleSpawner::WaveWait(float drawn) const
{
    // Four markers or more scale the wait to nothing or below: the next wave follows at once.
    return std::max(0.0f, m_SpeedScale * drawn);
}

bool BubbleSpawner::CameraPanning() const
{
    const CameraController* camera = CameraController::Instance();
    return camera && camera->Panning();
}

// In an ambush room waves start only between the ambush's activation and its completion. Having no
// current level does not hold them back.
bool BubbleSpawner::MayStartWave() const
{
    if (CameraPanning() || !IsEnabled()) return false;
    const StageController* stage = StageController::Instance();
    Level* level = stage ? stage->m_CurrentLevel : nullptr;
    return !(level && level->m_IsAmbushRoom && (!level->m_AmbushIsActivated || level->AmbushIsCompleted));
}

engine::Routine BubbleSpawner::BubbleSpawningRoutine()
{
    for (;;) {
        const float wait = WaveWait(engine::Random::Range(m_TimeBetweenWavesRange.first, m_TimeBetweenWavesRange.second));
        if (wait > 0.0f) {
            co_await engine::WaitSeconds(wait);
        } else {
            co_await engine::NextFrame{};   // a routine that never waits would hold the frame
        }
        while (!MayStartWave()) co_await engine::NextFrame{};
        if (m_Clusters.empty()) continue;
        int n = engine::Random::Range(m_AmountOfClustersPerWaveRange.first, m_AmountOfClustersPerWaveRange.second);
        // Points into m_Clusters and, from the second cluster on, is kept across the wait for the
        // gap, so that list must not be rebuilt while a wave runs.
        const std::vector<engine::Vec2>* cluster = &GetRandomCluster(0);
        if (n < 1) continue;
        engine::Log::Debug("bubble wave: " + std::to_string(n) + (n == 1 ? " cluster" : " clusters"));
        engine::Handle<Bubble> previous;
        for (;;) {
            // Place the cluster at a random spot across the band, mirrored half of the time.
            float minX = 0.0f, maxX = 0.0f;
            for (size_t i = 0; i < cluster->size(); ++i) {
                minX = i == 0 ? (*cluster)[i].x : std::min(minX, (*cluster)[i].x);
                maxX = i == 0 ? (*cluster)[i].x : std::max(maxX, (*cluster)[i].x);
            }
            // m_SpawnAreaWidth reaches from the camera to one side. With 60 and a cluster from -10
            // to 10, half is 10 and the centre falls between -50 and 50, so the bubbles start
            // within 60 either way.
            const float half = (maxX - minX) / 2.0f;
            const float xc = engine::Random::Range(-(m_SpawnAreaWidth - half), m_SpawnAreaWidth - half);
            // The sign applies to both coordinates, which gives the cluster a half turn: an offset
            // of {10, 5} becomes {-10, -5}.
            const float s = engine::Random::Range(0, 2) == 0 ? -1.0f : 1.0f;
            // Popped and lost bubbles leave the list as new ones come, so it does not grow over a stage.
            std::erase_if(m_CurrentBubbles, [](const engine::Handle<Bubble>& b) { return !b; });
            for (const engine::Vec2& o : *cluster) {
                if (!IsEnabled()) continue;
                // A cog is owed while the buffer holds one and the total is below the waves' cap.
                // The buffer shrinks with each bubble even at the cap; cogs still missing then
                // come from OnFixedUpdate.
                const bool owed = m_TotalCogsSpawned < kMaxCogsByWaves && m_CogsBuffer > 0;
                Bubble* bubble = SpawnBubble(GetLowerPos(xc, {s * o.x, s * o.y}), owed);
                previous = bubble;
                if (m_CogsBuffer > 0) --m_CogsBuffer;
                if (bubble) m_CurrentBubbles.emplace_back(bubble);
            }
            while (CameraPanning() || !IsEnabled()) co_await engine::NextFrame{};
            if (--n < 1) break;
            // The last bubble placed is the measure for the gap: the next cluster comes once that
            // bubble is far enough from the spawn line. If it has popped or could not be made, the
            // wait ends at once.
            cluster = &GetRandomCluster(0);
            const float gap = engine::Random::Range(m_DistanceBetweenClustersRange.first, m_DistanceBetweenClustersRange.second);
            // The spawn line follows the camera, so it is read again every step.
            while (Bubble* b = previous.Get()) {
                const float line = GetLowerPos(0.0f, {0.0f, 0.0f}).y;
                if (std::fabs(line - b->GetObject().Position().y) >= gap) break;
                co_await engine::NextFixedStep{};
            }
            previous.Reset();
        }
    }
}

// A positive limit draws from only the first clusters of the list; 0 or less uses them all. The
// static empty list outlives the call, so the returned reference stays valid.
const std::vector<engine::Vec2>& BubbleSpawner::GetRandomCluster(int limit) const
{
    static const std::vector<engine::Vec2> kNone;
    if (m_Clusters.empty()) return kNone;
    const int count = limit <= 0 ? static_cast<int>(m_Clusters.size()) : std::min(limit, static_cast<int>(m_Clusters.size()));
    return m_Clusters[static_cast<size_t>(engine::Random::Range(0, count))].cluster;
}

// A cog skips the draw and the budget but raises the count that caps the waves and shows how many
// are missing. Otherwise the item is drawn by weight, and a gem's cost is taken at once, whether
// or not the bubble is popped later.
Bubble::ItemInside BubbleSpawner::GetRandomItem(bool shouldBeCog, const std::vector<WeightedItemsChance>& chances)
{
    if (shouldBeCog) {
        ++m_TotalCogsSpawned;
        return Bubble::ItemInside::Cog;
    }
    std::vector<WeightedItemsChance> list = chances;
    // Done before unaffordable gems are removed, so positions still refer to the caller's list.
    // Working on a copy leaves the caller's weights unchanged.
    if (MoreThreat() && list.size() > kMoreThreatFromEntry) {
        for (size_t i = kMoreThreatFromEntry; i < list.size(); ++i) list[i].m_Weight *= kMoreThreatWeightFactor;
    }
    std::erase_if(list, [this](const WeightedItemsChance& c) {
        return (c.ItemInside == Bubble::ItemInside::RedGem && m_RemainingMoney < kRedGemCost) ||
               (c.ItemInside == Bubble::ItemInside::PinkGem && m_RemainingMoney < kPinkGemCost);
    });
    int total = 0;
    for (const WeightedItemsChance& c : list) total += std::max(0, c.m_Weight);
    if (list.empty() || total <= 0) return Bubble::ItemInside::Nothing;
    // Every unit of weight is one chance: the first entry whose running sum passes the draw.
    const int r = engine::Random::Range(0, total);
    // With weights 5, 3 and 2 the total is 10: draws 0 to 4 take the first entry, 5 to 7 the
    // second, 8 and 9 the third.
    int sum = 0;
    Bubble::ItemInside answer = list.back().ItemInside;
    for (const WeightedItemsChance& c : list) {
        sum += std::max(0, c.m_Weight);
        if (sum > r) {
            answer = c.ItemInside;
            break;
        }
    }
    if (answer == Bubble::ItemInside::RedGem) m_RemainingMoney -= kRedGemCost;
    if (answer == Bubble::ItemInside::PinkGem) m_RemainingMoney -= kPinkGemCost;
    return answer;
}

// The height is measured from the camera's position at the time of the call, kBelowView further
// down than HEIGHT. Without a camera the world origin takes its place.
engine::Vec3 BubbleSpawner::GetLowerPos(float xSpawnCenter, engine::Vec2 offset) const
{
    const CameraController* camera = CameraController::Instance();
    if (!camera) return {xSpawnCenter + offset.x, offset.y, 0.0f};
    const engine::Vec3 c = camera->GetObject().Position();
    return {c.x + xSpawnCenter + offset.x, c.y - (camera->HEIGHT + kBelowView) + offset.y, 0.0f};
}

Bubble* BubbleSpawner::SpawnBubble(engine::Vec3 pos, bool shouldBeCog)
{
    const StageController* stage = StageController::Instance();
    Level* level = stage ? stage->m_CurrentLevel : nullptr;
    engine::SceneObject* parent = level && level->m_TileGrid ? &level->m_TileGrid->GetObject() : nullptr;
    engine::SceneObject* object = engine::Templates::TryInstantiate(Bubble::kTemplate, engine::Vec3{pos.x, pos.y, 0.0f}, parent);
    Bubble* bubble = object ? object->GetComponent<Bubble>() : nullptr;
    if (!bubble) return nullptr;
    // Drawn only once the bubble exists, so a failed instantiation spends no money and counts no
    // cog.
    bubble->Init(GetRandomItem(shouldBeCog, m_ItemWeights));
    return bubble;
}

void BubbleSpawner::DecideWhereToSpawnCogs()
{
    // Set before the checks, so the choice is made once even when no level qualifies.
    m_CogsDecided = true;
    const StageController* stage = StageController::Instance();
    if (!stage) return;
    std::vector<Level*> candidates;
    for (Level* level : stage->levels) {
        if (!level || level->m_IsSideRoom || level->m_IsBossLevel || level->m_IsBossConnectionLevel ||
            level->m_HasTunnelEntrance || !level->HasTopEntrance()) {
            continue;
        }
        candidates.push_back(level);
    }
    // The first suitable level gets no cog, and the last becomes the place where the waves end.
    // That one stays among the candidates, so it can be picked too.
    if (!candidates.empty()) candidates.erase(candidates.begin());
    m_LevelToStopBubbles = candidates.empty() ? nullptr : candidates.back();
    // A level is picked at most once. With two candidates and three cogs, the third is left for
    // the last level to give out.
    for (int i = 0; i < CogsToSpawn && !candidates.empty(); ++i) {
        const int pick = engine::Random::Range(0, static_cast<int>(candidates.size()));
        m_LevelsWhereCogsShouldBe.push_back(candidates[static_cast<size_t>(pick)]);
        candidates.erase(candidates.begin() + pick);
    }
}

// Reaches the bubbles this class has listed; those made by bubble blocks are not among them.
void BubbleSpawner::ClearBubbles()
{
    for (engine::Handle<Bubble>& handle : m_CurrentBubbles) {
        if (Bubble* b = handle.Get()) b->DestroyBubble();
    }
    m_CurrentBubbles.clear();
}

void BubbleSpawner::OnFixedUpdate()
{
    const StageController* stage = StageController::Instance();
    if (!stage) return;
    if (m_LevelsWhereCogsShouldBe.empty() && !stage->levels.empty() && !m_CogsDecided) DecideWhereToSpawnCogs();
    Level* current = stage->m_CurrentLevel;
    if (!current) return;
    if (auto it = std::find(m_LevelsWhereCogsShouldBe.begin(), m_LevelsWhereCogsShouldBe.end(), current);
        it != m_LevelsWhereCogsShouldBe.end()) {
        // Removed on entry, so staying in the level or coming back adds no second cog.
        m_LevelsWhereCogsShouldBe.erase(it);
        ++m_CogsBuffer;
    }
    if (current == m_LevelToStopBubbles) {
        m_CogsBuffer = 0;
        // With CogsToSpawn at 3 and one already given, two cog bubbles appear in the same step;
        // the count then matches and later steps add none. One that could not be made stays
        // missing and is tried again on the next step.
        const int missing = CogsToSpawn - m_TotalCogsSpawned;
        for (int i = 0; i < missing; ++i) {
            const float x = engine::Random::Range(-m_SpawnAreaWidth, m_SpawnAreaWidth);
            if (Bubble* b = SpawnBubble(GetLowerPos(x, {0.0f, 0.0f}), true)) m_CurrentBubbles.emplace_back(b);
        }
        StopWaves();
    }
}
