// What armours, moves and buffs do to the hero directly: the dynamo gauntlets' burst and the dynamo
// greaves' sparkle, the glide cloud, starting the armadillo roll and the ornate plate's poses.
#include <algorithm>
#include <string>

#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "player/hero/links/HeroGearLink.hpp"
#include "player/hero/Player.hpp"

namespace {
constexpr float kArmadilloLift = 200.0f;
constexpr float kArmadilloMinRise = 180.0f;
constexpr float kArmadilloMaxRise = 230.0f;
constexpr float kEffectVolume = 0.7f;
constexpr float kSwingVolume = 0.8f;
constexpr int kGreavesSparkleSteps = 4;
constexpr float kGreavesSparkleSpread = 22.0f;
constexpr std::string_view kGreavesSparkle = "health particle";
constexpr engine::Vec2 kDigDownBurst{0.0f, 30.0f};
constexpr float kWhipBurst = 18.0f;
constexpr float kAirSpinBurst = -12.0f;
constexpr float kSideBurst = 4.0f;

bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// The sparkle is cosmetic: it never draws from the run's generator.
float Cosmetic(float lo, float hi)
{
    static engine::SystemRandom random;
    return lo + static_cast<float>(random.NextDouble()) * (hi - lo);
}
} // namespace

// Spawns the burst for the current swing and places it by the swing's animation name. If the
// template yields no object, it returns early and the swing sounds are skipped too.
void Player::DynamoEffect(bool right)
{
    const engine::Vec2 p = Position();
    engine::SceneObject* effect = engine::Templates::TryInstantiate(kDynamoGauntletEffectTemplate, {p.x, p.y, 0.0f}, &GetObject());
    if (!effect) return;
    m_DynamoGauntletEffect = engine::MakeHandle(effect);
    const std::string swing = m_CurrentAttack.animName;
    // A downward dig turns the burst to point down and sets it 30 units above the hero's position.
    // It returns before the mirroring and the sounds, which belong to sideways swings.
    if (Contains(swing, "dig down")) {
        effect->SetLocalRotation(-90.0f);
        effect->SetPosition(engine::Vec2{p.x + kDigDownBurst.x, p.y + kDigDownBurst.y});
        return;
    }
    const float forward = right ? 1.0f : -1.0f;
    // The first matching name wins. The offset counts along the facing, so the negative air spin
    // value puts the burst behind the hero: facing left, -1 * -12 places it 12 units to his right.
    const float d = Contains(swing, "whip") ? kWhipBurst : Contains(swing, "air attack full") ? kAirSpinBurst : kSideBurst;
    effect->SetPosition(engine::Vec2{p.x + forward * d, p.y});
    // Mirrors the burst by overwriting its x scale with 1 or -1; the template's own x scale is not
    // kept.
    engine::Vec3 scale = effect->LocalScale();
    scale.x = forward;
    effect->SetLocalScale(scale);
    if (m_Effects.playSound) {
        m_Effects.playSound("player_buff_heavy_swing", kSwingVolume);
        m_Effects.playSound("player_smm_attack", kSwingVolume);
    }
}

void Player::ProcessDynamoGreavesParticles()
{
    if (!IsState(DYNAMO_GREAVES_SPEED_BOOST) || GetCurrentAnimation() == "shrink") return;
    // Fires on state timer values 1, 5, 9 and so on, so the first sparkle comes at once instead of
    // after a full interval.
    if (StateTimer(DYNAMO_GREAVES_SPEED_BOOST) % kGreavesSparkleSteps != 1) return;
    const engine::Vec2 p = Position();
    const float dx = Cosmetic(-kGreavesSparkleSpread, kGreavesSparkleSpread);
    const float dy = Cosmetic(-kGreavesSparkleSpread, kGreavesSparkleSpread);
    SpawnPooled(kGreavesSparkle, 0, {p.x + dx, p.y + dy}, 0.0f);
}

void Player::GlideCloud()
{
    // Returning while the cloud is already active keeps a repeated call from restarting the
    // animation and sound.
    if (IsState(GLIDE_CLOUD) || IsState(INSIDE_COFFER) || IsState(ARMADILLO)) return;
    PlayAnimation("fall glidecloud down start", true);
    SetState(GLIDE_CLOUD, true);
    if (m_Effects.playSound) m_Effects.playSound("player_air_spin", kEffectVolume);
}

void Player::StopGlideCloud() { StopState(GLIDE_CLOUD); }

void Player::StartArmadilloMove()
{
    // The animation is read before the reset and the roll's own animation below, since it tells
    // whether the hero is airborne.
    const std::string anim = GetCurrentAnimation();
    if (m_Body && (anim == "jump" || anim.rfind("fall", 0) == 0)) {
        const engine::Vec2 v = m_Body->Velocity();
        // Lifts an airborne hero into the roll within fixed bounds, keeping his sideways speed.
        // Falling at -100 gives 100, raised to 180; rising at 50 gives 250, cut to 230.
        m_Body->SetVelocity({v.x, std::clamp(v.y + kArmadilloLift, kArmadilloMinRise, kArmadilloMaxRise)});
    }
    if (m_Body) m_Body->SetKinematic(false);
    ResetStates(false, false, false, true, true, true, true, true, nullptr, true);
    PlayAnimation("armadillo start", false);
    m_HasLetGoJumpButton = true;
    HeroGearLink::Current().StartArmadilloRoll(*this);
    UpdateVirtualButtons();
    if (m_Effects.playSound) m_Effects.playSound("cell_dirt_enter", kEffectVolume);
}

bool Player::ShouldUseOrnatePlateAnimations() const
{
    // The plate must be worn, and the roulette must not be showing a different armour at the
    // moment.
    return CurrentArmourType == ArmourType::ARMOUR_ORNATE_PLATE && !HeroGearLink::Current().RouletteShowsOtherArmour();
}
