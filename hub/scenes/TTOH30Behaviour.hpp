/*
 * Declares a base behaviour that supplies the scene's hooks, a bar specialisation with its own
 * hop, shake and return to idle, and a mole specialisation that runs the scene as a state machine.
 * Static events link them instead of direct pointers: the base offers scene start and first
 * dialogue close, the mole adds unveil, second dialogue and stop, and subscriptions are kept as
 * pairs of event and token. The scene's progress sits in the mole, as a state, a frame timer and
 * gem totals, and is exposed through read-only getters.
 */
#pragma once
// The mole thief's reveal at the guild bar. Every character of the scene carries one of these: talking
// to any of them with a reveal dialogue starts the scene, and the mole then throws off its cloak, sucks
// up the guild's gems and every banked gem of the hero, taunts and digs away while the patrons react.
// The notices are shared by all of them, so each behaviour follows the scene the mole plays.
#include <memory>
#include <optional>
#include <string_view>

#include "bosses/molethief/HooverGemEffect.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "foundation/anim/MovementCurveRunner.hpp"
#include "hub/characters/NPCBehaviour.hpp"

class NPC;
class NPC_Mole_Thief;
class Shake;

class TTOH30Behaviour : public NPCBehaviour {
public:
    static constexpr std::string_view kDialoguePrefix = "MOLE_THIEF_REVEAL";
    static constexpr std::string_view kInputLock = "TTOH30Behaviour";
    static constexpr float kBartenderDialogueOffset = -56.0f;
    static constexpr float kPatronDialogueOffset = -19.0f;

    // Static accessors need no instance, so a character can subscribe without knowing which object
    // will raise the event.
    static engine::Event<>& OnSceneStartEvent();
    static engine::Event<>& OnSceneFirstDialogueCloseEvent();

    NPC* npc = nullptr;

    // NPCBehaviour
    void OnInit() override;
    void OnInteract(const CharacterDialogue& dialogue) override;
    void OnDialogueStartClosing(const CharacterDialogue& dialogue) override;
    void OnSetToNPCLocation(NPCLocation& location) override;

    // This hook and OnSceneStop have bodies of their own, unlike the three empty ones between
    // them, so an override that does not call the base version replaces what it does.
    virtual void OnSceneStart();
    virtual void OnSceneFirstDialogueClose() {}
    virtual void OnMoleUnveiled() {}
    virtual void OnSecondDialogueStart() {}
    virtual void OnSceneStop();
    // The bar's characters open their dialogues at the bottom while the thief sits among them, so that
    // the camera keeps them in view above the box.
    void UpdatePanCameraForDialogue();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void SetBubblesEnabled(bool enabled) const;

private:
    // Keeps each token beside its event, since the token alone does not say which event to leave.
    // The event pointers are borrowed, so the events must outlive these entries.
    std::vector<std::pair<engine::Event<>*, engine::EventToken>> m_Tokens;
    bool m_Initialised = false;
};

class TTOH30BarNPCBehaviour : public TTOH30Behaviour {
public:
    static constexpr float kHopSeconds = 0.06f;
    static constexpr float kHopHalfPeriodSeconds = 0.04f;
    static constexpr float kHopHeight = 8.0f;
    static constexpr float kHopSpeed = 350.0f;

    bool doHop = false;
    engine::Vec3 hopDir{};
    float hopTimerSeconds = 0.0f;
    float hopStartY = 0.0f;
    Shake* shake = nullptr;
    // Counted in frames while hopTimerSeconds counts seconds, so the two need different
    // decrements.
    int returnToIdleCountdownFrames = 0;

    void OnMoleUnveiled() override;
    void OnSecondDialogueStart() override;
    void OnSceneStop() override;
    void UpdateHop();
    void ReturnToIdle();

protected:
    void OnFixedUpdate() override;

private:
    bool IsBartender() const;
    Shake& EnsureShake();
    void SetBartenderCalm(std::string_view anim) const;
};

class TTOH30MoleBehaviour : public TTOH30Behaviour {
public:
    // Each value is written out, so a state added in the middle leaves the other numbers
    // unchanged.
    enum class STATE : int32_t {
        NONE = 0, UNVEIL = 1, JUMP_UP = 2, HOLD = 3, HOOVER = 4, SWITCH_HOOVER_TARGET = 5,
        TAUNT = 6, JUMP_DOWN = 7, DIG_AWAY = 8, SECOND_DIALOGUE = 9,
    };
    enum class PLAYER_AUTO_WALK_STATE : int32_t { NONE = 0, WALK = 1 };

