#pragma once
// A level threat on the stage controller's object (the side drills, the lance row, the chasing
// drill). Unlike the continuous threats each decides for itself, on every level change, whether
// the new current level is one of its levels; the stage calls them after the continuous threats.
class Level;

namespace engine {
class SceneObject;
}

class ILevelThreat {
public:
    // The stage calls the threats in rising order: side drills, lances, the chaser.
    enum ORDER { SIDE_DRILLS = 0, LANCES = 1, CHASER = 2 };

    virtual ~ILevelThreat() = default;
    virtual int LevelThreatOrder() const = 0;
    // The level that just became current (next or previous).
    virtual void InitLevelThreat(Level& level) = 0;
    // Once the stage has been generated, with its current level.
    virtual void InitLevelThreatOnStageGenerated(Level&) {}
    // The stage is left or the game reset from the start: objects the threat keeps outside every
    // level (under the camera, which outlives the scene) go under the controller, so they leave with it.
    virtual void KeepObjectsWithStage(engine::SceneObject&) {}
};
