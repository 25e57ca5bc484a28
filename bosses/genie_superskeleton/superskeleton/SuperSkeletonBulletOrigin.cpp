/*
 * Runs one bullet hell origin as a small state machine stepped by OnFixedUpdate: a single step of
 * appearing, a flight along a curve, a telegraph, the firing and a fade that ends in destruction.
 * Init has to come before the first fixed step, because the flight and the spawn use the values it
 * stores. The meta pattern reports each pattern through an event, which flashes the origin and
 * schedules the later bursts. When the pattern is done or cannot be made, the finish callback runs
 * once and Remove starts the fade.
 */
#include "bosses/genie_superskeleton/superskeleton/SuperSkeletonBulletOrigin.hpp"

#include <string>

#include "bosses/genie_superskeleton/shared/BulletMetaPattern.hpp"
#include "bosses/genie_superskeleton/superskeleton/SuperSkeleton.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"

namespace Enemies::Super_Skeleton {

namespace {
constexpr float kShakeFrequency = 1.3f;
constexpr float kWaveShakeX = 5.0f;
constexpr float kSpawnShakeX = 10.0f;
constexpr float kCameraShakeDecrease = 0.95f;
constexpr float kOriginShake = 4.0f;
const engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

void OriginCameraShake(float x)
{
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(x, 0.0f, kShakeFrequency, kCameraShakeDecrease, 1.0f, false, false);
}
} // namespace

void SuperSkeletonBulletOrigin::Init(engine::Vec3 target, std::string prefab, std::shared_ptr<LocalPool> pool, std::string key, Level* l,
                                     std::function<void()> finish)
{
    targetPosition = target;
    metaPatternPrefab = std::move(prefab);
    bulletPool = std::move(pool);
    bulletKey = std::move(key);
    level = l;
    onFinish = std::move(finish);
    state = STATE::MOVING;   // so the change below resets the timers
    SetState(STATE::APPEAR);
    if (animated) animated->PlayAnimation("appear", true);
}

void SuperSkeletonBulletOrigin::SetState(STATE s)
{
    // Asking for the current state again leaves its timers running; only a real change starts them
    // from zero.
    if (s == state) return;
    state = s;
    stateTimerSeconds = 0.0f;
    stateTimerFrames = 0;
}

// The intensity is recorded even without a renderer. A duration of 0 schedules no reset, which is
// how ResetFlash can go through here without setting itself off again.
void SuperSkeletonBulletOrigin::Flash(engine::Color color, float intensity, int durationFrames)
{
    m_FlashIntensity = intensity;
    if (spriteRenderer) {
        if (const engine::MaterialPtr& m = spriteRenderer->GetMaterial()) {
            m->SetColor("_Color", color);
            m->SetFloat("_Intensity", intensity);
        }
    }
    flashTimerFrames = durationFrames;
}

void SuperSkeletonBulletOrigin::DoWaveEffects()
{
    ++waveEffectsPlayed;
    if (burstAnimated) burstAnimated->PlayAnimation("burst", true);
    OriginCameraShake(kWaveShakeX);
}

void SuperSkeletonBulletOrigin::OnFixedUpdate()
{
    if (m_Destroyed) return;
    // Both countdowns act on the step that brings them to 0, and 0 means idle. A flash of 5 frames
    // is therefore reset on the fifth step after it was set.
    if (doWaveEffectsTimerFrames > 0 && --doWaveEffectsTimerFrames == 0) DoWaveEffects();
    if (flashTimerFrames > 0 && --flashTimerFrames == 0) ResetFlash();
    // f is the count before this step, so a state's first step sees 0, while stateTimerSeconds
    // already includes the step. The timers advance before the switch so that a SetState inside it
    // leaves them at zero; advancing them afterwards would make the next state start at 1 and miss
    // its f == 0 work.
    const int f = stateTimerFrames;
    stateTimerSeconds += static_cast<float>(engine::Time::FixedDeltaTime());
    ++stateTimerFrames;
    switch (state) {
    case STATE::APPEAR: SetState(STATE::MOVING); break;
    case STATE::MOVING:
        // Built on the first moving step, so the curve starts from wherever the object stands
        // then, and dropped on arrival.
        if (!movementCurveRunner) {
            const engine::Vec2 from = GetObject().Position2D();
            movementCurveRunner.emplace(GetObject(), movementCurve, from, targetPosition.XY());
        }
        movementCurveRunner->OnFixedUpdate();
        if (movementCurveRunner->IsFinished()) {
            movementCurveRunner.reset();
            SetState(STATE::TELEGRAPH);
        }
        break;
    case STATE::TELEGRAPH:
        if (f == 0) {
            if (shake) shake->StartShake(1.0f, 1.0f, true, kShakeFrequency, 0.87f);
            if (animated) animated->PlayAnimation("telegraph", true);
            SuperSkeleton::UltOriginTelSFX();
        }
        // The flash has to fall within the telegraph's time or it is skipped. At 60 steps a
        // second, frame 74 comes 1.25 s in, well before the 2 s limit.
        if (f == kFlashFrame) {
            if (shake) {
                shake->StopShake();
                shake->StartShake(kOriginShake, 0.0f, false, kShakeFrequency, kCameraShakeDecrease);
            }
            Flash(kWhite, 1.0f, kFlashFrames);
        }
        if (stateTimerSeconds > kTelegraphSeconds) {
            SetState(STATE::SPAWN_BULLETS);
            if (shake) shake->StopShake();
        }
        break;
    case STATE::SPAWN_BULLETS:
        // Only the first step in this state makes the pattern; the later ones just poll it until
        // it is done.
        if (!metaPatternInstance) {
            engine::SceneObject* o = engine::Templates::TryInstantiate(metaPatternPrefab, GetObject().Position());
            metaPatternInstance = o ? o->GetComponent<BulletMetaPattern>() : nullptr;
            if (!metaPatternInstance) {
                engine::Log::Error("super skeleton bullet origin: meta pattern \"" + metaPatternPrefab + "\" cannot be made; the origin fades");
                if (o) engine::Destroy(o);
                // Without a pattern nothing would ever report done, so the owner is told here, or
                // its room would stay dark.
                if (onFinish) onFinish();
                onFinish = nullptr;
                Remove();
                break;
            }
            // The pattern gets a bare pointer to the pool; the shared pointer held here keeps the
            // pool alive until the fade is over.
            metaPatternInstance->Init(GetObject().Position(), bulletPool.get(), bulletKey, level);
            if (animated) animated->PlayAnimation("spawn bullets", true);
            if (sparkleAnimated) sparkleAnimated->PlayAnimation("sparkle", true);
            OriginCameraShake(kSpawnShakeX);
            metaPatternInstance->OnPatternStartEvent.Add([self = engine::Handle<SuperSkeletonBulletOrigin>(this)] {
                if (SuperSkeletonBulletOrigin* o2 = self.Get()) o2->OnPatternStart();
            });
        }
        if (metaPatternInstance->IsDone()) {
            // The callback is moved out and the member cleared before the call, so it cannot run a
            // second time even if the call leads back here.
            std::function<void()> finish = std::move(onFinish);
            onFinish = nullptr;
            if (finish) finish();
            Remove();
            SuperSkeleton::UltDisappearSFX();
        }
        break;
    case STATE::DISAPPEAR:
        if (animated) animated->PlayAnimation("disappear", false);
        if (stateTimerSeconds > kDisappearSeconds) {
            // Stops any further step from touching the released members if one still comes after
            // the destroy request.
            m_Destroyed = true;
            metaPatternPrefab.clear();
            bulletPool.reset();
            movementCurveRunner.reset();
            level = nullptr;
            engine::Destroy(&GetObject());
        }
        break;
    }
}

void SuperSkeletonBulletOrigin::OnPatternStart()
{
    ++numPatternsSpawned;
    engine::Log::Info("super skeleton bullet origin: pattern " + std::to_string(numPatternsSpawned) + " fired");
    Flash(kWhite, 1.0f, kFlashFrames);
    if (shake) {
        shake->StopShake();
        shake->StartShake(kOriginShake, 0.0f, false, kShakeFrequency, kCameraShakeDecrease);
    }
    SuperSkeleton::UltSpawnSFX();
    // The first pattern gets no burst, as the spawn has already shaken the camera with 10 instead
    // of 5. From the second on, the burst follows 4 steps after the pattern starts.
    if (numPatternsSpawned >= 2) doWaveEffectsTimerFrames = kWaveEffectsDelayFrames;
}

// Starts the fade and does not destroy the object itself; a repeated call is ignored, so the fade
// timer is not restarted. The pattern pointer is cleared before its Remove is called, so nothing
// reached from there finds it still set. The finish callback is left to the callers in
// OnFixedUpdate, which run it first.
void SuperSkeletonBulletOrigin::Remove()
{
    if (state == STATE::DISAPPEAR) return;
    if (metaPatternInstance) {
        BulletMetaPattern* meta = metaPatternInstance;
        metaPatternInstance = nullptr;
        meta->Remove();
    }
    SetState(STATE::DISAPPEAR);
}

} // namespace Enemies::Super_Skeleton
