#pragma once
// An object the fishing rod can hang on its line and throw back to the hero. The rod only calls
// OnStartFishingRod when it hooks the object and OnEndFishingRod when it throws it; the object
// calls the rest itself. HookableToFishingRodExtension holds the shared bodies implementers call.
class IHookableToFishingRod {
public:
    virtual ~IHookableToFishingRod() = default;
    virtual bool AttachedToFishingRod() const = 0;
    virtual void SetAttachedToFishingRod(bool attached) = 0;
    virtual bool WaitingForNoOverlapState() const = 0;
    virtual void SetWaitingForNoOverlapStateFlag(bool waiting) = 0;
    virtual void FishingRodReset() = 0;
    virtual void SetCollidersForFishingRod(bool enabled) = 0;
    virtual void SetWaitingForNoOverlapState(bool on) = 0;
    virtual void OnStartFishingRod() = 0;
    virtual void OnEndFishingRod() = 0;
};

namespace HookableToFishingRodExtension {

// Ends an attachment, then ends the wait for no overlap.
inline void FishingRodReset_base(IHookableToFishingRod& o)
{
    if (o.AttachedToFishingRod()) o.OnEndFishingRod();
    if (o.WaitingForNoOverlapState()) o.SetWaitingForNoOverlapState(false);
}

// While waiting, the solid colliders stay off so a thrown catch cannot stick inside a wall.
// The reset a pooled object runs when it is taken out again: whatever hook or wait it was put away
// in is forgotten and its solid colliders come back. It never places or throws the object, so a
// catch pooled while hooked is not thrown at the hero on its next use.
inline void FishingRodEnableReset_base(IHookableToFishingRod& o)
{
    if (!o.AttachedToFishingRod() && !o.WaitingForNoOverlapState()) return;
    o.SetAttachedToFishingRod(false);
    o.SetWaitingForNoOverlapStateFlag(false);
    o.SetCollidersForFishingRod(true);
}

inline void SetWaitingForNoOverlapState_base(IHookableToFishingRod& o, bool on)
{
    o.SetWaitingForNoOverlapStateFlag(on);
    o.SetCollidersForFishingRod(!on);
}

inline void OnStartFishingRod_base(IHookableToFishingRod& o)
{
    o.SetAttachedToFishingRod(true);
    o.SetCollidersForFishingRod(false);
}

inline void OnEndFishingRod_base(IHookableToFishingRod& o)
{
    o.SetAttachedToFishingRod(false);
    o.SetWaitingForNoOverlapState(true);
}

}   // namespace HookableToFishingRodExtension
