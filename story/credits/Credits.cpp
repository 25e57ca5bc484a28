/*
 * Runs one panel of the end roll frame by frame, either the column of credit blocks or the
 * thank-you panel. OnEnable prepares the texts, StartScroll arms the motion, and OnUpdate hands
 * the frame's duration to StepFrame, which moves the content until Stop switches the object off.
 * The thank-you panel rises, holds, shrinks its mask and holds once more, with a field marking
 * each phase. The scroll speed is static, so both kinds of panel ease the same value.
 */
#include "story/credits/Credits.hpp"

#include <cmath>

#include "engine/core/World.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/session/GameSessionController.hpp"

float Credits::CurrentScrollSpeed = Credits::kStartSpeed;

std::function<bool()> Credits::s_SpeedUpHeld = [] {
    if (PlayerInput::instance && PlayerInput::instance->m_HoldingAction) return true;
    const engine::InputSystem* input = engine::InputSystem::Current();
    return input && (input->GetMouseButton(0) || input->TouchCount() > 0);
};

std::function<bool()> Credits::s_IsApplePlatform = [] { return GameSessionController::IsApplePlatform(); };

namespace {
engine::Color ThankYouColour(float shift)
{
    // Shift 0 gives 147, 38, 147 and shift 108 gives 255, 146, 255, so kColourShiftMax is as far
    // as red and blue can go without passing 1.0.
    return {(shift + 147.0f) / 255.0f, (shift + 38.0f) / 255.0f, (shift + 147.0f) / 255.0f, 1.0f};
}
} // namespace

void Credits::OnAwake()
{
    if (engine::SceneObject* o = portingCredits.Get()) o->SetActive(false);
}

void Credits::OnEnable()
{
    if (isThankYou) {
        if (engine::SceneObject* o = producedByApple.Get()) o->SetActive(s_IsApplePlatform && s_IsApplePlatform());
        if (engine::TextLabel* t = thankYouText.Get()) t->SetColor(ThankYouColour(0.0f));
    } else {
        UpdateCredits();
    }
    // A press carried over from before the roll must not speed it up.
    if (PlayerInput::instance) PlayerInput::instance->m_HoldingAction = false;
}

void Credits::OnUpdate() { StepFrame(static_cast<float>(engine::Time::DeltaTime())); }

void Credits::StartScroll()
{
    CurrentScrollSpeed = kStartSpeed;
    m_IsScrolling = true;
    engine::SceneObject* parent = GetObject().Parent();
    parentRectTransform = parent ? &engine::RectOf(*parent) : nullptr;
}

float Credits::GetScrollSpeed(bool slowSpeed)
{
    const bool held = s_SpeedUpHeld && s_SpeedUpHeld();
    const float target = held ? kFastSpeed : (slowSpeed ? kSlowSpeed : kStartSpeed);
    const float smoothing = held ? kFastSmoothing : kEaseSmoothing;
    // Closes a fraction of the gap per call, not per second, so it wants one call a frame. Holding
    // at 50 gives 50 + 0.1 * 150 = 65; letting go at 200 in the column gives 200 - 0.5 * 150 =
    // 125.
    CurrentScrollSpeed += smoothing * (target - CurrentScrollSpeed);
    return CurrentScrollSpeed;
}

bool Credits::IsOffScreenTop() const
{
    const engine::RectTransform* content = rectTransform.Get();
    const engine::RectTransform* tracked = isThankYou ? thankYou.Get() : legalLine.Get();
    // A missing rectangle counts as gone, so the roll ends instead of running on.
    if (!content || !tracked) return true;
    const float h = parentRectTransform ? parentRectTransform->Height() : 0.0f;
    // The tracked line hangs below the content's top, so its depth is taken off y. With the line
    // at -600 and a parent 180 high, the roll ends once y passes 600 + 180 + 32 = 812.
    return content->AnchoredPosition().y - std::fabs(tracked->AnchoredPosition().y) > h + kTopMargin;
}

void Credits::Stop()
{
    m_IsScrolling = false;
    GetObject().SetActive(false);
}

