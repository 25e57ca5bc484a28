#pragma once
// A guild character frozen in shock once the fruddle has flown off the roof.
#include "hub/characters/NPCBehaviour.hpp"

class ROTR10Meleeist : public NPCBehaviour {
public:
    void OnSetToNPCLocation(NPCLocation& location) override;
};
