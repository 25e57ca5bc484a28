#pragma once
// The lava of a lava well. Its surface waits below the view, tints the view red once it comes in,
// then drains while the view goes down, never faster than a fixed speed: a hero who digs faster
// meets the lava. Lava fish leap out of it on a beat, and in the harder well lava balls are thrown
// at the hero. At the well's end it drains away fast and switches itself off. It sits on the stage
// controller's object; the stage aligns it with each level that holds a lava marker.
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "stage/links/LavaTideLink.hpp"

class Level;
class Charflounder;
class CameraController;
class Player;

namespace LavaTemplates {
// "lava_tile", "lava_solid", "Charflounder", "lava wave ball" and the tide on the stage template.
void Register();
} // namespace LavaTemplates

class LavaTide : public engine::Component, public ILavaTide {
public:
    enum class PHASE : int {
        WAIT = 0,
        MOVE_UP = 1,
        STAY_UP = 2,
        MOVE_DOWN = 3,
        MOVE_DOWN_FAST = 4,
        CAMERA_RESET = 5,
        CAMERA_WAIT = 6,
        CHECK_FOR_END_FILTER = 7,
    };

    static constexpr std::string_view kContainerName = "lava container";
    static constexpr std::string_view kLavaTileTemplate = "lava_tile";
    static constexpr std::string_view kLavaSolidTemplate = "lava_solid";
    static constexpr std::string_view kFishTemplate = "Charflounder";
    static constexpr std::string_view kLavaBallPool = "lava wave ball";
    static constexpr int kFirstTile = -17;
    static constexpr int kLastTile = 33;      // 51 tiles in all
    static constexpr int kLiveTiles = 17;     // tiles 0 .. 16 hurt: the level's 544 units
    static constexpr float kTileWidth = 32.0f;
    static constexpr float kSurfaceBelowTop = 77.0f;
    static constexpr float kFilterTarget = 0.35f;
    static constexpr float kFilterTargetHarder = 0.45f;
    static constexpr float kFilterStep = 0.004f;
    static constexpr float kFilterFadeStep = 0.005f;
    static constexpr int kFishEvery = 18;
    static constexpr int kFishEveryHarder = 30;
    static constexpr int kFishTries = 19;
    static constexpr float kFishApart = 24.0f;
    static constexpr int kBallEvery = 75;
    static constexpr int kBallOverdue = 350;
    static constexpr float kBallAwayFromHero = 150.0f;
    static constexpr int kHintLavaStill = 149;
    static constexpr int kHintHeroStill = 349;
    static constexpr int kHintHideAfter = 24;

    // The component on the stage, or none.
    static LavaTide* Instance() { return s_Instance; }
    // Puts a lava tide on every stage the "Stage Controller" template builds.
    static void RegisterOnStage();
    // The stage's calls: the generated lava well's second level, and each level entered.
    static void InstallLinks();

    // ILavaTide
    void Init(Level& level) override;
    bool IsLavaActive() const override { return IsEnabled() && m_Phase != PHASE::WAIT; }
    bool IsTideOn() const override { return IsEnabled(); }
    float SurfaceHeight() const override { return Height; }

    bool IsAbove(float y) const { return y < Height; }
    bool IsBelow(float y) const { return Height < y; }
    static bool ShouldLavaWellStopIn(const Level& level);
    float GetDistOffscreen() const;
    bool IsOutsideMainWell() const;
    void ToggleHidden(bool hidden);
    // A fish leaves the list (it died, was destroyed, stayed up or rose too high).
    void ForgetFish(const Charflounder& fish);
    // Non-falling listed fish within range units of x horizontally.
    int NumberOfFishedWithinRange(float x, float range) const;
    engine::Vec3 GetSpawnPosition(int counter) const;

    bool m_IsLavaWell = true;
    float m_HeightStart = 0.0f;
    float m_LavaWell_MoveDownSpeed = 0.6f;
    float m_LavaWell_MoveDownSpeed_Harder = 0.36f;
    float m_LavaWell_MoveDownFastSpeedMax = 1.5f;
    float m_LavaWell_MaxDistOffScreen = -24.0f;
    float m_LavaWell_MaxDistOffScreenOutsideMainWell = 16.0f;
    float m_LavaWell_DeactivateDuringDrainThreshold = 32.0f;
    float m_LavaWell_MoveDownFastSpeed = 0.5f;
    float m_LavaWell_OutsideMainWellDrainSpeed = 0.6f;
    Level* m_Level = nullptr;
    Level* m_LastLevel = nullptr;
    int m_SpawnFishTimer = 0;
    int m_LavaBallTimer = 0;
    int m_FishCounter = 0;
    float m_ColourFilterOpacity = 0.0f;
    float m_SpeedLast = 0.6f;
    PHASE m_Phase = PHASE::WAIT;
    bool m_IsHidden = false;
    float m_heightLast = 0.0f;
    float m_playerDepthLast = 0.0f;   // the lowest hero height seen; +infinity until the first step
    int lavaStationaryTimer = 0;
    int playerStationaryTimer = 0;
    int shouldHideHintTimer = 0;
    int m_LastBallTime = 0;
    float m_DrainSpeedLast = 0.0f;
    bool m_CanSnapToDrain = false;

    engine::Handle<engine::SceneObject> Container;
    float Height = 0.0f;
    std::vector<engine::Handle<Charflounder>> Fishes;
    bool HARDER = false;

protected:
    void OnAwake() override;
    void OnDestroy() override;
    void OnFixedUpdate() override;

private:
    void BuildContainer(const Level& level);
    void StepPhase(CameraController& camera, Player* hero);
    void StepWait(CameraController& camera, Player* hero);
    void StepMoveDown(CameraController& camera, Player* hero);
    void StepMoveDownFast(CameraController& camera, Player* hero);
    void StepHint(Player* hero);
    void SetFilter(CameraController& camera, float opacity) const;
    void SpawnFishOnBeat(const CameraController& camera, const Player* hero);
    void ThrowLavaBallOnBeat(const CameraController& camera, const Player* hero);
    void PlaceContainer();
    engine::Routine FadeOutFilter();

    static inline LavaTide* s_Instance = nullptr;
};
