/*
 * Holds the state and entry points of the one camera that other code reaches through Instance().
 * Requests such as a manual target are recorded in fields, and the engine returns control through
 * the late and fixed update overrides. Level-change checks come from the hero and lead into
 * private steps that start a pan, while shake, zap, revive fade, resize and settling each have a
 * routine. WIDTH, HEIGHT and the viewport scales are public, and the border code reads them
 * directly.
 */
#pragma once
// The single game camera: frames the current level inside its limits, follows the hero with easing
// (per rendered frame, compensated against 60 frames per second), takes manual targets, pans between
// levels (per fixed step of game time), shakes (per fixed step) and carries the full-screen overlays.
// It snaps itself to whole units, so the engine camera's own pixel snap is switched off.
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "foundation/links/HeroLink.hpp"
#include "foundation/links/StageLink.hpp"

namespace engine {
class Camera;
class PostProcessVolume;
class SpriteRenderer;
} // namespace engine
class SimpleBackgroundFilter;

class CameraController : public engine::Component {
public:
    using PANNING_DIRECTION = CameraPanningDirection;
    // OnScreen is 0, so casting a result to bool reads backwards; compare with the enumerators.
    enum class OnScreenState : int32_t { OnScreen = 0, HalfOnScreen = 1, OffScreen = 2 };
    static constexpr float CENTER_OFFSET_DEFAULT = -43.0f;
    static constexpr std::string_view kTemplateName = "Main Camera";
    static constexpr std::string_view kViewportScaleKey = "VIEWPORT_SCALE";

    // Registers "Main Camera": the engine camera, this controller and placeholder overlays.
    static void RegisterTemplate();
    // Null until a controller has been stored in s_Instance, so callers test the result before
    // using it.
    static CameraController* Instance() { return s_Instance; }

    // Set-up and screen.
    void SetCameraSize();
    static float GetScreenRatio();
    static std::pair<float, float> GetWidthHeight(float ratio);
    float SetViewportScale(float scale);
    void UpdateViewportScale();
    void ResizeCanvas();
    void OnResizedGame();
    void CalculateLimits(ILevelLink* level);

    // Framing.
    void ResetCamera();
    void SetCameraOnTarget();
    void SetCameraOnTargetLevel(ILevelLink* level);
    void CameraWillSettleOnStart();
    void SetYOffset(float value, bool snapOffsetTarget);
    // Hands back the custom offset, not m_CenterYOffset or m_AddedYOffset, which have getters of
    // their own.
    float GetYOffset() const { return m_CustomYOffsetRef; }
    void ResetCenterYOffset() { m_CustomYOffsetRef = CENTER_OFFSET_DEFAULT; }
    void ChangeAddedOffset(float delta);
    // Keeps a quarter of the offset instead of clearing it: 8 becomes 2, then 0.5 on the next
    // call. Code that needs exactly zero can't rely on one call.
    void ResetAddedOffset() { m_AddedYOffset *= 0.25f; }
    void LockMin(float min);
    void LockMax(float max);
    void Unlock();
    void SetDynamicCameraActive(bool /*active*/) {}
    void ToggleDynamicCamera() {}

    // Manual targets.
    void SetCameraOnManualTarget(engine::Vec3 manualTarget, bool ignoreLimits = false, float manualTargetEasing = 5.0f,
                                 float maxSpeed = 10.0f, float maxAcc = 10.0f, bool keepPlayerOnScreen = false);
    // Drops only the flag. The stored target, easing and speed limits keep their last values, so
    // read those fields only while HasManualTarget() is true.
    void StopCameraOnManualTarget() { m_HasManualTarget = false; }
    // Clears the same flag as StopCameraOnManualTarget, so leaving the title also ends a manual
    // target set by other code.
    void SetCameraOffTitle() { m_HasManualTarget = false; }
    void SetCameraOnTitle();
    bool HasManualCameraReachedTarget() const;

    // Follow target; answers the outside-margin flag (jump to the target).
    bool GetTarget();
    engine::Vec3 GetTargetForPlayer(IHeroLink& player, engine::Vec3 lastTarget, bool& outsideCameraMargin,
                                    bool multiplayer = false) const;

    // Queries.
    float GetScreenTop() const;
    float GetScreenBottom() const;
    float GetScreenLeft() const;
    float GetScreenRight() const;
    engine::Vec3 GetFloatPosition() const { return m_FloatPosition; }
    // bounds: centre and size (z of the centre is the view box's z).
    static OnScreenState IsOnScreen(engine::Vec3 center, engine::Vec3 size);
    static bool IsOnScreen(engine::Vec2 pos);
    static OnScreenState IsOnScreen(engine::Vec2 pos, float width, float height);

