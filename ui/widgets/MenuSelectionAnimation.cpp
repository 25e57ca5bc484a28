/*
 * Rounds a sine of accumulated real time to 0 or 1 and offsets the four corner objects by it each
 * frame; a panel that hides itself on its close button shares the file.
 */
#include "ui/widgets/MenuSelectionAnimation.hpp"

#include <cmath>

#include "engine/core/World.hpp"
#include "engine/ui/RectTransform.hpp"
#include "ui/widgets/SimpleButton.hpp"
#include "ui/widgets/TextContainerResize.hpp"

namespace {
constexpr float kRadiansPerSixtieth = 0.2f;
constexpr float kLiftInResizedBox = 1.1f;

void Place(const engine::Handle<engine::SceneObject>& corner, float x, float y)
{
    if (engine::SceneObject* o = corner.Get()) engine::RectOf(*o).SetAnchoredPosition({x, y});
}
} // namespace

void MenuSelectionAnimation::StepFrame(float unscaledDeltaSeconds)
{
    // One second adds 0.2 * 60 = 12 radians, so a full cycle takes 6.28 / 12, about 0.52 s, at any
    // frame rate.
    m_Timer += unscaledDeltaSeconds * kRadiansPerSixtieth * 60.0f;
    const float p = std::nearbyint((std::sin(m_Timer) + 1.0f) * 0.5f);   // 0 or 1, halves to even
    engine::SceneObject* parent = GetObject().Parent();
    // b moves all four corners up together, so the lift shifts the frame without changing its
    // shape.
    const bool lifted = parent && parent->GetComponent<TextContainerResize>() &&
                        engine::RectOf(GetObject()).AnchoredPosition().y < 0.0f;
    const float b = lifted ? kLiftInResizedBox : 0.0f;
    Place(m_TopLeft, -p, p + b);
    Place(m_BottomLeft, -p, -p + b);
    Place(m_TopRight, p - m_SelectionCornerWidth, p + b);
    Place(m_BottomRight, p - m_SelectionCornerWidth, -p + b);
}

void MenuSelectionAnimation::OnUpdate() { StepFrame(static_cast<float>(engine::Time::UnscaledDeltaTime())); }

void SettingsPanel::OnUpdate()
{
    if (m_CloseButton && m_CloseButton->isPressed()) GetObject().SetActive(false);
}
