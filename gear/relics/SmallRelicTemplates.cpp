#include "gear/relics/SmallRelicTemplates.hpp"

#include <string>

#include "enemies/framework/Destructible.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/Projectile.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/util/Reset.hpp"
#include "gear/relics/PetRock.hpp"
#include "gear/relics/PlayerBubbleFrog.hpp"
#include "gear/relics/ReverseAxe.hpp"
#include "terrain/hazards/HazardValues.hpp"

namespace {
constexpr float kAxeRadius = 8.0f;
constexpr float kPetRockSize = 8.0f;
constexpr float kBubbleRadius = 12.0f;
constexpr int kAxeSortingOrder = 40;

void BuildReverseAxe(engine::SceneObject& root, const engine::Value& values)
{
    const HazardValues v(ReverseAxe::kTemplateName, values);
    // Moved by hand each step: dynamic without gravity so its trigger meets enemies and bags.
    engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
    body.SetGravityScale(0.0f);
    body.SetFreezeRotation(true);
    engine::CircleCollider& circle = root.AddComponent<engine::CircleCollider>();
    circle.SetTrigger(true);
    circle.SetRadius(v.Float("radius", kAxeRadius, 0.5f));
    DoDamage& damage = root.AddComponent<DoDamage>();
    damage.m_DamagePoints = v.Int("damage", 1, 0);
    damage.m_IsFromPlayer = true;
    damage.m_RelicId = "REVERSE_AXE";
    engine::SceneObject& sprite = root.CreateChild("sprite");
    engine::SpriteRenderer& renderer = sprite.AddComponent<engine::SpriteRenderer>();
    renderer.SetSprite(engine::SpriteLibrary::Get("relics/reverse axe"));
    renderer.SetSortingLayerName("Effects");
    renderer.SetSortingOrder(kAxeSortingOrder);
    Reset& reset = root.AddComponent<Reset>();
    ReverseAxe& axe = root.AddComponent<ReverseAxe>();
    axe.sprite = &sprite;
    axe.body = &body;
    engine::Handle<ReverseAxe> self(&axe);
    reset.m_DeactivateEvent.Add([self] {
        if (ReverseAxe* a = self.Get()) a->OnDeactivate();
    });
    reset.m_ReactivateEvent.Add([self] {
        if (ReverseAxe* a = self.Get()) a->OnReactivate();
    });
    reset.m_ResetEvent.Add([self] {
        if (ReverseAxe* a = self.Get()) a->OnReset();
    });
}

void BuildPetRock(engine::SceneObject& root, const engine::Value& values)
{
    Projectile& stone = Projectile::AddThrowableParts(root, values, PetRock::kTemplateName, kPetRockSize);
    engine::SpriteRenderer* renderer = root.GetComponent<engine::SpriteRenderer>();
    if (renderer) renderer->SetSharedMaterial(engine::Material::Create(engine::Shaders::kTintFlash));
    Animated& anim = root.AddComponent<Animated>();
    for (std::string_view clip : {PetRock::kWhacked, PetRock::kCoolDown}) {
        Animated::ANIMATION& a = anim.AddAnimationFromLibrary(std::string(PetRock::kTemplateName) + " " + std::string(clip));
        a.name = std::string(clip);
    }
    PetRock& rock = root.AddComponent<PetRock>();
    rock.m_Projectile = &stone;
    rock.m_Anim = &anim;
    rock.m_SpriteRenderer = renderer;
}

void BuildBubble(engine::SceneObject& root, const engine::Value& values)
{
    const HazardValues v(PlayerBubbleFrog::kTemplateName, values);
    engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
    body.SetFreezeRotation(true);
    engine::CircleCollider& circle = root.AddComponent<engine::CircleCollider>();
    circle.SetTrigger(true);
    circle.SetRadius(v.Float("radius", kBubbleRadius, 0.5f));
    engine::SceneObject& picture = root.CreateChild("picture");
    engine::SpriteRenderer& renderer = picture.AddComponent<engine::SpriteRenderer>();
    renderer.SetSprite(engine::SpriteLibrary::Get("relics/bubble frog bubble"));
    renderer.SetSortingLayerName("Effects");
    PlayerBubbleFrog& bubble = root.AddComponent<PlayerBubbleFrog>();
    bubble.m_Body = &body;
    bubble.m_PopObj = v.String("popObject", PlayerBubbleFrog::kPopTemplate);
    Destructible& hittable = root.AddComponent<Destructible>();
    engine::Handle<PlayerBubbleFrog> self(&bubble);
    hittable.m_OnHitEvent.Add([self](const Destructible::HitData&) {
        if (PlayerBubbleFrog* b = self.Get()) b->OnPop();
    });
}
} // namespace

namespace SmallRelicTemplates {

void RegisterAll()
{
    engine::Templates::Register(std::string(ReverseAxe::kTemplateName), BuildReverseAxe);
    engine::Templates::Register(std::string(PetRock::kTemplateName), BuildPetRock);
    engine::Templates::Register(std::string(PlayerBubbleFrog::kTemplateName), BuildBubble);
}

} // namespace SmallRelicTemplates
