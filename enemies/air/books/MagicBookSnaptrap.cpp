/*
 * Runs a book that shudders when a hero stands on it, snaps shut with its teeth and opens again.
 * ChooseAction picks the step to run from curState, and the steps move that state from idling
 * through telegraphing and snapping back to idling. Snap counts its own calls to time the closing,
 * while frame callbacks set up in Initialise switch the colliders, page pile and flames in time
 * with the clips. After opening, some editions ask BookSummon to play an effect that calls back
 * into the book to create an enemy, one at a time. Hits from above dig health out of the book
 * until it dies.
 */
#include "enemies/air/books/MagicBookSnaptrap.hpp"

#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/air/FlyingRat.hpp"
#include "enemies/air/books/MagicBookPage.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "enemies/ground/walkers/Glubb.hpp"
#include "enemies/ground/walkers/Skeleton.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"

namespace {
void Sound(std::string_view key, float volume)
{
    SoundManager::Play(key, volume);
}

void SoundNoGap(std::string_view key, float volume)
{
    SoundManager::PlayNoGap(key, volume);
}

// Only the strength varies between callers: 5 for a snap, 4 for a bop. Without a stage or a camera
// nothing happens.
void CameraShake(float x, float y)
{
    StageController* stage = StageController::Instance();
    if (stage && stage->m_Camera) stage->m_Camera->ScreenShake(x, y, 1.3f, 0.82f, 1.0f, false, true);
}

// Used for the random gems of a treasure book; other piles pay a fixed value in RemovePile.
constexpr int kGemValues[] = {1, 5, 10};

// Mostly upwards: at least 250 up against at most 70 to either side, so gems pop out of the pile
// and land near the book.
engine::Vec2 PileGemVelocity()
{
    const float x = engine::Random::Range(-70.0f, 70.0f);
    const float y = engine::Random::Range(250.0f, 270.0f);
    return {x, y};
}
} // namespace

