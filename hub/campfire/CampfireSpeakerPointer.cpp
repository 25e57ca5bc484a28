/*
 * Steps the speaker arrow through a small state machine, once per fixed update.
 * UpdateTargetSeatIndex and Stop mostly just record what is wanted; a hidden pointer is placed and
 * started at once, while in the other states OnFixedUpdate notices the change. A change while
 * showing or idling goes through SWITCH, which fades out and sinks to hideY first, so the sideways
 * jump to another seat happens at zero alpha. Heights are taken from the bubble once per
 * placement, so the arrow does not follow a bubble that moves later.
 */
#include "hub/campfire/CampfireSpeakerPointer.hpp"

#include <cmath>
#include <limits>

#include "engine/core/World.hpp"
#include "foundation/effects/sprites/FadeAlpha.hpp"
#include "hub/campfire/CampfireManager.hpp"
#include "hub/characters/NPC.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace {
constexpr float kPointerFadeSeconds = 0.2f;
constexpr float kPointerMoveStep = 0.9f;        // world units per step toward the target height
constexpr float kPointerBelowBubble = 10.0f;    // the pointer rests this far under the bubble's point
constexpr int kPointerShowRise = 5;             // and rises this far as it shows
constexpr float kPointerBobHeight = 2.0f;
constexpr float kPointerBobSpeed = 4.0f;        // radians per second
constexpr float kPointerShownAlpha = 0.99f;
// Starts the bob half a unit above the shown height.
const float kPointerIdleStart = std::asin(0.25f);

int PointerRound(float v) { return static_cast<int>(std::lround(v)); }
} // namespace

// The state starts as IDLE with both heights at zero, so the authored height is stored before
// Switch makes the fade-out sink toward it. As active is still false, that first SWITCH ends in
// Hidden.
void CampfireSpeakerPointer::OnAwake()
{
    hideY = PointerRound(GetObject().Position().y);
    Switch();
}

float CampfireSpeakerPointer::Alpha() const
{
    const FadeAlpha* fade = fadeAlpha.Get();
    return fade ? fade->CurAlpha() : 0.0f;
}

// Starts from the current alpha, so a fade reversed halfway does not jump.
void CampfireSpeakerPointer::Fade(float to)
{
    FadeAlpha* fade = fadeAlpha.Get();
    if (!fade) return;
    fade->StopFade();
    fade->StartFade(fade->CurAlpha(), to, kPointerFadeSeconds, 0.0f);
}

InfoBubble* CampfireSpeakerPointer::SeatBubble(int seat) const
{
    const CampfireManager* owner = manager.Get();
    NPC* npc = owner ? owner->GetNPCInSeat(seat) : nullptr;
    if (!npc) return nullptr;
    // A character without a seated bubble is pointed at over its standing one.
    return npc->m_SeatedInfoBubble.Get() ? npc->m_SeatedInfoBubble.Get() : npc->m_InfoBubble.Get();
}

// Unlike SeatBubble, this ignores the standing bubble: a character with no seated bubble counts as
// not visible and causes no wait.
bool CampfireSpeakerPointer::SeatBubbleVisible() const
{
    const CampfireManager* owner = manager.Get();
    NPC* npc = owner ? owner->GetNPCInSeat(curSeatIndex) : nullptr;
    InfoBubble* seated = npc ? npc->m_SeatedInfoBubble.Get() : nullptr;
    return seated && seated->IsVisible();
}

void CampfireSpeakerPointer::UpdateTargetSeatIndex(int targetSeatIndex)
{
    active = true;
    targetIndex = targetSeatIndex;
    if (curState == STATE::HIDDEN) {
        SetOnNewTarget();
        Show();
    }
}

