/*
 * Decides whether touching spikes really hurts the hero. CheckSpikeCollisionEdge tests one contact
 * and leaves the spike cell's edges and direction in members, RegisterSpikeCollision notes the
 * hit, and ProcessSpikeCollisions weighs it against the other colliders touched before it hurts
 * him. The edges must come from the spike that is registered, as the last step reads them.
 * Processing ends by clearing the hit and the collider list, ready for the next round.
 */
#include "player/hero/sensing/SpikeCollisions.hpp"

#include <algorithm>
#include <cmath>

#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "player/hero/links/GroundLinks.hpp"
#include "player/hero/links/IDamageSource.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"

namespace {
// The hero's half-width plus a little: a ceiling shields only above this band.
constexpr float kHeroBandHalfWidth = 10.0f;
// Moving into wall spikes: more than this since the last step.
constexpr float kIntoSpikeMove = 0.01f;
// Float noise between a spike cell's box and flush ground next to it.
constexpr float kFlush = 0.01f;
// In degrees: 90.005 still counts as 90, 90.02 does not.
constexpr float kAngleTolerance = 0.01f;

bool IsAngle(float degrees, float target) { return std::fabs(SmallestAngleDifference(degrees, target)) < kAngleTolerance; }

struct Extent {
    float low = 0.0f, high = 0.0f;
};

// The hero collider's extent along x (horizontal) or y; none for shapes other than circles and boxes.
std::optional<Extent> ColliderExtent(const engine::Collider& c, bool horizontal)
{
    const engine::Vec3 p = c.GetObject().Position();
    const float centre = horizontal ? p.x + c.Offset().x : p.y + c.Offset().y;
    if (c.Shape() == engine::ColliderShape::CIRCLE) {
        const float r = static_cast<const engine::CircleCollider&>(c).Radius();
        return Extent{centre - r, centre + r};
    }
    if (c.Shape() == engine::ColliderShape::BOX) {
        const engine::Rect b = c.Bounds();
        const float half = (horizontal ? b.width : b.height) * 0.5f;
        return Extent{centre - half, centre + half};
    }
    return std::nullopt;
}

// The bounds are strict, so merely touching does not overlap. Against 0 to 16, an extent of 16 to
// 30 fails, 10 to 30 passes by its low end, and -5 to 20 passes by covering the range.
bool Overlaps(const Extent& e, float low, float high)
{
    const auto inside = [&](float v) { return v > low && v < high; };
    return inside(e.low) || inside(e.high) || (e.low < low && e.high > high);
}
} // namespace

// True when the contact should count as a hit. The edges and spikeDir are overwritten even when
// the answer is false, so a later check replaces what an earlier one left.
bool SpikeCollisions::CheckSpikeCollisionEdge(const engine::Collision& spikeCol, engine::Vec2 posLast, const PlayerInput* input)
{
    if (!spikeCol.object || !spikeCol.ownCollider) return false;
    const engine::Vec2 spike = spikeCol.object->Position2D();
    spikeLeft = spike.x - kSpikeHalfCell;
    spikeRight = spike.x + kSpikeHalfCell;
    spikeBottom = spike.y - kSpikeHalfCell;
    spikeTop = spike.y + kSpikeHalfCell;
    const float r = spikeCol.object->Rotation();
    const engine::Collider& own = *spikeCol.ownCollider;
    const PlayerInput::HOR_DIRECTION held = input ? input->GetHorDirection() : PlayerInput::HOR_DIRECTION::NONE;

    if (IsAngle(r, 0.0f) || IsAngle(r, 180.0f)) {
        // spikeDir names the side of the cell the spikes are fixed to, not where they point:
        // BOTTOM points up, and LEFT below points right.
        spikeDir = IsAngle(r, 0.0f) ? SPIKE_DIR::BOTTOM : SPIKE_DIR::TOP;
        const std::optional<Extent> e = ColliderExtent(own, true);
        return e && Overlaps(*e, spikeLeft, spikeRight);
    }
    if (IsAngle(r, 270.0f) || IsAngle(r, 90.0f)) {
        const bool pointsRight = IsAngle(r, 270.0f);
        spikeDir = pointsRight ? SPIKE_DIR::LEFT : SPIKE_DIR::RIGHT;
        const engine::SceneObject& hero = spikeCol.ownRigidbody ? spikeCol.ownRigidbody->GetObject() : own.GetObject();
        const float moved = hero.Position().x - posLast.x;
        // Wall spikes need intent as well as overlap. A move from x 100 to 99.5 goes into
        // right-pointing spikes; holding left counts too, because a hero already pressed against
        // the wall no longer moves.
        const bool goingIn = pointsRight ? (moved < -kIntoSpikeMove || held == PlayerInput::HOR_DIRECTION::LEFT)
                                         : (moved > kIntoSpikeMove || held == PlayerInput::HOR_DIRECTION::RIGHT);
        if (!goingIn) return false;
        const std::optional<Extent> e = ColliderExtent(own, false);
        return e && Overlaps(*e, spikeBottom, spikeTop);
    }
    // Spikes at any other rotation do not count as hit.
    return false;
}

