// Hit flash, spawn tint, electrocution and freeze, and the small helpers every part of the enemy shares.
#include <algorithm>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Routine.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/Enemy.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Reset.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"
#include "stage/StageMaterials.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/water/WaterTile.hpp"

namespace {
// Counted back from m_HitTime: with an m_HitTime of 20, HitFlashStep ends the flash once its timer
// reaches 16.
constexpr int kFlashEndsBeforeHitTime = 4;
constexpr int kJustHitFrames = 6;
constexpr int kSpawnTintFullFrames = 13;     // fully tinted up to here, then fades over 5 steps
constexpr float kSpawnTintFadeFrames = 5.0f;
constexpr int kSpawnHarmlessFrames = 40;
constexpr float kPuffSpreadX = 16.0f;
constexpr float kPuffSpreadY = 6.0f;
constexpr int kPuffCount = 3;

constexpr std::string_view kIceImpact = "ice impact";
constexpr std::string_view kIceParticle = "ice particle";
constexpr std::string_view kFreezeSound = "player_ice_freeze";
constexpr std::string_view kBreakFreeSound = "capsule_glass_destroy";
constexpr int kIceParticles = 8;
constexpr float kIceSpread = 15.0f;
constexpr float kIceSpin = 200.0f;
constexpr float kIceSpeedX = 100.0f;
constexpr float kIceSpeedYMin = 150.0f;
constexpr float kIceSpeedYMax = 250.0f;
constexpr int kFlickerPeriod = 10;
constexpr int kFlickerNormalFrames = 5;

// How many variants the pool holds of an entry ("ice particle0", "ice particle1", ...).
int PoolVariants(const ObjectPool& pool, std::string_view name)
{
    // Counts upward from 0 and stops at the first missing number, so the variants must be numbered
    // without a gap: entries 0, 1 and 3 give 2.
    int n = 0;
    while (pool.objNames.contains(std::string(name) + std::to_string(n))) ++n;
    return n;
}

// A pooled ice effect at a point, mirrored one time in two. The mirror is a run draw, made even
// when no pool can hand the effect out, so the run's sequence does not hang on the effects.
void IceImpact(engine::Vec3 at)
{
    const bool mirrored = engine::Random::Range(0, 2) == 0;
    if (ObjectPool* pool = ObjectPool::Instance()) pool->Create(kIceImpact, 0, at, nullptr, mirrored);
}

void PlayEffectSound(std::string_view name, float volume)
{
    SoundManager::Play(name, volume);
}
} // namespace

template <class Fn>
void Enemy::ForEachRenderer(Fn&& fn)
{
    // The main renderer comes first. Dead handles are then erased from the additional list,
    // because the loop after it dereferences each one unchecked. This changes the list, so it must
    // not be called from inside a loop over m_AdditionalSpriteRenderers.
    if (m_SpriteRenderer) fn(*m_SpriteRenderer);
    std::erase_if(m_AdditionalSpriteRenderers, [](const engine::Handle<engine::SpriteRenderer>& r) { return !r; });
    for (const engine::Handle<engine::SpriteRenderer>& r : m_AdditionalSpriteRenderers) fn(*r);
}

void Enemy::SetTintEffect(engine::Color colour, float intensity)
{
    ForEachRenderer([&](engine::SpriteRenderer& r) {
        const engine::MaterialPtr& m = r.GetMaterial();
        if (!m) return;
        // Writes into the renderer's own material object, which is why materials are handed out
        // elsewhere as one clone per renderer: a shared one would carry the tint to other sprites.
        m->SetColor("_Color", colour);
        m->SetFloat("_Intensity", intensity);
    });
}

void Enemy::StartHitFlash()
{
    // A running flash is not restarted here. TakeHit calls EndHitFlash before it applies a new
    // hit, so that the new hit gets a flash from its first step.
    if (!m_Anim || m_Anim->IsState(HIT_FLASH)) return;
    const engine::MaterialPtr flash = HitFlashMaterial()->Clone();
    ForEachRenderer([&](engine::SpriteRenderer& r) { r.SetSharedMaterial(flash->Clone()); });
    m_Anim->SetState(HIT_FLASH, true);
    // While the flash lasts, the enemy stops hurting the hero on contact unless it is set to
    // collide. Enemies with the new setup do this by flag, the others by changing layer;
    // EndHitFlash undoes the same one of the two.
    if (CollideWithPlayerWhenFlashing) return;
    if (m_HasNewSetup) {
        m_Harmless = true;
    } else {
        MoveToLayer(kInvincibleLayer);
    }
}