// Runs on every reset, so whatever it does has to bear repeating. The base class goes first, and
// the values set here then override what it left.
void MagicBookSnaptrap::Initialise(bool idle)
{
    MagicBook::Initialise(idle);
    if (boppableCollider) boppableCollider->SetEnabled(false);
    if (!m_MovesOnCircle) {
        // Hovering books get a fixed bounce of 5 both ways; books moving on a circle keep the
        // distances they already have.
        bounceDist_down = 5.0f;
        bounceDist_up = 5.0f;
    }
    // Frame events add up on the animator: every reset would double them, so they go on once.
    if (anim && !m_FrameEventsSet) {
        m_FrameEventsSet = true;
        // The stored callbacks hold a handle and look the book up each time, so one that fires
        // after the book is gone does nothing. The two helper lambdas use this directly, but they
        // are called only while Initialise runs.
        engine::Handle<MagicBookSnaptrap> self(this);
        auto on = [this, self](std::string_view clip, int frame, std::function<void(MagicBookSnaptrap&)> fn) {
            anim->SetAnimFrameDelegate(clip, frame, [self, fn] {
                if (MagicBookSnaptrap* b = self.Get()) fn(*b);
            });
        };
        auto onEnd = [this, self](std::string_view clip, std::function<void(MagicBookSnaptrap&)> fn) {
            anim->SetEndOfAnimDelegate(clip, [self, fn] {
                if (MagicBookSnaptrap* b = self.Get()) fn(*b);
            });
        };
        // Brings the flames back after "snap 2" has hidden them. The active check keeps the flame
        // clip from restarting on every idle loop.
        on("idle", 1, [](MagicBookSnaptrap& b) {
            if (b.edition != EDITION::BOOK_OF_FIRE || !b.bookOfFireParticles) return;
            if (!b.bookOfFireParticles->GetObject().ActiveSelf()) {
                b.bookOfFireParticles->GetObject().SetActive(true);
                b.bookOfFireParticles->PlayAnimation("idle", true);
            }
        });
        on("idle", 2, [](MagicBookSnaptrap& b) { b.SetTailOffset(-2); });
        on("idle", 3, [](MagicBookSnaptrap& b) { b.SetTailOffset(-1); });
        onEnd("idle", [](MagicBookSnaptrap& b) { b.SetTailOffset(0); });
        on("snap", 1, [](MagicBookSnaptrap& b) {
            b.flashTelegraphCor = b.Run(b.FlashTelegraph());
            b.SetPagePileYOffset(0);
        });
        on("snap", 2, [](MagicBookSnaptrap&) { Sound("book snap", 0.7f); });
        onEnd("snap", [](MagicBookSnaptrap& b) { b.SetPagePileYOffset(-3); });
        // The bite: teeth go on in the same frame as the solid top goes off, so the book stops
        // carrying the hero just as it starts to hurt. The pile is only hidden here; hasPagePile
        // stays set, so "open with pile" can show it again.
        on("snap 2", 1, [](MagicBookSnaptrap& b) {
            if (b.hitbox) b.hitbox->SetEnabled(true);
            b.SetBookColliderActive(false);
            if (b.pagePile) b.pagePile->GetObject().SetActive(false);
            if (b.bookOfFireParticles) b.bookOfFireParticles->GetObject().SetActive(false);
        });
        on("snap 2", 2, [](MagicBookSnaptrap& b) {
            StageController* stage = StageController::Instance();
            // A book more than the 32 margin off screen snaps without shaking the camera.
            if (!stage || !stage->IsObjectOffscreen(b.GetObject(), 32.0f)) CameraShake(5.0f, 5.0f);
            if (b.hasPagePile && b.snapShutWithPagePileParticles) {
                b.snapShutWithPagePileParticles->GetObject().SetActive(true);
                b.snapShutWithPagePileParticles->PlayAnimation("idle", true);
            }
            b.SetTailOffset(0);
        });
        // The teeth are live only from frame 1 to frame 3 of this clip. From here on the closed
        // book can be bopped, until StopSnap switches that off.
        on("snap 2", 3, [](MagicBookSnaptrap& b) {
            if (b.hitbox) b.hitbox->SetEnabled(false);
            if (b.boppableCollider) b.boppableCollider->SetEnabled(true);
        });
        on("open", 1, [](MagicBookSnaptrap& b) { b.SetTailOffset(-2); });
        on("open", 2, [](MagicBookSnaptrap& b) { b.SetTailOffset(1); });
        onEnd("open", [](MagicBookSnaptrap& b) { b.SetTailOffset(0); });
        on("open with pile", 1, [](MagicBookSnaptrap& b) { b.SetTailOffset(-2); });
        // The pile reappears halfway through opening, raised by 1, and settles to its normal
        // height when the clip ends.
        on("open with pile", 2, [](MagicBookSnaptrap& b) {
            b.SetPagePileActive(true);
            b.SetPagePileYOffset(1);
            b.SetTailOffset(1);
        });
        onEnd("open with pile", [](MagicBookSnaptrap& b) {
            b.ResetPagePileYOffset();
            b.SetTailOffset(0);
        });
        on("die", 1, [](MagicBookSnaptrap& b) { b.SetTailOffset(-1); });
        on("die", 2, [](MagicBookSnaptrap& b) { b.SetTailOffset(2); });
        on("die", 3, [](MagicBookSnaptrap& b) { b.SetTailOffset(1); });
        if (snapShutWithPagePileParticles) {
            Animated* particles = snapShutWithPagePileParticles;
            particles->SetEndOfAnimDelegate("idle", [particles] { particles->GetObject().SetActive(false); });
        }
    }
    if (anim) anim->PlayAnimation("idle");
    SetTailOffset(0);
    curState = STATE::IDLING;
}

// Tests a column, not contact: less than 48 to either side and higher than 64 below the book, with
// no upper limit. For a book at (100, 200), an enemy at (140, 150) counts, as 40 < 48 and 150 >
// 136. With no living summon the answer is false.
bool MagicBookSnaptrap::IsSpawnedEnemyOnBook() const
{
    const engine::SceneObject* enemy = CurrentSpawnedObject.Get();
    if (!enemy) return false;
    const engine::Vec3 e = enemy->Position();
    const engine::Vec3 b = GetObject().Position();
    return std::fabs(e.x - b.x) < 48.0f && e.y > b.y - 64.0f;
}

