/*
 * Two separate squeeze tests that share one collision filter. Detect casts rays along the sides of
 * the object's box and reports the solid moving in, leaving the consequence to its caller. The
 * enemy test uses probe points instead, accepts only moving dirt as the crusher, and runs from the
 * fixed step, where a hit kills the target and then digs out the terrain around it. Both need
 * something on each of two opposite sides.
 */
#include "player/hero/sensing/CrushDetection.hpp"

#include "engine/core/Log.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "foundation/links/StageLink.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/hero/links/GroundLinks.hpp"
#include "player/hero/Vazovi.hpp"
#include "terrain/ITerrainLevel.hpp"

namespace {
// Rays start one unit inside the box's corners so the object's own walls do not count.
constexpr float kInset = 1.0f;
constexpr engine::Vec2 kCrushDigSize{22.0f, 30.0f};
constexpr float kCrushDigDrop = 6.0f;
constexpr int kCrushDigDust = 3;
constexpr uint32_t kAnyDiggableSet = 0;
constexpr std::string_view kDirtTag = "dirt";

using DIRECTION = MovingProperty::DIRECTION;

bool Moves(const engine::RayHit& hit, DIRECTION direction)
{
    // A solid without a MovingProperty counts as standing still, so it can be the wall but not the
    // crusher.
    const MovingProperty* moving = hit.object ? hit.object->GetComponent<MovingProperty>() : nullptr;
    return moving && moving->m_Direction == direction;
}
} // namespace

void CrushDetection::OnStart()
{
    // The frequency is the divisor of a modulo in OnFixedUpdate, so zero must not get through.
    if (m_DetectFrequency < 1) {
        engine::Log::Warning("CrushDetection for " + GetObject().Name() + ": m_DetectFrequency " +
                             std::to_string(m_DetectFrequency) + " is below 1; testing every step");
        m_DetectFrequency = 1;
    }
}

engine::QueryFilter CrushDetection::Filter() const
{
    // Without a ground detector, solids on every layer can crush.
    return m_GroundDetection ? m_GroundDetection->ContactFilter() : engine::QueryFilter::Solid(engine::LayerMask::Everything());
}

bool CrushDetection::DetectLeftRight(engine::SceneObject*& crushingObject) const
{
    const engine::Vec2 o = GetObject().Position2D();
    const engine::Physics& physics = engine::Physics::Get();
    const float length = m_Top + m_Bottom - 2.0f * kInset;
    // Each ray runs upward one unit outside its side of the box. With all four extents at 10, the
    // rays stand at x -11 and 11 and run from y -9 to 9, a length of 18.
    const auto left = physics.RayCast({o.x - m_Left - kInset, o.y - m_Bottom + kInset}, {0.0f, 1.0f}, length, Filter());
    const auto right = physics.RayCast({o.x + m_Right + kInset, o.y - m_Bottom + kInset}, {0.0f, 1.0f}, length, Filter());
    if (!left || !right) return false;
    if (Moves(*left, DIRECTION::RIGHT)) {
        crushingObject = left->object;
        return true;
    }
    if (Moves(*right, DIRECTION::LEFT)) {
        crushingObject = right->object;
        return true;
    }
    return false;
}

// The sideways test turned by a quarter: the rays run left to right, just above and just below the
// box.
bool CrushDetection::DetectUpDown(engine::SceneObject*& crushingObject) const
{
    const engine::Vec2 o = GetObject().Position2D();
    const engine::Physics& physics = engine::Physics::Get();
    const float length = m_Left + m_Right - 2.0f * kInset;
    const auto top = physics.RayCast({o.x - m_Left + kInset, o.y + m_Top + kInset}, {1.0f, 0.0f}, length, Filter());
    const auto bottom = physics.RayCast({o.x - m_Left + kInset, o.y - m_Bottom - kInset}, {1.0f, 0.0f}, length, Filter());
    if (!top || !bottom) return false;
    if (Moves(*top, DIRECTION::DOWN)) {
        crushingObject = top->object;
        return true;
    }
    if (Moves(*bottom, DIRECTION::UP)) {
        crushingObject = bottom->object;
        return true;
    }
    return false;
}

bool CrushDetection::Detect(engine::SceneObject*& crushingObject, SIDE side)
{
    // Cleared first, so the caller reads null whenever the answer is false. When both axes are
    // asked for, the sideways one is tried first and its crusher is reported.
    crushingObject = nullptr;
    if (side != SIDE::UP_DOWN && DetectLeftRight(crushingObject)) return true;
    if (side == SIDE::LEFT_RIGHT) return false;
    return DetectUpDown(crushingObject);
}

bool CrushDetection::EnemyIsCrushed() const
{
    const engine::Physics& physics = engine::Physics::Get();
    const engine::Vec2 o = GetObject().Position2D();
    const auto probe = [&](const std::optional<engine::Vec2>& point) -> engine::Collider* {
        // An unset point finds nothing, and since both sides of an axis must be hit, that axis
        // then cannot crush.
        return point ? physics.OverlapCircle(o + *point, GroundDetection::kProbeRadius, Filter()) : nullptr;
    };
    const auto dirtMoving = [](const engine::Collider* c, DIRECTION direction) {
        if (!c || !c->GetObject().CompareTag(kDirtTag)) return false;
        const MovingProperty* moving = c->GetObject().GetComponent<MovingProperty>();
        return moving && moving->m_Direction == direction;
    };
    const engine::Collider* left = probe(m_CrushDetectLeft);
    const engine::Collider* right = probe(m_CrushDetectRight);
    // Only the side moving in has to be dirt; the opposite one may be anything the filter accepts.
    if (left && right && (dirtMoving(left, DIRECTION::RIGHT) || dirtMoving(right, DIRECTION::LEFT))) return true;
    const engine::Collider* top = probe(m_CrushDetectTop);
    const engine::Collider* bottom = probe(m_CrushDetectBottom);
    return top && bottom && (dirtMoving(top, DIRECTION::DOWN) || dirtMoving(bottom, DIRECTION::UP));
}

void CrushDetection::OnFixedUpdate()
{
    if (!m_Enemy) return;
    ++m_CrushDetectionTimer;
    // With a frequency of 4, the test runs on the fourth step and the three between are skipped.
    if (m_CrushDetectionTimer % m_DetectFrequency != 0) return;
    if (!EnemyIsCrushed()) return;
    m_Enemy->DieFromCrush();
    const engine::Vec2 at = GetObject().Position2D() - engine::Vec2{0.0f, kCrushDigDrop};
    auto* level = dynamic_cast<ITerrainLevel*>(StageLink::LevelAtPosition(at));
    // The enemy dies either way; the dig is left out when there is no digging service or no
    // terrain level at that spot.
    if (Vazovi* service = Vazovi::Instance(); service && level) {
        service->Dig({at.x, at.y, 0.0f}, level, kCrushDigSize, false, kAnyDiggableSet, kCrushDigDust, nullptr, nullptr);
    }
    m_CrushDetectionTimer = 0;
}
