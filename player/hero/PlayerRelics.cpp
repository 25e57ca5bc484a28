// The hero's relic use: the checks and the magic it costs, the grime of a mud-covered slot, duds,
// what each relic starts, the war horn, the rising dagger, the flare razer's landing and the
// smuggler's bag.
#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/links/StageLink.hpp"
#include "foundation/util/LogOnce.hpp"
#include "player/hero/FlappingOwl.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/hero/links/HeroGearLink.hpp"
#include "player/hero/sensing/HeroWater.hpp"
#include "player/hero/links/HeroHudLink.hpp"
#include "player/hero/links/HeroRelicLink.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/Vazovi.hpp"
#include "save/DifficultySettings.hpp"
#include "save/DigResults.hpp"
#include "player/tools/VazoviBoomerang.hpp"
#include "stage/StageController.hpp"
#include "terrain/CircularFloodFill.hpp"
#include "stage/links/StageFlowLinks.hpp"

namespace {
constexpr float kWandVolume = 0.7f;
constexpr float kCastVolume = 0.35f;
constexpr std::string_view kWandSound = "player_flare_wand_cast";
constexpr float kDudVolume = 1.0f;
constexpr float kDudPitch = 0.5f;
constexpr int kDudChance = 3;   // one use in three

// Offsets of the relic objects, forward of the hero.
constexpr engine::Vec2 kFireRodOffset{5.0f, 0.0f};
constexpr engine::Vec2 kWandOffset{38.0f, 0.0f};
constexpr engine::Vec2 kPetRockOffset{5.0f, 5.0f};
constexpr engine::Vec2 kMobileGearOffset{24.0f, 0.0f};
constexpr engine::Vec2 kMobileGearVelocity{60.0f, 110.0f};
constexpr engine::Vec2 kCofferOffset{0.0f, 8.0f};
constexpr engine::Vec2 kScrewdriverOffset{24.0f, 0.0f};
constexpr engine::Vec2 kBoomerangOffset{44.0f, 0.0f};
constexpr engine::Vec2 kBKFireballOffset{54.0f, 0.0f};
constexpr engine::Vec2 kBKFireballRazerOffset{20.0f, 8.0f};

// Grime: five particles from in front of the hero, the first two of the third kind.
constexpr engine::Vec2 kGrimeOffset{33.0f, -1.0f};
constexpr int kGrimeParticles = 5;
constexpr int kGrimeBigParticles = 2;

// War horn.
constexpr engine::Vec2 kWarHornShake{3.0f, 3.0f};
// One test point of the war horn: y is its height relative to the hero's position, and push is
// what it adds to his height when it overlaps terrain.
struct HornProbe {
    float y;
    float push;
};
// The two lower probes push up and the two upper ones push down, so the hero is moved away from
// the side that is buried. The inner probes push harder, since an overlap there means he is in
// deeper.
constexpr HornProbe kHornProbes[] = {{-13.0f, 3.0f}, {-7.0f, 10.0f}, {-1.0f, -10.0f}, {5.0f, -3.0f}};
constexpr float kProbeRadius = 1.0f;
constexpr std::string_view kWarHornFeat = "WARHORN";
constexpr std::string_view kRisingDaggerFeat = "RISINGDAGGER";

// Rising dagger: digs every third step while it rises.
constexpr int kDaggerDigSteps = 3;
constexpr engine::Vec2 kDaggerDigSize{28.0f, 18.0f};
constexpr engine::Vec2 kDaggerBreakSize{28.0f, 28.0f};
constexpr float kDaggerBreakBelowTile = 4.0f;
constexpr float kDaggerBreakAboveBox = 8.0f;
constexpr float kDaggerRiseKept = 0.0f;
constexpr float kDaggerRiseQuarter = 0.25f;

// Flare razer landing.
constexpr float kFlameRayStart = 10.0f;
constexpr float kFlameRayLength = 20.0f;
constexpr float kFlameSpread = 24.0f;
constexpr float kFlameNoHitDrop = 18.0f;
constexpr float kRazerLandingRise = 14.0f;
constexpr float kRazerWaterProbe = 12.0f;
// The landing's fire spreads from 20 below the landing effect, one cell sideways and three up and down.
constexpr float kRazerFireDrop = 20.0f;
constexpr int kRazerFireSideCells = 1;
constexpr int kRazerFireUpDownCells = 3;

// 2.5 gives 2 and 3.5 gives 4, whereas std::round would give 3 and 4.
int RoundHalfToEven(float v)
{
    return static_cast<int>(std::nearbyint(v));   // the default rounding mode rounds halves to even
}

// Both hooks may be unset, and a feat may have no target; then nothing happens. The comparison is
// "at least", so each further count past the target calls unlockFeat again: with a target of 5,
// the sixth kill calls it too.
void Feat(std::string_view feat, int count)
{
    const StageFlowLinks::Hooks& hooks = StageFlowLinks::LevelHooks();
    const std::string name(feat);
    const std::optional<int> target = hooks.featTarget ? hooks.featTarget(name) : std::nullopt;
    if (target && count >= *target && hooks.unlockFeat) hooks.unlockFeat(name);
}
} // namespace

