/*
 * Brings back a hero who has been left off screen by floating him to the other hero. OnFixedUpdate
 * watches him and takes control away through OffScreenAutoControl; MoveBubble then steers him and
 * raises m_ReleasePlayer, on which OnFixedUpdate gives control back. TeleportToOtherRoom is a
 * separate path that places him at the current level's opening, and no new bubble starts while
 * m_WillBeTeleportToOtherRoom is set.
 */
#include "player/hero/MultiplayerOnScreenHandler.hpp"

#include <cmath>

#include "engine/core/World.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/RoomExit.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {
// Room moves: beside the room at a narrow side opening, or inside the entrance.
constexpr float kRoomCell = 16.0f;
constexpr float kBesideRoom = 25.0f;
constexpr float kSideOpeningDrop = 48.0f;
constexpr float kEntranceInset = 32.0f;
constexpr float kWatchMargin = 8.0f;
constexpr int kBubbleAfterFrames = 80;
constexpr float kFarSideways = 24.0f;
constexpr float kFarVertical = 130.0f;
constexpr float kTargetRaise = 8.0f;
constexpr float kSameSpot = 0.00001f;
constexpr float kWobble = 0.6f;
constexpr float kWobbleRate = 2.0f;
constexpr float kReleaseGroundClear = 10.0f;
constexpr float kReleaseInsideX = 24.0f;
constexpr float kReleaseInsideY = 32.0f;
} // namespace

// Positive margins widen the screen and negative ones shrink it, which MoveBubble uses to ask for
// a spot well inside. Without a camera nothing counts as off screen.
bool MultiplayerOnScreenHandler::IsOffScreen(engine::Vec2 p, float marginX, float marginY)
{
    const CameraController* camera = CameraController::Instance();
    if (!camera) return false;
    return p.x > camera->GetScreenRight() + marginX || p.y > camera->GetScreenTop() + marginY ||
           p.y < camera->GetScreenBottom() - marginY || p.x < camera->GetScreenLeft() - marginX;
}

void MultiplayerOnScreenHandler::OnStart() { m_Player = GetObject().GetComponent<Player>(); }

Player* MultiplayerOnScreenHandler::OtherPlayer() const
{
    const StageController* stage = StageController::Instance();
    if (!stage || !m_Player) return nullptr;
    IHeroLink* other = stage->m_HeroLinks[m_Player->PlayerIndex() == 1 ? 1 : 0];
    // An empty slot, or a link that is not a Player, gives null, so callers must check.
    return dynamic_cast<Player*>(other);
}

void MultiplayerOnScreenHandler::OnFixedUpdate()
{
    const StageController* stage = StageController::Instance();
    if (!m_Active || !m_Player || (stage && stage->m_IsPaused)) return;
    if (m_PlayerDisabled) {
        MoveBubble();
        // MoveBubble may have raised this just above, so the release happens in the same step as
        // the bubble's last move.
        if (m_ReleasePlayer) {
            m_ReleasePlayer = false;
            m_Player->OffScreenAutoControlRelease();
            m_PlayerDisabled = false;
        }
        return;
    }
    const Player* other = OtherPlayer();
    const MultiplayerOnScreenHandler* otherHandler = other ? other->MultiplayerHandler() : nullptr;
    // Only one hero may be in a bubble at a time, as each bubble steers towards the other hero.
    // The off-screen count is kept, not cleared, on this way out.
    if ((otherHandler && otherHandler->BubbleActive()) || m_WillBeTeleportToOtherRoom) return;
    const engine::Vec2 p = m_Player->Position();
    m_OffScreenCount = IsOffScreen(p, kWatchMargin, kWatchMargin) ? m_OffScreenCount + 1 : 0;
    // The count above goes on in the air, but the bubble waits for him to land.
    if (!m_Player->IsGrounded()) return;
    // Either 80 steps in a row more than 8 units outside, or at once when more than 24 out
    // sideways or 130 up or down.
    if (m_OffScreenCount >= kBubbleAfterFrames || IsOffScreen(p, kFarSideways, kFarVertical)) {
        m_PlayerDisabled = true;
        m_ReleasePlayer = false;
        m_Player->OffScreenAutoControl();
    }
}

