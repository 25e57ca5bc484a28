#pragma once
// The super skeleton's states: the shared base (timers, exit clean-up, cool-downs, the dig under it,
// hits and the refused death), the bone pile and rise, the idle choice and the jump cycle, the
// lantern moves (the super slam, the flame throw and the bullet hell), the defeat, the laugh and the
// escape, and the talk.
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bosses/genie_superskeleton/superskeleton/SuperSkeleton.hpp"
#include "bosses/genie_superskeleton/superskeleton/SuperSkeletonProjectile.hpp"
#include "bosses/genie_superskeleton/shared/GenericLightningImpact.hpp"
#include "foundation/anim/State.hpp"

namespace Enemies::Super_Skeleton {

class SuperSkeleton::SuperSkeletonState : public State {
public:
    explicit SuperSkeletonState(SuperSkeleton& owner) : superSkeleton(&owner) {}

    // The short type name ("Idle"); the key is the full name.
    virtual std::string_view Name() const = 0;
    std::string GetKey() const { return Rules::StateKey(Name()); }
    template <class T>
    static std::string GetStateKey()
    {
        return Rules::StateKey(T::kName);
    }
    std::string ToString() const override { return GetKey(); }
    template <class T>
    T* GetState() const;
    template <class T>
    void ChangeState();

    void OnStateEnter() override;
    void OnStateExit() override;
    void OnFixedUpdate() override;
    virtual void OnUnpausedUnfrozenFixedUpdate();
    virtual void OnUnpausedFixedUpdate() {}
    virtual bool IsMoveStartState() const { return false; }
    virtual bool CanDoMove() const;
    // A lantern move's rest before it is offered again; other states never wait.
    int GetDelaySeconds() const;
    virtual int GetAssociatedTier() const { return 0; }
    virtual void OnReset() {}
    virtual void OnHit(Enemy::TakeHitData* data);
    virtual void OnStartDialogueLine(const std::string& /*term*/) {}

    int GetStateTimerFrames() const { return timerFrames; }
    float GetStateTimeSeconds() const { return timerSeconds; }
    bool HasEnteredStateBefore() const { return hasEnteredStateBefore; }
    bool IsAssociatedTier() const;
    float GetSecondsSince() const;
    bool IsPlayerInRange(float range) const;
    void FacePlayer(bool towards);
    void MaintainConstantHorizontalVelocity();
    void StopMaintainConstantHorizontalVelocity() { maintainConstantHorizontalVelocity = false; }
    // Digs the dirt under the skeleton; digBlocked when the dig met magic dirt.
    void DigBelow(Vazovi::DigData& digData, bool& digBlocked);
    void OnDie(Enemy::DeathData* data);