// Returns the step as a function for the caller to run. A telegraph or snap in progress is
// continued without looking at the hero again, so stepping off does not cancel it.
std::function<void()> MagicBookSnaptrap::ChooseAction()
{
    switch (curState) {
    case STATE::TELEGRAPHING: return [this] { Telegraph(); };
    case STATE::SNAPPING: return [this] { Snap(); };
    case STATE::IDLING: break;
    }
    // A pending or running summon holds back the next snap, so the book stays open until the enemy
    // is out. A book on a circle also waits while its summoned enemy is still around it.
    if (PlayerOnBook() && !isSpawningEnemy && !spawnSpecialEditionObject && !(m_MovesOnCircle && IsSpawnedEnemyOnBook())) {
        return [this] { Telegraph(); };
    }
    return [this] { Idle(); };
}

// The collider cleanup runs only on the change into idling, which is how StopSnap gets the teeth
// off and the solid top back. Later calls just wait for a summon or a new hover.
void MagicBookSnaptrap::Idle()
{
    if (curState != STATE::IDLING) {
        if (hitbox) hitbox->SetEnabled(false);
        if (boppableCollider) boppableCollider->SetEnabled(false);
        SetBookColliderActive(true);
        curState = STATE::IDLING;
    }
    // The clip name check delays the summon until the opening clip has given way to "idle".
    if (spawnSpecialEditionObject && anim && anim->GetCurrentAnimation() == "idle") PlaySummonEffect();
    if (!m_MovesOnCircle) {
        const engine::Vec3 d = GetObject().Position() - NextHoverPos();
        // A new hover starts only once the book is within 1 unit of its current target, measured
        // in x and y.
        if (std::sqrt(d.x * d.x + d.y * d.y) < 1.0f) Hover();
    }
}

// Switches the solid top and, when turning it on, fits it to the book's wear. Offset and height
// change while the collider is off and the width is kept. A collider that is not a box is only
// switched.
void MagicBookSnaptrap::SetBookColliderActive(bool active)
{
    auto* box = dynamic_cast<engine::BoxCollider*>(bookCollider);
    if (!bookCollider) return;
    bookCollider->SetEnabled(false);
    if (!active) return;
    if (box) {
        // C is tested before B because low health can meet both: with thresholds of 4 for B and 2
        // for C, health 2 takes the C shape, 3 the B shape and 5 the A shape.
        const bool c = currentHealth <= healthThreshold_C;
        const bool b = currentHealth <= healthThreshold_B;
        const float offset = c ? colliderC_OffsetY : b ? colliderB_OffsetY : colliderA_OffsetY;
        const float size = c ? colliderC_SizeY : b ? colliderB_SizeY : colliderA_SizeY;
        box->SetOffset(engine::Vec2{0.0f, offset});
        box->SetSize(engine::Vec2{box->Size().x, size});
    }
    bookCollider->SetEnabled(true);
}

// The first call starts the warning shudder and later calls wait for it to end. This relies on
// isHorizontalShuddering being set as soon as the shudder is started; otherwise the snap would
// follow in the same call.
void MagicBookSnaptrap::Telegraph()
{
    if (curState != STATE::TELEGRAPHING) {
        StopHorizontalShudder();
        horizontalShudderCor = Run(HorizontalShudder(kTelegraphSteps, false));
        curState = STATE::TELEGRAPHING;
    }
    if (!isHorizontalShuddering) Snap();
}

// The first call sets the snap up and already counts as 1, so the times are in calls, not seconds.
// Both are matched by equality in one if/else chain, so they must be at least 1 and must differ,
// or StopSnap would not be reached from here.
void MagicBookSnaptrap::Snap()
{
    if (curState != STATE::SNAPPING) {
        timer_snap = 0;
        if (anim) anim->PlayAnimation("snap", true);
        SetTailOffset(-2);
        SetPagePileYOffset(1);
        StopHorizontalShudder();
        StopVerticalShudder();
        // Written loud on purpose: the teeth are the one sound meant to cut through.
        Sound("book teeth", 9.0f);
        verticalShudderCor = Run(VerticalShudder(bounceTelegraphCurve_down, bounceTelegraphDist_down));
        curState = STATE::SNAPPING;
    }
    ++timer_snap;
    if (timer_snap == snapStartShudderTime) {
        StopHorizontalShudder();
        horizontalShudderCor = Run(HorizontalShudder(kClosingShudderSteps, false));
    } else if (timer_snap == snapEndTime) {
        StopSnap();
    }
}

