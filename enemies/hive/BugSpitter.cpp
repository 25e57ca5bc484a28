/*
 * Runs one hole of the hive, where a spitter bug peeks out, spits at the nearest hero and
 * withdraws. Step decides when the hole may fill; CreateSpitter then takes a bug slot from the
 * stage's BugSpitterManager and binds the bug's events back to the hole. While the bug rests,
 * SpitterUpdate counts towards the next spit, and the ends of animations carry control on to the
 * shot, the retreat or the removal of the body. Holes work as a group through the manager, which
 * keeps the cooldown, the preferred hole and each slot's health, so a slot taken here must be
 * given back on retreat, death or a failed spawn.
 */
#include "enemies/hive/BugSpitter.hpp"

#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "enemies/hive/BugSpitterManager.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "stage/StageQuery.hpp"

namespace BugSpitterBlockChallenge {
// One set of hooks serves every hole. It is created on the first call and handed out by reference,
// so a change made through it is seen by later callers.
Hooks& Get()
{
    static Hooks hooks;
    return hooks;
}
} // namespace BugSpitterBlockChallenge

namespace {
constexpr std::string_view kPeekSound = "bugspitter_peek";
constexpr std::string_view kBigPeekSound = "bugspitter_big_bullet_peek";
constexpr std::string_view kSpitSound = "bugspitter_spit";
constexpr std::string_view kBigSpitSound = "bugspitter_big_bullet_spit";
constexpr int kGemHoldSteps = 5;

void PlayHoleSound(std::string_view name, float volume)
{
    SoundManager::Play(name, volume);
}

// True in an ambush room before the ambush starts and again after it is completed. Other rooms, or
// no current level, give false, so they don't hold back a spawn.
bool AmbushNotRunningNow()
{
    const StageController* stage = StageController::Instance();
    const Level* level = stage ? stage->m_CurrentLevel : nullptr;
    return level && level->m_IsAmbushRoom && (!level->m_AmbushIsActivated || level->AmbushIsCompleted);
}

// Ignores z and skips the square root, so callers compare with a squared distance: offsets of 30
// and 40 give 2500, which is within 60 because 60 * 60 is 3600.
float SquaredDistance2D(engine::Vec3 a, engine::Vec3 b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}
} // namespace

void BugSpitter::Init(const ObjectImporter::INIT_DATA& data)
{
    m_LevelData = data;
    Init(data.level);
}

void BugSpitter::Init(Level* level)
{
    // Stored here as well, so that this overload also works alone; registering the hole, the
    // challenge test and each spawn read the level from m_LevelData.
    m_LevelData.level = level;
    if (StageController::Theme != StageController::THEME_ID::HIVE) {
        // Spitter holes belong to the hive; elsewhere they stay shut.
        engine::Log::Warning(GetObject().Name() + ": a spitter hole outside the hive stays inactive");
        GetObject().SetActive(false);
        return;
    }
    // The result can be ignored: if the stage has no manager yet, Step tries again.
    JoinManager(false);
}

// Returns false just when the stage has no manager. A late join that switches the hole off still
// returns true, because the manager was found.
bool BugSpitter::JoinManager(bool late)
{
    StageController* stage = StageController::Instance();
    BugSpitterManager* manager = stage ? stage->GetObject().GetComponent<BugSpitterManager>() : nullptr;
    if (!manager) return false;
    m_Manager = engine::Handle<BugSpitterManager>(manager);
    manager->RegisterHole(GetObject(), m_LevelData.level);
    manager->SubscribeToCensus(*this);
    // A stage that added its threats after building the level has set them up already: a manager
    // still off means the hole's level has no spitters.
    if (late && !manager->IsEnabled()) GetObject().SetActive(false);
    return true;
}

void BugSpitter::OnDestroy()
{
    // Leaves the census so the manager no longer calls a destroyed hole. The handle covers a
    // manager that went first.
    if (BugSpitterManager* manager = m_Manager.Get()) manager->UnsubscribeFromCensus(*this);
}

