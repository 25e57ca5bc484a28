/*
 * Keeps the single Hooks object, built on first use, that callers share.
 */
#include "shops/FigureMenuLink.hpp"

namespace FigureMenuLink {
Hooks& Get()
{
    static Hooks hooks;
    return hooks;
}
} // namespace FigureMenuLink
