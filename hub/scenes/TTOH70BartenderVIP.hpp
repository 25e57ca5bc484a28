#pragma once
// The VIP guest seated at the mended guild's bar.
#include "hub/characters/NPCBehaviour.hpp"

class TTOH70BartenderVIP : public NPCBehaviour {
public:
    void OnSetToNPCLocation(NPCLocation& location) override;
};
