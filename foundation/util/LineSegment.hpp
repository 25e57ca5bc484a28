#pragma once
// A fixed 2D segment (kept in 3D) with an intersection test in the x-y plane.
#include "engine/core/Math.hpp"

class LineSegment {
public:
    LineSegment(engine::Vec3 start, engine::Vec3 end);

    engine::Vec3 Start() const { return m_Start; }
    // Unit direction, or zero for a segment shorter than 0.00001.
    engine::Vec3 Directon() const { return m_Direction; }
    engine::Vec3 End() const { return m_End; }
    engine::Vec3 Displacement() const { return m_Displacement; }

    // End points count; parallel and collinear segments never intersect. intersection is zero on false.
    bool Intersects(const LineSegment& otherLine, engine::Vec3& intersection) const;
    engine::Vec3 GetCentre() const;
    // Editor drawing only; nothing in a running game.
    void DrawLineWithGizmos(engine::Color /*color*/) const {}

private:
    engine::Vec3 m_Start;
    engine::Vec3 m_End;
    engine::Vec3 m_Displacement;
    engine::Vec3 m_Direction;
};
