/*
 * Runs a floating book that the hero can land on: each fixed step performs the action picked by
 * ChooseAction or follows a circle node, then reports how far the book moved to its moving
 * property. Visual effects are routines, each paired with a Stop method that also restores what a
 * half-finished run would leave behind; Initialise calls several of these to return the book to
 * rest. Pausing freezes the step and most effects in place. Death runs from Die through the clip
 * and DeathEnd to DeathRoutine, which drops gems, leaves the level's list and destroys the object.
 * Books on a circle use their own reset and pause hooks.
 */
#include "enemies/air/books/MagicBook.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/RemoveOutOfScreen.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Reset.hpp"
#include "foundation/util/Utilities.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "terrain/moving/MovingProperty.hpp"

namespace {
constexpr float kTwoPi = 6.28318530718f;

float StepLength() { return static_cast<float>(engine::Time::FixedDeltaTime()); }

// The length is the time of the last key. An empty curve has length zero, so the timed loops that
// use it end at once.
float CurveLength(const AnimationCurve& curve)
{
    return curve.Length() > 0 ? curve.Keys().back().time : 0.0f;
}

void PoolEffect(std::string_view entry, engine::Vec3 at)
{
    if (ObjectPool* pool = ObjectPool::Instance()) pool->Create(entry, 0, at);
}

void SetEnabledIf(engine::Collider* collider, bool on)
{
    if (collider) collider->SetEnabled(on);
}
} // namespace

MagicBook::MagicBook() = default;

MagicBook::~MagicBook() = default;

void MagicBook::Init(const ObjectImporter::INIT_DATA& data)
{
    xT = data.xEditorTile;
    yT = data.yEditorTile;
    curLevel = data.level;
    if (curLevel) {
        curLevel->m_MagicBooks.emplace_back(this);
        m_LevelAlive = curLevel;
        const int width = std::max(1, curLevel->m_Width);
        // The phase depends on the column, so neighbouring books bob one after another: column 5
        // in a level 20 wide gives (1 - 0.25) * 2 pi, about 4.71. The minimum width of 1 prevents
        // a division by zero.
        hoverOffset = (1.0f - static_cast<float>(xT) / static_cast<float>(width)) * kTwoPi;
    }
    Initialise(true);
}

void MagicBook::OnStart()
{
    Run(RecordHoverCentre());
}

engine::Routine MagicBook::RecordHoverCentre()
{
    // The centre is taken some steps after the start, and Hover does nothing until then, so the
    // book is not pulled to an unset position.
    for (int i = 0; i < kHoverRecordSteps; ++i) co_await engine::NextFixedStep{};
    startPosition = GetObject().Position();
    // A flag, not a zero test: a book placed at the world's origin hovers too.
    m_HoverCentreRecorded = true;
}

engine::Vec3 MagicBook::BookWorldPosition() const
{
    return book ? book->Position() : GetObject().Position();
}

// Returns the book to rest without touching m_IsPaused, which the reactivation hooks clear. The
// Stop calls matter even when no effect runs, since they also put back offsets, tint, visibility
// and opacity.
void MagicBook::Initialise(bool idle)
{
    lastBookPosition = BookWorldPosition();
    if (book) book->SetLocalPosition(engine::Vec3{});
    if (spriteRenderer) {
        spriteRenderer->GetObject().SetLocalPosition(engine::Vec3{});
        spriteRenderer->SetEnabled(true);
    }
    SetEnabledIf(bookCollider, true);
    SetEnabledIf(hitbox, false);
    // The setting made by SetMovesOnCircle takes effect in the movement step only from here on.
    IsMovingOnCircle = m_MovesOnCircle;
    StopBounce();
    StopDisappear();
    StopHorizontalShudder();
    StopVerticalShudder();
    StopFadeIn();
    if (idle) {
        if (anim) anim->PlayAnimation("idle");
        SetTailOffset(0);
    }
    // A pile still lying on the book stays in view; an empty pile object stays hidden.
    if (pagePile) SetPagePileActive(hasPagePile);
    // The treasure edition always starts with its pile, even if it was hidden just above.
    if (edition == EDITION::BOOK_OF_TREASURE) AddPagePile(PILE_TYPE::TREASURE);
}

