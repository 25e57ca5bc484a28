#include "gear/relics/SmallRelicTemplates.hpp"

#include <string>

#include "enemies/framework/Destructible.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/Enemy.hpp"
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
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/PhysicsMaterial.hpp"
#include "gear/relics/CofferRelic.hpp"
#include "gear/relics/MagicScrewdriver.hpp"
#include "gear/relics/PetRock.hpp"
#include "player/hero/sensing/CrushDetection.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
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
    damage.m_EnemyInstantKill = false;   // it hurts by its damage, it does not slay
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
void BuildCoffer(engine::SceneObject& root, const engine::Value& values)
{
    const HazardValues v(CofferRelic::kTemplateName, values);
    const float size = v.Float("size", 20.0f, 4.0f);
    const float small = v.Float("fastSize", 14.0f, 2.0f);
    if (const int layer = engine::Layers::NameToLayer("Player"); layer >= 0) root.SetLayer(layer);
    engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
    body.SetGravityScale(CofferRelic::GRAVITY_NORMAL);
    body.SetFreezeRotation(true);
    engine::BoxCollider& big = root.AddComponent<engine::BoxCollider>();
    big.SetSize({size, size});
    big.SetOffset({0.0f, size * 0.5f});
    engine::BoxCollider& fast = root.AddComponent<engine::BoxCollider>();
    fast.SetSize({small, small});
    fast.SetOffset({0.0f, size * 0.5f});
    fast.SetEnabled(false);
    GroundDetection& ground = root.AddComponent<GroundDetection>();
    ground.m_GroundPoints = {{-size * 0.4f, -1.0f}, {0.0f, -1.0f}, {size * 0.4f, -1.0f}};
    ground.m_GroundLayer = engine::Layers::GetMask({"Default"});
    CrushDetection& crush = root.AddComponent<CrushDetection>();
    crush.m_GroundDetection = &ground;
    crush.m_Left = crush.m_Right = size * 0.5f;
    crush.m_Top = size;
    crush.m_Bottom = 0.0f;
    engine::SceneObject& picture = root.CreateChild("picture");
    engine::SpriteRenderer& renderer = picture.AddComponent<engine::SpriteRenderer>();
    renderer.SetSortingLayerName("Effects");
    Animated& anim = picture.AddComponent<Animated>();
    for (const char* clip : {"appear", "hop", "bounce"}) anim.AddAnimationFromLibrary(std::string("coffer ") + clip).name = clip;
    engine::SceneObject& attack = root.CreateChild("attack");
    if (const int layer = engine::Layers::NameToLayer("Player Attack"); layer >= 0) attack.SetLayer(layer);
    engine::BoxCollider& hit = attack.AddComponent<engine::BoxCollider>();
    hit.SetTrigger(true);
    hit.SetSize({size + 4.0f, size + 4.0f});
    hit.SetOffset({0.0f, size * 0.5f});
    DoDamage& damage = attack.AddComponent<DoDamage>();
    damage.m_IsFromPlayer = true;
    damage.m_EnemyInstantKill = false;
    damage.m_DamagePoints = v.Int("damage", 2, 0);
    damage.m_RelicId = "COFFER";
    attack.SetActive(false);
    engine::SceneObject& lid = root.CreateChild("broken coffer");
    engine::Rigidbody& lidBody = lid.AddComponent<engine::Rigidbody>();
    lidBody.SetGravityScale(CofferRelic::GRAVITY_NORMAL);
    engine::SpriteRenderer& lidSprite = lid.AddComponent<engine::SpriteRenderer>();
    lidSprite.SetSprite(engine::SpriteLibrary::Get("relics/coffer lid"));
    lidSprite.SetSortingLayerName("Effects");
    lid.SetActive(false);

    CofferRelic& coffer = root.AddComponent<CofferRelic>();
    coffer.m_Body = &body;
    coffer.m_GroundDetection = &ground;
    coffer.m_Sr = &renderer;
    coffer.m_NormalMaterial = std::make_shared<engine::PhysicsMaterial>(engine::PhysicsMaterial{v.Float("friction", 0.4f, 0.0f), 0.0f});
    coffer.m_BounceMaterial = std::make_shared<engine::PhysicsMaterial>(engine::PhysicsMaterial{0.0f, v.Float("bounciness", 1.0f, 0.0f)});
    coffer.m_AttackObject = &attack;
    coffer.m_BrokenCoffer = &lid;
    coffer.m_CrushDetection = &crush;
    coffer.m_BigCollider = &big;
    coffer.m_SmallCollider = &fast;
    coffer.m_Anim = &anim;
}
void BuildScrewdriver(engine::SceneObject& root, const engine::Value& values)
{
    const HazardValues v(MagicScrewdriver::kTemplateName, values);
    engine::SpriteRenderer& renderer = root.AddComponent<engine::SpriteRenderer>();
    renderer.SetSortingLayerName("Effects");
    Animated& anim = root.AddComponent<Animated>();
    anim.AddAnimationFromLibrary("magic screwdriver spin").name = std::string(MagicScrewdriver::ANIM_SPIN);
    anim.AddAnimationFromLibrary("magic screwdriver despawn").name = std::string(MagicScrewdriver::ANIM_DESPAWN);
    engine::SceneObject& attack = root.CreateChild("attack");
    if (const int layer = engine::Layers::NameToLayer("Player Attack"); layer >= 0) attack.SetLayer(layer);
    // Moved by hand: a body without gravity lets its trigger meet enemies.
    engine::Rigidbody& body = attack.AddComponent<engine::Rigidbody>();
    body.SetKinematic(true);
    engine::CircleCollider& circle = attack.AddComponent<engine::CircleCollider>();
    circle.SetTrigger(true);
    circle.SetRadius(v.Float("radius", 8.0f, 0.5f));
    DoDamage& damage = attack.AddComponent<DoDamage>();
    damage.m_IsFromPlayer = true;
    damage.m_EnemyInstantKill = false;
    damage.m_DamagePoints = v.Int("damage", 1, 0);
    damage.m_RelicId = std::string(MagicScrewdriver::kRelicId);
    MagicScrewdriver& screwdriver = root.AddComponent<MagicScrewdriver>();
    screwdriver.animated = &anim;
    screwdriver.attackTriggerObject = &attack;
    engine::Handle<MagicScrewdriver> self(&screwdriver);
    damage.m_EnemyEvent.Add([self](Enemy*) {
        if (MagicScrewdriver* s = self.Get()) s->OnDamageEnemy();
    });
}
} // namespace

namespace SmallRelicTemplates {

void RegisterAll()
{
    engine::Templates::Register(std::string(ReverseAxe::kTemplateName), BuildReverseAxe);
    engine::Templates::Register(std::string(PetRock::kTemplateName), BuildPetRock);
    engine::Templates::Register(std::string(PlayerBubbleFrog::kTemplateName), BuildBubble);
    engine::Templates::Register(std::string(CofferRelic::kTemplateName), BuildCoffer);
    engine::Templates::Register(std::string(MagicScrewdriver::kTemplateName), BuildScrewdriver);
}

} // namespace SmallRelicTemplates
