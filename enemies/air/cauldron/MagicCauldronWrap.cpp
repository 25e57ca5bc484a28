/*
 * Predicts where a moving cauldron meets a side edge of the view, picks the x of the portal pair
 * there, and works out the jump and the heading after it, keeping no state between calls.
 */
#include "enemies/air/cauldron/MagicCauldronWrap.hpp"

#include <cmath>
#include <limits>

namespace MagicCauldronWrap {

bool WillWrap(engine::Vec2 position, engine::Vec2 velocity, const MagicCauldronView& view, MagicCauldronWrapData& data)
{
    const bool nearLeft = position.x < view.left + kLookAheadInside && velocity.x < 0.0f;
    const bool nearRight = position.x > view.WrapRight() - kLookAheadInside && velocity.x > 0.0f;
    if (!nearLeft && !nearRight) {
        data = {};
        return false;
    }
    const float edge = velocity.x > 0.0f ? view.WrapRight() : view.left;
    const float length = velocity.Length();
    engine::Vec2 d = length < 0.00001f ? engine::Vec2{} : velocity / length;
    // A speed under 0.00001 leaves d at zero; the tiny divisor then gives a slope of 0 instead of
    // NaN, so y stays position.y.
    if (d.x == 0.0f) d.x = std::numeric_limits<float>::denorm_min();
    const float y = position.y + (d.y / d.x) * (edge - position.x);
    data.topOrBottom = false;
    data.pos = {edge, y};
    const engine::Vec2 gap = data.pos - position;
    return gap.x * gap.x + gap.y * gap.y <= kLookAheadReach * kLookAheadReach;
}

float PortalInX(float crossingX, const MagicCauldronView& view)
{
    return std::fmin(std::fmax(crossingX, view.left), view.right);
}

float PortalOutX(float portalInX, const MagicCauldronView& view)
{
    // The exact comparison works because PortalInX hands back view.left itself for a crossing at
    // or beyond it.
    return portalInX == view.left ? view.right : view.left;
}

float WrappedX(float x, const MagicCauldronView& view)
{
    // With edges at -200 and 200, 210 becomes -190 and -210 becomes 210.
    if (x > view.WrapRight()) return view.left + (x - view.WrapRight());
    if (x < view.left) return view.WrapRight() + (view.left - x);
    return x;
}

float VelocityXAfterWrap(float velocityX, float oldX, float newX, const MagicCauldronView& view)
{
    if (newX == oldX) return velocityX;
    const float centre = (view.left + view.right) * 0.5f;
    const float speed = std::fabs(velocityX);
    return newX < centre ? speed : -speed;
}

}  // namespace MagicCauldronWrap