    SuperSkeleton* superSkeleton = nullptr;
    int timerFrames = 0;
    float timerSeconds = 0.0f;
    bool maintainConstantHorizontalVelocity = false;
    float velXStore = 0.0f;
    int frameLastExitedState = -1000;
    bool hasEnteredStateBefore = false;

protected:
    // The state's own step, after the timers (paused while the enemy framework holds the enemy).
    virtual void Step() {}
    Enemy& E() const { return *superSkeleton->enemy; }
    SuperSkeletonAnimation& Anim() const { return superSkeleton->animation; }
    void SetVelocity(engine::Vec2 v) const;
    engine::Vec2 Velocity() const;
    bool AnimFinished() const;
    // The hero at rest, invincible and without input under the talk's lock (the maze's rise and the talk).
    static void LockHero();
};

template <class T>
T* SuperSkeleton::SuperSkeletonState::GetState() const
{
    StateMachine* machine = superSkeleton ? superSkeleton->stateMachine.get() : nullptr;
    State* s = machine ? machine->GetState(GetStateKey<T>()) : nullptr;
    return dynamic_cast<T*>(s);
}

template <class T>
void SuperSkeleton::SuperSkeletonState::ChangeState()
{
    if (superSkeleton && superSkeleton->stateMachine) superSkeleton->stateMachine->ChangeState(GetStateKey<T>());
}

#define BM_SUPER_SKELETON_STATE(NAME)                                                                                  \
public:                                                                                                                \
    static constexpr std::string_view kName = #NAME;                                                                   \
    using SuperSkeletonState::SuperSkeletonState;                                                                      \
    std::string_view Name() const override { return kName; }

class SuperSkeleton::Crumble final : public SuperSkeletonState {
    BM_SUPER_SKELETON_STATE(Crumble)
    static constexpr int kPileFrame = 12;
    explicit Crumble(SuperSkeleton& owner, bool bindHooks);
    void OnStateEnter() override;

protected:
    void Step() override;
};

class SuperSkeleton::BonePile final : public SuperSkeletonState {
    BM_SUPER_SKELETON_STATE(BonePile)
    void OnStateEnter() override;
    void OnReset() override { isAggroed = false; }
    bool isAggroed = false;
    bool hasRisenOnce = false;

protected:
    void Step() override;
};

class SuperSkeleton::RiseTele final : public SuperSkeletonState {
    BM_SUPER_SKELETON_STATE(RiseTele)
    static constexpr float kSeconds = 0.25f;
    void OnStateEnter() override;

protected:
    void Step() override;
};

class SuperSkeleton::Rise final : public SuperSkeletonState {
    BM_SUPER_SKELETON_STATE(Rise)
    static constexpr int kForegroundFrame = 5;
    static constexpr int kHarmlessFrame = 10;
    static constexpr int kLockHeroStep = 5;
    explicit Rise(SuperSkeleton& owner, bool bindHooks);
    void OnStateEnter() override;
    void OnStateExit() override;
    bool hasRisenOnce = false;
    bool willTalkToPlayer = false;

protected:
    void Step() override;
};

class SuperSkeleton::Idle final : public SuperSkeletonState {
    BM_SUPER_SKELETON_STATE(Idle)
    static constexpr float kChooseAfterSeconds = 0.25f;
    void OnStateEnter() override;
    // The key chosen on this visit, empty before the choice.
    std::string chosenKey;

protected:
    void Step() override;
};

class SuperSkeleton::JumpPrep final : public SuperSkeletonState {
    BM_SUPER_SKELETON_STATE(JumpPrep)
    void OnStateEnter() override;

protected:
    void Step() override;
};

class SuperSkeleton::Jump final : public SuperSkeletonState {
    BM_SUPER_SKELETON_STATE(Jump)
    void OnStateEnter() override;
    void OnReset() override
    {
        jumpCount = 0;
        lastJumpWasBackwards = false;
    }
    int jumpCount = 0;
    bool lastJumpWasBackwards = false;

protected:
    void Step() override;
};

class SuperSkeleton::Fall final : public SuperSkeletonState {
    BM_SUPER_SKELETON_STATE(Fall)
    void OnStateEnter() override;
    void OnStateExit() override;
    bool hasDug = false;
    bool groundedOnEntry = false;

protected:
    void Step() override;
};

class SuperSkeleton::Land final : public SuperSkeletonState {
    BM_SUPER_SKELETON_STATE(Land)
    void OnStateEnter() override;

protected:
    void Step() override;
};

// The talk: the hero stopped and facing it, one of the nine dialogues in the box (over the skeleton
// or under it), and on its close the fight, the laugh or the death.
class SuperSkeleton::TalkToPlayer final : public SuperSkeletonState {
    BM_SUPER_SKELETON_STATE(TalkToPlayer)
    static constexpr int kJudderEveryFrames = 50;
    static constexpr std::string_view kUnleashLaughLine = "Dialogues/POTD_SUPER_SKELETON_UNLEASH_LINE_3";
    void OnStateEnter() override;
    void OnStateExit() override;
    void OnStartDialogueLine(const std::string& term) override;
    bool doJudders = false;
    // A talk without its dialogue or box ends on its first step.
    bool skipTalk = false;
    // Counts the talks, so a close or a slide from an earlier one is not taken for this one's.
    int talkCount = 0;

protected:
    void Step() override;

private:
    void OpenDialogue();
    void OnDialogueClose();
    bool IsCurrentTalk(int talk) const;
};

// The escape: a leap away from the hero, through the floor and out of the picture.
class SuperSkeleton::JumpOffscreen final : public SuperSkeletonState {
    BM_SUPER_SKELETON_STATE(JumpOffscreen)
    static constexpr float kLeapSpeedX = 120.0f;
    static constexpr float kLeapSpeedY = 360.0f;
    static constexpr float kGoneBelowScreen = 200.0f;
    void OnStateEnter() override;
    bool hasSetSortingLayer = false;

protected:
    void Step() override;
};

class SuperSkeleton::Laugh final : public SuperSkeletonState {
    BM_SUPER_SKELETON_STATE(Laugh)
    static constexpr float kSeconds = 1.0f;
    void OnStateEnter() override;

protected:
    void Step() override;
};

// The beaten skeleton is thrown back under a lightning strike; the defeat event comes 50 steps in.
class SuperSkeleton::DefeatRecoil final : public SuperSkeletonState {
    BM_SUPER_SKELETON_STATE(DefeatRecoil)
    static constexpr int kDefeatEventStep = 50;
    static constexpr float kRecoilSpeedX = 500.0f;
    static constexpr float kRecoilSpeedY = 250.0f;
    static constexpr std::string_view kFlashColour = "069BE5";
    void OnStateEnter() override;
    void OnUnpausedFixedUpdate() override;
    engine::Handle<GenericLightningImpact> lightning;
    int timer = 0;
    float velX = 0.0f;
};

// Explosions, ten gem showers 12 steps apart, a buff and the removal.
class SuperSkeleton::Die final : public SuperSkeletonState {
    BM_SUPER_SKELETON_STATE(Die)
    static constexpr int kNumGemSpawns = 10;
    static constexpr int kGemEveryFrames = 12;
    void OnStateEnter() override;
    void OnUnpausedFixedUpdate() override;
    int numGemSpawns = 0;
    int dieTimerFrames = 0;
    bool hasFinished = false;
};

class SuperSkeleton::SuperSlamJumpTele final : public SuperSkeletonState {
    BM_SUPER_SKELETON_STATE(SuperSlamJumpTele)
    static constexpr float kSeconds = 0.5f;
    bool IsMoveStartState() const override { return true; }
    int GetAssociatedTier() const override { return Rules::TIER_FOR_SUPER_SLAM; }
    bool CanDoMove() const override;
    void OnStateEnter() override;

protected:
    void Step() override;
};

class SuperSkeleton::SuperSlamJump final : public SuperSkeletonState {
    BM_SUPER_SKELETON_STATE(SuperSlamJump)
    void OnStateEnter() override;

protected:
    void Step() override;
};

class SuperSkeleton::SuperSlamFallTele final : public SuperSkeletonState {
    BM_SUPER_SKELETON_STATE(SuperSlamFallTele)
    static constexpr float kShakeSeconds = 0.5f;
    static constexpr float kHangSeconds = 0.7f;
    void OnStateEnter() override;

protected:
    void Step() override;
};

class SuperSkeleton::SuperSlamFall final : public SuperSkeletonState {
    BM_SUPER_SKELETON_STATE(SuperSlamFall)
    static constexpr float kFallSpeed = 400.0f;
    void OnStateEnter() override;

protected:
    void Step() override;
};

class SuperSkeleton::SuperSlamLand final : public SuperSkeletonState {
    BM_SUPER_SKELETON_STATE(SuperSlamLand)
    void OnStateEnter() override;
    Rules::SlamLandClock clock;
    int pairsStarted = 0;

protected:
    void Step() override;

private:
    bool SpawnPair();
};

// The flame throw: swing the lantern and lob a row of flames onto one marked set of spots, one
// after the other from one side to the other.
class SuperSkeleton::ThrowProjectilesTele final : public SuperSkeletonState {
    BM_SUPER_SKELETON_STATE(ThrowProjectilesTele)
    static constexpr int MIN_TARGETS_IN_SET = 2;
    static constexpr float kSeconds = 0.5f;
    bool IsMoveStartState() const override { return true; }
    int GetAssociatedTier() const override { return Rules::TIER_FOR_THROW_PROJECTILE; }
    bool CanDoMove() const override;
    void OnStateEnter() override;

protected:
    void Step() override;
};

class SuperSkeleton::ThrowProjectiles final : public SuperSkeletonState {
    BM_SUPER_SKELETON_STATE(ThrowProjectiles)
    static constexpr int kThrowEveryFrames = 5;
    static constexpr int kLeaveAfterFrames = 50;
    // The valid targets of each set of marked spots, by priority; recomputed on each call so dug or
    // filled ground counts.
    static std::map<int, std::vector<SuperSkeletonProjectile::Target>> GetAvailableTargetSetsDict(const SuperSkeleton& skeleton);
    void OnStateEnter() override;
    std::deque<SuperSkeletonProjectile::Target> targetQueue;
    int leaveTimerFrames = 0;

protected:
    void Step() override;
};

// The bullet hell: raise the lantern, darken the room and send the bullet origin to the spot farthest
// from the hero, then go back to jumping while it fires.
class SuperSkeleton::BulletHellTel final : public SuperSkeletonState {
    BM_SUPER_SKELETON_STATE(BulletHellTel)
    static constexpr float kSeconds = 0.75f;
    bool IsMoveStartState() const override { return true; }
    int GetAssociatedTier() const override { return Rules::TIER_FOR_BULLET_HELL; }
    bool CanDoMove() const override;
    void OnStateEnter() override;

protected:
    void Step() override;
};

class SuperSkeleton::BulletHell final : public SuperSkeletonState {
    BM_SUPER_SKELETON_STATE(BulletHell)
    static constexpr float kSeconds = 0.75f;
    static constexpr int kDarkenStep = 6;
    static constexpr int kSpawnStep = 10;
    void OnStateEnter() override;
    void SpawnBulletHell();
    void OnOriginDisappear();

protected:
    void Step() override;
};

#undef BM_SUPER_SKELETON_STATE

} // namespace Enemies::Super_Skeleton
