/*
 * Runs the falling book as a small state machine: ChooseAction turns curState into a handler, and
 * each handler sets up its state on its first call and then works step by step. The handlers call
 * one another directly, Telegraph into Fall, Fall into Return and Return into Idle, so a change of
 * state takes effect in the same step. The shudder flag of the base class times the two pauses,
 * while the frames of the snap clip time the bite and the drop. Home, either the start position or
 * the circle node, is where the book watches for the hero.
 */
#include "enemies/air/books/MagicBookFalling.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "enemies/air/books/MagicBookPage.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/Vazovi.hpp"
#include "stage/StageController.hpp"

namespace {
float Step() { return static_cast<float>(engine::Time::FixedDeltaTime()); }

void Sound(std::string_view key, float volume)
{
    SoundManager::Play(key, volume);
}

void CameraShake(float x, float y)
{
    StageController* stage = StageController::Instance();
    if (stage && stage->m_Camera) stage->m_Camera->ScreenShake(x, y, 1.3f, 0.82f, 1.0f, false, true);
}

float Distance(engine::Vec3 a, engine::Vec3 b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}
} // namespace

engine::Vec3 MagicBookFalling::Home() const
{
    // A circle book whose node is gone falls back to the place where it was put.
    if (m_MovesOnCircle) {
        if (engine::SceneObject* node = TargetNode.Get()) return node->Position();
    }
    return startPosition;
}

void MagicBookFalling::Initialise(bool idle)
{
    MagicBook::Initialise(idle);
    // Frame events add up on the animator: every reset would double them, so they go on once.
    if (anim && !m_FrameEventsSet) {
        m_FrameEventsSet = true;
        // The delegates hold a handle instead of this, so a frame event that comes after the book
        // is gone does nothing.
        engine::Handle<MagicBookFalling> self(this);
        anim->SetAnimFrameDelegate("appear", 2, [self] {
            if (MagicBookFalling* b = self.Get(); b && b->IsFallingBookOnscreen(48.0f)) Sound("book appear", 0.75f);
        });
        anim->SetAnimFrameDelegate("appear", 5, [self] {
            // Gives back the platform that Fall and Return switched off, so the hero can't stand
            // on the book until it has mostly reappeared.
            if (MagicBookFalling* b = self.Get(); b && b->bookCollider) b->bookCollider->SetEnabled(true);
        });
        anim->SetAnimFrameDelegate("snap", 1, [self] {
            // The bite hurts from frame 1 of the snap; Fall switches the hitbox off again from
            // frame 3.
            if (MagicBookFalling* b = self.Get(); b && b->hitbox) b->hitbox->SetEnabled(true);
        });
        anim->SetAnimFrameDelegate("snap", 2, [] {
            CameraShake(3.0f, 0.0f);
            Sound("book snap down", 0.85f);
        });
    }
    if (fallingBookCollider) fallingBookCollider->SetEnabled(false);
    if (anim) anim->PlayAnimation("idle");
    curState = STATE::IDLING;
}

bool MagicBookFalling::IsPlayerUnderBook() const
{
    const Player* hero = StageController::CurrentHero();
    if (!hero) return false;
    const engine::Vec3 h = Home();
    const engine::Vec3 p = hero->GetObject().Position();
    // The box hangs from Home, not from the moving body. With Home at (100, 200) it covers x from
    // 75.7 to 124.3 and y from 68 to 208.
    return p.y >= h.y - underBookY && p.y <= h.y + kAboveBook && p.x >= h.x - underBookX && p.x <= h.x + underBookX;
}

bool MagicBookFalling::IsFallingBookOnscreen(float padding) const
{
    StageController* stage = StageController::Instance();
    const CameraController* camera = stage ? stage->m_Camera : nullptr;
    if (!camera) return false;
    const engine::Vec3 h = Home();
    // The padding adds to the shared margin of 32: the appear sound, with 48, still plays up to 80
    // units outside the screen, while a drop needs the book's home within 32.
    const float m = kVisibleMargin + padding;
    return h.x >= camera->GetScreenLeft() - m && h.x <= camera->GetScreenRight() + m &&
           h.y >= camera->GetScreenBottom() - m && h.y <= camera->GetScreenTop() + m;
}

std::function<void()> MagicBookFalling::ChooseAction()
{
    switch (curState) {
    case STATE::TELEGRAPHING: return [this] { Telegraph(); };
    case STATE::FALLING: return [this] { Fall(); };
    case STATE::RETURNING: return [this] { Return(); };
    case STATE::IDLING: break;
    }
    // A book that is still reappearing can't be set off by a hero waiting beneath it; it must
    // finish the clip first.
    if (anim && anim->GetCurrentAnimation() != ANIM_APPEAR && IsPlayerUnderBook() && IsFallingBookOnscreen(0.0f)) {
        return [this] { Telegraph(); };
    }
    return [this] { Idle(); };
}