// The manager's census reaches each subscribed hole, and a hole with a live bug adds one to the
// count. A hole that asks about the others passes itself as "ignore" to stay out of the sum.
void BugSpitter::OnGetHolesWithSpitterEvent(const BugSpitter* ignore)
{
    BugSpitterManager* manager = m_Manager.Get();
    if (ignore != this && manager && HasLiveSpitter()) ++manager->numSpittersInPlay;
}

// A killed bug still exists while its death animation plays, so the handle alone is not enough.
// During that time the hole already counts as empty.
bool BugSpitter::HasLiveSpitter() const
{
    const Enemy* spitter = m_Spitter.Get();
    return spitter && !spitter->IsDead();
}

// A level without a top entrance counts as horizontal. With no stage or level the answer is false,
// and the vertical rules apply.
bool BugSpitter::IsHorizontalLevel()
{
    const StageController* stage = StageController::Instance();
    return stage && stage->m_CurrentLevel && !stage->m_CurrentLevel->HasTopEntrance();
}

bool BugSpitter::AboveScreenBottom() const
{
    const CameraController* camera = StageQuery::Camera();
    // HEIGHT is measured from the camera's position to one edge, so with the camera at y 500 and a
    // HEIGHT of 100 the bottom edge is at 400. Without a camera the result is false, which also
    // makes OnScreen false.
    return camera && GetObject().Position().y > camera->GetObject().Position().y - camera->HEIGHT;
}

bool BugSpitter::AboveScreenTop() const
{
    const CameraController* camera = StageQuery::Camera();
    // In vertical levels the edge lies kTopMargin lower, so a hole just under the top of the
    // screen still counts as above it.
    const float margin = IsHorizontalLevel() ? 0.0f : kTopMargin;
    return camera && GetObject().Position().y > camera->GetObject().Position().y + camera->HEIGHT - margin;
}

bool BugSpitter::IsOnScreenHorizontally() const
{
    const CameraController* camera = StageQuery::Camera();
    if (!camera) return false;
    const float x = GetObject().Position().x;
    const float cx = camera->GetObject().Position().x;
    return cx - camera->WIDTH <= x && x <= cx + camera->WIDTH;
}

bool BugSpitter::OnScreen() const
{
    // The sideways test applies to horizontal levels alone; in vertical ones just the height
    // matters.
    return GetObject().ActiveInHierarchy() && AboveScreenBottom() && !AboveScreenTop() &&
           (!IsHorizontalLevel() || IsOnScreenHorizontally());
}

// Measures from the hole, so it also works while the hole is empty. PlayerTooClose measures from
// the bug instead and is false without one.
bool BugSpitter::PlayerTooCloseToHole() const
{
    const StageController* stage = StageController::Instance();
    if (!stage) return false;
    const engine::Vec3 at = GetObject().Position();
    float sqrDist = 0.0f;
    const Player* hero = stage->GetNearestPlayer(at.x, at.y, sqrDist);
    return hero && SquaredDistance2D(hero->GetObject().Position(), at) < m_HideDistance * m_HideDistance;
}

bool BugSpitter::PlayerTooClose() const
{
    Enemy* spitter = m_Spitter.Get();
    const Player* hero = spitter ? spitter->NearestPlayer() : nullptr;
    return hero && SquaredDistance2D(hero->GetObject().Position(), spitter->GetObject().Position()) <
                       m_HideDistance * m_HideDistance;
}

bool BugSpitter::DovoviMinigameIsInactive() const { return BugSpitterBlockChallenge::Get().isInactive(m_LevelData.level); }

