/*
 * Drives a thrown shield through four states: out along a movement curve, a slow hang, a flashing
 * warning and the flight home. Step advances the current state once per fixed step and ends the
 * throw by itself, but the warning and the return begin only when a caller asks for them through
 * TelegraphReturn and Return. Reaching the thrower, or the boss defeat's flash, ends in Catch,
 * which tells the listeners and destroys the object. The small after-image component at the end
 * fades out the copies dropped along the way.
 */
#include "bosses/black_zirove/BlackZiroveBopVerava.hpp"

#include <cmath>

#include "bosses/framework/BossDeathControl.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"

engine::EventList BlackZiroveBopVerava::OnCatchEvent;

namespace {
constexpr int kUntintThrowFrame = 5;         // the white of the throw wears off
constexpr int kAfterImageEvery = 3;          // frames
constexpr float kIdleDriftPerSecond = 9.0f;  // back toward the thrower's side
constexpr float kIdleRiseDamping = 0.98f;
constexpr int kFlashGapFrames = 10;
constexpr int kFlashGapFastFrames = 4;
// Compared for equality in Step, so the flash times must land on it exactly: 0, 10, 20, 30, 40
// does. A slow gap that does not divide 40 would skip the second, stronger shake.
constexpr int kFlashFastFrom = 40;
constexpr float kTurnShare = 0.2f;
constexpr float kReturnTopSpeed = 80.0f;     // units per step
constexpr float kReturnSpeedUp = 1.1f;
constexpr float kCatchSeconds = 0.75f;
constexpr float kCatchDistance = 16.0f;
constexpr float kAfterImageFade = 0.25f;     // alpha per step

float VeravaStepLength() { return static_cast<float>(engine::Time::FixedDeltaTime()); }
void VeravaSound(std::string_view key) { SoundManager::Play(key, 0.7f, false, 8, false, 1.0f, 128); }
engine::Vec2 VeravaFlat(engine::Vec3 v) { return {v.x, v.y}; }
} // namespace

BlackZiroveBopVerava* BlackZiroveBopVerava::ThrowVerava(engine::SceneObject* anchor, engine::Vec3 endPos, std::string layer, int order)
{
    // Without an anchor the shield appears at endPos itself, so both curve displacements are zero
    // and goingRight is false.
    const engine::Vec3 from = anchor ? anchor->Position() : endPos;
    engine::SceneObject* o = engine::Templates::TryInstantiate(kTemplate, from);
    if (!o) return nullptr;
    auto* shield = o->GetComponent<BlackZiroveBopVerava>();
    if (!shield) shield = &o->AddComponent<BlackZiroveBopVerava>();
    shield->startAnchor = anchor;
    shield->endPos = endPos;
    shield->returnSortingLayerName = std::move(layer);
    shield->returnSortingOrder = order;
    shield->goingRight = endPos.x > from.x;
    shield->throwCurveRunner = std::make_unique<MovementCurveRunner>(*o, shield->throwMovement, endPos.x - from.x, endPos.y - from.y);
    shield->SetTint(1.0f);
    VeravaSound("slam");
    return shield;
}

void BlackZiroveBopVerava::OnEnable()
{
    ++s_LiveCount;
    // The listener holds a handle and not the bare pointer, so a flash that arrives after the
    // shield is gone finds nothing to catch.
    const engine::Handle<BlackZiroveBopVerava> self(this);
    // The defeat's flash hands the shield back whatever it is doing.
    defeatFlashToken = BossDeathControl::OnFlashEvent.AddListener([self] {
        if (BlackZiroveBopVerava* v = self.Get()) v->Catch();
    });
}

void BlackZiroveBopVerava::OnDisable()
{
    --s_LiveCount;
    if (defeatFlashToken != 0) BossDeathControl::OnFlashEvent.RemoveListener(defeatFlashToken);
    defeatFlashToken = 0;
}

engine::Vec3 BlackZiroveBopVerava::AnchorPos() const
{
    const engine::SceneObject* a = startAnchor.Get();
    return a ? a->Position() : endPos;
}

