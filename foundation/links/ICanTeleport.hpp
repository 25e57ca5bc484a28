#pragma once
// An object that may pass through portals; falling debris switches it off while its colliders are off.
class ICanTeleport {
public:
    virtual ~ICanTeleport() = default;
    virtual void SetCanTeleport(bool canTeleport) = 0;
    virtual bool CanTeleport() const = 0;
};
