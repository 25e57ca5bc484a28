#pragma once
// Carried by one member of the hive swarm (on a component of its object). Rolling dung balls do not
// count such objects as walls.
class ISwarmEnemy {
public:
    virtual ~ISwarmEnemy() = default;
};
