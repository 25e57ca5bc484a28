#pragma once
// The mole thief: robs the hero at the start of a stage and flees down the stage's chain of levels,
// surfacing ahead of him; every hit sends it underground again and beating it gives the gems back.
// One state machine of fifteen states, each keyed by its full type name.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bosses/molethief/HooverGemEffect.hpp"
#include "bosses/molethief/RandomGemSequence.hpp"
#include "bosses/molethief/SpotFinder.hpp"
#include "engine/core/Object.hpp"
#include "enemies/framework/Enemy.hpp"
#include "foundation/anim/MovementCurve.hpp"
#include "foundation/anim/MovementCurveRunner.hpp"
#include "foundation/anim/State.hpp"
#include "foundation/anim/StateMachine.hpp"
#include "foundation/util/OverlappingRequest.hpp"

class Level;
class Shake;
class StageController;
class Throb;

namespace Enemies::Mole_Thief {

class MoleThief : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "mole_thief";
    static constexpr std::string_view kPuffTemplate = "pixie_puff_mole_thief";
    static constexpr std::string_view KEY_GEMS_STOLEN_FROM_PLAYER_TOTAL = "mole thief gems stolen from player total";
    static constexpr std::string_view kTotalGoldKey = "total gold";
    static constexpr std::string_view kEncounteredFact = "ENCOUNTERED_MOLE_IN_RUN";
    static constexpr int kQuestDefeatedStage = 30;
    static constexpr int kSuckDisplayTotal = 500;
    static constexpr float kStartOffsetX = 224.0f;
    static constexpr float kStartOffsetY = -336.0f;

    // Interaction bubbles stay hidden while this is set and the current level ends the chain.
    static inline bool IsPreventingInfoBubble = false;

    // How the next thief appears whatever the quest says (the harness); none: the quest decides.
    enum class Appearance { QUEST, RUN };
    static std::optional<Appearance>& ForcedAppearance();

    // The stage's thief: marks the stage, takes its first level named "...start...", makes the
    // catalogue's enemy "mole_thief" and starts it there. None (logged) without either.
    static MoleThief* Create(StageController& stage);
    static bool IsEndOfChainLevel(const Level& level);

    // --- Editor data ---------------------------------------------------------------------------
    engine::SceneObject* bodyCollider = nullptr;
    MovementCurve jumpCurve;
    MovementCurve fallCurve;
    Shake* shake = nullptr;
    Throb* throb = nullptr;
    Enemy* enemy = nullptr;
    engine::SceneObject* gemHooverTarget = nullptr;
    std::string hooverGemEffectPrefab{HooverGem::kTemplate};
    engine::SceneObject* suckEffect = nullptr;

    // --- State ---------------------------------------------------------------------------------
    SpotRequest CurrentSpotRequest;
    std::optional<Spot> CurrentSpot;
    std::unique_ptr<StateMachine> stateMachine;
    bool nextSpotShouldBeFarFromPrevious = false;
    float resetTintTimerSeconds = 0.0f;
    int totalGemValueStolenInRun = 0;
    bool isAppearingForQuest = false;
    bool isDefeated = false;
    OverlappingRequest pauseRequests;
    engine::Vec2 pausedVelocityStore{};
    bool isHealthBarActive = false;
    bool isHealthBarVisible = false;
    std::vector<int> IndicesOfLevelsWithMoleThief;