void Enemy::SetHitFlashFhase(int frame)
{
    ForEachRenderer([&](engine::SpriteRenderer& r) {
        if (const engine::MaterialPtr& m = r.GetMaterial()) m->SetFloat("_HitFlashPhase", static_cast<float>(frame));
    });
}

void Enemy::EndHitFlash()
{
    // TakeHit calls this on hits whether or not a flash runs. Without the early return, it would
    // clear m_Harmless or reset the layer when no flash had set them.
    if (!m_Anim || !m_Anim->IsState(HIT_FLASH)) return;
    ForEachRenderer([&](engine::SpriteRenderer& r) {
        // Each renderer gets a fresh clone of the saved material, with the intensity zeroed so
        // that no tint shows on it.
        if (m_SaveNormalMaterial) r.SetSharedMaterial(m_SaveNormalMaterial->Clone());
        if (const engine::MaterialPtr& m = r.GetMaterial()) m->SetFloat("_Intensity", 0.0f);
    });
    m_Anim->StopState(HIT_FLASH);
    if (m_HasNewSetup) {
        m_Harmless = false;
    } else {
        MoveToLayer(m_EnemyLayer);
    }
}

bool Enemy::HasHitEffect() const { return m_Anim && m_Anim->IsState(HIT_FLASH); }

// True for timer values 0 to 5 of the flash.
bool Enemy::HasJustBeenHit() const { return HasHitEffect() && m_Anim->GetStateTimer(HIT_FLASH) < kJustHitFrames; }

void Enemy::HitFlashStep()
{
    if (!HasHitEffect()) return;
    const int t = m_Anim->GetStateTimer(HIT_FLASH);
    SetHitFlashFhase(t);
    // The phase is written first, so the last step is still drawn before the normal material
    // returns.
    if (t >= m_HitTime - kFlashEndsBeforeHitTime) EndHitFlash();
}

void Enemy::GetSpawned(int logicDelayTime)
{
    // The animator must be initialised before the spawn state is set on it below.
    if (m_Anim && !m_Anim->Initialised()) m_Anim->Initialise();
    // A frozen enemy keeps its grayscale look and gets no tint, but both timers below are set all
    // the same.
    if (!Frozen()) {
        m_SpawnEffectCol = IsSpawnedDuringSnowGlobe ? engine::Color::Black() : engine::Color::White();
        SetTintEffect(m_SpawnEffectCol, 1.0f);
        if (m_Anim) m_Anim->SetState(SPAWN_EFFECT, true);
    }
    m_LogicDelayTimer = logicDelayTime;
    m_SpawnEffectHarmlessTimer = kSpawnHarmlessFrames;
}

void Enemy::InitForSnowGlobe(int logicDelayTime)
{
    IsSpawnedDuringSnowGlobe = true;
    GetSpawned(logicDelayTime);
}

void Enemy::SpawnEffectStep()
{
    if (!m_Anim || !m_Anim->IsState(SPAWN_EFFECT)) return;
    const int t = m_Anim->GetStateTimer(SPAWN_EFFECT);
    // Full tint up to step 13, then one fifth less per step: step 15 gives 1 - 2/5 = 0.6, and step
    // 18 gives 0, which ends the effect.
    const float intensity = 1.0f - static_cast<float>(std::max(0, t - kSpawnTintFullFrames)) / kSpawnTintFadeFrames;
    if (intensity > 0.0f) {
        SetTintEffect(m_SpawnEffectCol, intensity);
    } else {
        SetTintEffect(engine::Color::White(), 0.0f);
        m_Anim->StopState(SPAWN_EFFECT);
    }
}

engine::EventList& Enemy::FeatShockingGetElectrocutedEnemiesEvent()
{
    // One list shared by all enemies, built on first use, so it does not depend on the start-up
    // order of other statics.
    static engine::EventList event;
    return event;
}

