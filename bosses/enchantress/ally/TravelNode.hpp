#pragma once
// One move of the ally's route down the tower: run along a platform, jump a gap, drop through a
// platform, ride the owl across, or wait. The ally owns a short list of them and carries out the
// first one each step.
#include "engine/core/Math.hpp"
#include "levelgen/Level.hpp"

struct TravelNode {
    enum class PathType { Fall = 0, Jump = 1, Fly = 2, Run = 3, Fly_RubberBand = 4, Wait = 5 };
    static constexpr const char* PathTypeName(PathType type)
    {
        constexpr const char* kNames[] = {"Fall", "Jump", "Fly", "Run", "Fly_RubberBand", "Wait"};
        return kNames[static_cast<int>(type)];
    }

    PathType Type = PathType::Wait;
    engine::Vec3 Start{};
    engine::Vec3 End{};
    Level::TOD_PLATFORM StartPlatform;
    Level::TOD_PLATFORM EndPlatform;
    bool Started = false;
    bool AlwaysStart = false;
    bool CheckAllNodesToStart = false;
    bool AbleToTravelBelowEnchantress = false;
    bool StartOwl = false;
    float WaitTime = 0.0f;   // seconds
    bool PlayDustParticlesAtEnd = true;

    // The landing lies above the enchantress's head (unless allowed below) and on screen.
    bool AbleToGoToEndPoint() const;
    void Debug() const {}
};
