// The genie boss by template name ("genie_boss"); its values come from data/templates/genie_boss.json
// and its clips from data/animations/genie_boss.json.
#include <string>
#include <vector>

#include "bosses/genie_superskeleton/genie/cage/GenieBossCage.hpp"
#include "bosses/framework/Boss.hpp"
#include "bosses/framework/BossDeathControl.hpp"
#include "bosses/framework/BossParts.hpp"
#include "bosses/framework/BossRoomEvents.hpp"
#include "bosses/genie_superskeleton/genie/core/GenieBoss.hpp"
#include "bosses/genie_superskeleton/genie/arena/GenieBossAreaGenerator.hpp"
#include "bosses/genie_superskeleton/genie/arena/GenieBossArenaTemplates.hpp"
#include "bosses/genie_superskeleton/genie/arena/GenieBossDoor.hpp"
#include "bosses/genie_superskeleton/genie/arena/GenieBossLampManager.hpp"
#include "bosses/genie_superskeleton/genie/parts/GenieBossProjectile.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/util/Reset.hpp"
#include "terrain/TerrainLayers.hpp"

namespace Enemies::Genie_Boss {

namespace {

using Clip = EnemyTemplateParts::Clip;

const std::vector<Clip>& GenieClips()
{
    static const std::vector<Clip> clips = {
        {"genie boss hidden", "hidden"},
        {"genie boss idle", "idle"},
        {"genie boss laugh", "laugh"},
        {"genie boss appear", "appear"},
        {"genie boss disappear", "disappear"},
        {"genie boss hurt", "hurt"},
        {"genie boss telegraph_shoot", "telegraph_shoot"},
        {"genie boss shoot", "shoot"},
        {"genie boss storm", "genie_storm"},
        {"genie boss storm_out", "genie_storm_out"},
        {"genie boss tease", "genie_tease"},
        {"genie boss spin_tel", "genie_spin_tel"},
        {"genie boss spin_idle", "genie_spin_idle"},
        {"genie boss spin_bounce", "genie_spin_bounce"},
        {"genie boss spin_stop", "genie_spin_stop"},
    };
    return clips;
}

// One named collider set under the root: its parent, and the contact trigger and solid box a shape
// with a body has.
EnemyBodyShape Shape(engine::SceneObject& root, std::string_view name, bool trigger, engine::SceneObject* solid,
                     engine::Vec2 centre, engine::Vec2 size)
{
    EnemyBodyShape s;
    s.name = std::string(name);
    s.colliderParentObject = &root.CreateChild("body " + s.name);
    s.centreOffset = centre;
    if (trigger) {
        s.attackTriggerObject = &BossParts::KillerBox(*s.colliderParentObject, "attack", size, centre).GetObject();
    }
    if (solid) {
        solid->SetParent(s.colliderParentObject, false);
        s.solidColliderObject = solid;
        s.boppableCollider = solid->GetComponent<engine::Collider>();
    }
    s.colliderParentObject->SetActive(false);
    return s;
}

void BuildGenie(engine::SceneObject& root, const engine::Value& v)
{
    Enemy& enemy = EnemyTemplateParts::Build(root, v, GenieBoss::kTemplate, "GENIE_BOSS", GenieClips(), true);
    enemy.m_IsBoss = true;
    enemy.m_HasCharacterID = true;
    enemy.m_CharacterID = CharacterCatalogue::CHARACTER_ID::GENIE;
    enemy.m_NeverWorksInAmbush = true;

    // "hidden" shows nothing.
    if (Animated* anim = enemy.m_Anim; anim && anim->HasAnimation(GenieBoss::ANIM_HIDDEN)) {
        for (auto& sprite : anim->GetAnimation(GenieBoss::ANIM_HIDDEN)->sprites) sprite = nullptr;
    }
    // The one-off gestures end in the idle float (the cage room's second phase counts idle time).
    if (Animated* anim = enemy.m_Anim) {
        for (std::string_view once : {GenieBoss::ANIM_APPEAR, GenieBoss::ANIM_SHOOT, GenieBoss::ANIM_SPIN_STOP}) {
            if (Animated::ANIMATION* clip = anim->GetAnimation(once)) clip->nextAnimation = std::string(GenieBoss::ANIM_IDLE);
        }
    }
    engine::SceneObject& depth = root.CreateChild("z offset");
    engine::SceneObject& bob = depth.CreateChild("bob pivot");
    engine::SceneObject& picture = EnemyTemplateParts::PictureOnChild(bob, enemy);
    // It flies round the room's edge over the banks of dirt: drawn in front of them, not hidden inside.
    if (auto* sprite = picture.GetComponent<engine::SpriteRenderer>()) sprite->SetSortingLayerName(v["sortingLayer"].AsString("Doors"));
    GenieBoss& genie = root.AddComponent<GenieBoss>();
    genie.enemy = &enemy;
    genie.zOffsetTransform = &depth;
    genie.bobPivot = &bob;
    genie.shake = &picture.AddComponent<Shake>();
    genie.shake->SetScaledTime(true);
    // The shots leave from its hands, low or raised; the muzzle flash shows where they leave.
    auto point = [&](std::string_view name, const char* key, engine::Vec2 fallback) {
        engine::SceneObject& p = bob.CreateChild(std::string(name));
        p.SetLocalPosition(engine::Vec3{v[key][0].AsFloat(fallback.x), v[key][1].AsFloat(fallback.y), 0.0f});
        return &p;
    };
    genie.elecPairsProjectileSpawnPointBelow = point("shot from below", "shotFromBelow", {14.0f, 16.0f});
    genie.elecPairsProjectileSpawnPointAbove = point("shot from above", "shotFromAbove", {14.0f, 44.0f});
    genie.elecPairsProjectileEffectPointBelow = point("shot flash below", "shotFromBelow", {14.0f, 16.0f});
    genie.elecPairsProjectileEffectPointAbove = point("shot flash above", "shotFromAbove", {14.0f, 44.0f});

    const engine::Vec2 centre{0.0f, v["centreY"].AsFloat(28.0f)};
    const engine::Vec2 body{v["hurtboxSize"][0].AsFloat(40.0f), v["hurtboxSize"][1].AsFloat(44.0f)};
    engine::SceneObject* solid = enemy.m_MainColliderObject;
    genie.bodyShapes.push_back(Shape(root, GenieBoss::BODY_SHAPE_DEFAULT, true, solid, centre, body));
    genie.bodyShapes.push_back(Shape(root, GenieBoss::BODY_SHAPE_NO_BODY, false, nullptr, centre, body));
    genie.bodyShapes.back().invincible = true;
    genie.bodyShapes.back().boppable = false;
    genie.bodyShapes.back().isHidden = Optional<bool>(true);
    // Passing through: the genie moves through the hero without touching him.
    genie.bodyShapes.push_back(Shape(root, GenieBoss::BODY_SHAPE_PASS_THROUGH, false, nullptr, centre, body));
    genie.bodyShapes.back().invincible = true;
    genie.bodyShapes.back().boppable = false;
    genie.bodyShapes.push_back(Shape(root, GenieBoss::BODY_SHAPE_SEPARATE_ARMS, true, nullptr, centre, body));
    genie.bodyShapes.back().invincible = true;
    genie.bodyShapes.push_back(Shape(root, GenieBoss::BODY_SHAPE_SPIN, true, nullptr, centre, body));
    // The default shape carries the hurtbox; a shape named here is the only one switched on later.
    genie.bodyShapes[0].isHidden = Optional<bool>(false);
    GenieBossArenaTemplates::BuildArms(root, genie, enemy);

    BossRoomEvents& room = AddBossRoom(root, v, enemy, BossId::BOSS::GENIE, true);
    // The fight runs over ten rooms: the camera and the hero are not held to the start room.
    room.m_PanAndLockCamera = false;
    room.m_AdjustPlayerPosition = false;
    genie.bossRoomEvents = &room;

    GenieBoss* g = &genie;
    enemy.m_InitEvent.Add([g](Level* level) { g->OnInit(level); });
    enemy.m_PhysicsUpdate.Add([g] { g->OnPhysicsUpdate(); });
    enemy.m_TakeHitEvent.Add([g](Enemy::TakeHitData* d) { g->OnHit(d); });
    // The room runs the ending: without it a beaten genie would leave the hero in the arena. The room
    // lives on the genie's object and the sequence reports back to it, so the beaten genie is only hidden.
    enemy.m_DestroyOnDeath = false;
    BossRoomEvents* r = &room;
    engine::SceneObject* self = &root;
    enemy.m_DieEvent.Add([r, g, self](Enemy::DeathData* d) {
        r->OnDeath(d);
        g->OnDeath(d);
        for (engine::SpriteRenderer* picture : self->GetComponentsInChildren<engine::SpriteRenderer>()) picture->SetEnabled(false);
    });
    room.m_PlayerEnterRoomEvent.Add([g] { g->OnPlayerEnterRoom(); });
    room.m_DialogueEndEvent.Add([g] { g->OnDialogueEnd(); });
    room.m_AdvancePhase.Add([g] { g->OnAdvancePhase(); });
    if (Reset* reset = root.GetComponent<Reset>()) {
        reset->m_DeactivateEvent.Add([g] { g->OnDeactivate(); });
        reset->m_ReactivateEvent.Add([g] { g->OnReactivate(); });
        reset->m_ResetEvent.Add([g] { g->OnReset(); });
    }
}

} // namespace

void GenieBoss::RegisterTemplates()
{
    engine::Templates::Register(std::string(kTemplate), BuildGenie);
    BossDeathControl::RegisterBossTemplate(std::string(kDefeatTemplate));
    GenieBossProjectile::RegisterTemplate();
    GenieBossDoor::RegisterTemplates();
    GenieBossArenaTemplates::Register();
    GenieBossCage::RegisterTemplates();
}

} // namespace Enemies::Genie_Boss

