// The "Wizard" enemy and its pooled "fireball wizard"; values from data/templates/Wizard.json, clips
// from data/animations/wizard.json.
#include "engine/core/Templates.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/air/smelt/TeleportingWizard.hpp"
#include "enemies/air/smelt/TeleportingWizardFireBall.hpp"
#include "enemies/air/smelt/TeleportingWizardManager.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/util/Reset.hpp"
#include "stage/StageController.hpp"

namespace {
// Builds the shared Enemy first, because the wizard borrows its animation, sprite and main
// collider from it. Children and listeners follow, and Prepare closes the build once every link is
// in place.
void BuildWizard(engine::SceneObject& root, const engine::Value& v)
{
    Enemy& enemy = EnemyTemplateParts::Build(root, v, TeleportingWizard::kTemplate, "WIZARD",
                                             {{"wizard idle", "idle"},
                                              {"wizard appear", "appear"},
                                              {"wizard fire", "fire"},
                                              {"wizard teleport", "teleport"}},
                                             true);
    enemy.m_CanBePushedByWind = false;
    TeleportingWizard& wizard = root.AddComponent<TeleportingWizard>();
    wizard.m_Enemy = &enemy;
    wizard.m_Anim = enemy.m_Anim;
    wizard.m_Sprite = enemy.m_SpriteRenderer;
    wizard.m_Shake = &root.AddComponent<Shake>();
    // The main collider object is optional; without one, m_BoxCollider keeps its default.
    if (enemy.m_MainColliderObject) wizard.m_BoxCollider = enemy.m_MainColliderObject->GetComponent<engine::Collider>();
    const engine::Value& spawn = v["spawnPoint"];
    // Only a literal false in the data leaves the spawn point out. A missing key or a value of
    // another kind still creates the child, so m_SpawnPoint is set in those cases.
    if (!(spawn.IsBool() && !spawn.AsBool(true))) {
        engine::SceneObject& point = root.CreateChild("fireball spawn point");
        // An array counts only with exactly two entries: [12, 4] gives (12, 4, 0), while [12]
        // falls back as a whole to (10, 6, 0).
        point.SetLocalPosition(spawn.IsArray() && spawn.Size() == 2 ? engine::Vec3{spawn[0].AsFloat(10.0f), spawn[1].AsFloat(6.0f), 0.0f}
                                                                    : engine::Vec3{10.0f, 6.0f, 0.0f});
        wizard.m_SpawnPoint = &point;
    }
    // The attack area is a child of its own, so it can carry its own tag and be switched through
    // m_AttackObject without touching the body. It takes the root's layer explicitly.
    engine::SceneObject& attack = root.CreateChild("attack");
    attack.SetTag(std::string(StageController::DEADLY));
    attack.SetLayer(root.Layer());
    auto& area = attack.AddComponent<engine::CircleCollider>();
    area.SetRadius(v["attackRadius"].AsFloat(6.0f));
    area.SetTrigger(true);
    wizard.m_AttackObject = &attack;
    if (v["appearEffect"].IsString()) wizard.m_AppearEffect_prefab = v["appearEffect"].AsString();
    if (v["teleportEffect"].IsString()) wizard.m_TeleportEffect_prefab = v["teleportEffect"].AsString();

    // The listeners hold a handle instead of the reference, so an event raised after the component
    // is gone finds null and does nothing.
    engine::Handle<TeleportingWizard> self(&wizard);
    enemy.m_PhysicsUpdate.Add([self] {
        if (TeleportingWizard* w = self.Get()) w->PhysicsUpdate();
    });
    enemy.m_TakeHitEvent.Add([self](Enemy::TakeHitData* hit) {
        if (TeleportingWizard* w = self.Get()) w->OnTakeHit(hit);
    });
    enemy.m_DieEvent.Add([self](Enemy::DeathData*) {
        if (TeleportingWizard* w = self.Get()) w->OnDeath();
    });
    // A root without a Reset component is accepted; the wizard then simply gets no reset,
    // deactivate or reactivate calls.
    if (Reset* reset = root.GetComponent<Reset>()) {
        reset->m_ResetEvent.Add([self] {
            if (TeleportingWizard* w = self.Get()) w->OnReset();
        });
        reset->m_DeactivateEvent.Add([self] {
            if (TeleportingWizard* w = self.Get()) w->OnDeactivate();
        });
        reset->m_ReactivateEvent.Add([self] {
            if (TeleportingWizard* w = self.Get()) w->OnReactivate();
        });
    }
    wizard.Prepare();
}
} // namespace

void TeleportingWizardManager::RegisterTemplates()
{
    engine::Templates::Register(std::string(TeleportingWizard::kTemplate), BuildWizard);
    TeleportingWizardFireBall::RegisterTemplate();
}
