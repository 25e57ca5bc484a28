#pragma once
// Brings the hive stage's one queen bee: on the first level marked for queen-bee play (a level with a
// top entrance, not a special room) she is made beside the view and stays with the camera for the
// rest of the stage. She stands outside the theme's two threat slots.
#include "engine/core/Object.hpp"
#include "stage/links/IContinuousThreat.hpp"

class Level;

class QueenBeeManager : public engine::Component, public ContinuousThreat {
public:
    static constexpr float kSpawnSide = 300.0f;

    bool m_SpawnedBee = false;

    static void RegisterOnStage();
    // "Queen_bee" and "Queen_bee_harder".
    static void RegisterTemplates();

    // IContinuousThreat
    void InitThreatInLevel(Level& level) override;
    bool ShouldBeInactiveInAmbush(Level&) override { return true; }

    // The queen's object, or none when her template is missing.
    engine::SceneObject* SpawnBee(bool harder);
};
