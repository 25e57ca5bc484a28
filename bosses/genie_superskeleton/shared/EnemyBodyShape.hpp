#pragma once
// One named set of a large boss's colliders and the hit settings it imposes on the boss's Enemy:
// solid and hittable, passing through the hero, or no body at all. A boss keeps a list of them and
// activates one by name; every other shape of the list is switched off.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/util/Optional.hpp"

class Enemy;
namespace engine {
class Collider;
}

namespace Enemies {

class EnemyBodyShape {
public:
    static constexpr std::string_view kDefaultHitEffect = "dust puff";

    // Template data.
    std::string name;
    engine::SceneObject* colliderParentObject = nullptr;
    engine::SceneObject* attackTriggerObject = nullptr;   // optional; a direct child of the parent
    engine::SceneObject* solidColliderObject = nullptr;   // optional; a direct child of the parent
    engine::Vec2 centreOffset{};
    engine::Collider* boppableCollider = nullptr;          // optional; on a direct child of the parent
    bool invincible = false;
    bool boppable = true;
    bool hurtsPlayerWhenBopped = false;
    bool getsHurtWhenBopped = true;
    bool canBePushedByWind = true;
    Optional<std::string> effectOnHit;
    Optional<bool> pushPlayerWhenHit;
    Optional<engine::Handle<engine::SceneObject>> overrideFamiliarTransform;
    Optional<bool> isAttackableByFamiliars;
    Optional<bool> isHidden;
    float zOffset = 0.0f;
    bool disableErrorMessages = false;

    // Reports a trigger, solid object or boppable collider that is not a direct child of the parent
    // (the shape stays usable). Runs once; later calls do nothing.
    void Init(Enemy* enemy, engine::SceneObject* zOffsetTransform, bool enemyAlwaysInvincible);
    // The first shape named bodyStateName is switched on and answered; every other one is switched
    // off (later ones of the same name too). No match: all off, nullptr.
    static EnemyBodyShape* Activate(std::string_view bodyStateName, std::vector<EnemyBodyShape>& bodyShapes);
    void SetActive(bool active);
    const std::string& GetName() const { return name; }
    // The box around the solid object's colliders, grown from a zero box at the object; an empty
    // box at the origin without a solid object. The colliders are gathered on first use.
    engine::Rect GetSolidColliderBounds();

    bool IsInitialised() const { return m_Init; }

private:
    Enemy* m_Enemy = nullptr;
    engine::SceneObject* m_ZOffsetTransform = nullptr;
    bool m_Init = false;
    bool m_GatheredSolidColliders = false;
    std::vector<engine::Collider*> m_SolidColliders;
    bool m_EnemyAlwaysInvincible = false;
};

} // namespace Enemies
