#pragma once
// The landfill's second continuous threat: while it runs it keeps one magic cauldron alive, the
// first 120 steps into an ordinary level and the next 600 (200 with more threat) after one is
// gone. It sits on the stage controller's object; a special level holds it.
#include "engine/core/Object.hpp"
#include "enemies/air/cauldron/MagicCauldronMotion.hpp"
#include "stage/links/IContinuousThreat.hpp"

class Level;
class MagicCauldron;

class MagicCauldronManager : public engine::Component, public ContinuousThreat {
public:
    static void RegisterOnStage();
    // False in a side room or special room.
    static bool CurrentLevelCanHaveCauldron();

    // IContinuousThreat
    void InitThreatInLevel(Level& level) override;

    void OnCauldronDie();
    MagicCauldronTuning Tuning() const { return MagicCauldronTuning::For(HARDER); }

    MagicCauldronSpawnTimer m_Timer;
    engine::Handle<MagicCauldron> cauldronInstance;
    bool HARDER = false;

protected:
    void OnFixedUpdate() override;

private:
    bool Holds() const;
    void Spawn();
};
