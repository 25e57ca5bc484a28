#pragma once
// Straightens the object when it is switched off, so a pooled object comes back upright.
#include "engine/core/Object.hpp"

class ResetRotationOnDisable : public engine::Component {
protected:
    void OnDisable() override;
};
