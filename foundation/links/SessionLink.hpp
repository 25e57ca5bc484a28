#pragma once
// What foundation code needs of the game session and the scene set-up (later folders): the session's
// end-of-transition work, the scene-object creator's one-shot callback and a few run-wide flags.
#include <cstdint>
#include <functional>

namespace SessionLink {
// GameSessionController::OnTransitionComplete; the session installs it.
void SetOnTransitionComplete(std::function<void()> fn);
void OnTransitionComplete();

// SceneObjectCreator::CreateObjectsCallback: run once (then emptied) after a scene's objects exist.
void AddCreateObjectsCallback(std::function<void()> fn);
bool HasCreateObjectsCallback();
void RunCreateObjectsCallback();
void ClearCreateObjectsCallback();

// Run-wide flags (GameSessionController and friends).
bool& RidurFlybyQuickLoad();
bool& TunnelLoopIsPresent();
// The cutscene player is playing the drill fly-by.
bool& DrillFlybyPlaying();
// Stage step at which the ghost-cast relic was last active.
int32_t& GhostCastLastActiveStep();
// The screen size last seen by the camera (m_LastScreenWidth, m_LastScreenHeight).
int32_t& LastScreenWidth();
int32_t& LastScreenHeight();

// Accessibility's screen-shake switch; by default the stored "screenshake" (1 = on).
void SetScreenShakeQuery(std::function<bool()> fn);
bool IsScreenShakeOn();
} // namespace SessionLink
