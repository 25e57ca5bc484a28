#pragma once
// What the chasing drill machine asks of the items: the magic screwdriver that breaks it leaves
// the hero's inventory, and a broken wrist guard in the castle drops the castle's blueprint while
// it can still be found. The feat goes to the stage's feat hook, which the story fills. The
// Dovovi challenge's answers stay neutral until its folder answers them.
#include "enemies/threats/PersistentChasing.hpp"
#include "foundation/links/Hook.hpp"

// The block challenge's side of the drill's questions (the minigames fill it).
namespace ChaserChallengeLinks {
struct Hooks {
    Hook<bool()> countdownRunning{"ChaserChallengeLinks.countdownRunning", LinkOwner::kMinigames};
    Hook<bool()> challengeExists{"ChaserChallengeLinks.challengeExists", LinkOwner::kMinigames};
    Hook<bool(const Level& level)> levelHoldsDovovi{"ChaserChallengeLinks.levelHoldsDovovi", LinkOwner::kMinigames};
};
Hooks& Get();
} // namespace ChaserChallengeLinks

// The questline's side: whether the screwdriver broke the drill, and the step it completes (the story fills it).
namespace ChaserQuestLinks {
struct Hooks {
    Hook<bool()> ridurDisabledByScrewdriver{"ChaserQuestLinks.ridurDisabledByScrewdriver", LinkOwner::kStory};
    Hook<void()> setRidurDisabledByScrewdriver{"ChaserQuestLinks.setRidurDisabledByScrewdriver", LinkOwner::kStory};
    Hook<void(std::string_view subquest)> setSubquestComplete{"ChaserQuestLinks.setSubquestComplete", LinkOwner::kStory};
    // The move master's drill challenge: its target in seconds (-1: none) and the time reported.
    Hook<int()> spiralSlashTarget{"ChaserQuestLinks.spiralSlashTarget", LinkOwner::kStory, [] { return -1; }};
    Hook<void(int seconds)> reportSpiralSlash{"ChaserQuestLinks.reportSpiralSlash", LinkOwner::kStory};
};
Hooks& Get();
} // namespace ChaserQuestLinks

class ChaserItemsAnswers : public IChaserNeighbours {
public:
    void RemoveHeldRelic(std::string_view relic) override;
    bool IsCastleBlueprintInGame() const override;
    void SpawnCastleBlueprint(Level& level, engine::Vec3 at) override;
    void UnlockFeat(std::string_view feat) override;
    bool PersistentRidurDisabledByScrewdriver() const override { return ChaserQuestLinks::Get().ridurDisabledByScrewdriver(); }
    void SetPersistentRidurDisabledByScrewdriver() override { ChaserQuestLinks::Get().setRidurDisabledByScrewdriver(); }
    void SetSubquestComplete(std::string_view subquest) override { ChaserQuestLinks::Get().setSubquestComplete(subquest); }
    int SpiralSlashTarget() const override { return ChaserQuestLinks::Get().spiralSlashTarget(); }
    void ReportSpiralSlash(int seconds) override { ChaserQuestLinks::Get().reportSpiralSlash(seconds); }
    bool DovoviCountdownRunning() const override { return ChaserChallengeLinks::Get().countdownRunning(); }
    bool DovoviChallengeExists() const override { return ChaserChallengeLinks::Get().challengeExists(); }
    bool LevelHoldsDovovi(const Level& level) const override { return ChaserChallengeLinks::Get().levelHoldsDovovi(level); }
};
