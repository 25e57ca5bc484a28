#pragma once
// Generated pictures of things: chests, keys, potions, food, bombs, doors, cogs, books, bags, lamps,
// crates, scrolls, rods, rings and interface icon frames. Each is a body in the description's colour
// (two-toned, lit from the upper left), parts in its accent (bands, lock, cork, stem, bone), dark
// details (keyhole, fuse, planks) and light ones (glass, pages), transparent around.
#include <string_view>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/render/Texture.hpp"

namespace engine::Placeholders {
bool IsObjectShape(PlaceholderShape shape);
// Background decorations (arch to eyes) draw calm pieces; "legs" is the points of a crystal, the caps of
// mushrooms, the strands of weed and the skulls along a row of an ossuary wall; the phase sways weed,
// lights a skull's sockets, turns an arrow (a quarter: down) and closes a pair of eyes.
bool IsDecorShape(PlaceholderShape shape);
// Effect pieces (puff to gust): the phase swells a puff, shrinks a spark and a streak, turns a shard and a
// flake, spreads a splash, widens a shock wave, opens a hit star, closes a warning ring, lengthens rays,
// licks a flame, blows a gust along and picks a bolt's zigzag, and fades each (to about a third at phase 1).
// "legs" is a hit star's points, a warning ring's dashes and the beams of rays.
bool IsEffectShape(PlaceholderShape shape);
// desc.phase opens a chest's lid (0 shut, above 0 open) and lights a bomb's fuse (above 0).
Image MakeObjectImage(std::string_view name, const PlaceholderDesc& desc);
} // namespace engine::Placeholders
