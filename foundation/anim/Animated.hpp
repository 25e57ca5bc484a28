#pragma once
// The game's own frame animator: named sprite animations stepped once per fixed step, plus the
// object's logical state (one unique int state and any number of additive ones, each with a step
// timer) and the callbacks other code hangs on ends, frames, animation timers and state timers.
//
// Within one step callbacks run in this order: additive-state timers, the unique state's timer,
// frame callbacks (in index order), the end callback, the animation-timer callback. Every timer is
// tested after its increase, so something started outside the step is first seen at value 1.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/render/Sprite.hpp"
#include "foundation/anim/AnimCallback.hpp"

namespace engine {
class SpriteRenderer;
class UiImage;
struct AnimationClip;
}

class TimeScaleBypass;

class Animated : public engine::Component {
public:
    struct ANIMATION {
        std::string name;
        int stateID = -1;          // unique state entered when started by a new name; negative: none
        float fps = 30.0f;
        bool destroyOnEnd = false;
        int lifetime = 0;          // seconds; 1 or more destroys the object once the frame time exceeds it
        bool loop = true;
        std::string nextAnimation{};
        std::vector<engine::SpritePtr> sprites{};
        AnimCallback m_EndOfAnimationDelegate{};
        std::map<int, AnimCallback> m_FrameDelegates{};
        std::map<int, AnimCallback> m_TimerDelegates{};

        int FrameCount() const { return static_cast<int>(sprites.size()); }
        // A record from the animation library's clip (name, frames, fps, loop, next).
        static ANIMATION FromClip(const engine::AnimationClip& clip);
    };
    using AnimationPtr = std::shared_ptr<ANIMATION>;

    struct STATE {
        int id = 0;
        int timer = 0;
    };

    struct ANIMATION_SWAP {
        std::string name;
        std::vector<AnimationPtr> swaps;
        AnimationPtr original_save;   // the record that stood in the list before the first swap
    };

    Animated() = default;
    explicit Animated(std::vector<ANIMATION> animations);

    // Authoring: appends a record (the first one added becomes current).
    ANIMATION& AddAnimation(ANIMATION animation);
    // Appends a record built from the animation library's clip of that name (placeholder when missing).
    ANIMATION& AddAnimationFromLibrary(std::string_view clipName);
    void AddAnimationSwap(ANIMATION_SWAP swap) { m_AnimationSwaps.push_back(std::move(swap)); }
    std::vector<ANIMATION_SWAP>& AnimationSwaps() { return m_AnimationSwaps; }
    const std::vector<AnimationPtr>& Animations() const { return m_Animations; }
    void SetPoolObject(bool pooled) { m_PoolObject = pooled; }
    bool IsPoolObject() const { return m_PoolObject; }
    void SetIgnoreGameSpeed(bool ignore) { m_IgnoreGameSpeed = ignore; }
    // While the world is frozen the fixed steps stop; from now on the animator keeps stepping
    // through that bypass instead, on real time, in whole steps of the fixed length (so frame,
    // state and animation-timer callbacks count the same steps as unfrozen). Disabling the bypass
    // stops it again. A frame that already ran a fixed step of this animator adds no bypass step.
    void StepThroughFreezes(TimeScaleBypass& bypass);
    // The real seconds of one frame of a freeze (exposed for the bypass and tests).
    void AdvanceThroughFreeze(float realSeconds);
    // The real time one fixed step stands for at the current time scale (0 while time stands).
    static double RealSecondsPerFixedStep();

    void Initialise();
    bool Initialised() const { return m_Initialised; }

    // No callback runs here; frame 0's callback runs in the next step.
    void PlayAnimation(std::string_view name, bool restart = false);
    void SetCurrentAnimation(std::string_view name);
    bool HasAnimation(std::string_view name) const;
    // The first record with the name, or the first record of the list when none has it.
    ANIMATION* GetAnimation(std::string_view name) const;
    std::string GetCurrentAnimation();
    // Reads the current record (initialising first).
    ANIMATION& CurrentAnimation();
    // Replaces the current record directly, without any reset.
    void SetCurrentAnimationRecord(AnimationPtr record);

