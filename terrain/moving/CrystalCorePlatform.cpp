/*
 * Runs each platform through three states over fixed steps: bobbing at home, sinking under the
 * hero and gliding back. The first crystal to update in a step gathers what the hero's ground
 * points touch into static state. The others reuse it, so they decide on the same contacts even
 * after some have moved. UpdateMovement reads that state, which is why UpdateCollisions runs
 * before it, and ends by handing the step's displacement to MovingProperty.
 */
#include "terrain/moving/CrystalCorePlatform.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "terrain/moving/MovingHeroLink.hpp"
#include "terrain/moving/MovingProperty.hpp"

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kStep = 0.02f;             // seconds a fixed step stands for
constexpr float kContactRadius = 1.0f;
constexpr float kHomeDistance = 0.2f;
constexpr float kBottomDistance = 1.0f;
constexpr float kAboveMargin = 10.0f;
constexpr int kMoveDownBuffer = 3;
constexpr int kRidingRestFrames = 3;
constexpr std::string_view kTemplateName = "Crystal_core_platform";
constexpr std::string_view kFlashOn = "flash on";
constexpr std::string_view kFlashOff = "flash off";
constexpr std::string_view kIdle = "idle";
constexpr std::string_view kClipPrefix = "crystal core platform ";
constexpr engine::Vec2 kCrystalSize{32.0f, 12.0f};

float Length(engine::Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// Returns a displacement, not a position. The clamp keeps a step from passing the target. A fixed
// share of the remaining way shrinks as the target nears, so arrival is judged by kHomeDistance
// and kBottomDistance instead of equality.
engine::Vec3 Towards(engine::Vec3 from, engine::Vec3 to, float fraction)
{
    const float t = std::clamp(fraction, 0.0f, 1.0f);
    return (to - from) * t;
}

} // namespace

void CrystalCorePlatform::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        CrystalCorePlatform& crystal = root.AddComponent<CrystalCorePlatform>();
        crystal.m_Col = &root.AddComponent<engine::BoxCollider>();
        crystal.m_Col->SetSize(kCrystalSize);
        crystal.m_MovingProperty = &root.AddComponent<MovingProperty>();
        crystal.m_MovingProperty->m_UseMoveVector = true;
        crystal.m_Rend = &root.AddComponent<engine::SpriteRenderer>();
        crystal.m_Animated = &root.AddComponent<Animated>();
        // Clips are stored under their short names, because UpdateMovement plays and compares by
        // those: "crystal core platform idle" becomes "idle".
        for (std::string_view clip : {kIdle, kFlashOn, kFlashOff})
            crystal.m_Animated->AddAnimationFromLibrary(std::string(kClipPrefix) + std::string(clip)).name = std::string(clip);
    });
}

void CrystalCorePlatform::OnStart()
{
    m_StartPos = GetObject().Position();
    m_PosLast = m_StartPos;
    // Cosmetic: the bob phase is not part of any seeded draw order.
    static engine::SystemRandom cosmetic;
    // With the default frequency of 2, the start phase falls within the first half wave, so
    // neighbouring crystals bob out of step.
    m_BobOffset = static_cast<float>(cosmetic.NextDouble()) * kHalfPi;
    m_BobTimer = m_BobOffset;
    if (m_Rend) m_Rend->SetSortingOrder(m_LastSortingOrder);
    // Orders are handed out as 0, -1, down to -59 and then 0 again, so sixty crystals started in a
    // row get different ones.
    --m_LastSortingOrder;
    if (m_LastSortingOrder < kLowestSortingOrder) m_LastSortingOrder = 0;
}

void CrystalCorePlatform::OnFixedUpdate()
{
    UpdateCollisions();
    UpdateMovement();
}

bool CrystalCorePlatform::IsContacted() const
{
    return std::find(s_Contacts.crystals.begin(), s_Contacts.crystals.end(), this) != s_Contacts.crystals.end();
}

