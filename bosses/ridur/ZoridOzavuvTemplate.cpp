// The drill boss by template name; its values come from data/templates/ZoridOzavuv.json.
#include <algorithm>
#include <initializer_list>
#include <tuple>
#include <utility>

#include "bosses/framework/Boss.hpp"
#include "bosses/framework/BossParts.hpp"
#include "bosses/ridur/DK_BigRidurMachine.hpp"
#include "bosses/ridur/DK_Bag.hpp"
#include "bosses/framework/BossRoomEvents.hpp"
#include "bosses/ridur/ZoridOzavuv.hpp"
#include "bosses/ridur/states/ZoridOzavuvStates.hpp"
#include "engine/core/Log.hpp"
#include "engine/assets/AnimationLibrary.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SplinePath.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/Destructible.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/effects/sprites/FadeAlpha.hpp"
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

// Each row pairs a library clip name with the name the clip goes by elsewhere. The second can't be
// worked out from the first by one rule: "run" stays plain, "punch_hit" gains "ridur ", and
// "punch_stuckwall_free" gains "zoridozavuv_ridur ". A new clip therefore needs both names spelled
// out here.
const std::vector<Clip>& Clips()
{
    // Built on the first call and then shared by reference, so every boss spawned reads the same
    // table.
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
        {"zorid ozavuv landtransform", "zoridozavuv_landtransform"},
        {"zorid ozavuv ridur_body", "ridur_body"},
        {"zorid ozavuv top_spin", "top_spin"},
        {"zorid ozavuv punch_hit", "ridur punch_hit"},
        {"zorid ozavuv punch_hit_holdpose", "ridur punch_hit_holdpose"},
        {"zorid ozavuv transform_crouch", "zoridozavuv_transform_crouch"},
        {"zorid ozavuv transform_liftoff_prepare", "zoridozavuv_transform_liftoff_prepare"},
        {"zorid ozavuv transform_liftoff", "zoridozavuv_transform_liftoff"},
        {"zorid ozavuv ridur_attack_end", "ridur_attack_end"},
        {"zorid ozavuv downattack_hover_to_drop", "zoridozavuv_downattack_hover_to_drop"},
        {"zorid ozavuv downattack_fall_drop", "zoridozavuv_downattack_fall_drop"},
        {"zorid ozavuv downattack_land_land", "zoridozavuv_downattack_land_land"},
        {"zorid ozavuv floorlaugh", "zoridozavuv_floorlaugh"},
        {"zorid ozavuv cling_laugh", "zoridozavuv_cling_laugh"},
        {"zorid ozavuv punch_windup", "ridur punch_windup"},
        {"zorid ozavuv punch_holdpose", "ridur punch_holdpose"},
        {"zorid ozavuv punch_hit_loop", "ridur punch_hit_loop"},
        {"zorid ozavuv punch_stuckwall_pull", "zoridozavuv_punch_stuckwall_pull"},
        {"zorid ozavuv punch_stuckwall_free", "zoridozavuv_ridur punch_stuckwall_free"},
        {"zorid ozavuv shoot_into", "zoridozavuv_shoot_into"},
        {"zorid ozavuv shoot_charge", "zoridozavuv_shoot_charge"},
        {"zorid ozavuv shoot_shot_combined", "zoridozavuv_shoot_shot_combined"},
        {"zorid ozavuv shoot_catch", "zoridozavuv_shoot_catch"},
        {"zorid ozavuv cling_charge", "zoridozavuv_cling_charge"},
        {"zorid ozavuv cling_shoot", "zoridozavuv_cling_shoot"},
        {"zorid ozavuv cling_catch", "zoridozavuv_cling_catch"},
        {"zorid ozavuv alert", "alert"},
        {"zorid ozavuv direct_left_into", "zoridozavuv_direct_left_into"},
        {"zorid ozavuv direct_left_loop", "zoridozavuv_direct_left_loop"},
        {"zorid ozavuv direct_right_into", "zoridozavuv_direct_right_into"},
        {"zorid ozavuv direct_right_loop", "zoridozavuv_direct_right_loop"},
    };
    return clips;
}