// Ends a snap, either when its time is up or early when the hero bops the book. Idle comes last
// because, with curState still at SNAPPING, it does the collider cleanup.
void MagicBookSnaptrap::StopSnap()
{
    StopHorizontalShudder();
    if (boppableCollider) boppableCollider->SetEnabled(false);
    // A shudder stopped midway can leave the sprite displaced, so it goes back to the body's
    // origin.
    if (spriteRenderer) spriteRenderer->GetObject().SetLocalPosition(engine::Vec3{});
    if (anim) anim->PlayAnimation(hasPagePile ? "open with pile" : "open", true);
    // The summon is only requested here; Idle starts it later. While the previous enemy still
    // exists no request is made, which keeps it to one per book.
    if ((edition == EDITION::BOOK_OF_DEATH || edition == EDITION::BOOK_OF_CHEESE || edition == EDITION::BOOK_OF_FIRE) &&
        !CurrentSpawnedObject.Get()) {
        spawnSpecialEditionObject = true;
    }
    Idle();
}

// Drops the pile for good, unlike the snap, which only hides it. With a gem, a blue pile pays 5
// and the other types pay 10.
void MagicBookSnaptrap::RemovePile(bool withGem)
{
    const PILE_TYPE type = pileType;
    hasPagePile = false;
    if (pagePile) pagePile->GetObject().SetActive(false);
    SpawnPilePages(GetObject(), engine::Random::Range(1, 2), true, false, 0.0f, 1.0f, 20.0f);
    if (withGem) {
        EnemyLinks::Drops().ThrowAutoGem(type == PILE_TYPE::BLUE ? 5 : 10, GetObject().Position(), PileGemVelocity(), true,
                                         1, true, true);
    }
}

// Counts only the hero's down attack, near enough sideways and from high enough. Bops are left to
// OpenMagicBookOnBop. An accepted hit takes exactly 1 health, whatever the attack's own damage.
void MagicBookSnaptrap::OnPlayerHit(const Destructible::HitData& data)
{
    if (m_IsPaused || data.bopped || !data.player) return;
    Player& hero = *data.player;
    const engine::SceneObject* attack = hero.GetCurrentAttack();
    if (!attack || attack != hero.HitObject(Player::kDownAttack)) return;
    const engine::Vec3 at = GetObject().Position();
    // Sideways reach is measured from the attack object, but height from the hero's own position.
    if (std::fabs(attack->Position().x - at.x) > kDigReachX) return;
    if (hero.GetObject().Position().y < at.y - kDigBelowTop) return;
    --currentHealth;
    if (edition != EDITION::BOOK_OF_TREASURE) {
        if (hasPagePile) {
            SoundNoGap("book page pile dug", 0.6f);
            RemovePile(true);
        } else {
            SoundNoGap("book dug", 0.6f);
        }
    } else {
        SoundNoGap("book page pile dug", 0.6f);
        if (currentHealth != 0) {
            // The clip number rises as health falls: 5 health left gives 1 and 1 left gives 5, the
            // span of the treasure clips that Build loads.
            PlayTreasurePagePileAnim(6 - currentHealth);
            SpawnPilePages(GetObject(), engine::Random::Range(1, 2), true, false, 0.0f, 1.0f, 20.0f);
            const int gems = engine::Random::Range(1, 4);
            for (int i = 0; i < gems; ++i) {
                // The drawn index has to stay below 3, the number of entries in kGemValues.
                const int value = kGemValues[engine::Random::Range(0, 3)];
                EnemyLinks::Drops().ThrowAutoGem(value, at, PileGemVelocity(), true, 1, true, true);
            }
        }
    }
    if (currentHealth != 0) {
        EnemyGearHooks::Get().heroHitEnemy(false);
        SpawnPages(1, false);
    }
    // Comes after the health drop, because SetSprites compares the new health with the thresholds.
    SetSprites();
    if (currentHealth == 0) {
        // Still true only for a treasure book: any other pile was already removed, with its gem,
        // earlier in this same hit.
        if (hasPagePile) RemovePile(false);
        if (Animated* heroAnim = hero.Anim()) heroAnim->SetState(Player::AIR, true);
        if (GroundDetection* ground = hero.Ground()) ground->m_Grounded = false;
        // Replaces the hero's velocity outright, so sideways speed is lost and he goes straight
        // up.
        if (engine::Rigidbody* body = hero.Body()) body->SetVelocity(engine::Vec2{0.0f, 400.0f});
        SpawnPages(engine::Random::Range(2, 4), true);
        Die();
    }
}

