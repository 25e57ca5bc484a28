/*
 * Builds two kinds of timed explosive from templates and runs them from spawn to blast. The bomb
 * is driven by its clips: OnStart hangs timers and an end callback on them, each stage starts the
 * next, and the last calls Explode. A bomb thrown by the vortex or spawned by the curse gets extra
 * state right after it is made, and Explode reads that state to decide what the blast does. The
 * cell waits in fixed steps for a hero, flashes, and then lets its own clips carry it to the
 * blast. The shared shake, particle and telegraph helpers do nothing when the camera, stage or
 * pool is absent.
 */
#include "enemies/framework/Bomb.hpp"

#include <algorithm>
#include <cmath>

#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/Explosion.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/FallsThroughWallsOnOverlap.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/DestroyMeEvents.hpp"
#include "foundation/util/Reset.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr std::string_view kTelegraph = "explosion telegraph small";
constexpr std::string_view kBlastCircle = "explosion circle small";
constexpr std::string_view kBlastParticles = "explosion standard";
constexpr std::string_view kVortexTrail = "bomb vortex trail";
constexpr std::string_view kExplodeSound = "explode";
constexpr std::string_view kVortexSpitSound = "bugspitter_spit";
constexpr std::string_view kEffectsLayer = "Effects";
constexpr float kExplodeVolume = 0.7f;
constexpr float kShake = 24.0f;
constexpr int kParticles = 3;
constexpr float kParticleRange = 20.0f;
constexpr float kParticleDelaySeconds = 0.04f;
constexpr int kFlashFullFrames = 5;
constexpr float kFlashFallPerFrame = 0.15f;
constexpr int kVortexRestoreSortingAfter = 10;
constexpr int kVortexTrailEvery = 3;
constexpr float kVortexTrailSpread = 8.0f;
constexpr float kBodyRadius = 6.0f;
// World gravity is 9.81 units/s²: a bomb falls as the enemies and their pieces do, so a thrown or
// dropped bomb lands before its fuse ends.
constexpr float kGravityScale = 60.0f;
const engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

void PlayExplosionSound(std::string_view name, float volume, float pitch = 1.0f)
{
    SoundManager::Play(name, volume, false, 8, false, pitch);
}

void ShakeCamera()
{
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(kShake, kShake);
}

void SpawnBlastParticles(engine::Vec3 at)
{
    if (StageController* stage = StageController::Instance()) {
        stage->SpawnParticles(std::string(kBlastParticles), at, kParticles, kParticleRange, kParticleDelaySeconds);
    }
}

// The warning effect before a blast, its animator running.
Animated* SpawnTelegraph(engine::Vec3 at, engine::Handle<engine::SceneObject>* kept)
{
    ObjectPool* pool = ObjectPool::Instance();
    engine::SceneObject* telegraph = pool ? pool->Create(kTelegraph, 0, at) : nullptr;
    if (!telegraph) return nullptr;
    // Stored before the animator is looked up, so the caller holds the telegraph even when it has
    // no Animated and nullptr is returned.
    if (kept) *kept = engine::Handle<engine::SceneObject>(telegraph);
    Animated* anim = telegraph->GetComponent<Animated>();
    if (anim) anim->SetEnabled(true);
    return anim;
}

// Loads each clip by its full library name, then renames it to the short name that PlayAnimation
// and the delegates use: prefix "bomb " with "start" loads "bomb start", which is then played as
// "start". The bool is the loop flag; clips whose end must move the object on are passed false.
Animated& AddClips(engine::SceneObject& root, std::string_view prefix, std::initializer_list<std::pair<std::string_view, bool>> clips)
{
    Animated& anim = root.AddComponent<Animated>();
    for (const auto& [name, loop] : clips) {
        Animated::ANIMATION& a = anim.AddAnimationFromLibrary(std::string(prefix) + std::string(name));
        a.name = std::string(name);
        a.loop = loop;
    }
    return anim;
}

// Bomb and BombCell both flash by writing _Intensity to this sprite's material, so the sprite
// needs the tint flash shader for SetFlash to show.
engine::SpriteRenderer& AddFlashSprite(engine::SceneObject& root)
{
    engine::SpriteRenderer& sprite = root.AddComponent<engine::SpriteRenderer>();
    sprite.SetSharedMaterial(engine::Material::Create(engine::Shaders::kTintFlash));
    return sprite;
}

