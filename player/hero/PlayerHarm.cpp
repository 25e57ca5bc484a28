// Player: the hit pipeline, the one writer of the run's health from the hero's side, invincibility,
// the tint effect and the ice freeze with its button mashing.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "levelgen/dressing/LevelDressing.hpp"
#include "player/DeathCanvasLink.hpp"
#include "player/PlayerDeathSequence.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarLink.hpp"
#include "player/health/SpecialFoods.hpp"
#include "player/hero/FlappingOwl.hpp"
#include "player/hero/links/HeroHurtLinks.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/hero/links/HeroCutsceneLinks.hpp"
#include "player/hero/links/HeroGearLink.hpp"
#include "player/hero/links/IDamageSource.hpp"
#include "player/hero/Player.hpp"
#include "save/DifficultySettings.hpp"
#include "save/DigResults.hpp"
#include "stage/doors/LanternElectricField.hpp"
#include "stage/StageController.hpp"
#include "stage/StageMaterials.hpp"

namespace {
// Used for a shock that comes without a damage source, or whose source asks for the default. The
// damage passed to GetHurt is dropped in both cases.
constexpr int kDefaultElectrocutionDamage = 2;
// Stands in for the bar's pip size in the coat's rounding when there is no bar or its pip size is
// not positive.
constexpr int kDefaultHealthPerPip = 2;
constexpr int kZapFrames = 65;
// The sprite material's tint properties.
constexpr std::string_view kTintColour = "_Color";
constexpr std::string_view kTintIntensity = "_Intensity";
// A shock holds the hero still, then throws him off; the state ends at its fiftieth step.
constexpr int kElectrocutedHoldFrames = 12;
constexpr int kElectrocutedFrames = 50;
constexpr float kElectrocutedThrowX = 110.0f;
constexpr float kElectrocutedThrowY = 241.0f;
// Used when WillJumpBackWithElectricityHit is false, as after a lantern field's shock; the
// sideways speed is then only one unit.
constexpr float kElectrocutedHopY = 160.0f;
// A push slows over its steps; the wind's pushes at full strength and hurts when it lets go.
constexpr float kPushSpeed = 50.0f;
// The multiplier is this minus the PUSHED timer. At timer 3 it is 10, so the speed is 50 * 10 =
// 500 times m_PushedFactor.
constexpr float kPushStartFrames = 13.0f;
constexpr float kWindPushFactor = 100.0f;
constexpr int kPushFrames = 8;
constexpr int kWindPushFrames = 6;
constexpr int kWindPushDamage = 2;
constexpr int kFrozenExtraDamage = 3;
constexpr float kKnockBackUp = 241.0f;
constexpr float kKnockBackAway = 110.0f;
// Sideways speed when the hit comes from another Player object. Its direction is the push
// direction, not the hero's facing.
constexpr float kHeroKnockBack = 275.0f;
constexpr float kLavaThrow = 360.0f, kLavaThrowBoss = 420.0f;
constexpr float kLavaGravity = 20.0f;
constexpr int kFreezeMashes = 8;
constexpr std::string_view kIceImpact = "ice impact";
constexpr std::string_view kIceParticle = "ice particle";
constexpr int kIceParticles = 8;
constexpr float kIceSpread = 15.0f;
constexpr float kIceSpin = 200.0f;
constexpr float kIceSpeedX = 100.0f;
constexpr float kIceSpeedYMin = 150.0f;
constexpr float kIceSpeedYMax = 250.0f;
// How far the hero may drift on either axis before the hold routine breaks the ice.
constexpr float kFreezeDisplacement = 1.0f;
constexpr float kMashShakeX = 1.0f;
constexpr float kTintSpread = 22.0f;
constexpr float kMashShakeY = 4.0f;
constexpr float kMashShakeSpeed = 1.7f;
constexpr float kMashShakeDecrease = 0.87f;
// The tint is at full strength while the timer is 25 or more and has faded out at 15. The
// remaining steps only scatter particles.
constexpr int kHealingTintFrames = 27;
constexpr int kTintFadeFrames = 15;
constexpr int kCauldronInvincibleFrames = 120;
// The harder invincibility's curse tint, and the genie's gems for damage.
constexpr std::string_view kCurseSpark = "curse spark generic";
constexpr int kCurseTintFrames = 25;
constexpr int kCurseTintEvery = 16;
constexpr engine::Color kCurseColour{0.6784f, 0.0f, 1.0f, 1.0f};
constexpr std::string_view kGenieSpark = "genie spark generic";
constexpr engine::Color kGenieColour{0.0f, 1.0f, 0.3608f, 1.0f};
constexpr int kGemsForDamage = 50;

bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// The cast to unsigned char matters: std::tolower is undefined for negative values, which a plain
// char can hold.
std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Returns null when no link is set, so callers test the bar before they use it.
HealthBar* PlayerBar()
{
    IHealthBarLink* link = HealthBarLink::Current();
    return link ? link->PlayerHealthBar() : nullptr;
}

// Changes the "colliders" child and its direct children only; objects nested deeper keep their
// layer. An unknown layer name or a missing child leaves the hero as he was.
void SetGroupLayers(engine::SceneObject& hero, std::string_view layerName)
{
    const int layer = engine::Layers::NameToLayer(layerName);
    if (layer < 0) return;
    engine::SceneObject* colliders = hero.FindChild("colliders");
    if (!colliders) return;
    colliders->SetLayer(layer);
    for (int i = 0; i < colliders->ChildCount(); ++i) colliders->Child(i)->SetLayer(layer);
}
} // namespace