// Makes one of the boss's damage boxes as a child of the root and returns its object, so the
// caller can keep it and switch it as a whole. The boss component must exist already and know its
// enemy, because the damage is looked up through it.
engine::SceneObject& ColliderSet(engine::SceneObject& root, ZoridOzavuv& boss, std::string name, engine::Vec2 size,
                                 engine::Vec2 offset, bool on)
{
    engine::SceneObject& set = BossParts::KillerBox(root, std::move(name), size, offset).GetObject();
    // The box's damage source: its points follow the boss's damage setting, and its hero hits raise
    // the boss's own event. It hurts the hero only (the box is tagged for him): no slaying, no pickups.
    DoDamage& damage = set.AddComponent<DoDamage>();
    damage.m_EnemyInstantKill = false;
    damage.m_DestroyCollectibles = false;
    // The number is copied once, while the box is built, so the enemy's damage has to be loaded
    // before this runs. With no enemy the box deals 1.
    damage.m_DamagePoints = boss.GetEnemy() ? boss.GetEnemy()->m_Damage : 1;
    ZoridOzavuv* b = &boss;
    damage.m_PlayerEvent.Add([b](Player*) { b->OnDamagePlayer(); });
    // The boss keeps a plain pointer to each of these sources, which lets it reach them all later.
    // The box object still owns the component.
    boss.doDamageObjects.push_back(&damage);
    // Switched last, once the damage values and the hit event are in place, so a box that starts
    // on is already complete.
    set.SetActive(on);
    return set;
}

// The offset goes on the child's transform and the size on the digging component, so switching the
// child on or off starts or stops that area without touching the others.
engine::SceneObject& DigArea(engine::SceneObject& root, std::string name, engine::Vec2 size, engine::Vec2 at, bool on)
{
    engine::SceneObject& area = root.CreateChild(std::move(name));
    area.SetLocalPosition(engine::Vec3{at.x, at.y, 0.0f});
    area.AddComponent<DigConstantly>().digSize = size;
    area.SetActive(on);
    return area;
}

// Reads an [x, y] pair from the template data. Anything but an array of exactly two gives the
// whole fallback, so [30] and [30, 20, 5] are both ignored, while in a proper pair an entry that
// is no number falls back on its own axis.
engine::Vec2 Pair(const engine::Value& v, const char* key, engine::Vec2 fallback)
{
    const engine::Value& p = v[key];
    return p.IsArray() && p.Size() == 2 ? engine::Vec2{p[0].AsFloat(fallback.x), p[1].AsFloat(fallback.y)} : fallback;
}

// An animator playing library clips "<prefix> <name>" by their short names; a clip the library lacks
// is reported by name and left out (the effect that plays it shows nothing).
Animated& EffectClips(engine::SceneObject& root, std::string_view prefix, std::initializer_list<std::string_view> names)
{
    // An object that already draws keeps its renderer. Otherwise one is added before the animator
    // that needs something to draw on.
    if (!root.GetComponent<engine::SpriteRenderer>()) root.AddComponent<engine::SpriteRenderer>();
    Animated& anim = root.AddComponent<Animated>();
    for (std::string_view n : names) {
        const std::string library = std::string(prefix) + " " + std::string(n);
        // Looked up before adding, so one missing clip costs only itself and the loop goes on to
        // the rest. For the molehill, "show" is looked up as "zorid ozavuv molehill show".
        if (!engine::AnimationLibrary::Find(library)) {
            engine::Log::Error("drill boss: animation \"" + library + "\" is missing; its effect is skipped");
            continue;
        }
        // The record takes the short name, and that is the name the builders below pass to
        // PlayAnimation and SetEndOfAnimDelegate.
        anim.AddAnimationFromLibrary(library).name = std::string(n);
    }
    // Done after the loop, when the clips are all in. The prefix carries the same joining space
    // that was used to form the library names.
    BossParts::StripNextPrefix(anim, std::string(prefix) + " ");
    return anim;
}

// No clip is started here, unlike in the puffs, so whoever spawns the molehill has to drive it
// through "show", "idle" and "hide" by those names.
void BuildMolehill(engine::SceneObject& root, const engine::Value&)
{
    root.SetLayer(BossParts::LayerOr("Effects", 0));
    EffectClips(root, "zorid ozavuv molehill", {"show", "idle", "hide"});
}

// Only sets up the one clip without starting it; playing "idle" is left to the code that uses the
// trail.
void BuildTrail(engine::SceneObject& root, const engine::Value&)
{
    root.SetLayer(BossParts::LayerOr("Effects", 0));
    EffectClips(root, "zorid ozavuv trail", {"idle"});
}