// Assembles a bomb and sets the links its methods use. The template values gravityScale, radius,
// startTimer and explosionId override the defaults.
void BuildBomb(engine::SceneObject& root, const engine::Value& v)
{
    root.SetLayer(engine::Layers::NameToLayer("Debris"));
    engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
    // At the default scale of 60 the bomb accelerates at 60 * 9.81 = 588.6 units/s².
    body.SetGravityScale(v["gravityScale"].AsFloat(kGravityScale));
    engine::CircleCollider& collider = root.AddComponent<engine::CircleCollider>();
    collider.SetRadius(v["radius"].AsFloat(kBodyRadius));
    Bomb& bomb = root.AddComponent<Bomb>();
    bomb.m_SpriteRenderer = &AddFlashSprite(root);
    bomb.m_Anim = &AddClips(root, "bomb ", {{Bomb::kStart, true}, {Bomb::kAlmost, true}, {Bomb::kExplode, false}, {Bomb::kVortexSpawn, false}});
    // A thrown bomb's spin settles into the fuse.
    if (Animated::ANIMATION* spin = bomb.m_Anim->GetAnimation(Bomb::kVortexSpawn)) spin->nextAnimation = std::string(Bomb::kStart);
    bomb.m_FallsThroughWallsOnOverlap = &root.AddComponent<FallsThroughWallsOnOverlap>();
    // Its own collider is what it switches off, and no wall to fall through.
    bomb.m_FallsThroughWallsOnOverlap->_cols = {&collider};
    bomb.m_StartTimer = v["startTimer"].AsInt(Bomb::kDefaultStartTimer);
    bomb.m_ExplosionID = v["explosionId"].AsString("");
    ObjectImporter& importer = root.AddComponent<ObjectImporter>();
    // The callbacks below hold a handle, not a raw pointer, and look the bomb up when they fire,
    // so an event that comes after the bomb is gone does nothing.
    engine::Handle<Bomb> self(&bomb);
    importer.m_InitEvent.Add([self](const ObjectImporter::INIT_DATA& data) {
        if (Bomb* b = self.Get()) b->Init(data);
    });
    Reset& reset = root.AddComponent<Reset>();
    reset.m_DeactivateEvent.Add([self] {
        if (Bomb* b = self.Get()) b->OnDeactivate();
    });
    reset.m_ReactivateEvent.Add([self] {
        if (Bomb* b = self.Get()) b->OnReactivate();
    });
    root.AddComponent<DestroyMeEvents>().m_DestroyEvent.Add([self] {
        if (Bomb* b = self.Get()) b->OnDestroyMeEvent();
    });
}

void BuildBombCell(engine::SceneObject& root, const engine::Value&)
{
    BombCell& cell = root.AddComponent<BombCell>();
    cell.m_Rend = &AddFlashSprite(root);
    // "off" loops because a cell may wait in it for any length of time; "start" and "explode" run
    // once so that their ends can trigger the next stage.
    cell.m_Anim = &AddClips(root, "bomb cell ", {{"off", true}, {"start", false}, {"explode", false}});
    root.AddComponent<ObjectImporter>();
}
} // namespace

// ---------------------------------------------------------------- bomb

void Bomb::RegisterTemplate() { engine::Templates::Register(std::string(kTemplateName), BuildBomb); }

Bomb* Bomb::SpawnCurseBomb(Player* hero, engine::Vec3 at, int chainNumber)
{
    engine::SceneObject* object = engine::Templates::TryInstantiate(kTemplateName, at);
    Bomb* bomb = object ? object->GetComponent<Bomb>() : nullptr;
    if (!bomb) return nullptr;
    // Must happen before OnStart hands m_StartTimer to the fuse, or the bomb would burn for the
    // template's time and not the curse's 90.
    bomb->OnBombCurseSpawn(hero, chainNumber);
    return bomb;
}

void Bomb::OnAwake()
{
    // Off until FallThroughWalls turns it on, which OnVortexSpawn does for a thrown bomb.
    if (m_FallsThroughWallsOnOverlap) m_FallsThroughWallsOnOverlap->SetEnabled(false);
    SetFlash(0.0f);
}

