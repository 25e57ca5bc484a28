/*
 * Frames a stage level for one or two heroes and pans between levels. SetCameraSize turns the
 * screen size into half the view's width and height, from which CalculateLimits works out how far
 * the camera centre may go in a level. In each late update GetTarget picks a point and clamps it,
 * the unrounded m_FloatPosition eases towards it, and PlaceCamera writes the rounded position plus
 * shake. The CheckForLevelChange methods first move the stage to another level and may then set
 * m_Panning, after which PanStep drives the camera until it arrives. Shake, zap and revive fade
 * run as routines beside this.
 */
#include "foundation/camera/CameraController.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Value.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/PostProcessVolume.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/camera/ScreenOverlay.hpp"
#include "foundation/effects/scenery/InfiniteMagicZoneEffect.hpp"
#include "foundation/camera/SimpleBackgroundFilter.hpp"
#include "foundation/camera/TransitionController.hpp"
#include "foundation/links/CanvasLink.hpp"
#include "foundation/links/SessionLink.hpp"
#include "foundation/links/SettingsLink.hpp"

using engine::Vec2;
using engine::Vec3;
using engine::math::Clamp;
using engine::math::Clamp01;

namespace {
// Framing
constexpr engine::Color kInfiniteMagicTint{1.0f, 0.55f, 0.95f, 0.3f};   // the rainbow overlay at full weight
// Both ratios are height divided by width, so the smaller number is the wider screen.
constexpr float kMinRatio = 0.461f;   // wider screens get bars left and right
constexpr float kMaxRatio = 0.75f;    // taller screens get bars top and bottom
constexpr float kBaseHalfHeight = 121.5f;
constexpr float kMaxHalfWidth = 260.0f;
constexpr float kMinHalfWidth = 232.0f;
constexpr float kMaxHalfHeight = 172.0f;
constexpr float kMinViewportScale = 0.8f;
constexpr float kFollowZ = -10.0f;
constexpr float kManualKeepPlayerBelowTop = 35.0f;
constexpr float kTwoPlayerMaxStepY = 4.0f;
constexpr float kTwoPlayerAboveBottom = 105.0f;
constexpr float kJumpVelocityToSnap = 10.0f;
constexpr float kCenterOffsetEase = 1.5f;
constexpr float kEasingSettled = 5.0f;
constexpr float kEasingSettling = 14.0f;
constexpr float kEasingResetDecal = 10.0f;
constexpr float kHubYOffset = -0.5f;   // the hub's art sits on half units
constexpr float kSettleSeconds = 0.6f;
constexpr float kAddedOffsetLimit = 90.0f;
constexpr float kAddedOffsetDecay = 3.0f;

// Level changes
constexpr float kEdgeReach = 14.0f;
constexpr float kHurtPush = 1.5f;
constexpr float kMazeTopFromLevelTop = 156.0f;
constexpr float kGenieExitRowReach = 80.0f;
constexpr int kPortalGraceFrames = 3;
constexpr int kActivateLogicDelayFrames = 20;
constexpr float kArrivalSqrDistance = 9.0f;
constexpr float kReleaseSlowFactor = 0.15f;

// Shake
constexpr float kShakeStopAmplitude = 0.1f;
constexpr float kDampenDivisor = 2.2f;
// Half the smallest level (33 x 22 editor tiles) plus one unit: a shake never shows outside the room.
constexpr float kShakeRoomHalfWidth = 265.0f;
constexpr float kShakeRoomHalfHeight = 177.0f;
constexpr int kZapToggleEvery = 3;
constexpr int kGhostCastCullGrace = 100;

float SnapHalfToEven(float v) { return std::nearbyint(v); }

// Sets the vector to the given length in either direction, longer or shorter. A vector of almost
// no length has no usable direction and becomes zero, which also avoids dividing by zero.
void MoveToLength(Vec3& v, float length)
{
    float len = v.Length();
    v = len < 0.00001f ? Vec3{} : v * (length / len);
}

float SqrDistance(Vec3 a, Vec3 b)
{
    Vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

bool IsHub() { return StageLink::StageNumber() == 0; }
} // namespace

// ---------------------------------------------------------------- creation

void CameraController::OnAwake()
{
    // A second camera destroys its own object and returns before it touches any shared state, so
    // the first one stays the instance across scene loads.
    if (s_Instance && s_Instance != this) {
        engine::Destroy(&GetObject());
        return;
    }
    s_Instance = this;
    // Only a camera without a parent is marked to survive a scene load.
    if (!GetObject().Parent()) engine::World::Get().DontDestroyOnLoad(GetObject());
    m_Camera = GetObject().GetComponent<engine::Camera>();
    if (!m_Camera) m_Camera = &GetObject().AddComponent<engine::Camera>();
    // PlaceCamera does its own rounding and then adds half-unit and shake offsets, so the engine's
    // snapping is switched off.
    m_Camera->SetPixelSnap(false);
    SetCameraSize();
}

void CameraController::OnDestroy()
{
    // A destroyed duplicate also comes through here, and must not clear the pointer to the live
    // camera.
    if (s_Instance == this) s_Instance = nullptr;
}

// ---------------------------------------------------------------- screen

std::pair<float, float> CameraController::GetWidthHeight(float ratio)
{
    // Returns half the width and half the height of the view in world units. The height starts at
    // 121.5 and the width follows from the ratio, then the width is held between 232 and 260. A
    // ratio of 0.5 gives 243 by 121.5. A ratio of 0.5625 would give a width of 216, so it becomes
    // 232 by 130.5. At 0.75 the height would be 174, so it is cut to 172 and the width drops to
    // about 229.
    float w = kBaseHalfHeight / ratio;
    float h = kBaseHalfHeight;
    if (w > kMaxHalfWidth) {
        w = kMaxHalfWidth;
        h = kMaxHalfWidth * ratio;
    } else if (w < kMinHalfWidth) {
        w = kMinHalfWidth;
        h = kMinHalfWidth * ratio;
        if (h > kMaxHalfHeight) {
            h = kMaxHalfHeight;
            w = kMaxHalfHeight / ratio;
        }
    }
    return {w, h};
}

float CameraController::GetScreenRatio()
{
    // The raw ratio of the screen, not held to the bar limits as m_ScreenRatio is; 0 when the
    // width is not positive.
    Vec2 s = engine::Camera::TargetScreenSize();
    return s.x > 0.0f ? s.y / s.x : 0.0f;
}

// Recomputes everything that depends on the screen size, in order: bars and viewport, then WIDTH
// and HEIGHT, then the camera and overlays, then the level limits, which read WIDTH and HEIGHT.
// The background callback comes last so that its listeners see finished values.
void CameraController::SetCameraSize()
{
    Vec2 screen = engine::Camera::TargetScreenSize();
    float W = screen.x, H = screen.y;
    if (W <= 0.0f || H <= 0.0f) {
        // Logged once for each stretch of empty sizes; the flag is cleared again by the next
        // usable size.
        if (!m_LoggedZeroScreen) {
            engine::Log::Warning("camera: screen size " + std::to_string(static_cast<int>(W)) + " x " +
                                 std::to_string(static_cast<int>(H)) + " has no area; the last view is kept");
            m_LoggedZeroScreen = true;
        }
        return;
    }
    m_LoggedZeroScreen = false;
    float r = H / W;
    float s = viewportScale;
    m_ViewportScaleX = m_ViewportScaleY = 1.0f;
    engine::Rect rect;
    if (r < kMinRatio) {
        // c is the share of the screen width that the picture may use. On 2400 x 1080 the ratio is
        // 0.45, so c = (1080 / 0.461) / 2400, about 0.976, and the rest is split evenly into two
        // side bars. r is then set to the limit so that the view size fits the picture, not the
        // screen.
        float c = (H / kMinRatio) / W;
        m_ViewportScaleX = c;
        rect = {(1.0f - c * s) / 2.0f, (1.0f - s) / 2.0f, c * s, s};
        m_GameResolution = {c * W * s, s * H};
        r = kMinRatio;
    } else if (r > kMaxRatio) {
        // The same for tall screens, with c as the share of the height. On 1000 x 1000 at scale 1,
        // c is 0.75 and the viewport starts at 0.125 from the bottom.
        float c = kMaxRatio * W / H;
        m_ViewportScaleY = c;
        rect = {(1.0f - s) / 2.0f, (1.0f - c * s) / 2.0f, s, c * s};
        m_GameResolution = {s * W, c * H * s};
        r = kMaxRatio;
    } else {
        m_GameResolution = {s * W, s * H};
        rect = {(1.0f - s) / 2.0f, (1.0f - s) / 2.0f, s, s};
    }
    m_ScreenRatio = r;
    std::tie(WIDTH, HEIGHT) = GetWidthHeight(r);
    // Screen pixels per world unit. HEIGHT is half the view, hence the factor of two: 1080 pixels
    // over a half height of 130.5 gives about 4.14.
    m_PixelRatio = m_GameResolution.y / (2.0f * HEIGHT);
    // Drops the eased offset back to the default; the late update then eases it towards the custom
    // offset again.
    m_CenterYOffset = CENTER_OFFSET_DEFAULT;
    if (m_Camera) {
        m_Camera->SetScreenSize(screen);
        m_Camera->SetViewportRect(rect);
        m_Camera->SetOrthographicSize(HEIGHT);
    }
    ScreenOverlay::FitAllUnder(GetObject(), WIDTH, HEIGHT);

    IStageLink* stage = StageLink::Current();
    if (stage && stage->CurrentLevel()) {
        // The stage updates its own limits before the camera reads the level. Without a current
        // level the old camera limits stay.
        stage->CalculateLevelLimits();
        CalculateLimits(stage->CurrentLevel());
    }
    if (m_OnBackgroundSizeChanged) m_OnBackgroundSizeChanged();
}

float CameraController::SetViewportScale(float scale)
{
    // Values outside 0.8 to 1 are clamped, and the caller gets back the scale really in use.
    viewportScale = Clamp(scale, kMinViewportScale, 1.0f);
    SetCameraSize();
    ResizeCanvas();
    return viewportScale;
}

void CameraController::UpdateViewportScale()
{
    // The setting is a percentage, 100 when it is not set: 90 gives 0.9, while 50 is raised to 0.8
    // by the clamp.
    SetViewportScale(static_cast<float>(SettingsLink::GetInt(kViewportScaleKey, 100)) / 100.0f);
}

// Call this after SetCameraSize, as both callers do, so that the interface is laid out for the new
// view. Canvas and transition controller may each be absent.
void CameraController::ResizeCanvas()
{
    IGameCanvas* canvas = CanvasLink::Current();
    if (canvas) canvas->SetSize();
    if (TransitionController* t = TransitionController::Instance()) t->SetSize();
    if (canvas) canvas->RepositionButtons(0.0f);
}

void CameraController::OnResizedGame()
{
    if (GetObject().ActiveInHierarchy()) StartRoutine(ResizeRoutine());
}

engine::Routine CameraController::ResizeRoutine()
{
    // Two frames pass before the screen size is read, so the resize is measured after the event
    // and not during it. The viewport scale already in use is kept.
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    SetCameraSize();
    ResizeCanvas();
}

// The limits bound the camera centre, not the view's edges. The level position is its top left
// corner and y grows upwards, with 16 units to a tile. A level of 40 x 22 tiles at (0, 0), seen
// with a half size of 232 x 130.5, gives x from 232 to 408 and y from -221.5 to -130.5. The decals
// then pull in the sides that have a stop.
void CameraController::CalculateLimits(ILevelLink* level)
{
    if (!level) return;
    Vec2 p = level->LevelPosition();
    minX = p.x + WIDTH;
    maxX = p.x + static_cast<float>(level->WidthTiles()) * 16.0f - WIDTH;
    minY = p.y - static_cast<float>(level->HeightTiles()) * 16.0f + HEIGHT;
    maxY = p.y - HEIGHT;
    LevelCameraStops stops = level->CameraStops();
    if (stops.left) minX += stops.decalLeft;
    if (stops.right) maxX -= stops.decalRight;
    if (stops.down) minY += stops.decalDown;
    if (stops.up) maxY -= stops.decalUp;
    // A room smaller than the view between two stops is centred, not pinned to one side of it.
    if (stops.left && stops.right && minX > maxX) minX = maxX = 0.5f * (minX + maxX);
    // The same for height. With only one of the two stops the limits may stay crossed, since
    // GetTarget applies just the side that has a stop.
    if (stops.up && stops.down && minY > maxY) minY = maxY = 0.5f * (minY + maxY);
}

// ---------------------------------------------------------------- framing

void CameraController::ResetCamera()
{
    // Takes hero and level afresh from the stage and recomputes the limits before GetTarget, which
    // needs all three. A manual target still counts for this one placement and is dropped
    // afterwards.
    IStageLink* stage = StageLink::Current();
    if (!stage) {
        engine::Log::Error("camera: ResetCamera without a stage; the camera stays where it is");
        return;
    }
    m_Player = stage->Hero(0);
    if (m_Level) m_Level->Clear();
    m_Level = stage->CurrentLevel();
    CalculateLimits(m_Level);
    // With no hero and no manual target the old target is stale: re-target on where the camera is.
    if (!m_Player && !m_HasManualTarget) m_Target = GetObject().Position();
    GetTarget();
    // During a scrolling stage transition the object itself is not moved; only the target and the
    // float position are brought up to date.
    if (!m_StageTransitionScrolling) SetCameraOnTarget();
    m_HasManualTarget = false;
    m_FloatPosition = m_Target;
}

void CameraController::SetCameraOnTarget()
{
    // Jumps without easing. The float position must follow, or the next late update would ease on
    // from the old place.
    GetObject().SetPosition(m_Target);
    m_FloatPosition = m_Target;
}

// Cuts straight to a level. The stage is told first, then limits and target are worked out for the
// new level, so the order of these calls matters. GetTarget picks no new point while a pan is
// running.
void CameraController::SetCameraOnTargetLevel(ILevelLink* level)
{
    m_HasManualTarget = false;
    if (m_Level) m_Level->Clear();
    m_Level = level;
    if (IStageLink* stage = StageLink::Current()) stage->SetCurrentLevel(level);
    CalculateLimits(level);
    GetTarget();
    SetCameraOnTarget();
}

void CameraController::CameraWillSettleOnStart()
{
    // Until the timer fires, the late update uses the slower easing of 14 instead of 5, so the
    // camera drifts gently for the first 0.6 seconds.
    m_CameraHasSettledOnStart = false;
    Invoke("CameraHasSettledOnStart", kSettleSeconds, [this] { m_CameraHasSettledOnStart = true; });
}

void CameraController::SetYOffset(float value, bool snapOffsetTarget)
{
    // Without the snap, only the goal changes and OnLateUpdate eases m_CenterYOffset towards it.
    m_CustomYOffsetRef = value;
    if (snapOffsetTarget) m_CenterYOffset = value;
}

void CameraController::ChangeAddedOffset(float delta)
{
    // A temporary push on top of the custom offset, held within 90 units either way. OnFixedUpdate
    // wears it down by 3 per step, so a full push fades in 30 steps unless it is renewed.
    m_AddedYOffset = Clamp(m_AddedYOffset + delta, -kAddedOffsetLimit, kAddedOffsetLimit);
}

// The locks bound the target's height even where the level has no stop. They do not act on a
// manual target that ignores limits.
void CameraController::LockMin(float min)
{
    m_LockMin = true;
    m_MinLockedY = min;
}

void CameraController::LockMax(float max)
{
    m_LockMax = true;
    m_MaxLockedY = max;
}

void CameraController::Unlock() { m_LockMin = m_LockMax = false; }

// ---------------------------------------------------------------- manual targets

void CameraController::SetCameraOnManualTarget(Vec3 manualTarget, bool ignoreLimits, float manualTargetEasing,
                                               float maxSpeed, float maxAcc, bool keepPlayerOnScreen)
{
    // Takes over from following the heroes until ResetCamera or SetCameraOnTargetLevel drops it.
    // The speed reached by an earlier manual move is not reset here.
    m_HasManualTarget = true;
    m_ManualTargetIgnoresLimits = ignoreLimits;
    m_ManualTargetEasing = manualTargetEasing;
    m_ManualTargetMaxSpeed = maxSpeed;
    m_ManualTargetMaxAcceleration = maxAcc;
    m_ManualTargetKeepPlayerOnScreen = keepPlayerOnScreen;
    m_ManualTarget = {manualTarget.x, manualTarget.y, GetObject().Position().z};
    // Set at once, so that HasManualCameraReachedTarget already measures against the new target
    // before the next late update.
    m_Target = m_ManualTarget;
}

void CameraController::SetCameraOnTitle()
{
    IStageLink* stage = StageLink::Current();
    ILevelLink* first = stage ? stage->FirstLevel() : nullptr;
    if (!first) {
        engine::Log::Error("camera: the title screen has no first level to frame; the camera stays where it is");
        return;
    }
    // The middle of the first level: 40 tiles from x = 0 give 320. An easing of 1 asks for the
    // whole distance in one step, so only the speed and acceleration limits slow the move, and the
    // level limits are ignored.
    float x = first->LevelPosition().x + static_cast<float>(first->WidthTiles()) * 16.0f * 0.5f;
    SetCameraOnManualTarget({x, 60.0f, 0.0f}, true, 1.0f, 1000.0f, 10.0f, false);
}

bool CameraController::HasManualCameraReachedTarget() const
{
    // Also true when there is no manual target, so a waiting caller does not hang. The real object
    // position is used, shake included, and must be less than one unit away.
    return !m_HasManualTarget || SqrDistance(GetObject().Position(), m_Target) < 1.0f;
}

// ---------------------------------------------------------------- follow target

bool CameraController::GetTarget()
{
    // Updates m_Target and answers whether the camera should snap to it vertically instead of
    // easing. While m_Panning is set the target is kept and only clamped again, so whoever starts
    // a pan must call this before setting the flag.
    bool flag = false;
    const bool twoPlayers = m_Player && m_Player2;
    if (!m_Panning) {
        if (m_HasManualTarget) {
            m_Target = {m_ManualTarget.x, m_ManualTarget.y, kFollowZ};
            if (m_ManualTargetKeepPlayerOnScreen && m_Player) {
                float heroY = m_Player->Position().y;
                // Raises the target just enough to keep the hero 35 units below the top edge. With
                // HEIGHT 130.5, a target at 0 and the hero at 120, the limit is 95.5 and the
                // target moves up to 24.5.
                if (heroY > m_Target.y + HEIGHT - kManualKeepPlayerBelowTop) m_Target.y = heroY - HEIGHT + kManualKeepPlayerBelowTop;
            }
            // Leaves before every clamp below, the height locks included.
            if (m_ManualTargetIgnoresLimits) return false;
        } else if (m_Player) {
            IHeroLink* followed = m_Player;
            // With this option the camera follows whichever hero is ahead and ignores the
            // midpoint, even with two players.
            if (m_FollowLeadPlayer) {
                if (IStageLink* stage = StageLink::Current(); stage && stage->GetPlayerAhead()) followed = stage->GetPlayerAhead();
            }
            m_TargetP1 = GetTargetForPlayer(*followed, m_TargetP1, flag, twoPlayers && !m_FollowLeadPlayer);
            if (!twoPlayers || m_FollowLeadPlayer) {
                m_Target = m_TargetP1;
            } else {
                // A shared view always eases, so the first hero's request to snap is thrown away.
                flag = false;
                m_TargetP2 = GetTargetForPlayer(*m_Player2, m_TargetP2, flag, twoPlayers);
                Vec3 mid = (m_TargetP1 + m_TargetP2) * 0.5f;
                // The midpoint may change the target's height by at most 4 units a call, so one
                // hero landing far above the other does not jerk the view.
                mid.y = m_Target.y + Clamp(mid.y - m_Target.y, -kTwoPlayerMaxStepY, kTwoPlayerMaxStepY);
                flag = false;
                float p1 = m_Player->Position().y, p2 = m_Player2->Position().y;
                // Keeps a hero at least 105 units above the bottom edge. With HEIGHT 130.5 the
                // camera may be no more than 25.5 above that hero; this comes after the step limit
                // and may exceed it.
                if (mid.y - p1 > HEIGHT - kTwoPlayerAboveBottom) {
                    mid.y = p1 + HEIGHT - kTwoPlayerAboveBottom;
                } else if (mid.y - p2 > HEIGHT - kTwoPlayerAboveBottom) {
                    mid.y = p2 + HEIGHT - kTwoPlayerAboveBottom;
                }
                m_Target = mid;
            }
        }
    }

    // Limits
    LevelCameraStops stops = m_Level ? m_Level->CameraStops() : LevelCameraStops{};
    // Each clamp needs both the limit and a stop on that side, so the camera can run on past an
    // open edge. The upper bounds come after the lower ones and win a conflict: with a lower lock
    // at 50 and maxY at 20 under a top stop, the target ends at 20.
    if (m_Target.x < minX && stops.left) {
        m_Target.x = minX;
        m_Target.z = kFollowZ;
    }
    if (m_Target.x > maxX && stops.right) {
        m_Target.x = maxX;
        m_Target.z = kFollowZ;
    }
    if (m_Target.y < minY && stops.down) {
        m_Target.y = minY;
        m_Target.z = kFollowZ;
        // A height clamp cancels the snap, since the target is now the limit and no longer the
        // hero.
        flag = false;
    }
    if (m_LockMin && m_Target.y < m_MinLockedY) {
        m_Target.y = m_MinLockedY;
        m_Target.z = kFollowZ;
        flag = false;
    }
    if (m_Target.y > maxY && stops.up) {
        m_Target.y = maxY;
        m_Target.z = kFollowZ;
        flag = false;
    }
    if (m_LockMax && m_Target.y > m_MaxLockedY) {
        m_Target.y = m_MaxLockedY;
        m_Target.z = kFollowZ;
        flag = false;
    }
    return flag;
}

Vec3 CameraController::GetTargetForPlayer(IHeroLink& player, Vec3 lastTarget, bool& outsideCameraMargin,
                                          bool multiplayer) const
{
    // On the ground the target is the hero plus the centre offset. In the air the last target
    // height is mostly kept, so that ordinary jumps do not bob the view.
    Vec2 hero = player.Position();
    Vec3 result{hero.x, hero.y + m_CenterYOffset, kFollowZ};
    const int state = player.UniqueState();
    const bool airborne = state == IHeroLink::kStateAir;
    if (multiplayer) {
        // The height is held during a jump but never above the hero's own framing, so a jump does
        // not lift the view while a fall lowers it.
        if (!player.IsDisabledOffscreen() && airborne) result.y = lastTarget.y;
        result.y = std::min(result.y, hero.y + m_CenterYOffset);
    } else if (airborne && state != IHeroLink::kStateRisingDagger && !player.AnimationName().starts_with("bubble") &&
               !player.IsCarriedByFlappingOwl()) {
        float cy = m_FloatPosition.y;
        // The hero comes too close to the top edge. With HEIGHT 130.5 and a margin of 22 the limit
        // is 108.5, so a hero at 200 under a camera at 80 moves the target to 91.5. A fast rise
        // also asks for the snap, because easing would let the hero leave the view.
        if (hero.y - cy > HEIGHT - m_MinTopDistanceFromSide) {
            result.y = hero.y - (HEIGHT - m_MinTopDistanceFromSide);
            IStageLink* stage = StageLink::Current();
            if (player.Velocity().y > kJumpVelocityToSnap || (stage && stage->IsDebugFlightMode())) outsideCameraMargin = true;
        } else if (cy - hero.y > m_CenterYOffset) {
            result.y = hero.y + m_CenterYOffset;
        } else {
            result.y = lastTarget.y;
        }
    }
    return result;
}

// ---------------------------------------------------------------- per frame

void CameraController::OnLateUpdate()
{
    Vec2 screen = engine::Camera::TargetScreenSize();
    int sw = static_cast<int>(screen.x), sh = static_cast<int>(screen.y);
    // The size is compared with the one kept in the session, so a change is noticed here whatever
    // caused it. This runs before the early returns below, so a paused game is resized too.
    if (sw > 0 && sh > 0 && (sw != SessionLink::LastScreenWidth() || sh != SessionLink::LastScreenHeight())) {
        SessionLink::LastScreenWidth() = sw;
        SessionLink::LastScreenHeight() = sh;
        UpdateViewportScale();
    }
    if (m_StageTransitionScrolling) return;
    if (engine::Time::TimeScale() <= 0.0 && !m_IgnoreTimeScale) return;
    if (!m_Panning && !m_HasManualTarget && (!m_Player || !m_Level)) {
        if (!m_LoggedNoTarget) {
            engine::Log::Warning(std::string("camera: no ") + (m_Player ? "level" : "hero") + " to follow; holding still");
            m_LoggedNoTarget = true;
        }
        return;
    }
    m_LoggedNoTarget = false;

    // Closes two thirds of the gap in each frame: a gap of 30 becomes 10, then about 3.3.
    m_CenterYOffset += (m_CustomYOffsetRef + m_AddedYOffset - m_CenterYOffset) / kCenterOffsetEase;
    m_Easing = m_CameraHasSettledOnStart ? kEasingSettled : kEasingSettling;
    if (m_ResetDecalTimer > 0) {
        ++m_ResetDecalTimer;
        m_Easing = kEasingResetDecal;
    }

    bool flag = GetTarget();
    if (m_Player && m_Player->IsInsideCoffer()) {
        if (std::optional<float> cap = m_Player->CofferMaxCameraY()) m_Target.y = std::min(m_Target.y, *cap);
    }
    // The manual easing is applied after the snap and so wins over it.
    if (flag) m_Easing = 1.0f;
    if (m_HasManualTarget) m_Easing = m_ManualTargetEasing;

    const float dt = static_cast<float>(engine::Time::UnscaledDeltaTime());
    const float k = dt / (1.0f / 60.0f);
    // The easing values are meant for 60 frames a second and are converted here. An easing of 5
    // becomes 3 at 30 frames and 9 at 120, so the camera covers about the same distance in the
    // same time. With no elapsed time k is 0 and the division is skipped. Below 1 the step would
    // overshoot the target, hence the floor.
    if (dt > 0.0f) m_Easing = (m_Easing - 1.0f) / k + 1.0f;
    if (m_Easing < 1.0f) m_Easing = 1.0f;

    Vec3 step = (m_Target - m_FloatPosition) * (1.0f / m_Easing);
    if (m_HasManualTarget) {
        float sqr = step.x * step.x + step.y * step.y + step.z * step.z;
        if (sqr > k * m_ManualTargetMaxSpeed * m_ManualTargetMaxSpeed) MoveToLength(step, m_ManualTargetMaxSpeed * k);
        float cur = m_ManualTargetCurrentSpeed;
        if (step.Length() - cur > cur + k * m_ManualTargetMaxAcceleration) MoveToLength(step, cur + k * m_ManualTargetMaxAcceleration);
        m_ManualTargetCurrentSpeed = step.Length();
    }
    if (m_ResetDecalTimer >= 1 && SqrDistance(GetObject().Position(), m_Target) < 2.0f) m_ResetDecalTimer = 0;

    if (m_Panning) {
        // A pan does its own moving and placing, so neither the game speed nor the shake applies
        // to it.
        PanStep(step);
        return;
    }
    m_FloatPosition += step * StageLink::GameSpeed();
    if (!m_HasManualTarget) m_Warping = false;
    PlaceCamera(true);
}

void CameraController::PlaceCamera(bool withShake)
{
    // Only the placed position is rounded. m_FloatPosition keeps its fractions, so slow easing
    // still adds up, and the shake is added after the rounding and never feeds back into the
    // follow position. Halves go to the even neighbour in the default rounding mode: 2.5 gives 2
    // and 3.5 gives 4.
    Vec3 p{SnapHalfToEven(m_FloatPosition.x), SnapHalfToEven(m_FloatPosition.y), m_FloatPosition.z};
    if (IsHub()) p.y += kHubYOffset;
    if (withShake) {
        p.x += shake.x;
        p.y += shake.y;
    }
    GetObject().SetPosition(p);
}

void CameraController::OnFixedUpdate()
{
    float y = GetObject().Position().y;
    // The camera's height change over one fixed step, taken from the placed position and therefore
    // including shake.
    m_YMove = y - yLast;
    yLast = y;
    m_AddedYOffset = engine::math::MoveTowards(m_AddedYOffset, 0.0f, kAddedOffsetDecay);
}

// ---------------------------------------------------------------- queries

float CameraController::GetScreenTop() const { return GetObject().Position().y + HEIGHT; }
float CameraController::GetScreenBottom() const { return GetObject().Position().y - HEIGHT; }
float CameraController::GetScreenLeft() const { return GetObject().Position().x - WIDTH; }
float CameraController::GetScreenRight() const { return GetObject().Position().x + WIDTH; }

CameraController::OnScreenState CameraController::IsOnScreen(Vec3 center, Vec3 size)
{
    // Tests two opposite corners of the box: both in view is OnScreen, exactly one is
    // HalfOnScreen. Without a camera nothing counts as on screen. The depth test is relative to
    // the box's own centre, so it matters only for a box more than 10 units deep.
    CameraController* cam = s_Instance;
    if (!cam) return OnScreenState::OffScreen;
    Vec3 c = cam->GetObject().Position();
    const float hw = cam->WIDTH, hh = cam->HEIGHT, hz = 5.0f;
    auto inside = [&](Vec3 p) {
        return p.x >= c.x - hw && p.x <= c.x + hw && p.y >= c.y - hh && p.y <= c.y + hh && p.z >= center.z - hz &&
               p.z <= center.z + hz;
    };
    Vec3 half = size * 0.5f;
    bool minIn = inside(center - half);
    bool maxIn = inside(center + half);
    if (minIn && maxIn) return OnScreenState::OnScreen;
    if (minIn || maxIn) return OnScreenState::HalfOnScreen;
    return OnScreenState::OffScreen;
}

// With no size both corners are the same point, so the half state cannot occur here.
bool CameraController::IsOnScreen(Vec2 pos) { return IsOnScreen(Vec3{pos, 0.0f}, Vec3{}) == OnScreenState::OnScreen; }

CameraController::OnScreenState CameraController::IsOnScreen(Vec2 pos, float width, float height)
{
    return IsOnScreen(Vec3{pos, 0.0f}, Vec3{width, height, 1.0f});
}

// ---------------------------------------------------------------- level changes

bool CameraController::LevelCanChange() const
{
    // Only this theme has the wait of three frames after the hero enters a portal. Without a hero
    // nothing holds the change back.
    if (StageLink::Theme() != ThemeId::MAGIC_LANDFILL) return true;
    IStageLink* stage = StageLink::Current();
    IHeroLink* hero = stage ? stage->Hero(0) : m_Player;
    return !hero || hero->TimeSinceMovingIntoPortal() >= kPortalGraceFrames;
}

// The old level clears, the stage's current level becomes the camera's. False when it is unchanged.
bool CameraController::BeginLevelChange(IHeroLink& /*player*/)
{
    IStageLink* stage = StageLink::Current();
    if (m_Level) m_Level->Clear();
    // The stage must already have been told to move, since its current level is read here. Without
    // a stage the level counts as unchanged. The limits are recomputed only for a new level.
    m_Level = stage ? stage->CurrentLevel() : m_ExitedLevel;
    if (m_Level == m_ExitedLevel) return false;
    CalculateLimits(m_Level);
    return true;
}

// Walking out through a side needs an opening there and the stick held that way (not while hurt); a warp
// door or the coffer always passes. Otherwise the hero is put back at the edge.
bool CameraController::MayLeaveThroughSide(IHeroLink& player, ILevelLink& exited, LevelSide side,
                                           IHeroLink::HorDirection held, PANNING_DIRECTION direction)
{
    const bool hurt = player.IsHurt();
    const bool allowed = ((exited.HasExit(side) || exited.HasEntrance(side)) && !hurt && player.HorizontalInput() == held) ||
                         player.IsInsideWarpDoor() || player.IsInsideCoffer();
    if (!allowed) player.RepositionPlayerAtLevelEdge(exited, direction, hurt ? kHurtPush : 0.0f);
    return allowed;
}

// The level being left and the stage; false when no level change may start now.
bool CameraController::StartLevelCheck(ILevelLink*& exited, IStageLink*& stage)
{
    if (!LevelCanChange()) return false;
    // Remembered for BeginLevelChange, which compares against it, and for PanStep, which resets
    // this level once the pan arrives.
    m_ExitedLevel = m_Level;
    exited = m_ExitedLevel;
    stage = StageLink::Current();
    return exited && stage;
}

void CameraController::CheckForLevelChangeRight(IHeroLink& player) { CheckForLevelChangeSide(player, LevelSide::RIGHT); }

void CameraController::CheckForLevelChangeLeft(IHeroLink& player) { CheckForLevelChangeSide(player, LevelSide::LEFT); }

void CameraController::CheckForLevelChangeSide(IHeroLink& player, LevelSide side)
{
    ILevelLink* exited = nullptr;
    IStageLink* stage = nullptr;
    if (!StartLevelCheck(exited, stage)) return;
    const bool right = side == LevelSide::RIGHT;
    // Stops and hero position are copied before the stage moves, because they are needed again
    // afterwards to start the pan.
    const LevelCameraStops stops = exited->CameraStops();
    const bool stop = right ? stops.right : stops.left;
    const Vec2 hero = player.Position();
    const Vec2 lp = exited->LevelPosition();
    // With an open edge nothing happens until the hero is past it; a level at x = 0 with 40 tiles
    // ends at 640. With a stop the position is not checked here, so the caller decides that the
    // edge was reached.
    const bool inside = right ? hero.x < lp.x + static_cast<float>(exited->WidthTiles()) * 16.0f : hero.x > lp.x;
    if (!stop && inside) return;

    const PANNING_DIRECTION direction = right ? PANNING_DIRECTION::RIGHT : PANNING_DIRECTION::LEFT;
    const IHeroLink::HorDirection held = right ? IHeroLink::HorDirection::RIGHT : IHeroLink::HorDirection::LEFT;
    if (!MayLeaveThroughSide(player, *exited, side, held, direction)) return;
    const bool warp = player.IsInsideWarpDoor();
    bool hasNext = exited->HasExit(side) || (warp && !exited->IsSideRoom());
    // The genie's room leads on to the left only from its exit rows.
    if (!right && hasNext && exited->SpecialRoomType() == ILevelLink::kGenieBossRoom) {
        hasNext = false;
        for (int row : exited->ExitRows()) {
            // An exit row counts when the hero is less than 80 units from its height. Row 10 under
            // a level top at 0 lies at -160, so heights between -240 and -80 pass.
            if (std::fabs(hero.y - (lp.y - static_cast<float>(row) * 16.0f)) < kGenieExitRowReach) hasNext = true;
        }
    }
    if (hasNext) {
        stage->MoveToNextLevel(direction, player);
    } else {
        stage->MoveToPreviousLevel();
    }
    m_Warping = warp;
    if (!BeginLevelChange(player)) return;
    // Without a stop there is no pan: the camera goes on following the hero under the new level's
    // limits.
    if (stop) StartSidePan(player, *stage, *exited, direction, right ? stops.decalRight : stops.decalLeft, hero.y);
}

// A closed side edge was crossed: pan into the next level instead of cutting to it.
void CameraController::StartSidePan(IHeroLink& player, IStageLink& stage, ILevelLink& exited, PANNING_DIRECTION direction,
                                    float decal, float heroY)
{
    // The level has already changed by now; with locked input only the pan is left out, unless the
    // hero is warping.
    if (player.IsInputLocked() && !m_Warping) return;
    stage.DeactivateLevelGroup(exited);
    // A wider decal lets the hero move faster during the pan: 0 gives a factor of 0.25 and 39
    // gives 0.75. PanStep uses the same formula when it lets a held hero go again, so the two must
    // be changed together.
    if (!m_Warping) player.SetCameraPanningMovement(true, decal / 78.0f + 0.25f, direction);
    m_PanningDirection = direction;
    // Must come before m_Panning is set, because GetTarget picks no new point during a pan.
    GetTarget();
    m_Panning = true;
    m_ChangeAxisTimer = 0;
    m_MainPlayer = &player;
    m_Level->SwapItemsAccordingToPlayerNeeds();
    if (m_Warping) player.ClearHorizontalInput();
    const float mazeTop = exited.LevelPosition().y - kMazeTopFromLevelTop;
    if (exited.SpecialRoomType() == ILevelLink::kMazeNormalRoom && heroY > mazeTop) player.SetPositionY(mazeTop);
}

// Through the bottom or the top: on to the next level through an exit, back through an entrance. True
// when the camera is to pan there (a closed edge, the hero free to move).
bool CameraController::ChangeLevelVertically(IHeroLink& player, IStageLink& stage, ILevelLink& exited, LevelSide side,
                                             PANNING_DIRECTION direction, bool stop)
{
    // An exit is preferred to an entrance. With neither, the stage does not move, BeginLevelChange
    // finds the same level and no pan starts.
    if (exited.HasExit(side)) {
        stage.MoveToNextLevel(direction, player);
    } else if (exited.HasEntrance(side)) {
        stage.MoveToPreviousLevel();
    }
    if (!BeginLevelChange(player)) return false;
    return stop && !player.IsInputLocked();
}

void CameraController::StartVerticalPan(IHeroLink& player, PANNING_DIRECTION direction, float slowFactor)
{
    player.SetCameraPanningMovement(true, slowFactor, direction);
    m_PanningDirection = direction;
    // As in StartSidePan, the target is taken before the flag is set, and it stays fixed for the
    // whole pan.
    GetTarget();
    m_Panning = true;
    m_MainPlayer = &player;
    m_FirstStepPanningDist = std::fabs(m_Target.x - m_FloatPosition.x);
}

void CameraController::CheckForLevelChangeDown(IHeroLink& player)
{
    ILevelLink* exited = nullptr;
    IStageLink* stage = nullptr;
    if (!StartLevelCheck(exited, stage)) return;
    if (StageLink::Theme() == ThemeId::CHRYSTAL_CORE && exited->CameraStops().down) {
        // The room is connected first, then the limits are recomputed and the stops read, so that
        // any change the connection makes to them is seen below.
        exited->ConnectBossRoomToNextRoom();
        CalculateLimits(exited);
    }
    const LevelCameraStops stops = exited->CameraStops();
    const Vec2 hero = player.Position();
    if (!stops.down && hero.y > exited->LevelPosition().y - static_cast<float>(exited->HeightTiles()) * 16.0f) return;

    if (!ChangeLevelVertically(player, *stage, *exited, LevelSide::BOTTOM, PANNING_DIRECTION::DOWN, stops.down)) return;
    stage->DeactivateLevelGroup(*exited);
    // The slow factor grows with the decal: 55 gives 0.62. The way up uses its own formula, where
    // 48 gives 0.8.
    StartVerticalPan(player, PANNING_DIRECTION::DOWN, stops.decalDown / 110.0f + 0.12f);
}

// False means that no change may start or that the top is closed. True does not promise a level
// change: it is also the answer while the hero is still below an open top.
bool CameraController::CheckForLevelChangeUp(IHeroLink& player)
{
    ILevelLink* exited = nullptr;
    IStageLink* stage = nullptr;
    if (!StartLevelCheck(exited, stage)) return false;
    bool gate = true;
    if (exited->SpecialRoomType() == ILevelLink::kGenieBossRoom && m_Player && m_Player->IsCarriedByFlappingOwl() &&
        m_Player->OwlHasFlapped() && m_Player->Velocity().y >= 0.0f) {
        // Only the level editor's own test rooms keep the gate here.
        gate = false;
    }
    const LevelCameraStops stops = exited->CameraStops();
    if (gate && stops.up) return false;
    if (!stops.up && player.Position().y < exited->LevelPosition().y) return true;

    if (ChangeLevelVertically(player, *stage, *exited, LevelSide::TOP, PANNING_DIRECTION::UP, stops.up))
        StartVerticalPan(player, PANNING_DIRECTION::UP, stops.decalUp / 240.0f + 0.6f);
    return true;
}

void CameraController::PanStep(Vec3 step)
{
    // Moves one step of a pan, one axis after the other. Each axis starts from the eased step plus
    // a third of the remaining distance, and the branches below cap it with a limit that grows
    // with m_PanningTimer, so the pan starts softly.
    const Vec3 t = m_Target, f = m_FloatPosition;
    float dx = step.x + (t.x - f.x) / 3.0f;
    float dy = step.y + (t.y - f.y) / 3.0f;
    float dz = step.z + (t.z - f.z) / 3.0f;
    const bool horizontal = m_PanningDirection == PANNING_DIRECTION::LEFT || m_PanningDirection == PANNING_DIRECTION::RIGHT;
    const LevelCameraStops exitedStops = m_ExitedLevel ? m_ExitedLevel->CameraStops() : LevelCameraStops{};

    if (m_Level && (m_Level->HasEntrance(LevelSide::TOP) || m_Level->SpecialRoomType() == ILevelLink::kGenieBossRoom)) {
        if (horizontal) {
            // For a new level entered from the top, or the genie's room, a sideways pan runs along
            // x first. The cap rises by two thirds a frame and reaches 10 at the fifteenth. Once x
            // is nearly done the hero is released and the height follows by at most 2.5.
            if (std::fabs(dx) > 3.0f) {
                ++m_PanningTimer;
                float F = std::min(static_cast<float>(m_PanningTimer) / 1.5f, 10.0f);
                dy = 0.0f;
                dx = Clamp(dx, -F, F);
            } else {
                if (m_MainPlayer && m_MainPlayer->IsCameraPanningMovement()) {
                    m_MainPlayer->SetCameraPanningMovement(false, kReleaseSlowFactor, PANNING_DIRECTION::DOWN);
                }
                if (std::fabs(dy) > 1.0f) dy = Clamp((t.y - f.y) * 0.25f, -2.5f, 2.5f);
            }
        } else if (std::fabs(dy) > 1.0f) {
            ++m_PanningTimer;
            // Vertical pans speed up faster: the cap rises by 1.5 a frame and stands at 9 from the
            // sixth on.
            float F = std::min(static_cast<float>(m_PanningTimer) * 1.5f, 9.0f);
            dy = Clamp((t.y - f.y) * 0.5f, -F, F);
        }
    } else if (std::fabs(dy) > 3.0f) {
        // In other levels the height comes first with x held still, and the hero is stopped with a
        // slow factor of 0 until the rows line up, unless warping.
        dy = Clamp((t.y - f.y) * 0.25f, -4.0f, 4.0f);
        dx = 0.0f;
        if (!m_Warping && m_MainPlayer) {
            m_MainPlayer->SetCameraPanningMovement(true, 0.0f, t.x > f.x ? PANNING_DIRECTION::RIGHT : PANNING_DIRECTION::LEFT);
        }
    } else {
        ++m_PanningTimer;
        float F = std::min(static_cast<float>(m_PanningTimer) / 1.5f, 10.0f);
        dx = Clamp(dx, -F, F);
        // A factor of 0 marks a hero held by the branch above. After a sideways pan it gets its
        // walking factor back, using the decal of the level it left; in a vertical pan it stays
        // held until the arrival.
        if (m_MainPlayer && m_MainPlayer->SlowMovingFactor() == 0.0f && !m_Warping) {
            if (m_PanningDirection == PANNING_DIRECTION::LEFT) {
                m_MainPlayer->SetCameraPanningMovement(true, exitedStops.decalLeft / 78.0f + 0.25f, PANNING_DIRECTION::LEFT);
            } else if (m_PanningDirection == PANNING_DIRECTION::RIGHT) {
                m_MainPlayer->SetCameraPanningMovement(true, exitedStops.decalRight / 78.0f + 0.25f, PANNING_DIRECTION::RIGHT);
            }
        }
    }
    IGameCanvas* canvas = CanvasLink::Current();
    if (canvas) canvas->UpdateItemState();

    // The amounts are meant per fixed step, so a frame lasting two fixed steps moves twice as far.
    const float perStep = static_cast<float>(engine::Time::DeltaTime() / engine::Time::FixedDeltaTime());
    m_FloatPosition += Vec3{dx, dy, dz} * perStep;
    PlaceCamera(false);

    // Arrival is within 3 units, as the constant is a squared distance. The follow easing covers
    // what remains.
    if (SqrDistance(m_Target, m_FloatPosition) >= kArrivalSqrDistance) return;
    m_Panning = false;
    // Must go back to 0, or the next pan would start at full speed.
    m_PanningTimer = 0;
    if (!m_Warping && m_MainPlayer) m_MainPlayer->SetCameraPanningMovement(false, kReleaseSlowFactor, PANNING_DIRECTION::DOWN);
    IStageLink* stage = StageLink::Current();
    // The new level's group is activated before the old one is reset. The reset waits for the
    // arrival because the old room can still be in view during the pan.
    if (stage && m_Level) stage->ActivateLevelGroup(*m_Level, kActivateLogicDelayFrames);
    if (m_ExitedLevel) {
        if (stage) stage->ResetLevelGroup(*m_ExitedLevel);
        m_ExitedLevel->RebuildMushDooms();
        m_ExitedLevel->ResetBlockChallengeIfAny();
        if (stage) stage->ActivateBackgroundElementsInArea(false, m_ExitedLevel->LocationId());
    }
    if (canvas) canvas->UpdateItemState();
    if (m_Level && m_Level->SpecialRoomType() == ILevelLink::kGenieBossRoom && m_PanningDirection == PANNING_DIRECTION::UP) {
        m_Level->SetLongCloudWarning();
    }
}

// ---------------------------------------------------------------- shake and effects

void CameraController::ScreenShake(float x, float y, float frequencyValue, float decreaseFactor, float shakeInitialValue,
                                   bool constant, bool dampenNewShakeIfAlreadyShaking)
{
    if (!SessionLink::IsScreenShakeOn()) return;
    // A new shake is dropped only if it is no stronger on both axes; being stronger on one is
    // enough to replace the running one.
    if (x <= xShake && y <= yShake) return;
    if (dampenNewShakeIfAlreadyShaking && (xShake > kShakeStopAmplitude || yShake > kShakeStopAmplitude)) {
        // A running shake softens the next: 4.4 starts at 2.
        xShake = x / kDampenDivisor;
        yShake = y / kDampenDivisor;
    } else {
        xShake = x;
        yShake = y;
    }
    m_DecreaseFactor = decreaseFactor;
    m_FrequencyValue = frequencyValue;
    const bool running = m_ShakeCoroutine && IsRunning(m_ShakeCoroutine);
    if (constant) {
        // A constant shake keeps the running routine and its phase. The routine reads strength,
        // frequency and decrease from the members, so the new values take effect without a
        // restart. Other shakes start again from the initial phase.
        if (running) return;
    } else if (running) {
        StopRoutine(m_ShakeCoroutine);
    }
    m_ShakeCoroutine = {};
    m_ShakeCoroutine = StartRoutine(ShakeRoutine(shakeInitialValue));
}

void CameraController::StopScreenShake()
{
    if (m_ShakeCoroutine) StopRoutine(m_ShakeCoroutine);
    m_ShakeCoroutine = {};
    xShake = yShake = 0.0f;
    // Cleared here because a stopped routine no longer reaches its own clean-up, and the camera
    // would stay displaced.
    shake = {};
}

engine::Routine CameraController::ShakeRoutine(float initialPhase)
{
    // The wait lets ScreenShake store the handle first; the routine clears that handle when it
    // ends.
    co_await engine::NextFrame{};
    float phase = initialPhase;
    while (true) {
        // Ends when both axes have faded to 0.1 or less. A strength of 3 with a factor of 0.9
        // takes 33 steps; a factor of 1 never fades and runs until StopScreenShake.
        if (std::fabs(xShake) <= kShakeStopAmplitude && std::fabs(yShake) <= kShakeStopAmplitude) {
            // The routine ends itself, so it only forgets its handle.
            m_ShakeCoroutine = {};
            xShake = yShake = 0.0f;
            shake = {};
            co_return;
        }
        float s = std::sin(phase);
        shake = {xShake * s, yShake * s, 0.0f};
        phase += m_FrequencyValue;
        xShake *= m_DecreaseFactor;
        yShake *= m_DecreaseFactor;
        // In a run the shake only pushes one way on one axis, so the room's edge never shows.
        if (StageLink::StageNumber() > 0) {
            // This axis takes the fading strength itself instead of the sine, so it does not swing
            // back. A room with a top entrance limits x, any other limits y. With WIDTH 232 the
            // push is at most 33 units.
            if (m_Level && m_Level->HasEntrance(LevelSide::TOP)) {
                shake.x = Clamp(xShake, 0.0f, std::max(0.0f, kShakeRoomHalfWidth - WIDTH));
            } else {
                shake.y = Clamp(yShake, 0.0f, std::max(0.0f, kShakeRoomHalfHeight - HEIGHT));
            }
        }
        co_await engine::NextFixedStep{};
    }
}

void CameraController::DoZapEffect(int length)
{
    // Only one zap may run, since two would both toggle the weight of the same volume.
    if (m_ZapCoroutine) StopRoutine(m_ZapCoroutine);
    m_ZapCoroutine = StartRoutine(ZapRoutine(length));
}

engine::Routine CameraController::ZapRoutine(int length)
{
    ScreenShake(3.0f, 3.0f, 1.3f, 0.9f, 1.0f, false, true);
    engine::PostProcessVolume* volume = _zapVolume.Get();
    if (!volume) {
        engine::Log::Warning("camera: no zap volume on '" + GetObject().Name() + "'; the zap only shakes");
        co_return;
    }
    for (int t = 0; t <= length; ++t) {
        // Flickers between full and half weight every third step. From a weight of 0, a length of
        // 6 gives 1, 0.5 and 1 at steps 0, 3 and 6, and the effect is cleared after the loop.
        if (t % kZapToggleEvery == 0) volume->SetWeight(volume->Weight() < 1.0f ? 1.0f : 0.5f);
        co_await engine::NextFixedStep{};
    }
    volume->SetWeight(0.0f);
}

void CameraController::FadeReviveFilter(float from, float to, float time, std::function<void()> callback)
{
    // A fade that is cut off by a newer one does not reach its callback.
    if (m_FadeReviveFilterCorInstance) StopRoutine(m_FadeReviveFilterCorInstance);
    m_FadeReviveFilterCorInstance = StartRoutine(FadeReviveRoutine(from, to, time, std::move(callback)));
}

engine::Routine CameraController::FadeReviveRoutine(float from, float to, float time, std::function<void()> callback)
{
    engine::SceneObject* filter = m_ReviveFilter.Get();
    engine::SpriteRenderer* sprite = filter ? filter->GetComponent<engine::SpriteRenderer>() : nullptr;
    if (!sprite) {
        engine::Log::Warning("camera: no revive filter sprite on '" + GetObject().Name() + "'; the revive fade is skipped");
        // The callback runs even without a sprite, so that whatever waits for the fade can go on.
        if (callback) callback();
        co_return;
    }
    // from and to are on a scale of 0 to 255 while colours use 0 to 1. Only the alpha changes; the
    // tint is kept.
    auto setAlpha = [&](float a) {
        engine::Color c = sprite->GetColor();
        c.a = Clamp01(a);
        sprite->SetColor(c);
    };
    filter->SetActive(true);
    setAlpha(from / 255.0f);
    float elapsed = 0.0f;
    const float fixedDt = static_cast<float>(engine::Time::FixedDeltaTime());
    // With a time of 0 or less the loop is skipped, which also avoids the division, and the final
    // alpha is set at once.
    while (elapsed < time) {
        setAlpha((from + (to - from) * Clamp01(elapsed / time)) / 255.0f);
        elapsed += fixedDt;
        co_await engine::NextFixedStep{};
    }
    setAlpha(to / 255.0f);
    // A fully clear filter is switched off; any other end value leaves it showing.
    if (to == 0.0f) filter->SetActive(false);
    if (callback) callback();
}

bool CameraController::AllowCullEnemies()
{
    if (SessionLink::TunnelLoopIsPresent() || SessionLink::DrillFlybyPlaying()) return false;
    IStageLink* stage = StageLink::Current();
    // Without a stage the timer counts as 0. The comparison is strict: with a last active step of
    // 500, culling is allowed from 601 on.
    int32_t timer = stage ? stage->StageTimer() : 0;
    return timer > SessionLink::GhostCastLastActiveStep() + kGhostCastCullGrace;
}

// ---------------------------------------------------------------- template

void CameraController::RegisterTemplate()
{
    // The registered defaults are empty; the real fallbacks are the arguments of the As calls in
    // the builder below.
    engine::Value defaults = engine::Value::MakeObject();
    engine::Templates::Register(
        std::string(kTemplateName),
        [](engine::SceneObject& root, const engine::Value& values) {
            // Added before the controller so that its OnAwake finds a camera and need not add one.
            root.AddComponent<engine::Camera>();
            auto& cam = root.AddComponent<CameraController>();
            cam.m_FollowLeadPlayer = values["followLeadPlayer"].AsBool(false);
            cam.m_MinTopDistanceFromSide = values["minTopDistanceFromSide"].AsFloat(22.0f);
            const engine::Value& overlays = values["overlays"];
            // The name is both the child's name and its key in the overlay values, so renaming one
            // here also changes where its settings are read from.
            auto overlay = [&](const char* name, int order, engine::Color color = engine::Color::Black()) -> engine::SceneObject& {
                const engine::Value& v = overlays[name];
                return ScreenOverlay::Create(root, name, ScreenOverlay::ColorFrom(v["color"], color),
                                             v["layer"].AsString("Effects"), v["order"].AsInt(order));
            };
            cam.m_DarkFilter = &overlay("Dark filter", 100);
            cam.m_ColourFilter = &overlay("Colour filter", 101);
            cam.m_ScreenFlash = &overlay("Screen flash", 102);
            cam.m_ReviveFilter = &overlay("Revive filter", 103);
            engine::SceneObject& enchantress = overlay("Enchantress filter", 104);
            cam.m_EnchantressFilter = enchantress.GetComponent<engine::SpriteRenderer>();
            cam.m_ZirovemareFilter = &overlay("Zirovemare filter", 105);
            auto filter = [&](const char* name, int order) {
                engine::SceneObject& o = overlay(name, order);
                // These filters are made active here, while the plain overlays above keep the
                // state in which they were created.
                o.SetActive(true);
                return SimpleBackgroundFilter::AddTo(o, overlays[name]);
            };
            cam.m_AmbushFilter = filter("Ambush filter", 90);
            cam.m_BombVortexFilter = filter("Bomb vortex filter", 91);
            cam.m_PoisonWellFilterForeground = filter("Poison well filter foreground", 92);
            cam.m_PoisonWellFilterBackground = filter("Poison well filter background", 10);
            engine::SceneObject& zap = root.CreateChild("Zap volume");
            cam._zapVolume = &zap.AddComponent<engine::PostProcessVolume>();
            cam._zapVolume->SetHueShiftDegrees(values["zapHueShiftDegrees"].AsFloat(0.0f));
            cam._zapVolume->SetSaturation(values["zapSaturation"].AsFloat(0.0f));
            // The infinite-magic look: a hue-swinging volume and a rainbow overlay, both clear at first.
            const engine::Value& magicValues = values["infiniteMagic"];
            engine::SceneObject& rainbow = overlay("Infinite magic rainbow", 106, kInfiniteMagicTint);
            engine::SceneObject& magicVolume = root.CreateChild("Infinite magic volume");
            InfiniteMagicZoneEffect& magic = root.AddComponent<InfiniteMagicZoneEffect>();
            magic.m_Volume = &magicVolume.AddComponent<engine::PostProcessVolume>();
            auto number = [&magicValues](const char* key, float fallback) {
                const engine::Value& v = magicValues[key];
                // A null value gives the fallback quietly; any other kind that is not a number is
                // logged before the fallback is used.
                if (v.IsNull() || v.IsNumber()) return v.AsFloat(fallback);
                // Read once per camera template, so this is logged once per key.
                engine::Log::Error("template '" + std::string(kTemplateName) + "': infiniteMagic." + key +
                                   " is not a number; using " + std::to_string(fallback));
                return fallback;
            };
            magic.m_Volume->SetSaturation(number("saturation", 0.3f));
            magic.m_RainbowEffect = rainbow.GetComponent<engine::SpriteRenderer>();
            magic.m_HueShift = number("hueShift", 40.0f);
            magic.m_HueShiftSpeed = number("hueShiftSpeed", 1.5f);
            magic.m_EffectHueShiftSpeed = number("effectHueShiftSpeed", 0.2f);
        },
        defaults);
}
