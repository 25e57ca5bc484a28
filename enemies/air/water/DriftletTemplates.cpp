// The "Driftlet" and "Driftlet_electric" templates; values from data/templates/Driftlet.json and
// data/templates/Driftlet_electric.json.
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/air/water/Driftlet.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "enemies/framework/MoveAcrossLevels.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/util/Reset.hpp"
#include "stage/StageController.hpp"

namespace {
// Puts one driftlet together and hooks its Driftlet component to the events of the parts around
// it. Both kinds share this path; the flag picks the names, the pictures and the value of
// m_Electric. The listeners added at the end hold a reference to the component, so they rely on it
// living as long as the Enemy and Reset on the same root.
void BuildDriftlet(engine::SceneObject& root, const engine::Value& v, bool electric)
{
    const std::string_view name = electric ? Driftlet::kElectricTemplate : Driftlet::kTemplate;
    const std::vector<EnemyTemplateParts::Clip> clips = {{"driftlet idle", "idle"},
                                                         {"driftlet anticipate", "anticipate"},
                                                         {"driftlet electrify", "electrify"},
                                                         {"driftlet hurt", "hurt"}};
    Enemy& enemy = EnemyTemplateParts::Build(root, v, name, electric ? "DRIFTLET_ELECTRIC" : "DRIFTLET", clips, true);
    // The electric kind plays the same clips in pictures of its own.
    if (electric) EnemyTemplateParts::WearKindPictures(enemy, name, clips);
    enemy.m_Anim->PlayAnimation("idle");
    engine::SceneObject& pivot = root.CreateChild("floaty pivot");
    engine::PlaceholderDesc desc;
    desc.width = 14;
    desc.height = 6;
    desc.hasColor = true;
    desc.color = engine::Color{0.55f, 0.42f, 0.3f, 1.0f};
    // The electric kind's plank is charged.
    pivot.AddComponent<engine::SpriteRenderer>().SetSprite(
        engine::SpriteLibrary::Get(electric ? "enemies/driftlet electric debris" : "driftlet debris", desc));
    MoveAcrossLevels& across = root.AddComponent<MoveAcrossLevels>();
    across.m_Enemy = &enemy;

    engine::SceneObject& zap = root.CreateChild("zap box");
    zap.SetTag(std::string(StageController::KILL_PLAYER));
    auto& box = zap.AddComponent<engine::BoxCollider>();
    const engine::Value& size = v["zapBoxSize"];
    // Only an array of exactly two numbers is taken. A missing size, or a list of one or three,
    // falls back whole to 40 by 28 and is never mixed with it.
    box.SetSize(size.IsArray() && size.Size() == 2 ? engine::Vec2{size[0].AsFloat(), size[1].AsFloat()} : engine::Vec2{40.0f, 28.0f});
    box.SetTrigger(true);
    DoDamage& damage = zap.AddComponent<DoDamage>();
    damage.m_DamagePoints = v["zapDamage"].AsInt(2);
    damage.m_Electrocutes = true;
    // The box starts switched off, so its trigger and damage are set up but do nothing until it is
    // made active.
    zap.SetActive(false);

    Driftlet& drift = root.AddComponent<Driftlet>();
    drift.m_Enemy = &enemy;
    drift.m_Electric = electric;
    drift.m_ElectrifiyDelay = v["electrifyDelay"].AsFloat(3.0f);
    drift.m_ElectifyTime = v["electrifyTime"].AsFloat(2.0f);
    const engine::Value& effect = v["effectSize"];
    // Without a proper pair in the data, the component keeps its own default of 12 by 6.
    if (effect.IsArray() && effect.Size() == 2) drift.m_EffectSize = {effect[0].AsFloat(), effect[1].AsFloat()};
    drift.m_Shake = &pivot.AddComponent<Shake>();
    drift.m_ZapBox = &zap;
    drift.m_FloatyPivot = &pivot;
    drift.m_MoveAcrossLevels = &across;

    Reset& reset = *root.GetComponent<Reset>();   // the one every enemy template carries
    // Deactivating and freezing end in the same place, since OnFreeze just calls OnDeactivate. The
    // ways back differ: reactivation only clears m_Deactivated, while the end of a freeze goes
    // through OnUnfreeze.
    reset.m_DeactivateEvent.Add([&drift] { drift.OnDeactivate(); });
    reset.m_ReactivateEvent.Add([&drift] { drift.OnActivate(); });
    enemy.m_HasFreezeEvent = true;
    enemy.m_FreezeEvent.Add([&drift] { drift.OnFreeze(); });
    enemy.m_EndFreezeEvent.Add([&drift] { drift.OnUnfreeze(); });
    enemy.m_PhysicsUpdate.Add([&drift] { drift.PhysicsUpdate(); });
    enemy.m_TakeHitEvent.Add([&drift](Enemy::TakeHitData* d) { drift.OnTakeHit(d); });
    // The death data is dropped here because OnDie takes no argument.
    enemy.m_DieEvent.Add([&drift](Enemy::DeathData*) { drift.OnDie(); });
}
} // namespace

void Driftlet::RegisterTemplates()
{
    // The two registrations differ only in the name and the flag. Nothing is captured, so each
    // driftlet is built purely from the root and values handed in.
    engine::Templates::Register(std::string(kTemplate), [](engine::SceneObject& root, const engine::Value& v) { BuildDriftlet(root, v, false); });
    engine::Templates::Register(std::string(kElectricTemplate),
                                [](engine::SceneObject& root, const engine::Value& v) { BuildDriftlet(root, v, true); });
}