// Wires the chain of stages: the timer on "start" begins "almost", the timer on "almost" begins
// "explode", and the end of "explode" sets off the blast. By default that is 65 + 20 = 85 steps
// before the explode clip begins, or 90 + 20 = 110 for a curse bomb. A thrown bomb plays its spin
// first, so its fuse begins when the spin hands over to "start".
void Bomb::OnStart()
{
    if (!m_Anim) return;
    engine::Handle<Bomb> self(this);
    m_Anim->SetAnimTimerDelegate(kStart, m_StartTimer, [self] {
        Bomb* b = self.Get();
        if (!b || !b->m_Anim) return;
        b->m_Anim->PlayAnimation(kAlmost);
        // The telegraph is placed once, where the bomb is when the warning begins; nothing here
        // moves it if the bomb travels on. Both it and its animator are kept so that OnDeactivate
        // can pause them with the bomb.
        b->m_TelegraphObjectAnim = SpawnTelegraph(b->GetObject().Position(), &b->m_Telegraph);
    });
    m_Anim->SetAnimTimerDelegate(kAlmost, kAlmostSteps, [self] {
        if (Bomb* b = self.Get(); b && b->m_Anim) b->m_Anim->PlayAnimation(kExplode);
    });
    m_Anim->SetEndOfAnimDelegate(kExplode, [self] {
        if (Bomb* b = self.Get()) b->Explode();
    });
}

void Bomb::Init(const ObjectImporter::INIT_DATA& data)
{
    m_Level = data.level;
    // The level's list gets a raw pointer to this bomb; with no level in the data the bomb joins
    // no list.
    if (m_Level) m_Level->m_Bombs.push_back(this);
}

void Bomb::Explode()
{
    // Comes before the off-screen return below, so a vortex bomb that goes without a blast still
    // disappears.
    GetObject().SetActive(false);
    const engine::Vec3 at = GetObject().Position();
    using OnScreen = CameraController::OnScreenState;
    // A vortex bomb that fell out of view goes without a blast.
    if (IsFromVortex() && CameraController::IsOnScreen(at, engine::Vec3{16.0f, 16.0f, 0.0f}) == OnScreen::OffScreen) return;
    if (ObjectPool* pool = ObjectPool::Instance()) pool->Create(kBlastCircle, 0, at);
    // Governs the shake and the sound, with 100 where the vortex test uses 16. The blast circle,
    // the particles and the damage go ahead whatever the answer.
    if (CameraController::IsOnScreen(at, engine::Vec3{100.0f, 100.0f, 0.0f}) != OnScreen::OffScreen) {
        ShakeCamera();
        PlayExplosionSound(kExplodeSound, kExplodeVolume);
    }
    SpawnBlastParticles(at);
    engine::Log::Debug("bomb exploded at " + std::to_string(static_cast<int>(std::lround(at.x))) + "," +
                       std::to_string(static_cast<int>(std::lround(at.y))));
    // The last argument is false for a chain bomb, which is how its blast spares the dirt.
    Explosion* blast = Explosion::Spawn("bomb", at, kBlastRadius, kBlastDamage, Explosion::TARGET_ELEMENT::ALL, !IsChainExplode);
    if (!blast) return;
    DoDamage& damage = *blast->Damage();
    damage.m_EnemyBlackList = {"TinkerZirove", "ScrapZirove"};
    // Passes the chain's count and its hero on to the damage, so that whatever the blast hits can
    // continue the same chain. Without this the chain would end at this bomb.
    if (IsChainExplode) {
        damage.IsChainExplode = true;
        damage.SetChainExplodeCount(chainExplodeCount);
        damage.m_DestroyCollectibles = false;
        damage.ChainFromPlayer = ChainFromPlayer;
    }
    blast->m_DigTime = kBlastDigTime;
    // An id from the template takes the place of the blast's own; a bomb without one leaves m_ID
    // as Spawn set it.
    if (!m_ExplosionID.empty()) blast->m_ID = m_ExplosionID;
}

// Turns a fresh bomb into a link of the curse's chain. The count stored is one past the number
// given, so a bomb spawned with chainNumber 2 carries 3 into its blast; a result below zero is
// stored as 0.
void Bomb::OnBombCurseSpawn(Player* hero, int chainNumber)
{
    m_StartTimer = kCurseStartTimer;
    ChainFromPlayer = hero;
    IsChainExplode = true;
    SetChainExplodeCount(chainNumber + 1);
}

// Shows a hidden bomb with a white flash. Full intensity is set at once, so the bomb is lit from
// the moment it appears, and the routine then takes care of the fade.
void Bomb::AppearForAmbush()
{
    GetObject().SetActive(true);
    if (m_SpriteRenderer) {
        if (const engine::MaterialPtr& m = m_SpriteRenderer->GetMaterial()) m->SetColor("_Color", kWhite);
    }
    SetFlash(1.0f);
    // An earlier flash still running would write _Intensity in the same frames as the new one, so
    // it is stopped first.
    if (IsRunning(DoFlashEffectRoutine)) StopRoutine(DoFlashEffectRoutine);
    DoFlashEffectRoutine = StartRoutine(FlashRoutine());
}

