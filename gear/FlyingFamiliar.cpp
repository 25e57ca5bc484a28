#include "gear/FlyingFamiliar.hpp"

#include <algorithm>
#include <span>

#include "engine/core/Log.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Query.hpp"
#include "enemies/framework/Enemy.hpp"
#include "items/pickups/Collectible.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"
#include "terrain/TileGrid.hpp"

namespace {
constexpr std::string_view kCollectibleLayerName = "collectible";
} // namespace

void FlyingFamiliar::OnAwake()
{
    if (m_CollectibleLayer == engine::LayerMask::Nothing()) {
        const int layer = engine::Layers::NameToLayer(kCollectibleLayerName);
        if (layer < 0) {
            engine::Log::Error("FlyingFamiliar: no physics layer named \"collectible\"; pickups will not be found");
        }
        m_CollectibleLayer = engine::LayerMask::Of(layer);
    }
}

std::vector<Collectible*> FlyingFamiliar::GetCollectiblesInRange()
{
    std::vector<Collectible*> out;
    const engine::Vec3 p = GetObject().Position();
    engine::QueryFilter filter;
    filter.layers = m_CollectibleLayer;
    const int hits = engine::Physics::Get().OverlapBox({p.x, p.y}, kCollectibleBox, 0.0f, filter,
                                                       std::span<engine::Collider*>(m_ColliderBuffer));
    for (int i = 0; i < hits && i < kColliderBufferSize; ++i) {
        if (engine::Collider* collider = m_ColliderBuffer[static_cast<size_t>(i)]) {
            if (Collectible* c = collider->GetObject().GetComponent<Collectible>()) out.push_back(c);
        }
        // No collider is held between queries.
        m_ColliderBuffer[static_cast<size_t>(i)] = nullptr;
    }
    return out;
}

std::vector<Enemy*> FlyingFamiliar::GetEnemiesInRange(const std::function<bool(const Enemy&)>& condition, bool isAttack)
{
    std::vector<Enemy*> out;
    StageController* stage = StageController::Instance();
    if (!stage) return out;
    std::vector<const Level*> levels;
    if (const Level* current = stage->m_CurrentLevel) {
        levels.push_back(current);
        if (const TileGrid* grid = current->FrontGrid(); grid && grid->m_NextVerticalGrid) {
            if (const Level* below = grid->m_NextVerticalGrid->GetLevel()) levels.push_back(below);
        }
    }
    for (const Level* level : levels) {
        for (IStageEnemy* entry : stage->GetEnemiesInLevel(level, true)) {
            Enemy* enemy = dynamic_cast<Enemy*>(&entry->EnemyComponent());
            if (!enemy) continue;
            if (condition && !condition(*enemy)) continue;
            if (!enemy->FamiliarCanTarget(isAttack)) continue;
            out.push_back(enemy);
        }
    }
    return out;
}

bool FlyingFamiliar::IsEnemyInBox(const Enemy& enemy, engine::Vec3 position, float rangeX, float rangeY)
{
    const engine::Vec3 e = enemy.GetObject().Position();
    return std::abs(e.y - position.y) <= rangeY && std::abs(e.x - position.x) <= rangeX;
}

engine::Vec2 FlyingFamiliar::ModifiedAttackRange() const
{
    engine::Vec2 range = m_AttackRange;
    if (StageController::Theme == StageController::THEME_ID::CHRYSTAL_CORE) range.y *= 2.0f;
    return range;
}

Enemy* FlyingFamiliar::GetClosestEnemyForAttack() const
{
    const engine::Vec3 here = GetObject().Position();
    const engine::Vec2 range = ModifiedAttackRange();
    const bool fairy = m_Type == FamiliarType::Fairy;
    StageController* stage = StageController::Instance();
    std::vector<IStageEnemy*> claimed;
    if (fairy && stage) claimed = stage->GetEnemiesBeingAttackedByFairies();
    std::vector<Enemy*> candidates = GetEnemiesInRange(
        [&](const Enemy& enemy) {
            if (!IsEnemyInBox(enemy, here, range.x, range.y)) return false;
            if (!fairy) return true;
            const IStageEnemy* asStage = &enemy;
            return std::find(claimed.begin(), claimed.end(), asStage) == claimed.end();
        },
        true);
    if (candidates.empty()) return nullptr;
    auto distance = [&](const Enemy* e) {
        const engine::Vec3 p = e->GetObject().Position();
        const float dx = p.x - here.x;
        const float dy = p.y - here.y;
        return dx * dx + dy * dy;
    };
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](const Enemy* a, const Enemy* b) { return distance(a) < distance(b); });
    return candidates.front();
}
