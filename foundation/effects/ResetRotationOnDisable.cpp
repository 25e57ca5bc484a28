/*
 * Clears the object's rotation on disable, so it re-enables unrotated.
 */
#include "foundation/effects/ResetRotationOnDisable.hpp"

void ResetRotationOnDisable::OnDisable() { GetObject().SetRotation(0.0f); }
