#pragma once
// What the stage asks of items at its start and once its levels are generated: the worn armour
// applied again, the planned money bags made. The items folder fills it; until then nothing happens.
class StageController;

class IStageItems {
public:
    virtual ~IStageItems() = default;
    virtual void OnStageStart() {}
    virtual void OnStageGenerated(bool /*leaderboardRun*/) {}
};

namespace StageItemsHooks {
IStageItems& Current();
// nullptr puts the neutral answer back.
void Set(IStageItems* items);
// The calls the stage makes (the leaderboard state is read here).
void StageStart(const StageController& stage);
void StageGenerated(const StageController& stage);
} // namespace StageItemsHooks
