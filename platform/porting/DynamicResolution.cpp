/*
 * Adjusts the render scale to keep GPU frame time within the target. Step compares the latest
 * timing with the budget, lowers the scale at once when time runs short, and raises it only after
 * a counter has built up over good frames. CurrentScaleFactor is a position from 0 to 1 between
 * the minimum and maximum scale, not the scale itself. Step does nothing until OnStart has run.
 */
#include "platform/porting/DynamicResolution.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/render/RenderScale.hpp"

namespace Tessmark::Porting {
namespace {
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
} // namespace

void DynamicResolution::Enable()
{
    if (!PlatformSupported) return;
    SystemEnabled = true;
    if (CanUpdate) engine::FrameTimings::SetGpuTimingWanted(true);
}

void DynamicResolution::Disable()
{
    if (!PlatformSupported) return;
    SystemEnabled = false;
    engine::FrameTimings::SetGpuTimingWanted(false);
    ResetScale();
}

void DynamicResolution::SetTargetFramerate(double target)
{
    DesiredFrameRate = target;
    // Milliseconds per frame: a target of 60 gives about 16.67.
    DesiredFrameTime = 1000.0 / target;
    ResetScale();
}

void DynamicResolution::SetTargetFramerate(double target, float minScale, float maxScale)
{
    // The bounds go first because the call below resizes to MaxScaleFactor.
    MinScaleFactor = minScale;
    MaxScaleFactor = maxScale;
    SetTargetFramerate(target);
}

void DynamicResolution::ResetScale()
{
    CurrentScaleFactor = 1.0f;
    engine::RenderScale::Resize(MaxScaleFactor, MaxScaleFactor);
}

void DynamicResolution::ResetSharedState()
{
    DesiredFrameRate = 60.0;
    DesiredFrameTime = 1000.0 / 60.0;
    MinScaleFactor = 0.75f;
    MaxScaleFactor = 1.0f;
    CurrentScaleFactor = 1.0f;
    CanUpdate = false;
    SystemEnabled = true;
    PlatformSupported = true;
    engine::RenderScale::Resize(1.0f, 1.0f);
}

void DynamicResolution::SetNewScale()
{
    // With bounds 0.75 and 1.0, a factor of 0.5 gives a scale of 0.875.
    const float scale = MinScaleFactor + (MaxScaleFactor - MinScaleFactor) * Clamp01(CurrentScaleFactor);
    engine::RenderScale::Resize(scale, scale);
}

void DynamicResolution::GetFrameStats()
{
    if (FrameCount == 0) {
        FrameCount = 1;   // the first frame has no finished timing yet
        return;
    }
    engine::FrameTimings::Capture();
    if (engine::FrameTimings::LatestTimings(NumFrameTimings, FrameTimings) == 0) return;
    const engine::FrameTiming& t = FrameTimings[0];
    if (t.cpuTimeFrameComplete < t.cpuTimePresentCalled) return;   // a broken sample counts as none
    // A stored time of 0 means no earlier sample, so there is no change to measure yet.
    if (GPUFrameTime != 0.0) GPUTimeDelta = t.gpuFrameTime - GPUFrameTime;
    GPUFrameTime = t.gpuFrameTime;
}

void DynamicResolution::Step()
{
    if (!SystemEnabled || !CanUpdate) return;
    GetFrameStats();
    const double headroom = DesiredFrameTime - GPUFrameTime;
    // Over budget: the factor drops by the overrun's share. At 20 ms against 16.67 the share is
    // 0.2, so 1.0 becomes 0.8.
    if (headroom < 0.0) {
        ScaleRaiseCounter = 0;
        CurrentScaleFactor = Clamp01(CurrentScaleFactor + static_cast<float>(headroom / DesiredFrameTime));
        SetNewScale();
        return;
    }
    // Still within budget, but another rise like the last would exceed it. At 15 ms after 13, the
    // rise of 2 is more than the 1.67 left, so the factor drops by 0.12 in advance.
    if (GPUTimeDelta > headroom) {
        ScaleRaiseCounter = 0;
        CurrentScaleFactor = Clamp01(CurrentScaleFactor - static_cast<float>(GPUTimeDelta / DesiredFrameTime));
        SetNewScale();
        return;
    }
    // Falling times count faster towards a raise than steady ones with room to spare; other frames
    // leave the counter as it is.
    if (GPUTimeDelta < 0.0) {
        ScaleRaiseCounter += ScaleRaiseCounterBigIncrement;
    } else if (headroom > HeadroomThreshold * DesiredFrameTime && GPUTimeDelta < DeltaThreshold * DesiredFrameTime) {
        ScaleRaiseCounter += ScaleRaiseCounterSmallIncrement;
    }
    if (ScaleRaiseCounter < ScaleRaiseCounterLimit) return;
    ScaleRaiseCounter = 0;
    const double share = std::clamp(headroom / DesiredFrameTime, ScaleHeadroomClampMin, ScaleHeadroomClampMax);
    // Maps the clamped headroom share to 0 to 1, so more spare time gives a larger raise.
    const double t = (share - ScaleHeadroomClampMin) / (ScaleHeadroomClampMax - ScaleHeadroomClampMin);
    const double raise = ScaleIncreaseBasis * (ScaleIncreaseSmallFactor + (ScaleIncreaseBigFactor - ScaleIncreaseSmallFactor) * t);
    CurrentScaleFactor = Clamp01(CurrentScaleFactor + static_cast<float>(raise));
    SetNewScale();
}

void DynamicResolution::OnStart()
{
    if (engine::FrameTimings::CpuTimerFrequency() == 0 || engine::FrameTimings::GpuTimerFrequency() == 0) {
        SystemEnabled = false;
        PlatformSupported = false;   // for good: Enable() has no effect from now on
        engine::Log::Info("dynamic resolution: off, this device has no frame timing");
    } else {
        engine::Log::Info("dynamic resolution: on at " + std::to_string(static_cast<int>(DesiredFrameRate)) + " fps");
    }
    // Only its reader makes the renderer time its frames.
    engine::FrameTimings::SetGpuTimingWanted(SystemEnabled);
    // Set even without timing support; SystemEnabled is what keeps Step idle then.
    CanUpdate = true;
}

void DynamicResolution::OnDestroy()
{
    engine::FrameTimings::SetGpuTimingWanted(false);
    if (SystemEnabled) ResetScale();
}

} // namespace Tessmark::Porting
