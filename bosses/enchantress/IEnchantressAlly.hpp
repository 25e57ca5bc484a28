#pragma once
// What the enchantress's fight asks of the hero's shield-bearing ally: a block platform to attack,
// the block target her arm punches at, and the push against the shield. The ally registers itself
// while it exists; until it does the fight never starts a shield attack, and every caller checks.
#include <vector>

#include "engine/core/Math.hpp"
#include "levelgen/Level.hpp"

namespace engine {
class SceneObject;
}

class IEnchantressAlly {
public:
    virtual ~IEnchantressAlly() = default;

    static IEnchantressAlly* Instance() { return s_Instance; }
    static void SetInstance(IEnchantressAlly* ally) { s_Instance = ally; }

    struct BlockOffer {
        bool ok = false;
        std::vector<Level::TOD_PLATFORM> platforms;
    };

    // The developer's jump mode: the fight holds still while it is on.
    virtual bool IsInDebugJumpMode() const { return false; }
    virtual BlockOffer CanStartScheduledBlock() = 0;
    virtual void StartScheduledBlock(const Level::TOD_PLATFORM& platform) = 0;
    // The point a shield attack's arm follows and pushes at; none before a block starts.
    virtual engine::SceneObject* BlockTarget() = 0;
    virtual bool ReadyForBlock() const = 0;
    virtual void EndBlock() = 0;
    virtual engine::Vec3 Position() const = 0;
    virtual void SetBlockSlidePos(engine::Vec3 position) = 0;
    virtual bool ShouldDigDuringBlock() const = 0;
    virtual bool ShouldStopBlockEarly() const = 0;
    virtual void SpawnSlideBackParticle() = 0;

private:
    static inline IEnchantressAlly* s_Instance = nullptr;
};
