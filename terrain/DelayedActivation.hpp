#pragma once
// An object of a level that wakes only once the level's tiles have been shown, and sleeps again
// when they are hidden. It waits in the level's m_DelayedActivationObjects.
#include "engine/core/Object.hpp"
#include "foundation/links/Hook.hpp"

class ITerrainLevel;

class DelayedActivation : public engine::Component {
public:
    // Remembers the level, switches the object off and joins the level's list.
    void Init(ITerrainLevel* level);
    // Called when the level's front grid has shown its tiles.
    void CheckForActivation();
    void Deactivate();

    // Whether an object holds an enemy (the level code fills it in), or is the super skeleton (the
    // enemies' answer).
    static inline Hook<bool(const engine::SceneObject& object)> s_HoldsEnemy{
        "DelayedActivation.s_HoldsEnemy", LinkOwner::kLevelgen};
    static inline Hook<bool(const engine::SceneObject& object)> s_IsSuperSkeleton{
        "DelayedActivation.s_IsSuperSkeleton", LinkOwner::kEnemies};

    ITerrainLevel* m_Level = nullptr;
    // The level's object: once it goes, so does the list.
    engine::Handle<engine::SceneObject> m_LevelObject;

protected:
    void OnDestroy() override;
};