void BlackZiroveBopVerava::SetTint(float a)
{
    tint = a;
    if (!spriteRenderer) return;
    if (const engine::MaterialPtr& m = spriteRenderer->GetMaterial()) {
        m->SetColor("_Color", {1.0f, 1.0f, 1.0f, 1.0f});
        m->SetFloat("_Intensity", a);
    }
}

void BlackZiroveBopVerava::ShowSpin(bool on)
{
    if (engine::SceneObject* s = spinEffect.Get()) s->SetActive(on);
}

void BlackZiroveBopVerava::AfterImage()
{
    ++afterImagesMade;
    // Asking Has first keeps a missing template from being tried, and logged, on every third frame
    // of the flight. The counter above rises either way.
    engine::SceneObject* o = engine::Templates::Has(kAfterImageTemplate)
                                 ? engine::Templates::TryInstantiate(kAfterImageTemplate, GetObject().Position())
                                 : nullptr;
    if (o) o->SetActive(true);
}

void BlackZiroveBopVerava::Step()
{
    const float dt = VeravaStepLength();
    switch (state) {
    case STATE::THROW:
        ++throwTimerFrames;
        if (throwTimerFrames == kUntintThrowFrame) SetTint(0.0f);
        if (throwTimerFrames % kAfterImageEvery == 0) AfterImage();
        if (throwCurveRunner) throwCurveRunner->OnFixedUpdate();
        // A shield without a runner counts as arrived and starts to hang on its first step.
        if (!throwCurveRunner || throwCurveRunner->IsFinished()) {
            SetTint(0.0f);
            state = STATE::IDLE;
            ShowSpin(true);
        }
        break;
    case STATE::IDLE: {
        const engine::Vec3 before = GetObject().Position();
        const float drift = goingRight ? -kIdleDriftPerSecond : kIdleDriftPerSecond;
        GetObject().SetPosition(before + engine::Vec3{drift * dt, idleSpeedY * dt, 0.0f});
        // The rise shrinks by 2% a step, so it levels off by itself: from 3 units a second, at 60
        // steps a second, it adds up to about 2.5 units.
        idleSpeedY *= kIdleRiseDamping;
        const engine::Vec2 moved = VeravaFlat(GetObject().Position() - before);
        speed = moved.Length() / dt;
        idleMoveDir = moved.Length() > 0.0f ? moved.Normalized() : engine::Vec2{};
        break;
    }
    case STATE::TELEGRAPH_RETURN:
        // The next flash time starts at 0, so the first step of the warning already turns the
        // shield white. It then toggles at 10, 20, 30 and 40, and from there every 4 frames: 44,
        // 48 and so on, until Return is called.
        if (telegraphReturnTimerFrames >= nextTelegraphReturnFlashTime) {
            telegraphReturnFlashToggle = !telegraphReturnFlashToggle;
            SetTint(telegraphReturnFlashToggle ? 1.0f : 0.0f);
            if (nextTelegraphReturnFlashTime == kFlashFastFrom) {
                if (Shake* s = telegraphShake.Get()) s->StartShake(3.0f, 0.0f, true, 1.3f, 0.87f);
            }
            nextTelegraphReturnFlashTime += nextTelegraphReturnFlashTime < kFlashFastFrom ? kFlashGapFrames : kFlashGapFastFrames;
        }
        ++telegraphReturnTimerFrames;
        break;
    case STATE::RETURN: {
        ++returnTimerFrames;
        if (returnTimerFrames % kAfterImageEvery == 0) AfterImage();
        returnTimerSeconds += dt;
        GetObject().SetPosition(GetObject().Position() + engine::Vec3{returnDir.x * speed, returnDir.y * speed, 0.0f});
        const engine::Vec2 toAnchor = VeravaFlat(AnchorPos() - GetObject().Position());
        // Exactly on the anchor there is no direction to normalise, so the present heading is
        // kept.
        const engine::Vec2 home = toAnchor.Length() > 0.0f ? toAnchor.Normalized() : returnDir;
        returnDir = Utilities::CircularLerp(returnDir, home, kTurnShare, false);
        // Tested before the growth, so the last increase may carry the speed past the limit, but
        // to less than 88.
        if (speed < kReturnTopSpeed) speed *= kReturnSpeedUp;
        // Points from the far end of the throw to the anchor. With the anchor at x 0 and endPos at
        // 100 it is -100: at x 30 toAnchor is -30 and the dot product is positive, at x -5 it is 5
        // and the product negative, so a fast shield that jumps over the catch distance is still
        // caught. If the anchor is gone, this vector is zero and the time or distance test ends
        // the flight.
        const engine::Vec2 outward = VeravaFlat(AnchorPos() - endPos);
        const bool flownPast = engine::Vec2::Dot(toAnchor, outward) < 0.0f;
        if (returnTimerSeconds > kCatchSeconds || toAnchor.Length() < kCatchDistance || flownPast) {
            VeravaSound("catch");
            Catch();
        }
        break;
    }
    }
}

