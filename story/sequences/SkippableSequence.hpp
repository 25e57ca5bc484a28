#pragma once
// The skip service of long scripted sequences: listens for the skip on a sequence's behalf, routes
// Escape, the options keys and Return to the one sequence that wants them instead of pausing, drives
// the skip control, and offers the swipe and fade that hide a jump to a sequence's end state.
#include <array>
#include <functional>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "story/sequences/ISkippableSequence.hpp"

namespace engine {
class UiImage;
}
class SimpleButton;
class SkipButtonPositioning;
class SkipSequenceButton;

namespace SkippableSequence {

// The routing slots, in the order the skip input is offered. Each owner registers its sequence
// (the hub scene only in the hub, the boss room's events only in a level with a boss).
enum class Slot : int { CUTSCENE_PLAYER = 0, HUB = 1, BOSS_ROOM = 2, BOSS_DEFEAT = 3, FETCHER = 4, SHOP = 5 };
constexpr int kSlotCount = 6;
void Register(Slot slot, ISkippableSequence* sequence);
// Clears the slot when it still holds that sequence.
void Unregister(Slot slot, ISkippableSequence* sequence);
ISkippableSequence* Registered(Slot slot);

// The canvas parts the service drives (the in-game canvas's).
struct CanvasParts {
    engine::Handle<SkipSequenceButton> m_SkipSequenceButton;
    engine::Handle<SkipButtonPositioning> m_SkipSequenceButtonPositioning;
    engine::Handle<SkipButtonPositioning> m_SkipDialogueButton;
    engine::Handle<engine::UiImage> m_SkipSequenceFade;
    engine::Handle<SimpleButton> m_CutsceneTapScreenButton;
};
CanvasParts& Canvas();
// Makes the skip controls, the fade image and the tap area under the canvas.
void BuildCanvasParts(engine::SceneObject& canvasRoot);
// The dialogue box's on-screen skip button was tapped.
bool IsSkipDialogueButtonPressed();

void ListenForSkip(ISkippableSequence& skippable, engine::Component& runOn, std::function<void()> onSkipCallback);
void OnSkippableSequenceStartSkip(ISkippableSequence& skippable);
void OnSkippableSequenceStop(ISkippableSequence& skippable);
void OnSkippableSequenceResumeGame(ISkippableSequence& skippable);
// A skip request: granted for a touch button or a shown prompt; a hidden prompt is only shown.
void OnEscOrOptionsKeyDown(ISkippableSequence& skippable);
// Offers the input to the slots in order; false when no sequence wants it (the canvas then pauses).
bool ProcessEscOptionsOrReturnKey();
bool IsUsingSkipButton(const ISkippableSequence& skippable);
bool IsSomethingListening();
bool ShouldFadeOutSFX();
bool ShouldFadeInSFX();

// Swipes img (or the canvas's fade image) in from the right or out to the left over time seconds
// (0.5 when time is 0); unscaled time whenever the game's time scale is not 1.
engine::Routine Swipe(bool swipeIn, std::function<void()> callback, engine::UiImage* img = nullptr, float time = 0.0f,
                      bool unscaledTime = false);
// Fades the canvas's fade image from one alpha to another, per fixed step or per frame of real time.
engine::Routine Fade(engine::Color color, float from, float to, bool fixedTime, float duration, std::function<void()> callback);
float EaseOutExpo(float x);
float EaseOutQuart(float x);

} // namespace SkippableSequence