// Also true when there is no bug or it has no animator. RemoveSpitter relies on that and uses
// m_Anim without a further check.
bool BugSpitter::HidingOrGone() const
{
    const Enemy* spitter = m_Spitter.Get();
    if (!spitter || !spitter->m_Anim) return true;
    const std::string current = spitter->m_Anim->GetCurrentAnimation();
    return current == ANIM_DISAPPEAR || current == ANIM_UNPEEK;
}

// Looks for a place to move to: another hole on screen that has no live bug and no hero within its
// hide distance.
bool BugSpitter::OtherEmptyHoleNotTooClose() const
{
    const BugSpitterManager* manager = m_Manager.Get();
    return manager && !manager->GetOtherSpittersOnScreen(this, [](const BugSpitter& hole) {
                           return !hole.HasLiveSpitter() && !hole.PlayerTooCloseToHole();
                       }).empty();
}

void BugSpitter::Step()
{
    BugSpitterBlockChallenge::Hooks& challenge = BugSpitterBlockChallenge::Get();
    // Subscribes once, on the first step that finds the challenge running. The listener may
    // outlive the hole, so it holds a handle and not a pointer.
    if (!m_DovoviMiniGameHasBeenAdded && challenge.isRunning()) {
        engine::Handle<BugSpitter> self(this);
        challenge.addOnStopListener([self](bool won) {
            if (BugSpitter* hole = self.Get()) hole->StopAfterDovoviMiniGame(won);
        });
        m_DovoviMiniGameHasBeenAdded = true;
    }
    // Covers a manager that was added after the level was built. The flag is tested before the
    // join, so one failed attempt logs one error and ends the retries.
    if (!m_Manager.Get() && !m_SaidNoManager && !JoinManager(true)) {
        engine::Log::Error(GetObject().Name() + ": no BugSpitterManager on the stage; the hole stays empty");
        m_SaidNoManager = true;
    }
    BugSpitterManager* manager = m_Manager.Get();
    if (m_Deactivated || !manager) return;
    BeginAngryIfDue();
    // Runs on below zero; just the test for a positive value matters. RemoveSpitter sets it to
    // kRemoveTime, and this path leaves the hole empty until it has run down.
    --m_RemoveTimer;
    // A bug whose hole has left the screen is sent back in. Repeating this each step does no harm,
    // because RemoveSpitter returns early once the bug is hiding or gone.
    if (AboveScreenTop() || !AboveScreenBottom() || (IsHorizontalLevel() && !IsOnScreenHorizontally())) {
        RemoveSpitter();
        return;
    }
    if (!manager->IsACooldownElapsed() || m_RemoveTimer > 0 || !AboveScreenBottom()) return;
    const BugSpitter* preferred = manager->PreferredNextSpitter();
    // A preferred hole has the sole right to the next spawn while it is on screen with no hero
    // near. If it fails either test, the choice is open to each hole that has no hero near, so an
    // unusable preference can't block the others.
    const bool preferredRules = preferred && preferred->OnScreen() && !preferred->PlayerTooCloseToHole();
    const bool passes = preferredRules ? preferred == this : !PlayerTooCloseToHole();
    if (!passes || manager->IsMaxSpittersInPlayExcluding(this)) return;
    CreateSpitter();
}

