/*
 * Runs the life of a hero's pet: set-up, appearance, health, flashes, death, draw order, facing,
 * the return from a tunnel and the stay in a shop. Init has to come before Appear, since it stores
 * the hero, the starting health and the reduced maximum that Appear works with. After that
 * OnFixedUpdate steps death, the waning maximum, and the hit, genie and heal effects, while
 * OnUpdate counts the appear flash in rendered frames. In a shop UpdateInShop moves the pet and
 * steps some of the same effects itself. Most effects share one material colour and intensity on
 * the body, so the order in which they write matters.
 */
#include "gear/Familiar.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/render/SortingLayers.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "gear/FamiliarLinks.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/effects/sprites/RecolourSprite.hpp"
#include "engine/core/Random.hpp"
#include "stage/StageController.hpp"
#include "foundation/links/FamiliarTarget.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "foundation/util/TimeScaleBypass.hpp"
#include "gear/FamiliarHealthBar.hpp"
#include "gear/FamiliarLinks.hpp"
#include "gear/FriendlyGlubb.hpp"
#include "gear/PlayerFamiliarManager.hpp"
#include "player/health/HealthBarLink.hpp"
#include "player/hero/Player.hpp"
#include "save/DifficultySettings.hpp"
#include "stage/objects/PathInfoSign.hpp"
#include "engine/core/World.hpp"

namespace {
// Only the local z is replaced; x and y keep the offset the part has from its parent.
void FamiliarPlaceRenderer(engine::SpriteRenderer* renderer, const char* layer, int order, float z)
{
    if (!renderer) return;
    renderer->SetSortingLayerName(layer);
    renderer->SetSortingOrder(order);
    engine::SceneObject& o = renderer->GetObject();
    const engine::Vec3 p = o.LocalPosition();
    o.SetLocalPosition(engine::Vec3{p.x, p.y, z});
}

void FamiliarPlaceAnimator(Animated* anim, const char* layer, int order, float z)
{
    if (anim) FamiliarPlaceRenderer(anim->GetSpriteRenderer(), layer, order, z);
}

// A null colour leaves the tint as it is and changes only the intensity, which is how a flash
// fades or is switched off.
void FamiliarFlash(engine::SpriteRenderer* r, const engine::Color* colour, float intensity)
{
    if (!r) return;
    const engine::MaterialPtr& m = r->GetMaterial();
    if (!m) return;
    if (colour) m->SetColor(Familiar::MAT_COLOR, *colour);
    m->SetFloat(Familiar::MAT_INTENSITY, intensity);
}

// Cosmetic effects are skipped when their pool entry is missing.
engine::SceneObject* FamiliarPoolEffect(const char* name, int variant, engine::Vec3 at)
{
    return ObjectPool::CreateIfPooled(name, variant, at);
}

// An unset hook counts as no cutscene.
bool FamiliarCutsceneOrSnowGlobe()
{
    const auto& hooks = HealthBarLinks::Poison();
    return hooks.cutsceneOrSnowGlobePlaying && hooks.cutsceneOrSnowGlobePlaying();
}
} // namespace

// A range test on the enum values: it holds only while the figure types stay contiguous, with
// Amiibo_Delvar first and Amiibo_Ostrum last.
bool Familiar::IsAmiiboType(FamiliarType type)
{
    const int t = static_cast<int>(type);
    return t >= static_cast<int>(FamiliarType::Amiibo_Delvar) && t <= static_cast<int>(FamiliarType::Amiibo_Ostrum);
}

// Health must already hold its starting value, because the maximum and the reduced maximum are
// both taken from it here.
void Familiar::Init(Player* hero, bool hasInfiniteHealthFromGenie, int powerLevel, int recolourIndex)
{
    ResetLayering();
    m_HasInfiniteHealthFromGenie = hasInfiniteHealthFromGenie;
    if (m_Recolour) m_Recolour->SetEnabled(false);
    if (hasInfiniteHealthFromGenie) {
        if (m_Recolour) {
            m_Recolour->SetCurrentSubstitutionSet(0);
            m_Recolour->SetEnabled(true);
        }
        // The genie's immortal pet is neither hurt nor healed with the hero.
        m_HurtWhenPlayerGetsHurt = false;
        m_HealsWhenPlayerGetsHealed = false;
    }
    m_InitHealth = Health;
    // Three quarters rounded down: 8 gives 6, 5 gives 3. Without a health bar the floor equals the
    // full health, so StepMaxHealthDown has nothing to take away.
    m_KnigtmareModifiedInitHealth = m_HasHealthBar ? static_cast<int>(std::floor(Health * 0.75f)) : Health;
    if (!m_HasHealthBar && m_HealthBar) m_HealthBar->GetObject().SetActive(false);
    // The higher level wins, so initialising with a lower one does not weaken the pet. It is
    // settled before the bar is built from it.
    m_PowerLevel = std::max(m_PowerLevel, powerLevel);
    if (m_HasHealthBar && m_HealthBar) m_HealthBar->Init(m_InitHealth, m_PowerLevel, m_HasInfiniteHealthFromGenie);
    m_InstanceID = m_IDCount;
    m_IDCount = (m_IDCount + 1) % kIDCountWrap;
    m_Player = hero;
    m_PlayerAlive = engine::Handle<engine::Component>(hero);
    // Remembers that there was a hero at all. OnFixedUpdate destroys the pet when its hero is
    // gone, and a pet initialised without one must not fall under that rule.
    m_HadPlayer = hero != nullptr;
    // It goes with the hero from stage to stage.
    if (engine::World* world = engine::World::Current(); world && !GetObject().Parent()) world->DontDestroyOnLoad(GetObject());
    m_RecolourIndex = recolourIndex;
    m_OnInit.Invoke();
    if (m_Type == FamiliarType::Zudozeda && !hasInfiniteHealthFromGenie) {
        // Its palette is kept so the same one comes back after the tunnel.
        m_RecolourIndex = recolourIndex >= 1 ? recolourIndex : engine::Random::Range(1, 4);
        if (m_Recolour) {
            m_Recolour->SetCurrentSubstitutionSet(m_RecolourIndex);
            m_Recolour->SetEnabled(true);
        }
    }
}