void BuildTint(engine::SceneObject& root, const engine::Value&)
{
    engine::PlaceholderDesc art;
    art.width = 640;
    art.height = 384;
    engine::SpriteRenderer& sprite = root.AddComponent<engine::SpriteRenderer>();
    sprite.SetSprite(engine::SpriteLibrary::Get("zorid ozavuv tint", art));
    FadeAlpha& fade = root.AddComponent<FadeAlpha>();
    // The fade needs its sprite before SetAlpha on the next line can act on it. The alpha of 0
    // makes the tint start invisible, so spawning it changes nothing on screen until something
    // fades it in.
    fade.sprite = &sprite;
    fade.SetAlpha(0.0f);
}

// The bag can be struck but doesn't block anyone: its box is a trigger, and Destructible turns
// blows into calls to DK_Bag::OnHit.
void BuildBag(engine::SceneObject& root, const engine::Value&)
{
    EffectClips(root, "zorid ozavuv bag", {"idle"}).PlayAnimation("idle", true);
    DK_Bag& bag = root.AddComponent<DK_Bag>();
    bag._shake = &root.AddComponent<Shake>();
    engine::BoxCollider& box = root.AddComponent<engine::BoxCollider>();
    box.SetSize({40.0f, 48.0f});
    // Half the height of 48, so the box runs from 0 to 48 above the root and the bag's origin lies
    // at its bottom edge.
    box.SetOffset({0.0f, 24.0f});
    box.SetTrigger(true);
    Destructible& hittable = root.AddComponent<Destructible>();
    DK_Bag* b = &bag;
    hittable.m_OnHitEvent.Add([b](const Destructible::HitData& hit) { b->OnHit(hit); });
}

// A puff that plays once and goes.
void BuildPuff(engine::SceneObject& root, std::string_view prefix)
{
    root.SetLayer(BossParts::LayerOr("Effects", 0));
    Animated& anim = EffectClips(root, prefix, {"puff"});
    engine::SceneObject* self = &root;
    // The end handler is set before the clip starts and removes the whole root, not just the
    // picture. Code that spawns a puff must not hold on to it past the end of its clip.
    anim.SetEndOfAnimDelegate("puff", [self] { engine::Destroy(self); });
    anim.PlayAnimation("puff", true);
}

void BuildBrakeDust(engine::SceneObject& root, const engine::Value&) { BuildPuff(root, "zorid ozavuv brake dust"); }

// A puff that plays once and goes: the slam's dust cloud drifts off as it does.
void BuildFartCloud(engine::SceneObject& root, const engine::Value& v)
{
    BuildPuff(root, "zorid ozavuv fart cloud");
    // The drift speed comes from the cloud's own template data, with 6 used when the data gives
    // none.
    root.AddComponent<States::DK_FartCloud>()._speed = v["speed"].AsFloat(6.0f);
}

void BuildUnstuck(engine::SceneObject& root, const engine::Value&) { BuildPuff(root, "zorid ozavuv unstuck"); }

// The skates' sparks while the boss slides along the floor.
void BuildSkate(engine::SceneObject& root, const engine::Value&)
{
    root.SetLayer(BossParts::LayerOr("Effects", 0));
    // No end handler is set, so unlike a puff the sparks don't remove themselves. Whoever spawned
    // them has to take them away when the slide ends.
    EffectClips(root, "zorid ozavuv skate", {"spark"}).PlayAnimation("spark", true);
}

// An after-image: the boss's outline tinted, trailing the skate.
void BuildAfterImage(engine::SceneObject& root, const char* name, engine::Color tint)
{
    engine::PlaceholderDesc art;
    art.width = 48;
    art.height = 48;
    // The sprite sits on a child, so code that wants to change the after-image's colour must look
    // for the renderer there and not on the root.
    engine::SceneObject& image = root.CreateChild("image");
    engine::SpriteRenderer& sprite = image.AddComponent<engine::SpriteRenderer>();
    sprite.SetSprite(engine::SpriteLibrary::Get(name, art));
    sprite.SetColor(tint);
}

// The landing's dust ring; the slam that made it takes it away when its "hit" ends.
void BuildLandEffect(engine::SceneObject& root, const engine::Value&)
{
    engine::SceneObject& ring = root.CreateChild("ring");
    ring.SetLayer(BossParts::LayerOr("Effects", 0));
    EffectClips(ring, "zorid ozavuv land effect", {"hit"}).PlayAnimation("hit", true);
}