// ---------------------------------------------------------------- the hit pipeline

bool Player::GetHurt(engine::SceneObject* go, int damage, bool electrocuted, const IDamageSource* doDamage)
{
    // Read once on entry, so the checks further down judge the clip that was playing before this
    // hit changed anything.
    const std::string anim = GetCurrentAnimation();
    // With input off the hit is ignored, except during the war horn clip, when the hero can still
    // be hurt.
    if (!InputLive() && anim != "war horn") return false;
    // The gilded mail is still taking the last hit's pips.
    if (HeroGearLink::Current().IsPreventingDamage(*this)) return false;
    if (CHEAT_INMORTALMODE) return false;

    const bool hub = StageController::Stage == 0;
    if (hub) damage = 0;

    // Lava throws the hero up even while invincible.
    bool lava = false;
    // This block must stay above the invincibility check, or an invincible hero would sink into
    // the lava instead of being thrown. The health test keeps a hero with no health left from
    // being thrown again.
    if (StageController::Health() >= 1 && go && Contains(go->Name(), "lava_tile")) {
        lava = true;
        ResetStatesWhenHurt();
        // Lowered so that the "boss" and "black_zirove" tests ignore case. The tile's own name
        // above is matched with case.
        const std::string parent = go->Parent() ? Lower(go->Parent()->Name()) : std::string();
        if (m_Body) {
            m_Body->SetVelocity({0.0f, Contains(parent, "boss") ? kLavaThrowBoss : kLavaThrow});
            m_Body->SetGravityScale(kLavaGravity);
        }
        SetState(LAVA_HIT, true);
        m_LavaHitFalling = false;
        m_ZirovemareLavaParticles = Contains(parent, "black_zirove");
        m_SteerScale = 0.0f;
        // An invincible hero leaves at the next check and would miss the hurt sound further down,
        // so it is played here.
        if (IsInvincible() && m_Effects.playSound) m_Effects.playSound(kHurtSound, 1.0f);
    }

    // A hero already in the hurt clip can't be hit again, but a frozen one can: Freeze switches
    // the animator off, so the old clip name may still be there while the ice holds.
    if (IsInvincible() || anim == "death" || (anim == "hurt" && !Frozen())) return false;

    if (electrocuted) {
        damage = !doDamage || doDamage->UseDefaultElectrocutionDamage() ? kDefaultElectrocutionDamage : doDamage->DamagePoints();
    }
    if (CurrentArmourType == ArmourType::ARMOUR_CONJURERS_COAT && damage > 0) {
        // The coat takes whole pips only.
        const HealthBar* bar = PlayerBar();
        const int perPip = bar && bar->m_CurHealthPerPip > 0 ? bar->m_CurHealthPerPip : kDefaultHealthPerPip;
        // Rounds up to a multiple of the pip size. With 2 per pip, damage 3 gives (3 + 1) / 2 * 2
        // = 4, and damage 4 gives 5 / 2 * 2 = 4.
        damage = (damage + perPip - 1) / perPip * perPip;
    }
    // Damage 3 becomes 2, while 1 and 2 stay as they are.
    if (CurrentArmourType == ArmourType::ARMOUR_FINAL_GUARD && damage > 2) damage -= 1;

    // Comes after the armour's changes, so a protection sees the adjusted damage, and before the
    // resets, so an absorbed hit doesn't play the hurt clip or cancel the attack from here.
    if (CheckForHurtProtection(go, damage, electrocuted, doDamage)) return false;
    ResetStatesWhenHurt();
    HeroHurtLinks::Get().minigameHit();

    if (!IsState(SHRINK)) PlayAnimation("hurt", true);
    DeactivateAttack(true, false);
    if (Frozen()) {
        // Must come before the knock-back and the shock below. Unfreezing makes the body dynamic
        // again, which would undo the kinematic hold a shock sets at the end.
        Unfreeze();
        // Added after the armour's adjustments, so a hit of 2 on a frozen hero counts as 5.
        damage += kFrozenExtraDamage;
    }
    HealthBar* bar = PlayerBar();
    IHeroGearLink& gear = HeroGearLink::Current();
    if (!IsState(SHRINK) && CurrentArmourType == ArmourType::ARMOUR_GILDED_MAIL && !hub && !FromSporeEnemy(go) &&
        !HeroCutsceneLinks::Get().isHitFromVaultEntranceCutscene(go)) {
        // The mail takes the hit instead; its own follow-up gives the invincibility.
        gear.DoGildedMailHit(*this, damage);
        // Raised here because the damage is zeroed next, and ChangeHealth returns at zero before
        // it reaches its own call.
        OnFeatUntouchedOnPlayerTakeDamage.Invoke();
        damage = 0;
    } else if (damage >= 1 && bar && bar->HasVerava()) {
        // Only the invincibility is given here, without the hurt sound. The verava itself is
        // removed later, in ChangeHealth.
        SetInvincible(kHurtInvincibleFrames, true);
    } else {
        if (m_Effects.playSound) m_Effects.playSound(kHurtSound, 1.0f);
        // A hit of zero damage gives no invincibility outside the hub, but in the hub it does.
        if (damage >= 1 || hub) SetInvincible(kHurtInvincibleFrames, true);
    }

    // Lava has already set its upward throw, which the ordinary knock-back would overwrite.
    if (!lava && m_Body) {
        const float x = m_GoingRight ? -kKnockBackAway : kKnockBackAway;
        const bool byHero = go && go->GetComponent<Player>() && go->GetComponent<Player>() != this;
        // An ordinary hit throws the hero against his facing: facing right gives -110 sideways.
        // The test against this object keeps a hit he deals himself, such as the wind's, on that
        // path.
        const float vx = byHero ? (m_PushedDirection == PlayerInput::HOR_DIRECTION::RIGHT ? kHeroKnockBack : -kHeroKnockBack) : x;
        m_Body->SetVelocity({vx, kKnockBackUp});
        m_CurrentSidewayVelocity = 0.0f;
    }
    if (!DEBUG_NO_DAMAGE) {
        // A zero change returns early in ChangeHealth, so a hit the mail took costs no health.
        ChangeHealth(-damage, true, true, true, false, false);
        if (damage >= 1) gear.CheckAppearanceDueToGenieCurse();
    }
    if (electrocuted && m_Body) {
        if (m_Effects.zap) m_Effects.zap(kZapFrames);
        SetState(ELECTROCUTED_HIT, true);
        // Cancels the knock-back set above. ElectrocutedStep holds the body still and gives the
        // throw itself once the hold is over.
        m_Body->SetVelocity({0.0f, 0.0f});
        m_Body->SetKinematic(true);
        // A lantern's field only shocks: the hero is not thrown back from it.
        WillJumpBackWithElectricityHit = !IsInLanternField(go);
    }
    DropFollowItemOnHit(go);
    // True means the hit landed, even if the mail or a verava paid for it. Hits stopped by a
    // protection return false.
    return true;
}