// Eggs get a delay and a bounce, other arrivals start at once. The reduced maximum health is also
// handled in two ways: a hatched pet loses it step by step in OnFixedUpdate, any other pet right
// here.
void Familiar::Appear(APPEAR_TYPE type, bool flashEffect, bool spawnedByGenie, int eggSiblingID)
{
    m_AppearType = type;
    if (m_Player) SetFacing(m_Player->GetObject().Position().x > GetObject().Position().x);
    m_AppearBounceTimer = 0;
    m_AppearDelay = 0;
    const bool worse = DifficultySettings::IsOn(DifficultySettings::ID::WORSE_FOLLOW_ITEMS);
    if (type == APPEAR_TYPE::FROM_EGG || type == APPEAR_TYPE::FROM_EGG_TWINS) {
        m_AppearDelay = AppearFromEggDelayTime;
        m_AppearBounceTimer = TwinAppearance() ? AppearBounceUpTimeTwins : AppearBounceUpTime;
        m_AppearBounceDirecton = {0.0f, 1.0f, 0.0f};
        if (TwinAppearance()) {
            // (-√½, √½) turned by 90 - 90 × sibling: the first up-left, the second up-right.
            const float half = std::sqrt(0.5f);
            const float a = (90.0f - 90.0f * static_cast<float>(eggSiblingID)) * 3.14159265f / 180.0f;
            const float c = std::cos(a);
            const float s = std::sin(a);
            // Sibling 1 turns by 0 degrees and gets about (-0.71, 0.71); sibling 2 turns by -90
            // degrees and gets (0.71, 0.71).
            m_AppearBounceDirecton = {-half * c - half * s, -half * s + half * c, 0.0f};
        }
        // Any value above zero sets the countdown going; OnFixedUpdate advances it from here.
        if (worse) m_ZirovemareReduceMaxHealthTimer = 1;
        // Twins hop apart on their first jump.
        if (type == APPEAR_TYPE::FROM_EGG_TWINS && IsGrounded()) {
            if (auto* glubb = AsFriendlyGlubb()) {
                glubb->ForceNextJumpDirection(eggSiblingID == 1 ? FriendlyGlubb::HOR_DIRECTION::LEFT : FriendlyGlubb::HOR_DIRECTION::RIGHT);
            }
        }
    } else if (worse) {
        while (m_InitHealth > m_KnigtmareModifiedInitHealth) StepMaxHealthDown(false);
    }
    // A summoned figure makes its entrance.
    if (type == APPEAR_TYPE::AMIIBO_SPAWN) TriggerReaction(Reaction::AR_Spawn, 100.0f);
    FamiliarHealthBar* bar = m_HasHealthBar ? m_HealthBar : nullptr;
    const bool hatched = type == APPEAR_TYPE::FROM_EGG || type == APPEAR_TYPE::FROM_EGG_TWINS;
    if (flashEffect) {
        m_AppearFlashStartTime = TwinAppearance() ? 8 : 5;
        m_AppearFlashTimer = m_AppearFlashStartTime;
        // A hatched flyer's pips wait for its appear delay.
        if (bar && (!hatched || IsGrounded())) bar->ShowBar(true);
    } else if (bar) {
        bar->ShowBar(false);
    }
    if (spawnedByGenie) StartRoutine(GenieSparkRoutine());
    // Level 1 is the plain level and gets no effect.
    if ((spawnedByGenie || hatched) && m_PowerLevel > 1) PlayLevelUpEffect();
}

