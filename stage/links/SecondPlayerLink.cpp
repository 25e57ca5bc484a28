#include "stage/links/SecondPlayerLink.hpp"

namespace SecondPlayerLink {
Hooks& Get()
{
    static Hooks hooks;
    return hooks;
}
// The link ledger knows these hooks from program start.
[[maybe_unused]] const bool kInLedger = (Get(), true);
} // namespace SecondPlayerLink