namespace Enemies::Genie_Boss {

namespace {
constexpr std::string_view kMidLayerSprite = "genie boss mid layer";
constexpr int kMidLayerOrder = -900;   // with the other rooms' own backdrops
} // namespace

void GenieBossLampManager::RegisterTemplate()
{
    engine::Templates::Register(std::string(GenieBossAreaGenerator::kLampManagerTemplate), [](engine::SceneObject& root,
                                                                                            const engine::Value& v) {
        GenieBossLampManager& sky = root.AddComponent<GenieBossLampManager>();
        const engine::Value& clouds = v["clouds"];
        for (size_t i = 0; i < clouds.Size(); ++i) sky.m_Cloud_prefabs.push_back(clouds[i].AsString());
        sky.m_Rain_prefab = v["rain"].AsString();
    });
    // The picture behind an arena room, centred on it: behind the room's own tiles, in front of the sky.
    engine::Templates::Register(std::string(GenieBossAreaGenerator::kMidLayerTemplate), [](engine::SceneObject& root,
                                                                                          const engine::Value& v) {
        engine::PlaceholderDesc art;
        art.width = static_cast<int>(GenieBossAreaGenerator::LevelWidth);
        art.height = static_cast<int>(GenieBossAreaGenerator::LevelHeight);
        engine::SpriteRenderer& sprite = root.AddComponent<engine::SpriteRenderer>();
        sprite.SetSprite(engine::SpriteLibrary::Get(v["sprite"].AsString(std::string(kMidLayerSprite)), art));
        sprite.SetSortingLayerName(TerrainLayers::kBackground);
        sprite.SetSortingOrder(v["sortingOrder"].AsInt(kMidLayerOrder));
    });
}

} // namespace Enemies::Genie_Boss
