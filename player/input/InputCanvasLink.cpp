/*
 * Holds the one shared hook table, built on first use.
 */
#include "player/input/InputCanvasLink.hpp"

namespace InputCanvasLink {
Hooks& Get()
{
    static Hooks hooks;
    return hooks;
}
} // namespace InputCanvasLink