void MultiplayerOnScreenHandler::MoveBubble()
{
    // The bubble sets positions directly, so speed left in the body would move him on top of that.
    if (engine::Rigidbody* body = m_Player->Body()) body->SetVelocity({0.0f, 0.0f});
    // If the other hero is gone, the bubble keeps heading for the last target.
    if (const Player* other = OtherPlayer()) {
        const engine::Vec2 o = other->Position();
        m_TargetPos = {o.x, o.y + kTargetRaise, 0.0f};
    }
    const engine::Vec3 at = GetObject().Position();
    engine::Vec2 d{m_TargetPos.x - at.x, m_TargetPos.y - at.y};
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // Almost on the target the direction is set to zero, which avoids dividing by a length near
    // zero.
    d = length < kSameSpot ? engine::Vec2{} : d * (1.0f / length);
    const float dt = static_cast<float>(engine::Time::DeltaTime());
    const float t = static_cast<float>(engine::Time::GameTime());
    const engine::Vec2 next{at.x + d.x * m_Speed * dt + kWobble * std::cos(kWobbleRate * t),
                            at.y + d.y * m_Speed * dt + kWobble * std::sin(kWobbleRate * t)};
    GetObject().SetPosition(engine::Vec3{next.x, next.y, at.z});
    const float dx = m_TargetPos.x - next.x, dy = m_TargetPos.y - next.y;
    const bool near = std::sqrt(dx * dx + dy * dy) < m_ReleaseDist;
    const bool clear = !engine::Physics::Get().OverlapCircle(next, kReleaseGroundClear, engine::QueryFilter::Solid(m_SolidGroundLayers));
    // All three must hold: close to the target, no solid ground within 10 units, and at least 24
    // units inside the screen sideways and 32 vertically.
    if (near && clear && !IsOffScreen(next, -kReleaseInsideX, -kReleaseInsideY)) m_ReleasePlayer = true;
}

void MultiplayerOnScreenHandler::TeleportToOtherRoom()
{
    Player* other = OtherPlayer();
    const StageController* stage = StageController::Instance();
    Level* level = stage ? stage->m_CurrentLevel : nullptr;
    if (!other || !level || !m_Player) return;
    const engine::Vec2 l = level->GetObject().Position2D();
    const float width = kRoomCell * static_cast<float>(level->m_Width);
    // The height of the level's first narrow opening of that side (0 without one).
    auto sideHeight = [&](RoomExit::GEOMETRY geometry) {
        const RoomExit* found = nullptr;
        for (const auto& exit : level->m_Exits) {
            if (exit && exit->m_Geometry == geometry) {
                found = exit.get();
                break;
            }
        }
        // The entrance is tried only when no exit has this shape.
        if (!found && level->m_Entrance && level->m_Entrance->m_Geometry == geometry) found = level->m_Entrance.get();
        // Cell rows count downwards from the level's position: row 5 gives 80, plus 48, so 128
        // units below it.
        return found ? l.y - kRoomCell * found->m_Position.y - kSideOpeningDrop : 0.0f;
    };
    auto place = [&](engine::Vec2 at) {
        // Body and object are both moved so they agree on the new place; z is kept.
        if (engine::Rigidbody* body = m_Player->Body()) body->SetPosition(at);
        m_Player->GetObject().SetPosition(engine::Vec3{at.x, at.y, m_Player->GetObject().Position().z});
    };
    if (m_TeleportDirection == PlayerInput::HOR_DIRECTION::RIGHT) {
        // Going right means coming in from the left, so he starts 25 units outside the left edge;
        // the next branch mirrors this.
        place({l.x - kBesideRoom, sideHeight(RoomExit::GEOMETRY::LEFT_NARROW)});
        m_Player->FlipImmediate(other->m_GoingRight);
        m_Player->SetRunningStateForSecondPlayerTransition();
    } else if (m_TeleportDirection == PlayerInput::HOR_DIRECTION::LEFT) {
        place({l.x + width + kBesideRoom, sideHeight(RoomExit::GEOMETRY::RIGHT_NARROW)});
        m_Player->FlipImmediate(!other->m_GoingRight);
        m_Player->SetRunningStateForSecondPlayerTransition();
    } else if (const RoomExit* entrance = level->m_Entrance.get()) {
        // An entrance at cell (4, 3) puts him 96 units right of the level's position and 16 below
        // it.
        place({l.x + kRoomCell * entrance->m_Position.x + kEntranceInset, l.y - kRoomCell * entrance->m_Position.y + kEntranceInset});
        m_Player->FlipImmediate(entrance->m_Position.x < static_cast<float>(level->m_Width / 2));
    }
    m_WillBeTeleportToOtherRoom = false;
}
