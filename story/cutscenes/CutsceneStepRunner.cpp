/*
 * Plays a parsed step list as a coroutine: Run awaits Step for one entry after another, and Step
 * either calls the host at once or suspends until time has passed or a condition holds. The world
 * is reached through m_Host, while work that should go on beside the list is started on m_Owner.
 * The runner itself keeps the state that outlasts a step: currentStep, shouldAdvance, isSkippable,
 * flags and curDialogueIndex. The list is passed by reference and read across suspensions, so it
 * must stay alive and unchanged until Run has finished.
 */
#include "story/cutscenes/CutsceneStepRunner.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"

using CutsceneObject::STEP;

namespace {

using StepKind = STEP::TYPE;
using StepEffect = STEP::EFFECT_TYPE;

constexpr float kDialogueAfterCloseSeconds = 0.5f;   // a beat after the box closes
constexpr float kSoundFadeSeconds = 1.0f;
constexpr float kResetWaitSeconds = 1.0f;
// Below this distance the hero counts as standing on the marker, which keeps the past-point test
// from dividing by a length of almost zero.
constexpr float kPastPointEpsilon = 0.00001f;

constexpr engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Color kBlack{0.0f, 0.0f, 0.0f, 1.0f};

bool Waits(const STEP& step) { return step.progression == STEP::PROGRESSION::WAIT; }

} // namespace

engine::Routine CutsceneStepRunner::Run(const std::vector<STEP>& steps)
{
    for (size_t i = 0; i < steps.size(); ++i) {
        // Set before the step starts, so it names the step in progress; after the list has ended
        // it still holds the last index.
        currentStep = static_cast<int>(i);
        engine::Log::Info("CUTSCENE DOING STEP " + std::to_string(i) + " " +
                          std::string(CutsceneObject::StepTypeName(steps[i].stepType)));
        co_await Step(steps[i]);
    }
}

// Runs just the kinds listed here; the others fall to default and take no time.
engine::Routine CutsceneStepRunner::PreviewStep(const STEP& step)
{
    switch (step.stepType) {
    case StepKind::WAIT: co_await engine::WaitSeconds(step.delay); break;
    case StepKind::SET_INT: m_Host.SetInt(step.intName, step.intValue); break;
    case StepKind::WAIT_FOR_ADVANCE:
    case StepKind::MOVE_QZ_TO_POINT: co_await Step(step); break;
    default: break;
    }
}

