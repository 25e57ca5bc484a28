// The "TrashGoon" template; values from data/templates/TrashGoon.json.
#include <string>
#include <utility>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/effects/particles/Debris.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/Layers.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "enemies/ground/walkers/TrashGoon.hpp"
#include "foundation/util/Reset.hpp"

namespace {
// RegisterTemplate hands this over as the builder for the goon; it fills in an object that starts
// bare. Each number read from v carries its own fallback, so a missing key still gives a working
// size or radius. The order matters: the shared parts and the solid body are added first, because
// the lookups of "body" and "hurtbox" further down can find just those children that exist by
// then.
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
    // The goon may cling to a wall or a ceiling and is moved by position, so a pull toward the
    // world's floor would drag it off its surface.
    enemy.m_Body->SetGravityScale(0.0f);
    // Contacts must not spin the body, since its angle says which surface it stands on.
    enemy.m_Body->SetFreezeRotation(true);
    // Placed on the floor of its editor tile, turned onto a ceiling or a wall as the chunk says.
    enemy.m_PositionOffset = {8.0f, -16.0f};
    enemy.m_Flippable = true;
    const float width = v["width"].AsFloat(24.0f);
    const float height = v["height"].AsFloat(24.0f);
    EnemyTemplateParts::AddSolidBody(root, width, height);
    // A low box while it pops out of the surface or sinks back.
    engine::SceneObject& dissipating = root.CreateChild("body dissipating");
    dissipating.SetLayer(root.Layer());
    // With the fallback height of 24 this box is 12 tall and centred at y 6, so it covers y 0 to
    // 12, the half nearest the surface.
    dissipating.SetLocalPosition(engine::Vec3{0.0f, height * 0.25f, 0.0f});
    auto& low = dissipating.AddComponent<engine::BoxCollider>();
    low.SetSize({width, height * 0.5f});

    TrashGoon& goon = root.AddComponent<TrashGoon>();
    goon.enemy = &enemy;
    // A missing child leaves the pointer as it was, which is why later uses of both colliders test
    // for null first.
    if (engine::SceneObject* body = root.FindChild("body")) goon.bodyCollider = body->GetComponent<engine::BoxCollider>();
    goon.bodyCollider_dissipating = &low;
    if (engine::SceneObject* hurtbox = root.FindChild("hurtbox")) goon.doDamageCollider = hurtbox->GetComponent<engine::Collider>();
    // Probes turn and mirror with the goon: its front is local -x, its surface local -y.
    const float probeX = width * 0.5f + v["probeGap"].AsFloat(2.0f);
    // With the fallback width of 24 the obstacle probes stand at x 14, 2 beyond the edge, and the
    // surface probes at x 8, 4 inside it. Walls are thus met before the body touches them, and the
    // surface is tested while the goon still stands on it.
    const float surfaceX = width * 0.5f - v["surfaceInset"].AsFloat(4.0f);
    auto probe = [&root](const char* name, float x, float y) {
        engine::SceneObject& p = root.CreateChild(name);
        p.SetLocalPosition(engine::Vec3{x, y, 0.0f});
        return &p;
    };
    // At a height of 24 the probes sit at y 6 and 18, so both a low step and a high overhang are
    // noticed. Each pass adds one probe in front and one behind, which keeps the two lists the
    // same length and in the same order.
    for (float y : {height * 0.25f, height * 0.75f}) {
        goon.obstacleChecks.push_back(probe("obstacle check", -probeX, y));
        goon.obstacleBehindChecks.push_back(probe("obstacle behind check", probeX, y));
    }
    // The y of -4 puts these two probes below the root, inside the surface the goon walks on.
    goon.walkableSurfaceCheck = probe("walkable surface check", -surfaceX, -4.0f);
    goon.walkableSurfaceBehindCheck = probe("walkable surface behind check", surfaceX, -4.0f);
    goon.obstacleCheckRadius = v["obstacleCheckRadius"].AsFloat(0.5f);
    goon.walkableSurfaceCheckRadius = v["walkableSurfaceCheckRadius"].AsFloat(0.5f);
    goon.obstacleLayer = engine::Layers::GetMask({"Default", "Diggable ground"});
    goon.isRestricted = v["isRestricted"].AsBool(false);
    goon.onMagicBook = v["onMagicBook"].AsBool(false);
    // Out of sight and harmless until it appears.
    if (goon.bodyCollider) goon.bodyCollider->SetEnabled(false);
    if (goon.doDamageCollider) goon.doDamageCollider->SetEnabled(false);
    low.SetEnabled(false);
    enemy.m_IsHidden = true;
    // These callbacks hold a plain reference to goon, so they must not be called after it is gone;
    // goon and the enemy are both components of this same root.
    enemy.m_PhysicsUpdate.Add([&goon] { goon.OnPhysicsUpdate(); });
    enemy.m_TakeHitEvent.Add([&goon](Enemy::TakeHitData* d) { goon.OnTakeHit(d); });
    enemy.m_DieEvent.Add([&goon](Enemy::DeathData* d) { goon.OnDie(d); });
    // The hurtbox is its damage trigger: it tells the goon when it has hurt the hero.
    if (goon.doDamageCollider) {
        DoDamage& damage = goon.doDamageCollider->GetObject().AddComponent<DoDamage>();
        // The damage is copied once, at build time, so code that changes the enemy's value later
        // has to change this one as well.
        damage.m_DamagePoints = enemy.m_Damage;
        damage.m_PlayerEvent.Add([&goon](Player*) { goon.OnDamagePlayer(); });
    }
    Teleportable& portal = root.AddComponent<Teleportable>();
    portal.body = engine::Handle<engine::Rigidbody>(enemy.m_Body);
    portal.getVelocityFromBody = false;   // it moves by position; each step hands its velocity over
    portal.onTeleportMove.Add([&goon](const Teleportable::OnTeleportData& data) { goon.OnTeleportMove(data); });
    goon.teleportable = &portal;
    if (Reset* reset = root.GetComponent<Reset>()) {
        reset->m_ResetEvent.Add([&goon] { goon.Reset(); });
        reset->m_DeactivateEvent.Add([&goon] { goon.Deactivate(); });
        reset->m_ReactivateEvent.Add([&goon] { goon.Reactivate(); });
    }
}

