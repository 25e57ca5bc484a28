#pragma once
// Sends pixies across the guild's back wall one after another, at random heights between its two
// anchors; while the guild's tale is at its mess (stage 40) they are panicked and more may fly at once.
#include <string>

#include "engine/core/Math.hpp"
#include "story/quests/SubcribesToOverworldAndQuestEvents.hpp"

class GuildBackgroundPixieManager : public SubcribesToOverworldAndQuestEvents {
public:
    static constexpr int kPanicStage = 40;

    GuildBackgroundPixieManager() { updateBehaviour = ON_ENABLE | ON_GUILD_POPULATE; }

    std::string guildBackgroundPixieTemplate = "Guild_background_pixie";
    engine::Handle<engine::SceneObject> pixieParent;
    engine::Handle<engine::SceneObject> anchorLeft;
    engine::Handle<engine::SceneObject> anchorRight;
    float spawnRangeY = 100.0f;
    float maxVerticalMovement = 48.0f;
    int maxPixies = 1;
    int panickedMaxPixies = 2;
    float spawnIntervalMinSeconds = 1.0f;
    float spawnIntervalMaxSeconds = 5.0f;
    float panickedSpawnIntervalMinSeconds = 1.0f;
    float panickedSpawnIntervalMaxSeconds = 5.0f;

    void OnEventInvoked() override;

    int NumPixiesActive() const { return numPixiesActive; }
    bool IsPanicked() const { return isPanicked; }
    // Where a pixie flies: from its start anchor at its height to the end anchor at its own, the end
    // kept within maxVerticalMovement of the start; r1 and r2 are the heights' draws in ±spawnRangeY.
    struct Flight {
        engine::Vec3 start, target, direction;
    };
    static Flight PlanFlight(engine::Vec3 from, engine::Vec3 to, float r1, float r2, float maxVerticalMovement);

protected:
    void OnFixedUpdate() override;

private:
    void SpawnPixie();

    int numPixiesActive = 0;
    float timerSeconds = 0.0f;
    float nextPixieSpawnTimeSeconds = 0.0f;
    bool isPanicked = false;
    bool warnedNoTemplate = false;
};
