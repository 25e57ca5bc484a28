#pragma once
// The hero's press handlers the input service calls (the hero implements them), and the few things
// the touch gestures ask of the hero. The questions' bodies answer for a hero that cannot say.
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

    // Up or down does something now (the context buttons would show).
    virtual bool VirtualUpUsable() const { return false; }
    virtual bool VirtualDownUsable() const { return false; }
    // The feet find no ground.
    virtual bool IsAirborne() const { return false; }
    virtual bool IsPlayingAttack() const { return false; }
    virtual bool IsFacingRight() const { return true; }
};