// Swaps in worn frames on the hit that brings health exactly to a threshold; at any other value
// the present frames stay. The animator's own records are overwritten, and only for "idle" and
// "snap".
void MagicBookSnaptrap::SetSprites()
{
    if (!anim) return;
    const std::vector<engine::SpritePtr>* idle = nullptr;
    const std::vector<engine::SpritePtr>* snap = nullptr;
    if (currentHealth == healthThreshold_B) {
        idle = &sprites_idle_B;
        snap = &sprites_snap_B;
    } else if (currentHealth == healthThreshold_C) {
        idle = &sprites_idle_C;
        snap = &sprites_snap_C;
    } else {
        return;
    }
    for (auto [clip, frames] : {std::pair{"idle", idle}, std::pair{"snap", snap}}) {
        Animated::ANIMATION* record = anim->GetAnimation(clip);
        if (!record) continue;
        // Stops at the shorter list, so a worn set with fewer frames leaves the remaining old ones
        // in place.
        for (size_t i = 0; i < frames->size() && i < record->sprites.size(); ++i) record->sprites[i] = (*frames)[i];
    }
}

// Scatters the pages up to 20 to either side of the book. A pool that has none left just means
// fewer pages, as the result is not used.
void MagicBookSnaptrap::SpawnPages(int number, bool spray)
{
    for (int i = 0; i < number; ++i) {
        const engine::Vec3 at = GetObject().Position() + engine::Vec3{engine::Random::Range(-20.0f, 20.0f), 0.0f, 0.0f};
        MagicBookPage::SpawnFromPool(MagicBookPage::kBookPage, at, spray, false, 1.0f);
    }
}

// Clears the request before anything can fail, so a book without a summon object does not retry on
// every idle call; the next StopSnap may ask again. isSpawningEnemy then blocks snapping until
// SpawnSpecialEditionEnemy clears it.
void MagicBookSnaptrap::PlaySummonEffect()
{
    spawnSpecialEditionObject = false;
    if (CurrentSpawnedObject.Get()) return;
    BookSummon* summon = bookSummon ? bookSummon->GetComponent<BookSummon>() : nullptr;
    if (!summon) return;
    summon->Init(*this);
    summon->PlaySummon();
    isSpawningEnemy = true;
}

