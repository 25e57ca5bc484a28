/*
 * Runs a bomb that drops from a sign, can be collected, is thrown by a side attack and breaks the
 * guild's secret wall. Two template builders assemble the bomb and its blast, and the bomb's
 * Destructible passes hits to Throw. OnFixedUpdate drives the rest: it counts down the drop
 * timers, lets UpdateThrow look for the wall during a throw, and checks for the well. Explode and
 * CheckForFallenDownWell both set gone, after which the fixed update does nothing, and OnDestroy
 * tells the sign.
 */
#include "hub/props/WoodenBomb.hpp"

#include <cmath>
#include <span>
#include <string>

#include "enemies/framework/Destructible.hpp"
#include "engine/assets/AnimationLibrary.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Value.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "hub/characters/mementos/MementoBombSign.hpp"
#include "hub/guild/GuildSecretWall.hpp"
#include "items/Inventory.hpp"
#include "items/follow/ItemFollow.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/sensing/GroundDetection.hpp"

namespace {
constexpr std::string_view kSideAttackPrefix = "vazovi side attack";
constexpr std::string_view kDropClip = "drop from sign";
constexpr float kThrowX = 0.5547002f;   // (2, 3) / sqrt(13)
constexpr float kThrowY = 0.8320503f;
constexpr int kBreakWallFrame = 2;
constexpr int kPuffFrame = 4;
constexpr float kPuffRadius = 32.0f;
constexpr int kMaxPoolVariants = 8;

// A cosmetic variant of a pooled effect: the system generator picks it, the run's stays untouched.
engine::SceneObject* PooledVariant(std::string_view name, engine::Vec3 at)
{
    ObjectPool* pool = ObjectPool::Instance();
    if (!pool) return nullptr;
    // Variants are counted from 0 up to the first missing one, eight at most: with pools 0, 1 and
    // 3 the count is 2, and number 3 is left out.
    int variants = 0;
    while (variants < kMaxPoolVariants && pool->HasPool(name, variants)) ++variants;
    if (variants == 0) return nullptr;
    return pool->Create(name, Utilities::srand(0, variants), at);
}

engine::SceneObject* Pooled(std::string_view name, engine::Vec3 at)
{
    bool pooled = false;
    return ObjectPool::CreateIfPooledOrFirst(name, 0, at, nullptr, pooled);
}

// Puts the same sprite in every frame, so the clip is a still picture held for the given number of
// frames.
void AddClip(Animated& anim, std::string_view name, int frames, bool loop, std::string_view sprite)
{
    Animated::ANIMATION a;
    a.name = std::string(name);
    a.loop = loop;
    engine::PlaceholderDesc desc;
    desc.width = desc.height = 10;
    for (int i = 0; i < frames; ++i) a.sprites.push_back(engine::SpriteLibrary::Get(std::string(sprite), desc));
    anim.AddAnimation(std::move(a));
}

void BuildWoodenBomb(engine::SceneObject& root, const engine::Value& v)
{
    // Must come first: the lookups below rely on the parts it puts on the root, and its animator
    // receives the drop clip. If it fails, nothing more is added, so the bomb cannot be struck or
    // thrown.
    ItemFollow::BuildFollowItem(root, ItemFollow::TYPE::BOMB_WOOD);
    ItemFollow* item = root.GetComponent<ItemFollow>();
    if (!item || !item->m_Anim) {
        engine::Log::Error("wooden bomb: the follow item was not built; the bomb is inert");
        return;
    }
    AddClip(*item->m_Anim, kDropClip, 20, false, "items/bomb_wood");
    // Struck in the chain too (the follow item's own box sleeps there): the hits come to the root.
    engine::SceneObject& hitBox = root.CreateChild("hit box");
    hitBox.SetLayer(root.Layer());
    auto& box = hitBox.AddComponent<engine::BoxCollider>();
    box.SetSize({10.0f, 10.0f});
    box.SetTrigger(true);
    Destructible& hittable = root.AddComponent<Destructible>();
    WoodenBomb& bomb = root.AddComponent<WoodenBomb>();
    bomb.itemFollow = item;
    bomb.body = root.GetComponent<engine::Rigidbody>();
    bomb.groundDetection = root.GetComponent<GroundDetection>();
    bomb.guildSecretWallLayer = engine::Layers::GetMask({WoodenBomb::kWallLayer});
    // A value missing from the data leaves the bomb's own default in place; the same goes for the
    // well below.
    bomb.throwForce = v["throwForce"].AsFloat(bomb.throwForce);
    // The hub's well: a bomb that sinks below its lip there is lost.
    if (const engine::Value& well = v["tunnelCentre"]; well.IsArray() && well.Items().size() >= 2) {
        bomb.tunnelCentre = engine::Vec3{well.Items()[0].AsFloat(0.0f), well.Items()[1].AsFloat(0.0f), 0.0f};
    }
    // The hit event holds a handle, so a hit that arrives after the bomb is gone does nothing.
    const engine::Handle<WoodenBomb> self(&bomb);
    hittable.m_OnHitEvent.Add([self](const Destructible::HitData& hit) {
        if (WoodenBomb* b = self.Get()) b->Throw(hit.player);
    });
}

// The blast: its frame 2 breaks the wall it was thrown at, its frame 4 puffs dust and smoke.
void BuildExplosion(engine::SceneObject& root, const engine::Value&)
{
    engine::SceneObject& picture = root.CreateChild("explosion");
    auto& renderer = picture.AddComponent<engine::SpriteRenderer>();
    renderer.SetSortingLayerName("Default");
    renderer.SetSortingOrder(50);
    Animated& anim = picture.AddComponent<Animated>();
    const engine::AnimationClipPtr clip = engine::AnimationLibrary::FindOrPlaceholder("wooden_explosion");
    Animated::ANIMATION a = clip ? Animated::ANIMATION::FromClip(*clip) : Animated::ANIMATION{};
    // Explode sets its delegates and starts the clip by this name, so the two must match.
    a.name = std::string(WoodenBomb::kExplosionTemplate);
    a.loop = false;
    // The placeholder clip is too short to reach the wall's frame; the blast has 8.
    engine::PlaceholderDesc desc;
    desc.width = desc.height = 32;
    while (a.sprites.size() < 8) a.sprites.push_back(engine::SpriteLibrary::Get("hub/wooden_explosion", desc));
    anim.AddAnimation(std::move(a));
}

} // namespace

