// The drill boss by template name; its values come from data/templates/ZoridOzavuv.json.
#include "bosses/framework/Boss.hpp"
#include "bosses/framework/BossRoomEvents.hpp"
#include "bosses/ridur/ZoridOzavuv.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/air/cannon/DigConstantly.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/util/RaycastCollider.hpp"
#include "foundation/util/Reset.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"

namespace Enemies::ZoridOzavuv {

namespace {

using Clip = EnemyTemplateParts::Clip;

const std::vector<Clip>& Clips()
{
    static const std::vector<Clip> clips = {
        {"zorid ozavuv idle", "idle"},
        {"zorid ozavuv idle_back", "idle_back"},
        {"zorid ozavuv turn_from_back", "turn_from_back"},
        {"zorid ozavuv run", "run"},
        {"zorid ozavuv quick turn", "quick turn"},
        {"zorid ozavuv fall", "fall"},
        {"zorid ozavuv jump_rise", "zoridozavuv_jump_rise"},
        {"zorid ozavuv jump_peak", "zoridozavuv_jump_peak"},
        {"zorid ozavuv landtransform_in", "zoridozavuv_landtransform_in"},
        {"zorid ozavuv ridur_body", "ridur_body"},
        {"zorid ozavuv top_spin", "top_spin"},
        {"zorid ozavuv punch_hit", "ridur punch_hit"},
        {"zorid ozavuv punch_hit_holdpose", "ridur punch_hit_holdpose"},
    };
    return clips;
}

int LayerOr(std::string_view name, int fallback)
{
    const int layer = engine::Layers::NameToLayer(name);
    return layer >= 0 ? layer : fallback;
}

engine::SceneObject& ColliderSet(engine::SceneObject& root, std::string name, engine::Vec2 size, engine::Vec2 offset, bool on)
{
    engine::SceneObject& set = root.CreateChild(std::move(name));
    set.SetTag(std::string(StageController::KILL_PLAYER));
    set.SetLayer(LayerOr("enemy", 0));
    engine::BoxCollider& box = set.AddComponent<engine::BoxCollider>();
    box.SetSize(size);
    box.SetOffset(offset);
    box.SetTrigger(true);
    set.SetActive(on);
    return set;
}

engine::SceneObject& DigArea(engine::SceneObject& root, std::string name, engine::Vec2 size, engine::Vec2 at, bool on)
{
    engine::SceneObject& area = root.CreateChild(std::move(name));
    area.SetLocalPosition(engine::Vec3{at.x, at.y, 0.0f});
    area.AddComponent<DigConstantly>().digSize = size;
    area.SetActive(on);
    return area;
}

engine::Vec2 Pair(const engine::Value& v, const char* key, engine::Vec2 fallback)
{
    const engine::Value& p = v[key];
    return p.IsArray() && p.Size() == 2 ? engine::Vec2{p[0].AsFloat(fallback.x), p[1].AsFloat(fallback.y)} : fallback;
}

void BuildBoss(engine::SceneObject& root, const engine::Value& v)
{
    Enemy& enemy = EnemyTemplateParts::Build(root, v, ZoridOzavuv::kTemplate, "ZORID_OZAVUV", Clips(), false);
    enemy.m_IsBoss = true;
    enemy.m_HasCharacterID = true;
    enemy.m_CharacterID = CharacterCatalogue::CHARACTER_ID::ZORID_OZAVUV;
    enemy.m_DestroyOnDeath = false;   // the defeat sequence takes the beaten boss over
    enemy.m_Flippable = true;
    enemy.HealthWithoutZirovemare = enemy.m_Health;
    enemy.m_HasFreezeEvent = true;
    enemy.m_Body->SetGravityScale(v["gravityScale"].AsFloat(60.0f));
    enemy.m_Body->SetFreezeRotation(true);
    const engine::Vec2 size = Pair(v, "size", {48.0f, 48.0f});
    EnemyTemplateParts::AddSolidBody(root, size.x * 0.6f, size.y * 0.75f);

    GroundDetection& ground = root.AddComponent<GroundDetection>();
    ground.m_GroundPoints = {{-12.0f, -1.0f}, {0.0f, -1.0f}, {12.0f, -1.0f}};
    ground.m_GroundLayer = engine::Layers::GetMask({"Default"});

    // The room probes cast from a box of the boss's body.
    engine::SceneObject& probe = root.CreateChild("room probe");
    engine::BoxCollider& probeBox = probe.AddComponent<engine::BoxCollider>();
    probeBox.SetSize({size.x * 0.5f, size.y * 0.5f});
    probeBox.SetOffset({0.0f, size.y * 0.25f});
    probeBox.SetTrigger(true);
    Generic::RaycastCollider& rays = probe.AddComponent<Generic::RaycastCollider>();
    rays.boxCollider = &probeBox;
    rays.ignoreTriggers = true;

    engine::SceneObject& pivot = root.CreateChild("rotation pivot");

    BossRoomEvents& room = root.AddComponent<BossRoomEvents>();
    room.m_BossID = BossId::BOSS::ZORID_OZAVUV;
    room.m_DeathPrefab = v["deathPrefab"].AsString("Boss defeat sequence");
    room.m_PreDialogueDelaySeconds = v["preDialogueDelaySeconds"].AsFloat(room.m_PreDialogueDelaySeconds);
    room.m_PlayDialogAfterEnter = true;
    Boss& holder = root.AddComponent<Boss>();
    holder.m_Enemy = &enemy;
    holder.m_BossRoomEvents = &room;

    ZoridOzavuv& boss = root.AddComponent<ZoridOzavuv>();
    boss._enemy = &enemy;
    boss._wallLayer = ground.m_GroundLayer;
    boss._ground = &ground;
    boss._raycastCollider = &rays;
    boss._rotationPivot = &pivot;
    boss._spriteRenderer = enemy.m_SpriteRenderer;
    boss.m_Events = &room;
    boss.m_Size = size;
    boss._mainColliders = enemy.m_MainColliderObject;
    boss._ridurColliders = &ColliderSet(root, "ridur colliders", Pair(v, "ridurBox", {30.0f, 30.0f}), {0.0f, 15.0f}, false);
    boss._topFormColliders = &ColliderSet(root, "top form colliders", Pair(v, "topBox", {40.0f, 28.0f}), {0.0f, 14.0f}, false);
    engine::SceneObject& body = ColliderSet(root, "body attack", Pair(v, "attackBox", {36.0f, 40.0f}), {0.0f, 20.0f}, true);
    boss._bodyAttackTrigger = body.GetComponent<engine::BoxCollider>();
    boss._bodyCollider = enemy.m_MainColliderObject ? enemy.m_MainColliderObject->GetComponent<engine::BoxCollider>() : nullptr;
    boss._punchAttackCollider = &ColliderSet(root, "punch attack", Pair(v, "punchBox", {28.0f, 20.0f}), {-30.0f, 14.0f}, false);
    boss._windUpAttackTrigger = boss._punchAttackCollider->GetComponent<engine::BoxCollider>();
    const float dig = v["digSize"].AsFloat(40.0f);
    boss._digConstantlyMain = &DigArea(root, "dig main", {dig, dig}, {0.0f, size.y * 0.5f}, true);
    boss._digConstantlyRidurForm = &DigArea(root, "dig ridur form", {dig, dig}, {0.0f, size.y * 0.5f}, false);
    boss._digConstantlyTopForm = &DigArea(root, "dig top form", {dig * 1.2f, dig}, {0.0f, size.y * 0.5f}, false);
    boss._digConstantlyCallInDirt = &DigArea(root, "dig call in dirt", {dig * 2.0f, dig * 2.0f}, {0.0f, size.y * 0.5f}, false);
    boss._digConstantlyShootingInDirt = &DigArea(root, "dig shooting in dirt", {dig * 1.5f, dig}, {0.0f, size.y * 0.5f}, false);

    ZoridOzavuv* b = &boss;
    BossRoomEvents* r = &room;
    enemy.m_PhysicsUpdate.Add([b] { b->PhysicsUpdate(); });
    enemy.m_TakeHitEvent.Add([b](Enemy::TakeHitData* d) { b->OnTakeHit(d); });
    enemy.m_DieEvent.Add([r](Enemy::DeathData* d) { r->OnDeath(d); });
    enemy.m_FreezeEvent.Add([b] { b->OnFreeze(); });
    enemy.m_EndFreezeEvent.Add([b] { b->OnUnfreeze(); });
    room.m_PlayerEnterRoomEvent.Add(boss, [b] { b->OnPlayerEnteredRoom(); });
    room.m_DialogueEndEvent.Add(boss, [b] { b->OnIntroDialogueEnded(); });
    room.m_AdvancePhase.Add(boss, [b] { b->OnNextPhase(); });
}

} // namespace

void ZoridOzavuv::RegisterTemplates() { engine::Templates::Register(std::string(kTemplate), BuildBoss); }

} // namespace Enemies::ZoridOzavuv