    // Level changes, called by the hero near an edge of the current level.
    bool LevelCanChange() const;
    void CheckForLevelChangeRight(IHeroLink& player);
    void CheckForLevelChangeLeft(IHeroLink& player);
    void CheckForLevelChangeDown(IHeroLink& player);
    bool CheckForLevelChangeUp(IHeroLink& player);

    // Effects.
    void ScreenShake(float x, float y, float frequencyValue = 1.3f, float decreaseFactor = 0.82f,
                     float shakeInitialValue = 1.0f, bool constant = false, bool dampenNewShakeIfAlreadyShaking = true);
    void StopScreenShake();
    void DoZapEffect(int length = 65);
    // The callback may be left empty; calling an empty std::function throws, so it has to be
    // tested before the call.
    void FadeReviveFilter(float from, float to, float time, std::function<void()> callback = {});
    static bool AllowCullEnemies();

    // Properties.
    int MinLevelWidth() const { return m_MinLevelWidth; }
    int MinLevelHeight() const { return m_MinLevelHeight; }
    float CenterYOffset() const { return m_CenterYOffset; }
    bool Panning() const { return m_Panning; }
    bool HasManualTarget() const { return m_HasManualTarget; }
    float AddedYOffset() const { return m_AddedYOffset; }
    bool IgnoreTimeScale() const { return m_IgnoreTimeScale; }
    void SetIgnoreTimeScale(bool ignore) { m_IgnoreTimeScale = ignore; }
    float Y_Move() const { return m_YMove; }
    void SetY_Move(float v) { m_YMove = v; }
    bool CameraHasSettledOnStart() const { return m_CameraHasSettledOnStart; }
    engine::Camera* GetCamera() const { return m_Camera; }

    // Overlays (template data).
    engine::Handle<engine::SceneObject> m_DarkFilter;
    engine::Handle<engine::SceneObject> m_ColourFilter;
    engine::Handle<engine::SceneObject> m_ScreenFlash;
    engine::Handle<engine::SceneObject> m_ReviveFilter;
    engine::Handle<engine::SpriteRenderer> m_EnchantressFilter;
    engine::Handle<SimpleBackgroundFilter> m_AmbushFilter;
    engine::Handle<SimpleBackgroundFilter> m_BombVortexFilter;
    engine::Handle<SimpleBackgroundFilter> m_PoisonWellFilterForeground;
    engine::Handle<SimpleBackgroundFilter> m_PoisonWellFilterBackground;
    engine::Handle<engine::PostProcessVolume> _zapVolume;
    engine::Handle<engine::SceneObject> m_ZirovemareFilter;
    engine::Handle<engine::SceneObject> m_Background;
    // Called whenever the view size or the viewport scale changes, so the background grid can follow.
    std::function<void()> m_OnBackgroundSizeChanged;