void Credits::UpdateCredits()
{
    // The blocks need their new text heights before the stacking below reads them.
    for (const auto& b : scrollingCreditsBlocks)
        if (CreditsBlock* block = b.Get()) block->UpdateBlock();
    float y = 0.0f;
    for (size_t i = 0; i < scrollingCreditsBlocks.size(); ++i) {
        CreditsBlock* block = scrollingCreditsBlocks[i].Get();
        if (!block) continue;
        if (engine::RectTransform* r = block->RectTransform()) r->SetAnchoredPosition({0.0f, y});
        // Two name lines reach 22 + 6 = 28 below the origin; with a spacing of 50 and a next
        // header reaching 11 + 2 = 13 above its own origin, the next block sits 91 lower.
        y -= block->GetDistanceToBottom() + spacing;
        if (i + 1 < scrollingCreditsBlocks.size())
            if (CreditsBlock* next = scrollingCreditsBlocks[i + 1].Get()) y -= next->GetDistanceToTop();
    }
    if (engine::RectTransform* legal = legalLine.Get()) {
        legal->GetObject().SetActive(true);
        float height = 0.0f;
        if (engine::TextLabel* t = legalLineText.Get()) {
            height = CreditsBlock::kLineHeight;
            t->GetRect().SetSizeDelta({t->GetRect().SizeDelta().x, height});
        }
        legal->SetAnchoredPosition({0.0f, y - (height + 3.0f)});
    }
}

void Credits::UpdateColorCycle(float deltaSeconds)
{
    if (holdTimer >= 1) {
        --holdTimer;
        return;
    }
    colShift += deltaSeconds * static_cast<float>(dir) * kColourShiftPerSecond;
    // Clamps at either end, turns round and rests 15 frames; a sweep of 108 at 125 a second takes
    // about 0.86 seconds.
    if (colShift > kColourShiftMax || colShift < 0.0f) {
        colShift = colShift > kColourShiftMax ? kColourShiftMax : 0.0f;
        dir = -dir;
        holdTimer = kColourHoldFrames;
    }
    if (engine::TextLabel* t = thankYouText.Get()) t->SetColor(ThankYouColour(colShift));
}

void Credits::StepFrame(float deltaSeconds)
{
    if (isThankYou) UpdateColorCycle(deltaSeconds);
    // The phases are tested latest first and each returns, so a frame advances a single one.
    if (m_EndHoldTimer >= 1) {
        if (--m_EndHoldTimer == 0) Stop();
        return;
    }
    if (m_ShrinkMask) {
        if (engine::RectTransform* m = mask.Get()) {
            float w = m->SizeDelta().x - kMaskShrinkPerFrame;
            if (w < 0.0f) {
                w = 0.0f;
                m_ShrinkMask = false;
                m_EndHoldTimer = kEndHoldFrames;
            }
            m->SetSizeDelta({w, m->SizeDelta().y});
        } else {
            m_ShrinkMask = false;
            m_EndHoldTimer = kEndHoldFrames;
        }
        return;
    }
    if (m_ThankYouHoldTimer > 0) {
        if (--m_ThankYouHoldTimer == 0) m_ShrinkMask = true;
        return;
    }
    if (!m_IsScrolling) return;
    engine::RectTransform* content = rectTransform.Get();
    if (!content) {
        Stop();
        return;
    }
    const engine::Vec2 p = content->AnchoredPosition();
    if (isThankYou) {
        const float target = (parentRectTransform ? parentRectTransform->Height() : 0.0f) / 2.0f;
        const float step = GetScrollSpeed(true) * deltaSeconds;
        // Snaps to the middle when less than a step away, so the panel can't overshoot and swing
        // around it.
        const float y = std::fabs(target - p.y) < step ? target : p.y + (target > p.y ? step : -step);
        content->SetAnchoredPosition({p.x, y});
        if (std::fabs(target - y) < 0.01f) m_ThankYouHoldTimer = kThankYouHoldFrames;
        return;
    }
    content->SetAnchoredPosition({p.x, p.y + GetScrollSpeed(false) * deltaSeconds});
    if (IsOffScreenTop()) Stop();
}
