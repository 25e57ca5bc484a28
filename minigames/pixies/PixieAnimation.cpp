/*
 * Drives a pixie figure's look mainly through PlayAnimation, which resets the trail and wing
 * settings, applies those of the named animation and starts the body and wing clips. OnStart hooks
 * the end of three idle clips to handlers that can call PlayAnimation again, so an idle figure
 * varies by itself. Each fixed step measures the figure's movement, eases the lag direction,
 * counts down a timed tint and lets the trail spawn sparkles from the settings PlayAnimation left.
 * Linked parts are checked before use, so a figure lacking one skips that part.
 */
#include "minigames/pixies/PixieAnimation.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/World.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SortingGroup.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/effects/sprites/RecolourSprite.hpp"
#include "foundation/util/Extensions.hpp"
#include "foundation/util/Utilities.hpp"

namespace {
// Must not be a multiple of 3: ColourSetForX takes the remainder by 3, and such a spacing would
// put every figure in the same set.
constexpr int kColourSetSpacing = 4;
// Share of the remaining gap that the lag direction closes in each fixed step.
constexpr float kLagSmoothing = 0.15f;
// At or below this movement per step the figure counts as still, which also keeps the division by
// the distance away from zero.
constexpr float kStillDistance = 0.00001f;
constexpr float kVariationChance = 0.33f;
constexpr float kConciergeAltChance = 0.05f;
constexpr std::string_view kColour = "_Color";
constexpr std::string_view kIntensity = "_Intensity";

// The animations a figure's first play starts on a random frame (figures made together do not move in step).
constexpr std::array<std::string_view, 6> kDesynchronised = {PixieAnimation::ANIM_IDLE,       PixieAnimation::ANIM_STUCK_1,
                                                             PixieAnimation::ANIM_SCISSORS,   PixieAnimation::ANIM_HOLD_SPIKE_BALL,
                                                             PixieAnimation::ANIM_CLEANING_PANICKED, PixieAnimation::ANIM_SPIKE_BALL};
constexpr std::array<std::string_view, 6> kWinglessNoTrail = {
    PixieAnimation::ANIM_MINIGAME_NPC_APPEAR, PixieAnimation::ANIM_DODGE, PixieAnimation::ANIM_SPIN,
    PixieAnimation::ANIM_CAGE_FOOD_CARROT, PixieAnimation::ANIM_CAGE_FOOD_APPLE, PixieAnimation::ANIM_CAGE_FOOD_END};

template <size_t N>
bool Listed(const std::array<std::string_view, N>& list, std::string_view name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Looks only: the system generator.
float Draw() { return Utilities::srand(0.0f, 1.0f); }

void TintRenderer(engine::SpriteRenderer* renderer, engine::Color colour, float intensity)
{
    if (!renderer) return;
    const engine::MaterialPtr& material = renderer->GetMaterial();
    if (!material) return;
    material->SetColor(kColour, colour);
    material->SetFloat(kIntensity, intensity);
}
} // namespace

// Rounds x to the spacing, then takes the remainder by 3 and shifts it to -1, 0 or 1. A rounded 0
// gives -1, 4 gives 0, 8 gives 1 and 12 gives -1 again.
int PixieAnimation::ColourSetForX(float x)
{
    const int n = Extensions::RoundedToNearestMultipleOf(x, kColourSetSpacing);
    // In C++ the remainder of a negative number is negative or zero, so 3 is added and the
    // remainder taken again. For n = -4: -4 % 3 is -1, plus 3 is 2, and the set is 1.
    const int m = ((n % 3) + 3) % 3;
    return m - 1;
}

void PixieAnimation::InitRecolour(std::optional<int> forcedSet)
{
    const int set = forcedSet ? *forcedSet : ColourSetForX(GetObject().Position().x);
    if (RecolourSprite* r = recolour.Get()) r->SetCurrentSubstitutionSet(set);
}

// Both SetTint and the timed reset come through here, so the stored colour and intensity match
// what was last sent to the renderers. They are stored even when no renderer is linked.
void PixieAnimation::ApplyTint(engine::Color colour, float intensity, bool damagedGroundToo)
{
    m_TintColour = colour;
    m_TintIntensity = intensity;
    TintRenderer(bodyRenderer.Get(), colour, intensity);
    TintRenderer(wingsRenderer.Get(), colour, intensity);
    if (damagedGroundToo) TintRenderer(damagedGroundRenderer.Get(), colour, intensity);
}

void PixieAnimation::SetTint(engine::Color colour, float intensity, float durationSeconds, bool tintDamagedGround)
{
    ApplyTint(colour, intensity, tintDamagedGround);
    // A positive duration replaces the time left instead of adding to it; zero or less does not
    // touch the timer.
    if (durationSeconds > 0.0f) m_ResetTintTimerSeconds = durationSeconds;
}

void PixieAnimation::SetSortingLayerName(std::string_view name)
{
    if (engine::SortingGroup* group = sortingGroup.Get()) group->SetSortingLayerName(name);
}

void PixieAnimation::SetSortingOrder(int order)
{
    if (engine::SortingGroup* group = sortingGroup.Get()) group->SetSortingOrder(order);
}

// Copies the body's present layer and order once, so it has to be called again after the body's
// sorting changes. Without both renderers nothing happens.
void PixieAnimation::UpdateWingsSorting()
{
    engine::SpriteRenderer* body = bodyRenderer.Get();
    engine::SpriteRenderer* wings = wingsRenderer.Get();
    if (!body || !wings) return;
    wings->SetSortingLayerName(body->SortingLayerName());
    wings->SetSortingOrder(body->SortingOrder() - 1);
}

// Switches the body and wing renderers only; the damaged ground and the sparkle trail are not
// affected.
void PixieAnimation::SetVisible(bool visible)
{
    if (engine::SpriteRenderer* body = bodyRenderer.Get()) body->SetEnabled(visible);
    if (engine::SpriteRenderer* wings = wingsRenderer.Get()) wings->SetEnabled(visible);
}

bool PixieAnimation::IsVisible() const
{
    const engine::SpriteRenderer* body = bodyRenderer.Get();
    return body && body->IsEnabled();
}

// Without a body animation this stays false, so code that waits for the end must not rely on it
// for such a figure.
bool PixieAnimation::HasFinished() const
{
    const Animated* body = bodyAnimated.Get();
    return body && body->HasFinished();
}

void PixieAnimation::PlayAnimation(std::string_view requested)
{
    // A grounded figure sits instead of standing idle. The swap comes first, so the settings, the
    // stored name and the clip below all use the sitting animation.
    const std::string_view name = m_IsGrounded && requested == ANIM_IDLE ? ANIM_SIT_IDLE : requested;
    // The trail's defaults, then the animation's row.
    m_HasSparkleTrail = false;
    // At zero, the first fixed step of a trail is already due to spawn.
    m_SparkleTrailNextSpawnTimeFrames = 0;
    m_SparkleTrailFrequencyFrames = 2;
    m_SparkleTrailFrequencyRandomVariationFrames = 0;
    m_SparkleTrailLagBehind = false;
    m_SparkleTrailLagBehindDistance = 8.0f;
    m_SparkleTrailOffset = {};
    m_SparkleTrailMinRandOffsetY = -8.0f;
    m_SparkleTrailMaxRandOffsetY = 4.0f;
    m_SparkleTrailMinRandOffsetX = -4.0f;
    m_SparkleTrailMaxRandOffsetX = 4.0f;
    m_SparkleTrailSortBehind = false;
    m_WingsHidden = false;
    m_WingsPosition = {};
    m_WingsScaleX = 1.0f;
    if (Listed(kWinglessNoTrail, name)) {
        // The trail is already off by default, so hiding the wings is all these animations need.
        m_WingsHidden = true;
    } else if (name == ANIM_HOLD_SPIKE_BALL) {
        // Moves the wings and mirrors them for this pose; other animations get the zero offset and
        // scale 1 set above.
        m_WingsPosition = {3.0f, 8.0f};
        m_WingsScaleX = -1.0f;
    } else if (name == ANIM_STUCK_1 || name == ANIM_STUCK_2 || name == ANIM_STUCK_3) {
        m_WingsHidden = true;
        m_HasSparkleTrail = true;
        m_SparkleTrailFrequencyFrames = 30;
        m_SparkleTrailFrequencyRandomVariationFrames = 8;
        m_SparkleTrailOffset = {0.0f, 12.0f};
        m_SparkleTrailMinRandOffsetY = -4.0f;
        m_SparkleTrailMaxRandOffsetY = 4.0f;
    } else if (name == ANIM_SPIKE_BALL) {
        m_WingsHidden = true;
        m_HasSparkleTrail = true;
        m_SparkleTrailLagBehind = true;
        m_SparkleTrailSortBehind = true;
    }
    m_SparkleTrailTimer = Utilities::srand(0, m_SparkleTrailFrequencyFrames);
    m_CurrentAnimation = std::string(name);
    Animated* body = bodyAnimated.Get();
    if (body) body->PlayAnimation(name, false);
    if (Animated* wings = wingsAnimated.Get()) {
        // Hidden wings play a clip of their own and keep their renderer enabled, so this does not
        // interfere with SetVisible.
        wings->PlayAnimation(m_WingsHidden ? kWingsHidden : (m_FlyFaster ? kWingsFaster : kWings), false);
        wings->GetObject().SetLocalPosition(engine::Vec3{m_WingsPosition.x, m_WingsPosition.y, 0.0f});
        // Only the x scale is replaced, so the y and z scale set on the wings object survive.
        const engine::Vec3 scale = wings->GetObject().LocalScale();
        wings->GetObject().SetLocalScale(engine::Vec3{m_WingsScaleX, scale.y, scale.z});
    }
    // Runs after the body clip has started, because it moves that clip to another frame. Only the
    // figure's very first play can get here.
    if (!m_HasPlayedFirstAnim && body && Listed(kDesynchronised, name)) {
        const Animated::ANIMATION* clip = body->GetAnimation(name);
        const int frames = clip ? clip->FrameCount() : 0;
        if (frames > 0) {
            // A preset fraction wins over the random frame. With 10 frames, 0.5 gives frame 5,
            // while 1.0 gives 10 and is clamped to the last frame, 9.
            const int frame = m_FirstAnimFrameNormalized
                                  ? std::clamp(static_cast<int>(std::lround(*m_FirstAnimFrameNormalized * frames)), 0, frames - 1)
                                  : Utilities::srand(0, frames);
            body->SetCurrentFrame(frame);
        }
    }
    // Set whatever the animation was, so a first play outside the list also uses up the one random
    // start.
    m_HasPlayedFirstAnim = true;
}

void PixieAnimation::Taunt() { PlayAnimation(Draw() < 0.5f ? ANIM_TAUNT_A : ANIM_TAUNT_B); }

void PixieAnimation::OnIdleEnd()
{
    // About two times in three nothing new is played here.
    if (Draw() >= kVariationChance) return;
    const float v = Draw();
    // Splits the remaining third nearly evenly, so each variation follows roughly one idle end in
    // nine.
    PlayAnimation(v <= 0.33f ? ANIM_IDLE_ALT : (v <= 0.66f ? ANIM_TAUNT_A : ANIM_TAUNT_B));
}

void PixieAnimation::OnSitIdleEnd()
{
    if (Draw() >= kVariationChance) return;
    PlayAnimation(Draw() <= 0.5f ? ANIM_SIT_TAUNT_A : ANIM_SIT_TAUNT_B);
}

// Unlike the other two handlers this one plays something every time: the variant about once in
// twenty, otherwise the same idle again.
void PixieAnimation::OnConciergeIdleEnd() { PlayAnimation(Draw() < kConciergeAltChance ? ANIM_CONCIERGE_IDLE_ALT : ANIM_CONCIERGE_IDLE); }

// Turns on the patch that OnAwake switched off, detaches it from the figure and returns it, so the
// caller can keep track of it. Returns null when the figure has no patch.
engine::SceneObject* PixieAnimation::SetDamagedGroundType(DAMAGED_GROUND_TYPE type)
{
    Animated* ground = damagedGround.Get();
    if (!ground) return nullptr;
    // Indexed by the enum's value, so the order must follow DAMAGED_GROUND_TYPE and a new type
    // needs a name here too.
    static constexpr std::array<std::string_view, 4> kNames = {"grass", "cloud", "leaderboard", "shop"};
    engine::SceneObject& object = ground->GetObject();
    object.SetActive(true);
    ground->Initialise();
    ground->PlayAnimation(kNames[static_cast<size_t>(type)], true);
    object.SetParent(nullptr, true);   // it stays where the figure was
    if (engine::SpriteRenderer* renderer = damagedGroundRenderer.Get()) {
        // The patch takes the group's layer and one order above it at this moment; later changes
        // to the group do not reach it.
        if (const engine::SortingGroup* group = sortingGroup.Get()) {
            renderer->SetSortingLayerName(group->SortingLayerName());
            renderer->SetSortingOrder(group->SortingOrder() + 1);
        }
    }
    return &object;
}

void PixieAnimation::OnAwake()
{
    if (Animated* ground = damagedGround.Get()) ground->GetObject().SetActive(false);
}

void PixieAnimation::OnStart()
{
    // The delegates hold a handle instead of a raw pointer, so one that fires after the figure is
    // gone does nothing.
    const engine::Handle<PixieAnimation> self(this);
    if (Animated* body = bodyAnimated.Get()) {
        body->Initialise();
        body->SetEndOfAnimDelegate(ANIM_IDLE, [self] {
            if (PixieAnimation* p = self.Get()) p->OnIdleEnd();
        });
        body->SetEndOfAnimDelegate(ANIM_SIT_IDLE, [self] {
            if (PixieAnimation* p = self.Get()) p->OnSitIdleEnd();
        });
        body->SetEndOfAnimDelegate(ANIM_CONCIERGE_IDLE, [self] {
            if (PixieAnimation* p = self.Get()) p->OnConciergeIdleEnd();
        });
    }
    if (Animated* wings = wingsAnimated.Get()) wings->Initialise();
    // Without this the first fixed step would measure a jump from the origin and tilt the lag
    // direction.
    m_PosLast = GetObject().Position();
}

void PixieAnimation::StepSparkleTrail()
{
    if (!m_HasSparkleTrail) return;
    // The timer is raised before the test, so a threshold of 2 gives a sparkle on every second
    // step.
    if (++m_SparkleTrailTimer < m_SparkleTrailNextSpawnTimeFrames) return;
    m_SparkleTrailTimer = 0;
    const int variation = m_SparkleTrailFrequencyRandomVariationFrames;
    // Drawn anew after each sparkle: the stuck animations, with 30 and a variation of 8, wait
    // roughly 22 to 38 steps.
    m_SparkleTrailNextSpawnTimeFrames = m_SparkleTrailFrequencyFrames + (variation > 0 ? Utilities::srand(-variation, variation) : 0);
    const engine::Vec3 at = GetObject().Position();
    engine::Vec3 spot{at.x + Utilities::srand(m_SparkleTrailMinRandOffsetX, m_SparkleTrailMaxRandOffsetX) + m_SparkleTrailOffset.x,
                      at.y + Utilities::srand(m_SparkleTrailMinRandOffsetY, m_SparkleTrailMaxRandOffsetY) + m_SparkleTrailOffset.y, 0.0f};
    if (m_SparkleTrailLagBehind) {
        // The direction is at most about one unit long, so a figure in steady flight drops its
        // sparkles close to the full distance behind it.
        spot.x += m_LagBehindDir.x * m_SparkleTrailLagBehindDistance;
        spot.y += m_LagBehindDir.y * m_SparkleTrailLagBehindDistance;
    }
    // Counts each sparkle that fell due, even if there is no pool or it hands out nothing.
    ++m_SparklesSpawned;
    ObjectPool* pool = ObjectPool::GetSharedInstance();
    engine::SceneObject* sparkle = pool ? pool->CreateRandom(PARTICLE_PIXIE_SPARKLE, spot) : nullptr;
    const engine::SortingGroup* group = sortingGroup.Get();
    if (!sparkle || !group) return;
    if (auto* renderer = sparkle->GetComponentInChildren<engine::SpriteRenderer>()) {
        renderer->SetSortingLayerName(group->SortingLayerName());
        renderer->SetSortingOrder(group->SortingOrder() + (m_SparkleTrailSortBehind ? -1 : 1));
    }
}

void PixieAnimation::OnFixedUpdate()
{
    const engine::Vec3 position = GetObject().Position();
    const engine::Vec3 moved{position.x - m_PosLast.x, position.y - m_PosLast.y, position.z - m_PosLast.z};
    const float distance = std::sqrt(moved.x * moved.x + moved.y * moved.y + moved.z * moved.z);
    // The length includes z but only x and y are kept, so a move purely in depth gives no
    // direction.
    const engine::Vec2 d = distance <= kStillDistance ? engine::Vec2{} : engine::Vec2{moved.x / distance, moved.y / distance};
    // Eases towards the opposite of the movement. From rest, steady flight to the right gives x =
    // -0.15, then -0.2775, and so on towards -1; a still figure eases back to zero.
    m_LagBehindDir.x += (-d.x - m_LagBehindDir.x) * kLagSmoothing;
    m_LagBehindDir.y += (-d.y - m_LagBehindDir.y) * kLagSmoothing;
    if (m_ResetTintTimerSeconds > 0.0f) {
        m_ResetTintTimerSeconds -= static_cast<float>(engine::Time::FixedDeltaTime());
        // The small tolerance absorbs rounding from repeated subtraction: with steps of 0.02 s, a
        // 0.1 s tint ends on the fifth step even if a tiny rest remains.
        if (m_ResetTintTimerSeconds <= 1e-5f) {
            m_ResetTintTimerSeconds = 0.0f;
            // Includes the damaged ground every time, since the timer does not remember whether
            // SetTint coloured it.
            ApplyTint(engine::Color::White(), 0.0f, true);
        }
    }
    // Comes after the easing so that a sparkle uses this step's lag direction.
    StepSparkleTrail();
    m_PosLast = position;
}