void MagicBook::OnFixedUpdate()
{
    if (m_IsPaused || IsDying()) return;
    // A negative timer means no hit effect. One started at 0 is white on steps 1 to 3, untinted on
    // 4 and 5, and ends at hitTime; a hitTime below 6 would still end on step 6, because the
    // earlier branches are tested first.
    if (hitTimer >= 0) {
        ++hitTimer;
        if (hitTimer >= 1 && hitTimer <= 3) {
            SetTintColor(engine::Color::White());
            SetTintIntensity(1.0f);
        } else if (hitTimer == 4 || hitTimer == 5) {
            SetTintIntensity(0.0f);
        } else if (hitTimer >= hitTime) {
            EndHitEffect();
        }
    }
    if (edition == EDITION::BOOK_OF_TREASURE) TreasureSparkles();
    // OnPlayerLand sets this to -10, so it takes ten steps without another landing call to reach 0
    // and allow a new wobble.
    ++playerNotOnPlatformTimer;
    if (std::function<void()> action = ChooseAction()) action();
    // The node's position is applied after the action, so it overrides any position the action
    // gave the object.
    if (IsMovingOnCircle) {
        if (engine::SceneObject* node = TargetNode.Get()) GetObject().SetPosition(node->Position());
    }
    const engine::Vec3 now = BookWorldPosition();
    if (movingProperty) {
        movingProperty->m_UseMoveVector = true;
        // The displacement is measured on the book node, so it includes the dip made by Bounce as
        // well as the movement of the whole object. The sprite's own shaking does not count.
        movingProperty->m_Move = now - lastBookPosition;
    }
    lastBookPosition = now;
}

void MagicBook::TreasureSparkles()
{
    StageController* stage = StageController::Instance();
    if (!anim || !stage) return;
    const int t = stage->Timer();
    const std::string current = anim->GetCurrentAnimation();
    const engine::Vec3 at = BookWorldPosition();
    if (current == "idle") {
        // The two rhythms share one condition, so a step where both match, such as 90, still makes
        // a single sparkle.
        if ((t % 45 == 0 && Utilities::GetRandomPercent(50)) || t % 30 == 0) {
            const int x = engine::Random::Range(-30, 30);
            const int y = engine::Random::Range(-20, -3);
            PoolEffect(kGoldSparkle, at + engine::Vec3{static_cast<float>(x), static_cast<float>(y), 0.0f});
        }
    } else if (current == "snap 2" && anim->AnimationTimerWithResetOnStart() > 20 && t % 30 == 0) {
        const int x = engine::Random::Range(-6, 6);
        const int y = engine::Random::Range(-4, 8);
        PoolEffect(kGoldSparkle, at + engine::Vec3{static_cast<float>(x), static_cast<float>(y), 0.0f});
    }
}

void MagicBook::EndHitEffect()
{
    hitTimer = -1;
    SetTintIntensity(0.0f);
}

// Computed from the fixed centre and the game time, not from the last position, so errors do not
// add up. hoverSpeed times the step length is the height of the swing: with a 0.02 second step, a
// hoverSpeed of 100 swings 2 units each way.
engine::Vec3 MagicBook::NextHoverPos() const
{
    const float t = static_cast<float>(engine::Time::GameTime());
    return startPosition + engine::Vec3{0.0f, std::sin(hoverFrequency * t + hoverOffset) * hoverSpeed * StepLength(), 0.0f};
}

void MagicBook::Hover()
{
    if (!m_HoverCentreRecorded) return;
    GetObject().SetPosition(NextHoverPos());
}

// The playing clip alone decides this, so it is false for a book without an animator.
bool MagicBook::IsDying()
{
    return anim && anim->GetCurrentAnimation() == "die";
}

// The view is widened by kVisibleMargin on all four sides. Without a stage or camera nothing
// counts as visible.
bool MagicBook::IsVisibleAt(engine::Vec3 p) const
{
    StageController* stage = StageController::Instance();
    const CameraController* camera = stage ? stage->m_Camera : nullptr;
    if (!camera) return false;
    return p.x >= camera->GetScreenLeft() - kVisibleMargin && p.x <= camera->GetScreenRight() + kVisibleMargin &&
           p.y >= camera->GetScreenBottom() - kVisibleMargin && p.y <= camera->GetScreenTop() + kVisibleMargin;
}

