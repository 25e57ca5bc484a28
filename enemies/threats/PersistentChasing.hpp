#pragma once
// The persistent chaser: an unseen pursuer point that trails the hero down a run stage, catches up
// fast when far behind, and once close brings in the big drill machine; while the machine is in
// play it drops warning debris from the top of the view and shakes the screen.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "enemies/threats/PersistentRidur.hpp"
#include "foundation/assets/ThemeId.hpp"
#include "stage/links/ILevelThreat.hpp"

namespace engine {
class Value;
}
class CameraController;
class Level;

// Answers from folders built later (the enchantress quest, the block-breaking challenge). The
// neutral answer: the drill was never broken by the screwdriver, no challenge is on.
class IChaserNeighbours {
public:
    virtual ~IChaserNeighbours() = default;
    virtual bool PersistentRidurDisabledByScrewdriver() const { return false; }
    virtual bool DovoviCountdownRunning() const { return false; }
    virtual bool DovoviChallengeExists() const { return false; }
    // The level holds the Dovovi character (asked in the level editor's test mode only).
    virtual bool LevelHoldsDovovi(const Level& /*level*/) const { return false; }
    // The move-master challenge "SPIRAL_SLASH": its target in seconds (-1: no challenge) and the
    // seconds a drill stayed in view with its armour open.
    virtual int SpiralSlashTarget() const { return -1; }
    virtual void ReportSpiralSlash(int /*seconds*/) {}
    // The screwdriver's hit: the held relic leaves the inventory, the enchantress quest remembers
    // the drill is beaten (which stops the chase) and the feat unlocks.
    virtual void RemoveHeldRelic(std::string_view /*relic*/) {}
    virtual void SetPersistentRidurDisabledByScrewdriver() {}
    // The drill boss's machine broken the same way also completes the quest's subquest by name.
    virtual void SetSubquestComplete(std::string_view /*subquest*/) {}
    virtual void UnlockFeat(std::string_view /*feat*/) {}
    // The castle blueprint a broken guard drops while it can still be found in runs.
    virtual bool IsCastleBlueprintInGame() const { return false; }
    virtual void SpawnCastleBlueprint(Level& /*level*/, engine::Vec3 /*at*/) {}
};

namespace ChaserNeighboursLink {
IChaserNeighbours& Current();
void Install(IChaserNeighbours* link);   // nullptr puts the neutral answers back
bool IsInstalled();
}

class PersistentChasing : public engine::Component, public ILevelThreat {
public:
    struct ScalePerTheme {
        ThemeId Theme = ThemeId::MUSHROOM;
        float Scale = 1.0f;
    };
    enum ScreenShake { NONE = 0, MILD = 1, MODERATE = 2, STRONG = 3 };

    static constexpr std::string_view DEBUG_DISABLE_BIG_RIDUR = "DISABLE_BIG_RIDUR";
    static constexpr std::string_view kNormalTemplate = "PersistentRidur";
    static constexpr std::string_view kDovoviTemplate = "PersistentRidur_dovovi";
    static constexpr std::string_view kDovoviHardTemplate = "PersistentRidur_dovovi_hard";
    static constexpr std::string_view kValuesName = "PersistentChasing";
    static constexpr std::string_view kWarningDebris = "warning debris";

    CameraController* m_CamController = nullptr;
    std::vector<ScalePerTheme> m_CatchupSpeedScalePerTheme;
    float m_Speed = 10.5f;
    float m_WarningSpeed = 50.0f;
    float m_MaxDist = 450.0f;
    float m_WarningTriggerDistance = 180.0f;
    bool m_WarnPlayer = false;
    struct Direction {
        int x = 0;
        int y = -1;
        bool operator==(const Direction&) const = default;
    };
    Direction m_Dir;
    engine::Vec2 m_Position;
    engine::SceneObject* m_Chaser = nullptr;
    PersistentRidur* m_PersistentRidur = nullptr;
    int32_t m_Altinator = 2;
    bool m_ExtraDebrisAvail = true;
    float m_DebrisTime = 0.0f;
    bool m_BeenOnScreen = false;
    int32_t m_ShakeCounter = 0;
    ScreenShake m_ScreenShake = NONE;
    static inline PersistentChasing* instance = nullptr;
    bool m_HasSetup = false;
    bool RidurWristGuardDestroyed = false;
    bool PauseScreenShake = false;
    float DEBUG_FASTER_MULTIPLIER = 1.0f;

    // The table from authored values: [{"theme": "WATER", "scale": 1.2}, …]; an unknown theme is
    // skipped (logged), a repeated theme keeps its first entry.
    static std::vector<ScalePerTheme> ReadScalePerTheme(const engine::Value& list);

    void Init(Level& level);
    static bool LevelAllowsChasing(const Level& level);
    void TriggerDovoviVersion(PersistentRidur::TYPE type);
    void CheckAppearanceDueToGenieCurse();
    void Reset();
    void ToggleScreenShake(bool on) { PauseScreenShake = !on; }
    void PauseScreenShakeFor(float pauseTime);
    bool ChaserIsActive() const;
    bool IsRidurOnScreen() const;
    PersistentRidur* GetPersistentRidur() const { return m_PersistentRidur; }

    // One rendered frame's work with the given frame time (the late update passes the engine's smoothed one).
    void Tick(float frameTime);
    float ChaseFactor() const;
    // Answers the machine made (none when the template is missing: logged once, the chaser stays off).
    PersistentRidur* CreateChaser(PersistentRidur::TYPE type, bool cursed = false);

    static void RegisterOnStage();

    int LevelThreatOrder() const override { return ILevelThreat::CHASER; }
    void InitLevelThreat(Level& level) override { Init(level); }
    void InitLevelThreatOnStageGenerated(Level& level) override { Init(level); }

protected:
    void OnAwake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnLateUpdate() override;

private:
    void Setup();
    void Pursue(float frameTime);
    void UpdateLevelDirection();
    void WarningDebrisAndShake(bool allowEmbers, bool allowCurseSparks);
    void ApplyShake();
    void Forget(PersistentRidur* drill);
    engine::Vec2 HeroPosition() const;

    engine::EventToken m_DestroyedToken = 0;
    bool m_TemplateMissing = false;
    bool m_SetupArmed = false;
    engine::RoutineHandle m_UnpauseScreenShakeCor;
};