void Familiar::PlayLevelUpEffect()
{
    FamiliarLinks::Canvas().playLevelUpEffect(GetObject(), m_LevelUpEffectPrefab, m_LevelUpEffectOffset, m_PowerLevel);
}

// Waits a frame before the first draw, so nothing appears in the frame of the call. A hit does not
// end the loop, so several sparks can appear.
engine::Routine Familiar::GenieSparkRoutine()
{
    // Every frame draws its chance, the last one spawns regardless; draws in order: variant, x, y.
    for (int frame = 1; frame <= kGenieSparkFrames; ++frame) {
        co_await engine::NextFrame{};
        const bool hit = engine::Random::Range(0, 20) == 0;
        if (hit || frame == kGenieSparkFrames) {
            const engine::Vec3 p = GetObject().Position();
            const int variant = engine::Random::Range(1, 3);
            const float dx = engine::Random::Range(-22.0f, 22.0f);
            const float dy = engine::Random::Range(-22.0f, 22.0f);
            FamiliarPoolEffect(kGenieSparkPool, variant, engine::Vec3{p.x + dx, p.y + dy, 0.0f});
        }
    }
}

// Stores the value as given, without limiting it; OnPlayerHealed does its own capping before it
// calls this.
void Familiar::SetHealth(int value)
{
    Health = value;
    if (m_HasHealthBar && m_HealthBar) m_HealthBar->UpdateBar(Health);
}

// The delay is added to the timer but not to the start time, and OnUpdate lights the flash when
// the two are equal. With a start of 5 and a delay of 3 the timer begins at 8, three frames pass
// dark, the fourth lights up and the eighth clears it.
void Familiar::DoAppearFlash(int delay)
{
    m_AppearFlashStartTime = TwinAppearance() ? 8 : 5;
    m_AppearFlashTimer = m_AppearFlashStartTime + delay;
}

// Lowers the maximum by one point, never below the reduced maximum, and pulls the current health
// down with it. The bar is initialised again for the new maximum before it is given the current
// health.
void Familiar::StepMaxHealthDown(bool showBar)
{
    FamiliarHealthBar* bar = m_HasHealthBar ? m_HealthBar : nullptr;
    if (m_InitHealth > m_KnigtmareModifiedInitHealth) {
        --m_InitHealth;
        if (bar) bar->Init(m_InitHealth, m_PowerLevel, m_HasInfiniteHealthFromGenie);
        if (Health > m_InitHealth) Health = m_InitHealth;
        if (bar) {
            bar->UpdateBar(Health);
            if (showBar) bar->ShowBar(false);
        }
    }
    // Also reached when the maximum was already at the floor on entry, so the bar is recentred
    // once no more points will go.
    if (bar && m_InitHealth <= m_KnigtmareModifiedInitHealth) bar->RecentreBar();
}

void Familiar::OnFixedUpdate()
{
    // The handle turns false once the hero is destroyed, and the pet goes with it, even while
    // paused.
    if (m_HadPlayer && !m_PlayerAlive) {
        engine::Destroy(&GetObject());
        return;
    }
    if (IsPaused) return;
    // The death plays out beside the flashes and timers below, which keep running.
    if (m_Dead) {
        ++m_DeathTimer;
        // Compared for equality so that the bar is told to hide only once during the death.
        if (m_DeathTimer == kDeathHideBarStep && m_HasHealthBar && m_HealthBar) m_HealthBar->HideBar(true);
        if (m_DeathTimer >= kDeathSteps) {
            if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(2.0f, 2.0f, 1.3f, 0.82f, 1.0f, false, true);
            if (ObjectPool* pool = ObjectPool::Instance(); pool && pool->objNames.count(std::string(kDeathPuffPool) + "0")) {
                pool->Create(kDeathPuffPool, 0, GetObject().Position());
            }
            engine::Destroy(&GetObject());
            return;
        }
    }
    if (m_ZirovemareReduceMaxHealthTimer > 0) {
        ++m_ZirovemareReduceMaxHealthTimer;
        const int t = m_ZirovemareReduceMaxHealthTimer;
        // The chance is drawn only when there is a bar for the embers to rise from.
        if (m_HasHealthBar && m_HealthBar && engine::Random::Range(0, 12) == 0) {
            // Embers rise off the bar while the maximum wanes; x is drawn before y.
            const engine::Vec3 p = GetObject().Position();
            const float x = p.x + engine::Random::Range(-14.0f, 14.0f);
            const float y = m_HealthBar->GetObject().Position().y + 12.0f + engine::Random::Range(-16.0f, 16.0f);
            ObjectPool* pool = ObjectPool::Instance();
            if (pool && pool->objNames.count(std::string(kEmberPool) + "0")) {
                if (engine::SceneObject* ember = pool->Create(kEmberPool, 0, engine::Vec3{x, y, 0.0f})) {
                    if (auto* r = ember->GetComponentInChildren<engine::SpriteRenderer>()) {
                        r->SetSortingLayerName("Debris foreground");
                        r->SetSortingOrder(200);
                    }
                }
            }
        }
        // The first point goes one full interval after the start mark, not on it, and further
        // points follow at the same spacing.
        if (t > kMaxHealthLossStart && (t - kMaxHealthLossStart) % kMaxHealthLossEvery == 0) {
            SoundManager::Play(kLoseMaxHealthSound, 0.5f);
            StepMaxHealthDown(true);
            // Zero stops both the embers and the loss, as the whole block runs only above zero.
            if (m_InitHealth <= m_KnigtmareModifiedInitHealth) m_ZirovemareReduceMaxHealthTimer = 0;
        }
    }
    // The three write the same body intensity, so on a step where more than one is active the
    // later call wins.
    StepHitFlash();
    StepGenieEffects(static_cast<float>(engine::Time::FixedDeltaTime()));
    StepHealFlash();
    // Counted here and read by UpdateTargetPosition, so the hold times of a reappearance are in
    // fixed steps and stand still while paused.
    if (m_ReappearData) ++m_ReappearData->m_Timer;
}

