/*
 * Hands out one shared MazeLinks object; Reset empties it again.
 */
#include "stage/maze/MazeLinks.hpp"

namespace MazeLinksAccess {
namespace {
MazeLinks s_Links;
}

MazeLinks& Links() { return s_Links; }

void Reset() { s_Links = {}; }
} // namespace MazeLinksAccess