void MagicBook::SetMovesOnCircle(bool on)
{
    m_MovesOnCircle = on;
    // On a circle the node decides where the book is, so the Reset component must not move it back
    // to its starting place.
    if (::Reset* reset = GetObject().GetComponent<::Reset>()) reset->m_ResetPosition = !on;
}

void MagicBook::SetPaused(bool paused)
{
    m_IsPaused = paused;
    // The step that refreshes this value is skipped during a pause, so the last displacement would
    // otherwise stay in force while the book stands still.
    if (paused && movingProperty) movingProperty->m_Move = engine::Vec3{};
}

void MagicBook::OnPlayerLand()
{
    if (m_IsPaused || IsDying()) return;
    if (StageController* stage = StageController::Instance()) {
        const engine::Vec3 p = GetObject().Position();
        // A hero moving upwards is passing through or jumping off, which is not a landing.
        if (const Player* hero = stage->GetNearestPlayer(p.x, p.y); hero && hero->Velocity().y > 0.0f) return;
    }
    if (playerNotOnPlatformTimer >= 0 && wobblesOnPlayerLand && !isBouncing) {
        StopBounce();
        // The displacement of the last step picks the curve: a rising book wobbles differently
        // from one that is still or sinking.
        const bool up = movingProperty && movingProperty->m_Move.y > 0.0f;
        bounceCor = up ? Run(Bounce(wobbleCurve_up, bounceDist_up)) : Run(Bounce(wobbleCurve_down, bounceDist_down));
    }
    // Set on every accepted call, even without a wobble, so repeated calls from a hero who stays
    // on the book keep the timer below zero.
    playerNotOnPlatformTimer = -10;
}

// ---- effects ----

engine::Routine MagicBook::Bounce(AnimationCurve curve, float distance)
{
    // Blocks further wobbles until the routine ends or StopBounce clears the flag. A pause holds
    // the current offset, since neither the position nor the elapsed time advances.
    isBouncing = true;
    const float total = CurveLength(curve);
    float elapsed = 0.0f;
    while (elapsed < total) {
        if (!m_IsPaused) {
            if (book) book->SetLocalPosition(engine::Vec3{0.0f, -curve.Evaluate(elapsed) * distance, 0.0f});
            elapsed += StepLength();
        }
        co_await engine::NextFixedStep{};
    }
    // The last sample falls before the end of the curve, so the book is set exactly to its centre.
    if (book) book->SetLocalPosition(engine::Vec3{});
    isBouncing = false;
}

// A stopped routine never reaches its closing lines, so the centring and the flag are repeated
// here. Without that, a cut-off bounce would block all later ones.
void MagicBook::StopBounce()
{
    StopRoutine(bounceCor);
    bounceCor = {};
    if (book) book->SetLocalPosition(engine::Vec3{});
    isBouncing = false;
}

// Moves only the sprite, so the book node and the displacement taken from it stay as they are.
// Time advances per drawn frame here, unlike in Bounce, which uses fixed steps.
engine::Routine MagicBook::VerticalShudder(AnimationCurve curve, float distance)
{
    engine::SceneObject* sprite = spriteRenderer ? spriteRenderer->GetObjectPtr() : nullptr;
    // Capturing by reference works across the waits because the parameters and locals live in the
    // routine's own frame.
    auto place = [&](float at) {
        if (sprite) sprite->SetLocalPosition(engine::Vec3{0.0f, -curve.Evaluate(at) * distance, 0.0f});
    };
    const float total = CurveLength(curve);
    float elapsed = 0.0f;
    while (elapsed < total * 0.5f) {
        if (!m_IsPaused) {
            place(elapsed);
            elapsed += static_cast<float>(engine::Time::DeltaTime());
        }
        co_await engine::EndOfFrame{};
    }
    // The midpoint pose is shown whatever the frame rate, and held through a pause. With a curve
    // of 0.4 seconds and frames of 0.15, the poses are 0, 0.15, 0.2 and 0.3.
    place(total * 0.5f);
    do {
        co_await engine::EndOfFrame{};
    } while (m_IsPaused);
    while (elapsed < total) {
        if (!m_IsPaused) {
            place(elapsed);
            elapsed += static_cast<float>(engine::Time::DeltaTime());
        }
        co_await engine::EndOfFrame{};
    }
    if (sprite) sprite->SetLocalPosition(engine::Vec3{});
}

