#include "levelgen/EnchantressLinks.hpp"

namespace EnchantressLinks {

namespace {
// At namespace scope, so the ledger knows every hook from the start.
Hooks s_Hooks;
} // namespace

Hooks& Get() { return s_Hooks; }

} // namespace EnchantressLinks
