// "Enchantress_boss": the final boss's body, head and arms as coloured stand-in pictures until their
// art comes, bound to its Enemy's and room's events; values from data/templates/Enchantress_boss.json.
#include "bosses/enchantress/Enchantress.hpp"
#include "bosses/enchantress/body/EnchantressArm.hpp"
#include "bosses/enchantress/body/EnchantressBodyParts.hpp"
#include "bosses/enchantress/EnchantressMoveSettings.hpp"
#include "bosses/enchantress/vines/EnchantressCreepingVines.hpp"
#include "bosses/framework/Boss.hpp"
#include "bosses/framework/BossDeathControl.hpp"
#include "bosses/framework/BossParts.hpp"
#include "bosses/framework/BossRoomEvents.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Templates.hpp"
#include "foundation/anim/Animated.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/SortingGroup.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/effects/sprites/FadeAlpha.hpp"
#include "stage/LevelTracking.hpp"

namespace {

constexpr engine::Vec3 kHeadTop{0.0f, 26.0f, 0.0f};
constexpr float kArmX = 96.0f;
constexpr float kArmY = -40.0f;
constexpr float kDiggerSpacing = 14.0f;

// The gem on her brow: a slow "idle" that now and then gives way to a bright "shine".
Animated& WeakpointAnimations(engine::SceneObject& look)
{
    engine::SpriteRenderer& picture = look.AddComponent<engine::SpriteRenderer>();
    picture.SetSortingLayerName("Default");
    // Same layer as the head, one order above its 20, so the gem is drawn over her face.
    picture.SetSortingOrder(21);
    Animated& anim = look.AddComponent<Animated>();
    auto clip = [](const char* name, engine::Color colour, int frames, float fps, std::string next) {
        Animated::ANIMATION a;
        a.name = name;
        a.loop = false;
        a.fps = fps;
        // Clips are linked by name: "shine" names "idle" as its successor, so renaming one means
        // changing both calls below.
        a.nextAnimation = std::move(next);
        for (int f = 0; f < frames; ++f) {
            engine::PlaceholderDesc art;
            art.width = 10;
            art.height = 10;
            art.hasColor = true;
            art.color = colour;
            art.shape = engine::PlaceholderShape::GEM;
            // The frame number is part of the name, so every frame asks the library for a picture
            // of its own although the placeholders look alike.
            a.sprites.push_back(engine::SpriteLibrary::Get(std::string("enchantress weak point ") + name + " " + std::to_string(f), art));
        }
        return a;
    };
    anim.AddAnimation(clip("idle", {0.8f, 0.3f, 0.6f, 1.0f}, 4, 6.0f, {}));
    // Four frames at 12 per second last a third of a second, half as long as the four "idle"
    // frames at 6.
    anim.AddAnimation(clip("shine", {1.0f, 0.9f, 1.0f, 1.0f}, 4, 12.0f, "idle"));
    return anim;
}

// One arm: its shoulder and tentacle, the hand at its end with three diggers, and the weak point
// the hero's hits on the arm land on.
engine::SceneObject& BuildArm(engine::SceneObject& root, const char* name, float side, int layer)
{
    engine::SceneObject& arm = root.CreateChild(name);
    // The side is -1 or 1 and mirrors the arm about the root: x is -96 for the left and 96 for the
    // right, both at y -40.
    arm.SetLocalPosition(engine::Vec3{side * kArmX, kArmY, 0.0f});
    // The arm points along its local x: its turn is the direction it reaches and punches in.
    BossParts::Picture(arm, "enchantress arm", {96.0f, 20.0f}, {0.35f, 0.12f, 0.4f, 1.0f}, "Default", 18);
    engine::SceneObject& shoulder = arm.CreateChild("shoulder");
    shoulder.SetLocalPosition(engine::Vec3{-40.0f, 0.0f, 0.0f});
    BossParts::Picture(shoulder, "enchantress shoulder", {30.0f, 22.0f}, {0.3f, 0.1f, 0.35f, 1.0f}, "Default", 19);
    engine::SceneObject& tentacle = arm.CreateChild("tentacle");
    // The minus sign puts the tentacle on opposite sides of the two arms: y is 12 on the left arm
    // and -12 on the right. As a child it turns with the arm.
    tentacle.SetLocalPosition(engine::Vec3{-20.0f, -side * 12.0f, 0.0f});
    BossParts::Picture(tentacle, "enchantress foreground tentacle", {48.0f, 10.0f}, {0.25f, 0.06f, 0.3f, 1.0f}, "Foreground", 5);
    engine::SceneObject& hand = arm.CreateChild("hand");
    hand.SetLocalPosition(engine::Vec3{52.0f, 0.0f, 0.0f});
    BossParts::Picture(hand, "enchantress hand", {20.0f, 24.0f}, {0.55f, 0.5f, 0.65f, 1.0f}, "Default", 21);
    for (int i = 0; i < 3; ++i) {
        engine::SceneObject& digger = hand.CreateChild("digger " + std::to_string(i + 1));
        // Centres the three diggers on the hand: i of 0, 1 and 2 gives y 14, 0 and -14.
        digger.SetLocalPosition(engine::Vec3{12.0f, -kDiggerSpacing * static_cast<float>(i - 1), 0.0f});
    }
    // BuildEnchantress finds this child by its name, so the text must stay the same in both
    // places.
    engine::SceneObject& weakpoint = arm.CreateChild("weak point");
    weakpoint.SetTag(std::string(StageController::DEADLY));
    // The caller passes the root's own layer, so the arm's weak point collides as the root does.
    weakpoint.SetLayer(layer);
    weakpoint.SetLocalPosition(engine::Vec3{30.0f, 0.0f, 0.0f});
    engine::BoxCollider& box = weakpoint.AddComponent<engine::BoxCollider>();
    box.SetSize({30.0f, 18.0f});
    arm.AddComponent<EnchantressArm>().m_Side = side > 0.0f ? EnchantressArm::Side::RIGHT : EnchantressArm::Side::LEFT;
    return arm;
}

// Builds the boss from the bottom up: the common enemy first, then the settings, the pictures and
// arms, the room events, and last the Enchantress component, which is given pointers to all of
// these. The events are bound at the end, when every object their handlers use exists.
void BuildEnchantress(engine::SceneObject& root, const engine::Value& v)
{
    Enemy& enemy = EnemyTemplateParts::Build(root, v, Enchantress::kTemplate, "ENCHANTRESS", {{"shroom goon idle", "idle"}}, true);
    BossParts::MakeBoss(enemy);
    enemy.m_CanBePushedByWind = false;
    // Without gravity she stays at her height instead of falling to the floor. The enemy may have
    // been built without a rigid body, hence the test.
    if (enemy.m_Body) enemy.m_Body->SetGravityScale(0.0f);
    EnchantressMoveSettings& settings = root.AddComponent<EnchantressMoveSettings>();
    // Read before the arms and the Enchantress component are added, so the shipped values are
    // already in place for them.
    settings.ReadShipped();
    root.AddComponent<TrackCurrentLevel>();

    engine::SceneObject& figure = root.CreateChild("body picture");
    figure.SetLocalPosition(engine::Vec3{0.0f, -72.0f, 0.0f});
    BossParts::Picture(figure, "enchantress body", {150.0f, 110.0f}, {0.18f, 0.05f, 0.22f, 1.0f}, "Default", 16);
    engine::SceneObject& head = root.CreateChild("head");
    BossParts::Picture(head, "enchantress head", {44.0f, 48.0f}, {0.7f, 0.55f, 0.85f, 1.0f}, "Default", 20);
    engine::SceneObject& weakpointLook = head.CreateChild("weak point picture");
    Animated& weakpointAnim = WeakpointAnimations(weakpointLook);
    engine::SceneObject& chunkPoint = head.CreateChild("chunk spawn point");
    chunkPoint.SetLocalPosition(engine::Vec3{0.0f, 12.0f, 0.0f});
    engine::SceneObject& headTop = head.CreateChild("head top");
    headTop.SetLocalPosition(kHeadTop);
    // The head is the weak point: the enemy's own hurtbox moves onto it.
    engine::SceneObject* hurtbox = root.FindChild("hurtbox");
    // The hurtbox comes from the common enemy build and may be absent; then the two head weak
    // point fields of the body are not set below. Its position is zeroed after the change of
    // parent so that it sits on the head's origin and moves with it.
    if (hurtbox) {
        hurtbox->SetParent(&head, false);
        hurtbox->SetLocalPosition(engine::Vec3{0.0f, 0.0f, 0.0f});
    }
    engine::SceneObject& left = BuildArm(root, "left arm", -1.0f, root.Layer());
    engine::SceneObject& right = BuildArm(root, "right arm", 1.0f, root.Layer());
    engine::BoxCollider& trigger = BossParts::KillerBox(root, "attack trigger", {120.0f, 60.0f}, {0.0f, -60.0f});
    engine::SceneObject& mistAnchor = root.CreateChild("mist anchor");
    // The same offset as the body picture, so that the anchor lies at the centre of her figure;
    // move the two together.
    mistAnchor.SetLocalPosition(engine::Vec3{0.0f, -72.0f, 0.0f});
    engine::SceneObject& flames = root.CreateChild("flame tiles");
    BossParts::Picture(flames, "enchantress flames", {512.0f, 12.0f}, {1.0f, 0.4f, 0.7f, 0.6f}, "Effects", 30);

    BossRoomEvents& room = AddBossRoom(root, v, enemy, BossId::BOSS::ENCHANTRESS, false);
    // Her entrance pans the camera itself and she shows her own bar.
    room.m_PanAndLockCamera = false;
    room.m_ManageShowingHealthBar = false;
    Enchantress& body = root.AddComponent<Enchantress>();
    body.m_Enemy = &enemy;
    body.m_Head = &head;
    body.m_HeadTop = &headTop;
    if (hurtbox) {
        body.m_HeadWeakpointObject = hurtbox;
        // Asked for by the base type, so the shape of the hurtbox can change without touching this
        // line.
        body.m_HeadWeakpoint = hurtbox->GetComponent<engine::Collider>();
    }
    body.m_LeftArm = &left;
    body.m_RightArm = &right;
    // The link from arm to body can be made only now, since BuildArm runs before the body exists.
    // It relies on BuildArm having put an EnchantressArm on each arm.
    for (engine::SceneObject* arm : {&left, &right}) arm->GetComponent<EnchantressArm>()->m_Enchantress = &body;
    body.m_LeftArmWeakpointObject = left.FindChild("weak point");
    body.m_RightArmWeakpointObject = right.FindChild("weak point");
    body.m_AttackTrigger = &trigger;
    body.m_FlameTileParent = &flames;
    body.m_MistAnchor = &mistAnchor;
    body.m_HeadWeakpointSprite = &weakpointAnim;
    body.m_HeadChunkSpawnPoint = &chunkPoint;
    body.m_BossRoomEvents = &room;
    // Comes after the assignments above, so the body it receives already knows its head, arms and
    // anchors.
    EnchantressBodyParts::Add(root, body);

    // The handlers copy these pointers. Capturing b or r by reference would leave them referring
    // to locals that are gone once this function returns.
    Enchantress* b = &body;
    BossRoomEvents* r = &room;
    room.m_PlayerEnterRoomEvent.Add(body, [b] { b->OnPlayerEnteredRoom(); });
    enemy.m_PhysicsUpdate.Add([b] { b->OnPhysicsUpdate(); });
    enemy.m_TakeHitEvent.Add([b](Enemy::TakeHitData* d) { b->OnTakeHit(d); });
    enemy.m_FreezeEvent.Add([b] { b->OnFreeze(); });
    enemy.m_EndFreezeEvent.Add([b] { b->OnUnfreeze(); });
    // One handler serves both so that the order is fixed: the room hears of the death first, then
    // the body, with the same data.
    enemy.m_DieEvent.Add([r, b](Enemy::DeathData* d) {
        r->OnDeath(d);
        b->OnDie(d);
    });
}

// "EnchantressMist": a pale haze about her figure, faded by its own fader.
void BuildMist(engine::SceneObject& root, const engine::Value&)
{
    // Order 15 lies just below the body picture's 16 on the same layer, so the haze shows behind
    // her.
    engine::SpriteRenderer& picture = BossParts::Picture(root, "enchantress mist", {220.0f, 160.0f}, {0.75f, 0.7f, 0.85f, 1.0f}, "Default", 15);
    engine::SortingGroup& group = root.AddComponent<engine::SortingGroup>();
    FadeAlpha& fade = root.AddComponent<FadeAlpha>();
    fade.sprite = &picture;
    // The mist starts fully transparent and stays unseen until its fader raises the alpha.
    fade.SetAlpha(0.0f);
    EnchantressMist& mist = root.AddComponent<EnchantressMist>();
    mist.sortingGroup = &group;
    mist.fadeAlpha = &fade;
}

} // namespace

// Has to run before anything asks for these templates by name. It hands over the build functions;
// the objects themselves are made when a template is used. The name kTemplate is also the one
// BuildEnchantress passes to the common enemy build.
void Enchantress::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplate), BuildEnchantress);
    engine::Templates::Register(std::string(kMistTemplate), BuildMist);
    EnchantressCreepingVines::RegisterTemplate();
    // The shared defeat sequence on her own branch: no fall, the end cutscene.
    BossDeathControl::RegisterBossTemplate(std::string(kDefeatTemplate));
}
