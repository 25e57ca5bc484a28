// The black zirove and the pieces his fight builds, by template name: coloured stand-in pictures
// until their art and behaviours come.
#include "bosses/black_zirove/BlackZiroveBoss.hpp"
#include "bosses/black_zirove/BlackZiroveMegaDashAfterImage.hpp"
#include "bosses/black_zirove/BlackZiroveProjectileTemplates.hpp"
#include "bosses/black_zirove/BlackZiroveRocketRidur.hpp"
#include "bosses/black_zirove/BlackZiroveScenery.hpp"
#include "bosses/framework/Boss.hpp"
#include "bosses/framework/BossParts.hpp"
#include "bosses/framework/BossRoomEvents.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/effects/motion/Shake.hpp"

namespace {

void BuildBlackZirove(engine::SceneObject& root, const engine::Value& v)
{
    static const std::vector<EnemyTemplateParts::Clip> clips = {{"black zirove flying idle", "flying_idle"}};
    Enemy& enemy = EnemyTemplateParts::Build(root, v, BlackZiroveBoss::kTemplate, "BLACKZIROVE", clips, true);
    BossParts::MakeBoss(enemy);
    enemy.m_IsBlackZiroveBoss = true;
    enemy.m_CanBePushedByWind = false;
    if (enemy.m_Body) enemy.m_Body->SetGravityScale(0.0f);
    engine::SceneObject& bob = root.CreateChild("bob pivot");
    engine::SceneObject& picture = EnemyTemplateParts::PictureOnChild(bob, enemy);
    engine::SceneObject& body = bob.CreateChild("body picture");
    engine::SpriteRenderer& look = BossParts::Picture(body, "black zirove body", {28.0f, 30.0f}, {0.12f, 0.1f, 0.16f, 1.0f}, "Default", 20);
    body.AddComponent<Shake>();
    engine::SceneObject& wings = bob.CreateChild("wings");
    engine::SpriteRenderer& wingLook = BossParts::Picture(wings, "black zirove wings", {52.0f, 14.0f}, {0.3f, 0.08f, 0.1f, 1.0f}, "Default", 19);
    wings.SetLocalPosition(engine::Vec3{0.0f, 8.0f, 0.0f});
    engine::BoxCollider& trigger = BossParts::KillerBox(root, "attack triggers", {24.0f, 26.0f});
    // The defence box the hero's strikes meet; the states resize it and switch it off.
    engine::SceneObject& solid = root.CreateChild("solid collider");
    solid.SetLayer(root.Layer());
    engine::BoxCollider& defence = solid.AddComponent<engine::BoxCollider>();
    defence.SetSize(BossParts::ReadVec2(v["defenceBoxSize"], {26.0f, 28.0f}));
    defence.SetTrigger(true);
    engine::SceneObject& anchors = root.CreateChild("anchors");
    for (const char* name : {"wall cling particle", "shoot fireball", "mega dash after image", "ridur slam", "meteor twinkle", "dig particle",
                             "spawn dig projectile"}) {
        anchors.CreateChild(name);
    }
    BossRoomEvents& room = AddBossRoom(root, v, enemy, BossId::BOSS::BLACK_ZIROVE, false);
    BlackZiroveBoss& boss = root.AddComponent<BlackZiroveBoss>();
    boss.bobPivot = &bob;
    boss.picture = &bob;
    boss.attackTriggers = &trigger.GetObject();
    boss.solidCollider = &solid;
    boss.anchorParent = &anchors;
    boss.bodyRenderer = &look;
    boss.wingsRenderer = &wingLook;
    (void)picture;
    BlackZiroveBoss* b = &boss;
    room.m_PlayerEnterRoomEvent.Add(boss, [b] { b->OnPlayerEnterRoom(); });
    room.m_DialogueEndEvent.Add(boss, [b] { b->OnDialogueEnd(); });
    room.m_AdvancePhase.Add(boss, [b] { b->OnAdvancePhase(); });
    BossRoomEvents* r = &room;
    enemy.m_PhysicsUpdate.Add([b] { b->OnPhysicsUpdate(); });
    enemy.m_TakeHitEvent.Add([b](Enemy::TakeHitData* d) { b->OnTakeHit(d); });
    enemy.m_DieEvent.Add([r, b](Enemy::DeathData* d) {
        r->OnDeath(d);
        b->OnDie();
    });
}

// A flat coloured piece of the fight's scenery.
void Register(const char* name, engine::Vec2 size, engine::Color colour, const char* layer, int order)
{
    engine::Templates::Register(name, [name, size, colour, layer, order](engine::SceneObject& root, const engine::Value&) {
        BossParts::Picture(root, name, size, colour, layer, order);
    });
}

} // namespace

void BlackZiroveParts::RegisterTemplates()
{
    BlackZiroveRocketRidurParts::RegisterTemplate();
    engine::Templates::Register(std::string(BlackZiroveBoss::kTemplate), BuildBlackZirove);
    engine::Templates::Register(std::string(BlackZiroveDelvarEntrance::kTemplate), [](engine::SceneObject& root, const engine::Value& v) {
        // The hero's picture while he is hidden: flying in, the two bumps on the deck and getting up.
        engine::SpriteRenderer& look = root.AddComponent<engine::SpriteRenderer>();
        look.SetSortingLayerName("Default");
        look.SetSortingOrder(30);
        BossParts::PrefixedClips(root, BlackZiroveDelvarEntrance::kClipPrefix,
                                 {BlackZiroveDelvarEntrance::kFlyClip, BlackZiroveDelvarEntrance::kImpactOneClip,
                                  BlackZiroveDelvarEntrance::kImpactTwoClip, BlackZiroveDelvarEntrance::kGetUpClip},
                                 BlackZiroveDelvarEntrance::kTemplate);
        BlackZiroveDelvarEntrance& entrance = root.AddComponent<BlackZiroveDelvarEntrance>();
        entrance.ReadShippedValues();
        entrance.startMovementDelay = v["startMovementDelay"].AsFloat(entrance.startMovementDelay);
    });
    engine::Templates::Register(std::string(BlackZiroveMegaDashAfterImage::kTemplate), [](engine::SceneObject& root, const engine::Value&) {
        // A see-through stand-in of his body, just behind him.
        BossParts::Picture(root, "black zirove after image", {28.0f, 30.0f}, {0.45f, 0.2f, 0.6f, 0.45f}, "Default", 18);
        root.AddComponent<BlackZiroveMegaDashAfterImage>();
    });
    Register("black_zirove_filter", {512.0f, 64.0f}, {0.2f, 0.0f, 0.0f, 0.25f}, "Effects", 40);
    Register("black_zirove_smoke", {512.0f, 24.0f}, {0.3f, 0.3f, 0.3f, 0.6f}, "Effects", 35);
    Register("black_zirove_boss_lava_tile", {512.0f, 32.0f}, {1.0f, 0.35f, 0.05f, 1.0f}, "Default", 25);
    BlackZiroveSceneryParts::RegisterTemplates();
    BlackZiroveProjectileParts::RegisterTemplates();
}
