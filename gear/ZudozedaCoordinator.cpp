/*
 * Runs the shared dust-toss cycle as a state machine advanced once per fixed step. OnFixedUpdate
 * counts the step and acts for the current state, CanThrowDust is the gate that lets a toss start
 * or go on, and Enter makes the state changes and sets the values a toss needs. While dust is
 * being laid, the trail code keeps its last position, spawn count and trigger in this object's
 * fields; the idle, first-warning and rest states reset them on each step.
 */
#include "gear/ZudozedaCoordinator.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "gear/FamiliarLinks.hpp"
#include "gear/FamiliarZudozedaTrail.hpp"
#include "gear/FlyingFamiliar.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

PlayerFamiliarManager::ZudozedaCoordinator::ZudozedaCoordinator(PlayerFamiliarManager& owner) : manager(&owner) {}


// The warnings last as long as the zudozeda's warning clips. The hero's table is filled after the
// manager wakes, so they are read on the first step.
void PlayerFamiliarManager::ZudozedaCoordinator::ReadTelegraphTimes()
{
    // Set before the lookup, so a failed read is not tried again and its fallback times stay.
    m_TimesRead = true;
    const auto ref = std::find_if(manager->m_Familiars_prefabs.begin(), manager->m_Familiars_prefabs.end(),
                                  [](const FamiliarReference& r) { return r.m_Type == FamiliarType::Zudozeda; });
    const bool hasTemplate = ref != manager->m_Familiars_prefabs.end() && engine::Templates::Has(ref->m_Prefab);
    bool logged = false;
    // Both times start at 1, so an early return leaves a usable one-step warning. The shared flag
    // keeps it to one error when both clips fail.
    auto read = [&](const char* clipName, int& time, int& sound) {
        time = 1;
        sound = 1;
        const engine::AnimationClipPtr clip = hasTemplate ? engine::AnimationLibrary::Find(clipName) : nullptr;
        if (!clip || clip->framesPerSecond <= 0.0f) {
            if (!logged) {
                logged = true;
                engine::Log::Error(std::string("zudozeda dust: ") +
                                   (hasTemplate ? "no usable clip \"" + std::string(clipName) + "\""
                                                : std::string("no zudozeda template in the hero's table")) +
                                   "; the warnings last 1 step");
            }
            return;
        }
        // Converts clip length to steps at 50 per second, rounded up: 12 frames at 10 frames per
        // second give 60 steps. The sound comes 25 steps before the end, here step 35, and never
        // earlier than step 1 for short clips.
        time = static_cast<int>(std::ceil(static_cast<float>(clip->FrameCount()) * 50.0f / clip->framesPerSecond));
        sound = std::max(1, time - 25);
    };
    read(kAnimTelegraphDustToss, telegraphDustTossTimeFrames, telegraphDustTossSoundTimeFrames);
    read(kAnimTelegraphExhausted, telegraphExhaustedTimeFrames, telegraphExhaustedSoundTimeFrames);
}

bool PlayerFamiliarManager::ZudozedaCoordinator::CanThrowDust() const
{
    if (manager->familiarsAreInShop) return false;
    const Player* hero = manager->player;
    if (!hero) return false;
    // Dead input normally closes the gate, but a camera pan or the RELIC state does not interrupt
    // the dust.
    if (!hero->InputLive()) {
        const CameraController* camera = CameraController::Instance();
        if (!(camera && camera->Panning()) && !hero->IsState(Player::RELIC)) return false;
    }
    if (StageController::Stage == 0) return false;
    if (manager->GetZudozedaFamiliars().empty()) return false;
    if (hero->IsState(Player::PHASING)) return false;
    return FlyingFamiliar::CanDoAction();
}

void PlayerFamiliarManager::ZudozedaCoordinator::Enter(STATE state)
{
    m_State = state;
    // OnFixedUpdate increments before it looks at the state, so the first step in a new state sees
    // 1.
    m_StateTimerFrames = 0;
    // These two states are the ones that count with this timer, so each starts its wait from zero.
    if (state == STATE::IDLE || state == STATE::EXHAUSTED) m_CheckForDustTossTimerFrames = 0;
    if (state == STATE::TELEGRAPH_DUST_TOSS) FamiliarLinks::Story().owlHappySound();
    if (state == STATE::DUST_TOSS) {
        // Fixed here for the whole toss. Three zudozedas, two of them above power level 1, give
        // damage 1 + 2 = 3 and 400 + 200 * 2 = 800 steps. The list is not empty, because the gate
        // was passed earlier in the same step.
        const std::vector<Familiar*> zudozedas = manager->GetZudozedaFamiliars();
        m_DustTossDamage = 1 + static_cast<int>(std::count_if(zudozedas.begin(), zudozedas.end(),
                                                              [](const Familiar* f) { return f->m_PowerLevel > 1; }));
        m_DustTossDurationFrameCurrent =
            dustTossDurationFramesBase +
            dustTossDurationFramesAdditionPerExtraZudozeda * (static_cast<int>(zudozedas.size()) - 1);
        m_IsDustStopped = false;
    }
}

