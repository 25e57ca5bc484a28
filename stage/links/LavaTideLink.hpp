#pragma once
// The stage's lava tide as the stage and the levels see it, and the canvas's lava hint it raises.
// The enemies folder builds the tide and puts it on the stage template; the canvas fills the hint.
#include "foundation/links/Hook.hpp"

class Level;

class ILavaTide {
public:
    virtual ~ILavaTide() = default;
    // Aligns the lava with a level that holds a lava marker; the same level twice does nothing.
    virtual void Init(Level& level) = 0;
    // Switched on and past its first wait.
    virtual bool IsLavaActive() const = 0;
    // Switched on at all (the lava may still be waiting below the view).
    virtual bool IsTideOn() const = 0;
    // World y of the lava's surface.
    virtual float SurfaceHeight() const = 0;
};

namespace LavaTideLink {

struct Hooks {
    // The canvas's hint that lava lies below: shown (true) or hidden (false).
    Hook<void(bool shown)> showLavaHint{"LavaTideLink.showLavaHint", LinkOwner::kUi};
};
Hooks& Get();
void Reset();

} // namespace LavaTideLink
