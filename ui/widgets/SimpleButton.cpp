/*
 * Turns pointer events into press and click flags that owners poll. Press sets the down flags, a
 * click counts only while m_IsDownState still stands, and StepFrame ages the flags once per frame.
 * isDown() and isPressed() consume what they report, so two pollers of one button would take
 * presses from each other.
 */
#include "ui/widgets/SimpleButton.hpp"

#include "engine/input/InputSystem.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "stage/session/GameSessionController.hpp"

namespace {
constexpr float kClickVolume = 0.5f;
}

void SimpleButton::Show(const engine::SpritePtr& sprite)
{
    // Recorded even when there is no image or the sprite is null, because IsDown() compares this
    // value and not the image. A null sprite leaves the current picture in place.
    m_Shown = sprite;
    if (auto* image = GetObject().GetComponent<engine::UiImage>()) {
        if (sprite) image->SetSprite(sprite);
    }
}

void SimpleButton::Press()
{
    Show(spriteDown);
    m_Down = m_DownLast = m_IsDownState = true;
}

void SimpleButton::OnPointerDown(const engine::PointerEventData&)
{
    if (m_Clickable) Press();
}

void SimpleButton::OnPointerClick(const engine::PointerEventData&)
{
    // A click needs an earlier press. Off mobile, StepFrame clears m_IsDownState on release, so
    // the click has to arrive before that step to count.
    if (!m_Clickable || !m_IsDownState) return;
    Show(spriteUp);
    m_Pressed = m_PressedLast = true;
    m_IsDownState = false;
    PlaySound();
}

void SimpleButton::OnPointerEnter(const engine::PointerEventData&)
{
    if (allowOnPointerEnter && GameSessionController::MobilePlatform && m_Clickable) Press();
}

void SimpleButton::OnPointerExit(const engine::PointerEventData&)
{
    if (!GameSessionController::MobilePlatform || !m_Clickable) return;
    Show(spriteUp);
    m_Down = m_DownLast = m_IsDownState = false;
}

void SimpleButton::OnUpdate()
{
    engine::InputSystem* in = engine::InputSystem::Current();
    StepFrame(in && in->GetMouseButtonUp(0));
}

void SimpleButton::StepFrame(bool primaryReleasedThisFrame)
{
    if (!m_Clickable) return;
    // A click sets both flags. The first step copies true and then clears m_Pressed; the second
    // copies false, and the click is gone.
    m_PressedLast = m_Pressed;
    if (!GameSessionController::MobilePlatform && primaryReleasedThisFrame) {
        // Released anywhere: a drag off the button ends its press without a click.
        Show(spriteUp);
        m_Down = false;
        m_IsDownState = false;
    }
    m_Pressed = false;
    m_Down = false;
}

bool SimpleButton::isDown()
{
    if (!m_DownLast) return false;
    // m_IsDownState is left alone, so a press taken here can still become a click.
    m_Down = m_DownLast = false;
    return true;
}

bool SimpleButton::isPressed()
{
    if (!m_PressedLast) return false;
    // Clears the down flags as well, so a press that became a click is not reported again by
    // isDown().
    reset();
    return true;
}

void SimpleButton::reset()
{
    m_Down = m_DownLast = m_Pressed = m_PressedLast = m_IsDownState = false;
    Show(spriteUp);
}

void SimpleButton::setClickable(bool clickable)
{
    m_Clickable = clickable;
    if (clickable) {
        Show(spriteUp);
        return;
    }
    Show(spriteDisable ? spriteDisable : spriteUp);
    m_Pressed = m_PressedLast = m_IsDownState = false;
}

void SimpleButton::PlaySound()
{
    if (!hasSound || m_SoundName.empty()) return;
    SoundManager::Play(m_SoundName, kClickVolume);
}
