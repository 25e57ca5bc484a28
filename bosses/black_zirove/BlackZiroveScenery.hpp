#pragma once
// The black zirove's shaft around the fight: the strips that rush past, the floor that catches a
// dying hero over the lava, and the embers drifting down with the scroll.
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/EventList.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Random.hpp"
#include "engine/render/Sprite.hpp"
#include "foundation/util/OverlappingRequest.hpp"

class Level;
class Player;
namespace engine {
class SpriteRenderer;
}

// Strips of the shaft's walls scrolling down endlessly; the intro, a wall cling and a stuck drill
// slow them, a dead hero and the boss's defeat stop them.
class BlackZiroveBackground : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "black_zirove_background";
    static constexpr float defaultForegroundSpeed = 600.0f;   // units per second
    static constexpr float defaultBackgroundSpeed = 420.0f;
    static constexpr float kSlowProportion = 0.3f;

    enum class SPEED { FOREGROUND = 0, BACKGROUND = 1 };
    struct BackgroundSprite {
        engine::SpritePtr sprite;
        int weight = 1;
    };
    struct ScrollingGroup {
        bool flippable = false;
        SPEED speed = SPEED::FOREGROUND;
        bool randomSprite = false;
        int duplicates = 0;
        // The strip in the scene (its sprite renderer, and its mask if it has one).
        engine::Handle<engine::SceneObject> renderer;
        std::vector<BackgroundSprite> sprites;
        float runningTotal = 0.0f;
        float height = 0.0f;   // one strip's height: the copies are stacked by it
        // Highest first; the lowest is moved on top once a strip's height has scrolled by.
        std::vector<engine::Handle<engine::SceneObject>> renderersToMove;
    };

    // Where copy i (1, 2, 3, ...) of a strip stands: odd copies below, even ones above (-h, +h, -2h, ...).
    static float CopyOffset(int copy, float height);
    // Once: each group's strip and its copies, stacked by the height of its first sprite, with
    // random pictures where the group asks for them and their masks off. A group whose strips are
    // already listed keeps them.
    void BuildGroups();
    // Sorts each group's strips, highest first.
    void SetUpGroups();
    // A picture drawn by weight, mirrored half the time when flippable (its mask takes the same shape).
    void SetRandomSprite(engine::SceneObject& strip, const std::vector<BackgroundSprite>& sprites, bool flippable);
    // The near strips' masks are on exactly while a meteor flashes, so the flash shows through them.
    void OnMeteorFlash(bool flashing);
    void StartSlow();
    void EndSlow();
    void StartStop();
    void EndStop();
    float GetSpeedFromEnum(SPEED speed) const { return speed == SPEED::FOREGROUND ? ForegroundSpeed : BackgroundSpeed; }
    bool IsSlowed() const { return slowDownRequests.IsRequested(); }
    bool IsStopped() const { return stopRequests.IsRequested(); }
    void Step();

    std::vector<ScrollingGroup> scrollingGroups;
    float targetForegroundSpeed = defaultForegroundSpeed;
    float targetBackgroundSpeed = defaultBackgroundSpeed;
    float ForegroundSpeed = defaultForegroundSpeed;
    float BackgroundSpeed = defaultBackgroundSpeed;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFixedUpdate() override { Step(); }

private:
    struct Listener {
        engine::EventList* list = nullptr;
        uint64_t token = 0;
    };
    OverlappingRequest slowDownRequests;
    OverlappingRequest stopRequests;
    std::vector<Listener> listeners;
    uint64_t meteorFlashToken = 0;
    bool built = false;
    engine::SystemRandom draws;   // looks only: the run's generator is not drawn
};

// The smoke along the foot of the screen: while a meteor flashes its back layer shows only inside
// the near strips' masks.
class BlackZiroveSmoke : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "black_zirove_smoke";
    void OnMeteorFlash(bool flashing);
    engine::SpriteRenderer* backSmoke = nullptr;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    uint64_t flashToken = 0;
};

// Watches the hero's death in the shaft: while he is dead or reviving a floor over the lava catches
// him, his relics and buffs are cleared and the scroll stops; a final death is announced.
class BlackZirovePlayerDeathManager : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "black_zirove_player_death_manager";
    static constexpr float kFloorHeight = 800.0f;
    static engine::EventList OnPlayerDeadEvent;
    static engine::EventList OnPlayerStopDeadEvent;
    static engine::EventList OnPlayerDeadAndWontReviveEvent;

    void Init(Player* player, const Level* level, float camBottomY);
    void Step();
    void SetPlayerDead(bool dead);
    void SetPlayerDeadAndWontRevive(bool dead);
    bool PlayerDead() const { return playerDead; }
    bool PlayerDeadAndWontRevive() const { return playerDeadAndWontRevive; }
    bool IsFloorEnabled() const;

    // What the manager reads of the hero: filled from him at Init, replaceable in tests.
    std::function<bool()> isDeadOrReviving;
    std::function<bool()> isDeadAndWontRevive;
    engine::Handle<engine::SceneObject> solidFloor;

protected:
    void OnAwake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFixedUpdate() override { Step(); }

private:
    void EnableSolidFloor(bool enabled);
    static void RemoveBuffsAndRelics();
    bool playerDead = false;
    bool playerDeadAndWontRevive = false;
    uint64_t deadToken = 0;
    uint64_t stopDeadToken = 0;
    bool listening = false;
};

// Embers falling through the shaft with the foreground scroll (the pool holds them only in the
// zirovemare; elsewhere nothing is made).
class BlackZiroveZirovemareEmberParticleSpawner : public engine::Component {
public:
    static constexpr std::string_view zirovemare_ember = "zirovemare ember";
    static constexpr std::string_view kObjectName = "black_zirove_zirovemare_ember_spawner";
    static constexpr int kEveryFrames = 7;

    void Init(BlackZiroveBackground* background);
    bool IsInitialised() const { return init; }
    // One step at the given rendered-frame count; answers the ember made, if any.
    engine::SceneObject* Step(uint64_t frame);

    float halfWidth = 192.0f;   // the camera's WIDTH

protected:
    void OnFixedUpdate() override;

private:
    engine::Handle<BlackZiroveBackground> background;
    bool init = false;
    engine::SystemRandom draws;   // looks only: the run's generator is not drawn
};

namespace BlackZiroveSceneryParts {
// The background's stand-in strips and the death manager, by template name.
void RegisterTemplates();
}
