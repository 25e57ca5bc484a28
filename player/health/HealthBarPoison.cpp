// The health bar's poison: the pulse it wears on a poison stage and the damage every twelfth pulse.
#include "player/health/HealthBar.hpp"

#include "foundation/camera/CameraController.hpp"
#include "player/health/HealthBarLink.hpp"
#include "player/hero/links/HeroGearLink.hpp"
#include "player/hero/links/HeroHudLink.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/StageController.hpp"
#include "stage/effects/PoisonWellManager.hpp"

namespace HealthBarLinks {
// Built on the first call and handed out by reference, so a hook set through this call is the one
// CanPoisonDamagePlayer later runs.
PoisonHooks& Poison()
{
    static PoisonHooks hooks;
    return hooks;
}
} // namespace HealthBarLinks

namespace {
// The hero's screen shake when the poison bites.
constexpr float kPoisonShake = 4.0f;
constexpr float kPoisonShakeFrequency = 1.3f;
constexpr float kPoisonShakeDecrease = 0.82f;
constexpr float kPoisonShakeInitial = 1.0f;
} // namespace

// Keeps the POISON flag in step with the effect: on while it is active with more than 1 health,
// off otherwise. The HasProperty tests make the flag change just on a transition, not on each
// call.
void HealthBar::UpdatePoisonWell()
{
    if (m_PoisonEffectActive && StageController::Health() > 1) {
        if (!HasProperty(PROPERTY::POISON)) SetProperty(PROPERTY::POISON);
    } else if (HasProperty(PROPERTY::POISON)) {
        // A later poisoning counts its pulses from 0 again.
        m_PoisonPulseCounter = 0;
        RemoveProperty(PROPERTY::POISON);
    }
    if (!HasProperty(PROPERTY::POISON) || m_Counter.Count() % kPoisonParticleEvery != 0 || m_Pips.empty()) return;
    // The pip that lets off a bubble follows the real-time clock: the cosmetic generator picks it.
    const int32_t total = static_cast<int32_t>(m_Pips.size());
    int32_t index = m_CosmeticRandom.Next(total);
    // Avoids the same pip twice in a row: with 5 pips, a draw of 4 after 4 becomes 0. A lone pip
    // repeats, as (0 + 1) % 1 is 0.
    if (index == lastParticleIndex) index = (index + 1) % total;
    CreatePoisonParticle(*m_Pips[static_cast<size_t>(index)]);
    lastParticleIndex = index;
}

void HealthBar::OnPoisonPulse(HealthPipPulse::PULSE_TYPE pulseType)
{
    if (!m_IsPlayer || pulseType != HealthPipPulse::PULSE_TYPE::POISON) return;
    // The test reads the count before the increment: from 0, kPoisonPulseBeforeHit pulses pass and
    // the next one goes on to try a bite.
    if (m_PoisonPulseCounter++ != kPoisonPulseBeforeHit) return;
    if (CanPoisonDamagePlayer()) {
        PoisonPlayer();
        m_PoisonPulseCounter = 0;
    } else {
        // The count now stands one past the threshold and would no longer match, so it steps back;
        // the next try comes kPoisonRetryPulses pulses from now.
        m_PoisonPulseCounter -= kPoisonRetryPulses;
    }
}

bool HealthBar::CanPoisonDamagePlayer() const
{
    const StageController* stage = StageController::Instance();
    if (stage && stage->IsPaused()) return false;
    const IHeroHudLink& hud = HeroHudLink::Current();
    if (hud.ShopScreenActive() || hud.DialogueBoxActive() || HeroGearLink::Current().NewItemBoxShown()) return false;
    const Player* hero = StageController::CurrentHero();
    if (!hero) return false;
    if (hero->IsState(Player::CHEST_COLLECT) || hero->IsState(Player::PHASING) || hero->IsState(Player::SHRINK) ||
        hero->IsState(Player::INSIDE_COFFER)) {
        return false;
    }
    const Player* second = stage ? stage->m_Player2 : nullptr;
    // A dead hero holds the bite back unless a living second player is present.
    if (hero->IsDead() && (!second || second->IsDead())) return false;
    if (!hero->InputLive()) return false;
    if (HealthBarLinks::Poison().cutsceneOrSnowGlobePlaying()) return false;
    if (const CameraController* camera = CameraController::Instance(); camera && camera->Panning()) return false;
    if (hero->m_InsideWarpDoor) return false;
    // The bite takes 1, so it needs at least 2 health to start from.
    return StageController::Health() > 1;
}

void HealthBar::PoisonPlayer()
{
    PlaySound(kPlayerHurtSound);
    // Shields do not hold poison back.
    if (Player* hero = StageController::CurrentHero()) {
        hero->ChangeHealth(-1, true, true, true, false, true);
    } else {
        StageController::SetHealth(StageController::Health() - 1);
    }
    for (HealthPipBase* pip : m_AllPips) {
        if (pip) WobblePip(*pip, kPoisonWobbleSeconds);
    }
    FlashBarRed();
    if (CameraController* camera = CameraController::Instance()) {
        camera->ScreenShake(kPoisonShake, kPoisonShake, kPoisonShakeFrequency, kPoisonShakeDecrease, kPoisonShakeInitial, false, true);
    }
    if (PoisonWellManager* manager = PoisonWellManager::Current()) manager->OnPoisonPlayer();
}