// Offsets are written for a hero facing right; only x is mirrored. {38, 0} becomes {-38, 0} when
// he faces left, and heights stay as they are.
engine::Vec2 Player::Forward(engine::Vec2 offset) const { return {m_GoingRight ? offset.x : -offset.x, offset.y}; }

void Player::PlayRelicSound(std::string_view sound, float volume) const
{
    if (m_Effects.playSound) m_Effects.playSound(sound, volume);
}

// A missing template is logged and returned as null, which callers have to check. Otherwise the
// object stands at depth 0 under the given parent.
engine::SceneObject* Player::MakeRelicObject(std::string_view templateName, engine::Vec2 offset, engine::SceneObject* parent)
{
    const engine::Vec2 at = Position() + Forward(offset);
    engine::SceneObject* object = engine::Templates::TryInstantiate(templateName, {at.x, at.y, 0.0f}, parent);
    if (!object) LogOnce("relic: no \"" + std::string(templateName) + "\" template; the relic is not used");
    return object;
}

// ---------------------------------------------------------------- use

bool Player::UseRelic()
{
    // The checks run from cheap refusals to the actual use, and magic is paid after the relic has
    // done its part, so a refused relic costs nothing. The result is not the same as "magic was
    // spent": a dud costs one and returns false.
    IHeroRelics& relics = HeroRelicLink::Current();
    IHeroHudLink& hud = HeroHudLink::Current();
    const std::string id = relics.RelicId(*this);
    // Using a relic ends the armadillo roll, except for a fishing rod that cannot start now. It is
    // tested before the empty-slot check, so the button ends the roll even with no relic held.
    if (IsState(ARMADILLO) && !(id == kFishingRodRelic && !relics.CanStartFishingRod(*this))) StopArmadillo();
    if (id.empty() || IsState(RELIC) || IsState(RISING_DAGGER) || !hud.ShouldItemBeUseable()) return false;
    // An index of 0 or more means the slot is covered in mud. It is tested before the relic's own
    // rules, so a covered slot throws grime whichever relic lies under it, for one magic.
    if (hud.MudCoverIndex() >= 0) {
        StartGrimey();
        relics.ChangeMagic(*this, -1);
        return true;
    }
    const int magic = relics.Magic(*this);
    // Infinite magic helps only at exactly 0; a negative amount is refused regardless.
    if (magic < 0 || (magic == 0 && !relics.InfiniteMagic(*this))) return false;
    if (id == kFishingRodRelic && (m_AttackCharging || m_AttackCharged)) return false;
    // The draw gives 0, 1 or 2. It comes after the refusals above but before ActOnRelic, so a
    // relic that would have been refused there can still turn out a dud and cost its one magic.
    if (DifficultySettings::IsOn(DifficultySettings::ID::SOME_RELICS_ARE_DUDS) && engine::Random::Range(0, kDudChance) == 0) {
        PlayAnimation("relic dud", true);
        relics.ChangeMagic(*this, -1);
        m_PlayingRelicDudAnimation = true;
        PlaySoundPitched("door_close", kDudVolume, kDudPitch);
        return false;
    }
    // The three results part here: REFUSED reports no use, FREE reports a use without cost or
    // statistics, and PAID goes on to both below.
    switch (ActOnRelic(id)) {
    case RelicUse::REFUSED: return false;
    case RelicUse::FREE: return true;
    case RelicUse::PAID: break;
    }
    if (DigResults* results = DigResults::Instance()) results->OnUseRelic();
    // This one relic burns its whole magic total: with a total of 5 it changes magic by -5, where
    // the others cost 1.
    relics.ChangeMagic(*this, -(id == kFireRodLvl99Relic ? relics.RelicMagicTotal(*this) : 1));
    if (relics.LastRelicUsesGenieMagic(*this)) hud.StartGenieMagicRoulette();
    return true;
}

