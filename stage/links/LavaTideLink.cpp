/*
 * Holds the single hook set that callers share.
 */
#include "stage/links/LavaTideLink.hpp"

namespace LavaTideLink {

namespace {
Hooks s_Hooks;
} // namespace

Hooks& Get() { return s_Hooks; }
// Assigns in place, so references from Get stay valid.
void Reset() { s_Hooks = Hooks{}; }

} // namespace LavaTideLink