void CrystalCorePlatform::UpdateCollisions()
{
    const int64_t step = static_cast<int64_t>(engine::Time::FixedStepCount());
    if (m_LastFrameUpdateCollision == step) return;
    m_LastFrameUpdateCollision = step;
    // Cleared ahead of the early return below: without a hero the crystals see no contact and head
    // home.
    s_Contacts = {};
    m_IsPlayerOnCrystalAtBottom = false;
    m_IsPlayerOnNormalGround = false;
    m_MinContactedMoveVec = {};
    m_MinContactedHeight = 0.0f;

    const std::optional<MovingHeroLink::Hero> hero = MovingHeroLink::Current();
    engine::World* world = engine::World::Current();
    if (!hero || !world) return;
    engine::Physics& physics = engine::Physics::Of(*world);
    physics.SyncTransforms();   // crystals move by position: the queries must see where they are
    const engine::QueryFilter filter = engine::QueryFilter::Solid(engine::LayerMask(hero->groundLayers));
    for (engine::Vec2 point : hero->groundPoints) {
        for (engine::Collider* collider : physics.OverlapCircleAll(point, kContactRadius, filter)) {
            // Several ground points can hit one collider. Listing it once matters to
            // UpdateMovement, which tests for exactly one crystal at the bottom.
            if (std::find(s_Contacts.colliders.begin(), s_Contacts.colliders.end(), collider) != s_Contacts.colliders.end()) {
                continue;
            }
            s_Contacts.colliders.push_back(collider);
            CrystalCorePlatform* crystal = collider->GetObject().GetComponent<CrystalCorePlatform>();
            if (!crystal) {
                m_IsPlayerOnNormalGround = true;
                continue;
            }
            s_Contacts.crystals.push_back(crystal);
            if (crystal->m_IsAtBottom) {
                s_Contacts.crystalsAtBottom.push_back(crystal);
                m_IsPlayerOnCrystalAtBottom = true;
            }
        }
    }
    // The first crystal sets the value outright. Bottoms below zero would otherwise lose to the
    // starting 0, and the zero vector would win as the shortest move in the second loop.
    bool first = true;
    for (const CrystalCorePlatform* crystal : s_Contacts.crystals) {
        const float bottom = crystal->m_StartPos.y - crystal->m_SinkDistance;
        // Keeps the highest of the bottoms. For crystals starting at 0 and 20 with a sink distance
        // of 96, the bottoms are -96 and -76, and -76 is kept.
        m_MinContactedHeight = first ? bottom : std::max(m_MinContactedHeight, bottom);
        first = false;
    }
    first = true;
    // Needs the finished m_MinContactedHeight, so it cannot be merged with the loop above. The
    // shortest move becomes the common one, which keeps the touched crystals level with each other
    // as they sink.
    for (CrystalCorePlatform* crystal : s_Contacts.crystals) {
        crystal->UpdateDownMoveVectorThisFrame();
        if (first || Length(crystal->m_CurDownMoveVector) < Length(m_MinContactedMoveVec)) {
            m_MinContactedMoveVec = crystal->m_CurDownMoveVector;
        }
        first = false;
    }
}

void CrystalCorePlatform::UpdateDownMoveVectorThisFrame()
{
    const engine::Vec3 p = GetObject().Position();
    // A crystal at or below the highest bottom gets a zero move. Being the shortest, it stops the
    // whole touched group.
    if (m_MinContactedHeight >= p.y) {
        m_CurDownMoveVector = {};
        return;
    }
    const engine::Vec3 deepest = m_StartPos + engine::Vec3{0.0f, -m_SinkDistance, 0.0f};
    // At the default speed this is 2 * 0.02 = 4% of the remaining way: 3.84 units on the first
    // step from home, then less and less.
    m_CurDownMoveVector = Towards(p, deepest, m_SinkSpeed * kStep);
}

bool CrystalCorePlatform::IsPlayerAbove(float heroX) const
{
    if (!m_Col) return false;
    const engine::Rect b = m_Col->Bounds();
    // The margin widens the span on both sides: a crystal covering x 100 to 132 accepts a hero
    // from 90 to 142.
    return heroX >= b.x - kAboveMargin && heroX <= b.x + b.width + kAboveMargin;
}

