// The "RidurSmall" and "RidurSmallHoming" templates; values from data/templates/<name>.json.
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/Destructible.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/ground/droids/SmallRidur.hpp"
#include "stage/StageController.hpp"
#include "terrain/hazards/HazardValues.hpp"

namespace {
// Size of the drill in world units, shared by the placeholder art and the hit box; the hurt box is
// derived from it below, so all three change together.
constexpr float kBodyWidth = 8.0f;
constexpr float kBodyHeight = 16.0f;

// Builds the whole drill on the given root and then links its parts by raw pointer. The tip and
// the hurt box are children of the root, so they follow it as it moves and turns.
void BuildDrill(engine::SceneObject& root, const engine::Value& values, std::string_view name, bool homing)
{
    const HazardValues v(name, values);
    root.SetLayer(engine::Layers::NameToLayer("enemy"));
    // A kinematic body is not pulled by gravity, which leaves the falling to the drill's own speed
    // values.
    root.AddComponent<engine::Rigidbody>().SetKinematic(true);
    engine::SpriteRenderer& sprite = root.AddComponent<engine::SpriteRenderer>();
    sprite.SetSharedMaterial(engine::Material::Create(engine::Shaders::kTintFlash));
    engine::PlaceholderDesc art;
    art.width = static_cast<int>(kBodyWidth);
    art.height = static_cast<int>(kBodyHeight);
    sprite.SetSprite(engine::SpriteLibrary::Get(homing ? "enemies/ridur small homing" : "enemies/ridur small", art));
    // The box the hero's attacks find; the destructible reads hits on it.
    engine::BoxCollider& box = root.AddComponent<engine::BoxCollider>();
    box.SetSize({kBodyWidth, kBodyHeight});
    box.SetTrigger(true);
    engine::SceneObject& tip = root.CreateChild("dig point");
    // The default depth of 8 is half the body height of 16, which puts the dig point 8 units below
    // the root.
    tip.SetLocalPosition(engine::Vec3{0.0f, -v.Float("tipDepth", 8.0f), 0.0f});
    engine::SceneObject& deadly = root.CreateChild("ridur deadly");
    deadly.SetTag(std::string(StageController::KILL_PLAYER));
    engine::BoxCollider& hurt = deadly.AddComponent<engine::BoxCollider>();
    // 6 by 14 with the present size, a little smaller than the hit box, so the hero can reach the
    // drill with an attack before its harmful part reaches him.
    hurt.SetSize({kBodyWidth - 2.0f, kBodyHeight - 2.0f});
    hurt.SetTrigger(true);
    deadly.AddComponent<DoDamage>().m_DamagePoints = v.Int("damage", 1, 0);
    Destructible& hittable = root.AddComponent<Destructible>();

    SmallRidur& drill = root.AddComponent<SmallRidur>();
    drill.m_DigPoint = &tip;
    drill.m_DeadlyCollider = &hurt;
    drill.m_BoxCollider = &box;
    drill.m_Sprite = &sprite;
    drill.destructible = &hittable;
    // Comes from the template being built and not from the values file, so a file cannot turn one
    // kind into the other.
    drill.m_HomingType = homing;
    drill.m_StartFallSpeed = v.Float("startFallSpeed", 4.0f, 0.0f);
    drill.m_FallSpeedDigging = v.Float("fallSpeedDigging", 1.4f, 0.0f);
    drill.m_MaxSpeed = v.Float("maxSpeed", 6.0f, 0.0f);
    drill.m_DigWidth = v.Float("digWidth", 4.0f, 0.0f);
    drill.m_SnapToTile = v.Bool("snapToTile", true);
    drill.m_StopWhenPlayerDead = v.Bool("stopWhenPlayerDead", true);
    drill.m_DestroyOnSolidWall = v.Bool("destroyOnSolidWall", false);
    drill.m_SolidLayerDetect = v.Layers("solidLayerDetect", engine::Layers::GetMask({"Default"}));
    // The hit event holds a handle instead of a pointer, so a hit reported after the drill is gone
    // finds nothing and does nothing.
    engine::Handle<SmallRidur> self(&drill);
    hittable.m_HitEvent.Add([self] {
        if (SmallRidur* d = self.Get()) d->Hit();
    });
}
} // namespace

void SmallRidur::RegisterTemplates()
{
    // Each name serves twice, as the key that Spawn looks up and as the name under which the
    // values are read. Registration has to come before the first Spawn, which otherwise returns
    // nullptr.
    engine::Templates::Register(std::string(kTemplate),
                                [](engine::SceneObject& root, const engine::Value& v) { BuildDrill(root, v, kTemplate, false); });
    engine::Templates::Register(std::string(kHomingTemplate),
                                [](engine::SceneObject& root, const engine::Value& v) { BuildDrill(root, v, kHomingTemplate, true); });
}