    // Framing state.
    ILevelLink* m_Level = nullptr;
    float m_ScreenRatio = 0.0f;
    // Half extents in world units: the border code places its pieces at plus and minus WIDTH and
    // uses 2 * WIDTH for the full span. A WIDTH of 200 thus means a view 400 wide.
    float WIDTH = 0.0f;
    float HEIGHT = 0.0f;
    float m_PixelRatio = 0.0f;
    engine::Vec3 m_Target;
    engine::Vec3 m_TargetP1;
    engine::Vec3 m_TargetP2;
    // Can hold the fractions that the whole-unit snap drops. Easing from a snapped position could
    // stall, since a step of 0.3 rounds back to where it began.
    engine::Vec3 m_FloatPosition;
    float minX = 0.0f;
    float maxX = 0.0f;
    float minY = 0.0f;
    float maxY = 0.0f;
    float xShake = 0.0f;
    float yShake = 0.0f;
    float m_MinTopDistanceFromSide = 22.0f;
    int32_t m_MinLevelWidth = 33;
    int32_t m_MinLevelHeight = 22;
    float m_CustomYOffsetRef = CENTER_OFFSET_DEFAULT;
    engine::Vec2 m_GameResolution;
    float m_CenterYOffset = 0.0f;
    IHeroLink* m_Player = nullptr;
    IHeroLink* m_Player2 = nullptr;
    IHeroLink* m_MainPlayer = nullptr;
    float m_Easing = 5.0f;
    bool m_Panning = false;
    PANNING_DIRECTION m_PanningDirection = PANNING_DIRECTION::UP;
    int32_t m_PanningTimer = 0;
    float m_FirstStepPanningDist = 0.0f;
    int32_t m_ResetDecalTimer = 0;
    bool m_Warping = false;
    ILevelLink* m_ExitedLevel = nullptr;
    bool m_StageTransitionScrolling = false;
    engine::Vec3 m_ManualTarget;
    bool m_HasManualTarget = false;
    bool m_ManualTargetIgnoresLimits = false;
    float m_ManualTargetEasing = 5.0f;
    float m_ManualTargetMaxSpeed = 10.0f;
    float m_ManualTargetMaxAcceleration = 0.2f;
    float m_ManualTargetCurrentSpeed = 0.0f;
    int32_t m_ChangeAxisTimer = 0;
    // Starts true, so code waiting on CameraHasSettledOnStart() isn't held up when no settling was
    // ever asked for.
    bool m_CameraHasSettledOnStart = true;
    float m_AddedYOffset = 0.0f;
    float m_DecreaseFactor = 0.0f;
    float m_FrequencyValue = 0.0f;
    engine::Vec3 shake;
    float yLast = 0.0f;
    // Static, so it belongs to the program and not to one camera: a newly created controller finds
    // the last value, not 1, unless something sets it again. The border code multiplies it with
    // the per-axis scales, so 0.8 here and 0.5 on x give 0.4.
    static inline float viewportScale = 1.0f;
    float m_ViewportScaleX = 1.0f;
    float m_ViewportScaleY = 1.0f;
    bool m_FollowLeadPlayer = false;
    // Flag and height are kept apart because 0 is a valid height and so can't stand for unlocked.
    bool m_LockMin = false;
    bool m_LockMax = false;
    float m_MinLockedY = 0.0f;
    float m_MaxLockedY = 0.0f;
    bool m_ManualTargetKeepPlayerOnScreen = false;

    // Judged by the routine's handle and not by the shake offsets, so an offset of zero at some
    // moment doesn't read as the end of a shake.
    bool IsShaking() const { return static_cast<bool>(m_ShakeCoroutine); }

protected:
    void OnAwake() override;
    void OnLateUpdate() override;
    void OnFixedUpdate() override;
    void OnDestroy() override;

private:
    void PanStep(engine::Vec3 step);
    void PlaceCamera(bool withShake);
    bool StartLevelCheck(ILevelLink*& exited, IStageLink*& stage);
    void CheckForLevelChangeSide(IHeroLink& player, LevelSide side);
    bool BeginLevelChange(IHeroLink& player);
    bool ChangeLevelVertically(IHeroLink& player, IStageLink& stage, ILevelLink& exited, LevelSide side,
                               PANNING_DIRECTION direction, bool stop);
    void StartVerticalPan(IHeroLink& player, PANNING_DIRECTION direction, float slowFactor);
    bool MayLeaveThroughSide(IHeroLink& player, ILevelLink& exited, LevelSide side, IHeroLink::HorDirection held,
                             PANNING_DIRECTION direction);
    void StartSidePan(IHeroLink& player, IStageLink& stage, ILevelLink& exited, PANNING_DIRECTION direction, float decal,
                      float heroY);
    engine::Routine ShakeRoutine(float initialPhase);
    engine::Routine ZapRoutine(int length);
    // Taking the callback by value gives the routine its own copy, so it doesn't depend on the
    // caller's object lasting through the fade.
    engine::Routine FadeReviveRoutine(float from, float to, float time, std::function<void()> callback);
    engine::Routine ResizeRoutine();
    engine::Routine SettleRoutine();

    engine::Camera* m_Camera = nullptr;
    // One handle per effect lets each be tracked without touching the others. IsShaking() relies
    // on this one testing false when no shake runs.
    engine::RoutineHandle m_ShakeCoroutine;
    engine::RoutineHandle m_ZapCoroutine;
    engine::RoutineHandle m_FadeReviveFilterCorInstance;
    engine::RoutineHandle m_SettleCoroutine;
    bool m_IgnoreTimeScale = false;
    float m_YMove = 0.0f;
    bool m_LoggedNoTarget = false;
    bool m_LoggedZeroScreen = false;

    // A plain pointer that owns nothing: the object carrying the component decides its lifetime,
    // so this must not outlast the controller.
    static inline CameraController* s_Instance = nullptr;
};