void BugSpitter::CreateSpitter()
{
    BugSpitterManager* manager = m_Manager.Get();
    // OnUnpeekEnd calls this directly, without Step's tests, so the conditions that must hold for
    // every spawn are checked here.
    if (!manager || AmbushNotRunningNow() || DovoviMinigameIsInactive() || HasLiveSpitter() ||
        manager->IsMaxSpittersInPlayExcluding(this)) {
        return;
    }
    // No free bug slot: no spitter, rather than one without a slot (the manager says so once per hole).
    if (!manager->HasFreeBugSlot() && m_SaidNoFreeSlot) return;
    // Reserves the slot before the bug exists. From here on, a failed spawn must hand it back, as
    // the branch below does, or the slot would stay taken.
    const int index = manager->SetBugInPlay();
    if (index < 0) {
        m_SaidNoFreeSlot = true;
        return;
    }
    m_SaidNoFreeSlot = false;
    engine::SceneObject* object = engine::Templates::TryInstantiate(m_SpitterPrefab, GetObject().Position(), &GetObject());
    Enemy* spitter = object ? object->GetComponent<Enemy>() : nullptr;
    if (!spitter) {
        if (object) {
            engine::Log::Error(GetObject().Name() + ": template \"" + m_SpitterPrefab + "\" has no Enemy; no spitter");
            engine::Destroy(object);
        }
        manager->UpdateBugNotInPlay(index);
        return;
    }
    object->SetLocalPosition(engine::Vec3{});
    spitter->Init(m_LevelData.level, false);
    m_Spitter = engine::Handle<Enemy>(spitter);
    // Starts half way to the first spit: with a frequency of 120 the timer begins at 60, so a calm
    // bug needs 60 more resting steps and not 120.
    m_SpitTimer = manager->m_Frequency / 2;
    BindSpitter(*spitter);
    m_Shake = object->GetComponentInChildren<Shake>(true);
    m_Col = spitter->m_MainColliderObject ? spitter->m_MainColliderObject->GetComponent<engine::Collider>()
                                          : object->GetComponentInChildren<engine::Collider>(true);
    // Off for now; SpitterUpdate sets it each step from the current animation.
    if (m_Col) m_Col->SetEnabled(false);
    m_TimesSpit = 0;
    m_BugIndex = index;
    // Health belongs to the slot and not to the object. A bug that left another hole with 3 health
    // comes out here with 3. A stored value of 0 or less means a new bug, whose starting health is
    // then written to the slot.
    const float stored = manager->GetBugHealth(m_BugIndex);
    if (stored > 0.0f) {
        spitter->m_Health = stored;
    } else {
        manager->SetBugHealth(m_BugIndex, spitter->m_Health);
    }
    if (spitter->m_Anim) spitter->m_Anim->PlayAnimation(ANIM_APPEAR, true);
    // The stored health may already be below kAngryHealth, so a bug that was angry before it moved
    // is angry again at once.
    BeginAngryIfDue();
    // A preference is good for one spawn; after that the holes compete again.
    manager->ClearPreferredNextSpitter();
    manager->OnBugSpawn(m_BugIndex);
}

// Connects the bug's events and animations to this hole. The callbacks that need the hole hold a
// handle, so they do nothing if it is destroyed before the bug.
void BugSpitter::BindSpitter(Enemy& spitter)
{
    engine::Handle<BugSpitter> self(this);
    spitter.m_TakeHitEvent.Add([self](Enemy::TakeHitData* hit) {
        if (BugSpitter* hole = self.Get()) hole->TakeHit(hit);
    });
    spitter.m_PhysicsUpdate.Add([self] {
        if (BugSpitter* hole = self.Get()) hole->SpitterUpdate();
    });
    spitter.m_DieEvent.Add([self](Enemy::DeathData* death) {
        if (BugSpitter* hole = self.Get()) hole->OnDeath(death);
    });
    spitter.m_HasFreezeEvent = true;
    spitter.m_FreezeEvent.Add([self] {
        if (BugSpitter* hole = self.Get()) hole->OnSpitterFreeze();
    });
    spitter.m_EndFreezeEvent.Add([self] {
        if (BugSpitter* hole = self.Get()) hole->OnSpitterEndFreeze();
    });
    Animated* anim = spitter.m_Anim;
    if (!anim) return;
    anim->SetAnimFrameDelegate(ANIM_APPEAR, 2, [] { PlayHoleSound(kPeekSound, 0.7f); });
    anim->SetEndOfAnimDelegate(ANIM_PEEK, [self] {
        BugSpitter* hole = self.Get();
        if (hole && hole->m_PipeAnim) hole->m_PipeAnim->PlayAnimation("grow", true);
    });
    // The shot leaves when the wind-up ends, not when it starts. The wind-up that was chosen
    // decides the projectile: the normal one is hittable, the big one is not.
    anim->SetEndOfAnimDelegate(ANIM_ANTICIPATE, [self] {
        if (BugSpitter* hole = self.Get()) hole->Spit(true);
    });
    anim->SetEndOfAnimDelegate(ANIM_ANTICIPATE_BIG, [self] {
        if (BugSpitter* hole = self.Get()) hole->Spit(false);
    });
    anim->SetEndOfAnimDelegate(ANIM_UNPEEK, [self] {
        if (BugSpitter* hole = self.Get()) hole->OnUnpeekEnd();
    });
    anim->SetAnimFrameDelegate(ANIM_DEATH, 0, [self] {
        if (BugSpitter* hole = self.Get()) hole->OnDeathFrame();
    });
    // Holds the dying body itself and not m_Spitter, because the hole may be given a new bug while
    // the old body is still falling.
    engine::Handle<engine::SceneObject> body(&spitter.GetObject());
    anim->SetEndOfAnimDelegate(ANIM_DEATH, [body] {
        if (engine::SceneObject* o = body.Get()) engine::Destroy(o);
    });
}