    // Fifty ticks make a second, so a numGemsPerDrainGemCounterTick of 4 would amount to 200 gems
    // a second.
    static constexpr float drainGemCounterTickFreqSeconds = 0.02f;
    static constexpr float playerAutoWalkMinX = 1000.0f;
    static constexpr float playerAutoWalkMaxX = 1121.0f;
    static constexpr std::string_view kStolenKey = "mole thief gems stolen from player total";
    static constexpr std::string_view kTotalGoldKey = "total gold";
    static constexpr std::string_view kCloakTemplate = "grandmaster_cloak";
    static constexpr std::string_view kSuckEffectTemplate = "mole_thief_suck_effect";
    static constexpr std::string_view kPuffTemplate = "pixie_puff_mole_thief";
    static constexpr std::string_view kPanicLine = "MOLE_THIEF_PANIC_LINE_1";
    static constexpr int kGuildGemsPerOrigin = 400;
    static constexpr int kMaxGemsShownFromHero = 600;

    static engine::Event<>& OnUnveilEvent();
    static engine::Event<>& OnSecondDialogueStartEvent();
    static engine::Event<>& OnSceneStopEvent();

    // Tuning.
    float jumpHeight = 60.0f;
    // A per-second speed has to be scaled by the step's length: at 50, a step of 0.02 s covers one
    // unit.
    float digSpeed = 50.0f;   // world units per second

    STATE State() const { return state; }
    int StateTimerFrames() const { return stateTimerFrames; }
    int NumHooversFinished() const { return numHooversFinished; }
    int GemsStolenFromPlayerTotal() const { return gemsStolenFromPlayerTotal; }
    bool IsCurrentlyHooveringPlayer() const { return isCurrentlyHooveringPlayer; }
    int NumGemsPerDrainGemCounterTick() const { return numGemsPerDrainGemCounterTick; }
    PLAYER_AUTO_WALK_STATE PlayerAutoWalkState() const { return playerAutoWalkState; }
    // False also while nobody is walking, so it means "left" only when PlayerAutoWalkState is
    // WALK.
    bool IsPlayerAutoWalkingRight() const { return isPlayerAutoWalkingRight; }
    // Lends the effect without giving up ownership. The result is null while there is no effect
    // and dangles once the mole releases it, so callers should not store it.
    const Enemies::Mole_Thief::HooverGemEffect* Hoover() const { return hoover.get(); }

    // The mole overrides just these two hooks. Its unveil and second dialogue hooks stay the empty
    // base versions, and OnSceneStop stays the base one, separate from the non-virtual StopScene.
    void OnSceneStart() override;
    void OnSceneFirstDialogueClose() override;

    void JumpUp();
    void Hold();
    void Hoover();
    void UpdateDrainGemCounter(float dt);
    void SwitchHooverTarget();
    void Taunt();
    void JumpDown();
    void DigAway();
    void PuffOut();
    void OpenSecondDialogue();
    void StopScene();
    void OnCatchGem(int value);
    void CheckStartPlayerAutoWalk();
    void UpdatePlayerAutoWalk();
    void StopPlayerAutoWalk();
    bool ShouldPlayerAutoWalk() const;

protected:
    void OnFixedUpdate() override;
    void OnDestroy() override;

private:
    void SetState(STATE next);
    void EndHoover();
    void DigStep();
    void PlayMole(std::string_view anim) const;
    engine::Vec3 Centre() const;
    NPC_Mole_Thief* Mole() const;

    Shake* shake = nullptr;
    // Destroying a unique_ptr needs the complete type, hence the effect's header is included above
    // where Shake is merely forward declared.
    std::unique_ptr<Enemies::Mole_Thief::HooverGemEffect> hoover;
    engine::Handle<engine::SceneObject> suckEffect;
    // Empty when no curve has been set up, so test it before use: dereferencing an empty optional
    // is undefined.
    std::optional<MovementCurveRunner> movementCurveRunner;
    int numHooversFinished = 0;
    STATE state = STATE::NONE;
    int stateTimerFrames = 0;
    int gemsStolenFromPlayerTotal = 0;
    // Starts far in the past so that a check on the frames since the last throb passes at once: at
    // frame 0 the gap is already 1000.
    int lastThrobFrame = -1000;
    bool isCurrentlyHooveringPlayer = false;
    float timeUntilNextDrainGemCounterTick = 0.0f;
    int numGemsPerDrainGemCounterTick = 0;
    PLAYER_AUTO_WALK_STATE playerAutoWalkState = PLAYER_AUTO_WALK_STATE::NONE;
    bool isPlayerAutoWalkingRight = false;
    bool m_HooverMade = false;
    bool m_Stopped = false;
};