// Once per rendered frame: white for five frames, then fading by 0.15 a frame.
engine::Routine Bomb::FlashRoutine()
{
    float intensity = 1.0f;
    for (int frame = 0; frame < kFlashFullFrames; ++frame) co_await engine::NextFrame{};
    while (true) {
        // After the five full frames this gives 0.85, 0.70, 0.55, 0.40, 0.25 and 0.10; the next
        // fall goes below zero, ends the loop and leaves the sprite unlit.
        intensity -= kFlashFallPerFrame;
        if (intensity <= 0.0f) break;
        SetFlash(intensity);
        co_await engine::NextFrame{};
    }
    SetFlash(0.0f);
}

// Makes a fresh bomb a thrown one: it spins, leaves a trail, falls through walls and is drawn on
// the effects layer until OnFixedUpdate puts it back.
void Bomb::OnVortexSpawn()
{
    PlayExplosionSound(kVortexSpitSound, 0.6f, engine::Random::Range(0.95f, 1.05f));
    if (m_Anim) m_Anim->PlayAnimation(kVortexSpawn);
    m_VortexTrail = true;
    FallThroughWalls();
    if (m_SpriteRenderer) {
        // The sprite's own layer and order must be saved before they are overwritten, since
        // OnFixedUpdate restores them from here.
        m_DefaultSortingLayer = m_SpriteRenderer->SortingLayerName();
        m_DefaultSortingOrder = m_SpriteRenderer->SortingOrder();
        m_SpriteRenderer->SetSortingLayerName(kEffectsLayer);
        m_SpriteRenderer->SetSortingOrder(1);
    }
    // Moving the timer from -1 to 0 is what makes IsFromVortex true, which starts the work in
    // OnFixedUpdate and applies the off-screen rule in Explode.
    m_SpawnFromVortexTimer = 0;
    m_VortexHasResetLayer = false;
}

void Bomb::FallThroughWalls()
{
    if (m_FallsThroughWallsOnOverlap) m_FallsThroughWallsOnOverlap->SetEnabled(true);
}

void Bomb::OnFixedUpdate()
{
    // Bombs that were not thrown have nothing to do here, and a deactivated bomb keeps its step
    // count and leaves no trail.
    if (!IsFromVortex() || m_Deactivated) return;
    ++m_SpawnFromVortexTimer;
    // The sprite goes back to its own layer on the tenth step at the earliest, and later if
    // collision has not been switched on by then, so a bomb still passing through a wall stays
    // drawn on the effects layer. The flag makes this happen once per throw.
    if (m_SpawnFromVortexTimer >= kVortexRestoreSortingAfter && !m_VortexHasResetLayer && m_FallsThroughWallsOnOverlap &&
        m_FallsThroughWallsOnOverlap->CollisonEnabled) {
        if (m_SpriteRenderer) {
            m_SpriteRenderer->SetSortingLayerName(m_DefaultSortingLayer);
            m_SpriteRenderer->SetSortingOrder(m_DefaultSortingOrder);
        }
        m_VortexHasResetLayer = true;
    }
    const StageController* stage = StageController::Instance();
    if (m_VortexTrail && stage && stage->Timer() % kVortexTrailEvery == 0) SpawnVortexTrail(GetObject().Position(), kVortexTrailSpread);
}

void Bomb::SpawnVortexTrail(engine::Vec3 at, float spread, bool mirrorFirst)
{
    ObjectPool* pool = ObjectPool::Instance();
    if (!pool) return;
    const auto total = pool->objTotals.find(kVortexTrail);
    // A trail missing from the pool's totals, or listed with zero, counts as one variant, so the
    // range drawn from is not empty.
    const int variants = total == pool->objTotals.end() ? 1 : std::max(1, total->second);
    const int variant = engine::Random::Range(0, variants);
    // When mirrorFirst is false the && skips this draw, and the one after the point is made in its
    // place. Either way the mirror costs one draw, and moving it would change the results of the
    // run's later draws.
    bool mirrored = mirrorFirst && engine::Random::Range(0, 2) == 0;
    const engine::Vec2 point = engine::Random::InsideUnitCircle() * spread;
    if (!mirrorFirst) mirrored = engine::Random::Range(0, 2) == 0;
    pool->Create(kVortexTrail, variant, engine::Vec3{at.x + point.x, at.y + point.y, at.z}, nullptr, mirrored);
}

// The first touch of anything ends the trail for good, as only a new OnVortexSpawn sets the flag
// again.
void Bomb::OnCollisionEnter(const engine::Collision&) { m_VortexTrail = false; }

