// The "TrashGoon" template; values from data/templates/TrashGoon.json.
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "enemies/ground/walkers/TrashGoon.hpp"
#include "foundation/util/Reset.hpp"

namespace {
void BuildTrashGoon(engine::SceneObject& root, const engine::Value& v)
{
    Enemy& enemy = EnemyTemplateParts::Build(root, v, TrashGoon::kTemplate, "TRASHGOON",
                                             {{"trash goon hidden", TrashGoon::ANIM_HIDDEN},
                                              {"trash goon appear", TrashGoon::ANIM_APPEAR},
                                              {"trash goon move", TrashGoon::ANIM_MOVE},
                                              {"trash goon recoil", TrashGoon::ANIM_RECOIL},
                                              {"trash goon charge start", TrashGoon::ANIM_CHARGE_START},
                                              {"trash goon charge start from recoil", TrashGoon::ANIM_CHARGE_START_FROM_RECOIL},
                                              {"trash goon charge loop", TrashGoon::ANIM_CHARGE_LOOP},
                                              {"trash goon disappear", TrashGoon::ANIM_DISAPPEAR},
                                              {"trash goon disappear from charge", TrashGoon::ANIM_DISAPPEAR_FROM_CHARGE}},
                                             true);
    enemy.m_Body->SetGravityScale(0.0f);
    enemy.m_Body->SetFreezeRotation(true);
    const float width = v["width"].AsFloat(24.0f);
    const float height = v["height"].AsFloat(24.0f);
    EnemyTemplateParts::AddSolidBody(root, width, height);
    // A low box while it pops out of the surface or sinks back.
    engine::SceneObject& dissipating = root.CreateChild("body dissipating");
    dissipating.SetLayer(root.Layer());
    dissipating.SetLocalPosition(engine::Vec3{0.0f, height * 0.25f, 0.0f});
    auto& low = dissipating.AddComponent<engine::BoxCollider>();
    low.SetSize({width, height * 0.5f});

    TrashGoon& goon = root.AddComponent<TrashGoon>();
    goon.enemy = &enemy;
    if (engine::SceneObject* body = root.FindChild("body")) goon.bodyCollider = body->GetComponent<engine::BoxCollider>();
    goon.bodyCollider_dissipating = &low;
    if (engine::SceneObject* hurtbox = root.FindChild("hurtbox")) goon.doDamageCollider = hurtbox->GetComponent<engine::Collider>();
    goon.isRestricted = v["isRestricted"].AsBool(false);
    goon.onMagicBook = v["onMagicBook"].AsBool(false);
    // Out of sight and harmless until it appears.
    if (goon.bodyCollider) goon.bodyCollider->SetEnabled(false);
    if (goon.doDamageCollider) goon.doDamageCollider->SetEnabled(false);
    low.SetEnabled(false);
    enemy.m_IsHidden = true;
    enemy.m_PhysicsUpdate.Add([&goon] { goon.OnPhysicsUpdate(); });
    if (Reset* reset = root.GetComponent<Reset>()) {
        reset->m_ResetEvent.Add([&goon] { goon.Reset(); });
        reset->m_DeactivateEvent.Add([&goon] { goon.Deactivate(); });
        reset->m_ReactivateEvent.Add([&goon] { goon.Reactivate(); });
    }
}
} // namespace

void TrashGoon::RegisterTemplate() { engine::Templates::Register(std::string(kTemplate), BuildTrashGoon); }