void PlayerFamiliarManager::ZudozedaCoordinator::ResetDust()
{
    FamiliarZudozedaTrail::ResetDustVariables(m_DustPosLast, m_DustSpawnCount, m_FamiliarZudozedaTrailAttackTrigger);
}

void PlayerFamiliarManager::ZudozedaCoordinator::LayDust()
{
    // Once stopped, dust stays stopped until the next DUST_TOSS is entered, even if the gate opens
    // again meanwhile.
    if (m_IsDustStopped) return;
    if (!CanThrowDust()) {
        m_IsDustStopped = true;
        return;
    }
    const Player* hero = manager->player;
    FamiliarZudozedaTrail::TrySpawnNewDust(m_DustPosLast, m_DustSpawnCount, m_FamiliarZudozedaTrailAttackTrigger,
                                           m_DustTossDamage, hero->GetObject().Position(), hero->m_TimeSinceLastTeleport);
}

void PlayerFamiliarManager::ZudozedaCoordinator::OnFixedUpdate()
{
    if (!m_TimesRead) ReadTelegraphTimes();
    ++m_StateTimerFrames;
    switch (m_State) {
    case STATE::IDLE:
        ResetDust();
        if (++m_CheckForDustTossTimerFrames > idleDurationFrames) {
            if (CanThrowDust()) {
                Enter(STATE::TELEGRAPH_DUST_TOSS);
            } else {
                // Waiting resumes from 300 instead of 0, so the gate is tested again 101 steps
                // later, when the count reaches 401.
                m_CheckForDustTossTimerFrames = kRetryAfter;
            }
        }
        break;
    case STATE::TELEGRAPH_DUST_TOSS:
        ResetDust();
        // A gate that closes during the warning costs the full rest, although no dust was thrown.
        if (!CanThrowDust()) {
            Enter(STATE::EXHAUSTED);
            break;
        }
        if (m_StateTimerFrames == telegraphDustTossSoundTimeFrames) {
            SoundManager::Play("player_grow", 0.6f, false, 8);
        }
        if (m_StateTimerFrames > telegraphDustTossTimeFrames) Enter(STATE::DUST_TOSS);
        break;
    case STATE::DUST_TOSS:
        LayDust();
        // A closed gate ends the toss early, but the second warning still plays in full.
        if (m_StateTimerFrames > m_DustTossDurationFrameCurrent || m_IsDustStopped) Enter(STATE::TELEGRAPH_EXHAUSTED);
        break;
    case STATE::TELEGRAPH_EXHAUSTED:
        // Dust keeps falling through this warning unless it was already stopped during the toss.
        LayDust();
        if (m_StateTimerFrames == telegraphExhaustedSoundTimeFrames) {
            SoundManager::Play("pecklet_death", 0.6f, false, 8);
        }
        if (m_StateTimerFrames > telegraphExhaustedTimeFrames) {
            m_IsDustStopped = true;
            Enter(STATE::EXHAUSTED);
        }
        break;
    case STATE::EXHAUSTED:
        ResetDust();
        // After the rest an open gate leads straight to the next warning, skipping the idle wait;
        // a closed one falls back to IDLE with its count at zero.
        if (++m_CheckForDustTossTimerFrames > exhaustedDurationFrames) Enter(CanThrowDust() ? STATE::TELEGRAPH_DUST_TOSS : STATE::IDLE);
        break;
    }
}

void PlayerFamiliarManager::ZudozedaCoordinator::OnEnterShop()
{
    if (m_State != STATE::IDLE) Enter(STATE::IDLE);
    // Covers a coordinator that was already idle, where Enter was not called: the idle wait starts
    // over on entering a shop.
    m_StateTimerFrames = 0;
    m_CheckForDustTossTimerFrames = 0;
}
