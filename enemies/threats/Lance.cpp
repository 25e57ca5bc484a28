/*
 * Gives one lance its target heights, its two ways of moving there and its glow particles. The
 * manager's states ask for a height, move the lance a step at a time and test for arrival, while
 * the reset hooks act back on the manager and so on the whole row.
 */
#include "enemies/threats/Lance.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/threats/LanceManager.hpp"
#include "enemies/threats/LanceReticle.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/util/Utilities.hpp"
#include "stage/StageController.hpp"

LanceManager* Lance::Manager()
{
    StageController* stage = StageController::Instance();
    return stage ? stage->GetObject().GetComponent<LanceManager>() : nullptr;
}

// SHOW and TELEGRAPH are local heights, measured from a parent at the view's centre, while SLAM
// and HIDE are world heights. Moves and tests use the local position, so the first two need a
// hanging lance and the last two a detached one. With HEIGHT 100, SHOW is 71 and TELEGRAPH 116.
float Lance::GetHeight(TARGET target) const
{
    const CameraController* camera = CameraController::Instance();
    const float half = camera ? camera->HEIGHT : 0.0f;
    switch (target) {
    case TARGET::SHOW: return half - 29.0f;
    case TARGET::TELEGRAPH: return half + 16.0f;
    case TARGET::SLAM: return Reticle ? Reticle->GetObject().Position().y : GetObject().Position().y;
    case TARGET::HIDE: return (camera ? camera->GetObject().Position().y : 0.0f) + half + 32.0f;
    }
    return 0.0f;
}

float Lance::GetSpeed(TARGET target)
{
    switch (target) {
    case TARGET::SHOW: return 300.0f;
    case TARGET::TELEGRAPH: return 15.0f;
    case TARGET::SLAM: return 800.0f;
    default: return 900.0f;
    }
}

// The last step is cut to land exactly on the height, which IsAtHeight's equality test relies on.
// With a 0.02 s step, speed 500 covers 10 units, so a gap of 7 closes at once.
void Lance::MoveTowards(float height, float speed)
{
    engine::SceneObject& obj = Obj ? *Obj : GetObject();
    engine::Vec3 p = obj.LocalPosition();
    const float step = speed * static_cast<float>(engine::Time::FixedDeltaTime());
    const float d = height - p.y;
    p.y = std::fabs(d) <= step ? height : p.y + (d > 0.0f ? step : -step);
    obj.SetLocalPosition(p);
}

// Each call closes a share of the gap, which alone might never reach zero, so the snap ends it. At
// speed 30, threshold 0.1 and a 0.02 s step, a gap of 3 shrinks to 1.2, 0.48, 0.192 and 0.0768,
// and the fifth call snaps.
void Lance::LerpTowards(float height, float speed, float snapThreshold)
{
    engine::SceneObject& obj = Obj ? *Obj : GetObject();
    engine::Vec3 p = obj.LocalPosition();
    if (std::fabs(height - p.y) < snapThreshold) {
        p.y = height;
    } else {
        p.y += (height - p.y) * std::clamp(speed * static_cast<float>(engine::Time::FixedDeltaTime()), 0.0f, 1.0f);
    }
    obj.SetLocalPosition(p);
}

bool Lance::IsAtHeight(float height) const
{
    const engine::SceneObject& obj = Obj ? *Obj : GetObject();
    return obj.LocalPosition().y == height;
}

void Lance::OnAwake()
{
    Obj = &GetObject();
    for (engine::SpriteRenderer* tile : tiles) {
        if (tile && !tileSprites.empty()) {
            tile->SetSprite(tileSprites[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(tileSprites.size())))]);
        }
    }
    if (impactSparksAnimated) {
        Animated* sparks = impactSparksAnimated;
        sparks->SetEndOfAnimDelegate("impact", [sparks] { sparks->GetObject().SetActive(false); });
    }
    if (animated) {
        Shake* ownShake = shake;
        animated->SetAnimFrameDelegate("off", 1, [ownShake] {
            if (ownShake) ownShake->StartShake(2.0f, 0.0f, false, 1.3f, 0.9f);
        });
        // Damage stays on until frame 4 of "off", so a lance still hurts while its last glow cycle
        // plays out.
        engine::SceneObject* damage = doDamageObj;
        animated->SetAnimFrameDelegate("off", 4, [damage] {
            if (damage) damage->SetActive(false);
        });
    }
    nextParticleTime = engine::Random::Range(15, 25);
}

void Lance::OnFixedUpdate()
{
    if (!SpawnParticles || !animated || animated->GetCurrentAnimation() != "idle glow") return;
    const StageController* stage = StageController::Instance();
    // The interval is tested against the stage's shared timer, not counted from the last particle,
    // so real gaps vary. The zero check also guards the modulo.
    if (!stage || nextParticleTime <= 0 || stage->Timer() % nextParticleTime != 0) return;
    nextParticleTime = engine::Random::Range(15, 25);
    const float s = Utilities::GetRandomPercent(50) ? -1.0f : 1.0f;
    ObjectPool* pool = ObjectPool::GetSharedInstance();
    if (!pool) return;
    const engine::Vec3 at = GetObject().Position() + engine::Vec3{8.0f * s, 0.0f, 0.0f};
    engine::SceneObject* particle = pool->CreateRandom(kParticlePool, at);
    if (!particle) return;
    particle->Translate(engine::Vec3{0.0f, static_cast<float>(engine::Random::Range(8, 51)), 0.0f});
    if (auto* body = particle->GetComponent<engine::Rigidbody>()) body->SetVelocity(engine::Vec2{s, 2.0f}.Normalized() * 60.0f);
}

void Lance::OnReset()
{
    if (LanceManager* manager = Manager()) manager->ChangeState("Inactive");
}

void Lance::OnDeactivate()
{
    LanceManager* manager = Manager();
    engine::SceneObject* parent = manager ? manager->LanceParent.Get() : nullptr;
    // Must be read before the detach below, which takes this lance out of the count. Three hanging
    // lances deactivated in turn read 3, 2 and 1, so all three remember it.
    wasParented = parent && parent->ChildCount() > 0;
    LanceManager::DetachLance(*this);
    if (manager) manager->IsPaused = true;
}

void Lance::OnReactivate()
{
    LanceManager* manager = Manager();
    if (!manager) return;
    if (wasParented) manager->ReparentLance(*this);
    manager->IsPaused = false;
}
