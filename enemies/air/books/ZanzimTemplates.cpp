// The "Zanzim_fire", "Zanzim_ice", "Zanzim_wind" and "Zanzim_earth" templates; values from
// data/templates/Zanzim_<kind>.json, clips from data/animations/zanzim.json.
#include <string>
#include <vector>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/effects/motion/RemoveOutOfScreen.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/air/books/Zanzim.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/util/Reset.hpp"
#include "player/hero/sensing/GroundDetection.hpp"

namespace {
// One row per registered kind. Spell and flash are fallbacks for data files that do not name their
// own.
struct Kind {
    std::string_view name;
    Zanzim::TYPE type;
    std::string_view spell;
    std::string_view flash;
};
// The builders keep references to these rows, so the table must stay in static storage. The earth
// row has no spell or flash, and CastItem returns for that type before it looks at the spell name.
constexpr Kind kKinds[] = {{"Zanzim_fire", Zanzim::TYPE::FIRE, "fire rod enemy", "zanzim flash fire"},
                           {"Zanzim_ice", Zanzim::TYPE::ICE, "ice spell enemy", "zanzim flash ice"},
                           {"Zanzim_wind", Zanzim::TYPE::WIND, "wind rod enemy", "zanzim flash wind"},
                           {"Zanzim_earth", Zanzim::TYPE::EARTH, "", ""}};

// Builds the enemy, its ground check, glow and debris, and then connects the enemy's events to the
// Zanzim component. EnemyTemplateParts::Build comes first because it supplies the body, the
// Animated and the Reset used below.
void BuildZanzim(engine::SceneObject& root, const engine::Value& v, const Kind& kind)
{
    const std::vector<EnemyTemplateParts::Clip> clips = {{"zanzim idle", "idle"},
                                                         {"zanzim fall", "fall"},
                                                         {"zanzim charge", "charge"},
                                                         {"zanzim cast", "cast"},
                                                         {"zanzim hurt", "hurt"}};
    Enemy& enemy = EnemyTemplateParts::Build(root, v, kind.name, "ZANZIM", clips, false);
    // The four kinds share these clips; each shows its element in pictures of its own.
    EnemyTemplateParts::WearKindPictures(enemy, kind.name, clips);
    // The beat rules read the states the clips enter.
    for (const auto& record : enemy.m_Anim->Animations()) {
        // PhysicsUpdate and the timer callbacks compare these ids, not clip names. If "idle" lost
        // its id, no beat would ever start a charge; if "charge" lost its id, the flash and cast
        // steps would not fire.
        if (record->name == "idle") record->stateID = Zanzim::IDLE;
        if (record->name == "charge") record->stateID = Zanzim::CHARGING;
        if (record->name == "cast") record->stateID = Zanzim::CASTING;
        if (record->name == "fall") record->stateID = Zanzim::FALLING;
        if (record->name == "hurt") record->stateID = Zanzim::HURT;
    }
    enemy.m_Body->SetGravityScale(v["gravityScale"].AsFloat(60.0f));
    EnemyTemplateParts::AddSolidBody(root, v["width"].AsFloat(12.0f), v["height"].AsFloat(16.0f));
    GroundDetection& ground = root.AddComponent<GroundDetection>();
    // A single probe point one unit below the object's origin decides whether it stands, and only
    // the "Default" layer counts as ground.
    ground.m_GroundPoints = {{0.0f, -1.0f}};
    ground.m_GroundLayer = engine::Layers::GetMask({"Default"});

    engine::SceneObject& glow = root.CreateChild("charging");
    // The glow sits 16 units above the origin, the same height at which ShowElementFlash places
    // the flash.
    glow.SetLocalPosition(engine::Vec3{0.0f, 16.0f, 0.0f});
    Animated& glowAnim = glow.AddComponent<Animated>();
    glowAnim.AddAnimationFromLibrary("zanzim glow appear").name = "appear";
    // Hidden until StartCharge switches it on.
    glow.SetActive(false);

    Zanzim& zanzim = root.AddComponent<Zanzim>();
    // The component is wired by hand before its OnStart needs m_Anim to register the callbacks.
    zanzim.m_Enemy = &enemy;
    zanzim.m_Anim = enemy.m_Anim;
    zanzim.m_GroundDetection = &ground;
    zanzim.m_ChargingObject = &glow;
    zanzim.m_Type = kind.type;
    // A string in the data file wins over the table; a value of another type is ignored.
    zanzim.m_SpawnObject_prefab = v["spell"].IsString() ? v["spell"].AsString() : std::string(kind.spell);
    const std::string flash = v["flash"].IsString() ? v["flash"].AsString() : std::string(kind.flash);
    // Only the field of the zanzim's own kind is filled, so the search in ShowElementFlash finds
    // just that one. An earth zanzim fills none and shows no flash, even if its data names one.
    if (kind.type == Zanzim::TYPE::FIRE) zanzim.m_FireEffect_prefab = flash;
    if (kind.type == Zanzim::TYPE::ICE) zanzim.m_IceEffect_prefab = flash;
    if (kind.type == Zanzim::TYPE::WIND) zanzim.m_WindEffect_prefab = flash;

    // The piece flung away when it dies.
    engine::SceneObject& debris = root.CreateChild("debris");
    const int debrisLayer = engine::Layers::NameToLayer("Debris");
    // NameToLayer gives a negative number for an unknown layer, and layer 0 is used then.
    debris.SetLayer(debrisLayer >= 0 ? debrisLayer : 0);
    auto& debrisBody = debris.AddComponent<engine::Rigidbody>();
    debrisBody.SetGravityScale(v["debrisGravity"].AsFloat(60.0f));
    auto& debrisSprite = debris.AddComponent<engine::SpriteRenderer>();
    engine::PlaceholderDesc desc;
    desc.width = 8;
    desc.height = 8;
    // The description asks for an 8 by 8 placeholder to go with the kind's debris picture.
    debrisSprite.SetSprite(engine::SpriteLibrary::Get(std::string(kind.name) + " debris", desc));
    // The remover stays disabled while the piece is a hidden child; OnDeath enables it once the
    // piece has been flung.
    debris.AddComponent<RemoveOutOfScreen>().SetEnabled(false);
    debris.SetActive(false);
    zanzim.m_Debris = &debrisBody;

    Reset& reset = *root.GetComponent<Reset>();   // the one every enemy template carries
    reset.m_ResetEvent.Add([&zanzim] { zanzim.OnReset(); });
    // The flag is set along with the freeze listeners, marking that this enemy has a freeze event
    // to raise.
    enemy.m_HasFreezeEvent = true;
    enemy.m_FreezeEvent.Add([&zanzim] { zanzim.OnFreeze(); });
    enemy.m_EndFreezeEvent.Add([&zanzim] { zanzim.OnEndFreeze(); });
    // The listeners capture the component by reference, which relies on the enemy and the zanzim
    // sharing one object and therefore one lifetime.
    enemy.m_PhysicsUpdate.Add([&zanzim] { zanzim.PhysicsUpdate(); });
    enemy.m_TakeHitEvent.Add([&zanzim](Enemy::TakeHitData*) { zanzim.OnTakeHit(); });
    enemy.m_DieEvent.Add([&zanzim](Enemy::DeathData*) { zanzim.OnDeath(); });
}
} // namespace

void Zanzim::RegisterTemplates()
{
    for (const Kind& kind : kKinds) {
        // Capturing kind by reference is sound because the loop variable refers to the static
        // table and not to a copy.
        engine::Templates::Register(std::string(kind.name),
                                    [&kind](engine::SceneObject& root, const engine::Value& v) { BuildZanzim(root, v, kind); });
    }
}
