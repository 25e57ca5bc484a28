// StageController: the forced pairs (keys for locks, eggs for nests, bombs for bombable walls) and
// the pass over the stage's secret items, big gems and dirt piles once the stage is generated.
#include <algorithm>
#include <string>

#include "engine/core/Random.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/LevelGenerator.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "terrain/objects/DirtPile.hpp"
#include "terrain/objects/InsideWallSecret.hpp"

std::vector<StageController::OBJECT_PAIR_MATCH>& StageController::PairList(OBJECT_PAIR_TYPE type)
{
    switch (type) {
    case OBJECT_PAIR_TYPE::NEST: return EggNestMatches;
    case OBJECT_PAIR_TYPE::BOMB: return BombWallMatches;
    case OBJECT_PAIR_TYPE::LOCK: break;
    }
    return KeyLockMatches;
}

StageController::OBJECT_PAIR_MATCH* StageController::ShouldForceMatch(engine::Vec3 position, OBJECT_PAIR_TYPE type)
{
    StageController* stage = Instance();
    if (!stage) return nullptr;
    for (OBJECT_PAIR_MATCH& pair : stage->PairList(type)) {
        engine::SceneObject* object = pair.objectToMatch.Get();
        if (pair.matched || !object) continue;
        const float objectY = object->Position().y;
        if (!(position.y > objectY - kPairAboveLimit)) continue;
        const float distance = !pair.veravaPathLock ? kPairDistance
                               : Stage == 3         ? kVeravaPairDistanceStage3
                                                    : kVeravaPairDistance;
        if (position.y - objectY < distance || engine::Random::Range(0.0f, 100.0f) < kPairChancePercent) {
            pair.matched = true;
            pair.hasBeenMatched = true;
            return &pair;
        }
    }
    return nullptr;
}

void StageController::SetItem(OBJECT_PAIR_MATCH& pair, const std::string& itemName)
{
    if (itemName.find("glass") != std::string::npos && engine::Random::Range(0.0f, 100.0f) < 38.0f) {
        pair.matched = false;
    } else if (itemName.find("wood") != std::string::npos && engine::Random::Range(0.0f, 100.0f) < 15.0f) {
        pair.matched = false;
    } else if (engine::Random::Range(0.0f, 100.0f) < 8.0f) {
        pair.matched = false;
    }
}

int StageController::ForceMatch(engine::Vec3 position, int kind)
{
    const OBJECT_PAIR_TYPE type = static_cast<OBJECT_PAIR_TYPE>(kind);
    OBJECT_PAIR_MATCH* pair = ShouldForceMatch(position, type);
    if (!pair) return -1;
    return static_cast<int>(pair - PairList(type).data());
}

void StageController::SetPairItem(int kind, int pair, std::string_view itemName)
{
    std::vector<OBJECT_PAIR_MATCH>& list = PairList(static_cast<OBJECT_PAIR_TYPE>(kind));
    if (pair < 0 || pair >= static_cast<int>(list.size())) return;
    SetItem(list[static_cast<size_t>(pair)], std::string(itemName));
}

int StageController::GuildSavedObjectIndex(const Level* level, int xEditorTile, int yEditorTile) const
{
    return GameSessionController::GetGuildSavedObjectIndex(level, xEditorTile, yEditorTile);
}

void StageController::PickRandomSecretItems(std::vector<engine::Handle<engine::SceneObject>>& list)
{
    if (&list == &m_DirtPiles) {
        for (engine::Handle<engine::SceneObject>& pile : list) {
            engine::SceneObject* object = pile.Get();
            if (DirtPile* p = object ? object->GetComponent<DirtPile>() : nullptr) p->CheckForTransformIntoVariant();
        }
        return;
    }
    if (Theme == THEME_ID::CHRYSTAL_CORE) return;
    if (m_LevelGenerator && m_LevelGenerator->m_WellParameters &&
        m_LevelGenerator->m_WellParameters->wellType == WellType::BONUS) {
        return;
    }
    // Secrets hidden in walls stay with one chance in two; the others stay as placed. Cogs,
    // relic chests and the big-gem swaps join with the pickups they make.
    for (engine::Handle<engine::SceneObject>& item : list) {
        engine::SceneObject* object = item.Get();
        InsideWallSecret* secret = object ? object->GetComponent<InsideWallSecret>() : nullptr;
        if (!secret || !secret->m_InsideWall) continue;
        const Level* level = secret->m_Level ? dynamic_cast<const Level*>(&secret->m_Level->Terrain()) : nullptr;
        if (level && level->m_IsTutorialChunk) continue;
        if (engine::Random::Range(0, 2) == 0) {
            secret->m_IsAccessible = true;
            continue;
        }
        secret->m_IsAccessible = false;
        object->SetActive(false);
        auto it = std::find_if(KeyLockMatches.begin(), KeyLockMatches.end(),
                               [object](const OBJECT_PAIR_MATCH& p) { return p.objectToMatch.Get() == object; });
        if (it != KeyLockMatches.end()) KeyLockMatches.erase(it);
    }
}

void StageController::OnStageGeneratedGround()
{
    PickRandomSecretItems(m_NonSideRoomSecretItems);
    PickRandomSecretItems(m_NonSideRoomHighValueGems);
    PickRandomSecretItems(m_DirtPiles);
    for (Level* level : levels) {
        if (!level) continue;
        level->SetCracksForSecretItems();
        level->SetHardDirtSizes();
    }
}