// One thrown piece of trash: a small falling fragment that bounces off the ground and fades at its
// lifetime. Variant v of an entry is the template "<entry> v".
void BuildTrashPiece(engine::SceneObject& root, const std::string& name)
{
    // A negative index means the layer name was not found; the piece then keeps the layer it
    // already has.
    const int debris = engine::Layers::NameToLayer(Enemy::kDebrisLayer);
    if (debris >= 0) root.SetLayer(debris);
    engine::SpriteRenderer& sprite = root.AddComponent<engine::SpriteRenderer>();
    sprite.SetSortingLayerName("Gems");
    engine::PlaceholderDesc art;
    art.width = 6;
    art.height = 6;
    sprite.SetSprite(engine::SpriteLibrary::Get("enemies/" + name, art));
    engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
    body.SetGravityScale(30.0f);
    engine::CircleCollider& circle = root.AddComponent<engine::CircleCollider>();
    circle.SetRadius(2.5f);
    // Starting inside the goon with the circle on would make the piece collide with it at once.
    circle.SetEnabled(false);   // the fragment switches it on once clear of the goon
    Debris& piece = root.AddComponent<Debris>();
    piece.m_Body = &body;
    piece.m_Renderer = &sprite;
    piece.m_LifeTime = 90;
    // With this off, the first contact does not end the piece, and the bounce depends on that.
    piece.m_DestroyOnCol = false;
    piece.m_RandomFlipX = true;
}
} // namespace

void TrashGoon::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplate), BuildTrashGoon);
    const std::pair<std::string_view, int> entries[] = {
        {kCommonTrash, 4}, {kUnusualTrash, 7}, {kUncommonTrash, 5}, {kRareTrash, kRareTrashCount}};
    for (const auto& [entry, variants] : entries) {
        // Variants count from 0, so an entry with 4 of them registers the suffixes " 0" to " 3".
        // Code that picks a variant at random must stay below the count given here.
        for (int v = 0; v < variants; ++v) {
            const std::string name = std::string(entry) + " " + std::to_string(v);
            // The name is captured by value because the loop's string is gone by the time the
            // builder runs. It includes the variant number, so each variant looks up its own
            // sprite.
            engine::Templates::Register(name, [name](engine::SceneObject& root, const engine::Value&) { BuildTrashPiece(root, name); });
        }
    }
}
