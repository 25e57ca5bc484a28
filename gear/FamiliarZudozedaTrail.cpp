/*
 * Lays a trail of damaging dust behind the hero and takes it away again. The caller owns the
 * trail's state (last position, puff count, trigger handle) and passes it by reference to
 * TrySpawnNewDust, which makes the shared trigger when there is none and takes each puff from the
 * object pool. Each puff registers a circle on that trigger under its own number, and its
 * OnDisable removes that circle, so the hurting area follows the visible puffs. ResetDustVariables
 * ends a trail and must run before the next one starts counting from zero.
 */
#include "gear/FamiliarZudozedaTrail.hpp"

#include <cmath>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "stage/StageController.hpp"

namespace {
float ZudozedaTrailSqrLength(engine::Vec3 v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

// Builds one child sprite on the "Effects" layer and loads its clips by name. The returned
// reference points to a component that belongs to the child, so it is valid only as long as the
// puff's object.
Animated& ZudozedaTrailAnimator(engine::SceneObject& parent, const char* name, std::initializer_list<const char*> clips,
                                int order)
{
    engine::SceneObject& o = parent.CreateChild(name);
    engine::SpriteRenderer& r = o.AddComponent<engine::SpriteRenderer>();
    r.SetSortingLayerName("Effects");
    r.SetSortingOrder(order);
    Animated& anim = o.AddComponent<Animated>();
    for (const char* clip : clips) anim.AddAnimationFromLibrary(clip);
    return anim;
}
} // namespace

void FamiliarZudozedaTrailAttackTrigger::Init(int damage)
{
    // The damage source sits on the same object; without one the trigger still collects circles
    // but has no damage to set, hence the logged error.
    if (DoDamage* d = GetObject().GetComponent<DoDamage>()) {
        d->m_DamagePoints = damage;
    } else {
        engine::Log::Error("zudozeda dust trigger '" + GetObject().Name() + "' has no damage source; the dust hurts nobody");
    }
}

void FamiliarZudozedaTrailAttackTrigger::AddCollision(int id, engine::Vec3 nextPos)
{
    engine::SceneObject& self = GetObject();
    // The trigger moves only while it has no circles. Moving it later would drag the existing
    // circles along, since their offsets are relative to it.
    if (colliderDict.empty()) self.SetPosition(nextPos);
    // Clears an older circle under the same number first; otherwise overwriting the map entry
    // would leave that circle on the object with nothing to remove it.
    RemoveCollision(id);
    engine::CircleCollider& circle = self.AddComponent<engine::CircleCollider>();
    circle.SetRadius(kRadius);
    circle.SetTrigger(true);
    const engine::Vec3 p = self.Position();
    // The offset is taken from the trigger's position: with the trigger at (100, 50) and a puff at
    // (125, 50) it is (25, 0).
    circle.SetOffset({nextPos.x - p.x, nextPos.y - p.y});
    colliderDict[id] = engine::Handle<engine::CircleCollider>(&circle);
}

void FamiliarZudozedaTrailAttackTrigger::RemoveCollision(int id)
{
    const auto it = colliderDict.find(id);
    if (it == colliderDict.end()) return;
    // The handle may already be empty if the collider went first; the map entry is erased either
    // way.
    if (engine::CircleCollider* c = it->second.Get()) engine::Destroy(c);
    colliderDict.erase(it);
}

void FamiliarZudozedaTrail::ResetDustVariables(engine::Vec3& dustPosLast, int& consecutiveSpawnCount,
                                               engine::Handle<FamiliarZudozedaTrailAttackTrigger>& attackTrigger)
{
    // A zero position doubles as "no puff yet", which TrySpawnNewDust tests to put the first puff
    // straight at the hero's feet.
    dustPosLast = {};
    consecutiveSpawnCount = 0;
    // Destroying the trigger's object takes all its circles with it, so puffs still on screen stop
    // hurting at once.
    if (FamiliarZudozedaTrailAttackTrigger* t = attackTrigger.Get()) engine::Destroy(&t->GetObject());
    attackTrigger.Reset();
}

void FamiliarZudozedaTrail::TrySpawnNewDust(engine::Vec3& dustPosLast, int& consecutiveSpawnCount,
                                            engine::Handle<FamiliarZudozedaTrailAttackTrigger>& attackTrigger, int damage,
                                            engine::Vec3 heroPosition, int stepsSinceTeleport)
{
    const engine::Vec3 target = heroPosition + engine::Vec3{0.0f, -4.0f, 0.0f};
    for (int i = 0; i < kMaxPuffsPerCall; ++i) {
        engine::Vec3 next;
        bool last = false;
        // The first puff, and any puff soon after a teleport, lands on the target itself and ends
        // the call, so no line of dust is drawn across the teleport gap.
        if (ZudozedaTrailSqrLength(dustPosLast) < 1e-10f || stepsSinceTeleport < kTeleportSteps) {
            next = target;
            last = true;
        } else {
            const engine::Vec3 d = target - dustPosLast;
            const float dist = std::sqrt(ZudozedaTrailSqrLength(d));
            // Stops when less than one spacing is left. With the last puff 60 away from the
            // target, puffs land at 25 and 50, and the remaining 10 waits for a later call.
            if (dist < MinDistBetweenInstances) return;
            next = dustPosLast + d * (MinDistBetweenInstances / dist);
        }
        dustPosLast = next;
        ++consecutiveSpawnCount;
        // Runs for the first puff and again if the trigger has since been destroyed, as the handle
        // then reads empty.
        if (!attackTrigger) {
            std::string name = FamiliarZudozedaTrailAttackTrigger::kCatalogueName;
            if (const AssetCatalogue* catalogue = AssetCatalogue::Instance(); catalogue && catalogue->HasObject(name)) {
                name = catalogue->GetObject(name);
            }
            engine::SceneObject* o = engine::Templates::TryInstantiate(name, next);
            FamiliarZudozedaTrailAttackTrigger* made = o ? o->GetComponent<FamiliarZudozedaTrailAttackTrigger>() : nullptr;
            // If nothing usable was made the handle stays empty, so the next puff tries again.
            attackTrigger = engine::Handle<FamiliarZudozedaTrailAttackTrigger>(made);
            if (made) {
                made->Init(damage);
            } else if (o) {
                engine::Log::Error("zudozeda dust: \"" + name + "\" has no trail trigger");
                engine::Destroy(o);
            }
        }
        ObjectPool* pool = ObjectPool::Instance();
        engine::SceneObject* puffObject = pool ? pool->CreateRandom(POOLED_OBJECT_NAME, next) : nullptr;
        if (FamiliarZudozedaTrail* puff = puffObject ? puffObject->GetComponent<FamiliarZudozedaTrail>() : nullptr) {
            // The count was raised before this test, so the first puff is number 1 and puffs 1 to
            // 3 get the ring.
            puff->Init(consecutiveSpawnCount < kRingPuffs, attackTrigger.Get(), consecutiveSpawnCount);
        }
        if (last) return;
    }
}

void FamiliarZudozedaTrail::Init(bool useRingEffect, FamiliarZudozedaTrailAttackTrigger* trigger, int count)
{
    attackTrigger = engine::Handle<FamiliarZudozedaTrailAttackTrigger>(trigger);
    spawnCount = count;
    if (trigger) trigger->AddCollision(count, GetObject().Position());
    // The end-of-clip callbacks hold a handle and not a bare pointer, so a callback that outlives
    // the puff does nothing.
    engine::Handle<FamiliarZudozedaTrail> self(this);
    if (mainAnimated) {
        mainAnimated->Initialise();
        mainAnimated->PlayAnimation(ANIM_MAIN_SPAWN, true);
        mainAnimated->SetEndOfAnimDelegate(ANIM_MAIN_DISAPPEAR, [self] {
            if (FamiliarZudozedaTrail* t = self.Get()) t->mainSpriteHasDisappeared = true;
        });
    }
    if (sparksAnimated) {
        sparksAnimated->Initialise();
        sparksAnimated->PlayAnimation(ANIM_SPARKS_SPAWN, true);
        sparksAnimated->SetEndOfAnimDelegate(ANIM_SPARKS_DISAPPEAR, [self] {
            if (FamiliarZudozedaTrail* t = self.Get()) t->sparksSpriteHasDisappeared = true;
        });
    }
    if (ringAnimated) {
        ringAnimated->GetObject().SetActive(useRingEffect);
        if (useRingEffect) {
            ringAnimated->Initialise();
            ringAnimated->PlayAnimation(ANIM_RING_SPAWN, true);
        }
    }
    timerFrames = 0;
    // A missing sprite counts as already gone; otherwise OnFixedUpdate would wait for an
    // end-of-clip callback that can't come.
    mainSpriteHasDisappeared = !mainAnimated;
    sparksSpriteHasDisappeared = !sparksAnimated;
}

void FamiliarZudozedaTrail::OnFixedUpdate()
{
    ++timerFrames;
    // Tested for equality so the disappear clips start once, on step 75; the test below then waits
    // for both to finish.
    if (timerFrames == LifetimeFrames) {
        if (mainAnimated) mainAnimated->PlayAnimation(ANIM_MAIN_DISAPPEAR, true);
        if (sparksAnimated) sparksAnimated->PlayAnimation(ANIM_SPARKS_DISAPPEAR, true);
    }
    if (timerFrames >= LifetimeFrames && mainSpriteHasDisappeared && sparksSpriteHasDisappeared) {
        timerFrames = 0;
        if (ObjectPool* pool = ObjectPool::Instance()) {
            pool->Remove(GetObject());
        } else {
            engine::Destroy(&GetObject());
        }
    }
}

void FamiliarZudozedaTrail::OnDisable()
{
    // Leaving play drops the puff's circle, under the same number Init used. The handle is empty
    // if the trigger went first.
    if (FamiliarZudozedaTrailAttackTrigger* trigger = attackTrigger.Get()) trigger->RemoveCollision(spawnCount);
    attackTrigger.Reset();
}

void FamiliarZudozedaTrail::RegisterTemplates()
{
    engine::Templates::Register(POOLED_OBJECT_NAME, [](engine::SceneObject& root, const engine::Value&) {
        FamiliarZudozedaTrail& t = root.AddComponent<FamiliarZudozedaTrail>();
        // The draw orders stack the parts: ring at 19, main puff at 20, sparks at 21.
        t.mainAnimated = &ZudozedaTrailAnimator(root, "main", {ANIM_MAIN_SPAWN, ANIM_MAIN_DISAPPEAR}, 20);
        t.sparksAnimated = &ZudozedaTrailAnimator(root, "sparks", {ANIM_SPARKS_SPAWN, ANIM_SPARKS_DISAPPEAR}, 21);
        t.ringAnimated = &ZudozedaTrailAnimator(root, "ring", {ANIM_RING_SPAWN}, 19);
    });
    engine::Templates::Register(FamiliarZudozedaTrailAttackTrigger::kCatalogueName,
                                [](engine::SceneObject& root, const engine::Value&) {
                                    root.SetLayer(engine::Layers::NameToLayer("Player Attack"));
                                    root.SetTag(std::string(StageController::KILL_ENEMIES));
                                    engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
                                    body.SetGravityScale(0.0f);
                                    // Kinematic and without gravity, so the trigger stays where
                                    // AddCollision put it.
                                    body.SetKinematic(true);
                                    DoDamage& damage = root.AddComponent<DoDamage>();
                                    damage.m_IsFromPlayer = true;
                                    root.AddComponent<FamiliarZudozedaTrailAttackTrigger>();
                                });
}
