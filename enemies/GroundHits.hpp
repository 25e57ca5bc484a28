#pragma once
// Lets the hero's digs and attacks reach the objects in the ground (hard dirt, gem rocks, piles,
// reeds, ...): each gets a hittable component whose delivered hits become the object's ground hits.
namespace GroundHits {
void Install();
}
