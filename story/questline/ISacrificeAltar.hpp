#pragma once
// What the companion standing in a sacrifice room asks of that room's altar: its answers for the
// companion's line and the parts of the exit with the key. The altar fills it in and hands itself to
// the companions of its room through CompanionLink.
#include <functional>

#include "engine/core/Math.hpp"

class Level;

class ISacrificeAltar {
public:
    virtual ~ISacrificeAltar() = default;
    virtual Level* AltarLevel() const = 0;
    virtual engine::Vec3 AltarPosition() const = 0;
    virtual bool HasTakenSacrifice() const = 0;
    // The hero carries nothing the altar accepts.
    virtual bool SaysNothingToOffer() const = 0;
    virtual void RaiseIntruderAlarm() = 0;
    virtual void CloseTopDoor() = 0;
    virtual void SwitchOnExplosion() = 0;

    // Filled by the hub: the altar (or none, when it goes) becomes the one of its room's companions.
    static inline std::function<void(Level& room, ISacrificeAltar* altar)> CompanionLink;
};