// Does what the relic does and reports how the use counts, leaving payment to UseRelic. The wand
// branches spawn their first projectile before any animation or sound, so a refusal there shows
// nothing to the player.
Player::RelicUse Player::ActOnRelic(std::string_view id)
{
    IHeroRelics& relics = HeroRelicLink::Current();
    const bool right = m_GoingRight;
    // Remembers a spawned object for DestroyCurrentSpawnedItems and reports whether there was one.
    // Null is not stored, and the branches turn the false into a refusal.
    const auto keep = [this](engine::SceneObject* object) {
        if (object) m_CurrentSpawnedItems.push_back(engine::MakeHandle(object));
        return object != nullptr;
    };
    const auto cast = [this](std::string_view animation) { PlayAnimation(animation, true); };

    if (id == "FIRE_ROD" || id == kFireRodLvl99Relic) {
        const bool genie = id == kFireRodLvl99Relic;
        if (!keep(relics.SpawnFireRod(*this, genie, right, Forward(kFireRodOffset), 1))) return RelicUse::REFUSED;
        // The second projectile is an extra: its result is ignored, so failing to make it does not
        // undo a cast whose first projectile is already out.
        if (BUFF_DOUBLE_WAND_PROJECTILES) keep(relics.SpawnFireRod(*this, genie, right, Forward(kFireRodOffset), 2));
        cast(genie ? "genie wand" : "fire wand");
        PlayRelicSound(kWandSound, kWandVolume);
        PlayRelicSound("zanzim cast fire", kCastVolume);
    } else if (id == "ICE_WAND") {
        if (!keep(relics.SpawnIceSpell(*this, right, Forward(kWandOffset), 1, BUFF_DOUBLE_WAND_PROJECTILES))) return RelicUse::REFUSED;
        if (BUFF_DOUBLE_WAND_PROJECTILES) keep(relics.SpawnIceSpell(*this, right, Forward(kWandOffset), 2, true));
        cast("ice wand");
        PlayRelicSound(kWandSound, kWandVolume);
        PlayRelicSound("zanzim cast ice", kCastVolume);
    } else if (id == "WIND_ROD") {
        if (!keep(relics.SpawnWindRod(*this, right, Forward(kWandOffset), 1))) return RelicUse::REFUSED;
        // The second gust flies the opposite way, but starts from the same forward offset as the
        // first.
        if (BUFF_DOUBLE_WAND_PROJECTILES) keep(relics.SpawnWindRod(*this, !right, Forward(kWandOffset), 2));
        cast("wind wand");
        PlayRelicSound("player_wind_wand_cast", kWandVolume);
        PlayRelicSound("zanzim cast wind", kCastVolume);
    } else if (id == "EARTH_ROD") {
        if (!keep(relics.SpawnEarthRod(*this, right, Forward(kWandOffset)))) return RelicUse::REFUSED;
        cast("earth wand");
        PlayRelicSound(kWandSound, kWandVolume);
    } else if (id == "TROWEL") {
        if (!keep(relics.SpawnTrowel(*this, right))) return RelicUse::REFUSED;
        cast("relic side");
        PlayRelicSound("player_trowel", kWandVolume);
        PlayRelicSound("radidi_parry", kWandVolume);
    } else if (id == "REVERSE_AXE") {
        if (!keep(relics.SpawnReverseAxe(*this, Position(), right))) return RelicUse::REFUSED;
        cast("relic side");
        PlayRelicSound("player_reverse_axe", kWandVolume);
    } else if (id == "PET_ROCK") {
        if (!SpawnPetRock()) return RelicUse::REFUSED;
        cast("relic side");
    } else if (id == "MOBILE_GEAR") {
        if (!SpawnMobileGear()) return RelicUse::REFUSED;
        PlayRelicSound("player_mobile_gear", kWandVolume);
    } else if (id == "COFFER") {
        if (!SpawnCoffer()) return RelicUse::REFUSED;
    } else if (id == "GHOST_CAST") {
        // Asked before ResetStates, so a second use while the ghost is out leaves the hero's
        // current states alone.
        if (relics.GhostCastOut(*this)) return RelicUse::REFUSED;
        ResetStates(true, true, true, true, true, true, true, true, nullptr, true);
        if (!relics.StartGhostCast(*this)) return RelicUse::REFUSED;
    } else if (id == kFishingRodRelic) {
        // The short circuit matters: StartFishingRod is not called at all unless the rod can
        // start.
        if (!relics.CanStartFishingRod(*this) || !relics.StartFishingRod(*this)) return RelicUse::REFUSED;
        cast("fishing cast start");
        if (m_Input) m_Input->DisableInput(std::string(kFishingRodLock));
        // The stored walking speed and the body's velocity are separate values, and both are
        // cleared so that the cast begins at a standstill.
        m_CurrentSidewayVelocity = 0.0f;
        if (m_Body) m_Body->SetVelocity({0.0f, 0.0f});
    } else if (id == "FULTON_DEVICE") {
        if (!keep(relics.SpawnFultonDevice(*this, right, Forward(kWandOffset)))) return RelicUse::REFUSED;
        cast("fulton device");
    } else if (id == "MAGIC_SCREWDRIVER") {
        // Thrown at the animation's seventh frame; a missing object refuses the use before it starts.
        if (!engine::Templates::Has(kMagicScrewdriverTemplate)) {
            LogOnce("relic: no \"" + std::string(kMagicScrewdriverTemplate) + "\" template; the relic is not used");
            return RelicUse::REFUSED;
        }
        cast("throw screwdriver");
    } else if (id == "BLITZSHARPER") {
        if (!relics.StartBlitzsharpner(*this)) return RelicUse::REFUSED;
    } else if (id == kWarHornRelic) {
        // A press while the horn's timer still runs is accepted as a use but neither blows again
        // nor costs magic.
        if (m_WarhornBufferTimer > 0) return RelicUse::FREE;
        BlowWarHorn();
    } else if (id == "DARK_MAGIC_HOOP") {
        if (!keep(relics.CreateDarkMagicHoop(*this))) return RelicUse::REFUSED;
        cast("relic side");
    } else if (id == "BUBBLE_FROG") {
        // This call and StartRisingDagger below return no result, so their branches cannot refuse
        // and always end as PAID.
        SpawnBubbleFrog();
    } else if (id == kRisingDaggerRelic) {
        StartRisingDagger();
    } else if (id == "FRIENDLY_GLUBB") {
        if (!relics.SpawnFriendlyGlubb(*this)) return RelicUse::REFUSED;
    } else {
        LogOnce("relic: \"" + std::string(id) + "\" does nothing when used; refused and not paid for");
        return RelicUse::REFUSED;
    }
    return RelicUse::PAID;
}

