#pragma once
// What the hero's death sequence needs of the in-game canvas: the death background (a big circle
// drawn with the transparent-circle material, a small circle, a fill), the end-of-run panel, the
// boss bar and the final-guard picker. The in-game canvas fills it in (room views install a canvas
// that draws the background alone); without either, the recorder below keeps what the sequence
// asked for (tests read it).
#include <string>

#include "engine/core/Math.hpp"

class IDeathCanvas {
public:
    virtual ~IDeathCanvas() = default;
    virtual void SetBackgroundActive(bool active) = 0;
    // The transparent-circle parameters, in the material's canvas units.
    virtual void SetBigCircle(bool shown, float size, float size2, float centerX, float centerY) = 0;
    // Shown or hidden, placed (local position) and scaled.
    virtual void SetSmallCircle(bool shown, engine::Vec2 localPosition, float scale) = 0;
    virtual void SetFillAlpha(float alpha) = 0;
    virtual void ShowEndOfRunPanel() = 0;
    virtual bool IsBossHealthBarActive() const { return false; }
    virtual void FlashAndHideBossHealthBar() {}
    virtual bool IsFinalGuardOpen() const { return false; }
    virtual bool IsEndOfRunPanelOpen() const { return false; }
    virtual void UpdateItemState() {}
};

// Keeps the last values asked for.
class RecordedDeathCanvas : public IDeathCanvas {
public:
    void SetBackgroundActive(bool active) override { backgroundActive = active; }
    void SetBigCircle(bool shown, float size, float size2, float centerX, float centerY) override
    {
        bigShown = shown;
        bigSize = size;
        bigSize2 = size2;
        bigCenter = {centerX, centerY};
    }
    void SetSmallCircle(bool shown, engine::Vec2 localPosition, float scale) override
    {
        smallShown = shown;
        smallPosition = localPosition;
        smallScale = scale;
    }
    void SetFillAlpha(float alpha) override { fillAlpha = alpha; }
    void ShowEndOfRunPanel() override { ++panelsShown; }
    void UpdateItemState() override { ++itemStateUpdates; }

    bool backgroundActive = false;
    bool bigShown = false;
    float bigSize = 0.0f;
    float bigSize2 = 0.0f;
    engine::Vec2 bigCenter;
    bool smallShown = false;
    engine::Vec2 smallPosition;
    float smallScale = 1.0f;
    float fillAlpha = 0.0f;
    int panelsShown = 0;
    int itemStateUpdates = 0;
};

namespace DeathCanvasLink {
// The installed canvas, else the program-wide recorder.
IDeathCanvas& Current();
RecordedDeathCanvas& Recorder();
void Install(IDeathCanvas* canvas);
void Uninstall(IDeathCanvas* canvas);
bool IsInstalled();
} // namespace DeathCanvasLink
