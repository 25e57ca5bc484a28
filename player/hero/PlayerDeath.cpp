// Player: the moment of death, the bags left for the next run, the revive decision and the revives.
#include "engine/core/Log.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "player/DeathCanvasLink.hpp"
#include "player/PlayerDeathSequence.hpp"
#include "player/PlayerReviveEffects.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarLink.hpp"
#include "player/hero/links/HeroGearLink.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/PlayerSorting.hpp"
#include "stage/RunCompletion.hpp"
#include "stage/StageController.hpp"

namespace {
// Amounts UseReviveEffect hands to ChangeHealth: GENIE takes the first, and any other effect type
// takes the second.
constexpr int kGenieReviveHealth = 1;
constexpr int kPhoenixReviveHealth = 8;
// Compared with a strict greater-than in IsDeadAndPreventingBossDeath, so a DEAD timer of 39 is
// still false and 40 is the first value that blocks.
constexpr int kBossDeathBlockFrames = 39;
// A death that will be revived only fades the music for the revive.
constexpr int kReviveMusicFadeFrames = 125;
} // namespace

PlayerDeathSequence* Player::DeathSequence() const { return GetObject().GetComponent<PlayerDeathSequence>(); }
PlayerReviveEffects* Player::ReviveEffects() const { return GetObject().GetComponent<PlayerReviveEffects>(); }

// Decides without spending anything, so it may be asked repeatedly; UseReviveEffect does the
// spending. The genie is tested first, so with both revives at hand the vial is kept for a later
// death. The out parameter is written on every path.
bool Player::WillRevive(REVIVE_EFFECT_TYPE& reviveEffectType) const
{
    if (m_GenieRevivesLeft >= 1) {
        reviveEffectType = REVIVE_EFFECT_TYPE::GENIE;
        return true;
    }
    if (BUFF_VIAL_OF_REVIVAL && !StageController::m_PlayerUsedVialOfRevival) {
        reviveEffectType = REVIVE_EFFECT_TYPE::PHOENIX;
        return true;
    }
    reviveEffectType = REVIVE_EFFECT_TYPE::NONE;
    return false;
}

// Enters DEAD and settles what follows from the revive decision, but does not start the revive
// itself. A later UseReviveEffect has to be given the effect type that WillRevive chooses.
void Player::Die()
{
    SetState(DEAD, true);
    PlayAnimation("death");
    m_ParticleEffectTimer = 0;
    m_ParticleIntensity = 0.0f;
    ApplyTint();
    DeathCanvasLink::Current().UpdateItemState();
    if (HealthBar* bar = HealthBarLink::Current() ? HealthBarLink::Current()->PlayerHealthBar() : nullptr) {
        bar->TryMakePipsVisible();
    }
    ReportAndResetStreaks();
    REVIVE_EFFECT_TYPE type = REVIVE_EFFECT_TYPE::NONE;
    const bool revives = WillRevive(type);
    if (StageController* stage = StageController::Instance()) {
        if (revives) {
            stage->FadeOutMusicForDuration(kReviveMusicFadeFrames);
        } else {
            stage->UpdateMusic(false);
        }
    }
    if (m_Effects.playSound) m_Effects.playSound(kDieSound, 1.0f);
    // Bags and death statistics belong to a death that stands. The gold is read before the bags
    // are made, so with 100 gold and bags of 30 and 20 the report gets 100 and 50.
    if (!revives && !HeroGearLink::Current().IsPreventingHeroDeath()) {
        const int gold = StageController::GoldInRun;
        const int bagged = SpawnDeathBags();
        if (ReportDeathStatistics) ReportDeathStatistics(gold, gold - bagged);
    }
    RunCompletion::SaveEndTallyData();
}

// Zeroing both counts makes a second call in the same death harmless, because zero streaks are not
// reported. DieInTeleporter relies on that, as Die calls this again.
void Player::ReportAndResetStreaks()
{
    IHeroGearLink& gear = HeroGearLink::Current();
    if (ConsecutiveBops > 0) gear.ReportChallengeValue("WHIP", ConsecutiveBops);
    if (ConsecutiveDigs > 0) gear.ReportChallengeValue("ONE_EIGHTY_SLASH", ConsecutiveDigs);
    ConsecutiveBops = 0;
    ConsecutiveDigs = 0;
}

// Returns the sum of the amounts placed, which Die subtracts from the run's gold. At most three
// amounts are used, and an unset CreateDeathBags gives an empty list and a sum of 0.
int Player::SpawnDeathBags()
{
    const std::vector<int> bags = CreateDeathBags ? CreateDeathBags() : std::vector<int>{};
    int carried = 0;
    // One bag above the hero, or three side by side (the last in the middle).
    static const engine::Vec2 kThree[3] = {{-4.0f, 4.0f}, {4.0f, 4.0f}, {0.0f, 4.0f}};
    const engine::Vec2 p = Position();
    for (size_t i = 0; i < bags.size() && i < 3; ++i) {
        // Two bags take the first two offsets, left and right; a third fills the middle, and a
        // lone bag goes there directly.
        const engine::Vec2 offset = bags.size() == 1 ? engine::Vec2{0.0f, 4.0f} : kThree[i];
        engine::SceneObject* bag = SpawnPooled("death bag", 0, p + offset, 0.0f);
        if (bag && InitDeathBag) InitDeathBag(*bag, GetObject().Position(), bags[i]);
        carried += bags[i];
    }
    return carried;
}