void BugSpitter::SpitterUpdate()
{
    Enemy* spitter = m_Spitter.Get();
    BugSpitterManager* manager = m_Manager.Get();
    // Leaving here for a dead bug also keeps the StopShake below from ending the shake that
    // OnDeathFrame starts.
    if (!spitter || !spitter->m_Anim || !manager || spitter->IsDead()) return;
    Animated& anim = *spitter->m_Anim;
    const std::string a = anim.GetCurrentAnimation();
    // The bug can't be touched while it slides out or in.
    if (m_Col) m_Col->SetEnabled(a != ANIM_PEEK && a != ANIM_UNPEEK);
    if (m_Shake) {
        if (anim.IsState(Enemy::HIT_FLASH)) {
            m_Shake->StartShake(1.0f, 1.0f, true, 1.3f, 0.87f);
        } else {
            m_Shake->StopShake();
        }
    }
    // A frozen bug still gets its collider and shake updated above, but makes no decisions and its
    // spit timer stands still.
    if (m_Deactivated) return;
    if (manager->GetGiggle(m_BugIndex)) {
        anim.PlayAnimation(ANIM_GIGGLE, true);
        manager->StopGiggle(m_BugIndex);
    }
    // A hero close to the bug drives it in just when another empty hole is on screen. Otherwise it
    // stays and keeps spitting.
    if (PlayerTooClose() && manager->OtherEmptySpittersOnScreen(this)) {
        manager->SetPreferredNextSpitter(*this);
        RemoveSpitter();
        return;
    }
    if (a == ANIM_STAY && IsAngry()) anim.PlayAnimation(ANIM_ANGRY);
    // The timer advances in the two resting animations alone, so time spent spitting, giggling or
    // being hurt does not bring the next shot closer.
    if (a != ANIM_STAY && a != ANIM_ANGRY) return;
    ++m_SpitTimer;
    const int frequency = manager->m_Frequency;
    // An angry bug waits half as long: with a frequency of 120 it spits at 60, a calm one at 120.
    if (!(m_SpitTimer >= frequency || (IsAngry() && m_SpitTimer >= frequency / 2))) return;
    // After three shots from this hole, the next one that falls due becomes a move, provided there
    // is a hole to go to. If not, the bug shoots again.
    if (m_TimesSpit > 2 && OtherEmptyHoleNotTooClose()) {
        manager->SetPreferredNextSpitter(*this);
        RemoveSpitter();
        return;
    }
    if (Utilities::GetRandomPercent(kNormalSpitPercent)) {
        anim.PlayAnimation(ANIM_ANTICIPATE, true);
    } else {
        anim.PlayAnimation(ANIM_ANTICIPATE_BIG, true);
        PlayHoleSound(kBigPeekSound, 0.7f);
    }
    m_SpitTimer = 0;
}