void MagicBook::StopVerticalShudder()
{
    StopRoutine(verticalShudderCor);
    verticalShudderCor = {};
    if (book) book->SetLocalPosition(engine::Vec3{});
}

engine::Routine MagicBook::HorizontalShudder(int duration, bool disappear)
{
    isHorizontalShuddering = true;
    if (spriteShake) spriteShake->StartShake(1.5f, 0.0f, true, 0.95f, 1.0f);
    for (int counted = 0; counted < duration;) {
        co_await engine::NextFixedStep{};
        // The duration counts only unpaused fixed steps.
        if (!m_IsPaused) ++counted;
    }
    if (spriteShake) spriteShake->StopShake();
    if (disappear) {
        StopRoutine(disappearCor);
        disappearCor = Run(Disappear(true, false, nullptr));
        // The wait keeps its own copy of the handle, so a later disappearance stored in
        // disappearCor does not prolong it.
        const engine::RoutineHandle waiting = disappearCor;
        co_await engine::WaitWhile([this, waiting] { return IsRunning(waiting); });
    }
    isHorizontalShuddering = false;
}

// A disappearance started by the shudder runs under its own handle and goes on after this call;
// StopDisappear ends it.
void MagicBook::StopHorizontalShudder()
{
    StopRoutine(horizontalShudderCor);
    horizontalShudderCor = {};
    if (spriteShake) spriteShake->StopShake();
    if (spriteRenderer) spriteRenderer->GetObject().SetLocalPosition(engine::Vec3{});
    isHorizontalShuddering = false;
}

// Flashes white for three fixed steps, then hides the sprite behind a puff and calls back two
// frames later. With interruptedByPause false it runs through a pause, which ResetOnCircle uses to
// move a book that is being put to rest.
engine::Routine MagicBook::Disappear(bool interruptedByPause, bool disableBookAfter, std::function<void()> callback)
{
    while (m_IsPaused && interruptedByPause) co_await engine::NextFixedStep{};
    SetTintColor(engine::Color::White());
    SetTintIntensity(1.0f);
    for (int i = 0; i < 3; ++i) co_await engine::NextFixedStep{};
    while (m_IsPaused && interruptedByPause) co_await engine::NextFixedStep{};
    SetTintIntensity(0.0f);
    if (spriteRenderer) spriteRenderer->SetEnabled(false);
    PoolEffect(kBookPuff, GetObject().Position() + engine::Vec3{0.0f, -8.0f, 0.0f});
    co_await engine::EndOfFrame{};
    co_await engine::EndOfFrame{};
    // The book is switched off before the callback so that the callback can switch it on again, as
    // SnapTo does.
    if (disableBookAfter && book) book->SetActive(false);
    if (callback) callback();
}

void MagicBook::StopDisappear()
{
    StopRoutine(disappearCor);
    disappearCor = {};
    SetTintColor(engine::Color::White());
    SetTintIntensity(0.0f);
    if (spriteRenderer) spriteRenderer->SetEnabled(true);
}

engine::Routine MagicBook::FadeIn()
{
    if (!spriteRenderer) co_return;
    spriteRenderer->SetEnabled(true);
    constexpr float kFade = 0.25f;
    float elapsed = 0.0f;
    auto alpha = [this](float a) {
        engine::Color c = spriteRenderer->GetColor();
        c.a = a;
        spriteRenderer->SetColor(c);
    };
    while (elapsed < kFade) {
        if (!m_IsPaused) {
            alpha(std::clamp(elapsed / kFade, 0.0f, 1.0f));
            elapsed += StepLength();
        }
        co_await engine::NextFixedStep{};
    }
    // The loop stops short of full opacity, so the final value is set here.
    alpha(1.0f);
}

void MagicBook::StopFadeIn()
{
    StopRoutine(fadeCor);
    fadeCor = {};
    if (!spriteRenderer) return;
    spriteRenderer->SetEnabled(true);
    engine::Color c = spriteRenderer->GetColor();
    c.a = 1.0f;
    spriteRenderer->SetColor(c);
}