// Goes from the newest object to the oldest. Handles whose object is already gone give null and
// are skipped. RemoveSpawnedItem must not add to or erase from this list, since that would
// invalidate the iterators of the running loop.
void Player::DestroyCurrentSpawnedItems()
{
    IHeroRelics& relics = HeroRelicLink::Current();
    for (auto it = m_CurrentSpawnedItems.rbegin(); it != m_CurrentSpawnedItems.rend(); ++it) {
        if (engine::SceneObject* object = it->Get()) relics.RemoveSpawnedItem(*object);
    }
    m_CurrentSpawnedItems.clear();
}

// ---------------------------------------------------------------- the hero's own relic objects

bool Player::SpawnPetRock()
{
    engine::SceneObject* rock = MakeRelicObject(kPetRockTemplate, kPetRockOffset, GetObject().Parent());
    if (!rock) return false;
    // A rock that cannot be initialised is destroyed at once, so a false result leaves no object
    // behind and the caller does not charge for it.
    if (!HeroRelicLink::Current().InitPetRock(*this, *rock)) {
        engine::Destroy(rock);
        return false;
    }
    const float vx = m_GoingRight ? engine::Random::Range(110.0f, 130.0f) : -engine::Random::Range(100.0f, 130.0f);
    const float vy = engine::Random::Range(120.0f, 140.0f);
    if (auto* body = rock->GetComponent<engine::Rigidbody>()) body->SetVelocity({vx, vy});
    m_CurrentSpawnedItems.push_back(engine::MakeHandle(rock));
    return true;
}

// The gear is remembered in m_MobileGear and not in the list of spawned items, so
// DestroyCurrentSpawnedItems does not remove it. Facing left, its start velocity is {-60, 110}.
bool Player::SpawnMobileGear()
{
    engine::SceneObject* gear = MakeRelicObject(kMobileGearTemplate, kMobileGearOffset, GetObject().Parent());
    if (!gear) return false;
    if (!HeroRelicLink::Current().InitMobileGear(*this, *gear, m_GoingRight)) {
        engine::Destroy(gear);
        return false;
    }
    if (auto* body = gear->GetComponent<engine::Rigidbody>()) body->SetVelocity(Forward(kMobileGearVelocity));
    m_MobileGear = engine::MakeHandle(gear);
    return true;
}

bool Player::SpawnCoffer()
{
    // A hero already inside gets no second coffer, and the call still reports success.
    if (IsState(INSIDE_COFFER)) return true;
    engine::SceneObject* coffer = MakeRelicObject(kCofferTemplate, kCofferOffset, GetObject().Parent());
    if (!coffer) return false;
    // The reset has to come before the new state is set, as it could otherwise clear that state
    // again.
    ResetStates(true, false, false, true, true, true, true, true, nullptr, true);
    SetState(INSIDE_COFFER, true);
    // The state is already on when the relic side takes over. If that fails, the state and the
    // coffer are both taken back; the states cleared by the reset are not restored.
    if (!HeroRelicLink::Current().SetPlayerInsideCoffer(*this, *coffer)) {
        StopState(INSIDE_COFFER);
        engine::Destroy(coffer);
        return false;
    }
    m_Coffer = engine::MakeHandle(coffer);
    return true;
}

// ActOnRelic has already accepted the use when it started the throwing animation, so there is no
// result to return: on failure the throw simply produces no object.
void Player::SpawnMagicScrewdriver()
{
    engine::SceneObject* screwdriver = MakeRelicObject(kMagicScrewdriverTemplate, kScrewdriverOffset, GetObject().Parent());
    if (!screwdriver) return;
    if (!HeroRelicLink::Current().InitMagicScrewdriver(*this, *screwdriver, m_GoingRight)) engine::Destroy(screwdriver);
}

void Player::SpawnBubbleFrog()
{
    ResetStates(false, false, false, false, true, true, true, true, nullptr, true);
    PlayAnimation("bubble frog start", true);
    if (m_Body) {
        // Upward or downward speed is dropped and gravity switched off, while the sideways speed
        // stays, so the hero drifts level instead of falling. Gravity is still off when this
        // method returns.
        m_Body->SetVelocity({m_Body->Velocity().x, 0.0f});
        m_Body->SetGravityScale(0.0f);
    }
    PlayRelicSound("player_bubble_frog", kWandVolume);
    HeroRelicLink::Current().BubbleFrogStarted(*this);
}

void Player::StopArmadillo()
{
    // The idle pose and the sound are used only while a roll clip is showing. The clean-up below
    // runs in any case, so the method can be called after another animation has taken over.
    if (RawAnimation().find("armadillo") != std::string::npos) {
        PlayAnimation(IDLE, true);
        PlayRelicSound("crab_claw_extend", kWandVolume);
    }
    HeroGearLink::Current().StopArmadilloRoll(*this);
    m_HoverDig = false;
    UpdateVirtualButtons();
}

