#pragma once
// What a figure companion does to keep itself busy: every so often it picks one of its actions,
// chooses a target in the stage, flies there, plays an animation there a number of times or for a
// while, and comes back to the hero. The actions are cosmetic; what a target does when a companion
// arrives or leaves is the target's own.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/assets/CharacterCatalogue.hpp"
#include "foundation/links/FamiliarTarget.hpp"

class FlyingFamiliar;
namespace engine {
class Collider;
}

class AmiiboAction {
public:
    static constexpr float AMIIBO_MOVE_SPEED = 0.03f;
    static constexpr float MIN_AMIIBO_MOVE_DIST = 1.8f;

    explicit AmiiboAction(FlyingFamiliar& owner) : familiar(&owner) {}
    virtual ~AmiiboAction() = default;
    virtual const char* Name() const = 0;

    // The slots, in order, with their base answers.
    virtual void Start();
    virtual float GetRange() const = 0;
    // A fresh chance draw on every test.
    virtual bool AvailableCondition() = 0;
    virtual FamiliarTargets::TargetList GetTargets() = 0;
    virtual void OnReachTarget() {}
    virtual const char* GetAnimNameAtTarget() const = 0;
    virtual bool IsAllowed() const = 0;
    virtual void OnStart();
    virtual bool FollowTarget() const { return true; }
    virtual float GetTargetSpeed() const { return AMIIBO_MOVE_SPEED; }
    virtual bool SnapToTarget() const { return true; }
    virtual float GetAtTargetThreshold() const { return 4.0f; }
    virtual const char* GetTravelAnim() const { return ""; }
    virtual engine::Vec3 GetTargetPosition(const IFamiliarTarget& target) const;
    virtual bool StopAfterMaxAnimLoops() const { return true; }
    virtual int GetMaxAnimLoops() const { return 3; }
    virtual bool LookAtTarget() const { return true; }
    virtual bool MatchTargetFacing() const { return false; }
    virtual bool ShouldStopAdditionalCondition() { return false; }
    virtual bool FollowTargetLikePlayer() const { return false; }
    virtual float GetOffscreenThresholdX() const { return 0.0f; }
    virtual float GetOffscreenThresholdY() const { return 0.0f; }
    virtual bool IsAttack() const { return false; }
    virtual bool StopAfterRandomLeaveTimeSeconds() const { return false; }
    virtual float GetRandomLeaveTimeMinSeconds() const { return 0.0f; }
    virtual float GetRandomLeaveTimeMaxSeconds() const { return 0.0f; }
    virtual float GetCooldown() const { return 0.0f; }

    bool IsAvailable();
    bool UpdateTargetsInRange(float range);
    bool IsCloseToTarget() const;
    bool ShouldStop();
    void ReachTarget();
    void Stop();
    // The companion is going: let go of the claim without asking the target anything.
    void DropClaimQuietly();
    // Whether the chosen target's object still exists (the target itself is not asked then).
    bool TargetAlive() const { return Target && m_TargetObject.Get() != nullptr; }
    // The routine, as two steps: the approach (once per fixed step) and the time at the target
    // (once per rendered frame, in fixed-step lengths). Both stop the action when it is over.
    void StepApproach();
    void StepAtTarget();
    bool Running() const { return m_Running; }
    static bool TargetsCharacter(const std::vector<CharacterCatalogue::CHARACTER_ID>& ids, CharacterCatalogue::CHARACTER_ID id);
    // Real seconds since start-up (tests may set their own clock).
    static double RealTime();
    static inline double (*s_RealTimeForTests)() = nullptr;

    FlyingFamiliar* familiar = nullptr;
    FamiliarTargets::TargetList targetsInRange;
    float leaveTimeSeconds = 0.0f;
    float nextRealtimeAvailable = -1.0f;
    IFamiliarTarget* Target = nullptr;
    bool AtTarget = false;
    int loopCount = 0;
    float elapsedAtTarget = 0.0f;

protected:
    bool BodyHas(const char* animation) const;
    bool Chance(int percent) const;
    // Collectibles of the box query of one kind.
    FamiliarTargets::TargetList CollectiblesOfKind(int kind) const;

private:
    bool m_Running = false;
    engine::Handle<engine::SceneObject> m_TargetObject;
};

// Builds the ten actions of a figure companion, in their order.
std::vector<std::unique_ptr<AmiiboAction>> MakeAmiiboActions(FlyingFamiliar& owner);
