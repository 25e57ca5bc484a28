#pragma once
// Keeps the GPU frame time inside the frame budget by scaling the offscreen target: drops the scale
// at once when a frame went over or the GPU time grows faster than the headroom, raises it in small
// steps after a long run of comfortable frames.
#include <cstdint>

#include "engine/core/Object.hpp"
#include "engine/core/Platform.hpp"

namespace Tessmark::Porting {

class DynamicResolution : public engine::Component {
public:
    // Shared by every controller.
    static inline double DesiredFrameRate = 60.0;
    static inline double DesiredFrameTime = 1000.0 / 60.0;
    static inline float MinScaleFactor = 0.75f;
    static inline float MaxScaleFactor = 1.0f;
    static inline float CurrentScaleFactor = 1.0f;
    static inline bool CanUpdate = false;
    static inline bool SystemEnabled = true;
    static inline bool PlatformSupported = true;

    static constexpr uint32_t ScaleRaiseCounterLimit = 360;
    static constexpr uint32_t ScaleRaiseCounterBigIncrement = 10;
    static constexpr uint32_t ScaleRaiseCounterSmallIncrement = 3;
    static constexpr double HeadroomThreshold = 0.06;
    static constexpr double DeltaThreshold = 0.035;
    static constexpr double ScaleIncreaseBasis = 0.035;
    static constexpr double ScaleIncreaseSmallFactor = 0.25;
    static constexpr double ScaleIncreaseBigFactor = 1.0;
    static constexpr double ScaleHeadroomClampMin = 0.1;
    static constexpr double ScaleHeadroomClampMax = 0.5;
    static constexpr uint32_t NumFrameTimings = 1;

    static void Enable();
    static void Disable();
    static bool IsSupportedOnPlatform() { return PlatformSupported; }
    static bool IsEnabled() { return SystemEnabled; }
    static double GetTargetFramerate() { return DesiredFrameRate; }
    static void SetTargetFramerate(double target);
    static void SetTargetFramerate(double target, float minScale, float maxScale);
    static void ResetScale();
    // Puts every shared setting back to its start value (tests; a fresh program has them).
    static void ResetSharedState();

    void SetNewScale();
    void GetFrameStats();
    // One control step; the component's frame moment runs it.
    void Step();

    uint32_t FrameCount = 0;
    engine::FrameTiming FrameTimings[NumFrameTimings];
    double GPUFrameTime = 0.0;
    double GPUTimeDelta = 0.0;
    uint32_t ScaleRaiseCounter = 0;

protected:
    void OnStart() override;
    void OnUpdate() override { Step(); }
    void OnDestroy() override;
};

} // namespace Tessmark::Porting