// ---------------------------------------------------------------- grime

void Player::StartGrimey() { PlayAnimation("grimey relic", true); }

void Player::ActivateGrimeyCollider()
{
    if (engine::SceneObject* grime = HitObject(kGrimeyAttack)) grime->SetActive(true);
}

// Five particles leave from one point and spread through their random speeds. The first two are of
// kind 2 and the other three draw kind 0 or 1; the kind is appended to the template's name after a
// space.
void Player::SpawnGrimeyParticles()
{
    const engine::Vec2 at = Position() + Forward(kGrimeOffset);
    for (int i = 0; i < kGrimeParticles; ++i) {
        const int kind = i < kGrimeBigParticles ? 2 : engine::Random::Range(0, 2);
        const float vx = engine::Random::Range(90.0f, 140.0f);
        const float vy = engine::Random::Range(40.0f, 120.0f);
        const std::string name = std::string(kGrimeyParticleTemplate) + " " + std::to_string(kind);
        engine::SceneObject* particle = engine::Templates::TryInstantiate(name, {at.x, at.y, 0.0f}, GetObject().Parent());
        if (!particle) {
            LogOnce("relic: no \"" + name + "\" template; the grime flies without it");
            // One missing template loses only that particle, and the mud is still cleared after
            // the loop.
            continue;
        }
        if (auto* body = particle->GetComponent<engine::Rigidbody>()) body->SetVelocity({m_GoingRight ? vx : -vx, vy});
    }
    // The mud goes when the grime is thrown, not when StartGrimey begins the animation.
    HeroHudLink::Current().ClearMudCover();
}

// ---------------------------------------------------------------- war horn

void Player::BlowWarHorn()
{
    // Stops the hero and holds him in place, even in mid-air, for as long as the horn sounds. The
    // input lock, the kinematic body and the switched-off push detection last beyond this method;
    // EndWarHornSwirl takes them back, so the two must stay in step.
    ResetStates(false, false, false, false, true, true, true, true, nullptr, false);
    PlayAnimation("war horn", true);
    m_CurrentSidewayVelocity = 0.0f;
    if (m_Body) {
        m_Body->SetVelocity({0.0f, 0.0f});
        m_Body->SetKinematic(true);
    }
    if (m_Input) m_Input->DisableInput(std::string(kWarHornLock));
    // Drops a direction already held when the lock begins, which could otherwise keep acting
    // during the blow.
    ClearHorizontalInput();
    if (m_PushDetection) m_PushDetection->SetEnabled(false);
    PlayRelicSound("player_war_horn", kWarHornVolume);
    // While this is above 0, ActOnRelic will not start another blow.
    m_WarhornBufferTimer = kWarHornBufferFrames;
}

void Player::StartWarHornSwirl()
{
    const engine::Vec2 p = Position();
    // The hero himself is the parent, so the swirl stays with him, unlike the pet rock or the
    // coffer, which are placed beside him under his parent.
    m_WarHornSwirl = engine::MakeHandle(engine::Templates::TryInstantiate(kWarHornSwirlTemplate, {p.x, p.y, 0.0f}, &GetObject()));
    if (!m_WarHornSwirl) LogOnce("relic: no \"" + std::string(kWarHornSwirlTemplate) + "\" template; the horn blows without its swirl");
    if (StageController* stage = StageController::Instance()) stage->TriggerWarHorn(true);
    if (CameraController* camera = CameraController::Instance()) {
        camera->ScreenShake(kWarHornShake.x, kWarHornShake.y, 1.3f, 0.82f, 1.0f, false, true);
    }
    // Kills are counted per blow, so the count starts again with each swirl.
    WarHornEnemiesKilledInOne = 0;
}

void Player::EndWarHornSwirl()
{
    if (m_Input) m_Input->EnableInput(kWarHornLock);
    if (m_Body) m_Body->SetKinematic(false);
    if (m_GroundDetection) m_GroundDetection->SetEnabled(true);
    if (m_PushDetection) m_PushDetection->SetEnabled(true);
    if (engine::SceneObject* swirl = m_WarHornSwirl.Get()) engine::Destroy(swirl);
    // The handle is emptied along with the object, so nothing later takes the old swirl for a live
    // one.
    m_WarHornSwirl = {};
    EndOfInvincibility();
    if (m_SpriteObject) m_SpriteObject->SetActive(true);
    // Done last, once the body is no longer kinematic: lifts or lowers the hero out of terrain
    // that he overlaps after the blow.
    SetPositionY(Position().y + WarHornProbePush());
}

// Adds up the pushes of the overlapping probes. Ground at the lowest probe only gives 3, at the
// two lower ones 3 + 10 = 13, and at the two upper ones -13. With all four buried the pushes
// cancel to 0 and the hero stays put.
float Player::WarHornProbePush() const
{
    const engine::Physics& physics = engine::Physics::Get();
    const engine::Vec2 p = Position();
    float push = 0.0f;
    for (const HornProbe& probe : kHornProbes) {
        if (physics.OverlapCircle({p.x, p.y + probe.y}, kProbeRadius, autoStepFilter)) push += probe.push;
    }
    return push;
}

