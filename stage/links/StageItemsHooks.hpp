#pragma once
// What the stage asks of items at its start and once its levels are generated: the worn armour
// applied again, the planned money bags made. The items folder fills it; until then nothing happens.
class Level;
class StageController;
namespace engine {
class SceneObject;
}

class IStageItems {
public:
    virtual ~IStageItems() = default;
    virtual void OnStageStart() {}
    virtual void OnStageGenerated(bool /*leaderboardRun*/) {}
    // What the hero carries into the stage: non-relic keys and eggs shape its locks and nests.
    virtual int HeroNonRelicKeys() const { return 0; }
    virtual int HeroEggs() const { return 0; }
    // The hive's blueprint placed over a discarded wall object: its pickup belongs to the level, at
    // that editor tile.
    virtual void SetUpBlueprint(engine::SceneObject& /*blueprint*/, Level& /*level*/, int /*editorX*/, int /*editorY*/) {}
    // The share (0 to 100) of chests that a room's cell turns into cloches.
    virtual float ChestReplacedByClochePercentage(bool /*sideRoom*/) const { return 0.0f; }
};

namespace StageItemsHooks {
IStageItems& Current();
// nullptr puts the neutral answer back.
void Set(IStageItems* items);
// The calls the stage makes (the leaderboard state is read here).
void StageStart(const StageController& stage);
void StageGenerated(const StageController& stage);
} // namespace StageItemsHooks