// Fades from 1 to 0 in about ten steps. Only the intensity is lowered; the white was set by
// OnPlayerHealed.
void Familiar::StepHealFlash()
{
    if (m_HealedFlashIntensity <= 0.0f) return;
    m_HealedFlashIntensity = std::max(0.0f, m_HealedFlashIntensity - 0.1f);
    FamiliarFlash(m_SpriteRenderer, nullptr, m_HealedFlashIntensity);
}

void Familiar::SetBodyFlash(engine::Color colour, float intensity) { FamiliarFlash(m_SpriteRenderer, &colour, intensity); }

// The timer of the HIT_EFFECT state is the clock, so stopping that state ends the blinking.
void Familiar::StepHitFlash()
{
    Animated* anim = BodyAnim();
    if (!anim || !anim->IsState(HIT_EFFECT)) return;
    const int t = anim->GetStateTimer(HIT_EFFECT);
    if (t <= 3) {
        SetBodyFlash(engine::Color::White(), 1.0f);
    } else if (t < 20) {
        FamiliarFlash(m_SpriteRenderer, nullptr, 0.0f);
        // Three steps on, three off: the tint shows at 6 to 8, 12 to 14 and 18 to 19, and is off
        // at 4 to 5, 9 to 11 and 15 to 17.
        if (t % 6 < 3) SetBodyFlash(m_HitColorEffect, 0.8f);
    } else if (t >= m_HitTime) {
        FamiliarFlash(m_SpriteRenderer, nullptr, 0.0f);
        anim->StopState(HIT_EFFECT);
    }
}

// The time step is passed in because the shop calls this with its own frame length instead of the
// fixed step.
void Familiar::StepGenieEffects(float dt)
{
    if (!m_HasInfiniteHealthFromGenie) return;
    // The glow waits until the appear flash is over, since both write to the body's material.
    if (m_AppearFlashTimer < 1) {
        m_GenieGlowTimerSeconds += dt;
        const float wave = (std::sin(2.8f * m_GenieGlowTimerSeconds) + 1.0f) * 0.5f;
        // The sixth power turns the even sine into short pulses with long dark gaps: the peak
        // gives 0.15, while the halfway value 0.5 gives only about 0.002. One pulse takes about
        // 2.2 seconds.
        SetBodyFlash(engine::Color{0.0f, 1.0f, 92.0f / 255.0f, 1.0f}, std::pow(wave, 6.0f) * 0.15f);
    }
    m_GenieSparkleTimerSeconds += dt;
    if (m_GenieSparkleTimerSeconds >= kGenieSparkleStart && m_GenieSparkleTimerSeconds >= m_NextGenieSparkleTime) {
        // A glubb phasing through the ground shows no sparkle; draws in order: variant, disc point.
        const auto* glubb = dynamic_cast<const FriendlyGlubb*>(this);
        if (!glubb || !glubb->IsPhasing()) {
            const int variant = engine::Random::Range(1, 3);
            const engine::Vec2 disc = engine::Random::InsideUnitCircle();
            const engine::Vec3 p = GetObject().Position();
            const float lift = IsGrounded() ? 6.0f : 0.0f;
            if (engine::SceneObject* spark = FamiliarPoolEffect(kGenieSparkPool, variant, engine::Vec3{p.x + disc.x * 19.0f, p.y + disc.y * 19.0f + lift, 0.0f})) {
                if (auto* rise = spark->GetComponent<ZirovemareEmberParticle>()) rise->m_VelY = kGenieSparkleRise;
            }
        }
        // Drawn even when the sparkle was left out for a phasing glubb, so a missed one is not
        // made up right afterwards.
        m_NextGenieSparkleTime = m_GenieSparkleTimerSeconds + engine::Random::Range(1.0f, 2.2f);
    }
}

