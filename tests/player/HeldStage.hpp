#pragma once
// A stage that holds the named freezes and can pause, as the stage controller does: time runs
// again once no freeze is held.
#include "foundation/links/StageLink.hpp"
#include "foundation/util/TimeScaleBypass.hpp"

class HeldStage : public IStageLink {
public:
    HeldStage() { StageLink::Install(this); }
    ~HeldStage() override { StageLink::Uninstall(this); }
    TimeScaleBypass::FreezeList& FreezeList() override { return freezes; }
    bool IsPaused() const override { return paused; }
    void AddContinuousResetObject(engine::SceneObject&) override {}
    void RemoveContinuousResetObject(engine::SceneObject&) override {}
    TimeScaleBypass::FreezeList freezes;
    bool paused = false;
};
