#include "terrain/hazards/HazardLinks.hpp"

namespace HazardLinks {

namespace {
HazardServices s_Services;
}

HazardServices& Services() { return s_Services; }

void Reset() { s_Services = HazardServices{}; }

} // namespace HazardLinks