// Looks at the object and then up its parents, so a collider deep inside an enemy still counts. A
// null object gives false.
bool Player::FromSporeEnemy(const engine::SceneObject* go)
{
    const IHeroGearLink& gear = HeroGearLink::Current();
    for (const engine::SceneObject* at = go; at; at = at->Parent()) {
        if (gear.IsSporeEnemy(*at)) return true;
    }
    return false;
}

// Tries the rings, then the bubble, then the armadillo, and stops at the first that takes the hit.
// Returning true makes GetHurt drop the hit, so whatever the hero should get in exchange has to be
// given here.
bool Player::CheckForHurtProtection(engine::SceneObject* go, int damage, bool electrocuted, const IDamageSource* doDamage)
{
    using Ring = IHeroGearLink::Ring;
    IHeroGearLink& gear = HeroGearLink::Current();
    struct Match {
        bool buff;
        bool meets;
        Ring ring;
    };
    // A ring needs both its buff and a matching kind of damage. Without a damage source only the
    // lightning ring can match, through the electrocuted flag. Row order decides which ring is
    // spent when a hit matches several.
    const Match kRings[] = {
        {BUFF_FIRE_RING, doDamage && doDamage->IsFire(), Ring::FIRE},
        {BUFF_LIGHTNING_RING, electrocuted || (doDamage && doDamage->Electrocutes()), Ring::LIGHTNING},
        {BUFF_BOMB_RING, doDamage && doDamage->IsExplosion(), Ring::BOMB},
        {BUFF_ICE_RING, doDamage && doDamage->IsIce(), Ring::ICE},
        {BUFF_WIND_RING, doDamage && doDamage->IsWind(), Ring::WIND},
    };
    for (const Match& m : kRings) {
        if (!m.buff || !m.meets) continue;
        // The ice ring has a second source of readiness, the hero's own iceRingReady flag, which
        // is used up below.
        const bool ready = gear.RingReady(*this, m.ring) || (m.ring == Ring::ICE && iceRingReady);
        if (!ready) continue;
        if (m_Effects.playSound) m_Effects.playSound("player_buff_ring", 0.7f);
        gear.RingOnHit(*this, m.ring);
        if (m.ring == Ring::ICE) iceRingReady = false;
        // GetHurt returns without setting invincibility after an absorbed hit, so the ring sets
        // it.
        SetInvincible(kHurtInvincibleFrames, true);
        return true;
    }
    // The bubble frog's bubble takes the hit and pops.
    if (Contains(GetCurrentAnimation(), "bubble frog")) {
        PopBubbleFrog();
        // The pop also frees a frozen hero, since GetHurt returns before its own unfreeze.
        if (Frozen()) Unfreeze();
        return true;
    }
    // Blocks only hits whose source, or one of its parents, is an enemy. Other hits in this state
    // fall through and hurt as usual.
    if (IsState(ARMADILLO) && !gear.ArmadilloForcesHurt(*this)) {
        for (engine::SceneObject* o = go; o; o = o->Parent()) {
            if (!gear.IsEnemy(*o)) continue;
            // Raising the source's event is not a change of the hit itself.
            gear.ArmadilloRegisterHurt(*this, go, damage, electrocuted, const_cast<IDamageSource*>(doDamage));
            return true;
        }
    }
    return false;
}

