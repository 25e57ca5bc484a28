/*
 * Holds the state and the three curves of a pop-up's scale animation. OnUpdate hands each update
 * to StepFrame, and owners follow progress through State() and the predicates, which all read
 * m_State.
 */
#pragma once
// The short scale animation pop-ups appear, wobble and disappear with: one curve value per frame.
#include <vector>

#include "engine/core/Object.hpp"

class ScalePopupEffect : public engine::Component {
public:
    enum class STATE { NONE = 0, APPEAR = 1, WOBBLE = 2, DISAPPEAR = 3 };

    float m_ScaleFactor = 1.0f;
    // The appear and wobble curves end on 1.0, the resting scale. The disappear curve dips to 0.95
    // and ends enlarged at 1.08.
    std::vector<float> m_ScalesAppear{1.06f, 1.025f, 1.0f, 0.98f, 1.0f};
    std::vector<float> m_ScalesWobble{1.015f, 1.03f, 1.015f, 1.0f};
    std::vector<float> m_ScalesDisappear{0.98f, 0.95f, 0.98f, 1.0f, 1.04f, 1.08f};
    bool m_ScaleOnEnable = true;
    bool m_DestroyOnEnd = false;

    void AppearScaling();
    void Wobble();
    void Disappear();
    bool IsAppearing() const { return m_State == STATE::APPEAR; }
    bool IsDisappearing() const { return m_State == STATE::DISAPPEAR; }
    bool IsClosing() const { return IsDisappearing(); }
    STATE State() const { return m_State; }
    // The per-frame step.
    void StepFrame();

protected:
    void OnEnable() override;
    void OnUpdate() override { StepFrame(); }

private:
    void Apply(float value);

    int m_Timer = 0;
    STATE m_State = STATE::NONE;
    float m_StartScaleXSign = 1.0f;
};