void BugSpitter::Spit(bool hittable)
{
    Enemy* spitter = m_Spitter.Get();
    if (!spitter) return;
    ++m_TimesSpit;
    if (spitter->m_Anim) spitter->m_Anim->PlayAnimation(ANIM_SPIT, true);
    engine::SceneObject* parent = GetObject().Parent();
    // The ball hangs under the hole's parent, not the hole, so its place is the sum of two local
    // offsets. That sum is right as long as the hole itself is neither rotated nor scaled.
    const engine::Vec3 local = GetObject().LocalPosition() + (m_SpitAnchor ? m_SpitAnchor->LocalPosition() : engine::Vec3{});
    const std::string& name = hittable ? m_Projectile_prefab : m_UnhittableProjectile_prefab;
    engine::SceneObject* ball = engine::Templates::TryInstantiate(name, {}, parent);
    if (ball) {
        ball->SetLocalPosition(local);
        const Player* hero = spitter->NearestPlayer();
        const engine::Vec3 target =
            hero ? hero->GetObject().Position() : ball->Position() + engine::Vec3{0.0f, -1.0f, 0.0f};   // no hero: straight down
        if (SpitProjectile* projectile = ball->GetComponent<SpitProjectile>()) {
            projectile->Init(target, &spitter->GetObject(), IsAngry(), SpitProjectile::kIdle);
        } else {
            engine::Log::Error(GetObject().Name() + ": template \"" + name + "\" has no SpitProjectile");
        }
    }
    if (hittable) {
        PlayHoleSound(kSpitSound, 0.35f);
    } else {
        if (StageController* stage = StageController::Instance(); stage && stage->m_Camera) {
            stage->m_Camera->ScreenShake(10.0f, 10.0f, 1.3f, 0.82f, 1.0f, false, true);
        }
        PlayHoleSound(kBigSpitSound, 0.6f);
    }
}

// Called from both Step and CreateSpitter; the IsAngry test keeps a second colour loop from
// starting on top of the first.
void BugSpitter::BeginAngryIfDue()
{
    const Enemy* spitter = m_Spitter.Get();
    if (!HasLiveSpitter() || spitter->m_Health >= kAngryHealth || IsAngry()) return;
    m_AngryColorLoopCor = StartRoutine(AngryColorLoop());
}

engine::Routine BugSpitter::AngryColorLoop()
{
    float intensity = 0.0f;
    // Checked again after each wait, since the bug may have died or left meanwhile. The unchecked
    // m_Spitter.Get() below depends on it.
    while (HasLiveSpitter()) {
        // Starts at 0, so the first pass lights the bug up and later passes alternate between dark
        // and lit.
        intensity = intensity > 0.0f ? 0.0f : kAngryIntensity;
        engine::SpriteRenderer* sprite = m_Spitter.Get()->m_SpriteRenderer;
        if (sprite && sprite->GetMaterial()) {
            sprite->GetMaterial()->SetColor("_Color", m_AngryColor);
            sprite->GetMaterial()->SetFloat("_Intensity", intensity);
        }
        if (intensity > 0.0f) {
            const int x = engine::Random::Range(-16, 16);
            const int y = engine::Random::Range(-16, 16);
            if (ObjectPool* pool = ObjectPool::Instance()) {
                pool->Create(kPinkPuff, 0, GetObject().Position() + engine::Vec3{static_cast<float>(x), static_cast<float>(y), 0.0f});
            }
        }
        co_await engine::WaitSeconds(kAngryFlashSeconds);
    }
    // Clears the handle when the loop ends by itself; StopAngry does it when the loop is cut
    // short.
    m_AngryColorLoopCor = {};
}

void BugSpitter::StopAngry()
{
    if (!IsAngry()) return;
    StopRoutine(m_AngryColorLoopCor);
    m_AngryColorLoopCor = {};
}