// A death that leaves the hero hanging still. Die runs in the middle because it starts the "death"
// animation, which the forced "hurt" pose then has to replace before the animation is stopped.
void Player::DieInTeleporter()
{
    m_ParticleEffectTimer = 0;
    m_ParticleIntensity = 0.0f;
    ApplyTint();
    ReportAndResetStreaks();
    if (SoundManager* sounds = SoundManager::Instance()) sounds->StopMusic();
    Die();
    PlayAnimation("hurt", true);
    if (m_Body) {
        // The speed is cleared before the body turns kinematic, so no fall or push is carried into
        // the frozen pose.
        m_Body->SetVelocity({0.0f, 0.0f});
        m_Body->SetKinematic(true);
    }
    if (m_Anim) m_Anim->StopCurrentAnimation();
}

// Pays for the revive and restarts the hero. The vial clears its buff and also sets the used flag,
// and either one alone makes WillRevive refuse it; the genie just loses one charge.
void Player::UseReviveEffect(REVIVE_EFFECT_TYPE reviveEffectType)
{
    if (reviveEffectType == REVIVE_EFFECT_TYPE::PHOENIX) {
        BUFF_VIAL_OF_REVIVAL = false;
        StageController::m_PlayerUsedVialOfRevival = true;
    } else if (reviveEffectType == REVIVE_EFFECT_TYPE::GENIE) {
        --m_GenieRevivesLeft;
    }
    StopState(DEAD);
    m_WillDie = false;
    m_TimeSinceWillDie = 0;
    PlayAnimation("phoenix revive", true);
    if (PlayerReviveEffects* effects = ReviveEffects()) effects->StartSequence(reviveEffectType);
    ChangeHealth(reviveEffectType == REVIVE_EFFECT_TYPE::GENIE ? kGenieReviveHealth : kPhoenixReviveHealth, false, false, true,
                 true, false);
    SetInvincible(-1, false);
}

// Brings the hero back without spending a genie charge or the vial. Health is raised by this path
// just when it stands at 0, and another animation than "death" is left running.
void Player::Revive(bool playHealingEffect)
{
    StopState(DEAD);
    m_WillDie = false;
    m_TimeSinceWillDie = 0;
    if (GetCurrentAnimation() == "death") PlayAnimation(IDLE, true);
    if (StageController::Health() == 0) {
        ChangeHealth(1, true, playHealingEffect, false, false, false);
        if (HealthBar* bar = HealthBarLink::Current() ? HealthBarLink::Current()->PlayerHealthBar() : nullptr) {
            bar->TryMakePipsInvisible();
        }
    }
    if (m_Input) m_Input->EnableInput(kDeathLock);
    // A death sequence that is still enabled is switched off before its effect object is
    // destroyed. The handle may already be empty, hence the test.
    if (PlayerDeathSequence* sequence = DeathSequence(); sequence && sequence->IsEnabled()) {
        sequence->SetEnabled(false);
        if (engine::SceneObject* effect = sequence->m_DeathEffect.Get()) engine::Destroy(effect);
    }
    if (m_Sorting) m_Sorting->ResetSortingLayer(true);
}

void Player::ReviveOnBossDefeat()
{
    if (IsDead()) Revive(true);
}

bool Player::IsDeadAndWontRevive() const
{
    // WillRevive needs somewhere to write the effect type; the value is not used here.
    REVIVE_EFFECT_TYPE type = REVIVE_EFFECT_TYPE::NONE;
    return IsDead() && !WillRevive(type);
}

bool Player::IsDeadAndPreventingBossDeath() const { return IsDeadAndWontRevive() && StateTimer(DEAD) > kBossDeathBlockFrames; }

// ---------------------------------------------------------------- the fixed step's share

void Player::DigAndAttackStep()
{
    // Dig sets this timer to 50 on each dig, so a streak lasts while digs come less than 50 steps
    // apart. Counting down before the attack runs means a dig in this same step starts a new
    // streak at 1.
    if (ConsecutiveDigTimer > 0 && --ConsecutiveDigTimer == 0) {
        // A run of swings that dug ends: its length counts for the move master.
        if (ConsecutiveDigs > 0) HeroGearLink::Current().ReportChallengeValue("ONE_EIGHTY_SLASH", ConsecutiveDigs);
        ConsecutiveDigs = 0;
    }
    if (IsState(DIG)) {
        ProcessAttackState();
    } else {
        // Outside DIG the attack is shut off and its flags and hit lists are emptied on every
        // step, so a swing that was cut short leaves nothing active behind.
        DeactivateAttack(false, false);
        ResetDigFlags();
    }
    ApplyAttackBurstMove();
    ProcessAttackCharge();
}