    // --- Operations ----------------------------------------------------------------------------
    // The creation steps: not hittable, the appearance and the theft's size, the states.
    void Setup(Appearance appearance);
    void OnPhysicsUpdate();
    void OnTakeHit(Enemy::TakeHitData* data);
    void Pause();
    void Unpause();
    // Adds amount gems (negative takes): the run's in a run stage, the bank's in the hub.
    static void GivePlayerGems(int amount);
    void DropSmallGems(int forcedValue);
    static void DustPuff(engine::Vec3 position, float rangeX, float rangeY);
    static void Sparkle(engine::Vec3 position, float rangeX, float rangeY);
    void SetTint(engine::Color colour, float intensity, float durationSeconds);
    void ResetTint() { SetTint(engine::Color::White(), 0.0f, 0.0f); }
    void SetHittable(bool hittable);
    void SetHealthBarActive(bool active) { isHealthBarActive = active; }
    void SpawnPuff();
    // Gone for good: the enemy is removed and no state steps again.
    void Remove();
    bool IsRemoved() const { return m_Removed; }
    void SpitGem(int value);
    void FaceRight(bool right);
    void FaceHero();
    bool FacingRight() const { return m_FacingRight; }
    engine::Vec3 Position() const;
    void SetPosition(engine::Vec3 p);
    engine::Vec3 Centre() const;
    void PlayAnimation(std::string_view clip);
    // The level the hero is in, or none.
    static Level* CurrentLevel();
    std::string CurrentStateKey() const;

    static void PlayBagSuckLoopSFX();
    static void StopBagSuckLoopSFX();
    static void BagSuckStartSFX();
    static void MoleJumpSFX();
    static void MoleDigSFX();
    static void MoleHurtSFX();
    static void MoleTauntSFX();
    static void MoleTenseSFX();
    static void MoleTenseReleaseSFX();
    static void PuffSFX();

    // --- States --------------------------------------------------------------------------------
    class MoleThiefState : public State {
    public:
        MoleThief* mole = nullptr;
        int stateTimerFrames = 0;
        float stateTimerSeconds = 0.0f;
        std::optional<MovementCurveRunner> movementCurveRunner;
        bool hasBeenVisible = false;

        void OnStateEnter() override;
        void OnStateExit() override;
        void OnFixedUpdate() override;
        virtual void OnTakeHit(Enemy::TakeHitData* data);
        virtual bool EntersHurtStateWhenHit() const { return true; }
        virtual void OnDrawGizmos() {}

        MoleThiefState& SetMole(MoleThief* owner)
        {
            mole = owner;
            return *this;
        }
        int GetStateTimerFrames() const { return stateTimerFrames; }
        float GetStateTimerSeconds() const { return stateTimerSeconds; }
        void MoveOnCurve(const MovementCurve& curve, engine::Vec3 start, engine::Vec3 end);
        bool HasFinishedCurveMovement() const { return !movementCurveRunner || movementCurveRunner->IsFinished(); }
        bool IsMovingOnCurve() const { return movementCurveRunner.has_value() && !movementCurveRunner->IsFinished(); }
        bool ShouldCancelSpot() const;
        void WarningDebris(int count, engine::Vec3 offset) const;
        bool IsVisibleNow() const;
        template <class T>
        static std::string GetKey()
        {
            return std::string(T::kKey);
        }

    protected:
        void ChangeTo(std::string_view key);
    };

    class WaitForIntro;
    class IntroStartle;
    class IntroSuck;
    class LookForSpot;
    class Telegraph;
    class JumpOut;
    class FallToSpot;
    class WaitAtSpot;
    class WaitInEndLevel;
    class JumpToDisappear;
    class FallToDisappear;
    class Disappear;
    class Hurt;
    class Taunt;
    class Defeat;

    template <class T>
    T* GetState() const
    {
        return stateMachine ? dynamic_cast<T*>(stateMachine->GetState(MoleThiefState::GetKey<T>())) : nullptr;
    }
    template <class T>
    bool IsInState() const
    {
        return stateMachine && stateMachine->IsInState(MoleThiefState::GetKey<T>());
    }
    // The stage's levels the thief flees through, in order (LookForSpot's list).
    const std::vector<Level*>& ChainLevels() const;

    // How often this thief has been hit, for the harness and tests.
    int hitsTaken = 0;

protected:
    void OnDisable() override;

private:
    template <class T>
    std::shared_ptr<T> CreateState();
    void UpdateHealthBarVisibility();
    bool m_FacingRight = true;
    bool m_Removed = false;
    LookForSpot* m_LookForSpot = nullptr;
};

// The thief, its puff and its sucked gems.
void RegisterMoleThiefTemplates();

} // namespace Enemies::Mole_Thief
