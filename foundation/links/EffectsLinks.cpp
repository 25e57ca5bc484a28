#include "foundation/links/EffectsLinks.hpp"

namespace {

EffectsServices& Storage()
{
    static EffectsServices services;
    return services;
}

// The link ledger knows these hooks from program start.
[[maybe_unused]] const bool kDeclared = (Storage(), true);

} // namespace

namespace EffectsLinks {

EffectsServices& Services() { return Storage(); }

void Reset() { Storage() = EffectsServices{}; }

} // namespace EffectsLinks