void SpikeCollisions::RegisterSpikeCollision(engine::SceneObject& go, IDamageSource& doDamage)
{
    hasHitSpikes = true;
    // Removes the newest entry, so the order of calls matters: whichever collider was added last
    // is dropped as a possible shield.
    if (!nonSpikeColliders.empty()) nonSpikeColliders.pop_back();
    // A later registration replaces the earlier one, so one round hurts him at most once, from the
    // last spike.
    spikeObject = &go;
    spikeDoDamage = &doDamage;
}

void SpikeCollisions::ProcessSpikeCollisions(Player& player)
{
    if (hasHitSpikes) {
        // Expired handles go first, which lets the loops below use each collider without a null
        // check.
        std::erase_if(nonSpikeColliders, [](const engine::Handle<engine::Collider>& c) { return !c.Get(); });
        std::vector<engine::Collider*> shields;
        for (const engine::Handle<engine::Collider>& h : nonSpikeColliders) {
            engine::Collider* c = h.Get();
            // Keeps one collider per object, the first one listed.
            const bool seen = std::any_of(shields.begin(), shields.end(),
                                          [c](const engine::Collider* s) { return &s->GetObject() == &c->GetObject(); });
            if (!seen) shields.push_back(c);
        }
        const float heroX = player.Position().x;
        const float bandLeft = heroX - kHeroBandHalfWidth, bandRight = heroX + kHeroBandHalfWidth;
        // Runs backwards so that erasing an entry does not shift those still to be visited.
        for (size_t i = shields.size(); i-- > 0;) {
            const engine::Collider& c = *shields[i];
            const engine::SceneObject& o = c.GetObject();
            const float s = o.LossyScale().x > 0.0f ? 1.0f : -1.0f;
            const engine::Rect b = c.Bounds();
            // A mirrored object mirrors its offset: at x 50 with offset 2 the centre is 48.
            const float cx = o.Position().x + s * c.Offset().x;
            const float cy = o.Position().y + c.Offset().y;
            const float left = cx - b.width * 0.5f, right = cx + b.width * 0.5f;
            const float bottom = cy - b.height * 0.5f, top = cy + b.height * 0.5f;
            bool shieldsHero = true;
            switch (spikeDir) {
            // Ground shields from floor spikes only if it rises no higher than their cell: with
            // spikeTop at 16, a top of 16.005 shields and 16.5 does not. The other cases mirror
            // this, and a ceiling must also reach into the hero's band.
            case SPIKE_DIR::BOTTOM: shieldsHero = top <= spikeTop + kFlush; break;
            case SPIKE_DIR::TOP: shieldsHero = bottom >= spikeBottom - kFlush && right > bandLeft && left < bandRight; break;
            case SPIKE_DIR::LEFT: shieldsHero = right <= spikeRight + kFlush; break;
            case SPIKE_DIR::RIGHT: shieldsHero = left >= spikeLeft - kFlush; break;
            }
            if (!shieldsHero) shields.erase(shields.begin() + static_cast<std::ptrdiff_t>(i));
        }
        IDamageSource* source = spikeDoDamage.Get();
        // A single remaining shield cancels the hurt, as does a damage source that has gone.
        if (shields.empty() && source) {
            player.GetHurt(spikeObject.Get(), source->DamagePoints(), source->Electrocutes(), source);
        }
    }
    hasHitSpikes = false;
    nonSpikeColliders.clear();
}
