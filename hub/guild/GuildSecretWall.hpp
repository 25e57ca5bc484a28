#pragma once
// The guild's cracked wall: a wooden bomb going off next to it breaks it once, completing the quest
// that asks for it, in a burst of rubble and dust over its front and back.
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class GuildSecretWall : public engine::Component {
public:
    static constexpr int kBoulderVariants = 5;

    void Break();
    bool IsBroken() const { return isBroken; }

private:
    // A point over the wall's front, or its back.
    engine::Vec3 RandomPoint(bool back) const;

    bool isBroken = false;
};