// Lights all the renderers, not only the body, on the frame where the timer meets its start value,
// and clears them when it reaches zero. While paused the timer stands still.
void Familiar::OnUpdate()
{
    const StageController* stage = StageController::Instance();
    if ((stage && stage->IsPaused()) || IsPaused || m_AppearFlashTimer < 1) return;
    if (m_AppearFlashTimer == m_AppearFlashStartTime) {
        const engine::Color colour = TwinAppearance() ? engine::Color{0.0f, 1.0f, 92.0f / 255.0f, 1.0f} : engine::Color::White();
        for (engine::SpriteRenderer* r : m_Renderers) FamiliarFlash(r, &colour, 1.0f);
    }
    if (--m_AppearFlashTimer == 0) {
        const engine::Color white = engine::Color::White();
        for (engine::SpriteRenderer* r : m_Renderers) FamiliarFlash(r, &white, 0.0f);
    }
}

// The damage event fires before the point is taken, so its listeners still see the old health.
// Each hit costs one point whatever the hero lost.
void Familiar::OnPlayerDamaged()
{
    if (m_Dead || !m_HurtWhenPlayerGetsHurt || FamiliarCutsceneOrSnowGlobe()) return;
    m_OnDamaged.Invoke();
    if (Animated* anim = BodyAnim()) anim->SetState(HIT_EFFECT, true);
    if (Shake* shake = BodyShake()) shake->StartShake(1.0f, 1.0f, false, 1.3f, 0.87f);
    SetHealth(Health - 1);
    if (Health < 1) Die();
}

void Familiar::OnPlayerHealed(bool isFullHeal)
{
    if (m_Dead || !m_HealsWhenPlayerGetsHealed || FamiliarCutsceneOrSnowGlobe()) return;
    m_OnHealed.Invoke();
    // Capped at the current maximum, which may have been lowered: 3 of 4 becomes 4, and 4 stays 4.
    SetHealth(isFullHeal ? m_InitHealth : std::min(Health + 1, m_InitHealth));
    // A hit blink still running would overwrite the heal flash on the next fixed steps.
    if (Animated* anim = BodyAnim(); anim && anim->IsState(HIT_EFFECT)) anim->StopState(HIT_EFFECT);
    const engine::Vec3 p = GetObject().Position();
    for (int i = 0; i < 5; ++i) {
        const float dx = engine::Random::Range(-22.0f, 22.0f);
        const float dy = engine::Random::Range(-22.0f, 22.0f);
        FamiliarPoolEffect(kHealthParticlePool, 0, engine::Vec3{p.x + dx, p.y + dy, 0.0f});
    }
    m_HealedFlashIntensity = 1.0f;
    SetBodyFlash(engine::Color::White(), 1.0f);
}

void Familiar::Die()
{
    // Set first, so OnPlayerDamaged and OnPlayerHealed ignore the pet from here on and
    // OnFixedUpdate starts counting its death.
    m_Dead = true;
    // Out of the hero's lists at once; the object stays for its death.
    if (PlayerFamiliarManager* manager = PlayerFamiliarManager::Of(m_PlayerAlive ? m_Player : nullptr)) {
        manager->RemoveFamiliar(*this, false, false, false);
    }
    FamiliarFlash(m_SpriteRenderer, nullptr, 0.0f);
    m_OnDeath.Invoke();
    // Every kind plays its death the same way: "dead" from the start, shaking all through.
    if (Animated* body = BodyAnim()) body->PlayAnimation("dead", true);
    if (Shake* shake = BodyShake()) {
        // The hit that killed it has just started a shake of its own, which has to end before the
        // one for the death begins.
        shake->StopShake();
        shake->StartShake(1.0f, 1.0f, true, 1.3f, 0.87f);
    }
    m_DeathTimer = 0;
}

// Keeps the parts stacked around the body. With order 12 the skull cloud gets 10, the wings 11,
// the body 12 and the effects 13.
void Familiar::SetLayering(const char* sortingLayer, int sortingOrder, float z)
{
    FamiliarPlaceRenderer(m_SpriteRenderer, sortingLayer, sortingOrder, z);
    for (Animated* effect : {m_TearsEffect1, m_TearsEffect2, m_LiftEffect1, m_LiftEffect2, m_ConfettiEffect1,
                             m_ConfettiEffect2, m_StarEffect1, m_StarEffect2}) {
        FamiliarPlaceAnimator(effect, sortingLayer, sortingOrder + 1, z);
    }
    FamiliarPlaceAnimator(m_Wings, sortingLayer, sortingOrder - 1, z);
    FamiliarPlaceAnimator(m_IgniteSkullCloud, sortingLayer, sortingOrder - 2, z);
}

// The body goes one below the target, so the effects share the target's order: for a target at 10
// the body is at 9, the wings at 8 and the effects at 10.
void Familiar::SetLayeringBehind(const IFamiliarTarget& target, int z)
{
    const std::string layer = target.FamiliarGetSortingLayerName();
    SetLayering(layer.c_str(), target.FamiliarGetSortingOrder() - 1, static_cast<float>(z));
}