// Reads one ease record in two halves, forward and reverse, with the same four fields each. A
// field the data leaves out becomes 0.
ZoridOzavuvRules::PathEaseData EaseFrom(const engine::Value& e)
{
    ZoridOzavuvRules::PathEaseData d;
    d.accelIndex = e["accelIndex"].AsInt(0);
    d.startSpeed = e["startSpeed"].AsFloat(0.0f);
    d.finalSpeed = e["finalSpeed"].AsFloat(0.0f);
    d.lerpSpeed = e["lerpSpeed"].AsFloat(0.0f);
    d.reverse_accelIndex = e["reverse_accelIndex"].AsInt(0);
    d.reverse_startSpeed = e["reverse_startSpeed"].AsFloat(0.0f);
    d.reverse_finalSpeed = e["reverse_finalSpeed"].AsFloat(0.0f);
    d.reverse_lerpSpeed = e["reverse_lerpSpeed"].AsFloat(0.0f);
    return d;
}

// A flight path of the shot drill: {"at": [x, y], "points": [[x, y], ...]}, a child of the root.
engine::SplinePath* PathFrom(engine::SceneObject& root, const engine::Value& p, std::string name)
{
    // Without an object in the data there is no path, and nothing is created. Callers have to
    // allow for null.
    if (!p.IsObject()) return nullptr;
    std::vector<engine::Vec2> points;
    const engine::Value& list = p["points"];
    // The array test stands in the loop condition, so missing points give an empty path. Malformed
    // points are dropped one by one: [[0, 0], [5], [10, 4]] leaves two points.
    for (size_t i = 0; list.IsArray() && i < list.Size(); ++i) {
        if (list[i].IsArray() && list[i].Size() == 2) points.push_back({list[i][0].AsFloat(0.0f), list[i][1].AsFloat(0.0f)});
    }
    engine::SceneObject& object = root.CreateChild(std::move(name));
    const engine::Vec2 at = Pair(p, "at", {0.0f, 0.0f});
    object.SetLocalPosition(engine::Vec3{at.x, at.y, 0.0f});
    engine::SplinePath& path = object.AddComponent<engine::SplinePath>();
    path.SetPoints(std::move(points));
    return &path;
}

// The drill arm as a projectile, with its paths on a frame the shot keeps unmirrored (the root turns
// with the boss; the shot mirrors its points itself).
void BuildShot(engine::SceneObject& bossRoot, ZoridOzavuv& boss, const engine::Value& v, engine::SceneObject& front)
{
    engine::SceneObject& root = bossRoot.CreateChild("shot frame");
    engine::SceneObject& shot = root.CreateChild("ridur shot");
    shot.SetLayer(BossParts::LayerOr("Effects", 0));
    EffectClips(shot, "zorid ozavuv", {"shot drill"}).PlayAnimation("shot drill", true);
    // Made directly with KillerBox and not through ColliderSet, so this box is not entered in
    // doDamageObjects and is not wired to OnDamagePlayer here.
    BossParts::KillerBox(shot, "shot damage", Pair(v, "shotBox", {24.0f, 12.0f}));
    // The shot waits switched off under its frame until the boss fires it. The same object serves
    // again and again, so it is kept by pointer instead of being spawned.
    shot.SetActive(false);
    boss._ridurProjectile = &shot;
    const engine::Value& shots = v["shots"];
    const engine::Value& paths = shots["paths"];
    for (size_t i = 0; paths.IsArray() && i < paths.Size(); ++i) {
        // Entries that are no objects are skipped, so the list holds no null paths.
        if (engine::SplinePath* path = PathFrom(root, paths[i], "shot path " + std::to_string(i))) boss._ridurPaths.push_back(path);
    }
    const engine::Value& ease = shots["pathEaseData"];
    for (size_t i = 0; ease.IsArray() && i < ease.Size(); ++i) boss._pathEaseData.push_back(EaseFrom(ease[i]));
    // Compared after unusable paths have been dropped. Four paths with three records are reported;
    // three paths with four records are not, as each path then has one.
    if (boss._pathEaseData.size() < boss._ridurPaths.size()) {
        engine::Log::Error("drill boss: " + std::to_string(boss._ridurPaths.size()) + " shot paths but " +
                           std::to_string(boss._pathEaseData.size()) + " ease records; the short ones use the last");
    }
    // This path and the phase 3 one stay null when the data lacks them, so both need a check
    // before use.
    boss._centreRidurPath = PathFrom(root, shots["centrePath"], "shot path centre");
    boss._phase3RidurPath = PathFrom(root, shots["phase3Path"], "shot path phase 3");
    boss._phase2EaseData = EaseFrom(shots["phase2EaseData"]);
    boss._phase3EaseData = EaseFrom(shots["phase3EaseData"]);

    // The muzzle flash and the punch's burst turn with the boss (drawn facing -x).
    engine::SceneObject& wallShoot = front.CreateChild("wall shoot effect");
    wallShoot.SetLayer(BossParts::LayerOr("Effects", 0));
    // Negative x is the boss's front, since the art faces that way. As a child of the object
    // passed in as front, the flash changes sides when that object turns.
    wallShoot.SetLocalPosition(engine::Vec3{-24.0f, 24.0f, 0.0f});
    EffectClips(wallShoot, "zorid ozavuv wall shoot effect", {"shoot effect"});
    wallShoot.SetActive(false);
    boss._wallShootEffect = &wallShoot;
    engine::SceneObject& punch = front.CreateChild("punch effect");
    punch.SetLayer(BossParts::LayerOr("Effects", 0));
    punch.SetLocalPosition(engine::Vec3{-34.0f, 16.0f, 0.0f});
    Animated& punchAnim = EffectClips(punch, "zorid ozavuv punch effect", {"ridur punch_effect"});
    engine::SceneObject* p = &punch;
    // The burst hides itself when its clip ends instead of being destroyed, so the next punch can
    // switch the same object on again.
    punchAnim.SetEndOfAnimDelegate("ridur punch_effect", [p] { p->SetActive(false); });
    punch.SetActive(false);
    boss._punchEffect = &punch;
}