void Player::OnWarHornHitEnemy(float enemyHealth)
{
    if (enemyHealth > 0.0f) return;
    // Incremented before the call, so the kill just made is part of the count compared with the
    // target. Enemies with health left have returned above.
    Feat(kWarHornFeat, ++WarHornEnemiesKilledInOne);
}

// ---------------------------------------------------------------- rising dagger

void Player::StartRisingDagger()
{
    ResetStates(false, false, false, true, true, true, true, true, nullptr, true);
    PlayAnimation("rising dagger", true);
    SetState(RISING_DAGGER, false);
    if (m_Body) {
        const engine::Vec2 v = m_Body->Velocity();
        // An upward speed is kept, and a fall is cut to a quarter: 30 stays 30, while -80 becomes
        // -20. The dagger therefore starts well even out of a long drop.
        m_Body->SetVelocity({v.x, v.y > kDaggerRiseKept ? v.y : v.y * kDaggerRiseQuarter});
    }
    m_EnemiesKilledWithRisingDagger = 0;
    PlayRelicSound("player_rising_dagger", 1.0f);
}

// Digs only on steps divisible by 3, while the dagger's hit box is active and its rising clip is
// playing. A first dig tests for something to cut; if it cuts, a second, taller dig opens the way
// and the clip changes, which ends the digging.
void Player::RisingDaggerDigStep(int32_t stageStep)
{
    engine::SceneObject* box = HitObject(kRisingDaggerAttack);
    if (!box || !box->ActiveInHierarchy() || stageStep % kDaggerDigSteps != 0 || RawAnimation() != "rising dagger") return;
    Vazovi* service = Vazovi::Instance();
    ITerrainLevel* level = service ? DigLevel() : nullptr;
    if (!level) return;
    engine::Vec2 at = box->Position().XY();
    if (const auto* collider = box->GetComponent<engine::Collider>()) at = at + collider->Offset();
    // The centre snaps to the nearest multiple of 8 sideways: 45 / 8 = 5.625 rounds to 6 and gives
    // 48. The height is not snapped.
    const float x = static_cast<float>(RoundHalfToEven(at.x / 8.0f) * 8);
    // The blade cuts dirt only: the shovel's hits on destructibles stay off meanwhile.
    const bool hitting = service->DisableHittingDestructibles;
    // The switch belongs to the shared digging service, so the value found is put back after both
    // digs instead of a plain false. No return may be added between here and that line, or the
    // switch would stay on for other users.
    service->DisableHittingDestructibles = true;
    const Vazovi::DigData dug =
        service->Dig({x, at.y, 0.0f}, level, kDaggerDigSize, false, Vazovi::kHeroDigMask, kHeroDigMinDustPuffs, this);
    if (dug.digging) {
        // If a dirt tile was hit the second dig is centred 4 below the lowest one, so 200 gives
        // 196; otherwise it is centred 8 above the hit box's centre.
        const float y = dug.hitDirtTile ? dug.lowestTilePosY - kDaggerBreakBelowTile : at.y + kDaggerBreakAboveBox;
        service->Dig({x, y, 0.0f}, level, kDaggerBreakSize, false, Vazovi::kHeroDigMask, kHeroDigMinDustPuffs, this);
    }
    service->DisableHittingDestructibles = hitting;
    // Once this clip plays, the check for "rising dagger" at the top turns later steps away, so
    // the dagger breaks through once.
    if (dug.digging) PlayAnimation("rising dagger out");
}

// Counts like OnWarHornHitEnemy, but over one rise: StartRisingDagger sets the counter back to 0.
void Player::OnRisingDaggerHitEnemy(float enemyHealth)
{
    if (enemyHealth > 0.0f) return;
    Feat(kRisingDaggerFeat, ++m_EnemiesKilledWithRisingDagger);
}

// ---------------------------------------------------------------- shovel throws and the flare razer

void Player::ThrowBoomerang()
{
    const engine::Vec2 at = Position() + Forward(kBoomerangOffset);
    // The depth is taken from the hero here, where MakeRelicObject would use 0.
    engine::SceneObject* thrown =
        engine::Templates::TryInstantiate(m_VazoviBoomerang_prefab, engine::Vec3{at.x, at.y, GetObject().Position().z});
    m_Boomerang = thrown;
    if (VazoviBoomerang* boomerang = thrown ? thrown->GetComponent<VazoviBoomerang>() : nullptr) {
        // The thrower is set before Init, so the boomerang already knows him when it starts. Init
        // receives a null level when there is no stage.
        boomerang->m_Player = this;
        StageController* stage = StageController::Instance();
        boomerang->Init(m_GoingRight, stage ? stage->m_CurrentLevel : nullptr);
    }
    PlayRelicSound("player_smm_boomerang", 0.7f);
    if (CurrentArmourType == ArmourType::ARMOUR_BLACK_ZIROVE) SpawnBKFireball(false);
}

