#pragma once
// Runs a cutscene's step list once, in order. What the steps touch outside the list (the hero,
// the dialogue box, the canvas, sounds, the timeline's parameters) goes through ICutsceneStepHost,
// whose defaults answer as if the thing were not there, so a step never stalls on a missing part.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Routine.hpp"
#include "story/cutscenes/CutsceneStep.hpp"

namespace engine {
class Component;
}

class ICutsceneStepHost {
public:
    virtual ~ICutsceneStepHost() = default;

    // Timeline parameters of the running cutscene.
    virtual void SetInt(std::string_view name, int value) {}
    // Named freeze "cutscene" of the whole game.
    virtual void FreezeGame() {}
    virtual void UnfreezeGame() {}
    // The cutscene screen fade image (colour and opacity; inactive when hidden).
    virtual void SetScreenFade(engine::Color color, float alpha, bool active) {}
    // Fades move by a fixed step's length each frame, whatever the time scale (the credits flyby).
    virtual bool FadesByFrame() const { return false; }
    // The screen effects the fades do not cover (end text, end card, swipes, credits, unlocks);
    // the routine lasts as long as the effect holds the list.
    virtual engine::Routine OtherScreenEffect(const CutsceneObject::STEP& step) { return {}; }
    // Dialogue: opens the cutscene's dialogue at index; false when there is none there.
    virtual bool OpenDialogue(int index, bool atTop) { return false; }
    virtual bool IsDialogueOpen() const { return false; }
    virtual int DialogueLineCount(int index) const { return 0; }
    // The hero. Without one the waits on him end at once: nobody is left to wait for.
    virtual bool HasHero() const { return true; }
    virtual void DisablePlayer() {}
    // Locks the hero's input; true when it was live (a hero being stopped mid-move, worth a wait).
    virtual bool DisablePlayerInput() { return true; }
    virtual void ReEnablePlayerInput() {}
    virtual void FlipHero(bool right) {}
    virtual bool IsHeroGrounded() const { return true; }
    virtual engine::Vec2 HeroPosition() const { return {}; }
    virtual std::string HeroAnimation() const { return {}; }
    // World y of the cutscene's level, or of the level before it.
    virtual float LevelY(bool previous) const { return 0.0f; }
    // Actors of the cutscene by name; a missing actor or target answers nullopt (logged by the host).
    virtual std::optional<engine::Vec2> ActorPosition(std::string_view actor) const { return std::nullopt; }
    virtual void SetActorPosition(std::string_view actor, engine::Vec2 position) {}
    virtual void SetActorFacing(std::string_view actor, bool right) {}
    virtual std::optional<float> TargetX(std::string_view point) const { return std::nullopt; }
    // The actor swap: runs beside the list (it may wait for its actor), so it gets its own copy of the step.
    virtual engine::Routine SwapActor(CutsceneObject::STEP step) { return {}; }
    // Input, the heads-up display, music and sounds.
    virtual bool AnyInputWentDown() const { return false; }
    virtual void RunCallbacks(const std::vector<std::string>& names) {}
    virtual void SlideHud(bool inside) {}
    virtual bool IsHudInside() const { return true; }
    virtual void UpdateMusic(std::string_view music, bool stop) {}
    virtual void FadeOutMusic() {}
    virtual void FadeOutAllCutsceneSounds() {}
    virtual void PlayGameSound(std::string_view key) {}
    virtual void FadeInGameSound(std::string_view key) {}
    virtual void FadeOutGameSound(std::string_view key) {}
};

class CutsceneStepRunner {
public:
    static constexpr float kWalkUnitsPerStep = 2.4f;
    static constexpr float kFadeSeconds = 1.0f;
    // The timeline's integers the dialogue steps drive.
    static constexpr std::string_view kDialogueIndexParam = "dialogue index";
    static constexpr std::string_view kDialogueLineIndexParam = "dialogue line index";

    // owner runs the routines a step starts without waiting for them (a fade that goes on, a swap);
    // stopping the owner's routines cancels them with the list.
    CutsceneStepRunner(ICutsceneStepHost& host, engine::Component& owner) : m_Host(host), m_Owner(owner) {}

    // Runs every step; the caller stops the cutscene when it returns. The list must outlive the routine.
    engine::Routine Run(const std::vector<CutsceneObject::STEP>& steps);
    engine::Routine ScreenFade(engine::Color color, float from, float to, float durationSeconds, bool unscaled);
    // A preview's step: a wait in game time whatever the step says, the timeline's integer, an
    // advance or a walk; any other kind does nothing (the dialogue is the previewing player's).
    engine::Routine PreviewStep(const CutsceneObject::STEP& step);

    // Run-time state the steps leave on the player.
    int32_t flags = 0;
    bool shouldAdvance = false;
    bool isSkippable = true;
    int curDialogueIndex = -1;
    int currentStep = -1;

private:
    engine::Routine Step(const CutsceneObject::STEP& step);
    engine::Routine ScreenEffect(const CutsceneObject::STEP& step);
    engine::Routine PlayDialogue(const CutsceneObject::STEP& step);
    engine::Routine MoveQZToPoint(const CutsceneObject::STEP& step);

    ICutsceneStepHost& m_Host;
    engine::Component& m_Owner;
};
