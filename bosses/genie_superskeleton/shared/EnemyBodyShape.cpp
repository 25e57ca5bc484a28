/*
 * Switches a boss between named collider sets and copies the chosen set's hit settings onto its
 * Enemy. Init stores the enemy and must come before the first activation, because without it
 * SetActive toggles the objects but writes no settings. Activate then walks the list and calls
 * SetActive on each shape, and switching a shape off leaves the enemy's settings as they were.
 */
#include "bosses/genie_superskeleton/shared/EnemyBodyShape.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/physics/Collider.hpp"
#include "enemies/framework/Enemy.hpp"

namespace Enemies {

namespace {

void ReportBodyShapeParent(const EnemyBodyShape& shape, const engine::SceneObject* object, std::string_view what)
{
    // An absent optional part is no error, and a misplaced one is only logged.
    if (!object || object->Parent() == shape.colliderParentObject) return;
    engine::Log::Error(shape.name + " has invalid " + std::string(what) + ": " + object->Name());
}

engine::Rect EncloseBodyShapeBox(const engine::Rect& a, const engine::Rect& b)
{
    const float left = std::min(a.x, b.x);
    const float bottom = std::min(a.y, b.y);
    const float right = std::max(a.x + a.width, b.x + b.width);
    const float top = std::max(a.y + a.height, b.y + b.height);
    return {left, bottom, right - left, top - bottom};
}

} // namespace

void EnemyBodyShape::Init(Enemy* enemy, engine::SceneObject* zOffsetTransform, bool enemyAlwaysInvincible)
{
    if (m_Init) return;
    m_Init = true;
    m_Enemy = enemy;
    m_ZOffsetTransform = zOffsetTransform;
    m_EnemyAlwaysInvincible = enemyAlwaysInvincible;
    if (disableErrorMessages) return;
    ReportBodyShapeParent(*this, attackTriggerObject, "attack trigger object");
    ReportBodyShapeParent(*this, solidColliderObject, "solid collider object");
    ReportBodyShapeParent(*this, boppableCollider ? &boppableCollider->GetObject() : nullptr, "boppable collider");
}

EnemyBodyShape* EnemyBodyShape::Activate(std::string_view bodyStateName, std::vector<EnemyBodyShape>& bodyShapes)
{
    EnemyBodyShape* chosen = nullptr;
    for (EnemyBodyShape& shape : bodyShapes) {
        // Objects are switched in list order, so shapes should not share collider objects: a later
        // shape being switched off would also switch off what the chosen one had just turned on.
        if (!chosen && shape.name == bodyStateName) {
            chosen = &shape;
            shape.SetActive(true);
        } else {
            shape.SetActive(false);
        }
    }
    return chosen;
}

void EnemyBodyShape::SetActive(bool active)
{
    if (colliderParentObject) colliderParentObject->SetActive(active);
    if (attackTriggerObject) attackTriggerObject->SetActive(active);
    if (solidColliderObject) solidColliderObject->SetActive(active);
    if (!active || !m_Enemy) return;

    Enemy& e = *m_Enemy;
    e.m_CenterOffset = centreOffset;
    // An enemy marked as always invincible at Init overrides the shape's own flag.
    e.m_Invincible = invincible || m_EnemyAlwaysInvincible;
    e.m_BoppableCollider = boppableCollider;
    e.m_Boppable = boppable;
    e.m_HurtsPlayerWhenBopped = hurtsPlayerWhenBopped;
    e.m_GetsHurtWhenBopped = getsHurtWhenBopped;
    e.SetPushableByWind(canBePushedByWind, true);
    e.m_EffectOnHit = effectOnHit.Enabled() ? effectOnHit.Value() : std::string(kDefaultHitEffect);
    // Unlike the hit effect, which falls back to a default, these four settings are left alone
    // when not enabled, so the enemy keeps the value it had before this shape.
    if (pushPlayerWhenHit.Enabled()) e.m_PushPlayerWhenHit = pushPlayerWhenHit.Value();
    if (overrideFamiliarTransform.Enabled()) e.m_OverrideFamiliarTransform = overrideFamiliarTransform.Value().Get();
    if (isAttackableByFamiliars.Enabled()) e.m_IsAttackableByFamiliars = isAttackableByFamiliars.Value();
    if (isHidden.Enabled()) e.m_IsHidden = isHidden.Value();
    if (m_ZOffsetTransform) m_ZOffsetTransform->SetLocalPosition(engine::Vec3{0.0f, 0.0f, zOffset});
}

engine::Rect EnemyBodyShape::GetSolidColliderBounds()
{
    if (!solidColliderObject) return {};
    if (!m_GatheredSolidColliders) {
        // A flag of its own, so an object without colliders is not searched again; colliders added
        // after the first call are not seen.
        m_GatheredSolidColliders = true;
        m_SolidColliders = solidColliderObject->GetComponents<engine::Collider>();
    }
    const engine::Vec2 at = solidColliderObject->Position2D();
    engine::Rect box{at.x, at.y, 0.0f, 0.0f};
    for (const engine::Collider* c : m_SolidColliders) {
        // From an object at (10, 10), a collider box at (12, 8) sized 4 by 4 grows the result to
        // (10, 8) sized 6 by 4.
        if (c) box = EncloseBodyShapeBox(box, c->Bounds());
    }
    return box;
}

} // namespace Enemies
