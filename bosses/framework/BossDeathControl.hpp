#pragma once
// The one defeat sequence every boss shares: white spin under a freeze, the lightning, the dirt of
// the room blasted away, the hero's fall into the room below and its landing, the display copy of
// the boss knocked back and dropped, then the boss's own ending (a branch) and the hand-back of
// control. Branches register by BossAnimation; a boss without one still ends.
#include <array>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>
#include <string>

#include "engine/core/EventList.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/assets/TrackPooledObjects.hpp"
#include "story/sequences/ISkippableSequence.hpp"

class Level;
class Player;
class BossRoomEvents;
class PlayerJewelCollect;
class Animated;
class PostBossRoom;

class BossDeathControl : public engine::Component, public ISkippableSequence {
public:
    enum class BossAnimation : int {
        SporeZirove = 0,
        AquaMoleZirove = 1,
        TinkerZirove = 2,
        HiveZirove = 3,
        ScrapZirove = 4,
        Enchantress = 5,
        ZoridOzavuv = 6,
        BlackZirove = 7,
        Genie = 8,
    };
    static constexpr int kBranchCount = 9;
    // The branch of a BossAnimation name ("SporeZirove" … "Genie"); none for an unknown name.
    static std::optional<BossAnimation> BranchFromName(std::string_view name);
    static std::string_view BranchName(BossAnimation animation);

    // A boss's ending: started once the display has dropped (phase 7), then stepped each step. It
    // sets m_ShouldStartGemCollect and m_IsBossMovementFinished when its time comes.
    struct Branch {
        std::function<void(BossDeathControl&)> start;
        std::function<void(BossDeathControl&)> step;
        // At the lightning, after the flash event and before the game unfreezes.
        std::function<void(BossDeathControl&)> flash;
        // As the hero lands in the room below (the room's own pieces are put away then).
        std::function<void(BossDeathControl&)> heroLanded;
    };
    static void RegisterBranch(BossAnimation animation, Branch branch);
    static const Branch* FindBranch(BossAnimation animation);
    // The spore bounce, registered by the framework itself.
    static void RegisterSporeBranch();
    // The drill boss, black zirove, genie and enchantress endings (DefeatBranches.cpp).
    static void RegisterEndingBranches();

    static constexpr int ANIM_IMPACT = 1;
    static constexpr int ANIM_DROP = 2;
    static constexpr int ANIM_BOUNCE = 3;
    static constexpr float EffectPadding = 32.0f;
    static constexpr float m_InitialUpwardsSpeed = 4.0f;
    static constexpr float EnchantressRadiusIncrease = 64.0f;
    static constexpr int EnchantressDefeatTime = 850;
    // The drill boss's landing spot, from the level's left edge.
    static constexpr float kZoridOzavuvTargetOffsetX = 219.9256f;
    static constexpr std::string_view kFreezeId = "default";
    static constexpr std::string_view kTemplate = "Boss defeat sequence";
    // The frame of the hero's "battle land end" on which the jewel collect shows.
    static constexpr int kJewelCollectFrame = 22;
    // How long a skipped defeat holds the covered screen before the cooldown room shows.
    static constexpr float kSkipHoldSeconds = 1.8f;

    static BossDeathControl* Instance;
    static TrackPooledObjects CurTrackPooledObjects;
    static engine::EventList OnFlashEvent;
    static engine::EventList OnEnchantressFlashEvent;
    static engine::EventList OnDKLandEvent;
    static engine::EventList Genie_OnSnapFingersEvent;
    static engine::EventList Genie_OnOwlCelebrateEvent;
    // The run's reset to the overworld that ends the black zirove's defeat (a seam for tests).
    using ResetGameFn = std::function<void(bool backToTitle, bool saveDigResults, bool resetCutsceneStatics,
                                           bool runWasInterrupted, bool endOfGameSequence)>;
    static ResetGameFn ResetGameFromStart;

    static void RegisterTemplate();
    // A boss's own defeat template: the shared sequence, its values (branch, display clips) from
    // data/templates/<name>.json.
    static void RegisterBossTemplate(std::string name);
    // An effect of the sequence, tracked so a skip can return it; none when no sequence runs.
    static engine::SceneObject* CreatePooledObject(std::string_view poolName, int variant, engine::Vec3 position,
                                                   engine::SceneObject* parent = nullptr, bool flippedX = false);
    // While a sequence of the enchantress or the genie runs, the music fades out instead of playing.
    static bool ShouldFadeOutMusic();

