/*
 * Smooths the frame time in Tick and shows it through a text label that Draw places again every
 * frame. The component sits on the canvas's object; its label is a child made on the first enable,
 * then hidden and shown with the component.
 */
#include "devtools/components/FPSCount.hpp"

#include <cmath>

#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "ui/UICanvas.hpp"

// Multiplying before dividing keeps the integer maths from losing more than the last fraction: a
// height of 1080 gives 2160 / 100 = 21 and a font size of 2160 / 45 = 48.
FPSCount::LabelPlace FPSCount::PlaceFor(int screenWidth, int screenHeight)
{
    return LabelPlace{0, 60, screenWidth, (2 * screenHeight) / 100, (2 * screenHeight) / 45};
}

// A frame of 0.017 s gives 58.8, shown as 59; a frame time of zero or less shows 0 instead of
// dividing.
std::string FPSCount::Format(float frameSeconds, int vSyncCount)
{
    const int fps = frameSeconds > 0.0f ? static_cast<int>(std::ceil(1.0f / frameSeconds)) : 0;
    return std::to_string(fps) + " fps (" + std::to_string(vSyncCount) + ")";
}

void FPSCount::Tick(double unscaledFrameSeconds, int vSyncCount)
{
    ++timer;
    // The first four frames are left out of the average. Each later one moves it a tenth of the
    // way: from 0.02 towards 0.03 gives 0.021.
    if (timer >= 5) deltaTime += (static_cast<float>(unscaledFrameSeconds) - deltaTime) * 0.1f;
    if (timer % 5 == 0) text = Format(deltaTime, vSyncCount);
}

FPSCount* FPSCount::OnCanvas()
{
    UICanvas* canvas = UICanvas::UI();
    return canvas ? canvas->GetObject().GetComponent<FPSCount>() : nullptr;
}

bool FPSCount::SetShown(bool shown)
{
    UICanvas* canvas = UICanvas::UI();
    if (!canvas) return false;
    FPSCount* counter = canvas->GetObject().GetComponent<FPSCount>();
    if (!counter) {
        // Hiding a counter that was never added needs no work and still counts as success.
        if (!shown) return true;
        counter = &canvas->GetObject().AddComponent<FPSCount>();
    }
    counter->SetEnabled(shown);
    return true;
}

void FPSCount::OnEnable()
{
    if (!m_Label) {
        engine::SceneObject& line = GetObject().CreateChild("FPS counter");
        engine::RectTransform& rect = engine::RectOf(line);
        // Anchors and pivot all sit at the top-left corner, so Draw can measure its position from
        // there, with y negative going down.
        rect.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
        rect.SetPivot({0.0f, 1.0f});
        engine::TextLabel& label = line.AddComponent<engine::TextLabel>();
        label.SetWordWrap(false);
        label.SetRaycastTarget(false);
        label.SetAlignment(engine::HorizontalAlignment::LEFT, engine::VerticalAlignment::TOP);
        label.SetColor(engine::Color{1.0f, 0.0f, 1.0f, 1.0f});
        m_Label = &label;
    }
    m_Label->GetObject().SetActive(true);
    // Places the label at once instead of waiting for the next update; its text stays empty until
    // the fifth tick.
    Draw();
}

void FPSCount::OnDisable()
{
    if (m_Label) m_Label->GetObject().SetActive(false);
}

void FPSCount::OnDestroy()
{
    // The label is a separate child object, so it has to be destroyed explicitly when only this
    // component is removed.
    if (m_Label) engine::Destroy(&m_Label->GetObject());
}

void FPSCount::OnUpdate()
{
    Tick(engine::Time::UnscaledDeltaTime(), engine::Time::VSyncCount());
    Draw();
}

void FPSCount::Draw()
{
    if (!m_Label) return;
    // Laid out in screen pixels, then brought into the canvas's units.
    const engine::Vec2 screen = engine::Camera::TargetScreenSize();
    const LabelPlace place = PlaceFor(static_cast<int>(screen.x), static_cast<int>(screen.y));
    const engine::Canvas* canvas = GetObject().GetComponent<engine::Canvas>();
    // Dividing by this turns pixels into canvas units: 60 pixels at a factor of 2 are 30 units.
    // Without a canvas, pixels are used as they are.
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    engine::RectTransform& rect = engine::RectOf(m_Label->GetObject());
    rect.SetAnchoredPosition({static_cast<float>(place.x) / scale, -static_cast<float>(place.y) / scale});
    // The label is one line of its font; the rectangle's own height only places it.
    rect.SetSizeDelta({static_cast<float>(place.width) / scale,
                       static_cast<float>(std::max(place.height, place.fontSize)) / scale});
    m_Label->SetFontSize(static_cast<float>(place.fontSize) / scale);
    m_Label->SetText(text);
}