engine::Routine MagicBook::FlashTelegraph()
{
    // The hit timer writes the same tint from the fixed step, so it is ended first or it would
    // overwrite the flash.
    EndHitEffect();
    SetTintColor(engine::Color{1.0f, 0.0f, 0.0f, 1.0f});
    SetTintIntensity(1.0f);
    co_await engine::NextFixedStep{};
    // An end of frame between two fixed steps makes sure that the colour is drawn at least once,
    // even when several fixed steps fall within one frame.
    co_await engine::EndOfFrame{};
    co_await engine::NextFixedStep{};
    SetTintColor(engine::Color::White());
    SetTintIntensity(1.0f);
    co_await engine::NextFixedStep{};
    co_await engine::EndOfFrame{};
    co_await engine::NextFixedStep{};
    SetTintIntensity(0.0f);
}

void MagicBook::StopFlashTelegraph()
{
    StopRoutine(flashTelegraphCor);
    flashTelegraphCor = {};
    SetTintColor(engine::Color::White());
    SetTintIntensity(0.0f);
}

engine::Routine MagicBook::FlashWhite()
{
    EndHitEffect();
    SetTintColor(engine::Color::White());
    SetTintIntensity(1.0f);
    co_await engine::NextFixedStep{};
    co_await engine::EndOfFrame{};
    co_await engine::NextFixedStep{};
    SetTintIntensity(0.0f);
}

void MagicBook::StopFlashWhite()
{
    StopRoutine(flashWhiteCor);
    flashWhiteCor = {};
    SetTintColor(engine::Color::White());
    SetTintIntensity(0.0f);
}

// The book, its pile and its tail are tinted together, and absent ones are skipped. The hit
// effect, the flashes and Disappear all write this tint, so the last writer wins.
void MagicBook::SetTintColor(engine::Color colour)
{
    for (engine::SpriteRenderer* r : {spriteRenderer, pagePileRenderer, bookOfCheeseTail}) {
        if (!r) continue;
        if (const engine::MaterialPtr& m = r->GetMaterial()) m->SetColor("_Color", colour);
    }
}

void MagicBook::SetTintIntensity(float intensity)
{
    for (engine::SpriteRenderer* r : {spriteRenderer, pagePileRenderer, bookOfCheeseTail}) {
        if (!r) continue;
        if (const engine::MaterialPtr& m = r->GetMaterial()) m->SetFloat("_Intensity", intensity);
    }
}

void MagicBook::SetTailOffset(int n)
{
    if (edition != EDITION::BOOK_OF_CHEESE || !bookOfCheeseTail) return;
    // The rest offset 0 puts the tail at -13, and the death offset 2 puts it at -11.
    bookOfCheeseTail->GetObject().SetLocalPosition(engine::Vec3{0.0f, static_cast<float>(n - 13), 0.0f});
}

// ---- page piles ----

void MagicBook::AddPagePile(PILE_TYPE type)
{
    // The treasure edition keeps its own pile and ignores requests for other kinds.
    if (edition == EDITION::BOOK_OF_TREASURE && type != PILE_TYPE::TREASURE) return;
    pileType = type;
    // This must be set before the call below, because SetPagePileActive shows nothing while the
    // flag is false.
    hasPagePile = true;
    SetPagePileActive(true);
    if (!pagePile) return;
    if (type == PILE_TYPE::TREASURE) {
        PlayTreasurePagePileAnim(1);
    } else {
        pagePile->PlayAnimation(type == PILE_TYPE::BLUE ? "blue" : "yellow", true);
    }
}

void MagicBook::SetPagePileActive(bool active)
{
    if (pagePile) pagePile->GetObject().SetActive(active && hasPagePile);
}

void MagicBook::PlayTreasurePagePileAnim(int n)
{
    if (pagePile) pagePile->PlayAnimation("treasure_" + std::to_string(n), true);
}

void MagicBook::SetPagePileYOffset(int y)
{
    if (pagePilePivot) pagePilePivot->SetLocalPosition(engine::Vec3{0.0f, static_cast<float>(y), 0.0f});
}

// ---- death ----