    // The step, once per fixed step, and once per rendered frame while the game is frozen.
    void FixedUpdateStep();
    int Phase() const { return m_Phase; }
    void OnPlayerJewelCollectFinished(PlayerJewelCollect* collect);
    float GetLandedY() const;
    float GetMaxRadius() const;
    float GetZoridOzavuvTargetX() const;
    bool IsZoridOzavuv() const { return m_BossAnimation == BossAnimation::ZoridOzavuv; }
    bool IsZoridOzavuvOnWallSequence() const { return IsZoridOzavuv() && m_DrillOnWall; }
    bool IsZoridOzavuvOffWallSequence() const { return IsZoridOzavuv() && !m_DrillOnWall; }
    bool IsEnchantress() const { return m_BossAnimation == BossAnimation::Enchantress; }

    // The drill boss's flight, as pure rules. Its next x: half way toward the target, by at most
    // 3 units, snapping within 0.1.
    static float ZoridOzavuvStepX(float x, float targetX);
    // The impact's vertical deceleration by how far from the target the display started.
    static float ZoridOzavuvImpactDecel(float startX, float targetX);
    // The tilt (degrees about z) before and after the peak; see TiltZoridOzavuv.
    static float ZoridOzavuvTilt(bool peakReached, float velY, float peakY, float y, float landedY);
    // The bounce speed after the given number of earlier bounces (2.3, 1.65), 0 after two.
    static float ZoridOzavuvBounceSpeed(int bounces);
    void ReActivatePlayer(bool slideHudIn);
    void End();
    void OnSkip();
    // Runs this sequence as the given boss's ending, with that ending's own switches (the genie's
    // arena has no room below and no jewel).
    void UseBranch(BossAnimation animation);
    // The endings that leave the boss room another way.
    void ReturnToOverworldForBlackZirove();
    void ReturnToSideRoomForGenie();
    void StartEnchantressEndCutscene();
    void OnEnchantressDefeatEnd();
    void ZoridOzavuvSpark();
    void ZoridOzavuvBounceEffects();

    bool IsSkippable() const override { return m_AllowSkipping; }
    bool IsUsingSkipInput() const override
    {
        return m_Phase >= 1 && m_BossAnimation != BossAnimation::ZoridOzavuv && m_AllowSkipping;
    }

    // Authored.
    BossAnimation m_BossAnimation = BossAnimation::SporeZirove;
    bool m_ManageSkipping = true;
    bool m_UseDestroyDirt = true;
    bool m_UsePlayerFall = true;
    bool m_UseGemCollect = true;
    bool m_UseBackgroundBreakup = true;
    float m_MinVelXToStopDropMovement = 1.0f;
    bool m_BossWillLandAfterDropMovement = true;
    float m_GroundYOffset = -16.0f;
    engine::Handle<engine::SceneObject> m_DisplayTransform;
    // The way back from a magic-bag room, stored by a boss beaten inside one: the room the hero was
    // pulled out of, the camera there before the pull, and the hero's place against the camera now.
    struct RepositionPlayerFromMagicBagData {
        Level* level = nullptr;
        engine::Vec3 camPos{};
        engine::Vec3 playerOffset{};
    };
    std::optional<RepositionPlayerFromMagicBagData> m_CurRepositionPlayerFromMagicBagData;
    engine::Handle<engine::SceneObject> m_WhiteSpin;
    engine::Handle<Animated> m_Lightning;
    engine::Handle<engine::SceneObject> m_ColourOverlay;
    engine::Vec3 m_LightningOffset{0.0f, 36.0f, 0.0f};
    engine::EventList m_RoomExplodeEvent;
    bool m_ShakeScreen = false;
    std::string m_DKSparksPrefab = "boss defeat spark";
    engine::Handle<engine::SceneObject> m_RotationTransform;   // the part of the display that tilts