void BlackZiroveBopVerava::TelegraphReturn()
{
    if (state == STATE::TELEGRAPH_RETURN || state == STATE::RETURN) return;
    if (engine::SceneObject* s = spinEffect.Get()) {
        // The spin effect is allowed to finish its clip before it is hidden; without that clip no
        // end would ever be reported, so it is hidden at once.
        Animated* spin = s->GetComponent<Animated>();
        if (spin && spin->HasAnimation("spin")) {
            const engine::Handle<engine::SceneObject> effect(s);
            spin->SetEndOfAnimDelegate("spin", [effect] {
                if (engine::SceneObject* e = effect.Get()) e->SetActive(false);
            });
        } else {
            s->SetActive(false);
        }
    }
    state = STATE::TELEGRAPH_RETURN;
    if (Shake* s = telegraphShake.Get(); s && !s->IsShaking()) s->StartShake(2.0f, 0.0f, true, 1.3f, 0.87f);
}

void BlackZiroveBopVerava::Return()
{
    if (state == STATE::RETURN) return;
    ShowSpin(false);
    state = STATE::RETURN;
    // The shield leaves along its last drift, which already leads back toward the thrower, and
    // Step bends it home from there.
    returnDir = idleMoveDir;
    if (returnDir.Length() <= 0.0f) {
        // Called back before it ever hung: straight for home.
        const engine::Vec2 toAnchor = VeravaFlat(AnchorPos() - GetObject().Position());
        returnDir = toAnchor.Length() > 0.0f ? toAnchor.Normalized() : engine::Vec2{};
    }
    // Step speeds the flight up by multiplication, so a start from zero would never move.
    if (speed <= 0.0f) speed = 1.0f;
    if (Shake* s = telegraphShake.Get()) s->StopShake();
    SetTint(0.0f);
    if (spriteRenderer) {
        spriteRenderer->SetSortingLayerName(returnSortingLayerName);
        spriteRenderer->SetSortingOrder(returnSortingOrder);
    }
}

void BlackZiroveBopVerava::Catch()
{
    engine::Log::Info("black zirove: the rider's shield is home");
    // Listeners are told while the shield still exists; only then is it destroyed.
    OnCatchEvent.Invoke();
    engine::Destroy(&GetObject());
}

void BlackZiroveBopVerava::OnHit(bool byPlayer)
{
    if (!byPlayer) return;
    // The bounce shake is left out during the warning, whose own shake is running, and on the way
    // home. The sound plays in every state.
    if (state == STATE::THROW || state == STATE::IDLE) {
        if (Shake* s = bopShake.Get(); s && !s->IsShaking()) s->StartShake(0.0f, 6.0f, false, 1.3f, 0.87f);
    }
    VeravaSound("brassguard_hit_verava");
}

void BlackZiroveBopVeravaAfterImage::OnFixedUpdate()
{
    if (!spriteRenderer) spriteRenderer = GetObject().GetComponentInChildren<engine::SpriteRenderer>(true);
    if (!spriteRenderer) {
        engine::Destroy(&GetObject());
        return;
    }
    engine::Color c = spriteRenderer->GetColor();
    // A copy that starts fully opaque lasts four steps: 0.75, 0.5, 0.25, then 0, where it is
    // destroyed.
    c.a -= kAfterImageFade;
    spriteRenderer->SetColor(c);
    if (c.a <= 0.0f) engine::Destroy(&GetObject());
}
