#pragma once
// An object of a level that wakes only once the level's tiles have been shown, and sleeps again
// when they are hidden. It waits in the level's m_DelayedActivationObjects.
#include "engine/core/Object.hpp"

class ITerrainLevel;

class DelayedActivation : public engine::Component {
public:
    // Remembers the level, switches the object off and joins the level's list.
    void Init(ITerrainLevel* level);
    // Called when the level's front grid has shown its tiles.
    void CheckForActivation();
    void Deactivate();

    // Whether an object holds an enemy, or is the super skeleton (the level code fills them in).
    static inline bool (*s_HoldsEnemy)(const engine::SceneObject& object) = nullptr;
    static inline bool (*s_IsSuperSkeleton)(const engine::SceneObject& object) = nullptr;

    ITerrainLevel* m_Level = nullptr;
    // The level's object: once it goes, so does the list.
    engine::Handle<engine::SceneObject> m_LevelObject;

protected:
    void OnDestroy() override;
};