// Can be called whether or not a boomerang is out; the shop and the boss-defeat fall call it
// without asking. The no-shovel flag is cleared in either case, and a live boomerang puffs away
// before it is destroyed.
void Player::CatchBoomerang()
{
    m_NoVazovi = false;
    if (engine::SceneObject* thrown = m_Boomerang.Get()) {
        if (VazoviBoomerang* boomerang = thrown->GetComponent<VazoviBoomerang>()) boomerang->Poof();
        engine::Destroy(thrown);
    }
    m_Boomerang.Reset();
}

void Player::SpawnBKFireball(bool duringFlareRazer)
{
    const engine::Vec2 at = Position() + Forward(duringFlareRazer ? kBKFireballRazerOffset : kBKFireballOffset);
    HeroRelicLink::Current().SpawnBKFireball(*this, at, m_GoingRight);
    m_HasUsedBKFireball = true;
}

void Player::StartFlareRazer()
{
    if (FlappingOwl* owl = m_FlappingOwl.Get(); owl && owl->IsAttached()) owl->Detach(false);
    PlayAnimation("flare razer prepare", true);
    m_CurrentSidewayVelocity = 0.0f;
    // Only the sideways motion stops; a fall or rise carries on into the razer's opening clip.
    if (m_Body) m_Body->SetVelocity({0.0f, m_Body->Velocity().y});
    if (CurrentArmourType == ArmourType::ARMOUR_BLACK_ZIROVE) SpawnBKFireball(true);
}

void Player::FlareRazerLand()
{
    PlayAnimation("flare razer end", true);
    SpawnFlareRazerFlames();
    const engine::Vec2 p = Position();
    // Looks for a water tile 12 units below the hero. Water swaps the large landing effect for the
    // small one and leaves out the spreading fire and its sound; the flame waves and the camera
    // shake come either way.
    const bool water = HeroWater::TileAt({p.x, p.y - kRazerWaterProbe}) != nullptr;
    const engine::Vec2 effectAt{p.x, p.y + kRazerLandingRise};
    if (!water) {
        engine::Templates::TryInstantiate(kFlareRazerLandingTemplate, {effectAt.x, effectAt.y, 0.0f}, GetObject().Parent());
        // The effect stands 14 above the hero and the fire starts 20 below that, which is 6 below
        // the hero's own position.
        CircularFloodFill::LaunchFireSpread(DigLevel(), {effectAt.x, effectAt.y - kRazerFireDrop}, kRazerFireSideCells,
                                            kRazerFireUpDownCells);
        PlaySoundPitched("firedrake shoot", 0.55f, engine::Random::Range(0.95f, 1.0f));
    } else {
        engine::Templates::TryInstantiate(kFlareRazerLandingSmallTemplate, {effectAt.x, effectAt.y, 0.0f}, GetObject().Parent());
    }
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(0.0f, 4.0f, 1.3f, 0.82f);
    PlayRelicSound("player_land_slam", 0.7f);
}

void Player::SpawnFlareRazerFlames()
{
    IHeroRelics& relics = HeroRelicLink::Current();
    const engine::Vec2 p = Position();
    const std::optional<engine::RayHit> hit =
        engine::Physics::Get().RayCast({p.x, p.y - kFlameRayStart}, {0.0f, -1.0f}, kFlameRayLength, autoStepFilter);
    // The ray covers the span from 10 to 30 units below the hero. If it finds no ground the flames
    // are placed 18 below him. The height is measured once, under the hero, and used for both
    // waves 24 units to either side.
    const engine::Vec2 base = hit ? engine::Vec2{hit->point.x, hit->point.y} : engine::Vec2{p.x, p.y - kFlameNoHitDrop};
    relics.SpawnFlareRazerWave(*this, {base.x + kFlameSpread, base.y}, true);
    relics.SpawnFlareRazerWave(*this, {base.x - kFlameSpread, base.y}, false);
}

void Player::InterruptFlareRazer(int newState)
{
    SetState(newState, false);
    // The effect is only switched off and its handle kept, so the same object can be switched on
    // again later.
    if (engine::SceneObject* effect = m_FlareRazerEffect.Get()) effect->SetActive(false);
}

void Player::GetInsideSmugglerBag()
{
    const engine::Vec2 p = Position();
    // Shares its state with the coffer, so SpawnCoffer makes no coffer while the hero is in the
    // bag. Both failure paths below must stop the state again, or he would count as inside
    // something that does not exist.
    SetState(INSIDE_COFFER, true);
    engine::SceneObject* sack = engine::Templates::TryInstantiate(kSmugglerSackTemplate, {p.x, p.y, 0.0f}, GetObject().Parent());
    if (!sack) {
        LogOnce("relic: no \"" + std::string(kSmugglerSackTemplate) + "\" template; the hero stays outside the bag");
        StopState(INSIDE_COFFER);
        return;
    }
    // Stored before the relic side is called, so the sack can be reached through the hero during
    // that call, and emptied again if the call fails.
    m_SmugglerSack = engine::MakeHandle(sack);
    if (!HeroRelicLink::Current().SetPlayerInsideSmugglerSack(*this, *sack)) {
        StopState(INSIDE_COFFER);
        engine::Destroy(sack);
        m_SmugglerSack = {};
    }
}