void Enemy::OnEnable()
{
    // The listener holds a handle instead of the raw pointer, so a call that comes after the enemy
    // is gone finds null and counts nothing.
    engine::Handle<Enemy> self(this);
    m_ShockingListener = FeatShockingGetElectrocutedEnemiesEvent().AddListener([self] {
        const Enemy* e = self.Get();
        if (e && e->m_Anim && e->m_Anim->IsState(ELECTROCUTED)) ++m_Feat_Shocking_NumCurrentlyElectrocutedEnemies;
    });
}

void Enemy::OnDisable()
{
    FeatShockingGetElectrocutedEnemiesEvent().RemoveListener(m_ShockingListener);
    m_ShockingListener = 0;
}

bool Enemy::HasElectrocuteEvents() const { return m_ElectrocuteEvent.BoundCount() > 0; }

void Enemy::Electrocute()
{
    // An enemy with nothing bound to its electrocute event cannot be electrocuted. One that is
    // flashing or already electrocuted is left as it is, so standing in charged water does not
    // restart the state.
    if (!HasElectrocuteEvents() || !m_Anim) return;
    if (m_Anim->IsState(HIT_FLASH) || m_Anim->IsState(ELECTROCUTED)) return;
    m_Anim->SetState(ELECTROCUTED, true);
    m_ElectrocuteEvent.Invoke();
    // The count is taken by a poll: zero the shared counter, then let each listening enemy add one
    // if it is in the state. The state was set above, before the poll, so that this enemy can be
    // counted too.
    m_Feat_Shocking_NumCurrentlyElectrocutedEnemies = 0;
    FeatShockingGetElectrocutedEnemiesEvent().Invoke();
    const StageFlowLinks::Hooks& hooks = StageFlowLinks::LevelHooks();
    const std::optional<int> target = hooks.featTarget ? hooks.featTarget(std::string(kShockingFeat)) : std::nullopt;
    if (target && m_Feat_Shocking_NumCurrentlyElectrocutedEnemies >= *target && hooks.unlockFeat) {
        hooks.unlockFeat(std::string(kShockingFeat));
    }
}

void Enemy::ElectrocutionEndStep()
{
    if (!m_Anim || !m_Anim->IsState(ELECTROCUTED) || m_Anim->GetStateTimer(ELECTROCUTED) <= kElectrocutedFrames) return;
    // The state is left before the end event and the hit. The hit goes in as a bop, so TakeHit
    // gives it no push, and it takes health if m_GetsHurtWhenBopped is set or the enemy is frozen.
    m_Anim->StopState(ELECTROCUTED);
    m_EndElectrocuteEvent.Invoke();
    TakeHit(true, kElectrocuteFinishDamage, nullptr, nullptr, false, false, false, nullptr, nullptr);
}

void Enemy::CheckForWaterElectrocution()
{
    const float w = m_ElectrocuteHitboxSize.x;
    const float h = m_ElectrocuteHitboxSize.y;
    // A negative size switches the check off; zero is valid and samples the centre alone.
    if (w < 0.0f || h < 0.0f) return;
    const StageController* stage = StageController::Instance();
    const Level* level = stage ? stage->m_CurrentLevel : nullptr;
    const TileGrid* grid = level ? level->FrontGrid() : nullptr;
    if (!grid) return;
    const engine::Vec3 p = GetObject().Position();
    const engine::Vec3 g = grid->GetObject().Position();
    // The sizes reach out from the centre, so nine points are probed. With x at 100 and w at 8,
    // the columns are 92, 100 and 108. The first electrocuting tile ends the search.
    for (float dx : {-w, 0.0f, w}) {
        for (float dy : {-h, 0.0f, h}) {
            // Cells are counted from the grid's own origin, so its position is subtracted first.
            const Int2 cell = TileGrid::GridPositionFromPosition({p.x + dx - g.x, p.y + dy - g.y});
            WaterTile* water = nullptr;
            if (grid->TryGetWaterTileWithinLevel(cell.x, cell.y, water) && water && water->Electrocutes()) {
                Electrocute();
                return;
            }
        }
    }
}