void MagicBookFalling::Idle()
{
    if (curState != STATE::IDLING) {
        // Tells a circle book that it rides its node again, after Telegraph or Fall had taken it
        // off.
        IsMovingOnCircle = m_MovesOnCircle;
        curState = STATE::IDLING;
        timer_hover = 0.0f;
    }
    if (!m_MovesOnCircle) {
        Hover();
        return;
    }
    if (!anim || anim->GetCurrentAnimation() == ANIM_APPEAR) return;
    // On a circle the body bobs with the idle clip: down over 0.84 s, back up in the last 0.16 s.
    const int frame = anim->GetCurrentFrame();
    // Restarting the timer on frame 0 ties the bob to the clip, so the two can't drift apart over
    // many loops. At 0.42 s the body is halfway down, at height 2; at 0.92 s it is halfway up
    // again, also at 2.
    if (frame == 0) timer_hover = 0.0f;
    timer_hover += Step();
    if (!book) return;
    if (frame <= 4) {
        book->SetLocalPosition(engine::Vec3{0.0f, 4.0f * (1.0f - std::clamp(timer_hover / 0.84f, 0.0f, 1.0f)), 0.0f});
    } else if (frame == 5) {
        book->SetLocalPosition(engine::Vec3{0.0f, 4.0f * std::clamp((timer_hover - 0.84f) / 0.16f, 0.0f, 1.0f), 0.0f});
    }
}

void MagicBookFalling::Telegraph()
{
    if (curState != STATE::TELEGRAPHING) {
        StopHorizontalShudder();
        horizontalShudderCor = Run(HorizontalShudder(telegraphTime, false));
        IsMovingOnCircle = false;
        curState = STATE::TELEGRAPHING;
    }
    // This also runs on the step that starts the shudder, so the routine must have raised the flag
    // by the time Run returns, or the book would drop without warning.
    if (!isHorizontalShuddering) Fall();
}

void MagicBookFalling::Fall()
{
    // Reached from Telegraph when the shudder ends, or straight from a bop. The first call swaps
    // the standing collider for the falling one and starts the first snap, which is why
    // snapCounter begins at 1.
    if (curState != STATE::FALLING) {
        if (bookCollider) bookCollider->SetEnabled(false);
        if (fallingBookCollider) fallingBookCollider->SetEnabled(true);
        IsMovingOnCircle = false;
        if (anim) anim->PlayAnimation("snap");
        flashTelegraphCor = Run(FlashTelegraph());
        snapCounter = 1;
        timer_holdShut = 0;
        isShuddering = false;
        curState = STATE::FALLING;
    } else if (isShuddering) {
        // The last shudder is running; the book hangs still until it ends and then flies home.
        if (!isHorizontalShuddering) Return();
        return;
    }
    // Nothing moves or counts while the book opens again; the work goes on once the snap clip is
    // back.
    if (!anim || anim->GetCurrentAnimation() != "snap") return;
    const int f = anim->GetCurrentFrame();
    if (f >= 3 && hitbox) hitbox->SetEnabled(false);
    if (f == 2 || f == 3) {
        // The drop happens on frames 2 and 3 alone, at 3 * 200 = 600 units a second, and digs 16
        // units below the centre on each of those steps.
        GetObject().Translate(engine::Vec3{0.0f, -3.0f * fallSpeed * Step(), 0.0f});
        if (Vazovi* shovel = Vazovi::Instance(); shovel && curLevel) {
            shovel->Dig(GetObject().Position() + engine::Vec3{0.0f, -16.0f, 0.0f}, curLevel, 8.0f, false, false, 0);
        }
        return;
    }
    // Steps of the snap clip outside frames 2 and 3 count here, and the seventh one acts. Snaps 1
    // and 2 lead to a reopening, snap 3 to the shudder that makes the book vanish.
    if (++timer_holdShut < kHoldShutSteps) return;
    timer_holdShut = 0;
    if (snapCounter == kSnaps) {
        StopHorizontalShudder();
        horizontalShudderCor = Run(HorizontalShudder(telegraphTime, true));
        isShuddering = true;
    } else {
        anim->PlayAnimation("snap open");
        ++snapCounter;
    }
}

