#pragma once
// One catchable pixie of the catching game. A small state machine runs it: it appears, performs the
// action its type names (stands, dodges, hovers in a figure of eight, runs a path, sits stuck in the
// ground, orbits, or hides in the decoy leaderboard figure), and disappears once caught. A hit by the
// hero catches it unless its action blocks the hit. It tells the game of its catch and of its final
// removal. The statics (the bob, the taunt and puff sounds) are shared with other pixie figures.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/anim/MovementCurve.hpp"
#include "minigames/pixies/PixieData.hpp"

class Animated;
class PixieAnimation;
class Shake;
class StateMachine;

namespace Pixie_Minigame {

class WhackablePixie : public engine::Component {
public:
    using TYPE = PixieType;
    using FLAG = PixieFlag;
    enum class CAUGHT_STATE : int32_t { UNCAUGHT = 0, CAUGHT = 1 };
    // What a hit carries: the hitting hero (or none), a bop, and the hero's shovel dig-down.
    struct HitInfo {
        bool byHero = false;
        bool bopped = false;
        bool digDown = false;
    };
    using PixieEvent = engine::Event<const PixieData&, engine::Vec3>;

    static constexpr std::string_view kTemplateName = "whackable_pixie";
    static constexpr std::string_view kPuffTemplate = "pixie_puff";
    static constexpr std::string_view kPitLevel = "lvl_overworld_pit";
    static constexpr std::string_view kBopAttack = "bop attack";
    static constexpr std::string_view kDecoyIdlePixie = "idle_pixie";
    static constexpr std::string_view kDecoyIdleEmpty = "idle_empty";
    static constexpr float slowDownMultAcrossLevelTransition = 6.0f;
    // Where the last pixie hides in the decoy figure, and where its run-away starts.
    static constexpr engine::Vec2 kDecoyHidePosition{-200.0f, -168.0f};
    static constexpr engine::Vec2 kRunAwayStart{200.0f, -228.0f};

    // Sounds, effects and the earth thrown go through here (tests listen in; the game plays them too).
    struct Effects {
        std::function<void(std::string_view sound, float volume, float pitch)> sound;
        std::function<void(std::string_view effect, engine::Vec3 at)> effect;
        std::function<void(engine::Vec3 at)> shieldSpark;
        std::function<void(int clods, engine::Vec3 at)> dirt;
    };
    static Effects& Fx();

    // Template parts.
    engine::Handle<engine::SceneObject> bobPivot;
    engine::Handle<engine::SceneObject> flipPivot;
    engine::Handle<engine::SceneObject> hitbox;
    engine::Handle<engine::SceneObject> digOutHitbox;
    engine::Handle<engine::SceneObject> deadlyCollider;
    engine::Handle<::Shake> shake;
    engine::Handle<PixieAnimation> animation;
    MovementCurve avoidCurve;
    std::string sparklePrefab;
    std::string sparkleDefeatPrefab;

    // Makes a pixie from the "whackable_pixie" template for the entry, appended damaged ground to the
    // list; the decoy only for PIGEON. None (logged) without the template or for a type outside the table.
    static WhackablePixie* Create(const PixieData& data, std::vector<engine::Handle<engine::SceneObject>>& damagedGroundObjects,
                                  Animated* fakeLeaderboardNPC, std::function<bool()> isMinigameStopped);
    // Once: marks it caught, tells the game and disappears.
    void Catch();
    // Destroys the pixie once; later calls do nothing and no event follows.
    void Remove();
    // The hitboxes' hit: ignored once the game stopped, and without a hero unless it is a bop.
    void OnHit(const HitInfo& hit);
    // Another collider entered one of its triggers.
    void OnBoppedColliderEnter(std::string_view colliderName);

    void Flip(bool goingRight);
    int GetFacingSign() const;
    void SetHittable(bool hittable);
    bool IsHittable() const;
    void SetDeadly(bool deadly);
    bool IsDeadly() const;
    void SetBobbing(bool bobbing);
    bool IsBobbing() const { return m_IsBobbing; }
    // Forced off for a DEADLY pixie.
    void SetBoppable(bool boppable);
    bool IsBoppable() const { return m_IsBoppable; }
    void Sparkle(engine::Vec3 offset);
    void SparkleDefeat(engine::Vec3 offset);
    void Puff(engine::Vec3 offset);

    // Adds one fixed step to the timer, then swings the pivot by 0.2 sin(4 t) in local y.
    static void UpdateBobbing(float& timerSeconds, engine::SceneObject& pivot);
    // The swing alone, for a timer its owner counts.
    static void ApplyBob(float timerSeconds, engine::SceneObject& pivot);
    static void ZudozedaTauntSFX();
    static void ZudozedaPuffSFX();

    PixieEvent OnCaughtEvent;
    PixieEvent OnRemoveSelfEvent;

    // State, for the game and tests.
    TYPE Type() const { return m_Type; }
    const PixieData& Data() const { return m_Data; }
    CAUGHT_STATE CaughtState() const { return m_CaughtState; }
    bool HasBeenRemoved() const { return m_HasBeenRemoved; }
    // The machine's key of the current state ("Pixie_Minigame::WhackablePixie::Appear" …), empty without one.
    std::string CurrentStateKey() const;
    engine::Vec2 Velocity() const { return m_Velocity; }
    // The action's counters (dodges or dig hits so far; -1 when the action has none).
    int ActionHitCount() const;
    bool IsMovingAlongCurve() const;
    // One fixed step (the engine's step calls it).
    void Step();

    class PixieState;
    class PixieAction;

protected:
    void OnDestroy() override;
    void OnFixedUpdate() override { Step(); }

private:
    class Appear;
    class PerformAction;
    class Disappear;
    class GuildEntryEndRunning;
    class Static;
    class Avoid;
    class Hover;
    class RunBackAndForth;
    class DigOut;
    class Orbit;
    class GuildEntryEndAction;

    bool HasFlagged(FLAG flag) const { return m_Data.HasFlag(flag); }
    void BuildStateMachine();
    PixieState* CurrentState() const;
    void ChangeState(std::string_view key);
    void MoveTo(engine::Vec2 at);
    engine::Vec2 Position2() const;
    void PlayAnimation(std::string_view name);
    void PlayEffect(const std::string& name, engine::Vec3 offset);
    void SetTaunting();

    TYPE m_Type = TYPE::STATIC;
    std::unique_ptr<StateMachine> m_StateMachine;
    std::vector<engine::Vec2> m_Path;
    CAUGHT_STATE m_CaughtState = CAUGHT_STATE::UNCAUGHT;
    PixieData m_Data;
    engine::Handle<engine::SceneObject> m_CurHitbox;
    bool m_IsBobbing = false;
    bool m_IsBoppable = false;
    float m_BobTimerSeconds = 0.0f;
    float m_SparkleDelaySeconds = 0.0f;
    std::function<bool()> m_IsMinigameStoppedCondition;
    engine::Handle<Animated> m_FakeLeaderboardNPC;
    bool m_HasBeenRemoved = false;
    engine::Vec2 m_Velocity{};
};

} // namespace Pixie_Minigame
