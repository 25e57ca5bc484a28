/*
 * Slides a spark between anchors around the wrist guard in time with the drill's rotation events.
 * A rotation event picks the new place and remembers the old anchor; the step events after it move
 * the spark between the two and switch its visibility, order and mirroring at set steps. It
 * listens only between enable and disable.
 */
#include "bosses/black_zirove/BlackZiroveRocketRidurHaywireSpark.hpp"

#include <algorithm>

#include "bosses/black_zirove/BlackZiroveRocketRidurAnimation.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/SpriteRenderer.hpp"

namespace {
// With the default tables step 3 is halfway between the places and step 7 is the arrival.
constexpr int kShowFromStep = 3;
constexpr int kSettleFromStep = 7;
// The template draws the guard at order 1 in the same sorting group, so 0 lies under it and 2 over
// it.
constexpr int kBehindOrder = 0;
constexpr int kInFrontOrder = 2;
} // namespace

void BlackZiroveRocketRidurHaywireSpark::OnStart()
{
    if (started) return;
    started = true;
    if (static_cast<int>(positions.size()) < kPositionCount) {
        engine::Log::Error("black zirove drill haywire spark: " + std::to_string(positions.size()) + " positions, " +
                           std::to_string(kPositionCount) + " needed; it stays where it is");
        return;
    }
    // With no current anchor yet, both ends of the slide become the starting anchor, so the spark
    // sits right on it whatever the proportion.
    SetRotationIndex(startIndex);
}

void BlackZiroveRocketRidurHaywireSpark::OnEnable()
{
    // Listening twice would move the spark two places for one rotation.
    if (listening) return;
    listening = true;
    engine::Handle<BlackZiroveRocketRidurHaywireSpark> self(this);
    rotateLeftToken = RocketRidurAnimation::OnRotateLeftEvent.AddListener([self] {
        if (auto* s = self.Get()) s->RotateLeft();
    });
    rotateRightToken = RocketRidurAnimation::OnRotateRightEvent.AddListener([self] {
        if (auto* s = self.Get()) s->RotateRight();
    });
    stepLeftToken = RocketRidurAnimation::OnStepLeftEvent.Add([self](int step) {
        if (auto* s = self.Get()) s->SetStepIndex(step);
    });
    stepRightToken = RocketRidurAnimation::OnStepRightEvent.Add([self](int step) {
        if (auto* s = self.Get()) s->SetStepIndex(step);
    });
}

void BlackZiroveRocketRidurHaywireSpark::OnDisable()
{
    if (!listening) return;
    listening = false;
    RocketRidurAnimation::OnRotateLeftEvent.RemoveListener(rotateLeftToken);
    RocketRidurAnimation::OnRotateRightEvent.RemoveListener(rotateRightToken);
    RocketRidurAnimation::OnStepLeftEvent.Remove(stepLeftToken);
    RocketRidurAnimation::OnStepRightEvent.Remove(stepRightToken);
}

const BlackZiroveRocketRidurHaywireSpark::PositionData* BlackZiroveRocketRidurHaywireSpark::Position(int index) const
{
    return index >= 0 && index < static_cast<int>(positions.size()) ? &positions[static_cast<size_t>(index)] : nullptr;
}

void BlackZiroveRocketRidurHaywireSpark::SetRotationIndex(int value)
{
    if (static_cast<int>(positions.size()) < kPositionCount) return;
    // Must compare before the wrap below: a left turn from 0 passes -1 and reads as left, though
    // the index becomes 5.
    rotationDirection = value < rotationIndex ? ROTATION_DIRECTION::LEFT : ROTATION_DIRECTION::RIGHT;
    const PositionData* old = Position(rotationIndex);
    const bool wasBehind = old && old->behind;
    // The remainder of a negative number is negative in C++, hence the added count: -1 gives -1,
    // then 5.
    rotationIndex = ((value % kPositionCount) + kPositionCount) % kPositionCount;
    const PositionData& now = positions[static_cast<size_t>(rotationIndex)];
    prevAnchor = currentAnchor ? currentAnchor : now.anchor;
    currentAnchor = now.anchor;
    SetStepIndex(0);
    // Coming out from behind raises the spark at once, while going behind waits for the settling
    // step, so it passes over the guard in both cases.
    if (wasBehind && !now.behind) ApplySortingOrder(now);
}

void BlackZiroveRocketRidurHaywireSpark::SetStepIndex(int step)
{
    stepIndex = step;
    const PositionData* now = Position(rotationIndex);
    if (!now) return;
    const std::vector<float>& table = rotationDirection == ROTATION_DIRECTION::LEFT ? leftProportions : rightProportions;
    // A step past the table uses its last entry, and an empty table jumps straight to the new
    // place. The outer clamp holds the spark between the anchors, so the default -0.1 and 1.1 act
    // as 0 and 1.
    const float p = table.empty() ? 1.0f : std::clamp(table[static_cast<size_t>(std::clamp(step, 0, static_cast<int>(table.size()) - 1))], 0.0f, 1.0f);
    const engine::SceneObject* from = prevAnchor.Get();
    const engine::SceneObject* to = currentAnchor.Get();
    if (from && to) {
        const float x0 = from->Position().x;
        const engine::Vec3 at = GetObject().Position();
        // Only x slides. From an anchor at 0 to one at -6, a proportion of 0.84 gives -5.04.
        GetObject().SetPosition(engine::Vec3{x0 + p * (to->Position().x - x0), at.y, at.z});
    }
    // Earlier steps keep the old place's visibility, so a spark bound for a hidden place is still
    // seen through step 2.
    if (step >= kShowFromStep && spriteRenderer) spriteRenderer->SetEnabled(!now->hidden);
    if (step >= kSettleFromStep) {
        ApplySortingOrder(*now);
        if (spriteRenderer) spriteRenderer->SetFlipX(now->flippedX);
    }
}

void BlackZiroveRocketRidurHaywireSpark::ApplySortingOrder(const PositionData& p)
{
    if (spriteRenderer) spriteRenderer->SetSortingOrder(p.behind ? kBehindOrder : kInFrontOrder);
}
