// The two trash badgers' templates, "TrashBadger" and "TrashBadgerNew"; values from
// data/templates/<name>.json.
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "enemies/framework/MoveAcrossLevels.hpp"
#include "enemies/ground/diggers/TrashBadger.hpp"
#include "enemies/ground/diggers/TrashBadgerNew.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/util/Reset.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"
#include "stage/portals/Teleportable.hpp"
#include "terrain/hazards/HazardValues.hpp"

namespace {
// A second deadly box for the body inside dirt; the one built with the enemy serves outside.
engine::SceneObject& DirtHurtbox(engine::SceneObject& root, engine::Vec2 size, float lift)
{
    // The box gets its tag and layer by hand because it is made here, apart from the shared enemy
    // parts. The layer is copied from the root, so the box stays on whatever layer the root has at
    // this moment.
    engine::SceneObject& box = root.CreateChild("hurtbox dirt");
    box.SetTag(std::string(StageController::DEADLY));
    box.SetLayer(root.Layer());
    // The lift carries the box from the root's origin to the middle of the body. TrashBadger has
    // its origin at its centre and passes 0, while TrashBadgerNew has it at its feet and passes
    // half its height.
    box.SetLocalPosition(engine::Vec3{0.0f, lift, 0.0f});
    box.AddComponent<engine::BoxCollider>().SetSize(size);
    // Starts off so that the box built with the enemy stands alone at first; left on, both deadly
    // boxes would be live at once.
    box.SetActive(false);
    return box;
}

// EnemyTemplateParts::Build has to run before the rest: the body, the animation, the child named
// "hurtbox" and the Reset component used further down are not made in this function. The events
// are hooked last, once the badger's pointers are filled in, so no handler can meet a half-built
// badger.
void BuildTrashBadger(engine::SceneObject& root, const engine::Value& values)
{
    const HazardValues v(TrashBadger::kTemplate, values);
    Enemy& enemy = EnemyTemplateParts::Build(root, values, TrashBadger::kTemplate, "TRASHBADGER",
                                             {{"trash badger idle dirt", TrashBadger::ANIM_IDLE_DIRT},
                                              {"trash badger idle", TrashBadger::ANIM_IDLE_NODIRT},
                                              {"trash badger telegraph", TrashBadger::ANIM_TELEGRAPH},
                                              {"trash badger charge dirt", TrashBadger::ANIM_CHARGE_DIRT},
                                              {"trash badger charge", TrashBadger::ANIM_CHARGE_NODIRT},
                                              {"trash badger turn dirt", TrashBadger::ANIM_TURN_DIRT},
                                              {"trash badger enter dirt", TrashBadger::ANIM_ENTER_DIRT},
                                              {"trash badger fly out", TrashBadger::ANIM_FLY_OUT},
                                              {"trash badger fall", TrashBadger::ANIM_FALL},
                                              {"trash badger recoil dirt", TrashBadger::ANIM_RECOIL_DIRT},
                                              {"trash badger recoil", TrashBadger::ANIM_RECOIL_NODIRT},
                                              {"trash badger dead", "dead"}},
                                             false);
    // Its position is its centre, high enough over its feet that the probes ahead clear the floor
    // and the dirt under it; inside dirt it sits on a block's middle.
    const float width = v.Float("width", 20.0f, 1.0f);
    const float height = v.Float("height", 26.0f, 1.0f);
    enemy.m_Body->SetGravityScale(v.Float("gravityScale", 60.0f));
    // Contacts would otherwise turn the body, and the ground points would tilt with it.
    enemy.m_Body->SetFreezeRotation(true);
    engine::SceneObject& bodyObject = root.CreateChild("body");
    // The solid box sits on a child of its own so that its layer can be chosen apart from the
    // root's, which the dirt hurtbox copies.
    bodyObject.SetLayer(engine::Layers::NameToLayer(Enemy::kEnemySolidLayer));
    engine::BoxCollider& solid = bodyObject.AddComponent<engine::BoxCollider>();
    solid.SetSize({width, height});
    engine::SceneObject& sprite = EnemyTemplateParts::PictureOnChild(root, enemy);
    GroundDetection& ground = root.AddComponent<GroundDetection>();
    // The feet are half the height below the origin. With the default 20 by 26 the points land at
    // (-8, -14) and (8, -14): one unit under the feet at -13, and two units in from the sides so
    // that a wall touching the flank is not taken for floor.
    ground.m_GroundPoints = {{-width * 0.5f + 2.0f, -height * 0.5f - 1.0f}, {width * 0.5f - 2.0f, -height * 0.5f - 1.0f}};
    ground.m_GroundLayer = v.Layers("groundLayer", engine::Layers::GetMask({"Default", "Diggable ground"}));
    MoveAcrossLevels& across = root.AddComponent<MoveAcrossLevels>();
    across.m_Enemy = &enemy;

    TrashBadger& badger = root.AddComponent<TrashBadger>();
    badger.enemy = &enemy;
    badger.groundDetection = &ground;
    badger.moveAcrossLevels = &across;
    badger.bodyCollider = &solid;
    badger.body = enemy.m_Body;
    badger.sr = &sprite;
    badger.anim = enemy.m_Anim;
    badger.hitbox_noDirt = root.FindChild("hurtbox");
    badger.hitbox_dirt = &DirtHurtbox(root, {16.0f, 16.0f}, 0.0f);
    badger.debug = v.Bool("debug", false);

    // The hooks keep a bare reference to the badger, so they hold good only while that component
    // lives. It sits on the same object as the enemy that raises these events.
    enemy.m_PhysicsUpdate.Add([&badger] { badger.PhysicsUpdate(); });
    enemy.m_TakeHitEvent.Add([&badger](Enemy::TakeHitData*) { badger.OnTakeHit(); });
    enemy.m_DieEvent.Add([&badger](Enemy::DeathData* d) {
        // The hero counts as the killer when he is named directly or when the damage came from
        // him, as with a thrown attack. A death without data counts as not his.
        const bool byHero = d && (d->playerCausingDeath || (d->doDamageCausingDeath && d->doDamageCausingDeath->m_IsFromPlayer));
        badger.OnDeath(byHero);
    });
    Reset& reset = *root.GetComponent<Reset>();
    reset.m_ResetEvent.Add([&badger] { badger.Reset(); });
    reset.m_DeactivateEvent.Add([&badger] { badger.Deactivate(); });
    reset.m_ReactivateEvent.Add([&badger] { badger.Reactivate(); });
    Teleportable& portal = root.AddComponent<Teleportable>();
    portal.body = engine::Handle<engine::Rigidbody>(enemy.m_Body);
    portal.getVelocityFromBody = true;
    portal.onTeleportMove.Add([&badger](const Teleportable::OnTeleportData& d) { badger.OnTeleportMove(d); });
    portal.onTeleport.Add([&badger](const Teleportable::OnTeleportData& d) { badger.OnTeleport(d); });
    portal.onTeleportClear.Add([&badger](const Teleportable::OnTeleportData& d) { badger.OnTeleportClear(d); });
}

// Here the root's origin is at the feet, not at the centre as in BuildTrashBadger. Heights below
// are therefore measured up from zero, and the middle of the body is at half the height; offsets
// can't be copied from one builder to the other.
void BuildTrashBadgerNew(engine::SceneObject& root, const engine::Value& values)
{
    const HazardValues v(TrashBadgerNew::kTemplate, values);
    Enemy& enemy = EnemyTemplateParts::Build(root, values, TrashBadgerNew::kTemplate, "TRASHBADGERNEW",
                                             {{"badger idle", "idle"},
                                              {"badger idle dirt", "idle dirt"},
                                              {"badger telegraph", "telegraph"},
                                              {"badger telegraph dirt", "telegraph dirt"},
                                              {"badger charge", "charge"},
                                              {"badger charge dirt", "charge dirt"},
                                              {"badger charge dirt in", "charge dirt in"},
                                              {"badger recoil", "recoil"},
                                              {"badger recoil dirt", "recoil dirt"},
                                              {"badger fall", "fall"},
                                              {"badger dead", "dead"}},
                                             false);
    const float width = v.Float("width", 16.0f, 1.0f);
    const float height = v.Float("height", 14.0f, 1.0f);
    enemy.m_Body->SetGravityScale(TrashBadgerNew::kGravity);
    enemy.m_Body->SetFreezeRotation(true);
    EnemyTemplateParts::AddSolidBody(root, width, height);
    engine::SceneObject& pivot = root.CreateChild("pivot");
    // The picture hangs from a pivot at mid-height, 7 units up for the default 14, so turning the
    // pivot spins it about the body's middle. Turned about the feet, it would swing out of the
    // colliders, which stay upright on the root.
    pivot.SetLocalPosition(engine::Vec3{0.0f, height * 0.5f, 0.0f});
    engine::SceneObject& sprite = EnemyTemplateParts::PictureOnChild(pivot, enemy);
    (void)sprite;
    GroundDetection& ground = root.AddComponent<GroundDetection>();
    ground.m_GroundPoints = {{-width * 0.5f + 2.0f, -1.0f}, {width * 0.5f - 2.0f, -1.0f}};
    // Dirt counts as floor here, so the badger is grounded when it stands on dirt. The wall probes
    // further down use a different mask without dirt, and the two must not be merged.
    ground.m_GroundLayer = engine::Layers::GetMask({"Default", "Diggable ground"});

    TrashBadgerNew& badger = root.AddComponent<TrashBadgerNew>();
    badger.enemy = &enemy;
    badger.groundDetection = &ground;
    badger.rotationPivot = &pivot;
    badger.attackTriggers = root.FindChild("hurtbox");
    // The box is square because the badger can head up and down as well as sideways inside dirt.
    // With the defaults it is 18 by 18 around height 7, from -2 to 16, so it reaches two units
    // past the feet and the head.
    badger.attackTriggersDirt = &DirtHurtbox(root, {width + 2.0f, width + 2.0f}, height * 0.5f);
    // Probes just beyond the body; walls stop it, dirt does not.
    const float mid = height * 0.5f;
    // With the default 16 by 14 the right-hand points are (10, 3) and (10, 11), two units past the
    // side at 8. They are given in local space for an unturned body, one pair for each direction
    // of travel.
    badger.checkRight = {{width * 0.5f + 2.0f, mid - 4.0f}, {width * 0.5f + 2.0f, mid + 4.0f}};
    badger.checkLeft = {{-width * 0.5f - 2.0f, mid - 4.0f}, {-width * 0.5f - 2.0f, mid + 4.0f}};
    // The upper pair sits two units over the head, at height 16 by default, and the lower pair two
    // units under the feet.
    badger.checkUp = {{-4.0f, height + 2.0f}, {4.0f, height + 2.0f}};
    badger.checkDown = {{-4.0f, -2.0f}, {4.0f, -2.0f}};
    badger.groundLayer = v.Layers("groundLayer", engine::Layers::GetMask({"Default"}));
    badger.dustPositionsDigging = {{width * 0.5f, mid}};
    badger.dustPositionsEnteringDirt = {{0.0f, mid}};
    badger.dustPositionsTelegraphing = {{0.0f, mid}};

    enemy.m_PhysicsUpdate.Add([&badger] { badger.PhysicsUpdate(); });
    // OnTakeHit answers through the flag, which starts false, so a hit goes through unless the
    // badger sets it. The block also needs hit data to act on.
    enemy.m_TakeHitEvent.Add([&badger](Enemy::TakeHitData* d) {
        bool blocked = false;
        badger.OnTakeHit(blocked);
        if (blocked && d) d->BlockHit();
    });
    enemy.m_HasFreezeEvent = true;
    enemy.m_FreezeEvent.Add([&badger] { badger.OnFreeze(); });
    enemy.m_EndFreezeEvent.Add([&badger] { badger.OnUnfreeze(); });
}
} // namespace

// The builders are local to this file, so the name registered here is the way to reach them.
// Registration must come before the first object is made from that name.
void TrashBadger::RegisterTemplate() { engine::Templates::Register(std::string(kTemplate), BuildTrashBadger); }

void TrashBadgerNew::RegisterTemplate() { engine::Templates::Register(std::string(kTemplate), BuildTrashBadgerNew); }