// Three above the target leaves room for the parts behind the body: for a target at 10 the cloud
// is at 11, the wings at 12 and the body at 13. Unless forced, a pet that is already far enough in
// front is left alone, so it is not pulled back.
void Familiar::SetLayeringInFront(const IFamiliarTarget& target, bool forceUpdate)
{
    const std::string layer = target.FamiliarGetSortingLayerName();
    const int order = target.FamiliarGetSortingOrder();
    bool move = forceUpdate || !m_SpriteRenderer;
    if (m_SpriteRenderer && !move) {
        const int compare = engine::SortingLayers::Compare(layer, m_SpriteRenderer->SortingLayerName());
        move = compare > 0 || (compare == 0 && layer == m_SpriteRenderer->SortingLayerName() &&
                               m_SpriteRenderer->SortingOrder() < order + 3);
    }
    if (move) SetLayering(layer.c_str(), order + 3, 0.0f);
}

// Puts the target between the body and its wings. It has to follow SetLayering, which would place
// the wings next to the body again.
void Familiar::SetWingsBehind(const IFamiliarTarget& target)
{
    const std::string layer = target.FamiliarGetSortingLayerName();
    const int order = target.FamiliarGetSortingOrder();
    FamiliarPlaceAnimator(m_Wings, layer.c_str(), order - 1, 0.0f);
    FamiliarPlaceAnimator(m_IgniteSkullCloud, layer.c_str(), order - 2, 0.0f);
}

// Mirrors whatever hangs under the pivot by the sign of its x scale. The x scale is set to exactly
// 1 or -1, so any other width there is lost.
void Familiar::SetFacing(bool goingRight)
{
    m_FacingRight = goingRight;
    if (!m_FlipPivot) return;
    const engine::Vec3 s = m_FlipPivot->LocalScale();
    m_FlipPivot->SetLocalScale(engine::Vec3{goingRight ? 1.0f : -1.0f, s.y, s.z});
}

// The pivot is asked before the stored flag, so a flip made directly on it counts too.
int Familiar::GetFacing() const
{
    if (!m_FlipPivot) return m_FacingRight ? 1 : -1;
    return m_FlipPivot->LocalScale().x >= 0.0f ? 1 : -1;
}

void Familiar::ToggleSprite(bool on)
{
    if (m_SpriteRenderer) m_SpriteRenderer->SetEnabled(on);
    if (m_Wings && m_Wings->GetSpriteRenderer()) {
        m_Wings->GetSpriteRenderer()->SetEnabled(on);
    } else if (!m_LoggedNoWings) {
        // Warned about only once for each pet, however often it is toggled.
        m_LoggedNoWings = true;
        engine::Log::Warning("familiar '" + GetObject().Name() + "': no wings to show or hide");
    }
}

// Puts the pet at the exit and sets up the state that bends its follow target until the return is
// over. A return still in progress is replaced.
void Familiar::ReappearFromTunnel(float x, float y, float z, ReappearType type)
{
    GetObject().SetPosition(engine::Vec3{x, y, z});
    auto data = std::make_unique<ReappearFromTunnelData>();
    data->m_Type = type;
    data->m_Familiar = this;
    const CameraController* camera = CameraController::Instance();
    // The height relative to the camera lets the pet keep its place on screen while the camera
    // moves: at 300 with the camera at 200 it stores 100, and with the camera at 260 the target
    // becomes 360.
    data->m_CamDifY = y - (camera ? camera->GetObject().Position().y : 0.0f);
    engine::Handle<engine::Component> hero = m_PlayerAlive;
    Player* player = m_Player;
    // The handle is tested before the plain pointer is used, so a hero that is gone counts as
    // having live input.
    data->m_HeroInputDisabled = [hero, player] { return hero && !player->InputLive(); };
    m_ReappearData = std::move(data);
}

// Adjusts the follow target in place and returns true when the return is over, upon which
// UpdateReappearTarget drops the state. During the first steps x is pinned to the pet, so it does
// not drift sideways.
bool Familiar::ReappearFromTunnelData::UpdateTargetPosition(engine::Vec3& targetPos, bool& moveFaster, bool& snapToTarget)
{
    const engine::Vec3 here = m_Familiar->GetObject().Position();
    if (m_Type == ReappearType::MAGIC_BAG && m_Timer <= kMagicBagSteps) targetPos.x = here.x;
    if (m_Type == ReappearType::TUNNEL_LOOP && m_Timer <= kTunnelHoldSteps) {
        moveFaster = true;
        targetPos.x = here.x;
    }
    // Latched: once the target has been below the pet, it counts as passed even if it rises again.
    if (targetPos.y < here.y) m_PlayerFellPastFamiliar = true;
    if (m_Type == ReappearType::TUNNEL_LOOP) {
        // Until the hero has fallen past, the pet hangs at its fixed height on screen; afterwards
        // it follows a little below the normal target.
        if (!m_PlayerFellPastFamiliar) {
            const CameraController* camera = CameraController::Instance();
            targetPos.y = (camera ? camera->GetObject().Position().y : 0.0f) + m_CamDifY;
            snapToTarget = true;
        } else {
            targetPos.y -= m_Familiar->m_Type == FamiliarType::Amiibo_Zaphet ? 16.0f : 8.0f;
        }
        // A tunnel loop ends when the hero's input is live again, not after a set time; the other
        // kinds end by the timer.
        return !(m_HeroInputDisabled && m_HeroInputDisabled());
    }
    return m_Timer >= kMagicBagSteps;
}

