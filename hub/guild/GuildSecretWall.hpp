#pragma once
// The guild's cracked wall: a wooden bomb going off next to it breaks it once, completing the quest
// that asks for it.
#include "engine/core/Object.hpp"

class GuildSecretWall : public engine::Component {
public:
    void Break();
    bool IsBroken() const { return isBroken; }

private:
    bool isBroken = false;
};