// Pauses the bomb. The fuse lives in the animator's timers, so switching the animator off holds
// the countdown, and OnReactivate picks it up again.
void Bomb::OnDeactivate()
{
    if (m_Anim) m_Anim->SetEnabled(false);
    // The handle is tested before the raw animator pointer is used, because the telegraph can be
    // gone while that pointer still holds its old value.
    if (m_Telegraph && m_TelegraphObjectAnim) m_TelegraphObjectAnim->SetEnabled(false);
    m_Deactivated = true;
}

void Bomb::OnReactivate()
{
    if (m_Anim) m_Anim->SetEnabled(true);
    if (m_Telegraph && m_TelegraphObjectAnim) m_TelegraphObjectAnim->SetEnabled(true);
    m_Deactivated = false;
}

void Bomb::SetFlash(float intensity) const
{
    if (!m_SpriteRenderer) return;
    if (const engine::MaterialPtr& m = m_SpriteRenderer->GetMaterial()) m->SetFloat("_Intensity", intensity);
}

// ---------------------------------------------------------------- bomb cell

void BombCell::RegisterTemplate() { engine::Templates::Register(std::string(kTemplateName), BuildBombCell); }

// Leaves the cell idle in "off" and sets up the later stages: the end of "start" leads to
// OnStartEnd, which plays "explode", and the end of that leads to the blast.
void BombCell::OnStart()
{
    if (!m_Anim) return;
    m_Anim->PlayAnimation("off");
    engine::Handle<BombCell> self(this);
    m_Anim->SetEndOfAnimDelegate("start", [self] {
        if (BombCell* c = self.Get()) c->OnStartEnd();
    });
    m_Anim->SetEndOfAnimDelegate("explode", [self] {
        if (BombCell* c = self.Get()) c->OnExplodeEnd();
    });
}

void BombCell::OnFixedUpdate()
{
    // Arming is a latch: once a hero has come near, the distance is not measured again, and
    // walking away does not stop the cell.
    if (!m_Activated) {
        const StageController* stage = StageController::Instance();
        if (!stage || stage->DEBUG_FLIGHT_MODE) return;
        const engine::Vec3 p = GetObject().Position();
        const Player* hero = stage->GetNearestPlayer(p.x, p.y);
        if (!hero) return;
        const engine::Vec3 d = hero->GetObject().Position() - p;
        // The hero must be strictly nearer than 40; at exactly 40 the cell stays asleep.
        if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) >= kArmDistance) return;
        m_Activated = true;
    }
    // The timer is -1 once the flashing is over, and from then on the clips alone drive the cell.
    if (m_TintTimer < 0) return;
    if (m_Rend) {
        if (const engine::MaterialPtr& m = m_Rend->GetMaterial()) m->SetColor("_Color", kWhite);
    }
    // Steps 0 and 1 are lit, 2 and 3 dark, 4 and 5 lit, 6 and 7 dark; after the eighth step the
    // "start" clip begins.
    SetFlash((m_TintTimer / 2) % 2 == 0 ? 1.0f : 0.0f);   // two steps lit, two dark
    ++m_TintTimer;
    if (m_TintTimer >= kTintSteps) {
        SetFlash(0.0f);
        if (m_Anim) m_Anim->PlayAnimation("start");
        m_TintTimer = -1;
    }
}

void BombCell::OnStartEnd()
{
    // A cell keeps no hold on its telegraph, so nullptr is passed for the handle.
    SpawnTelegraph(GetObject().Position(), nullptr);
    if (m_Anim) m_Anim->PlayAnimation("explode");
}

// A cell blasts whether it is seen or not, with the full shake.
void BombCell::OnExplodeEnd()
{
    GetObject().SetActive(false);
    const engine::Vec3 at = GetObject().Position();
    if (ObjectPool* pool = ObjectPool::Instance()) pool->Create(kBlastCircle, 0, at);
    ShakeCamera();
    SpawnBlastParticles(at);
    PlayExplosionSound(kExplodeSound, kExplodeVolume);
    if (Explosion* blast = Explosion::Spawn("bomb cell", at, kBlastRadius, Bomb::kBlastDamage, Explosion::TARGET_ELEMENT::ALL, true)) {
        blast->m_ID = std::string(kBlastId);
    }
}

void BombCell::SetFlash(float intensity) const
{
    if (!m_Rend) return;
    if (const engine::MaterialPtr& m = m_Rend->GetMaterial()) m->SetFloat("_Intensity", intensity);
}