    void StopCurrentAnimation() { m_Stopped = true; }
    void ContinueCurrentAnimation() { m_Stopped = false; }
    int GetCurrentFrame() const { return m_CurrentFrame; }
    // forceFrameCouneTime >= 0 sets the frame time; otherwise it follows the frame index.
    void SetCurrentFrame(int frame, float forceFrameCouneTime = -1.0f);
    void UpdateFrameInstantly();
    engine::SpriteRenderer* GetSpriteRenderer() const { return m_Sr; }
    // Draws the frames on another object's renderer (a child that moves on its own).
    void SetSpriteRenderer(engine::SpriteRenderer* renderer) { m_Sr = renderer; }
    engine::UiImage* GetImage() const { return m_Image; }

    void SetState(int id, bool additive = false);
    // Stopping the unique state is refused with a warning.
    void StopState(int id);
    void StopAllAdditiveStates(const std::vector<int>* exceptions);
    int GetCurrentUniqueState() const { return m_CurrentUniqueState.id; }
    bool IsState(int id) const;
    // Negative or the unique id: the unique timer; an additive state: its timer; otherwise -1.
    int GetStateTimer(int id) const;
    void SetUniqueStateTimer(int id, int timer);
    // Active additive states in the order the step walks them.
    std::vector<STATE> CurrentAdditiveStates() const;

    // Delegates go on every record with the name; an unknown name does nothing.
    void SetEndOfAnimDelegate(std::string_view animation, AnimCallback::Fn callback);
    void SetAnimFrameDelegate(std::string_view animation, int frame, AnimCallback::Fn callback);
    void SetAnimTimerDelegate(std::string_view animation, int timer, AnimCallback::Fn callback);
    // Belongs to the component, not to an animation.
    void SetStateTimerDelegate(int state, int timer, AnimCallback::Fn callback);

    // One step. A negative deltaTime takes the engine's step time; 0 or more is the step length.
    void FixedUpdateStep(float deltaTime = -1.0f);
    void SwapAnimation(std::string_view animName, bool on, int indexSwap);

    float FrameCountTime() const { return m_FrameCountTime; }
    bool Stopped() const { return m_Stopped; }
    bool HasFinished() const { return m_HasFinished; }
    int AnimationTimer() const { return m_AnimationTimer; }
    int AnimationTimerWithResetOnStart() const { return m_AnimationTimerWithResetOnStart; }
    int CurrentFrameUnwrapped() const { return m_CurrentFrameUnwrapped; }

    // How the warning text learns whether an object is a level root (the level code installs it).
    static void SetLevelObjectTest(std::function<bool(const engine::SceneObject&)> isLevel);

    static constexpr int kMaxAdditiveCallbacksPerStep = 16;

protected:
    void OnAwake() override;
    void OnEnable() override;
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    // Additive states kept in slots that are reused last-freed first, walked in slot order.
    struct AdditiveSlot {
        STATE state;
        bool used = false;
    };

    void EnsureInitialised()
    {
        if (!m_Initialised) Initialise();
    }
    void FindRenderers();
    void ShowSprite(int index, bool onBoth);
    const STATE* FindAdditive(int id) const;
    STATE* FindAdditive(int id);
    void RunStateCallback(int id, int timer);
    std::string ObjectNameForLog() const;

    // Links
    engine::SpriteRenderer* m_Sr = nullptr;
    engine::UiImage* m_Image = nullptr;

    // Authored
    std::vector<AnimationPtr> m_Animations;
    std::vector<ANIMATION_SWAP> m_AnimationSwaps;
    bool m_PoolObject = false;
    bool m_IgnoreGameSpeed = false;

    // State
    AnimationPtr m_CurrentAnimation;
    float m_FrameCountTime = 0.0f;
    int m_CurrentFrame = 0;
    int m_CurrentFrameUnwrapped = 0;
    bool m_Stopped = false;
    bool m_HasFinished = false;
    bool m_Initialised = false;
    std::map<int, std::map<int, AnimCallback>> m_StatesWithDelegates;
    STATE m_CurrentUniqueState;
    std::vector<AdditiveSlot> m_AdditiveSlots;
    std::vector<int> m_FreeSlots;
    int m_AdditiveCount = 0;
    std::array<int, kMaxAdditiveCallbacksPerStep> m_CurrentAdditiveStatesToInvoke{};

    // Stepping through freezes: real seconds not yet turned into a step, and the frame of the
    // last fixed step (no bypass step on top of it).
    float m_FreezeSeconds = 0.0f;
    uint64_t m_LastFixedStepFrame = ~uint64_t{0};

    // Timers
    int m_AnimationTimer = 0;
    int m_AnimationTimerWithResetOnStart = 0;
};
