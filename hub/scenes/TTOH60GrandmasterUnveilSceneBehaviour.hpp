/*
 * Declares a shared base and the three roles built on it. The base turns the static notices into
 * virtual hooks, so a role overrides just the moments it takes part in. Hooks that do work in the
 * base are called on first by their overrides, which keeps the npc's dialogue settings in step.
 * Timing lives in the Vurezuvar, which counts fixed updates per state and sends the trip, shock,
 * second-dialogue and stop notices.
 */
#pragma once
// The grandmaster's unveiling in the guild: the Vurezuvar panics to and fro, trips and crashes, the
// impact knocks the grandmaster's disguise off and shows the owl, everyone is shocked, the owl loops
// for joy and flies to the shield companion's arm, and the closing dialogue starts the new quest.
// Every character of the scene carries one of these; the notices keep them in step, in this order.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "hub/characters/NPCBehaviour.hpp"

class AdventurersGuilde;
class NPC;
class NPCWalkingVariations;
class Owl;

class TTOH60GrandmasterUnveilSceneBehaviour : public NPCBehaviour {
public:
    static constexpr std::string_view kDialoguePrefix = "ANM_START";
    static constexpr std::string_view kInputLock = "TTOH60GrandmasterUnveilSceneBehaviour";

    static engine::Event<>& OnSceneStartEvent();
    static engine::Event<>& OnFirstDialogueCloseEvent();
    static engine::Event<>& OnTripImpactEvent();
    static engine::Event<>& OnEveryoneShockedEvent();
    static engine::Event<>& OnSecondDialogueOpenEvent();
    static engine::Event<>& OnOwlStartMoveToVeravaEvent();
    static engine::Event<>& OnOwlLandOnVeravaArmEvent();
    static engine::Event<>& OnSceneStopEvent();
    // The Call functions need no instance, so animation delegates and dialogue callbacks can raise
    // a notice without capturing anything.
    static void CallOnSceneStartEvent() { OnSceneStartEvent().Invoke(); }
    static void CallOnFirstDialogueCloseEvent() { OnFirstDialogueCloseEvent().Invoke(); }
    static void CallOnTripImpactEvent() { OnTripImpactEvent().Invoke(); }
    static void CallOnEveryoneShockedEvent() { OnEveryoneShockedEvent().Invoke(); }
    static void CallOnOnSecondDialogueOpenEvent() { OnSecondDialogueOpenEvent().Invoke(); }
    static void CallOnOwlStartMoveToVeravaEvent() { OnOwlStartMoveToVeravaEvent().Invoke(); }
    static void CallOnOwlLandOnVeravaArmEvent() { OnOwlLandOnVeravaArmEvent().Invoke(); }
    static void CallOnSceneStopEvent() { OnSceneStopEvent().Invoke(); }

    // Found in OnInit and null when the object has no NPC, so the hooks test it before use.
    NPC* npc = nullptr;

    // NPCBehaviour
    void OnInit() override;
    void OnInteract(const CharacterDialogue& dialogue) override;
    void OnDialogueStartClosing(const CharacterDialogue& dialogue) override;
    void OnSetToNPCLocation(NPCLocation& location) override;

    virtual void OnStartLine(const std::string& /*lineText*/) {}
    virtual void OnSceneStart();
    virtual void OnFirstDialogueClose() {}
    virtual void OnTripImpact() {}
    virtual void OnEveryoneShocked() {}
    virtual void OnSecondDialogueOpen() {}
    virtual void OnOwlStartMoveToVerava() {}
    virtual void OnOwlLandOnVeravaArm() {}
    virtual void OnSceneStop();
    virtual void SetInRepeatState();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    bool Initialised() const { return m_Initialised; }

private:
    std::vector<std::pair<engine::Event<>*, engine::EventToken>> m_Tokens;
    engine::EventToken m_LineToken = 0;
    // Guards the set-up, which can be reached through OnInit, OnStart or OnSetToNPCLocation.
    bool m_Initialised = false;
};

class TTOH60Vurezuvar : public TTOH60GrandmasterUnveilSceneBehaviour {
public:
    // Passed through in this order. If the dialogue closes before the panic line came, PANIC_RUN
    // is entered and left within one call.
    enum class STATE : int32_t { WAITING = 0, PANIC_RUN = 1, PANIC_RUN_FAST = 2, TRIP = 3, FLOOR = 4, STANDING = 5 };
    static constexpr std::string_view kRevealLine = "ANM_REVEAL_LINE_1";
    // A frame of the trip animation, not a count of fixed updates.
    static constexpr int kTripImpactFrame = 30;

    STATE State() const { return state; }
    int StateTimerFrames() const { return stateTimerFrames; }
    NPCWalkingVariations* Walker() const { return walkingVariations; }
    engine::SceneObject* PanicRunExtentRight() const { return panicRunExtentRight.Get(); }
    engine::SceneObject* PanicRunExtentLeft() const { return panicRunExtentLeft.Get(); }

    void OnInit() override;
    void OnStartLine(const std::string& lineText) override;
    void OnSceneStart() override;
    void OnFirstDialogueClose() override;
    void OnTripImpact() override;
    void OnSceneStop() override;
    void SetInRepeatState() override;

    void PanicRun();
    void PanicRunFaster();
    void Trip();
    void Floor();
    bool IsInPositionForTrip() const;

protected:
    void OnFixedUpdate() override;
    void OnDestroy() override;

private:
    void SetState(STATE next);
    float StartTripX() const;

    // This and guild are null until OnSceneStart, so the states check them.
    NPCWalkingVariations* walkingVariations = nullptr;
    AdventurersGuilde* guild = nullptr;
    // The answer of IsInPositionForTrip on the previous update, which lets OnFixedUpdate see a
    // crossing and not just a place.
    bool veduzevInPositionForTripLast = false;
    // Handles, because these are separate scene objects that can be destroyed before this one.
    engine::Handle<engine::SceneObject> panicRunExtentRight;
    engine::Handle<engine::SceneObject> panicRunExtentLeft;
    STATE state = STATE::WAITING;
    int stateTimerFrames = 0;
};

class TTOH60Grandmaster : public TTOH60GrandmasterUnveilSceneBehaviour {
public:
    void OnTripImpact() override;
    void OnEveryoneShocked() override;
    void OnSecondDialogueOpen() override;
    void OnSceneStop() override;
    void SetInRepeatState() override;
    void ThumbsUp();
    void MoveToVerava();

    Owl* GetOwl() const { return owl.Get(); }

private:
    // Empty before the trip impact, and afterwards if no owl could be made; the owl's moves are
    // then skipped.
    engine::Handle<Owl> owl;
};

class TTOH60GenericNPC : public TTOH60GrandmasterUnveilSceneBehaviour {
public:
    static constexpr std::string_view kCuddleAnim = "owl cuddle";
    static constexpr std::string_view kCuddleHoldAnim = "owl cuddle idle hold";

    void OnEveryoneShocked() override;
    void OnOwlStartMoveToVerava() override;
    void OnOwlLandOnVeravaArm() override;
    void SetInRepeatState() override;

    int ReturnToIdleTimerFrames() const { return returnToIdleTimerFrames; }

protected:
    void OnFixedUpdate() override;

private:
    // Fixed updates left until the idle animation; zero means none is pending.
    int returnToIdleTimerFrames = 0;
    // Not set back, so once past the limit a later cuddle goes to the hold at its first end.
    int ravadaVuzaziCuddleOwlLoopCount = 0;
    bool m_CuddleBound = false;
};
