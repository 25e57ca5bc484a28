#pragma once
// A familiar that flies beside the hero. So far: how it finds things in the stage to fly to, the
// registries stage objects offer themselves through and the enemy and pickup queries the kinds share.
#include <array>
#include <functional>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/physics/Layers.hpp"
#include "foundation/links/FamiliarTarget.hpp"
#include "gear/Familiar.hpp"

namespace engine {
class Collider;
}
class Collectible;
class Enemy;

class FlyingFamiliar : public Familiar {
public:
    using TargetList = FamiliarTargets::TargetList;
    // The stage-wide registries: subscribers append themselves while they are enabled.
    static inline FamiliarTargets::Registry& GetDirtPileInStageEvent = FamiliarTargets::DirtPiles();
    static inline FamiliarTargets::Registry& GetMoneyBagsInStageEvent = FamiliarTargets::MoneyBags();
    static inline FamiliarTargets::Registry& GetSkullsInStageEvent = FamiliarTargets::Skulls();
    static inline FamiliarTargets::Registry& GetAmiiboSeatsInStageEvent = FamiliarTargets::AmiiboSeats();
    static TargetList GetDirtPilesInStage() { return FamiliarTargets::Query(GetDirtPileInStageEvent); }
    static TargetList GetMoneyBagsInStage() { return FamiliarTargets::Query(GetMoneyBagsInStageEvent); }
    static TargetList GetSkullsInStage() { return FamiliarTargets::Query(GetSkullsInStageEvent); }
    static TargetList GetAmiiboSeatsInStage() { return FamiliarTargets::Query(GetAmiiboSeatsInStageEvent); }

    static constexpr engine::Vec2 kCollectibleBox{300.0f, 100.0f};
    static constexpr int kColliderBufferSize = 10;

    // Pickups in the box around the familiar, in the order the physics query reports them (at most
    // as many colliders as the buffer holds).
    std::vector<Collectible*> GetCollectiblesInRange();
    // Enemies of the current level, then of the level below it, that pass the condition and may be
    // targeted.
    static std::vector<Enemy*> GetEnemiesInRange(const std::function<bool(const Enemy&)>& condition, bool isAttack);
    static bool IsEnemyInBox(const Enemy& enemy, engine::Vec3 position, float rangeX, float rangeY);
    // The attack box's half-size; twice as high in the crystal core.
    engine::Vec2 ModifiedAttackRange() const;
    // The nearest enemy inside the attack box; a fairy skips enemies other fairies are biting.
    Enemy* GetClosestEnemyForAttack() const;

    // Template data.
    engine::Vec2 m_AttackRange{100.0f, 60.0f};
    engine::LayerMask m_CollectibleLayer;

protected:
    void OnAwake() override;

private:
    std::array<engine::Collider*, kColliderBufferSize> m_ColliderBuffer{};
};
