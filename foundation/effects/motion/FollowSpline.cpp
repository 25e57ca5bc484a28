/*
 * Reads a point from the spline each update and adds it to the local position recorded at start.
 */
#include "foundation/effects/motion/FollowSpline.hpp"

#include "engine/core/Log.hpp"
#include "engine/render/SplinePath.hpp"

// Both ends stay fixed: at p 0.5, an easing of 1 gives 0.75 and -1 gives 0.25.
float FollowSpline::Eased(float p, float e) { return e == 0.0f ? p : p + e * (p - p * p); }

void FollowSpline::OnStart()
{
    if (!spline) spline = GetObject().GetComponent<engine::SplinePath>();
    if (!spline) {
        engine::Log::Error("'" + GetObject().Name() + "': follows a spline but has none; stays where it is");
        return;
    }
    const engine::Vec3 local = GetObject().LocalPosition();
    origin = {local.x, local.y};
    spline->SetUp();
    initialized = true;
    Place();
}

void FollowSpline::OnEnable() { Place(); }

void FollowSpline::Place()
{
    // OnEnable may come before OnStart has recorded the origin.
    if (!initialized || !spline) return;
    const engine::Vec2 p = spline->GetPointByPercent(Eased(position, easing), false, engine::SplineSpace::SELF);
    GetObject().SetLocalPosition(engine::Vec3{origin.x + p.x, origin.y + p.y, 0.0f});
}
