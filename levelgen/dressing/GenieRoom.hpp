#pragma once
// The genie boss room keeps the genie's environment state machine on its level. While the room
// is awake and built, the machine's current state, when it is the environment state, gets the
// room's fixed steps.
#include <functional>

class Level;

class IGenieBossEnvironmentState {
public:
    virtual ~IGenieBossEnvironmentState() = default;
    virtual void CallFixedUpdateEvents(float deltaTime) = 0;
};

namespace GenieRoomHooks {
// The genie's cloud blocks over a room's bottom exit take a longer warning (increased) or their
// usual one; the clouds fill it in. Empty: the room has no clouds to tell.
inline std::function<void(Level&, bool)>& SetCrumbleTimeToBlocksAtBottom()
{
    static std::function<void(Level&, bool)> s_Hook;
    return s_Hook;
}
} // namespace GenieRoomHooks
