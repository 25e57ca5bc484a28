#pragma once
// A figure companion's short reactions to what happens to the hero: it cheers, cries, laughs,
// twirls, throws up its arms, and makes an entrance when summoned. Each is triggered from outside
// with a chance, never beside an action, and only while the companion is on screen.
#include <memory>
#include <vector>

#include "gear/Familiar.hpp"

class FlyingFamiliar;

class AmiiboReaction {
public:
    using Kind = Familiar::Reaction;
    explicit AmiiboReaction(FlyingFamiliar& owner) : familiar(&owner) {}
    virtual ~AmiiboReaction() = default;
    virtual Kind GetKind() const = 0;
    virtual const char* GetAnimName() const = 0;
    virtual void OnStart() {}
    virtual int GetMaxAnimLoops() const { return 3; }
    virtual bool AdditionalContinueCondition() const { return false; }
    virtual float GetAnimDelay() const { return 0.0f; }
    virtual void OnPlayAnim() {}
    virtual bool IsAllowed() const { return true; }

    void Start();
    void Stop();
    // The routine as steps: the delay (fixed steps, not while paused), then the animation's
    // frames (rendered frames); both end the reaction when it is over.
    void StepDelay();
    void StepAnim();
    bool Running() const { return m_Running; }
    bool Playing() const { return m_Running && m_Playing; }

    FlyingFamiliar* familiar = nullptr;
    int loopCount = 0;
    float delayLeft = 0.0f;

private:
    void Play();
    bool m_Running = false;
    bool m_Playing = false;
};

std::vector<std::unique_ptr<AmiiboReaction>> MakeAmiiboReactions(FlyingFamiliar& owner);