// The order matters. The enemy parts come first because the rest reads health, body and colliders
// from them, then the feet, probes and picture, then the boss component, which is handed pointers
// to these. Damage boxes, dig areas and the shot need that component, and the events are hooked up
// last, when the boss they call is fully linked.
void BuildBoss(engine::SceneObject& root, const engine::Value& v)
{
    Enemy& enemy = EnemyTemplateParts::Build(root, v, ZoridOzavuv::kTemplate, "ZORID_OZAVUV", Clips(), false);
    enemy.m_IsBoss = true;
    enemy.m_HasCharacterID = true;
    enemy.m_CharacterID = CharacterCatalogue::CHARACTER_ID::ZORID_OZAVUV;
    enemy.m_DestroyOnDeath = false;   // the defeat sequence takes the beaten boss over
    enemy.m_Flippable = true;
    // Copied from the health just set up by Build, so it can't move above that call.
    enemy.HealthWithoutZirovemare = enemy.m_Health;
    enemy.m_HasFreezeEvent = true;
    enemy.m_Body->SetGravityScale(v["gravityScale"].AsFloat(60.0f));
    // Physics must not tip the body, which would otherwise be free to topple on its round wheels.
    // Turning for the drill forms is done on the picture's pivot instead.
    enemy.m_Body->SetFreezeRotation(true);
    const engine::Vec2 size = Pair(v, "size", {48.0f, 48.0f});
    // With the default size of 48 by 48 the solid body is 28.8 wide and 36 high; the worked
    // numbers below use these.
    const float solidW = size.x * 0.6f;
    const float solidH = size.y * 0.75f;
    EnemyTemplateParts::AddSolidBody(root, solidW, solidH);
    // The boss stands on two wheels with a short feet box between them. Its boxes start kFootClear
    // over its feet: the room probe's side rays start a skin width up, so a box edge at the feet would
    // catch the lip of a dug floor the rays cannot see (a skate crossing a hole sinks a little and meets
    // the far lip with its lower corner), while a wheel rolls up onto it.
    constexpr float kFootClear = 2.0f;
    const float wheel = v["wheelRadius"].AsFloat(6.0f);
    engine::SceneObject* solid = root.FindChild("body");
    engine::BoxCollider* solidBox = solid ? solid->GetComponent<engine::BoxCollider>() : nullptr;
    if (solidBox) {
        solidBox->SetSize({solidW, solidH - kFootClear});
        // The box loses the clearance at the bottom only: its height becomes 34 and its centre 19,
        // so it spans 2 to 36 and the top stays where it was.
        solidBox->SetOffset({0.0f, kFootClear + (solidH - kFootClear) * 0.5f});
    }
    engine::SceneObject& feet = root.CreateChild("feet");
    // Feet and wheels take the body's layer, so they collide with the same things as the body they
    // carry.
    if (solid) feet.SetLayer(solid->Layer());
    engine::BoxCollider& feetBox = feet.AddComponent<engine::BoxCollider>();
    // Width 28.8 less two radii of 6 gives 16.8, which is the distance between the wheel centres.
    // The floor of 1 keeps a real box when the wheels fill the whole width. The height is the
    // radius less the clearance, 4 here, so wheelRadius must be greater than 2.
    feetBox.SetSize({std::max(solidW - 2.0f * wheel, 1.0f), wheel - kFootClear});
    feetBox.SetOffset({0.0f, kFootClear + (wheel - kFootClear) * 0.5f});
    engine::CircleCollider* wheels[2] = {};
    for (int side = 0; side < 2; ++side) {
        engine::SceneObject& w = root.CreateChild(side == 0 ? "left wheel" : "right wheel");
        if (solid) w.SetLayer(solid->Layer());
        // Each wheel centre lies one radius in from the side and one radius up: x is -8.4 or 8.4
        // and y is 6. The wheels thus touch the ground at 0 and end flush with the body's sides at
        // 14.4.
        w.SetLocalPosition(engine::Vec3{(side == 0 ? -1.0f : 1.0f) * (solidW * 0.5f - wheel), wheel, 0.0f});
        wheels[side] = &w.AddComponent<engine::CircleCollider>();
        wheels[side]->SetRadius(wheel);
    }

    GroundDetection& ground = root.AddComponent<GroundDetection>();
    // The points lie 1 below the feet, just inside the ground the boss stands on, and spread 12 to
    // each side, within the body's half width of 14.4.
    ground.m_GroundPoints = {{-12.0f, -1.0f}, {0.0f, -1.0f}, {12.0f, -1.0f}};
    // The vault's floor is dug dirt over stone: the boss stands, slams and bores on either.
    ground.m_GroundLayer = engine::Layers::GetMask({"Default", "Solid", "Diggable ground", "Dirt"});

    // The room probes cast from a box of the boss's body.
    engine::SceneObject& probe = root.CreateChild("room probe");
    engine::BoxCollider& probeBox = probe.AddComponent<engine::BoxCollider>();
    // A little wider than the widest solid part (the hurtbox): its side rays reach the wall the boss
    // is pressed against.
    const float solidWidth = std::max(size.x * 0.6f, Pair(v, "hurtboxSize", {34.0f, 40.0f}).x);
    // With the defaults the hurtbox's 34 beats the body's 28.8, so the probe is 38 wide and
    // reaches 2 past each side. Its height of 24 and centre of 12 cover the lower half of the
    // boss, from the feet up. A wider hurtbox in the data widens the probe with it.
    probeBox.SetSize({solidWidth + 4.0f, size.y * 0.5f});
    probeBox.SetOffset({0.0f, size.y * 0.25f});
    probeBox.SetTrigger(true);
    Generic::RaycastCollider& rays = probe.AddComponent<Generic::RaycastCollider>();
    rays.boxCollider = &probeBox;
    // The probe's own box is a trigger too, so the rays pass over it and see solid colliders only.
    rays.ignoreTriggers = true;

    // The picture turns about the body's middle when the boss flies and bores as a drill.
    engine::SceneObject& pivot = root.CreateChild("rotation pivot");
    pivot.SetLocalPosition(engine::Vec3{0.0f, size.y * 0.5f, 0.0f});
    Shake& rotationShake = pivot.AddComponent<Shake>();
    engine::SceneObject& picture = EnemyTemplateParts::PictureOnChild(pivot, enemy);
    // Undoes the pivot's lift: 24 up and 24 down leave the picture where it was, but turning the
    // pivot now swings it about the body's middle. Both offsets must change together.
    picture.SetLocalPosition(engine::Vec3{0.0f, -size.y * 0.5f, 0.0f});
    Shake& pictureShake = picture.AddComponent<Shake>();

    BossRoomEvents& room = AddBossRoom(root, v, enemy, BossId::BOSS::ZORID_OZAVUV, true);

    ZoridOzavuv& boss = root.AddComponent<ZoridOzavuv>();
    // Set before the first ColliderSet call below, which asks the boss for its enemy's damage.
    boss._enemy = &enemy;
    // Walls and ground share one mask, so a layer added to the ground list counts as wall as well.
    boss._wallLayer = ground.m_GroundLayer;
    boss._ground = &ground;
    boss._raycastCollider = &rays;
    boss._groundCollider = &feetBox;
    boss._groundColliderLeftWheel = wheels[0];
    boss._groundColliderRightWheel = wheels[1];
    boss._rotationPivot = &pivot;
    boss._spriteRenderer = enemy.m_SpriteRenderer;
    boss._rotationShake = &rotationShake;
    boss._shake = &pictureShake;
    boss.m_Events = &room;
    boss.m_Size = size;
    boss._mainColliders = enemy.m_MainColliderObject;
    // The offsets of this set and the next two are half the default heights (15 for 30, 14 for 28,
    // 20 for 40), which puts the boxes' lower edges at the feet. They don't follow the data: a
    // ridurBox 40 high would span -5 to 35. Only the body attack starts switched on.
    boss._ridurColliders = &ColliderSet(root, boss, "ridur colliders", Pair(v, "ridurBox", {30.0f, 30.0f}), {0.0f, 15.0f}, false);
    boss._topFormColliders = &ColliderSet(root, boss, "top form colliders", Pair(v, "topBox", {40.0f, 28.0f}), {0.0f, 14.0f}, false);
    engine::SceneObject& body = ColliderSet(root, boss, "body attack", Pair(v, "attackBox", {36.0f, 40.0f}), {0.0f, 20.0f}, true);
    boss._bodyAttackTrigger = body.GetComponent<engine::BoxCollider>();
    boss._bodyCollider = enemy.m_MainColliderObject ? enemy.m_MainColliderObject->GetComponent<engine::BoxCollider>() : nullptr;
    // Lies in front of the boss, on the -x side: with the default size it covers x from -44 to -16
    // and y from 4 to 24.
    boss._punchAttackCollider = &ColliderSet(root, boss, "punch attack", Pair(v, "punchBox", {28.0f, 20.0f}), {-30.0f, 14.0f}, false);
    // The wind-up trigger is the punch's own box and not a second one, so resizing or switching
    // either affects both.
    boss._windUpAttackTrigger = boss._punchAttackCollider->GetComponent<engine::BoxCollider>();
    const float dig = v["digSize"].AsFloat(40.0f);
    // All five dig areas are centred on the body's middle and scale from one digSize. With 40 they
    // are 40 by 40 for the first two, then 48 by 40, 80 by 80 and 60 by 40. Only the main one
    // starts on, and the boss switches between them through these pointers.
    boss._digConstantlyMain = &DigArea(root, "dig main", {dig, dig}, {0.0f, size.y * 0.5f}, true);
    boss._digConstantlyRidurForm = &DigArea(root, "dig ridur form", {dig, dig}, {0.0f, size.y * 0.5f}, false);
    boss._digConstantlyTopForm = &DigArea(root, "dig top form", {dig * 1.2f, dig}, {0.0f, size.y * 0.5f}, false);
    boss._digConstantlyCallInDirt = &DigArea(root, "dig call in dirt", {dig * 2.0f, dig * 2.0f}, {0.0f, size.y * 0.5f}, false);
    boss._digConstantlyShootingInDirt = &DigArea(root, "dig shooting in dirt", {dig * 1.5f, dig}, {0.0f, size.y * 0.5f}, false);

    // Each tuple holds the address of a boss field, so the loop body can build the part once and
    // store it in the right member. The parts hang on the pivot and turn with the picture.
    for (auto [field, name, clip] : {std::tuple{&boss._ridurBodyTipGlow, "drill tip glow", "tipglow"},
                                     std::tuple{&boss._ridurBodyExhaustBlast, "drill exhaust", "exhaustblast"}}) {
        engine::SceneObject& part = pivot.CreateChild(name);
        part.SetLayer(BossParts::LayerOr("Effects", 0));
        Animated& glow = EffectClips(part, "zorid ozavuv bigdrill_trail", {clip});
        // EffectClips has just named the clip "tipglow" or "exhaustblast"; here it gets the long
        // form, such as "zoridozavuv_bigdrill_trail_tipglow". Code that plays these two must use
        // the long name.
        for (const auto& record : glow.Animations()) record->name = "zoridozavuv_bigdrill_trail_" + std::string(clip);
        part.SetActive(false);
        *field = &part;
    }

    // The root is passed twice: once to carry the unmirrored shot frame and once as the front that
    // the flash and burst turn with.
    BuildShot(root, boss, v, root);

    // The handlers capture this plain pointer. The enemy and the boss are components of the same
    // root, so the enemy's events call a boss on its own object.
    ZoridOzavuv* b = &boss;
    enemy.m_PhysicsUpdate.Add([b] { b->PhysicsUpdate(); });
    enemy.m_TakeHitEvent.Add([b](Enemy::TakeHitData* d) { b->OnTakeHit(d); });
    enemy.m_DieEvent.Add([b](Enemy::DeathData* d) { b->OnDie(d); });
    enemy.m_FreezeEvent.Add([b] { b->OnFreeze(); });
    enemy.m_EndFreezeEvent.Add([b] { b->OnUnfreeze(); });
    room.m_PlayerEnterRoomEvent.Add(boss, [b] { b->OnPlayerEnteredRoom(); });
    room.m_DialogueEndEvent.Add(boss, [b] { b->OnIntroDialogueEnded(); });
    room.m_AdvancePhase.Add(boss, [b] { b->OnNextPhase(); });
}

} // namespace