// Also runs for lava before the invincibility check, so lava ends a glide, a charge or an attached
// owl even when the hero takes no damage.
void Player::ResetStatesWhenHurt()
{
    HeroGearLink::Current().InterruptGhostCast(*this);
    if (FlappingOwl* owl = m_FlappingOwl.Get(); owl && owl->IsAttached()) owl->Detach(false);
    StopCharge();
    if (IsState(RISING_DAGGER)) SetState(DEFAULT, false);
    StopState(GLIDE_CLOUD);
}

// A positive change heals, a negative one hurts, and kFullHeal asks for a full refill. The early
// returns matter: a heal refused by shells or a hit paid by a verava skips the health, the
// familiars and the bar update at the end.
void Player::ChangeHealth(int dif, bool updateBar, bool playHealingEffect, bool healingEffectsFamiliars,
                          bool bypassShells, bool bypassVeravas)
{
    if (IsDead()) return;
    HealthBar* bar = PlayerBar();
    auto* shells = bar ? bar->ActiveFood<HealthBar::RoastedBeetleShells>() : nullptr;
    auto* fungi = bar ? bar->ActiveFood<HealthBar::ProdigiousFungi>() : nullptr;
    if (dif >= 1 && shells && !bypassShells) {
        // Shells refuse heals; at the maximum the fungi still count a quarter.
        if (fungi && IsHealthFull()) fungi->SetQuarterCount(fungi->QuarterCount() + 1);
        return;
    }
    if (dif >= 1) {
        // A heal at full health feeds the fungi instead of being lost, except for a full heal.
        if (fungi && dif != kFullHeal && IsHealthFull()) fungi->SetQuarterCount(fungi->QuarterCount() + 1);
        if (playHealingEffect) {
            ParticleEffect("health particle", kHealingTintFrames);
            if (m_Effects.playSound) m_Effects.playSound("player_pickup_health", 0.5f);
        }
    }
    if (dif == 0) return;
    if (dif < 0 && bar && bar->HasVerava() && !bypassVeravas) {
        // One verava pays for the whole hit, whatever its size. The event is still raised, as the
        // hero was hit.
        bar->RemoveLastVerava();
        OnFeatUntouchedOnPlayerTakeDamage.Invoke();
        return;
    }
    // Under the shells every hit takes one unit, whatever its size.
    if (dif < 0 && shells) dif = -1;
    // Reached only once veravas are ruled out, so a hit one of them paid for leaves the familiars
    // and the combo alone.
    if (dif < 0) {
        HeroGearLink::Current().FamiliarsHurt(*this);
        HeroGearLink::Current().ComboHurt(*this);
    } else if (healingEffectsFamiliars) {
        HeroGearLink::Current().FamiliarsHealed(*this, dif == kFullHeal);
    }
    // A full heal adds the whole maximum and relies on the clamp below: 3 + 8 with a maximum of 8
    // gives 11, then 8.
    int health = StageController::Health() + (dif == kFullHeal ? MaxHealth() : dif);
    // Only a hit the hero survives is handled here; one that brings health to zero goes on to the
    // death branch.
    if (dif < 0 && health > 0) {
        if (bar) {
            // Stored early so that the two bar calls below run with the new health in place. The
            // same value is stored again further down.
            StageController::SetHealth(health);
            bar->TryFailTortileTrifle();
            bar->TrySpawnBorschtPotion(dif, false);
        }
        // The change is negative, so subtracting it adds to the total: a hit of 2 raises it by 2.
        if (StageController* stage = StageController::Instance()) stage->m_DamageTakenInStage -= dif;
        if (DigResults* stats = DigResults::Instance()) stats->OnPlayerTakeDamage(-dif);
        OnFeatUntouchedOnPlayerTakeDamage.Invoke();
    }
    if (health > MaxHealth()) {
        if (bar) bar->OnHealedPastMax();
        health = MaxHealth();
    }
    StageController::SetHealth(health);
    if (health <= 0) {
        // A tear that blocks the death leaves the hero at 1 health, and none of the death setup
        // runs.
        if (bar && bar->TryBlockDeathWithTear()) {
            StageController::SetHealth(1);
        } else {
            // Death is only marked here. HurtRecoveryStep calls Die once the hurt clip has played
            // a little on the ground, and until then EndOfInvincibility refuses to end the
            // invincibility.
            m_WillDie = true;
            m_TimeSinceWillDie = 0;
            if (m_Input) m_Input->DisableInput(std::string(kDeathLock), true, true);
            DeathCanvasLink::Current().UpdateItemState();
            // GetHurt has already broken the ice by now, but other callers may not have. The
            // animator must run again for the hurt clip's timer to move on.
            if (Frozen()) Unfreeze();
            IHeroGearLink& gear = HeroGearLink::Current();
            if (gear.IsPreventingHeroDeath()) {
                gear.OnHeroDeathPrevented();
            } else if (PlayerDeathSequence* sequence = DeathSequence()) {
                sequence->SetEnabled(true);
            }
            CatchBoomerang();
            if (m_Effects.playSound) m_Effects.playSound("player_land_slam", 0.8f);
        }
    }
    // A killing hit pays out too, but one paid by a verava returned earlier. The gold is added in
    // the callback handed to the gem trail.
    if (dif < 0 && DifficultySettings::IsOn(DifficultySettings::ID::PLAYER_DAMAGE_GIVES_GEMS)) {
        ParticleEffect(kGenieSpark, kCurseTintFrames, kGenieColour);
        PlaySoundPitched("zanzim cast ice", 1.0f, 0.6f);
        HeroGearLink::Current().SendGemTrail(*this, [] { StageController::UpdateGoldInRun(kGemsForDamage); });
    }
    if (updateBar && bar) bar->UpdatePipSprites(-1);
}

