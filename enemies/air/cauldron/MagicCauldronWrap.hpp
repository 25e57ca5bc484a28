#pragma once
// Where the magic cauldron goes through the side edges of the view: the look-ahead that opens the
// portal pair, the jump to the opposite edge and the portal particles' spread. Only the side edges
// wrap; the cauldron and its tests feed these the view and act on what they answer.
#include "engine/core/Math.hpp"

// A coming crossing: the point on the edge where the cauldron is expected to cross.
struct MagicCauldronWrapData {
    bool topOrBottom = false;   // never set: only the side edges wrap
    engine::Vec2 pos{};
};

struct MagicCauldronView {
    float left = 0.0f, right = 0.0f, bottom = 0.0f, top = 0.0f;
    float WrapRight() const { return right; }   // no padding
    float WrapLeft() const { return left; }
};

namespace MagicCauldronWrap {

inline constexpr float kLookAheadInside = 32.0f;
inline constexpr float kLookAheadReach = 64.0f;
inline constexpr int kHarmlessSteps = 25;
inline constexpr int kMinParticles = 8;
inline constexpr int kMaxParticlesExclusive = 13;
inline constexpr float kParticleSpread = 32.0f;
inline constexpr float kParticleAcross = 4.0f;
inline constexpr float kParticleFan = 0.6f;
inline constexpr float kParticleMinSpeed = 130.0f;
inline constexpr float kParticleMaxSpeed = 250.0f;

// True when a crossing is near: under 32 inside a side edge, heading out, and within 64 of where
// its line meets the edge. The record is filled whenever the cauldron heads out near an edge.
bool WillWrap(engine::Vec2 position, engine::Vec2 velocity, const MagicCauldronView& view, MagicCauldronWrapData& data);

// The portal pair's x: the crossing limited to the view, and the opposite edge.
float PortalInX(float crossingX, const MagicCauldronView& view);
float PortalOutX(float portalInX, const MagicCauldronView& view);

// The jump: past the right edge it comes in at the left by its overshoot, past the left edge it
// lands outside the right edge by its overshoot. Unchanged inside the view.
float WrappedX(float x, const MagicCauldronView& view);

// After a jump an idle or leaving cauldron keeps heading into the view from the edge it lands at:
// its x velocity points away from that edge (a plain sign flip sent it straight back out).
float VelocityXAfterWrap(float velocityX, float oldX, float newX, const MagicCauldronView& view);

}  // namespace MagicCauldronWrap
