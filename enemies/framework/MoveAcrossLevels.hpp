#pragma once
// Level tracking for enemies that can wander out of the room they were placed in. It keeps the
// room the enemy is in now as it crosses room borders (behaviours read the tile grid under the
// enemy through it) and sends a living enemy home, reset and switched off, once it has wandered
// into a room of another location.
#include "engine/core/Object.hpp"

class Enemy;
class Level;

class MoveAcrossLevels : public engine::Component {
public:
    static constexpr float kTile = 16.0f;       // editor tile
    static constexpr float kMatchSlack = 1.0f;  // rooms line up within a unit

    enum class DIRECTION { UP = 0, DOWN = 1, LEFT = 2, RIGHT = 3 };

    void MoveToNextLevel(DIRECTION direction);
    void MoveToPreviousLevel();
    // Back to the enemy's own room (set-up and reset).
    void ResetCurrentLevel();

    Level* m_CurrentLevel = nullptr;
    Enemy* m_Enemy = nullptr;

protected:
    void OnAwake() override;
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    void ReparentUnderCurrent();
    Level* OwnLevel() const;
};