int Player::MaxHealth() const
{
    const HealthBar* bar = PlayerBar();
    return bar ? bar->GetMaxHealth() : StageController::kStartHealth;
}

bool Player::IsHealthFull() const { return StageController::Health() >= MaxHealth(); }

// Puts the hero in the same state as a lava hit, with a lower throw and a long invincibility, but
// without touching his health.
void Player::CauldronDamageTest()
{
    if (m_Body) {
        m_Body->SetVelocity({0.0f, 220.0f});
        m_Body->SetGravityScale(kLavaGravity);
    }
    SetState(LAVA_HIT, true);
    m_LavaHitFalling = false;
    m_SteerScale = 0.0f;
    SetInvincible(kCauldronInvincibleFrames, true);
}

// ---------------------------------------------------------------- invincibility and tint

void Player::SetInvincible(int timer, bool flash)
{
    if (DifficultySettings::IsOn(DifficultySettings::ID::INVINCIBILITY_TIME)) {
        // An open-ended invincibility (negative) stays open-ended.
        if (timer > 0) timer = static_cast<int>(static_cast<float>(timer) * DifficultySettings::GetValue(DifficultySettings::ID::INVINCIBILITY_TIME));
        ParticleEffect(kCurseSpark, kCurseTintFrames, kCurseColour);
        PlaySoundPitched("door_close", 1.0f, 0.5f);
    }
    ApplyInvincibility(timer, flash);
}

void Player::InvincibilityCurseStep()
{
    // A timer of zero or less is open-ended: this step doesn't end it, and something else must.
    if (!IsState(INVINCIBLE) || m_InvincibleTimer <= 0) return;
    const int t = StateTimer(INVINCIBLE);
    if (DifficultySettings::IsOn(DifficultySettings::ID::INVINCIBILITY_TIME) && !m_WillDie && t % kCurseTintEvery == 0) {
        ParticleEffect(kCurseSpark, kCurseTintFrames, kCurseColour);
    }
    if (t >= m_InvincibleTimer) EndOfInvincibility();
}

void Player::ApplyInvincibility(int timer, bool flash)
{
    // A new call replaces a running invincibility, and its timer overwrites the old one even when
    // that had longer to go.
    StopState(INVINCIBLE);
    SetState(INVINCIBLE, true);
    m_InvincibleTimer = timer;
    m_InvincibleFlash = flash;
    SetGroupLayers(GetObject(), "Invincible");
}

