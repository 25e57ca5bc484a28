#pragma once
// The block challenge: on its minigame frame, the hero breaks the room's numbered blocks against
// the clock while a chaser drill pursues him. One runs at a time (Instance); the room's vendor
// starts it and hears the result.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/util/Int2.hpp"

class DovoviBlock;
class Level;
class Minigame;

class DovoviMinigame : public engine::Component {
public:
    enum class ChaserType : int32_t { NORMAL = 0, DOVOVI_TRAINING = 1, DOVOVI_HARD = 2 };
    // How the hero's attack reaches a second block type.
    enum class AttackKind : int32_t { OTHER = 0, SLASH_180 = 1, DIG_DOWN = 2 };

    static constexpr std::string_view kTemplateName = "dovovi_minigame";
    static constexpr std::string_view kMarkerPrefix = "Dovovi_block_number";
    static constexpr std::string_view kQuestFactPrefix = "COMPLETED_IN_";
    static constexpr int kHeroHitGapSteps = 6;     // hits 1 to 5 steps after the last are ignored
    static constexpr int kObjectHitGapSteps = 4;
    static constexpr float kNearestBlockSqrRange = 10000.0f;
    static constexpr float kSameLineUnits = 5.0f;
    static constexpr int kEndInvincibleSteps = 10;

    static inline DovoviMinigame* Instance = nullptr;
    static inline int LastHitOnAnyBlockTime = 0;

    Level* m_Level = nullptr;
    bool m_CountdownIsOn = false;
    std::vector<engine::Handle<DovoviBlock>> m_PlayerHitList;
    float GameTimer = 0.0f;

    static bool IsActive() { return Instance != nullptr; }
    static bool CountdownIsOn() { return Instance && Instance->m_CountdownIsOn; }
    // Starts the challenge in the level; false (logged) when it cannot start (no blocks, no template).
    static bool OnStartGame(Level& level, ChaserType type);
    static void AddDovoviBlockNumber(Level& level, Int2 grid, const std::string& name);
    // The number a marker name carries: the integer after its first 20 characters, kept to 1..99
    // (logged); nullopt (logged) when there is none.
    static std::optional<int> MarkerNumber(const std::string& name, const std::string& where);
    static void ResetGame(Level& level);
    // The block-challenge step the hero's hits and the interruption are resolved in.
    static void ResolvePlayerHits(std::vector<engine::Handle<DovoviBlock>>& hits, engine::Vec2 hero, AttackKind attack);
    // The current step (the fixed-step count).
    static int CurrentStep();

    void OnCompleteGame();
    void OnInterruptGame();
    void OnMinigameStartEvent();
    void OnMinigameEndEvent();
    Minigame* Frame() const;
    // One rendered frame of dt scaled seconds (the engine's frame calls it).
    void FrameStep(float dt);

protected:
    void OnUpdate() override;
    void OnDestroy() override;
};