void Enemy::PutMaterial(const engine::MaterialPtr& material)
{
    if (!material) return;
    ForEachRenderer([&](engine::SpriteRenderer& r) { r.SetSharedMaterial(material->Clone()); });
}

int Enemy::FreezeFrames() const
{
    using CHARACTER = CharacterCatalogue::CHARACTER_ID;
    const bool big = m_IsBoss || m_ShortFreeze || IsCharacter(CHARACTER::SUPER_SKELETON) || IsCharacter(CHARACTER::MOLE_THIEF) ||
                     IsCharacter(CHARACTER::GENIE);
    return big ? kShortFreezeFrames : kFreezeFrames;
}

void Enemy::Freeze()
{
    // Freezing a frozen enemy changes nothing; the running freeze is not made longer.
    if (Frozen()) return;
    // Enemies with their own freeze handler go inactive through it, the others through their Reset
    // component. Unfreeze takes the same branch, so m_HasFreezeEvent must not change in between.
    if (m_HasFreezeEvent) {
        m_FreezeEvent.Invoke();
        m_Inactive = true;
    } else if (::Reset* reset = GetObject().GetComponent<::Reset>()) {
        reset->OnDeactivate();
    }
    if (m_Anim) {
        // Remembered before the animation is stopped, so that Unfreeze does not set going an
        // animation that was already standing still.
        m_SaveAnimatedWasStopped = m_Anim->Stopped();
        m_Anim->SetEnabled(false);
        m_Anim->StopCurrentAnimation();
    }
    SetTintEffect(engine::Color::White(), 0.0f);
    // Without this, SpawnEffectStep would go on writing its tint over the frozen look.
    if (m_Anim) m_Anim->StopState(SPAWN_EFFECT);
    PutMaterial(StageMaterials::Grayscale());
    for (const engine::Handle<engine::SpriteRenderer>& r : m_AdditionalSpriteRenderers) {
        if (Animated* own = r ? r->GetObject().GetComponent<Animated>() : nullptr) own->StopCurrentAnimation();
    }
    m_FreezeRoutine = StartRoutine(FreezeCor());
    if (PlayFreezeEffects) IceImpact(Centre());
    PlayEffectSound(kFreezeSound, 0.7f);
}

engine::Routine Enemy::FreezeCor()
{
    int timer = 0;
    const int freezeTime = FreezeFrames();
    for (;;) {
        co_await engine::NextFixedStep();
        // Near the end the look alternates every five steps as a warning: timer 43 gives 3 and
        // shows the normal material, timer 47 gives 7 and shows grayscale.
        if (timer > freezeTime - kFreezeFlickerFrames) {
            PutMaterial(timer % kFlickerPeriod < kFlickerNormalFrames ? m_SaveNormalMaterial : StageMaterials::Grayscale());
        }
        ++timer;
        // The timer counts the steps waited, so a freeze time of 60 thaws the enemy on the 60th
        // step.
        if (timer >= freezeTime) {
            // The routine ends here: Unfreeze must not stop it from inside.
            m_FreezeRoutine = {};
            Unfreeze();
            co_return;
        }
    }
}