    // Run time.
    BossRoomEvents* m_Room = nullptr;   // the room that booked the defeat; told when it is over
    int m_Phase = 0;
    bool m_IsTweeningCamera = false;
    engine::Vec2 m_Vel{};
    int m_BounceCount = 0;
    int m_DisplayState = 0;            // the display's unique animation state
    int bossDeathFallPause = 0;
    float m_WhiteSpinAngle = 0.0f;
    float m_OverlayAlpha = 1.0f;
    float m_radius = 24.0f;
    float m_BounceTimer = 0.0f;
    float m_GroundY = 0.0f;
    bool m_PlayerCentered = false;
    bool m_ShouldStartGemCollect = false;
    bool m_IsBossMovementFinished = false;
    bool m_HasStartedGemCollect = false;
    bool m_StopFixedUpdate = false;
    int m_FinalDestroyDirtCounter = 0;
    bool m_AllowSkipping = true;
    bool m_IsJewelCollectFinished = false;
    bool m_HasStartedImpactMovement = false;
    bool m_SporeHasDoneFirstBounce = false;
    bool m_SporeFellThrough = false;
    Level* m_PostBossLevel = nullptr;
    PostBossRoom* m_PostBossRoom = nullptr;
    engine::Handle<engine::SceneObject> m_PlayerJewelCollectToDeactivate;
    int spawnUniqueFallingPartsTimer = 0;
    int playBossFallSFXTimer = 0;
    int m_ShakeCounter = 0;
    bool m_Ended = false;
    // The number of dirt blasts made, for the developer harness and tests.
    int m_BlastCount = 0;
    // The drill boss hung on the wall when it died (read once, at creation).
    bool m_DrillOnWall = false;
    bool m_ImpactCanDecel = true;
    engine::Vec3 m_DisplayStartPos{};
    int m_DKNumBounces = 0;
    float m_DKVelYLast = 0.0f;
    bool m_DKHasReachedPeak = false;
    float m_DKPeakHeight = 0.0f;
    bool m_DKShouldRotate = true;
    float m_DKAngle = 0.0f;
    int m_DKSparks = 0;           // sparks made, for tests
    int m_DKBounceEffects = 0;    // bounce effects played, for tests
    std::vector<float> m_DKBounceSpeeds;   // the bounce speeds taken, for tests
    bool m_Genie_PlayerShouldCelebrate = false;
    bool m_GeniePosed = false;
    bool m_EndCutsceneRunning = false;   // the drill boss's ending cutscene took over
    bool m_LeavingForOverworld = false;
    std::vector<int> m_PhasesEntered;   // in order, for tests and the harness
    int m_LocalTimer = 0;                // steps of the sequence, for the every-sixth-step sparks
    int m_EnchantressEndTimer = 0;
    bool m_EnchantressEnded = false;
    // The levels and objects the enchantress's ending used, for tests and the harness.
    Level* m_TombRoom = nullptr;
    std::vector<engine::Handle<engine::SceneObject>> m_CutsceneObjects;

protected:
    void OnAwake() override;
    void OnStart() override;
    void OnFixedUpdate() override;
    void OnDestroy() override;

private:
    bool FallBranch() const;
    void StartImpactMovement();
    engine::Vec3 NextDisplayPosition(const engine::Vec3& p) const;
    void TiltZoridOzavuv();
    void DropZoridOzavuv(engine::SceneObject& display, engine::Vec3 p);
    engine::Routine ZoridOzavuvDeathCor();
    engine::Routine BlackZiroveDeathCor();
    engine::Routine GenieDeathCor();
    engine::Routine GenieDefeatPlayerVictoryPoseCor();
    engine::Routine SkipCor(std::function<void()> swipedIn, float extraHold, std::function<void()> resumed,
                            std::function<void()> ended);
    engine::Routine MoveToTombRoom();
    void CleanUpDefeatObjects();
    void OnStandInEnd(std::string_view what);
    bool DisplayPlays(std::string_view clip, bool restart = true);
    Animated* DisplayAnim() const;
    bool UsesBreakup() const;
    void ScaleToView(engine::SceneObject& object, bool bothAxes) const;
    void MoveToCooldownRoom();
    void HoldCamera();
    void TweenCameraDown();
    void CheckCameraTween();
    void ResumeNormalCamera();
    // Stops any shake, gives the camera back and snaps it onto the hero.
    void ResetCamera();
    engine::Routine NormalSkipCor();
    void SetFlashAlpha(float alpha);
    void ClampIntoEffectRect(engine::SceneObject& object, bool x, bool y) const;
    void FirstStep();
    void EnterPhase(int phase);
    void UpdatePhase();
    void DestroyDirt(bool grow);
    void BossFallMovement();
    void GemCollectStart();
    void TimeScaleReturn();
    void TriggerRoomDestructibles();
    void OpenRoomBelow();
    engine::SceneObject* Display() const;
    Level* CurrentLevel() const;
    // The level the boss room opens into (its first next level); none at the stage's end.
    const Level* RoomBelow() const;
    Player* Hero() const;
    float ScaleSign() const;

    bool m_Started = false;
    bool m_BranchMissingLogged = false;
    bool m_RoomOpened = false;
    bool m_BoltMissingLogged = false;
    bool m_Skipping = false;
};