void WoodenBomb::RegisterTemplates()
{
    engine::Templates::Register(std::string(kTemplate), BuildWoodenBomb);
    engine::Templates::Register(std::string(kExplosionTemplate), BuildExplosion);
}

void WoodenBomb::Puff(engine::Vec3 pos)
{
    engine::SceneObject* puff = PooledVariant("death puff", pos);
    if (!puff) return;
    if (Animated* anim = puff->GetComponentInChildren<Animated>(true)) {
        if (!anim->Initialised()) anim->Initialise();
        anim->SetCurrentFrame(2);
    }
}

void WoodenBomb::OnAwake()
{
    if (!itemFollow) itemFollow = GetObject().GetComponent<ItemFollow>();
}

// The bomb and its follow item each hold this flag; setting both here keeps them equal.
void WoodenBomb::SetCanBeCollected(bool value)
{
    canBeCollected = value;
    if (itemFollow) itemFollow->m_CanBeCollected = value;
}

void WoodenBomb::OnDropFromSign(MementoBombSign& sign, engine::Vec3 position)
{
    SetCanBeCollected(false);
    state = STATE::DROP_FROM_SIGN;
    // Two countdowns start together and run in OnFixedUpdate: one ends the drop by calling Idle,
    // the other makes the bomb collectable.
    returnToIdleTimerFrames = kReturnToIdleFrames;
    delayCollectableTimerFrames = kDelayCollectableFrames;
    GetObject().SetPosition(position);
    // Remembered so that OnDestroy can tell this sign that its bomb is gone.
    bombSign = engine::Handle<MementoBombSign>(&sign);
    if (!itemFollow) return;
    if (engine::SceneObject* sprite = itemFollow->m_SpriteObject) {
        engine::Vec3 scale = sprite->LocalScale();
        scale.x = -1.0f;
        sprite->SetLocalScale(scale);
    }
    // Turned off while the bomb plays the drop clip, as Throw does for the fall; Idle turns it on
    // again.
    itemFollow->m_UseAnimationStep = false;
    itemFollow->PlayAnimation(kDropClip, true);
}