void Player::EndOfInvincibility()
{
    // A dying hero stays invincible, so no further hit can land before Die is called.
    if (m_WillDie) return;
    if (m_SpriteObject && !IsState(INSIDE_CELL) && !IsState(INSIDE_COFFER)) {
        // The flash may have stopped on a hidden step, so the sprite is shown again. Inside a cell
        // or coffer it is left as it is.
        if (auto* r = SpriteRenderer()) r->SetEnabled(true);
    }
    StopState(INVINCIBLE);
    SetGroupLayers(GetObject(), "Player");
}

// There is one tint at a time: a new call replaces the colour, particle and timer of the one still
// running.
void Player::ParticleEffect(std::string_view particleName, int timer, engine::Color colour)
{
    m_ParticleColor = colour;
    m_ParticleEffectName = std::string(particleName);
    m_ParticleEffectTimer = timer;
    m_ParticleIntensity = 1.0f;
    ApplyTint();
}

void Player::ApplyTint()
{
    engine::SpriteRenderer* renderer = SpriteRenderer();
    if (!renderer) return;
    const engine::MaterialPtr& material = renderer->GetMaterial();
    if (!material) return;
    material->SetColor(kTintColour, m_ParticleColor);
    material->SetFloat(kTintIntensity, m_ParticleIntensity);
}

bool Player::IsInLanternField(const engine::SceneObject* go)
{
    // The field itself, or an object made from its template (the name is kept by the template's copies).
    for (const engine::SceneObject* at = go; at; at = at->Parent()) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test that accepts copies with something added after the name.
        if (at->GetComponent<LanternElectricField>() || at->Name().rfind(LevelDressing::kLanternField, 0) == 0) return true;
    }
    return false;
}

void Player::ProcessParticleEffect()
{
    if (m_ParticleEffectTimer < 1) return;
    // With the timer at 25 or more this gives 1, at 20 it gives 0.5, and at 15 or less 0.
    m_ParticleIntensity = std::clamp((m_ParticleEffectTimer - kTintFadeFrames) / 10.0f, 0.0f, 1.0f);
    // Every fourth step drops a particle. A timer of 27 does so at 25, 21, 17, 13, 9, 5 and 1,
    // seven in all.
    if (m_ParticleEffectTimer % 4 == 1) {
        const engine::Vec2 p = Position();
        // Two run draws, x then y, whether or not the pool has the effect.
        const float dx = engine::Random::Range(-kTintSpread, kTintSpread);
        const float dy = engine::Random::Range(-kTintSpread, kTintSpread);
        SpawnPooled(m_ParticleEffectName, 0, {p.x + dx, p.y + dy}, 0.0f);
    }
    if (m_ParticleEffectTimer == 1) m_ParticleIntensity = 0.0f;
    --m_ParticleEffectTimer;
    ApplyTint();
}

// ---------------------------------------------------------------- freeze

engine::Routine Player::IceFreezeHold()
{
    for (;;) {
        if (m_Body) m_Body->SetVelocity({0.0f, 0.0f});
        const engine::Vec2 p = Position();
        if (std::fabs(p.x - m_FreezePosition.x) >= kFreezeDisplacement || std::fabs(p.y - m_FreezePosition.y) >= kFreezeDisplacement) {
            // Carried away (a moving platform, a push): the ice breaks.
            m_FreezeRoutine = {};
            // Unfreeze is avoided here because it would stop the very routine that is running. The
            // handle is cleared first, then the same release and effects follow.
            ReleaseFreeze();
            FreezeBreakEffects();
            co_return;
        }
        co_await engine::NextFrame();
    }
}

