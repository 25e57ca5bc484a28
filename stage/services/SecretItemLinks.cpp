#include "stage/services/SecretItemLinks.hpp"

namespace {
ISecretItems s_Neutral;
ISecretItems* s_Items = &s_Neutral;
} // namespace

namespace SecretItemLinks {

ISecretItems& Current() { return *s_Items; }

void Set(ISecretItems* items) { s_Items = items ? items : &s_Neutral; }

} // namespace SecretItemLinks