void WoodenBomb::Idle()
{
    state = STATE::IDLE;
    if (!itemFollow) return;
    itemFollow->PlayAnimation("idle", true);
    itemFollow->m_UseAnimationStep = true;
}

void WoodenBomb::OnFixedUpdate()
{
    if (gone) return;
    // A timer at 0 is not running. Testing before counting down makes each timer fire once, on the
    // step from 1 to 0: a count of 3 fires on the third step.
    if (delayCollectableTimerFrames > 0 && --delayCollectableTimerFrames == 0) SetCanBeCollected(true);
    if (returnToIdleTimerFrames > 0 && --returnToIdleTimerFrames == 0) {
        const engine::Vec3 at = GetObject().Position();
        // One puff lands to the left, one to the right and one in the middle, each about 10 units
        // below the bomb's position.
        const int from[3] = {-10, 4, -5};
        const int to[3] = {-4, 10, 5};
        for (int i = 0; i < 3; ++i) {
            const engine::Vec3 puffAt{at.x + static_cast<float>(Utilities::srand(from[i], to[i])),
                                      at.y - 10.0f + static_cast<float>(Utilities::srand(-3, 3)), at.z};
            Pooled("dust puff small", puffAt);
            SoundManager::Play("owl_blink", 0.7f);
        }
        Idle();
    }
    if (state == STATE::THROWN) UpdateThrow();
    // UpdateThrow may just have set the bomb off; the well check must not destroy the item a
    // second time.
    if (!gone) CheckForFallenDownWell();
}

void WoodenBomb::Throw(Player* hero)
{
    if (!itemFollow || !itemFollow->CanBeDropped() || !hero) return;
    const engine::SceneObject* attack = hero->GetCurrentAttack();
    if (!attack || !attack->Name().starts_with(kSideAttackPrefix)) return;
    const float bx = GetObject().Position().x;
    const float hx = hero->GetObject().Position().x;
    const bool right = hero->IsFacingRight();
    // The hero must face the bomb: standing at x 10 with the bomb at 14, he throws it only when
    // facing right. At exactly the same x neither side passes, and the hit does nothing.
    if (!((right && hx < bx) || (!right && hx > bx))) return;
    state = STATE::THROWN;
    if (Inventory* inventory = Inventory::Player1Inventory) inventory->DropFollowItem(false, *itemFollow, false, false);
    itemFollow->m_UseAnimationStep = false;
    itemFollow->PlayAnimation("fall", true);
    Pooled("smack effect", GetObject().Position());
    // Pitched down: the third argument is the loop flag, so the pitch is named in its own place.
    SoundManager::Play("player_pebble", 0.5f, false, 8, false, 0.8f);
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(2.0f, 2.0f, 1.3f, 0.82f, 1.0f, false, true);
    // The squares of the two factors add up to 1, so throwForce is the full launch speed: 100
    // would give about 55 sideways and 83 up.
    if (body) body->SetVelocity({throwForce * kThrowX * (right ? 1.0f : -1.0f), throwForce * kThrowY});
    // Time spent on the ground before the throw must not count toward its end.
    groundedTimerFrames = 0;
}

// Grounded steps must follow one another: a single step in the air starts the count again. The
// wall is tested before the end of the throw, so a bomb that touches it on its last thrown step
// still goes off.
void WoodenBomb::UpdateThrow()
{
    groundedTimerFrames = groundDetection && groundDetection->m_Grounded ? groundedTimerFrames + 1 : 0;
    if (GuildSecretWall* wall = TryGetGuildSecretWall()) {
        Explode(*wall);
        return;
    }
    if ((itemFollow && itemFollow->m_NotAttachedTimer == 0) || groundedTimerFrames > kGroundedIdleFrames) Idle();
}

