/*
 * Precomputes a segment's displacement and unit direction once, then answers crossings by solving
 * for the fraction along each segment where the two lines meet.
 */
#include "foundation/util/LineSegment.hpp"

namespace {
constexpr float kMinLength = 0.00001f;
}

LineSegment::LineSegment(engine::Vec3 start, engine::Vec3 end) : m_Start(start), m_End(end), m_Displacement(end - start)
{
    const float length = m_Displacement.Length();
    m_Direction = length > kMinLength
                      ? engine::Vec3{m_Displacement.x / length, m_Displacement.y / length, m_Displacement.z / length}
                      : engine::Vec3{};
}

bool LineSegment::Intersects(const LineSegment& other, engine::Vec3& intersection) const
{
    intersection = {};
    const engine::Vec3& d = m_Displacement;
    const engine::Vec3& od = other.m_Displacement;
    // The cross product of the two displacements; zero means parallel, and returning here also
    // avoids dividing by it.
    const float denom = od.x * d.y - d.x * od.y;
    if (denom == 0.0f) return false;
    const float dx = m_Start.x - other.m_Start.x;
    const float dy = m_Start.y - other.m_Start.y;
    // s is the fraction along this segment and u along the other. (0,0)-(4,0) against
    // (1,-1)-(1,3): denom -16, s = -4 / -16 = 0.25, crossing at (1,0).
    const float s = (od.y * dx - od.x * dy) / denom;
    if (s > 1.0f) return false;
    const float u = (d.y * dx - d.x * dy) / denom;
    if (u < 0.0f || u > 1.0f || s < 0.0f) return false;
    intersection = m_Start + d * s;
    return true;
}

engine::Vec3 LineSegment::GetCentre() const
{
    return {(m_Start.x + m_End.x) / 2.0f, (m_Start.y + m_End.y) / 2.0f, (m_Start.z + m_End.z) / 2.0f};
}
