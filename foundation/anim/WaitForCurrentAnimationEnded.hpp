#pragma once
// A routine wait that ends once the animator has finished its current animation. Created after the
// animation has already ended, it ends at once (the flag clears only when an animation starts).
#include "engine/core/Routine.hpp"
#include "foundation/anim/Animated.hpp"

class WaitForCurrentAnimationEnded : public engine::CustomWait {
public:
    explicit WaitForCurrentAnimationEnded(Animated& anim) : m_Anim(&anim) {}
    // A destroyed animator ends the wait.
    bool KeepWaiting() override
    {
        Animated* a = m_Anim.Get();
        return a && !a->HasFinished();
    }

private:
    engine::Handle<Animated> m_Anim;
};
