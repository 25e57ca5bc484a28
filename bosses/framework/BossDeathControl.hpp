#pragma once
// The one defeat sequence every boss shares: white spin under a freeze, the lightning, the dirt of
// the room blasted away, the hero's fall into the room below and its landing, the display copy of
// the boss knocked back and dropped, then the boss's own ending (a branch) and the hand-back of
// control. Branches register by BossAnimation; a boss without one still ends.
#include <array>
#include <functional>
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

    // A boss's ending: started once the display has dropped (phase 7), then stepped each step. It
    // sets m_ShouldStartGemCollect and m_IsBossMovementFinished when its time comes.
    struct Branch {
        std::function<void(BossDeathControl&)> start;
        std::function<void(BossDeathControl&)> step;
    };
    static void RegisterBranch(BossAnimation animation, Branch branch);
    static const Branch* FindBranch(BossAnimation animation);
    // The spore bounce, registered by the framework itself.
    static void RegisterSporeBranch();

    static constexpr int ANIM_IMPACT = 1;
    static constexpr int ANIM_DROP = 2;
    static constexpr int ANIM_BOUNCE = 3;
    static constexpr float EffectPadding = 32.0f;
    static constexpr float m_InitialUpwardsSpeed = 4.0f;
    static constexpr std::string_view kFreezeId = "default";
    static constexpr std::string_view kTemplate = "Boss defeat sequence";
    // The frame of the hero's "battle land end" on which the jewel collect shows.
    static constexpr int kJewelCollectFrame = 22;
    // How long a skipped defeat holds the covered screen before the cooldown room shows.
    static constexpr float kSkipHoldSeconds = 1.8f;

    static BossDeathControl* Instance;
    static TrackPooledObjects CurTrackPooledObjects;
    static engine::EventList OnFlashEvent;

    static void RegisterTemplate();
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
    void ReActivatePlayer(bool slideHudIn);
    void End();
    void OnSkip();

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
    engine::Handle<engine::SceneObject> m_WhiteSpin;
    engine::Handle<Animated> m_Lightning;
    engine::Handle<engine::SceneObject> m_ColourOverlay;
    engine::Vec3 m_LightningOffset{0.0f, 36.0f, 0.0f};
    engine::EventList m_RoomExplodeEvent;
    bool m_ShakeScreen = false;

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

protected:
    void OnAwake() override;
    void OnStart() override;
    void OnFixedUpdate() override;
    void OnDestroy() override;

private:
    bool FallBranch() const;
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
    Player* Hero() const;
    float ScaleSign() const;

    bool m_Started = false;
    bool m_BranchMissingLogged = false;
    bool m_RoomOpened = false;
    bool m_BoltMissingLogged = false;
    bool m_Skipping = false;
};
