// The "SporeEnemy" template: a kinematic body with a hurtbox, an attack trigger whose damage source
// shrinks the hero, an Enemy and its SporeEnemy behaviour. Values from data/templates/SporeEnemy.json.
#include "engine/assets/AnimationLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Value.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/air/spores/SporeEnemy.hpp"
#include "enemies/air/spores/SporeEnemyGenerator.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "foundation/anim/Animated.hpp"
#include "stage/StageController.hpp"

namespace {
// Pairs a clip in the animation library with the name it gets on the object, so library names can
// differ from those used in behaviour code.
struct Clip {
    std::string_view library;
    std::string_view played;   // the name the behaviour plays it by
};
// The idle clip must stay first, since the particle builder takes entry 0. The names "spazz" and
// "dead" must match the constants SporeEnemy plays.
constexpr Clip kClips[] = {{"spore enemy idle", "idle"}, {"spore enemy spazz", "spazz"}, {"spore enemy dead", "dead"}};

// Adds the physics parts, clips and sprite first, then the Enemy and the SporeEnemy that point to
// them, and connects the events last.
void BuildSporeEnemy(engine::SceneObject& root, const engine::Value& v)
{
    root.SetLayer(engine::Layers::NameToLayer("enemy"));
    root.SetTag(std::string(StageController::DEADLY));
    auto& body = root.AddComponent<engine::Rigidbody>();
    // SporeEnemy sets the position itself on each step, so the body is kinematic and is not pulled
    // down by gravity.
    body.SetType(engine::BodyType::KINEMATIC);
    auto& hurtbox = root.AddComponent<engine::CircleCollider>();
    hurtbox.SetRadius(v["radius"].AsFloat(5.0f));
    hurtbox.SetTrigger(true);
    Animated& anim = root.AddComponent<Animated>();
    for (const Clip& clip : kClips) {
        // A missing clip is reported but still added below, so the later lookup by its short name
        // has an entry to find.
        if (!engine::AnimationLibrary::Find(clip.library)) {
            engine::Log::Error("template \"SporeEnemy\": animation \"" + std::string(clip.library) +
                               "\" is missing; a placeholder plays instead");
        }
        anim.AddAnimationFromLibrary(clip.library).name = std::string(clip.played);
    }
    auto& sprite = root.AddComponent<engine::SpriteRenderer>();
    sprite.SetSharedMaterial(engine::Material::Create(engine::Shaders::kTintFlash));

    // The attack sits on a child because it needs a different tag from the root, and HitPlayer can
    // switch the whole object off. Its default radius of 4 is less than the hurtbox's 5.
    engine::SceneObject& attack = root.CreateChild("spore attack");
    attack.SetTag(std::string(StageController::KILL_PLAYER));
    auto& attackCircle = attack.AddComponent<engine::CircleCollider>();
    attackCircle.SetRadius(v["attackRadius"].AsFloat(4.0f));
    attackCircle.SetTrigger(true);
    DoDamage& damage = attack.AddComponent<DoDamage>();
    damage.m_DamagePoints = v["attackDamage"].AsInt(1);

    Enemy& enemy = root.AddComponent<Enemy>();
    enemy.m_BaseId = "SPORE";
    enemy.m_Body = &body;
    enemy.m_Anim = &anim;
    enemy.m_SpriteRenderer = &sprite;
    enemy.m_MainColliderObject = &root;
    // The default must stay above zero: HitPlayer ignores a spore without health, which would then
    // keep its trigger after a touch.
    enemy.m_Health = v["health"].AsFloat(1.0f);
    enemy.m_Damage = v["damage"].AsInt(1);
    enemy.m_GemValue = v["gemValue"].AsInt(0);
    enemy.m_KnockbackValueOnDeath = v["knockbackOnDeath"].AsFloat(0.0f);

    SporeEnemy& spore = root.AddComponent<SporeEnemy>();
    spore.m_Enemy = &enemy;
    spore.m_Anim = &anim;
    spore.m_SpriteRenderer = &sprite;
    spore.m_AttackColliderObj = &attack;
    // With m_Enemy set, the behaviour's own OnFixedUpdate does nothing, so this listener is what
    // moves the spore. The listeners refer to the component directly, so it must exist as long as
    // the enemy or the attack can raise events.
    enemy.m_PhysicsUpdate.Add([&spore] { spore.PhysicsUpdate(); });
    enemy.m_DieEvent.Add([&spore](Enemy::DeathData* d) { spore.Die(d); });
    // Runs on the damage source's hero event and starts both the delayed shrink and the spore's
    // own death count.
    damage.m_PlayerEvent.Add([&spore](Player* p) { spore.ShrinkPlayer(p); });
}
// The generator's harmless spores: the same drift without an Enemy, fading out at the end of their life.
void BuildSporeParticle(engine::SceneObject& root, const engine::Value&)
{
    Animated& anim = root.AddComponent<Animated>();
    anim.AddAnimationFromLibrary(kClips[0].library).name = std::string(kClips[0].played);
    auto& sprite = root.AddComponent<engine::SpriteRenderer>();
    // m_Enemy stays null on purpose: the component then steps itself, and at the end of its life
    // it fades and deactivates instead of calling RemoveSafely.
    SporeEnemy& spore = root.AddComponent<SporeEnemy>();
    spore.m_IsParticle = true;
    spore.m_Anim = &anim;
    spore.m_SpriteRenderer = &sprite;
    // There is no Enemy here, and SporeEnemy does not start the idle clip itself, so the builder
    // does.
    anim.PlayAnimation(std::string(kClips[0].played));
}
} // namespace

void SporeEnemy::RegisterTemplate()
{
    engine::Templates::Register(std::string(SporeEnemyGenerator::kSporeEnemyTemplate), BuildSporeEnemy);
    for (int variant = 0; variant < SporeEnemyGenerator::kParticleVariants; ++variant) {
        // Registers the names "spore enemy particle 0" to "spore enemy particle 2". The generator
        // draws its variant from the same constant, so raising it extends both the names and the
        // draw.
        engine::Templates::Register(std::string(SporeEnemyGenerator::kSporeParticle) + " " + std::to_string(variant), BuildSporeParticle);
    }
}
