/*
 * Declares the states that the thief's state machine runs, from the intro theft through surfacing
 * and fleeing to defeat. Each carries a text key by which the thief finds it, advances in its own
 * fixed update, and reaches shared data through the base's mole pointer. An override of an enter,
 * exit or update hook replaces the base version, which then runs only if called by name.
 */
#pragma once
// The mole thief's fifteen states (see MoleThief.hpp).
#include <optional>
#include <vector>

#include "bosses/molethief/MoleThief.hpp"

namespace Enemies::Mole_Thief {

// The name is turned into text, so Hurt gets "Enemies::Mole_Thief::MoleThief::Hurt". The compiler
// does not check it against the class, and GetState and IsInState search by this string, so keys
// must be unique.
#define MOLE_THIEF_KEY(Name) static constexpr std::string_view kKey = "Enemies::Mole_Thief::MoleThief::" #Name

class MoleThief::WaitForIntro : public MoleThiefState {
public:
    MOLE_THIEF_KEY(WaitForIntro);
    void OnStateEnter() override;
    void OnFixedUpdate() override;
};

class MoleThief::IntroStartle : public MoleThiefState {
public:
    MOLE_THIEF_KEY(IntroStartle);
    void OnFixedUpdate() override;
};

class MoleThief::IntroSuck : public MoleThiefState {
public:
    MOLE_THIEF_KEY(IntroSuck);
    std::optional<HooverGemEffect> hoover;
    // Starts far below frame 0, so a gap measured from it is already 1000 frames at the start.
    int lastThrobFrame = -1000;
    engine::Vec3 startPosition;
    float displayedGemToActualMult = 0.0f;
    int totalAmountLost = 0;
    void OnStateEnter() override;
    void OnFixedUpdate() override;
    void OnStateExit() override;

private:
    void StartSuck();
    void EndSuck();
};

class MoleThief::LookForSpot : public MoleThiefState {
public:
    MOLE_THIEF_KEY(LookForSpot);
    // Squared lengths, to compare with squared distances without a root: 64 units here, 400 for
    // the far one.
    static constexpr float IDEAL_SQR_DISTANCE_BETWEEN_SPOTS_DEFAULT = 4096.0f;
    static constexpr float IDEAL_SQR_DISTANCE_BETWEEN_SPOTS_FAR = 160000.0f;
    // These lists hold raw pointers and keep no level alive, so a level must outlive its entries.
    std::vector<Level*> levelsToForce;
    std::vector<Level*> levelsCaughtIn;
    std::vector<Level*> Levels;
    // Null means no target: Rules::NextForcedLevel returns null for a null target, whatever the
    // lists hold.
    Level* nextForcedLevel = nullptr;
    std::unique_ptr<SpotFinder> spotFinder;
    void OnInitialise() override;
    void OnStateEnter() override;
    void OnFixedUpdate() override;
    void OnStateExit() override;
};

class MoleThief::Telegraph : public MoleThiefState {
public:
    MOLE_THIEF_KEY(Telegraph);
    static constexpr float shortPauseSeconds = 0.5f;
    static constexpr float makeDustAtSurfaceSeconds = 0.5f;
    engine::Vec3 horizontalDir{1.0f, 0.0f, 0.0f};
    // The initialisers here run when the state is constructed, not on entry, so values from an
    // earlier visit remain until something resets them.
    bool hasReachedSurface = false;
    float reachedSurfaceTimerSeconds = 0.0f;
    bool endOfChain = false;
    void OnStateEnter() override;
    void OnFixedUpdate() override;
};

class MoleThief::JumpOut : public MoleThiefState {
public:
    MOLE_THIEF_KEY(JumpOut);
    void OnStateEnter() override;
    void OnFixedUpdate() override;
};

class MoleThief::FallToSpot : public MoleThiefState {
public:
    MOLE_THIEF_KEY(FallToSpot);
    void OnStateEnter() override;
    void OnFixedUpdate() override;
};

class MoleThief::WaitAtSpot : public MoleThiefState {
public:
    MOLE_THIEF_KEY(WaitAtSpot);
    engine::Vec3 moveDir{1.0f, 0.0f, 0.0f};
    void OnStateEnter() override;
    void OnFixedUpdate() override;
};

class MoleThief::WaitInEndLevel : public MoleThiefState {
public:
    MOLE_THIEF_KEY(WaitInEndLevel);
    float visibleTimerSeconds = 0.0f;
    bool setupState = false;
    bool UseDelay = false;
    void OnStateEnter() override;
    void OnStateExit() override;
    void OnFixedUpdate() override;
};

class MoleThief::JumpToDisappear : public MoleThiefState {
public:
    MOLE_THIEF_KEY(JumpToDisappear);
    void OnStateEnter() override;
    void OnFixedUpdate() override;
    // The base answers true; the jump and the fall both answer false, while Disappear keeps the
    // base's answer.
    bool EntersHurtStateWhenHit() const override { return false; }
};

class MoleThief::FallToDisappear : public MoleThiefState {
public:
    MOLE_THIEF_KEY(FallToDisappear);
    void OnStateEnter() override;
    void OnFixedUpdate() override;
    bool EntersHurtStateWhenHit() const override { return false; }
};

class MoleThief::Disappear : public MoleThiefState {
public:
    MOLE_THIEF_KEY(Disappear);
    float digSpeed = 50.0f;
    void OnStateEnter() override;
    void OnFixedUpdate() override;
};

class MoleThief::Hurt : public MoleThiefState {
public:
    MOLE_THIEF_KEY(Hurt);
    void OnStateEnter() override;
    void OnFixedUpdate() override;
};

class MoleThief::Taunt : public MoleThiefState {
public:
    MOLE_THIEF_KEY(Taunt);
    float stateTimerSecondsLast = 0.0f;
    bool HasTaunted = false;
    void OnStateEnter() override;
    void OnStateExit() override;
    void OnFixedUpdate() override;
};

class MoleThief::Defeat : public MoleThiefState {
public:
    MOLE_THIEF_KEY(Defeat);
    // Equal to Rules::kMaxGemValueCanSpit, which caps the sequence in DefeatAmountsFor, but a
    // separate constant: change both together.
    static constexpr int maxGemValueCanSpit = 250;
    int nextSpawnTimeFrames = 0;
    int gemValueToAutoAward = 0;
    int lastGemValue = 0;
    std::optional<RandomGemSequence> gemSequence;
    int holdTimerFrames = 35;
    bool endPaid = false;
    void OnStateEnter() override;
    void OnFixedUpdate() override;

private:
    void PayTheEnd();
};

#undef MOLE_THIEF_KEY

} // namespace Enemies::Mole_Thief
