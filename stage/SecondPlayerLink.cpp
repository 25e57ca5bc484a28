/*
 * Holds the one shared hook table, whose hooks start empty.
 */
#include "stage/SecondPlayerLink.hpp"

namespace SecondPlayerLink {
Hooks& Get()
{
    static Hooks hooks;
    return hooks;
}
} // namespace SecondPlayerLink
