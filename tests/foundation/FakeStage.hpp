#pragma once
// Stand-ins for the stage controller and a level, so foundation behaviour is tested on its own.
#include <algorithm>
#include <vector>

#include "engine/core/Object.hpp"
#include "foundation/util/Reset.hpp"
#include "foundation/links/StageLink.hpp"

namespace stage_test {

class FakeStage : public IStageLink {
public:
    FakeStage() { StageLink::Install(this); }
    ~FakeStage() override { StageLink::Uninstall(this); }
    TimeScaleBypass::FreezeList& FreezeList() override { return freezes; }
    bool IsPaused() const override { return paused; }
    void AddContinuousResetObject(engine::SceneObject& o) override
    {
        if (std::find(continuous.begin(), continuous.end(), &o) == continuous.end()) continuous.push_back(&o);
    }
    void RemoveContinuousResetObject(engine::SceneObject& o) override { std::erase(continuous, &o); }

    TimeScaleBypass::FreezeList freezes;
    bool paused = false;
    std::vector<engine::SceneObject*> continuous;
};

// A level as the level builder will make it: a reset list passed on in order.
class FakeLevel : public engine::Component, public ILevelLink {
public:
    void AddResetObject(engine::SceneObject& o) override
    {
        if (std::find(resetObjects.begin(), resetObjects.end(), &o) == resetObjects.end()) resetObjects.push_back(&o);
    }
    void RemoveResetObject(engine::SceneObject& o) override { std::erase(resetObjects, &o); }
    int SpecialRoomType() const override { return specialType; }
    ILevelLink* LevelBelow() const override { return below; }

    void ResetLevel()
    {
        for (engine::SceneObject* o : std::vector<engine::SceneObject*>(resetObjects)) {
            if (Reset* r = o->GetComponent<Reset>()) r->DoReset();
        }
    }

    std::vector<engine::SceneObject*> resetObjects;
    int specialType = 0;
    ILevelLink* below = nullptr;
};

} // namespace stage_test