void MagicBookFalling::Return()
{
    if (curState != STATE::RETURNING) {
        lastTrailPosition = GetObject().Position();
        nextTrailDistance = engine::Random::Range(22.0f, 34.0f);
        // Both colliders stay off during the flight home, so the book can neither carry nor block
        // anything on the way.
        if (bookCollider) bookCollider->SetEnabled(false);
        if (fallingBookCollider) fallingBookCollider->SetEnabled(false);
        if (anim) anim->PlayAnimation("return");
        Sound("book disappear", 0.8f);
        curState = STATE::RETURNING;
    }
    engine::Vec3 target = NextHoverPos();
    float threshold = 1.0f;
    if (m_MovesOnCircle) {
        if (engine::SceneObject* node = TargetNode.Get()) target = node->Position();
        // A node keeps moving while the book chases it, so arrival is judged more loosely than at
        // a fixed place.
        threshold = 5.0f;
    }
    const engine::Vec3 here = GetObject().Position();
    const float distance = Distance(here, target);
    if (distance >= threshold) {
        const float frequency = std::fabs(here.x - target.x) > 32.0f ? 8.0f : 2.0f;
        // The path is built anew each step from where the book is now, so it follows a moving
        // target.
        const std::vector<engine::Vec2> path = GetPath(here.XY(), target.XY(), 0.0f, frequency);
        const engine::Vec2 next = GetPointAlongPath(path, returnSpeed * Step());
        GetObject().SetPosition(engine::Vec3{next.x, next.y, 0.0f});
        if (m_MovesOnCircle || distance > 8.0f) SpawnTrail();
        return;
    }
    if (m_MovesOnCircle) {
        if (!IsMovingOnCircle) {
            // Fall cleared IsMovingOnCircle, so the first arrival starts the count: 40 steps near
            // the node, leaving a trail, before the book reappears.
            timer_returnOnCircle = returnOnCircleTime;
            IsMovingOnCircle = true;
        }
        if (timer_returnOnCircle >= 1) {
            SpawnTrail();
            --timer_returnOnCircle;
            return;
        }
    }
    if (anim) anim->PlayAnimation(ANIM_APPEAR);
    if (spriteRenderer) spriteRenderer->SetEnabled(true);
    Idle();
}

// Samples the parabola y = a*x*x + b*x + c through both ends with its turning point at x = h.
// Weighting 0 puts h at the start; 0.5 must not be passed, since the divisor would be zero. From
// (0, 0) to (32, 64) with weighting 0 and frequency 8, a is 0.0625 and the points between are (8,
// 4), (16, 16) and (24, 36).
std::vector<engine::Vec2> MagicBookFalling::GetPath(engine::Vec2 start, engine::Vec2 end, float weighting, float frequency)
{
    std::vector<engine::Vec2> path{start};
    const float w = std::clamp(weighting, 0.0f, 1.0f);
    // A straight climb has no width to fit a curve to, so the end is nudged by 0.01; the path then
    // has just its two ends.
    const float e = start.x == end.x ? end.x + 0.01f : end.x;
    const float h = start.x + (e - start.x) * w;
    const float a = (start.y - end.y) / (start.x * start.x - e * e - 2.0f * h * (start.x - e));
    const float b = -2.0f * a * h;
    const float c = start.y - a * start.x * start.x - b * start.x;
    const float s = e - start.x >= 0.0f ? 1.0f : -1.0f;
    const float span = std::fabs(start.x - e);
    if (frequency > 0.0f && frequency < span) {
        for (float d = 0.0f; d <= span - frequency; d += frequency) {
            const float x = std::fabs(e - start.x) <= d ? e : start.x + s * d;
            path.push_back(engine::Vec2{x, a * x * x + b * x + c});
        }
    }
    path.push_back(end);
    return path;
}

// Walks the path segment by segment and stops at its end, so the caller can't overshoot. A
// distance of 10 along (0, 0), (6, 0), (6, 8) uses up 6 on the first segment and 4 on the second,
// giving (6, 4).
engine::Vec2 MagicBookFalling::GetPointAlongPath(const std::vector<engine::Vec2>& path, float distance)
{
    if (path.empty()) return {};
    engine::Vec2 p = path.front();
    for (size_t i = 1; i < path.size() && distance > 0.0f; ++i) {
        const engine::Vec2 d{path[i].x - path[i - 1].x, path[i].y - path[i - 1].y};
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        // GetPath's first sample repeats the start, and this keeps that empty segment from
        // dividing by zero.
        if (length >= 1e-5f) {
            const float move = std::min(distance, length);
            p = engine::Vec2{p.x + d.x / length * move, p.y + d.y / length * move};
        }
        distance -= length;
    }
    return p;
}

void MagicBookFalling::SpawnTrail()
{
    const engine::Vec3 here = GetObject().Position();
    // Marks are spaced by distance flown, with a new random gap after each, so they don't depend
    // on speed.
    if (Distance(here, lastTrailPosition) <= nextTrailDistance) return;
    const int k = engine::Random::Range(0, 4);
    if (ObjectPool* pool = ObjectPool::Instance()) {
        if (engine::SceneObject* trail = pool->Create(kTrail, 0, here)) trail->SetRotation(90.0f * static_cast<float>(k));
    }
    nextTrailDistance = engine::Random::Range(22.0f, 34.0f);
    lastTrailPosition = here;
}

void MagicBookFalling::OnPlayerHit(const Destructible::HitData&)
{
    if (m_IsPaused) return;
    EnemyGearHooks::Get().heroHitEnemy(false);
    Sound("enemy_bopped", 0.7f);
    CameraShake(3.0f, 3.0f);
    MagicBookSnaptrap::SpawnPilePages(GetObject(), 1, true, true, -16.0f, 1.0f, 20.0f);
    // A bop at rest skips the warning shudder. In other states it still shakes, sounds and throws
    // a page, but doesn't restart the fall.
    if (curState == STATE::IDLING) Fall();
}
