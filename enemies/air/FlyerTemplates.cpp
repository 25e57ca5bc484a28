// The "FlyingRat" and "FuzzFly" templates; values from data/templates/FlyingRat.json and FuzzFly.json.
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/effects/particles/Debris.hpp"
#include "enemies/air/FlyingRat.hpp"
#include "enemies/air/FuzzFly.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "foundation/anim/Animated.hpp"

namespace {
// Builds the enemy parts first, because the rat borrows the enemy and its animation from them. The
// type decides which pictures it wears here and what it drops in FlyingRat::Die.
void BuildFlyingRat(engine::SceneObject& root, const engine::Value& v, std::string_view name, FlyingRat::TYPE type)
{
    const std::vector<EnemyTemplateParts::Clip> clips = {{"flying rat fly", "fly"}, {"flying rat dead", "dead"}};
    Enemy& enemy = EnemyTemplateParts::Build(root, v, name, "FLYINGRAT", clips, true);
    // The carrying kinds play the plain rat's clips in pictures of their own.
    if (type != FlyingRat::TYPE::NORMAL) EnemyTemplateParts::WearKindPictures(enemy, name, clips);
    FlyingRat& rat = root.AddComponent<FlyingRat>();
    rat.m_Enemy = &enemy;
    rat.m_Anim = enemy.m_Anim;
    rat.m_Type = type;
    // Two pieces under the rat, thrown off when it dies and gone once they leave the view.
    for (int i = 0; i < 2; ++i) {
        engine::SceneObject& piece = root.CreateChild(i == 0 ? "rat debris right" : "rat debris left");
        // Piece 0 sits on the right and piece 1 on the left; FlyingRat::Die relies on this order
        // when it throws index 0 right and index 1 left.
        piece.SetLocalPosition(engine::Vec3{i == 0 ? 3.0f : -3.0f, 2.0f, 0.0f});
        engine::PlaceholderDesc art;
        art.width = 5;
        art.height = 4;
        engine::SpriteRenderer& sprite = piece.AddComponent<engine::SpriteRenderer>();
        sprite.SetSprite(engine::SpriteLibrary::Get("enemies/flying rat debris", art));
        engine::Rigidbody& body = piece.AddComponent<engine::Rigidbody>();
        // The template's data may set the fall of the pieces; 60 is used when it gives no value.
        body.SetGravityScale(v["debrisGravityScale"].AsFloat(60.0f));
        Debris& debris = piece.AddComponent<Debris>();
        debris.m_Renderer = &sprite;
        debris.m_DestroyWhenOffscreen = true;
        debris.m_LifeTime = 0;
        debris.m_ActivateCollider = false;
        debris.m_PoolObject = false;
        // The pieces ride along inactive until FlyingRat::Die wakes them and cuts them loose.
        piece.SetActive(false);
        // Kept as handles because a piece leaves the rat at its death and may be gone before the
        // rat asks for it.
        rat.m_Debris[static_cast<size_t>(i)] = engine::Handle<engine::SceneObject>(&piece);
    }
    // The callbacks hold a plain reference, so the rat must live as long as the enemy can still
    // raise these events. The enemy drives the rat: without this link PhysicsUpdate would not run.
    enemy.m_PhysicsUpdate.Add([&rat] { rat.PhysicsUpdate(); });
    enemy.m_DieEvent.Add([&rat](Enemy::DeathData*) { rat.Die(); });
}

void BuildFuzzFly(engine::SceneObject& root, const engine::Value& v)
{
    Enemy& enemy = EnemyTemplateParts::Build(root, v, FuzzFly::kTemplate, "FUZZFLY",
                                             {{"fuzz fly fly", "fly"}, {"fuzz fly dead", "dead"}}, true);
    // The fly hooks the enemy's step alone, not its death, since it has no pieces to throw and
    // nothing to drop.
    FuzzFly& fly = root.AddComponent<FuzzFly>();
    fly.m_Enemy = &enemy;
    enemy.m_PhysicsUpdate.Add([&fly] { fly.PhysicsUpdate(); });
}
} // namespace

// The three names share one builder and differ in the name and type passed on, so a change to the
// builder reaches all of them.
void FlyingRat::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplate), [](engine::SceneObject& root, const engine::Value& v) {
        BuildFlyingRat(root, v, kTemplate, TYPE::NORMAL);
    });
    engine::Templates::Register(std::string(kBombTemplate), [](engine::SceneObject& root, const engine::Value& v) {
        BuildFlyingRat(root, v, kBombTemplate, TYPE::BOMB);
    });
    engine::Templates::Register(std::string(kRidurTemplate), [](engine::SceneObject& root, const engine::Value& v) {
        BuildFlyingRat(root, v, kRidurTemplate, TYPE::RIDUR);
    });
}

void FuzzFly::RegisterTemplate() { engine::Templates::Register(std::string(kTemplate), BuildFuzzFly); }
