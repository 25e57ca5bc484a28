/*
 * Works out an object's movement for one fixed step; GetMovement takes the first source that
 * applies, in the order level not ready, shake, explicit vector, direction and speed.
 */
#include "terrain/moving/MovingProperty.hpp"

#include "terrain/moving/IMovingLevel.hpp"

Int2 MovingProperty::GridStep(DIRECTION direction)
{
    switch (direction) {
    case DIRECTION::UP: return {0, -1};
    case DIRECTION::DOWN: return {0, 1};
    case DIRECTION::LEFT: return {-1, 0};
    case DIRECTION::RIGHT: return {1, 0};
    case DIRECTION::NONE: break;
    }
    return {};
}

void MovingProperty::OnStart()
{
    // A level assigned before the start is kept.
    if (!m_Level) m_Level = IMovingLevel::Of(GetObject());
}

void MovingProperty::Init(int rotation)
{
    if (rotation == 180 || rotation == -180) m_DetectedByGroundDetection = false;
}

engine::Vec3 MovingProperty::GetMovement() const
{
    if (m_Level && !m_Level->IsReadyToMove()) return {};
    if (m_Shaking) return m_ShakeOffset;
    if (m_UseMoveVector) return m_Move;
    const float v = m_CurrentSpeed;
    switch (m_Direction) {
    // World y grows upward, so UP adds to y here although GridStep lowers the row for it.
    case DIRECTION::UP: return {0.0f, v, 0.0f};
    case DIRECTION::DOWN: return {0.0f, -v, 0.0f};
    case DIRECTION::LEFT: return {-v, 0.0f, 0.0f};
    case DIRECTION::RIGHT: return {v, 0.0f, 0.0f};
    case DIRECTION::NONE: break;
    }
    return {};
}