void Familiar::UpdateReappearTarget(engine::Vec3& targetPos, bool& moveFaster, bool& snapToTarget)
{
    if (m_ReappearData && m_ReappearData->UpdateTargetPosition(targetPos, moveFaster, snapToTarget)) m_ReappearData.reset();
}

// May be called repeatedly with the same value: the place is chosen and the enter event sent only
// when the state leaves NONE, and the leave event only on the way back. The time scale bypass is
// set on each call.
void Familiar::SetInShop(bool inShop, engine::Vec3 shopPosition, bool reposition)
{
    FriendlyGlubb* glubb = AsFriendlyGlubb();
    if (inShop) {
        if (m_IsSittingInShop) {
            SetLayering("Effects", 19, 0.0f);
        } else if (m_ShopState == SHOP_STATE::NONE) {
            m_OnEnterShop.Invoke();
            m_ShopTimer = 0;
            // A random phase keeps several pets from bobbing in step.
            m_ShopBobOffset = engine::Random::Range(0, 100);
            m_ShopState = reposition ? SHOP_STATE::MOVE_TO_POS : SHOP_STATE::STAY_AT_POS;
            m_ShopPos = GetShopPos(shopPosition);
            m_HasStartedRepositionInShop = reposition;
            if (glubb && reposition) glubb->ForcePhasing(true, true);
            SetLayering("Effects", 60, 0.0f);
            // UpdateInShop does not step the hit flash, so a blink still showing is cleared on
            // entry. A genie's pet keeps its intensity, as its glow goes on being written there.
            if (Animated* anim = BodyAnim(); anim && anim->IsState(HIT_EFFECT)) anim->StopState(HIT_EFFECT);
            if (!m_HasInfiniteHealthFromGenie) FamiliarFlash(m_SpriteRenderer, nullptr, 0.0f);
        }
        ToggleTimeScaleBypass(true);
        return;
    }
    m_HasStartedRepositionInShop = false;
    if (m_IsSittingInShop) {
        SetLayering("Default", 12, 0.0f);
    } else if (m_ShopState != SHOP_STATE::NONE) {
        m_ShopState = SHOP_STATE::NONE;
        m_OnLeaveShop.Invoke();
        ResetLayering();
    }
    ToggleTimeScaleBypass(false);
}

// A glubb gets a random spot near the shop below the hero. Flyers line up alternately right and
// left of the hero and the vendor, each working out its own slot from its index among the flyers.
engine::Vec3 Familiar::GetShopPos(engine::Vec3 shopPosition)
{
    const engine::Vec3 self = GetObject().Position();
    const engine::Vec3 hero = m_Player ? m_Player->GetObject().Position() : self;
    if (FriendlyGlubb* glubb = AsFriendlyGlubb()) {
        engine::Vec3 at{shopPosition.x + static_cast<float>(engine::Random::Range(-kShopGlubbSpread, kShopGlubbSpread)),
                        hero.y - kShopGlubbBelowHero, self.z};
        // A spot in a wall: it comes out beside the hero instead.
        if (!glubb->CanStopPhaseAtPosition(at)) at.x = hero.x;
        return at;
    }
    std::vector<Familiar*> line;
    if (const PlayerFamiliarManager* manager = PlayerFamiliarManager::Of(m_Player)) {
        for (Familiar* f : manager->GetFlyingFamiliars()) {
            if (!f->m_IsSittingInShop && !f->AsFriendlyGlubb()) line.push_back(f);
        }
    }
    const auto mine = std::find(line.begin(), line.end(), this);
    // A pet that is not in the list takes the place after the last one.
    const int index = mine == line.end() ? static_cast<int>(line.size()) : static_cast<int>(mine - line.begin());
    // Without a camera the limits are so wide that no slot is refused.
    float left = hero.x - 1.0e6f, right = hero.x + 1.0e6f, bottom = hero.y - 1.0e6f;
    if (const CameraController* camera = CameraController::Instance()) {
        const engine::Vec3 c = camera->GetObject().Position();
        left = c.x - camera->WIDTH;
        right = c.x + camera->WIDTH;
        bottom = c.y - camera->HEIGHT;
    }
    const float box = FamiliarLinks::Canvas().shopDescriptionBoxHeight();
    // Normally a little below the hero, but raised where the description box would cover it.
    const float y = std::max(bottom + box + kShopAboveBox, hero.y - kShopBelowHero);
    const float minX = std::min(hero.x - kShopHeroMargin, shopPosition.x - kShopVendorMargin);
    const float maxX = std::max(hero.x + kShopHeroMargin, shopPosition.x + kShopVendorMargin);
    // Even slots go right, odd ones left, moving outwards: 0 is maxX, 1 is minX, 2 is maxX plus
    // one spacing, 3 is minX minus one spacing.
    const auto slotX = [&](int j) {
        return j % 2 == 0 ? maxX + static_cast<float>(j / 2) * kShopSlotSpacing
                          : minX - static_cast<float>((j - 1) / 2) * kShopSlotSpacing;
    };
    // The loop replays the choices of the pets ahead, so the skipped slots are counted alike for
    // all of them and no two share a slot. If slots 0 and 2 lie off the right edge, pet 0 skips to
    // slot 1 and pet 1, trying slot 2, moves on to slot 3.
    int skipped = 0;
    engine::Vec3 place{};
    for (int i = 0; i <= index; ++i) {
        float x = slotX(i + skipped);
        if (x < left + kShopEdgeMargin || x > right - kShopEdgeMargin) {
            ++skipped;
            x = slotX(i + skipped);
        }
        place = {x, y, 0.0f};
    }
    const engine::Vec2 jitter = engine::Random::InsideUnitCircle() * kShopJitter;
    return place + engine::Vec3{jitter.x, jitter.y, 0.0f};
}