void MagicBook::Die()
{
    if (isDead) return;
    SetEnabledIf(bookCollider, false);
    SetEnabledIf(hitbox, false);
    // Without a death clip there is no end of animation to wait for, so the death goes straight
    // on.
    if (!anim || !anim->HasAnimation("die")) {
        SetTailOffset(2);
        if (bookOfFireParticles) bookOfFireParticles->GetObject().SetActive(false);
        DeathEnd();
        return;
    }
    // The delegate holds a handle instead of a bare pointer, so it does nothing if the book is
    // gone by the time it is called.
    engine::Handle<MagicBook> self(this);
    anim->SetEndOfAnimDelegate("die", [self] {
        if (MagicBook* b = self.Get()) b->DeathEnd();
    });
    anim->PlayAnimation("die", true);
    SetTailOffset(2);
    if (bookOfFireParticles) bookOfFireParticles->GetObject().SetActive(false);
}

void MagicBook::DeathEnd()
{
    if (isDead) return;
    // Set before the routine starts, so that a second call cannot drop the gems twice.
    isDead = true;
    Run(DeathRoutine());
}

void MagicBook::StopAllEffects()
{
    StopBounce();
    StopDisappear();
    StopHorizontalShudder();
    StopVerticalShudder();
    StopFadeIn();
}

void MagicBook::ThrowGem(int value, engine::Vec2 velocity, bool gravity)
{
    ++m_DeathGemsThrown;
    EnemyLinks::Drops().ThrowAutoGem(value, BookWorldPosition(), velocity, gravity, 5, true, true);
}

engine::Routine MagicBook::DeathRoutine()
{
    SetEnabledIf(bookCollider, false);
    SetEnabledIf(hitbox, false);
    SetEnabledIf(boppableCollider, false);
    // This has to come before the shake below, since stopping the horizontal shudder also stops
    // spriteShake.
    StopAllEffects();
    if (spriteShake) spriteShake->StartShake(1.5f, 1.5f, true, 1.6f, 1.0f);
    static constexpr int kTreasureValues[] = {1, 5, 10};
    float shake = 5.0f;
    if (edition == EDITION::BOOK_OF_TREASURE) {
        for (int i = 0; i < 10; ++i) {
            // The index relies on Range leaving out its upper bound, as the array has three
            // values.
            const int value = kTreasureValues[engine::Random::Range(0, 3)];
            const int vx = engine::Random::Range(-80, 80);
            const int vy = engine::Random::Range(80, 160);
            ThrowGem(value, engine::Vec2{static_cast<float>(vx), static_cast<float>(vy)}, true);
            co_await engine::WaitSeconds(0.1f);
        }
        co_await engine::WaitSeconds(0.3f);
        // The big gem follows about 1.3 seconds after the first small one: ten waits of 0.1 and
        // one of 0.3.
        ThrowGem(100, engine::Vec2{0.0f, 170.0f}, false);
        shake = 10.0f;
    } else {
        const int count = engine::Random::Range(4, 7);
        const int value = edition == EDITION::NORMAL ? 1 : 5;
        for (int i = 0; i < count; ++i) {
            const int vx = engine::Random::Range(-80, 80);
            const int vy = engine::Random::Range(80, 160);
            ThrowGem(value, engine::Vec2{static_cast<float>(vx), static_cast<float>(vy)}, true);
            co_await engine::WaitSeconds(0.1f);
        }
    }
    StageController* stage = StageController::Instance();
    if (stage && stage->m_Camera) stage->m_Camera->ScreenShake(shake, shake, 1.3f, 0.82f, 1.0f, false, true);
    EnemyGearHooks::Get().heroHitEnemy(true);
    PoolEffect(kDeathPuff, GetObject().Position());
    LeaveLevel();
    if (debris) {
        engine::SceneObject& remains = debris->GetObject();
        // The debris gets the book's parent so that it does not depend on the book, which is
        // destroyed below.
        remains.SetParent(GetObject().Parent(), true);
        remains.SetActive(true);
        const bool left = Utilities::GetRandomPercent(50);
        const int x = engine::Random::Range(80, 120);
        const int y = engine::Random::Range(330, 375);
        // One random side decides both the push and the flip, so the remains face the way they
        // fly.
        debris->AddForce(engine::Vec2{static_cast<float>(left ? -x : x), static_cast<float>(y)}, engine::ForceMode::IMPULSE);
        if (auto* sprite = remains.GetComponent<engine::SpriteRenderer>()) sprite->SetFlipX(left);
        if (auto* remover = remains.GetComponent<RemoveOutOfScreen>()) remover->SetEnabled(true);
    }
    SoundManager::Play(kDefeatSound, 1.0f);
    engine::Destroy(&GetObject());
}