// Called from a frame of the summon clip. Each way out must clear isSpawningEnemy, or ChooseAction
// would never let the book snap again.
void MagicBookSnaptrap::SpawnSpecialEditionEnemy()
{
    Sound("book summon", 0.67f);
    const engine::Vec3 body = book ? book->Position() : GetObject().Position();
    std::string name;
    engine::Vec3 at = body + engine::Vec3{0.0f, -4.0f, 0.0f};
    switch (edition) {
    case EDITION::BOOK_OF_FIRE: name = bookOfFireGlubbPrefab; break;
    case EDITION::BOOK_OF_CHEESE: {
        // Only draws of 0 and 1 give the special rats; the rest give a plain one. Rats start 20
        // above the body, the other summons 4 below it.
        const int r = engine::Random::Range(0, 20);
        name = r == 0 ? "FlyingRat_with_bomb" : r == 1 ? "FlyingRat_with_ridur" : "FlyingRat";
        at = body + engine::Vec3{0.0f, 20.0f, 0.0f};
        break;
    }
    case EDITION::BOOK_OF_DEATH: name = m_MovesOnCircle ? bookOfDeathSkeletonPrefab : "Skeleton"; break;
    default: break;
    }
    // Also catches editions that summon nothing, whose name stays empty. The error is logged once
    // per book, not on every attempt.
    if (name.empty() || !engine::Templates::Has(name)) {
        if (!m_SaidNoSummon) {
            engine::Log::Error("magic book '" + GetObject().Name() + "': summon template '" + name +
                               "' is not registered; it summons nothing");
            m_SaidNoSummon = true;
        }
        isSpawningEnemy = false;
        return;
    }
    engine::SceneObject& spawned = engine::Templates::Instantiate(name, at);
    Enemy* enemy = spawned.GetComponent<Enemy>();
    if (enemy) {
        enemy->Init(curLevel, false);
        enemy->GetSpawned(0);
    }
    // The level becomes the parent rather than the book, so the enemy is not carried along by the
    // book's movement.
    if (curLevel) spawned.SetParent(&curLevel->GetObject(), true);
    if (edition == EDITION::BOOK_OF_FIRE && m_MovesOnCircle) {
        if (Glubb* glubb = spawned.GetComponent<Glubb>()) glubb->OnSpawnFromBookOfFireMovingOnCircle();
    } else if (edition == EDITION::BOOK_OF_CHEESE) {
        if (FlyingRat* rat = spawned.GetComponent<FlyingRat>()) rat->m_FromBookOfCheese = true;
    } else if (edition == EDITION::BOOK_OF_DEATH) {
        if (Skeleton* skeleton = spawned.GetComponent<Skeleton>()) {
            skeleton->m_BookOfDeathDelayTimer = 50.0f;
            skeleton->m_FromBookOfDeath = true;
        }
    }
    // Skeletons and rats come out facing the hero nearest to the book.
    if (enemy && (edition == EDITION::BOOK_OF_DEATH || edition == EDITION::BOOK_OF_CHEESE)) {
        if (StageController* stage = StageController::Instance()) {
            if (const Player* hero = stage->GetNearestPlayer(body.x, body.y)) {
                // Flip gets true when the hero is to the right of the enemy. The nearest hero is
                // chosen from the book's position, but the side is judged from the enemy's.
                enemy->Flip(spawned.Position().x < hero->GetObject().Position().x);
            }
        }
    }
    CurrentSpawnedObject = &spawned;
    isSpawningEnemy = false;
}

// Called before each summon, but binds the callbacks only the first time, so repeated summons do
// not add them again. The effect stays tied to that first book.
void BookSummon::Init(MagicBookSnaptrap& book)
{
    if (initialised) return;
    magicBookSnaptrap = &book;
    initialised = true;
    if (!anim) return;
    engine::Handle<BookSummon> self(this);
    anim->SetAnimFrameDelegate("summon", MagicBookSnaptrap::kSummonFrame, [self] {
        // Both the effect and its book are looked up through handles, so either may be gone when
        // the frame is reached.
        BookSummon* s = self.Get();
        if (MagicBookSnaptrap* b = s ? s->magicBookSnaptrap.Get() : nullptr) b->SpawnSpecialEditionEnemy();
    });
    anim->SetEndOfAnimDelegate("summon", [self] {
        if (BookSummon* s = self.Get()) s->GetObject().SetActive(false);
    });
}

// Activates the object before playing, since the end callback from Init switches it off after each
// run.
void BookSummon::PlaySummon()
{
    GetObject().SetActive(true);
    if (anim) anim->PlayAnimation("summon", true);
    Sound("book summon tele", 0.62f);
}

// Bopping a closed book forces it open early: StopSnap also turns off the bop target and, through
// Idle, the teeth. Hits without a player are ignored, and the book loses no health here.
void OpenMagicBookOnBop::OnPlayerHit(const Destructible::HitData& data)
{
    MagicBookSnaptrap* book = magicBook.Get();
    if (!data.player || !book) return;
    CameraShake(4.0f, 4.0f);
    Sound("enemy_bopped", 0.7f);
    book->flashWhiteCor = book->Run(book->FlashWhite());
    book->StopSnap();
}
