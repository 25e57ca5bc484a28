#include "player/hero/links/HeroBossLinks.hpp"

namespace HeroBossLinks {

Hooks& Get()
{
    static Hooks hooks;
    return hooks;
}

void Reset() { Get() = Hooks{}; }
// The link ledger knows these hooks from program start.
[[maybe_unused]] const bool kInLedger = (Get(), true);

} // namespace HeroBossLinks
