// The drill boss's effects: what the drill throws up where it cuts, the warning debris, molehills,
// the shot drill's trail, the drill form's glow, the phase-2 tint and the bag in the background.
#include <cmath>

#include "bosses/ridur/DK_Bag.hpp"
#include "bosses/ridur/ZoridOzavuv.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/effects/particles/Spark.hpp"
#include "foundation/effects/particles/WarningDebris.hpp"
#include "foundation/effects/sprites/FadeAlpha.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"
#include "story/cutscenes/InGameCutscenePlayer.hpp"

namespace Enemies::ZoridOzavuv {

namespace {

constexpr float kTintZ = 10.0f;
constexpr float kTintFadeSeconds = 1.0f;
// Farthest distance from the shot drill's centre at which a trail puff may appear.
constexpr float kTrailRadius = 8.0f;
// Both glow clip names are used twice: to start the clip when the glow is switched on and to bind
// the flip at its end. The two uses must name the same clip, or the mirroring stops.
constexpr std::string_view kTipGlowClip = "zoridozavuv_bigdrill_trail_tipglow";
constexpr std::string_view kExhaustClip = "zoridozavuv_bigdrill_trail_exhaustblast";

// Every draw of the effects is one draw of the run's generator, in the order the effect makes it.
const ZoridOzavuvRules::EffectDraws& GlobalDraws()
{
    // Built on the first call and shared afterwards. The whole-number draw passes hi + 1 on, so a
    // rule that asks for 0 to 3 calls Range(0, 4).
    static const ZoridOzavuvRules::EffectDraws draws{
        [](float lo, float hi) { return engine::Random::Range(lo, hi); },
        [](int lo, int hi) { return engine::Random::Range(lo, hi + 1); },
    };
    return draws;
}

// The observer is told before the pool is asked, so it also hears of effects for which the pool
// hands back nothing. Such an effect is skipped without an error.
void SpawnCutEffect(const ZoridOzavuvRules::CutEffectSpawn& spawn)
{
    if (ZoridOzavuv::s_EffectObserver) ZoridOzavuv::s_EffectObserver(spawn);
    const engine::Vec3 at{spawn.at.x, spawn.at.y, 0.0f};
    switch (spawn.kind) {
    case ZoridOzavuvRules::CutEffect::SMOKE:
        ObjectPool::CreateIfPooled(ZoridOzavuv::SMOKE_PUFF, 0, at);
        break;
    case ZoridOzavuvRules::CutEffect::DEBRIS:
        if (engine::SceneObject* debris = ObjectPool::CreateIfPooled(ZoridOzavuv::WARNING_DEBRIS, 0, at)) {
            if (WarningDebris* d = debris->GetComponent<WarningDebris>()) d->SetVel(spawn.motion.x, spawn.motion.y);
        }
        break;
    case ZoridOzavuvRules::CutEffect::SPARK:
        if (engine::SceneObject* spark = ObjectPool::CreateIfPooled(ZoridOzavuv::RIDUR_SPARK, 0, at)) {
            // The spark is put at the cut before Init gives it its motion.
            spark->SetPosition(at);
            if (Spark* s = spark->GetComponent<Spark>()) s->Init(spawn.motion);
        }
        break;
    }
}

// Takes the same route as the drill's own debris, so the observer sees these pieces too.
void WarningDebrisAt(engine::Vec2 at, float vx, float vy)
{
    const ZoridOzavuvRules::CutEffectSpawn spawn{ZoridOzavuvRules::CutEffect::DEBRIS, at, {vx, vy}};
    SpawnCutEffect(spawn);
}

} // namespace

ZoridOzavuvRules::Bounds ZoridOzavuv::ScreenBounds() const
{
    return {ScreenLeftX(), ScreenRightX(), ScreenBottomY(), ScreenTopY()};
}

// The rules decide what to spawn and this only carries it out. Clamping picks the measured room as
// the limit instead of the camera's view; the room's edges are all 0 until they have been
// measured, so a clamped call makes sense only after that.
void ZoridOzavuv::PlayRidurEffects(int frameCounter, engine::Vec2 position, engine::Vec2 direction, bool clampWithinRoom)
{
    const ZoridOzavuvRules::Bounds bounds = clampWithinRoom ? RoomBounds() : ScreenBounds();
    for (const ZoridOzavuvRules::CutEffectSpawn& spawn : ZoridOzavuvRules::CutEffects(
             frameCounter, position, direction, bounds, clampWithinRoom, WallLeftX, CeilingY, GlobalDraws())) {
        SpawnCutEffect(spawn);
    }
}

void ZoridOzavuv::PlayWarningDebrisOnCeiling(engine::Vec2 position)
{
    // The offset runs along the ceiling: with position.x at 100 and r at -20 the piece is tested
    // and spawned at x 80.
    const float r = engine::Random::Range(-26.0f, 26.0f);
    const ZoridOzavuvRules::Bounds screen = ScreenBounds();
    // Leaving here uses up one random draw instead of three, so moving this test below the
    // velocity draws would shift every later draw of the run.
    if (!screen.Contains({position.x + r, position.y})) return;
    const float vx = engine::Random::Range(-2.0f, 2.0f);
    const float vy = engine::Random::Range(-2.0f, -1.0f);
    WarningDebrisAt({position.x + r, position.y}, vx, vy);
}

void ZoridOzavuv::PlayWarningDebrisOnRightWall(engine::Vec2 position)
{
    // Here the offset runs along the wall, so it goes to y and x stays as given.
    const float r = engine::Random::Range(-26.0f, 26.0f);
    const ZoridOzavuvRules::Bounds screen = ScreenBounds();
    if (!screen.Contains({position.x, position.y + r})) return;
    const float vx = engine::Random::Range(-2.0f, 2.0f);
    const float vy = engine::Random::Range(-2.0f, -1.0f);
    WarningDebrisAt({position.x, position.y + r}, vx, vy);
}

// Reuses an idle molehill before making a new one. The caller keeps the returned pointer to hand
// it to HideMolehill later; it is nullptr when the template can't be made.
Animated* ZoridOzavuv::PlayMolehill(engine::Vec2 position, engine::Vec2 direction)
{
    Animated* molehill = nullptr;
    for (Animated* pooled : moleHillPool) {
        if (pooled && !pooled->GetObject().ActiveSelf()) {
            molehill = pooled;
            molehill->GetObject().SetActive(true);
            break;
        }
    }
    if (!molehill) {
        // Grown only when every molehill is in use.
        engine::SceneObject* made = engine::Templates::TryInstantiate(_molehillEffect, {position.x, position.y, 0.0f});
        molehill = made ? made->GetComponent<Animated>() : nullptr;
        if (!molehill) return nullptr;
        molehill->Initialise();
        ZoridOzavuv* self = this;
        // Both callbacks are bound once, when the molehill is made, and stay on it through every
        // reuse.
        molehill->SetAnimFrameDelegate("show", 2, [self] { self->MoleHillSFX(); });
        engine::SceneObject* object = made;
        // Switching the object off is what marks it as free for the search above. A molehill that
        // is never hidden therefore stays taken, and the pool grows by another.
        molehill->SetEndOfAnimDelegate("hide", [object] { object->SetActive(false); });
        moleHillPool.push_back(molehill);
    }
    engine::SceneObject& object = molehill->GetObject();
    // A reused molehill still has the place and angle of its last use, so both are set on every
    // call.
    object.SetPosition(engine::Vec3{position.x, position.y, 0.0f});
    object.SetRotation(ZoridOzavuvRules::MolehillAngleDegrees(direction));
    molehill->PlayAnimation("show", true);
    return molehill;
}

// Only starts the closing clip; the molehill returns to the pool when that clip ends. Null is
// accepted, so a failed PlayMolehill needs no check by the caller.
void ZoridOzavuv::HideMolehill(Animated* molehill)
{
    if (molehill) molehill->PlayAnimation("hide", true);
}

// Same pooling as the molehills, except that a puff frees itself when its one clip ends. The puff
// comes back active but not yet placed; the caller must position it.
Animated* ZoridOzavuv::TakeTrail()
{
    Animated* trail = nullptr;
    for (Animated* pooled : ridurTrailPool) {
        if (pooled && !pooled->GetObject().ActiveSelf()) {
            trail = pooled;
            trail->GetObject().SetActive(true);
            break;
        }
    }
    if (!trail) {
        engine::SceneObject* made = engine::Templates::TryInstantiate(_ridurTrail);
        trail = made ? made->GetComponent<Animated>() : nullptr;
        if (!trail) return nullptr;
        trail->Initialise();
        engine::SceneObject* object = made;
        trail->SetEndOfAnimDelegate("idle", [object] { object->SetActive(false); });
        ridurTrailPool.push_back(trail);
    }
    trail->PlayAnimation("idle", true);
    // Has to follow PlayAnimation, whose restart would otherwise undo the chosen frame. The random
    // start keeps puffs made together from animating in step.
    trail->SetCurrentFrame(engine::Random::Range(0, 3));
    return trail;
}

void ZoridOzavuv::SpawnRidurProjectileTrail()
{
    StageController* stage = StageController::Instance();
    // Puffs appear only on even steps of the stage's timer, and not at all without a stage.
    if (!_ridurProjectile || !stage || stage->Timer() % 2 != 0) return;
    const int count = engine::Random::Range(1, 5);
    const engine::Vec3 from = _ridurProjectile->Position();
    for (int i = 0; i < count; ++i) {
        Animated* trail = TakeTrail();
        if (!trail) return;
        const engine::Vec2 r = engine::Random::InsideUnitCircle();
        // The random point lies within a circle of radius 1 and is scaled up: (0.5, -0.25) puts
        // the puff 4 right of the drill and 2 below it, at the drill's own depth.
        trail->GetObject().SetPosition(engine::Vec3{from.x + r.x * kTrailRadius, from.y + r.y * kTrailRadius, from.z});
    }
}

// Both points are in the space of the drill's parent, so a world position must be converted before
// it is passed in.
void ZoridOzavuv::PointRidurProjectileAt(engine::Vec2 localPosition)
{
    if (!_ridurProjectile) return;
    const engine::Vec3 p = _ridurProjectile->LocalPosition();
    _ridurProjectile->SetLocalRotation(ZoridOzavuvRules::PointAtAngleDegrees({p.x, p.y}, localPosition));
}

void ZoridOzavuv::ToggleRidurBodyEffects(bool on)
{
    const std::pair<engine::SceneObject*, std::string_view> parts[] = {{_ridurBodyTipGlow, kTipGlowClip},
                                                                       {_ridurBodyExhaustBlast, kExhaustClip}};
    for (const auto& [object, clip] : parts) {
        if (!object) continue;
        // Switched on before the clip is started; switching off needs no clip change, because the
        // next switch-on restarts it.
        object->SetActive(on);
        if (!on) continue;
        if (Animated* anim = object->GetComponent<Animated>()) anim->PlayAnimation(clip, true);
    }
}

void ZoridOzavuv::FadeTint(bool fadeIn, bool fromCor)
{
    // A direct call overrides a delayed fade still waiting, which would otherwise fire later and
    // undo this one. The delayed routine passes fromCor as true so that it doesn't try to stop
    // itself.
    if (!fromCor && fadeTintAfterCorInstance) {
        StopRoutine(fadeTintAfterCorInstance);
        fadeTintAfterCorInstance = {};
    }
    // The tint is made on first use and kept for later fades. It is centred on the camera at that
    // moment only, or on the origin without a camera.
    if (!_phase2TintInstance) {
        engine::Vec3 at{0.0f, 0.0f, kTintZ};
        if (engine::Camera* camera = engine::Camera::Main()) {
            const engine::Vec3 c = camera->GetObject().Position();
            at = {c.x, c.y, kTintZ};
        }
        _phase2TintInstance = engine::Templates::TryInstantiate(_phase2Tint, at);
        if (!_phase2TintInstance) return;
    }
    FadeAlpha* fade = _phase2TintInstance->GetComponent<FadeAlpha>();
    if (!fade) return;
    fade->StopFade();
    // Fading in always starts from clear, while fading out starts from the present alpha, so
    // cutting a fade-in short causes no jump in brightness.
    if (fadeIn) fade->StartFade(0.0f, ZoridOzavuvRules::kTintAlpha, kTintFadeSeconds, 0.0f);
    else fade->StartFade(fade->CurAlpha(), 0.0f, kTintFadeSeconds, 0.0f);
}

void ZoridOzavuv::FadeTintAfter(float delaySeconds, bool fadeIn)
{
    // Only one delayed fade can wait at a time; the latest request replaces the earlier one.
    if (fadeTintAfterCorInstance) StopRoutine(fadeTintAfterCorInstance);
    // The values go in as parameters, not captures: a coroutine keeps its parameters in its own
    // frame, while the captures would vanish with the temporary lambda at the first wait.
    fadeTintAfterCorInstance = StartRoutine([](ZoridOzavuv* self, float delay, bool in) -> engine::Routine {
        co_await engine::WaitSeconds(delay);
        // Cleared once the wait is over, so later calls don't take this routine for one still
        // pending.
        self->fadeTintAfterCorInstance = {};
        self->FadeTint(in, true);
    }(this, delaySeconds, fadeIn));
}

void ZoridOzavuv::Laugh(bool onFloor)
{
    LaughSFX();
    Play(onFloor ? "zoridozavuv_floorlaugh" : "zoridozavuv_cling_laugh", true);
}

void ZoridOzavuv::CreateBackgroundBag()
{
    Level* level = CurrentLevel();
    if (!level) return;
    const engine::Vec2 levelAt = level->LevelPosition();
    // The height follows the boss, rounded to a whole unit (123.6 becomes 124), while x is
    // measured from the level.
    const float y = std::round(Position().y);
    engine::SceneObject* bag = engine::Templates::TryInstantiate(
        _backgroundBag, {levelAt.x + ZoridOzavuvRules::kBagOffsetX, y, 0.0f}, &level->GetObject());
    if (!bag) return;
    bag->SetPosition(engine::Vec3{levelAt.x + ZoridOzavuvRules::kBagOffsetX, y, 0.0f});
    // Hands the bag to the cutscene player. When the bag can't be made, the earlier value is left
    // as it was.
    InGameCutscenePlayer::DKBagInstance = bag;
}

void ZoridOzavuv::BindEffects()
{
    // Each loop of the drill form's glow is drawn mirrored from the one before.
    const std::pair<engine::SceneObject*, std::string_view> parts[] = {{_ridurBodyTipGlow, kTipGlowClip},
                                                                       {_ridurBodyExhaustBlast, kExhaustClip}};
    for (const auto& [object, clip] : parts) {
        Animated* anim = object ? object->GetComponent<Animated>() : nullptr;
        engine::SpriteRenderer* sprite = object ? object->GetComponent<engine::SpriteRenderer>() : nullptr;
        if (!anim || !sprite) continue;
        // The flip is relative to the current state and isn't reset when the glow is switched off,
        // so the next switch-on carries on with whichever side was last shown.
        anim->SetEndOfAnimDelegate(clip, [sprite] { sprite->SetFlipX(!sprite->FlipX()); });
    }
}

} // namespace Enemies::ZoridOzavuv
