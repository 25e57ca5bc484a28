#pragma once
// The genie boss room keeps the genie's environment state machine on its level. While the room
// is awake and built, the machine's current state, when it is the environment state, gets the
// room's fixed steps.
class IGenieBossEnvironmentState {
public:
    virtual ~IGenieBossEnvironmentState() = default;
    virtual void CallFixedUpdateEvents(float deltaTime) = 0;
};
