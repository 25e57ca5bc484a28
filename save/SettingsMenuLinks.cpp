#include "save/SettingsMenuLinks.hpp"

namespace SettingsMenuLinks {
Hooks& Get()
{
    static Hooks hooks;
    return hooks;
}
// The link ledger knows these hooks from program start.
[[maybe_unused]] const bool kInLedger = (Get(), true);
} // namespace SettingsMenuLinks
