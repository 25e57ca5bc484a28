#pragma once
// The look of a poison stage, on the stage controller's object: the camera's two poison filters and
// the health bar's poison mode (both off in side rooms and special rooms), bubbles and skulls rising
// in the current level and the one below, and the hero's green flash with a burst of bubbles each
// time the poison hurts. The damage itself is the health bar's.
#include <cstdint>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/links/Hook.hpp"

class Level;
class StageController;

namespace PoisonWellLinks {
struct Hooks {
    // The hero's health bar switches its poison mode.
    Hook<void(bool)> healthBarPoison{"PoisonWellLinks.healthBarPoison", LinkOwner::kPlayer};
    // The hero is frozen in ice: its tint is left alone meanwhile.
    Hook<bool()> heroFrozen{"PoisonWellLinks.heroFrozen", LinkOwner::kPlayer};
};
Hooks& Get();
} // namespace PoisonWellLinks

class PoisonWellManager : public engine::Component {
public:
    static constexpr int kSpawnEverySteps = 16;
    static constexpr int kNextLevelSpawnEverySteps = 32;
    static constexpr int kPreSpawns = 7;
    static constexpr int kFlashSteps = 10;
    static constexpr float kFlashTint = 0.8f;
    static constexpr float kSpanWidth = 528.0f;
    static constexpr float kCellUnits = 8.0f;
    static constexpr engine::Color kTintColour{87.0f / 255.0f, 190.0f / 255.0f, 14.0f / 255.0f, 1.0f};

    // The stage's manager, added (and toggled off, as on creation) the first time it is asked for.
    static PoisonWellManager& Ensure(StageController& stage);
    // The running stage's manager, or none.
    static PoisonWellManager* Current();
    // Fills StageLinks' poison-stage hook with the manager's Toggle.
    static void InstallLinks();

    void Toggle(bool on);
    // The health bar's poison hurt the hero: flash and burst (draws: count, then per bubble a disc
    // point and its set-up, then the skull's set-up).
    void OnPoisonPlayer();
    void FlashPlayer();
    // Side rooms and special rooms take no poison look.
    static bool LevelPreventsPoison(const Level* level);
    // The number of particles of one ambient spawn in a level that wide.
    static int SpawnCountForWidth(float width);
    // One ambient spawn in the level (see SpawnCountForWidth; per particle: variant, mirror, x, y,
    // the push below the screen when it would show, then its set-up).
    void SpawnParticles(Level* level);

    int32_t particleTimer = 0;
    int32_t flashTimer = 0;
    bool shouldDisable = true;
    bool isEffectActive = false;
    Level* levelForParticles = nullptr;
    Level* nextLevelForParticles = nullptr;
    // The hero's last tint (for tests and the flash's steps).
    float LastTint() const { return m_LastTint; }

protected:
    void OnAwake() override;
    void OnFixedUpdate() override;

private:
    void SetFiltersAndHealthBar(bool on);
    void SetPlayerTint(float a);

    StageController* m_Stage = nullptr;
    float m_LastTint = 0.0f;
};