void Enemy::Unfreeze()
{
    if (m_HasFreezeEvent) {
        m_EndFreezeEvent.Invoke();
        m_Inactive = false;
    } else if (::Reset* reset = GetObject().GetComponent<::Reset>()) {
        reset->OnReactivate(0);
    }
    if (m_Anim) {
        m_Anim->SetEnabled(true);
        if (m_SaveAnimatedWasStopped) {
            m_Anim->StopCurrentAnimation();
        } else {
            m_Anim->ContinueCurrentAnimation();
        }
    }
    // Needed whichever look the flicker showed last. A null saved material leaves the renderers as
    // they are.
    PutMaterial(m_SaveNormalMaterial);
    for (const engine::Handle<engine::SpriteRenderer>& r : m_AdditionalSpriteRenderers) {
        if (Animated* own = r ? r->GetObject().GetComponent<Animated>() : nullptr) own->ContinueCurrentAnimation();
    }
    // A routine is still set here when the thaw comes from elsewhere, as when TakeHit strikes a
    // frozen enemy. It must be stopped, or it would later thaw the enemy a second time.
    if (m_FreezeRoutine) {
        const engine::RoutineHandle running = m_FreezeRoutine;
        m_FreezeRoutine = {};
        StopRoutine(running);
    }
    if (PlayFreezeEffects) {
        const engine::Vec3 centre = Centre();
        IceImpact(centre);
        ObjectPool* pool = ObjectPool::Instance();
        const int variants = pool ? PoolVariants(*pool, kIceParticle) : 0;
        // Six run draws per piece in this order (variant, x, y, spin, speed x, speed y), whether or
        // not the pool has the piece.
        for (int i = 0; i < kIceParticles; ++i) {
            const int variant = engine::Random::Range(0, variants);
            const float dx = engine::Random::Range(-kIceSpread, kIceSpread);
            const float dy = engine::Random::Range(-kIceSpread, kIceSpread);
            const float spin = engine::Random::Range(-kIceSpin, kIceSpin);
            const float vx = engine::Random::Range(-kIceSpeedX, kIceSpeedX);
            const float vy = engine::Random::Range(kIceSpeedYMin, kIceSpeedYMax);
            // Placed after the draws to keep their number constant. It also covers a missing pool,
            // for which variants is 0, so the pool is not dereferenced below.
            if (variants == 0) continue;
            engine::SceneObject* ice = pool->Create(kIceParticle, variant, centre + engine::Vec3{dx, dy, 0.0f});
            engine::Rigidbody* body = ice ? ice->GetComponent<engine::Rigidbody>() : nullptr;
            if (!body) continue;
            body->SetAngularVelocity(spin);
            body->SetVelocity({vx, vy});
        }
    }
    PlayEffectSound(kBreakFreeSound, 1.0f);
}

void Enemy::MoveToLayer(std::string_view layer)
{
    const int number = engine::Layers::NameToLayer(layer);
    // An unknown layer name leaves both objects where they are.
    if (number < 0) return;
    if (m_MainColliderObject) m_MainColliderObject->SetLayer(number);
    GetObject().SetLayer(number);
}

void Enemy::PlaySound(std::string_view name, float volume, int priority) const
{
    if (name.empty()) return;
    SoundManager::Play(name, volume, false, 8, false, 1.0f, priority);
}

void Enemy::PoolEffect(std::string_view name, int variant, engine::Vec3 position) const
{
    if (name.empty()) return;
    ObjectPool* pool = ObjectPool::Instance();
    if (!pool) return;
    // A missing pool is passed over silently, while a missing entry in it is logged.
    if (!pool->Create(name, variant, position)) {
        engine::Log::Warning("Enemy " + GetObject().Name() + ": no pooled \"" + std::string(name) + "\"; effect skipped");
    }
}

void Enemy::PoolGildedMailParticles(engine::Vec3 at)
{
    constexpr int kParticles = 5;
    constexpr float kSpread = 24.0f;
    ObjectPool* pool = ObjectPool::Instance();
    if (!pool) return;
    for (int i = 0; i < kParticles; ++i) {
        const float dx = engine::Random::Range(-kSpread, kSpread);
        const float dy = engine::Random::Range(-kSpread, kSpread);
        if (!pool->CreateRandom("gilded mail particle", engine::Vec3{at.x + dx, at.y + dy, 0.0f})) return;
    }
}

void Enemy::HitPuffs(int variant) const
{
    // Leaves before any random draw, so an enemy without a hit effect does not advance the run's
    // sequence.
    if (m_EffectOnHit.empty()) return;
    const engine::Vec3 centre = Centre();
    for (int i = 0; i < kPuffCount; ++i) {
        // The two draws are separate statements to fix their order; as arguments of one function
        // call they could be evaluated in either order.
        const float dx = engine::Random::Range(-kPuffSpreadX, kPuffSpreadX);
        const float dy = engine::Random::Range(-kPuffSpreadY, kPuffSpreadY);
        const engine::Vec3 offset{dx, dy, 0.0f};
        PoolEffect(m_EffectOnHit, variant, centre + offset);
    }
}
