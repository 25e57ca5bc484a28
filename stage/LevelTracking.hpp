#pragma once
// TrackCurrentLevel: keeps the level an object that moves on its own is in (bombs, fireballs,
// companions, pickups), following the level chain as it crosses borders, and answers which level
// of the stage holds a point.
#include <functional>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/assets/MemoryManagement.hpp"

class Level;

class TrackCurrentLevel : public engine::Component, public MemoryManagement::IRemovesReferences {
public:
    static constexpr float kTolerance = 16.0f;

    Level* m_CurrentLevel = nullptr;
    bool m_Reparent = false;
    bool m_CheckAnyLevel = false;
    bool m_SpecialBombBehaviour = false;

    // The first level of the current stage (list order, of the current level's group while one
    // exists) whose rectangle holds the point: left and bottom edges inclusive, right and top
    // exclusive.
    static Level* GetLevelAtPosition(engine::Vec2 position);
    // The same with the rectangle widened by tolerance on every side.
    static Level* LevelAtPosition(engine::Vec2 position, float tolerance);
    // Strictly inside the level's rectangle.
    static bool IsInsideLevel(engine::Vec2 position, const Level& level);

    void ForceUpdate();
    void RemoveReferences() override { m_CurrentLevel = nullptr; }

    // Whether an object carries a bomb; the enemy framework installs the answer (none until then).
    static std::function<bool(const engine::SceneObject&)>& CarriesBomb();

protected:
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    void Track();
    void MoveToNextLevel(Level& level, engine::Vec2 position);
    void MoveToPreviousLevel(Level& level, engine::Vec2 position);
    void SearchAllLevels(engine::Vec2 position);
    void SetLevel(Level* level);
};
