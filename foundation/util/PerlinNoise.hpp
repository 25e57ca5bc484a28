#pragma once
// Smooth gradient noise over the plane, answered in 0..1: 0.5 on every whole-number lattice point,
// continuous with continuous slope between them, the same for the same point on every run and
// machine (a fixed permutation, no generator draw). Used for slow sways.
namespace PerlinNoise {
float Sample(float x, float y);
} // namespace PerlinNoise