GuildSecretWall* WoodenBomb::TryGetGuildSecretWall()
{
    engine::World* world = engine::World::Current();
    if (!world) return nullptr;
    const engine::Vec3 at = GetObject().Position();
    // The buffer is a member used again on each call, so old pointers are cleared first. The loop
    // below is held to both the hit count and the buffer's size.
    overlapCircleResults.fill(nullptr);
    const int n = engine::Physics::Of(*world).OverlapCircle({at.x, at.y}, kWallRadius, engine::QueryFilter{guildSecretWallLayer, true},
                                                           std::span<engine::Collider*>(overlapCircleResults));
    for (int i = 0; i < n && i < static_cast<int>(overlapCircleResults.size()); ++i) {
        engine::Collider* collider = overlapCircleResults[static_cast<size_t>(i)];
        if (!collider) continue;
        // The collider may sit on a child of the wall, so the search goes up through its parents.
        if (GuildSecretWall* wall = collider->GetObject().GetComponentInParent<GuildSecretWall>(true)) return wall;
    }
    return nullptr;
}

// The wall is broken by frame 2 of the blast, not at the moment of contact. If the blast or its
// animator cannot be had, the wall is broken right here, so a missing effect does not keep it
// shut.
void WoodenBomb::Explode(GuildSecretWall& wall)
{
    const engine::Vec3 at = GetObject().Position();
    engine::Log::Info("wooden bomb: goes off at the guild's secret wall");
    if (engine::SceneObject* blast = engine::Templates::TryInstantiate(kExplosionTemplate, at)) {
        if (Animated* anim = blast->GetComponentInChildren<Animated>(true)) {
            anim->Initialise();
            const engine::Handle<GuildSecretWall> target(&wall);
            anim->SetAnimFrameDelegate(kExplosionTemplate, kBreakWallFrame, [target] {
                if (GuildSecretWall* w = target.Get()) w->Break();
            });
            // The position is captured by value, because the bomb's item is destroyed at the end
            // of Explode, before this frame plays.
            anim->SetAnimFrameDelegate(kExplosionTemplate, kPuffFrame, [at] {
                for (int i = 0; i < 3; ++i) {
                    for (std::string_view name : {"dust puff small", "smoke puff"}) {
                        const float angle = Utilities::srand(0.0f, 6.2831853f);
                        // The square root spreads the puffs evenly over the disc: a draw of 0.25
                        // gives a radius of 16, since a quarter of the area lies within half the
                        // radius.
                        const float r = std::sqrt(Utilities::srand(0.0f, 1.0f)) * kPuffRadius;
                        PooledVariant(name, engine::Vec3{at.x + std::cos(angle) * r, at.y + std::sin(angle) * r, at.z});
                    }
                }
            });
            // The blast removes itself when its clip ends, as nothing else keeps track of it.
            const engine::Handle<engine::SceneObject> blastHandle(blast);
            anim->SetEndOfAnimDelegate(kExplosionTemplate, [blastHandle] {
                if (engine::SceneObject* b = blastHandle.Get()) engine::Destroy(b);
            });
            anim->PlayAnimation(kExplosionTemplate, true);
        } else {
            wall.Break();
        }
    } else {
        wall.Break();
    }
    gone = true;
    if (itemFollow) itemFollow->DestroyItem();
}

void WoodenBomb::CheckForFallenDownWell()
{
    const engine::Vec3 at = GetObject().Position();
    // Being low is not enough: the bomb must be more than kWellDepth below the centre and less
    // than kWellHalfWidth to either side of it.
    if (!(at.y < tunnelCentre.y - kWellDepth && at.x > tunnelCentre.x - kWellHalfWidth && at.x < tunnelCentre.x + kWellHalfWidth)) return;
    gone = true;
    engine::Log::Info("wooden bomb: lost down the well");
    if (itemFollow) {
        // Taken out of the inventory's followers before it is destroyed.
        if (Inventory* inventory = Inventory::Player1Inventory) inventory->DropFollowItem(false, *itemFollow, true, true);
        itemFollow->DestroyItem();
    }
    SoundManager::Play("player_follow_wood_key_break", 0.7f);
    Puff(at);
}

// The sign hears of the bomb's end however it came about. If the bomb came from no sign, or the
// sign is gone, the handle gives null and nothing is called.
void WoodenBomb::OnDestroy()
{
    if (MementoBombSign* sign = bombSign.Get()) sign->ReturnBomb();
}