void Player::Freeze()
{
    // A second freeze while the ice holds is ignored, so it can't reset the mash count.
    if (Frozen() || IsState(PHASING)) return;
    m_MashCounForFrozen = 0;
    m_FreezePosition = GetObject().Position();
    // The mirror is a run draw, made even when no pool can hand the effect out.
    const bool mirrored = engine::Random::Range(0, 2) == 0;
    if (ObjectPool* pool = ObjectPool::Instance(); pool && pool->HasPool(kIceImpact)) {
        pool->Create(kIceImpact, 0, GetObject().Position(), nullptr, mirrored);
    }
    if (engine::SpriteRenderer* r = SpriteRenderer()) {
        // Saved before the grey material replaces it, as ReleaseFreeze puts this one back.
        m_FreezeSavedMaterial = r->GetMaterial();
        r->SetSharedMaterial(StageMaterials::Grayscale());
    }
    if (m_Anim) m_Anim->SetEnabled(false);
    if (m_Body) {
        m_Body->SetKinematic(true);
        m_Body->SetVelocity({0.0f, 0.0f});
        m_Body->SetPosition(Position());
    }
    m_HasLetGoJumpButton = true;
    if (IsInvincible()) {
        // Ends the invincibility and restores the normal layer, so a frozen hero can be hit and
        // take the extra damage.
        StopState(INVINCIBLE);
        SetGroupLayers(GetObject(), "Player");
    }
    // The flash may have hidden the sprite on this very step, and with the invincibility gone
    // nothing would show it again.
    if (auto* r = SpriteRenderer()) r->SetEnabled(true);
    if (m_SpriteObject) m_FreezeShake = &m_SpriteObject->AddComponent<Shake>();
    if (m_Effects.playSound) m_Effects.playSound("player_ice_freeze", 0.7f);
    if (IsState(FLARE_RAZER)) SetState(DEFAULT, false);
    DeactivateAttack(true, true);
    m_FreezeRoutine = StartRoutine(IceFreezeHold());
}

void Player::FreezeMash()
{
    if (!Frozen()) return;
    ++m_MashCounForFrozen;
    if (auto* shake = static_cast<Shake*>(m_FreezeShake.Get())) shake->StartShake(kMashShakeX, kMashShakeY, false, kMashShakeSpeed, kMashShakeDecrease);
    // The eighth mash breaks the ice.
    if (m_MashCounForFrozen >= kFreezeMashes) Unfreeze();
}

void Player::Unfreeze()
{
    if (!Frozen()) return;
    RemoveFreeze();
    FreezeBreakEffects();
}

// Ends the freeze without the ice burst or its sound; Unfreeze adds those. The hold routine must
// stop here, or it would go on zeroing the velocity.
void Player::RemoveFreeze()
{
    if (!Frozen()) return;
    StopRoutine(m_FreezeRoutine);
    m_FreezeRoutine = {};
    ReleaseFreeze();
}

// Undoes what Freeze set up, and serves both RemoveFreeze and the hold routine when it breaks the
// ice itself.
void Player::ReleaseFreeze()
{
    if (m_Anim) m_Anim->SetEnabled(true);
    if (engine::SpriteRenderer* r = SpriteRenderer(); r && m_FreezeSavedMaterial) r->SetSharedMaterial(m_FreezeSavedMaterial);
    m_FreezeSavedMaterial.reset();
    if (m_Body) m_Body->SetKinematic(false);
    if (auto* shake = static_cast<Shake*>(m_FreezeShake.Get())) {
        shake->StopShake();
        engine::Destroy(shake);
    }
    m_FreezeShake = {};
    // The shake may stop off centre, so the sprite is put back on the hero's origin.
    if (m_SpriteObject) m_SpriteObject->SetLocalPosition(engine::Vec2{0.0f, 0.0f});
    if (GetCurrentAnimation() == "war horn") PlayAnimation("fall");
}

void Player::FreezeBreakEffects()
{
    const engine::Vec2 p = Position();
    SpawnPooled(kIceImpact, 0, p, 0.0f);
    ObjectPool* pool = ObjectPool::Instance();
    // Counts up until a variant is not found, so the pool's variants must be numbered from 0
    // without gaps. Without a pool it stays 0.
    int variants = 0;
    while (pool && pool->HasPool(kIceParticle, variants)) ++variants;
    // Six run draws per piece in this order (variant, x, y, spin, speed x, speed y), whether or not
    // the pool has the piece.
    for (int i = 0; i < kIceParticles; ++i) {
        const int variant = engine::Random::Range(0, variants);
        const float dx = engine::Random::Range(-kIceSpread, kIceSpread);
        const float dy = engine::Random::Range(-kIceSpread, kIceSpread);
        const float spin = engine::Random::Range(-kIceSpin, kIceSpin);
        const float vx = engine::Random::Range(-kIceSpeedX, kIceSpeedX);
        const float vy = engine::Random::Range(kIceSpeedYMin, kIceSpeedYMax);
        engine::SceneObject* ice = SpawnPooled(kIceParticle, variant, {p.x + dx, p.y + dy}, 0.0f);
        engine::Rigidbody* body = ice ? ice->GetComponent<engine::Rigidbody>() : nullptr;
        // Skips only after the six draws are made, so a piece that did not spawn leaves the random
        // sequence unchanged.
        if (!body) continue;
        body->SetAngularVelocity(spin);
        body->SetVelocity({vx, vy});
    }
    if (m_Effects.playSound) m_Effects.playSound("capsule_glass_destroy", 1.0f);
}

// ---------------------------------------------------------------- the step

void Player::HarmStep()
{
    ProcessParticleEffect();
    ProcessDynamoGreavesParticles();
}

