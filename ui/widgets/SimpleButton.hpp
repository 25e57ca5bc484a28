#pragma once
// The game's pointer and touch button. Owners poll it once per press: a press-down stays latched
// until isDown() takes it, a click stays visible to isPressed() until the second frame after it.
#include <string>

#include "engine/core/Object.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/ui/PointerEvents.hpp"

class SimpleButton : public engine::Component,
                     public engine::IPointerClickHandler,
                     public engine::IPointerDownHandler,
                     public engine::IPointerExitHandler,
                     public engine::IPointerEnterHandler {
public:
    engine::SpritePtr spriteUp;
    engine::SpritePtr spriteDown;
    engine::SpritePtr spriteDisable;
    std::string m_SoundName;
    std::string flag;   // free for owners
    bool hasSound = true;
    bool allowOnPointerEnter = false;

    bool isDown();
    bool isPressed();
    // The image shows the pressed look.
    bool IsDown() const { return m_Shown == spriteDown && spriteDown; }
    bool IsDownState() const { return m_IsDownState; }
    bool Down() const { return m_Down; }
    bool Clickable() const { return m_Clickable; }
    void reset();
    void setClickable(bool clickable);
    void setActive(bool active) { GetObject().SetActive(active); }
    void PlaySound();

    void OnPointerClick(const engine::PointerEventData& e) override;
    void OnPointerDown(const engine::PointerEventData& e) override;
    void OnPointerExit(const engine::PointerEventData& e) override;
    void OnPointerEnter(const engine::PointerEventData& e) override;

    // The per-frame step (public so owners that step first can order it).
    void StepFrame(bool primaryReleasedThisFrame);

protected:
    void OnUpdate() override;
    void OnDisable() override { reset(); }

private:
    void Show(const engine::SpritePtr& sprite);
    void Press();

    bool m_Down = false;
    bool m_DownLast = false;
    bool m_Pressed = false;
    bool m_PressedLast = false;
    bool m_IsDownState = false;
    bool m_Clickable = true;
    engine::SpritePtr m_Shown;
};