engine::Routine CutsceneStepRunner::Step(const STEP& step)
{
    switch (step.stepType) {
    case StepKind::NONE: break;
    case StepKind::WAIT:
        if (step.scaledTime) co_await engine::WaitSeconds(step.delay);
        else co_await engine::WaitRealSeconds(step.delay);
        break;
    case StepKind::SCREEN_EFFECT: co_await ScreenEffect(step); break;
    case StepKind::PLAY_DIALOGUE: co_await PlayDialogue(step); break;
    case StepKind::DISABLE_PLAYER: m_Host.DisablePlayer(); break;
    case StepKind::SET_INT: m_Host.SetInt(step.intName, step.intValue); break;
    case StepKind::WAIT_FOR_ADVANCE:
        // An advance that came before this step is still stored in shouldAdvance and lets it pass
        // at once. Clearing it afterwards makes each wait use up its own advance; two that arrive
        // before the same wait count as one.
        if (!shouldAdvance) co_await engine::WaitUntil([this] { return shouldAdvance; });
        shouldAdvance = false;
        break;
    case StepKind::ENABLE_PLAYER_INPUT_TEMP: m_Host.ReEnablePlayerInput(); break;
    case StepKind::WAIT_FOR_ANY_INPUT:
        // Tested before waiting, so input that went down in the very moment the step begins counts
        // too.
        if (!m_Host.AnyInputWentDown()) co_await engine::WaitUntil([this] { return m_Host.AnyInputWentDown(); });
        if (!step.onAnyInput.empty()) m_Host.RunCallbacks(step.onAnyInput);
        break;
    case StepKind::UPDATE_MUSIC: m_Host.UpdateMusic(step.newMusic, step.stopMusic); break;
    case StepKind::FADE_OUT_MUSIC: m_Host.FadeOutMusic(); break;
    case StepKind::MOVE_QZ_TO_POINT: co_await MoveQZToPoint(step); break;
    case StepKind::FADE_OUT_SOUNDS:
        m_Host.FadeOutAllCutsceneSounds();
        if (Waits(step)) co_await engine::WaitSeconds(kSoundFadeSeconds);
        break;
    case StepKind::WAIT_FOR_QZ_PAST_POINT: {
        if (!step.pastPointMarker) break;
        const engine::Vec2 marker = *step.pastPointMarker;
        const engine::Vec2 dir = step.pastPointDirection;
        auto past = [this, marker, dir] {
            // Without a hero the condition could never come true and the list would hang, so the
            // hero waits treat a missing hero as done.
            if (!m_Host.HasHero()) return true;
            const engine::Vec2 hero = m_Host.HeroPosition();
            const float dx = hero.x - marker.x;
            const float dy = hero.y - marker.y;
            const float length = std::sqrt(dx * dx + dy * dy);
            if (length <= kPastPointEpsilon) return true;   // on the marker
            // The dot product of the wanted direction and the unit vector from marker to hero.
            // With the marker at (10, 0) and direction (1, 0), a hero at (8, 0) gives -1 and
            // waits, one at (12, 0) gives 1 and passes. Exactly sideways gives 0 and passes as
            // well.
            return dir.x * (dx / length) + dir.y * (dy / length) >= 0.0f;
        };
        if (!past()) co_await engine::WaitUntil(past);
        break;
    }
    // The swap may wait for its actor; the list goes on without it.
    case StepKind::SWAP_ACTOR: m_Owner.StartRoutine(m_Host.SwapActor(step)); break;
    case StepKind::FLIP_QZ: m_Host.FlipHero(step.goingRight); break;
    case StepKind::WAIT_FOR_QZ_GROUNDED: {
        const std::optional<engine::Vec2> threshold = step.landedThreshold;
        auto landed = [this, threshold] {
            if (!m_Host.HasHero()) return true;
            // Only the threshold's y is used. It keeps a landing on a higher ledge from counting:
            // with y = -50, standing at -20 goes on waiting and standing at -60 passes.
            return m_Host.IsHeroGrounded() && (!threshold || m_Host.HeroPosition().y <= threshold->y);
        };
        if (!landed()) co_await engine::WaitUntil(landed);
        break;
    }
    case StepKind::DISABLE_PLAYER_INPUT: {
        // Only a hero stopped mid-move needs the beat to settle.
        const bool wasLive = m_Host.DisablePlayerInput();
        if (wasLive && step.waitWhilePlayerResets) co_await engine::WaitSeconds(kResetWaitSeconds);
        break;
    }
    case StepKind::SLIDE_HUD: {
        const bool inside = step.hudInside;
        m_Host.SlideHud(inside);
        // A HUD already on the wanted side skips the wait, and a step that continues immediately
        // only starts the slide.
        if (Waits(step) && m_Host.IsHudInside() != inside)
            co_await engine::WaitUntil([this, inside] { return m_Host.IsHudInside() == inside; });
        break;
    }
    case StepKind::FREEZE_GAME: m_Host.FreezeGame(); break;
    case StepKind::UNFREEZE_GAME: m_Host.UnfreezeGame(); break;
    case StepKind::WAIT_FOR_QZ_ANIM: {
        const std::string anim = step.animName;
        auto playing = [this, anim] { return !m_Host.HasHero() || m_Host.HeroAnimation() == anim; };
        if (!playing()) co_await engine::WaitUntil(playing);
        break;
    }
    case StepKind::WAIT_FOR_PLAYER_BELOW_POINT_IN_LEVEL: {
        const bool previous = step.usePreviousLevel;
        const float threshold = step.heightThreshold;
        auto below = [this, previous, threshold] {
            // The height is measured from the level's own y, asked anew at each check. With the
            // level at -200 and a threshold of -50, a hero at -240 (-40) waits and one at -260
            // (-60) passes.
            return !m_Host.HasHero() || m_Host.HeroPosition().y - m_Host.LevelY(previous) < threshold;
        };
        if (!below()) co_await engine::WaitUntil(below);
        break;
    }
    case StepKind::SET_SKIPPABLE: isSkippable = step.isSkippable; break;
    case StepKind::SET_CUTSCENE_FLAG: flags |= step.flag; break;
    // Clears only the bits given: flags 5 (1 + 4) with step.flag 4 leaves 1.
    case StepKind::REMOVE_CUTSCENE_FLAG: flags &= ~step.flag; break;
    case StepKind::PLAY_GAME_SOUND: m_Host.PlayGameSound(step.gameSoundKey); break;
    case StepKind::FADE_IN_GAME_SOUND: m_Host.FadeInGameSound(step.gameSoundKey); break;
    case StepKind::FADE_OUT_GAME_SOUND: m_Host.FadeOutGameSound(step.gameSoundKey); break;
    default: break;   // a kind past the list does nothing
    }
}