void Player::InvincibleFlashStep()
{
    if (!IsState(INVINCIBLE)) return;
    // Flashing: shown two steps in four.
    if (m_InvincibleFlash && !m_WillDie && !IsState(SHRINK) && !IsState(ELECTROCUTED_HIT) && !IsState(INSIDE_CELL) &&
        !IsState(INSIDE_COFFER)) {
        if (auto* r = SpriteRenderer()) r->SetEnabled(StateTimer(INVINCIBLE) % 4 >= 2);
    }
    // Set on each step, not only at the start, so a layer changed in the meantime goes back.
    SetGroupLayers(GetObject(), "Invincible");
}

void Player::HurtRecoveryStep()
{
    // Once the hurt has played a little on the ground the hero stops: then death comes, or he
    // stands up again (the hurt clip hands over to nothing by itself).
    const bool hurting = GetCurrentAnimation() == "hurt" || IsState(ELECTROCUTED_HIT);
    if (hurting && m_Anim && m_Anim->AnimationTimer() > 4 && IsGrounded()) {
        if (m_Body) m_Body->SetVelocity({0.0f, 0.0f});
        if (m_WillDie) {
            // With invincibility running, death waits until its timer passes 11; without it, death
            // comes at once.
            if (StateTimer(INVINCIBLE) > 11 || !IsInvincible()) Die();
        } else if (IsState(ELECTROCUTED_HIT)) {
            // The throw comes at timer 12. Without this wait a hero shocked on the ground would
            // count as landed and be freed before he was thrown.
            if (StateTimer(ELECTROCUTED_HIT) > 12) {
                StopState(ELECTROCUTED_HIT);
                if (m_Body) m_Body->SetKinematic(false);
            }
        } else {
            PlayAnimation(IDLE, true);
        }
    } else if (m_WillDie && !IsGrounded() && m_TimeSinceWillDie > 150 && m_TimeSinceLastTeleport <= 49) {
        // A dying hero who does not land can't reach the branch above. After 150 steps in the air,
        // with a teleport in the last 49, he dies here instead.
        DieInTeleporter();
    }
}

void Player::ElectrocutedStep()
{
    const int t = StateTimer(ELECTROCUTED_HIT);
    if (!m_Body) return;
    if (t < kElectrocutedHoldFrames) {
        m_Body->SetKinematic(true);
        // Repeated on each held step, so velocity given by other code doesn't build up before the
        // throw.
        m_Body->SetVelocity({0.0f, 0.0f});
    } else if (t == kElectrocutedHoldFrames) {
        if (m_WillDie) {
            PlayAnimation(IDLE);
            SetWaterSpeed(0.0f);
        }
        // The shock lets go: thrown back and up, or only a little hop.
        const float away = m_GoingRight ? -1.0f : 1.0f;
        m_Body->SetVelocity(WillJumpBackWithElectricityHit ? engine::Vec2{away * kElectrocutedThrowX, kElectrocutedThrowY}
                                                           : engine::Vec2{away, kElectrocutedHopY});
        // Back to the usual throw, so a lantern's hop applies to one shock only.
        WillJumpBackWithElectricityHit = true;
        m_Body->SetKinematic(false);
    } else if (t >= kElectrocutedFrames) {
        StopState(ELECTROCUTED_HIT);
    }
}

void Player::PushedStep()
{
    const int t = StateTimer(PUSHED);
    // An ordinary push weakens by 50 * m_PushedFactor per step, from a multiplier of 12 at timer 1
    // to 5 at timer 8. The wind's stays at 100.
    const float f = m_PushedByWind ? kWindPushFactor : std::max(0.0f, kPushStartFrames - static_cast<float>(t));
    const float dir = m_PushedDirection == PlayerInput::HOR_DIRECTION::RIGHT ? 1.0f : -1.0f;
    // Only the sideways speed is replaced, so the hero goes on falling or rising while pushed.
    if (m_Body) m_Body->SetVelocity({dir * kPushSpeed * m_PushedFactor * f, m_Body->Velocity().y});
    if (m_PushedByWind) {
        // The dust has its own generator, so it takes no draws from engine::Random, whose order
        // the run depends on.
        static engine::SystemRandom cosmetic;
        const engine::Vec2 p = Position();
        SpawnLandingDust(p.x + static_cast<float>(cosmetic.Next(2, 14)), p.y + static_cast<float>(cosmetic.Next(-14, -11)),
                         GetObject().Position().z);
    }
    if (t >= (m_PushedByWind ? kWindPushFrames : kPushFrames)) {
        StopState(PUSHED);
        // The hero is passed as the source of his own hit, and the state is stopped first. The hit
        // goes through the usual checks, so invincibility or a protection can still refuse it.
        if (m_PushedByWind) GetHurt(&GetObject(), kWindPushDamage, false, nullptr);
    }
}
