/*
 * Moves a character back and forth at random around its start, or along a looping list of path
 * points. One of the two InitWalking methods picks the mode and the starting direction, and
 * OnFixedUpdate then does one step at a time. On a path, the current and next index name the
 * segment being walked, and the direction must be recomputed whenever they change.
 */
#include "hub/characters/NPCWalkingVariations.hpp"

#include <cmath>

#include "engine/core/Random.hpp"
#include "hub/characters/NPC.hpp"

namespace {
// Two path points closer than this give no direction to walk in.
constexpr float kMinPathStep = 0.00001f;
}

void NPCWalkingVariations::Init(NPC* npc, float walkSpeed)
{
    m_Npc = npc;
    WalkSpeed = walkSpeed;
}

void NPCWalkingVariations::InitWalkingRandomly(int turnFrames, float turnChance, float randomLimitLeft, float randomLimitRight)
{
    m_TurnFrames = turnFrames;
    m_TurnChance = turnChance;
    m_RandomLimitLeft = randomLimitLeft;
    m_RandomLimitRight = randomLimitRight;
    m_Mode = MODE::RANDOM;
    m_DirX = engine::Random::Range(0, 2) == 0 ? 1 : -1;
    // Both limits are distances from this x, so moving the object later does not move its range.
    m_StartX = GetObject().Position().x;
}

void NPCWalkingVariations::InitWalkingOnPath(std::vector<engine::Handle<engine::SceneObject>> path)
{
    m_Path = std::move(path);
    // Must come before FaceAlongPath, which reads both indices set here.
    SetCurrentPathIndex(0);
    m_Mode = MODE::PATH;
    m_StartX = Point(m_CurrentPathIndex).x;
    FaceAlongPath();
}

int NPCWalkingVariations::Wrap(int index) const
{
    const int count = static_cast<int>(m_Path.size());
    if (count == 0) return 0;
    // The remainder keeps the sign of index in C++, so with 4 points -1 stays -1 and is raised to
    // 3, while 4 becomes 0.
    const int r = index % count;
    return r < 0 ? r + count : r;
}

engine::Vec3 NPCWalkingVariations::Point(int index) const
{
    // A missing point stands for the walker's own position.
    if (index < 0 || index >= static_cast<int>(m_Path.size())) return GetObject().Position();
    engine::SceneObject* point = m_Path[static_cast<size_t>(index)].Get();
    return point ? point->Position() : GetObject().Position();
}

void NPCWalkingVariations::SetCurrentPathIndex(int index)
{
    m_CurrentPathIndex = Wrap(index);
    if (UsePathPointsRandomly) {
        int next = engine::Random::Range(0, static_cast<int>(m_Path.size()));
        // Drawing the current point again would give a segment of no length, so a neighbour is
        // taken instead; from point 0 of 4 that is 1 or, wrapped, 3.
        if (next == m_CurrentPathIndex) next += engine::Random::Range(0, 2) == 0 ? 1 : -1;
        m_NextPathIndex = Wrap(next);
    } else {
        m_NextPathIndex = Wrap(m_CurrentPathIndex + 1);
    }
}

void NPCWalkingVariations::FaceAlongPath()
{
    m_DirX = Point(m_NextPathIndex).x >= Point(m_CurrentPathIndex).x ? 1 : -1;
}

void NPCWalkingVariations::OnFixedUpdate()
{
    if (!m_IsWalking) return;
    // A timer of 3 skips three whole steps, animation included.
    if (m_PauseAtPointTimerFrames >= 1) {
        --m_PauseAtPointTimerFrames;
        return;
    }
    engine::SceneObject& self = GetObject();
    engine::Vec3 p = self.Position();
    if (m_Mode == MODE::PATH && AllowVerticalPathMovement) {
        const engine::Vec3 from = Point(m_CurrentPathIndex);
        const engine::Vec3 to = Point(m_NextPathIndex);
        const float dx = to.x - from.x;
        const float dy = to.y - from.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // Avoids dividing by a length near zero. Otherwise the step is WalkSpeed along the
        // segment: from (0, 0) to (3, 4) at 0.5 it adds 0.3 and 0.4.
        if (length >= kMinPathStep) {
            p.x += WalkSpeed * dx / length;
            p.y += WalkSpeed * dy / length;
        }
    } else {
        p.x += WalkSpeed * static_cast<float>(m_DirX);
    }
    self.SetPosition(p);
    if (m_Npc) {
        m_Npc->Flip(m_DirX > 0, false);
        if (ManageAnimation) m_Npc->PlayAnimation(NPC::kWalkAnim);
    }

    if (m_Mode == MODE::PATH) {
        const float targetX = Point(m_NextPathIndex).x;
        // Arrival is judged by x alone, even when the walker also moves vertically.
        const bool passed = m_DirX > 0 ? p.x > targetX : p.x < targetX;
        if (passed) {
            SetCurrentPathIndex(m_NextPathIndex);
            FaceAlongPath();
            if (PauseAtPoint) m_PauseAtPointTimerFrames = engine::Random::Range(PauseAtPointMinFrames, PauseAtPointMaxFrames);
            if (ManageAnimation && m_Npc) m_Npc->PlayAnimation(NPC::kIdleAnim);
        }
        return;
    }
    ++m_WalkingInSameDirectionTimerFrames;
    const float fromStart = p.x - m_StartX;
    // Tested only while heading outward, so a walker already coming back is not turned again.
    // Starting at 10 with a left limit of 3, it turns below 7.
    const bool beyondLeft = m_DirX < 0 && fromStart < -m_RandomLimitLeft;
    const bool beyondRight = m_DirX > 0 && fromStart > m_RandomLimitRight;
    if (beyondLeft || beyondRight) {
        m_DirX = -m_DirX;
        // Once m_TurnFrames steps have gone one way, each further step has m_TurnChance percent
        // odds of turning.
        m_WalkingInSameDirectionTimerFrames = 0;
    } else if (m_WalkingInSameDirectionTimerFrames >= m_TurnFrames &&
               engine::Random::Range(0.0f, 100.0f) < m_TurnChance) {
        m_DirX = -m_DirX;
        m_WalkingInSameDirectionTimerFrames = 0;
    }
}