void BugSpitter::TakeHit(Enemy::TakeHitData* hit)
{
    Enemy* spitter = m_Spitter.Get();
    if (!hit || !HasLiveSpitter() || HidingOrGone()) return;
    // A blow that leaves health is handled here: with 3 health and 1 damage, 2 remain and the bug
    // plays its hurt animation. A killing blow is left to OnDeath.
    if (spitter->m_Health - hit->damage > 0.0f) {
        if (spitter->m_Anim) spitter->m_Anim->PlayAnimation(ANIM_HURT, true);
        // Each hit it survives puts off the next shot.
        m_SpitTimer = 0;
        if (BugSpitterManager* manager = m_Manager.Get(); manager && OtherEmptyHoleNotTooClose()) {
            manager->SetPreferredNextSpitter(*this);
            engine::Handle<BugSpitter> self(this);
            // A hit by its own spit leaves the bug in view a little longer before it withdraws.
            // The hole may be gone by then, hence the handle, and RemoveSpitter checks the bug's
            // state again.
            Invoke("RemoveSpitter", m_HitBySpit ? kRelocateAfterSpitHitSeconds : 0.0f, [self] {
                if (BugSpitter* hole = self.Get()) hole->RemoveSpitter();
            });
        }
    }
    m_HitBySpit = false;
}

void BugSpitter::OnHitBySpit()
{
    Enemy* spitter = m_Spitter.Get();
    if (!HasLiveSpitter()) return;
    // Must be set before the call below, because TakeHit reads it to choose the delay.
    m_HitBySpit = true;
    spitter->TakeHit(false, 1.0f, nullptr, nullptr, false, false, false, nullptr, nullptr);
}

// The bug withdraws whether the challenge was won or lost.
void BugSpitter::StopAfterDovoviMiniGame(bool) { RemoveSpitter(); }

// Just starts the retreat. The bug keeps its slot and its object until the unpeek animation ends
// and OnUnpeekEnd clears them.
void BugSpitter::RemoveSpitter()
{
    Enemy* spitter = m_Spitter.Get();
    if (!HasLiveSpitter() || HidingOrGone()) return;
    m_RemoveTimer = kRemoveTime;
    spitter->m_Anim->PlayAnimation(ANIM_DISAPPEAR, true);
    if (m_PipeAnim) m_PipeAnim->PlayAnimation("shrink", true);
}

void BugSpitter::OnUnpeekEnd()
{
    Enemy* spitter = m_Spitter.Get();
    BugSpitterManager* manager = m_Manager.Get();
    if (!spitter || !manager) return;
    // Health has to be saved while the bug and its slot index are still valid; the next hole to
    // use the slot reads it.
    manager->SetBugHealth(m_BugIndex, spitter->m_Health);
    if (m_BugIndex >= 0) manager->UpdateBugNotInPlay(m_BugIndex);
    m_BugIndex = -1;
    engine::Destroy(&spitter->GetObject());
    m_Spitter = {};
    m_Col = nullptr;
    m_Shake = nullptr;
    // Must come before the respawn below: a loop still running would see the new bug as live and
    // carry on with it.
    StopAngry();
    // With no other empty hole to use, the bug comes straight back out here, without waiting for
    // the cooldown or m_RemoveTimer. This needs the slot and m_Spitter to be cleared first.
    if (!manager->OtherEmptySpittersOnScreen(this) && OnScreen()) CreateSpitter();
}