// ---------------------------------------------------------------- buff flags

bool Player::SetBuffFlag(std::string_view itemId, bool on)
{
    // Pairs an item's ID with the bool member it controls through a pointer to member, so a new
    // plain buff needs one more row and no new branch. The ID and the member's name can differ:
    // "CHARM_SPELL" sets BUFF_CHARM.
    struct Flag {
        std::string_view id;
        bool Player::*flag;
    };
    static constexpr Flag kFlags[] = {
        {"GLUBB_REPELLENT", &Player::BUFF_GLUBB_REPELLENT},
        {"LOOKING_GLASS", &Player::BUFF_LOOKING_GLASS},
        {"DIRTWRECKER", &Player::BUFF_DIRTWRECKER},
        {"DOUBLE_WAND_PROJECTILES", &Player::BUFF_DOUBLE_WAND_PROJECTILES},
        {"SUPER_KNOCKBACK", &Player::BUFF_SUPER_KNOCKBACK},
        {"HORSESHOE", &Player::BUFF_HORSESHOE},
        {"BOMB_RING", &Player::BUFF_BOMB_RING},
        {"HEADBUTT", &Player::BUFF_HEADBUTT},
        {"ICE_RING", &Player::BUFF_ICE_RING},
        {"FIRE_RING", &Player::BUFF_FIRE_RING},
        {"LUCKY_FOOD_CHARM", &Player::BUFF_LUCKY_FOOD_CHARM},
        {"FAMILIAR_LEVEL_UP", &Player::BUFF_FAMILIAR_LEVEL_UP},
        {"LANTERN_GIFT", &Player::BUFF_LANTERN_GIFT},
        {"BERSERKER", &Player::BUFF_BERSERKER},
        {"GOLD_MAGNET", &Player::BUFF_GOLD_MAGNET},
        {"DYNAMO_GAUNTLETS", &Player::BUFF_DYNAMO_GAUNTLETS},
        {"DROP_SPARK", &Player::BUFF_DROP_SPARK},
        {"LUCKY_MAGIC_VIAL", &Player::BUFF_LUCKY_MAGIC_VIAL},
        {"EARTH_RING", &Player::BUFF_EARTH_RING},
        {"WIND_RING", &Player::BUFF_WIND_RING},
        {"SPEED_BOOTS", &Player::BUFF_SPEED_BOOTS},
        {"DYNAMO_GREAVES", &Player::BUFF_DYNAMO_GREAVES},
        {"WATER_PROJECTILE", &Player::BUFF_WATER_PROJECTILE},
        {"VAZOVI_SWING", &Player::BUFF_VAZOVI_SWING},
        {"BREAK_HARD_DIRT", &Player::BUFF_BREAK_HARD_DIRT},
        {"IRON_BOOTS", &Player::BUFF_IRON_BOOTS},
        {"LIGHTNING_RING", &Player::BUFF_LIGHTNING_RING},
        {"CHARM_SPELL", &Player::BUFF_CHARM},
        {"POTION_BOOST", &Player::BUFF_POTION_BOOST},
        {"VIAL_OF_REVIVAL", &Player::BUFF_VIAL_OF_REVIVAL},
        {"POP_ROCK", &Player::BUFF_POP_ROCK},
        {"MOVE_SUPER_DOWNTHRUST", &Player::SPECIAL_MOVE_SUPER_DOWNTHRUST},
        {"MOVE_AIR_SPIN_ATTACK", &Player::SPECIAL_MOVE_AIR_SPIN_ATTACK},
        {"MOVE_ATTACK_180_SLASH", &Player::SPECIAL_MOVE_ATTACK_180_SLASH},
        {"MOVE_ATTACK_CHARGE", &Player::SPECIAL_MOVE_ATTACK_CHARGE},
        {"MOVE_ATTACK_WHIP", &Player::SPECIAL_MOVE_ATTACK_WHIP},
        {"MOVE_ATTACK_CHARGE_FLARE_RAZER", &Player::SPECIAL_MOVE_ATTACK_CHARGE_FLARE_RAZER},
        {"MOVE_ATTACK_CHARGE_BOOMERANG", &Player::SPECIAL_MOVE_ATTACK_CHARGE_BOOMERANG},
        {"MOVE_AIR_GLIDE", &Player::SPECIAL_MOVE_AIR_ATTACK_GLIDE},
        {"MOVE_GLIDE_CLOUD", &Player::SPECIAL_MOVE_GLIDE_CLOUD},
    };
    // The two properties do more than store.
    if (itemId == "CHAIN_EXPLODE") {
        // These two go through their setters; writing the flag directly, as the table does, would
        // leave out the rest of their work.
        SetBUFF_CHAIN_EXPLODE(on);
        return true;
    }
    if (itemId == "JUMPIN_FEATHER") {
        SetBUFF_JUMPIN_FEATHER(on);
        return true;
    }
    for (const Flag& f : kFlags) {
        if (f.id == itemId) {
            this->*f.flag = on;
            return true;
        }
    }
    // An ID that is neither in the table nor handled above changes nothing, and the false tells
    // the caller that it is not a buff flag.
    return false;
}