void MagicBook::LeaveLevel()
{
    // Both DeathRoutine and OnDestroy come here, and only the first call does the work.
    if (m_LeftLevel) return;
    m_LeftLevel = true;
    // curLevel is a plain pointer, so the handle is asked first whether the level still exists; it
    // may be destroyed before the book.
    if (!m_LevelAlive.Get() || !curLevel) return;
    std::erase_if(curLevel->m_MagicBooks, [this](const engine::Handle<engine::Component>& h) { return h.Raw() == this; });
}

void MagicBook::OnDestroy()
{
    LeaveLevel();
}

// ---- level reset ----

void MagicBook::Reset()
{
    // Books on a circle ignore the ordinary reset, pause and resume hooks and answer to the circle
    // versions below.
    if (m_MovesOnCircle) return;
    spawnSpecialEditionObject = false;
    if (!IsDying()) Initialise(true);
}

void MagicBook::Deactivate()
{
    if (!m_MovesOnCircle && !IsDying()) SetPaused(true);
}

void MagicBook::Reactivate()
{
    if (!m_MovesOnCircle && !IsDying()) m_IsPaused = false;
}

// ---- circle hooks ----

void MagicBook::SnapTo(engine::Vec3 snapPosition)
{
    GetObject().SetPosition(snapPosition);
    const engine::Vec3 spriteAt = spriteRenderer ? spriteRenderer->GetObject().Position() : snapPosition;
    // Out of view the book can reappear at once. In view it stays as it is, and if hidden,
    // ReactivateOnCircle fades it in.
    if (!IsVisibleAt(spriteAt)) {
        if (spriteRenderer) spriteRenderer->SetEnabled(true);
        if (book) book->SetActive(true);
    }
}

void MagicBook::ResetOnCircle(engine::Vec3 snapPosition)
{
    spawnSpecialEditionObject = false;
    if (IsDying()) return;
    StageController* stage = StageController::Instance();
    if (stage && stage->m_CurrentLevel != curLevel) {
        const engine::Vec3 spriteAt = spriteRenderer ? spriteRenderer->GetObject().Position() : GetObject().Position();
        // This is where the sprite would land, keeping its offset from the object: a sprite at
        // height 105 on a book at 100 that snaps to 300 ends at 305.
        const engine::Vec3 moved = spriteAt + (snapPosition - GetObject().Position());
        const bool visible = IsVisibleAt(spriteAt) || IsVisibleAt(moved);
        if (visible && GetObject().ActiveInHierarchy()) {
            // Initialise must run before the disappearance starts, because it stops any that is
            // under way.
            Initialise(true);
            StopFadeIn();
            StopDisappear();
            engine::Handle<MagicBook> self(this);
            disappearCor = Run(Disappear(false, true, [self, snapPosition] {
                if (MagicBook* b = self.Get()) b->SnapTo(snapPosition);
            }));
            return;
        }
        SnapTo(snapPosition);
    }
    Initialise(true);
}

void MagicBook::DeactivateOnCircle()
{
    if (!IsDying()) SetPaused(true);
}

void MagicBook::ReactivateOnCircle()
{
    if (IsDying()) return;
    m_IsPaused = false;
    // While the book's own level is inactive, the pause is lifted but the book is not shown.
    if (curLevel && m_LevelAlive.Get() && !curLevel->GetObject().ActiveInHierarchy()) return;
    // Read before StopDisappear, which enables the sprite. Only a book that was hidden fades in;
    // one caught in mid-fade jumps to full opacity.
    const bool wasShown = spriteRenderer && spriteRenderer->IsEnabled();
    if (book) book->SetActive(true);
    StopDisappear();
    StopFadeIn();
    if (!wasShown) fadeCor = Run(FadeIn());
}