void CrystalCorePlatform::UpdateMovement()
{
    engine::SceneObject& object = GetObject();
    const std::optional<MovingHeroLink::Hero> hero = MovingHeroLink::Current();
    const bool above = hero && IsPlayerAbove(hero->position.x);
    // Keeps a crystal ridden after the hero's ground points have passed to a neighbour, as long as
    // he is still over it. The count also runs for a crystal he touches, from the second step on.
    if (m_IsPlayerOnTopLast && !s_Contacts.crystals.empty() && above) {
        ++m_PlayerRidingAdjacentCrystalTimer;
    } else {
        m_PlayerRidingAdjacentCrystalTimer = 0;
    }
    m_IsPlayerOnTop = IsContacted() || m_PlayerRidingAdjacentCrystalTimer > 0;
    --m_ShouldMoveDownBuffer;

    engine::Vec3 p = object.Position();
    if (!m_IsPlayerOnTop) {
        m_ShouldMoveDownBuffer = 0;
        m_IsAtBottom = false;
        // Bobbing sets an absolute position around the start, so it cannot drift. On arrival the
        // timer restarts at 0, where the sine is 0, and the crystal moves on from home without a
        // large jump.
        if (Length(p - m_StartPos) <= kHomeDistance || m_Bobbing) {
            if (!m_Bobbing) m_BobTimer = 0.0f;
            m_Bobbing = true;
            m_BobTimer += kStep;
            p = m_StartPos + engine::Vec3{0.0f, m_BobbingMagnitude * std::sin(m_BobTimer * m_BobbinbFrequency), 0.0f};
        } else {
            p = p + Towards(p, m_StartPos, m_ResetSpeed * kStep);
        }
        object.SetPosition(p);
    } else {
        m_IsAtBottom = false;
        // Ground or another crystal at its bottom holds the hero up, so sinking has to stop. A
        // crystal that is the only one at the bottom does not block itself.
        const bool blocked = m_IsPlayerOnNormalGround ||
                             (m_IsPlayerOnCrystalAtBottom &&
                              !(s_Contacts.crystalsAtBottom.size() == 1 && s_Contacts.crystalsAtBottom[0] == this));
        bool sink = true;
        if (blocked) {
            // The buffer is set to 3 on an unblocked step and drops by one per step, so a newly
            // blocked crystal may still sink for two steps (2, then 1).
            sink = m_ShouldMoveDownBuffer >= 1;
        } else {
            m_ShouldMoveDownBuffer = kMoveDownBuffer;
        }
        // The counter reads 0 on the first step with the hero on top, then 1 and 2, when the
        // crystal rests; from 3 on it sinks again.
        if (sink && (m_PlayerRidingAdjacentCrystalTimer == 0 || m_PlayerRidingAdjacentCrystalTimer >= kRidingRestFrames)) {
            m_Bobbing = false;
            p = p + (s_Contacts.crystals.empty() ? m_CurDownMoveVector : m_MinContactedMoveVec);
            object.SetPosition(p);
            const engine::Vec3 deepest = m_StartPos + engine::Vec3{0.0f, -m_SinkDistance, 0.0f};
            if (Length(p - deepest) <= kBottomDistance) m_IsAtBottom = true;
        }
    }

    // Measured from the final position, so bobbing, sinking and gliding reach the riders alike.
    // m_PosLast must be updated after this.
    if (m_MovingProperty) m_MovingProperty->m_Move = object.Position() - m_PosLast;
    if (m_Animated) {
        if (m_IsPlayerOnTop) {
            if (m_Animated->HasAnimation(kFlashOn)) m_Animated->PlayAnimation(kFlashOn);
        } else if (m_Animated->GetCurrentAnimation() != kIdle && m_Animated->HasAnimation(kFlashOff)) {
            m_Animated->PlayAnimation(kFlashOff);
        }
    }
    m_PosLast = object.Position();
    m_IsPlayerOnTopLast = m_IsPlayerOnTop;
}
