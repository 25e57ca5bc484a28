/*
 * Sizes a box from its text's bounds, at once or at the end of the frame. OnEnable picks the path
 * from the flags, and both paths end in ApplySize.
 */
#include "ui/widgets/TextContainerResize.hpp"

#include "engine/core/Routine.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"

void TextContainerResize::ApplySize()
{
    engine::RectTransform& rect = engine::RectOf(GetObject());
    const engine::Rect bounds = m_Text ? m_Text->TextBounds() : engine::Rect{};
    // Read once, before the first write below. With height 40 and m_Add.y 10, later fits stay at
    // 50 instead of reaching 60.
    if (!m_BaseHeight) m_BaseHeight = rect.SizeDelta().y;
    const float width = bounds.width + m_Add.x;
    const float height = m_Height ? bounds.height * 0.5f + m_Add.y : *m_BaseHeight + m_Add.y;
    rect.SetSizeDelta({width, height});
}

void TextContainerResize::Resize()
{
    if (!GetObject().ActiveInHierarchy()) return;
    ApplySize();
}

void TextContainerResize::ResizeDelay()
{
    if (!GetObject().ActiveInHierarchy()) return;
    StartRoutine(ResizeRectDelay());
}

engine::Routine TextContainerResize::ResizeRectDelay()
{
    // The bounds are read after this wait, so text set later in the same frame is measured too.
    co_await engine::EndOfFrame();
    ApplySize();
}

void TextContainerResize::OnEnable()
{
    if (!m_ResizeOnEnable) return;
    if (m_HasDelay) ResizeDelay();
    else Resize();
}
