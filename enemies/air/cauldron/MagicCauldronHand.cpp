/*
 * Moves one hand through two stacked transforms: the component's own object carries the lag or the
 * glide, and the orbit pivot carries the circling. Each rendered frame runs either the orbit or,
 * while IsRubbingHands is set, the glide; UpdateLag writes the same local position as the glide.
 * Two hands joined through otherHand give way to one shared rubbing sprite once both have arrived,
 * and StopRubbingHands undoes that for its own hand. The animation name and frame serve as state,
 * so a hand without an Animated never counts as appearing, recoiling or hidden.
 */
#include "enemies/air/cauldron/MagicCauldronHand.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/World.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/util/Utilities.hpp"

namespace {
constexpr float kLagSpeedRest = 5.0f;
constexpr float kLagSpeedRecover = 0.1f;
constexpr float kTiny = 0.00001f;
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr int kHiddenFrame = 8;

engine::Vec3 Lerp(engine::Vec3 a, engine::Vec3 b, float t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
}  // namespace

void MagicCauldronHand::OnStart()
{
    orbitTimer = orbitTimeOffset;
    if (!animated) return;
    engine::Handle<MagicCauldronHand> self(this);
    animated->SetEndOfAnimDelegate("idle", [self] {
        MagicCauldronHand* hand = self.Get();
        if (hand && hand->animated && Utilities::GetRandomPercent(kFingerRollPercent)) {
            hand->animated->PlayAnimation(kFingerRoll, true);
        }
    });
}

void MagicCauldronHand::OnUpdate()
{
    // The orbit timer stands still here too, so the hand later resumes from the same point of its
    // circle.
    if (IsPaused || IsRecoiling()) return;
    const float frame = static_cast<float>(engine::Time::DeltaTime());
    if (IsRubbingHands) {
        GlideStep(frame);
        return;
    }
    orbitTimer += frame;
    if (engine::SceneObject* pivot = orbitPivot.Get()) {
        // At 50 degrees per second, 1.8 seconds give a = -90 degrees, so the pivot sits at
        // (orbitDist, 0), right of centre.
        const float a = -(orbitTimer * orbitSpeed) * kDegToRad;   // clockwise from straight up
        pivot->SetLocalPosition(engine::Vec3{-std::sin(a) * orbitDist, std::cos(a) * orbitDist, 0.0f});
    }
}

void MagicCauldronHand::UpdateLag(float travelSpeed, engine::Vec2 travelDirection)
{
    // Closes a tenth of the gap to 5 per call. After StopRubbingHands sets 1, the next calls use
    // 1.4 and 1.76, so the hand eases back in.
    lagSpeed += (kLagSpeedRest - lagSpeed) * kLagSpeedRecover;
    const float range = speedMax - speedMin;
    // With speeds 0 to 20, a travel speed of 10 gives 0.5. The range test guards both the division
    // and the inner clamp, whose low bound must not exceed its high one.
    const float t = range > 0.0f ? std::clamp((std::clamp(travelSpeed, speedMin, speedMax) - speedMin) / range, 0.0f, 1.0f)
                                 : 0.0f;
    const float lag = minLag + (maxLag - minLag) * t;
    const float length = travelDirection.Length();
    // At rest the direction is zero, so the target is the origin even when minLag is above zero.
    const engine::Vec2 dir = length < kTiny ? engine::Vec2{} : travelDirection / length;
    const engine::Vec3 target{-dir.x * lag, -dir.y * lag, 0.0f};
    const float fraction = std::clamp(lagSpeed * static_cast<float>(engine::Time::FixedDeltaTime()), 0.0f, 1.0f);
    GetObject().SetLocalPosition(Lerp(GetObject().LocalPosition(), target, fraction));
}

void MagicCauldronHand::PlayAnim(std::string_view anim)
{
    if (!animated) return;
    if (anim == "appear") {
        ResetLag();
        animated->PlayAnimation(anim, true);
        return;
    }
    const bool keep = anim == "disappear" || anim == "recoil";
    animated->PlayAnimation(anim, !keep);
}

void MagicCauldronHand::ResetLag() { GetObject().SetLocalPosition(engine::Vec3{}); }

void MagicCauldronHand::StartRubbingHands()
{
    IsRubbingHands = true;
    IsAtRubHandsPos = false;
    moveToRubHandStart = GetObject().LocalPosition();
    moveToRubHandTimer = 0.0f;
}

void MagicCauldronHand::GlideStep(float frameSeconds)
{
    moveToRubHandTimer += frameSeconds;
    const engine::SceneObject* target = moveToRubHandsPivot.Get();
    // Both local positions are measured from the same socket, which is what lets them be blended.
    const engine::Vec3 to = target ? target->LocalPosition() : engine::Vec3{};
    const engine::Vec3 at = Lerp(moveToRubHandStart, to, std::clamp(moveToRubHandTimer / kRubGlideSeconds, 0.0f, 1.0f));
    GetObject().SetLocalPosition(at);
    const engine::Vec3 gap{to.x - at.x, to.y - at.y, to.z - at.z};
    IsAtRubHandsPos = gap.x * gap.x + gap.y * gap.y + gap.z * gap.z < 1e-10f;
    MagicCauldronHand* other = otherHand.Get();
    // The hand that arrives second makes the swap for both; the first one waits at the spot.
    if (IsAtRubHandsPos && other && other->IsAtRubHandsPos) {
        if (engine::SceneObject* rubbing = rubbingHands.Get()) rubbing->SetActive(true);
        GetObject().SetActive(false);
        other->GetObject().SetActive(false);
    }
}

void MagicCauldronHand::StopRubbingHands()
{
    IsRubbingHands = false;
    if (engine::SceneObject* rubbing = rubbingHands.Get()) rubbing->SetActive(false);
    GetObject().SetActive(true);
    const engine::SceneObject* reenable = rubHandsReenablePivot.Get();
    const engine::SceneObject* pivot = orbitPivot.Get();
    const engine::Vec3 r = reenable ? reenable->LocalPosition() : engine::Vec3{};
    const engine::Vec3 p = pivot ? pivot->LocalPosition() : engine::Vec3{};
    // The sprite hangs under the orbit pivot, so the pivot's offset is taken off: with the pivot
    // at (8, 0) and the target at (0, 0), the hand goes to (-8, 0) and the sprite shows at the
    // target.
    GetObject().SetLocalPosition(engine::Vec3{r.x - p.x, r.y - p.y, r.z - p.z});
    lagSpeed = 1.0f;
}

bool MagicCauldronHand::IsAppearing() const { return animated && animated->GetCurrentAnimation() == "appear"; }

bool MagicCauldronHand::IsRecoiling() const { return animated && animated->GetCurrentAnimation() == "recoil"; }

bool MagicCauldronHand::IsHidden() const
{
    if (!animated) return false;
    const std::string name = animated->GetCurrentAnimation();
    const int frame = animated->GetCurrentFrame();
    return (name == "disappear" && frame == kHiddenFrame) || (name == "recoil" && frame > 1);
}