// With no character or bubble in the seat, the arrow keeps its own x and rounded y as the base.
// Otherwise a bubble at y 57.4 gives 47.4, rounded to hideY 47 and showY 52.
void CampfireSpeakerPointer::SetOnNewTarget()
{
    curSeatIndex = targetIndex;
    const engine::Vec3 p = GetObject().Position();
    float x = p.x;
    int y = PointerRound(p.y);
    if (InfoBubble* bubble = SeatBubble(curSeatIndex)) {
        const engine::Vec3 at = bubble->GetObject().Position();
        x = at.x;
        y = PointerRound(at.y - kPointerBelowBubble);
    }
    GetObject().SetPosition(engine::Vec3{x, static_cast<float>(y), p.z});
    showY = y + kPointerShowRise;
    hideY = y;
}

// The timer left at 0 drops to -1 on the first step without a bubble, so the fade-in starts there;
// with a seated bubble up it starts from the full delay.
void CampfireSpeakerPointer::Show()
{
    showDelayTimer = 0;
    curState = STATE::SHOW;
    if (SeatBubbleVisible()) showDelayTimer = DELAY_AFTER_INFO_BUBBLE;
}

void CampfireSpeakerPointer::Switch()
{
    curState = STATE::SWITCH;
    Fade(0.0f);
}

void CampfireSpeakerPointer::Hidden()
{
    curState = STATE::HIDDEN;
    curSeatIndex = -1;
    targetIndex = -1;
}

void CampfireSpeakerPointer::SetX(float x)
{
    const engine::Vec3 p = GetObject().Position();
    GetObject().SetPosition(engine::Vec3{x, p.y, p.z});
}

void CampfireSpeakerPointer::SetY(float y)
{
    const engine::Vec3 p = GetObject().Position();
    GetObject().SetPosition(engine::Vec3{p.x, y, p.z});
}

// The last step writes y itself instead of adding a part step, which lets IsAtY succeed. A rise of
// 5 takes six steps: five of 0.9, then the remaining 0.5.
void CampfireSpeakerPointer::MoveY(float y)
{
    const float from = GetObject().Position().y;
    const float distance = y - from;
    SetY(std::fabs(distance) <= kPointerMoveStep ? y : from + (distance > 0.0f ? kPointerMoveStep : -kPointerMoveStep));
}

// No nonzero difference is below the smallest denormal, so this is a test for exact equality.
bool CampfireSpeakerPointer::IsAtY(float y) const
{
    return std::fabs(GetObject().Position().y - y) < std::numeric_limits<float>::denorm_min();
}

void CampfireSpeakerPointer::OnFixedUpdate()
{
    switch (curState) {
    case STATE::SHOW:
        // A timer of zero or more means still waiting, and -1 means the fade-in has begun. Each
        // sight of the bubble resets it to 10, so the fade starts on the eleventh step without
        // one. A new target is not acted on until this wait is over.
        if (showDelayTimer >= 0) {
            if (SeatBubbleVisible()) {
                showDelayTimer = DELAY_AFTER_INFO_BUBBLE;
            } else if (--showDelayTimer == -1) {
                Fade(1.0f);
            }
            break;
        }
        MoveY(ShowY());
        if (targetIndex == curSeatIndex && active) {
            if (Alpha() > kPointerShownAlpha && IsAtY(ShowY())) {
                curState = STATE::IDLE;
                idleTimer = kPointerIdleStart;
            }
        } else {
            Switch();
        }
        break;
    case STATE::IDLE:
        SetY(ShowY() + kPointerBobHeight * std::sin(idleTimer));
        idleTimer += kPointerBobSpeed * static_cast<float>(engine::Time::FixedDeltaTime());
        if (targetIndex != curSeatIndex || !active) Switch();
        break;
    case STATE::SWITCH:
        MoveY(HideY());
        // Both conditions must hold before the seat changes, as SetOnNewTarget moves the arrow in
        // one jump and overwrites hideY.
        if (Alpha() == 0.0f && IsAtY(HideY())) {
            if (active) {
                SetOnNewTarget();
                Show();
            } else {
                Hidden();
            }
        }
        break;
    case STATE::HIDDEN: break;
    }
}