// Each call counts as one frame of fixed length. The pet moves until it is within one unit of its
// place, then stays and hovers.
void Familiar::UpdateInShop()
{
    if (m_ShopState == SHOP_STATE::NONE) return;
    FriendlyGlubb* glubb = AsFriendlyGlubb();
    StepGenieEffects(kShopFrameSeconds);
    StepHealFlash();
    if (glubb) glubb->UpdatePhaseTimer();
    ++m_ShopTimer;
    engine::SceneObject& self = GetObject();
    if (m_ShopState == SHOP_STATE::STAY_AT_POS) {
        if (!glubb) {
            const float t = static_cast<float>(m_ShopTimer);
            const float bob = static_cast<float>(m_ShopBobOffset);
            // The sines are added to the position as small steps rather than set as an offset, so
            // the pet sways from wherever it arrived.
            self.SetPosition(self.Position() + engine::Vec3{0.15f * std::sin(0.85f * bob + 0.1f * t), 0.3f * std::sin(0.05f * t + bob), 0.0f});
            if (m_HasStartedRepositionInShop && m_Player) SetFacing(m_Player->GetObject().Position().x > self.Position().x);
        } else if (m_HasStartedRepositionInShop && glubb->IsPhasing()) {
            glubb->StopPhasing();
        }
        return;
    }
    const engine::Vec3 p = self.Position();
    if (glubb) {
        // A glubb has to finish its phase animation before it may travel.
        if (!glubb->HasFinishedPhaseAnimation()) return;
        // Covers a fixed share of the remaining distance per frame, so it slows down as it nears
        // the place.
        if (m_ShopTimer >= kShopMoveFromFrame) self.SetPosition(p + (m_ShopPos - p) * kShopGlubbApproach);
    } else {
        const engine::Vec3 d = m_ShopPos - p;
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // The last stretch is taken in one go, which prevents overshooting and a division by a
        // zero length.
        self.SetPosition(length <= kShopFlyStep ? m_ShopPos : p + d * (kShopFlyStep / length));
        SetFacing(m_ShopPos.x > p.x);
    }
    const engine::Vec3 d = m_ShopPos - self.Position();
    // The squared distance is compared, which gives the same result for a limit of 1 without a
    // root.
    if (d.x * d.x + d.y * d.y + d.z * d.z < 1.0f) m_ShopState = SHOP_STATE::STAY_AT_POS;
}

// The flag lets the bar be told only on a real change, so repeated calls here or in
// ResetFromBehindOpenShop do nothing.
void Familiar::SetBehindOpenShop()
{
    if (m_BehindOpenShop) return;
    m_BehindOpenShop = true;
    if (m_HealthBar) m_HealthBar->SetBehindOpenShop();
}

void Familiar::ResetFromBehindOpenShop()
{
    if (!m_BehindOpenShop) return;
    m_BehindOpenShop = false;
    if (m_HealthBar) m_HealthBar->ResetFromBehindOpenShop();
}

// Empty entries in the list are allowed and skipped.
void Familiar::ToggleTimeScaleBypass(bool isActive)
{
    for (TimeScaleBypass* bypass : m_TimeScaleBypassesInShop) {
        if (bypass) bypass->SetEnabled(isActive);
    }
}
