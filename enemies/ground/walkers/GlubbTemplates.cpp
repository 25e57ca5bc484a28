// The "Glubb", "Glubb_fire" and "Glubb_cloud" templates; values from data/templates/Glubb.json,
// data/templates/Glubb_fire.json and data/templates/Glubb_cloud.json.
#include "engine/assets/AnimationLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "enemies/ground/walkers/Glubb.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/util/Reset.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"
#include "stage/portals/Teleportable.hpp"
#include "terrain/hazards/CoalPile.hpp"

namespace {
// Stands in when the data gives no gravityScale; a value there wins.
constexpr float kGlubbGravity = 60.0f;

// The clips whose ends the glubb waits for must end; those that lead on must name what follows.
void GlubbCheckChain(std::string_view templateName, std::string_view clip, bool needsNext)
{
    // A clip the library doesn't have is passed over without a word from this check, so a silent
    // log doesn't prove that the clip exists.
    engine::AnimationClipPtr c = engine::AnimationLibrary::Find(clip);
    if (!c) return;
    // Looping is reported for both kinds of clip, a missing successor only when needsNext is set.
    // "glubb prepare jump" may end with nothing after it, but "fire glubb flame start" must name a
    // next clip. The check only logs; the glubb is built all the same.
    if (c->loop || (needsNext && c->nextAnimation.empty())) {
        engine::Log::Error("template \"" + std::string(templateName) + "\": animation \"" + std::string(clip) +
                           (needsNext ? "\" loops or has no next animation" : "\" loops") + "; the glubb stalls after it");
    }
}

// Builds all three kinds on one root: the enemy first, then body, ground sensing and the Glubb
// component, then the event wiring, with Setup last. Fire takes precedence if both flags are set,
// in the name and in the clips alike.
void BuildGlubb(engine::SceneObject& root, const engine::Value& v, bool fire, bool cloud = false)
{
    const std::string_view name = fire ? Glubb::kFireTemplate : cloud ? Glubb::kCloudTemplate : Glubb::kTemplate;
    // Each pair joins a library clip to a short name. The cloud and fire lists keep the same four
    // short names, so one behaviour can ask for "idle" or "jump" whatever the kind.
    std::vector<EnemyTemplateParts::Clip> clips = {{"glubb idle", "idle"},
                                                   {"glubb prepare jump", "prepare jump"},
                                                   {"glubb jump", "jump"},
                                                   {"glubb electrocute", "electrocute"}};
    if (cloud) {
        clips = {{"cloud glubb idle", "idle"},
                 {"cloud glubb prepare jump", "prepare jump"},
                 {"cloud glubb jump", "jump"},
                 {"cloud glubb electrocute", "electrocute"}};
    }
    if (fire) {
        clips = {{"fire glubb idle", "idle"},           {"fire glubb prepare jump", "prepare jump"},
                 {"fire glubb jump", "jump"},           {"fire glubb electrocute", "electrocute"},
                 {"fire glubb coal dormant", "coal dormant"}, {"fire glubb coal on", "coal on"},
                 {"fire glubb flame start", "flame start"},   {"fire glubb flame", "flame"},
                 {"fire glubb flame end", "flame end"}};
    }
    Enemy& enemy = EnemyTemplateParts::Build(root, v, name, fire ? "FIREGLUBB" : "GLUBB", clips, false);
    GlubbCheckChain(name, fire ? "fire glubb prepare jump" : cloud ? "cloud glubb prepare jump" : "glubb prepare jump", false);
    if (fire) {
        GlubbCheckChain(name, "fire glubb coal on", false);
        GlubbCheckChain(name, "fire glubb flame start", true);
        GlubbCheckChain(name, "fire glubb flame end", true);
    }
    // The body pointer is used unchecked, so this must stay after Build, which returns the enemy.
    enemy.m_Body->SetGravityScale(v["gravityScale"].AsFloat(kGlubbGravity));
    // Glubbs land on grubs, nests and each other: resting contacts are the solver's, not sub-steps'.
    enemy.m_Body->SetRestsWithoutSubSteps(true);
    EnemyTemplateParts::AddSolidBody(root, v["width"].AsFloat(14.0f), v["height"].AsFloat(10.0f));
    GroundDetection& ground = root.AddComponent<GroundDetection>();
    ground.m_GroundPoints = {{-4.0f, -1.0f}, {4.0f, -1.0f}};
    // Wider than the plain "Default" mask of the spitter, skeleton, goon and cloddle: the glubb
    // also counts the dirt, solid and bombable layers as ground.
    ground.m_GroundLayer = engine::Layers::GetMask({"Default", "Solid", "Diggable ground", "Dirt", "Bombable wall"});
    ground.ReadWaterSensors(v["waterSensors"]);
    Glubb& glubb = root.AddComponent<Glubb>();
    glubb.m_Enemy = &enemy;
    glubb.m_Anim = enemy.m_Anim;
    glubb.m_GroundDetection = &ground;
    glubb.m_Type = fire ? Glubb::TYPE::FIRE : Glubb::TYPE::NORMAL;
    // A "dormant" entry counts only for the fire kind; on the others it is ignored.
    glubb.m_FireGlubbIsDormant = fire && v["dormant"].AsBool(false);
    glubb.m_IsFromBookOfFire = v["fromBookOfFire"].AsBool(false);
    // The component's own initial values serve as fallbacks here: 200 for the reach, 160 and 45
    // for the forces and 37 for the pause. Changing them in the header changes each glubb whose
    // data is silent.
    glubb.m_ReactDist = v["reactDist"].AsFloat(glubb.m_ReactDist);
    glubb.m_JumpForce = v["jumpForce"].AsFloat(glubb.m_JumpForce);
    glubb.m_JumpSideForce = v["jumpSideForce"].AsFloat(glubb.m_JumpSideForce);
    glubb.m_PauseTime = v["pauseTime"].AsInt(glubb.m_PauseTime);
    // Two units more than half the width: 14 gives 9, so the points sit at 9 and -9 and replace
    // the header's 8 and -8. The fallback width must match the one given to AddSolidBody.
    const float half = v["width"].AsFloat(14.0f) * 0.5f + 2.0f;
    glubb.m_WallPoints[0] = {half, 5.0f};     // a wall on the right sends it left
    glubb.m_WallPoints[1] = {-half, 5.0f};
    if (fire) {
        engine::SceneObject& flame = root.CreateChild("flame attack");
        flame.SetTag(std::string(StageController::KILL_PLAYER));
        flame.SetLocalPosition(engine::Vec3{0.0f, 10.0f, 0.0f});
        auto& box = flame.AddComponent<engine::BoxCollider>();
        box.SetSize({v["flameWidth"].AsFloat(18.0f), v["flameHeight"].AsFloat(22.0f)});
        box.SetTrigger(true);
        flame.AddComponent<DoDamage>().m_DamagePoints = v["flameDamage"].AsInt(1);
        // Starts switched off, so that the flame can't hurt the hero until the glubb turns it on
        // through the pointer stored below.
        flame.SetActive(false);
        glubb.m_FlameAttackOb = &flame;
        glubb.m_Coal_lump_prefab = v["coalLump"].AsString(std::string(CoalLump::kTemplateName));
        // A coal lump begins invincible. The dormant flag was read above, so that line has to come
        // first.
        if (glubb.m_FireGlubbIsDormant) enemy.m_Invincible = true;
    }
    // The lambdas capture a reference to the component itself, not to a local copy, so they stay
    // valid after this function returns, for as long as the component lives.
    enemy.m_PhysicsUpdate.Add([&glubb] { glubb.PhysicsUpdate(); });
    enemy.m_TakeHitEvent.Add([&glubb](Enemy::TakeHitData* d) { glubb.TakeHit(d); });
    enemy.m_DieEvent.Add([&glubb](Enemy::DeathData* d) { glubb.Die(d); });
    // The exit velocity comes from its body; turned portals keep its speed through OnTeleportMove.
    Teleportable& portal = root.AddComponent<Teleportable>();
    portal.body = engine::Handle<engine::Rigidbody>(enemy.m_Body);
    portal.getVelocityFromBody = true;
    portal.onTeleportMove.Add([&glubb](const Teleportable::OnTeleportData& data) { glubb.OnTeleportMove(data); });
    enemy.m_ElectrocuteEvent.Add(glubb, [&glubb] { glubb.OnElectrocute(); });
    enemy.m_EndElectrocuteEvent.Add([&glubb] { glubb.OnElectrocuteEnd(); });
    // Reset is optional: without one on the root, these three handlers are simply not hooked up.
    if (Reset* reset = root.GetComponent<Reset>()) {
        reset->m_ResetEvent.Add([&glubb] { glubb.Reset(); });
        reset->m_DeactivateEvent.Add([&glubb] { glubb.Deactivate(); });
        reset->m_ReactivateEvent.Add([&glubb] { glubb.Reactivate(); });
    }
    // Has to remain the last step, because Setup relies on the fields filled above, including the
    // type, the dormant flag and the flame object.
    glubb.Setup();
}
} // namespace

void Glubb::RegisterTemplates()
{
    engine::Templates::Register(std::string(kTemplate), [](engine::SceneObject& root, const engine::Value& v) { BuildGlubb(root, v, false); });
    engine::Templates::Register(std::string(kFireTemplate), [](engine::SceneObject& root, const engine::Value& v) { BuildGlubb(root, v, true); });
    // The cloud kind passes false for fire, so its type is NORMAL and it gets no flame; only its
    // template name and clips set it apart here.
    engine::Templates::Register(std::string(kCloudTemplate), [](engine::SceneObject& root, const engine::Value& v) { BuildGlubb(root, v, false, true); });
}
