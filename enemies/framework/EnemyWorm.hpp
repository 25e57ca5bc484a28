#pragma once
// What a worm behaviour beside an Enemy answers, so that the enemy can hand it to the level builder
// (its path points and its placement).
#include <string_view>

class IPathFollower;

class IEnemyWorm {
public:
    virtual ~IEnemyWorm() = default;
    virtual IPathFollower& PathFollower() = 0;
    // The head's position inside its level and the template name it was built from.
    virtual void InitWorm(float x, float y, std::string_view name) = 0;
};
