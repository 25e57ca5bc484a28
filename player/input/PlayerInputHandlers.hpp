#pragma once
// The hero's press handlers the input service calls (the hero implements them).
class IPlayerInputHandlers {
public:
    virtual ~IPlayerInputHandlers() = default;
    virtual void ActionPressedDown() = 0;
    virtual void ActionReleased() = 0;
    virtual void RelicPressedDown() = 0;
    virtual void OnJumpInput() = 0;
    virtual void DirectionUp() = 0;
    virtual void DirectionDown() = 0;
    virtual void DirectionLeft() = 0;
    virtual void DirectionRight() = 0;
};