// Only ties names to builder functions; nothing is built until a template is spawned. The names
// must match those held in the boss's effect fields, which the check at the end compares.
void ZoridOzavuv::RegisterTemplates()
{
    engine::Templates::Register(std::string(kTemplate), BuildBoss);
    DK_BigRidur::RegisterTemplates();
    engine::Templates::Register("zorid ozavuv molehill", BuildMolehill);
    engine::Templates::Register("zorid ozavuv brake dust", BuildBrakeDust);
    engine::Templates::Register("zorid ozavuv land effect", BuildLandEffect);
    engine::Templates::Register("zorid ozavuv fart cloud", BuildFartCloud);
    engine::Templates::Register("zorid ozavuv unstuck", BuildUnstuck);
    // Front and back skates share one builder but keep separate names, so the boss can refer to
    // each through its own field.
    engine::Templates::Register("zorid ozavuv skate front", BuildSkate);
    engine::Templates::Register("zorid ozavuv skate back", BuildSkate);
    // BuildAfterImage needs a sprite name and a tint besides the root, so a small lambda supplies
    // them to fit the builder signature.
    engine::Templates::Register("zorid ozavuv after image purple", [](engine::SceneObject& root, const engine::Value&) {
        BuildAfterImage(root, "zorid ozavuv after image purple", engine::Color{0.75f, 0.4f, 1.0f, 1.0f});
    });
    engine::Templates::Register("zorid ozavuv after image blue", [](engine::SceneObject& root, const engine::Value&) {
        BuildAfterImage(root, "zorid ozavuv after image blue", engine::Color{0.4f, 0.7f, 1.0f, 1.0f});
    });
    engine::Templates::Register("zorid ozavuv trail", BuildTrail);
    engine::Templates::Register("zorid ozavuv tint", BuildTint);
    engine::Templates::Register(std::string(DK_Bag::kTemplate), BuildBag);
    // Has to stay last, since names registered after it would be reported as missing. A
    // default-made boss supplies the names, so it is the fields' initial values that get checked.
    ReportMissingEffectTemplates(ZoridOzavuv{});
}

