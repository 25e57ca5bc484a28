/*
 * Writes an absolute rotation of 0 on disable, whatever the angle was.
 */
#include "foundation/effects/sprites/ResetRotationOnDisable.hpp"

void ResetRotationOnDisable::OnDisable() { GetObject().SetRotation(0.0f); }