void BugSpitter::OnDeath(Enemy::DeathData* death)
{
    // Another handler may have cancelled the death; the bug then keeps its slot and health.
    if (death && death->dontDie) return;
    BugSpitterManager* manager = m_Manager.Get();
    if (!manager) return;
    manager->OnBugDead(m_BugIndex);
    // Zero marks the slot's health as used up, so the next bug in it starts with its template's
    // health.
    manager->SetBugHealth(m_BugIndex, 0.0f);
    if (m_BugIndex >= 0) manager->UpdateBugNotInPlay(m_BugIndex);
    m_BugIndex = -1;
    Enemy* spitter = m_Spitter.Get();
    // Frame 0 of this animation leads to OnDeathFrame, and its end destroys the body. m_Spitter is
    // left set because OnDeathFrame still needs it.
    if (spitter && spitter->m_Anim) spitter->m_Anim->PlayAnimation(ANIM_DEATH, true);
}

void BugSpitter::OnDeathFrame()
{
    Enemy* spitter = m_Spitter.Get();
    if (!spitter) return;
    if (m_Col) m_Col->SetEnabled(false);
    if (m_PipeAnim) m_PipeAnim->PlayAnimation("shrink", true);
    if (m_Shake) m_Shake->StartShake(2.0f, 2.0f, true, 1.3f, 0.87f);
    const int vx = engine::Random::Range(-30, 30);
    if (spitter->m_Body) {
        // The body has to be dynamic for gravity to bring it down again after the upward throw.
        spitter->m_Body->SetType(engine::BodyType::DYNAMIC);
        spitter->m_Body->SetVelocity({static_cast<float>(vx), 160.0f});
    }
    // Runs on the hole, because the bug's own object is destroyed when the death animation ends,
    // which could cut the spout short.
    StartRoutine(SpoutGems());
}

engine::Routine BugSpitter::SpoutGems()
{
    StageController* stage = StageController::Instance();
    // The hole's own flag is tested first, so a hole that has already paid out doesn't ask the
    // stage's gem cap again. A refusal by the cap leaves the flag unset, and a later death here
    // can still pay.
    if (m_PlayerHasGotGemsFromThisHole || !stage || !stage->OnGemSpawnCappedEnemySpawnGems(std::string(kGemCapId), 1)) co_return;
    m_PlayerHasGotGemsFromThisHole = true;
    for (int k = 0; k < kSpoutGems; ++k) {
        const int value = Utilities::GetRandomPercent(50) ? 1 : 5;
        const int vx = engine::Random::Range(-80, 80);
        const int vy = engine::Random::Range(80, 160);
        SpawnGem(value, {static_cast<float>(vx), static_cast<float>(vy)}, true);
        co_await engine::WaitSeconds(kSpoutGapSeconds);
    }
    co_await engine::WaitSeconds(kSpoutBigGemAfterSeconds);
    // The big gem comes last and rises straight up, without gravity.
    SpawnGem(kSpoutBigGem, {0.0f, 170.0f}, false);
}

void BugSpitter::SpawnGem(int value, engine::Vec2 velocity, bool gravity)
{
    m_SpoutedGems.push_back(value);
    EnemyLinks::Drops().ThrowAutoGem(value, GetObject().Position(), velocity, gravity, kGemHoldSteps, true, true);
}

void BugSpitter::OnSpitterFreeze()
{
    if (m_Shake) m_Shake->StopShake();
    // The loop may be stopped in a lit phase, which would leave the bug tinted while frozen, so
    // the colour and intensity are reset by hand.
    if (IsAngry()) {
        StopAngry();
        const Enemy* spitter = m_Spitter.Get();
        engine::SpriteRenderer* sprite = spitter ? spitter->m_SpriteRenderer : nullptr;
        if (sprite && sprite->GetMaterial()) {
            sprite->GetMaterial()->SetColor("_Color", engine::Color::White());
            sprite->GetMaterial()->SetFloat("_Intensity", 0.0f);
        }
    }
    // Halts the decisions in both Step and SpitterUpdate; m_RemoveTimer stops counting as well.
    m_Deactivated = true;
}

// Anger needs no restart here: the next Step calls BeginAngryIfDue, which starts the colour loop
// again if health is still low.
void BugSpitter::OnSpitterEndFreeze() { m_Deactivated = false; }