// Checks the names held by the given boss, logs each one that has no template and returns how many
// there were, 0 when all are registered. It only reports and changes nothing. A new effect field
// needs its own pair in the list to be covered.
int ZoridOzavuv::ReportMissingEffectTemplates(const ZoridOzavuv& boss)
{
    int missing = 0;
    for (const auto& [use, name] : {std::pair{"molehill", &boss._molehillEffect}, std::pair{"drill trail", &boss._ridurTrail},
                                    std::pair{"phase-2 tint", &boss._phase2Tint}, std::pair{"background bag", &boss._backgroundBag},
                                    std::pair{"brake dust", &boss._brakeDust}, std::pair{"landing effect", &boss._ridurDownLandEffect},
                                    std::pair{"fart cloud", &boss._fartCloud}, std::pair{"purple after-image", &boss._afterImagePurple},
                                    std::pair{"blue after-image", &boss._afterImageBlue}, std::pair{"front skate", &boss._skateFront},
                                    std::pair{"back skate", &boss._skateBack}, std::pair{"unstuck effect", &boss._unstuckEffect}}) {
        if (engine::Templates::Has(*name)) continue;
        engine::Log::Error("drill boss: the " + std::string(use) + " template \"" + *name + "\" is not registered; that effect is skipped");
        ++missing;
    }
    return missing;
}

} // namespace Enemies::ZoridOzavuv