// Takes its arguments by value, so a fade started beside the list does not depend on the step that
// asked for it.
engine::Routine CutsceneStepRunner::ScreenFade(engine::Color color, float from, float to, float durationSeconds,
                                               bool unscaled)
{
    m_Host.SetScreenFade(color, from, true);
    float elapsed = 0.0f;
    // The loop ends before t reaches 1, so the exact end value comes from the call after it. A
    // duration of zero skips the loop and jumps straight there.
    while (elapsed < durationSeconds) {
        const float t = std::clamp(elapsed / durationSeconds, 0.0f, 1.0f);
        m_Host.SetScreenFade(color, from + t * (to - from), true);
        if (unscaled) {
            elapsed += static_cast<float>(engine::Time::UnscaledDeltaTime());
            co_await engine::NextFrame();
        } else if (m_Host.FadesByFrame()) {
            elapsed += static_cast<float>(engine::Time::FixedDeltaTime());
            co_await engine::NextFrame();
        } else {
            elapsed += static_cast<float>(engine::Time::FixedDeltaTime());
            co_await engine::NextFixedStep();
        }
    }
    // The last argument turns false only when the fade ends at 0, as a default WHITE_OUT does; a
    // fade that ends at 1 passes true and leaves its colour up.
    m_Host.SetScreenFade(color, to, to != 0.0f);
}

engine::Routine CutsceneStepRunner::ScreenEffect(const STEP& step)
{
    auto fade = [&](engine::Color color, float defaultFrom, float defaultTo) {
        // Zero is a real alpha and only a negative one takes the default: BLACK_OUT with
        // startAlpha 0.5 and no endAlpha fades from 0.5 to 0.
        const float from = step.startAlpha < 0.0f ? defaultFrom : step.startAlpha;
        const float to = step.endAlpha < 0.0f ? defaultTo : step.endAlpha;
        return ScreenFade(color, from, to, kFadeSeconds, false);
    };
    std::optional<engine::Routine> routine;
    switch (step.effectType) {
    case StepEffect::WHITE_IN: routine = fade(kWhite, 0.0f, 1.0f); break;
    case StepEffect::WHITE_OUT: routine = fade(kWhite, 1.0f, 0.0f); break;
    case StepEffect::BLACK_IN: routine = fade(kBlack, 0.0f, 1.0f); break;
    case StepEffect::BLACK_OUT: routine = fade(kBlack, 1.0f, 0.0f); break;
    case StepEffect::_UNUSED_0_: co_return;
    // Effects that are not plain fades are awaited whatever the step's progression says.
    default: co_await m_Host.OtherScreenEffect(step); co_return;
    }
    // A fade that does not hold the list goes on beside it.
    if (Waits(step)) co_await std::move(*routine);
    else m_Owner.StartRoutine(std::move(*routine));
}

engine::Routine CutsceneStepRunner::PlayDialogue(const STEP& step)
{
    // Counted up even if the dialogue then fails to open, so the dialogues after it keep their
    // indices.
    ++curDialogueIndex;
    const int index = curDialogueIndex;
    m_Host.SetInt(kDialogueIndexParam, index + 1);
    if (!m_Host.OpenDialogue(index, step.atTop)) {
        engine::Log::Warning("cutscene dialogue " + std::to_string(index) + " is not there; the steps go on");
        co_return;
    }
    if (Waits(step)) {
        while (m_Host.IsDialogueOpen()) co_await engine::NextFixedStep();
        co_await engine::WaitSeconds(kDialogueAfterCloseSeconds);
    }
    // Reached after the box has closed for a waiting step, but right after opening for one that
    // continues immediately.
    m_Host.SetInt(kDialogueLineIndexParam, m_Host.DialogueLineCount(index));
}

engine::Routine CutsceneStepRunner::MoveQZToPoint(const STEP& step)
{
    const std::string actor = step.movingDelvar;
    // Read once, so a target that moves during the walk is not followed; the actor's position is
    // read again on each step.
    const std::optional<float> targetX = m_Host.TargetX(step.movePoint);
    std::optional<engine::Vec2> position = m_Host.ActorPosition(actor);
    if (!targetX || !position) co_return;   // the host has named what is missing
    m_Host.SetActorFacing(actor, *targetX > position->x);
    while (true) {
        position = m_Host.ActorPosition(actor);
        if (!position || position->x == *targetX) co_return;
        const float distance = *targetX - position->x;
        // The last stretch lands on the target itself instead of stepping over it and back. With a
        // step of 2, a distance of 5 goes 3, 1, 0. The exact comparison above relies on this to
        // end the walk.
        if (std::fabs(distance) <= kWalkUnitsPerStep) position->x = *targetX;
        else position->x += distance > 0.0f ? kWalkUnitsPerStep : -kWalkUnitsPerStep;
        m_Host.SetActorPosition(actor, *position);
        co_await engine::NextFixedStep();
    }
}
