/*
 * Recomputes a decoration's local position on each step from its reference, the room's centre, the
 * camera and a factor, so rounding does not build up. OnStart captures the reference and the
 * centre that Step relies on; only the fade carries a value, its opacity, from step to step. While
 * enabled, the element also listens for the event that stops its animations.
 */
#include "levelgen/background/BackgroundElement.hpp"

#include <algorithm>

#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"

using engine::Vec3;

namespace {
constexpr float kFadeStep = 0.05f;
constexpr float kCustomParallaxBelow = -0.01f;   // a factor of the template's own: above 0 or below this
constexpr int kCentralDrillStopFrame = 7;
constexpr std::string_view kCentralDrill = "central drill";
constexpr std::string_view kStopped = "stopped";
constexpr std::string_view kSconce = "sconce";
constexpr std::string_view kChandelier = "chandelier";

Vec3 CameraPosition()
{
    const CameraController* camera = CameraController::Instance();
    return camera ? camera->GetObject().Position() : Vec3{};
}
} // namespace

engine::Event<>& BackgroundElement::StopDKCastleBackgroundEvent()
{
    static engine::Event<> event;
    return event;
}

void BackgroundElement::OnStart()
{
    m_Sprite = GetObject().GetComponent<engine::SpriteRenderer>();
    if (!m_Sprite) m_Sprite = GetObject().GetComponentInChildren<engine::SpriteRenderer>();
    if (m_SetReferencePositionAutomatically) m_RefPosition = GetObject().LocalPosition();
    // An element with a room keeps the factor it was given and takes the room's centre. The room's
    // origin is its top left corner and a tile is 16 units, so 30 by 20 tiles put the centre at
    // +240, -160. A custom factor counts only without a room.
    if (!m_Level) {
        if (m_CustomParalaxValue > 0.0f || m_CustomParalaxValue < kCustomParallaxBelow) m_ParalaxValue = m_CustomParalaxValue;
    } else {
        const Vec3 room = m_Level->GetObject().Position();
        m_CenterRoomPosition = room + Vec3{static_cast<float>(m_Level->m_Width) * 8.0f,
                                           -static_cast<float>(m_Level->m_Height) * 8.0f, 0.0f};
    }
}

void BackgroundElement::OnEnable()
{
    m_StopToken = StopDKCastleBackgroundEvent().Add([this] { OnStopDKCastleBackgroundEvent(); });
}

// The listener captures this, so it has to go when the element is disabled. An event raised
// meanwhile is not made up for later.
void BackgroundElement::OnDisable()
{
    StopDKCastleBackgroundEvent().Remove(m_StopToken);
    m_StopToken = 0;
}

void BackgroundElement::PositionBackgrounElementsInWorld()
{
    const Vec3 c = CameraPosition();
    m_CenterRoomPosition = Vec3{c.x, c.y, 0.0f};
}

void BackgroundElement::Step()
{
    // With the camera at the centre, the element sits at its reference. For R.x 80, C.x 240, c.x
    // 260 and p 0.5, x becomes 80 + 10 = 90.
    const Vec3 c = CameraPosition();
    const Vec3& C = m_CenterRoomPosition;
    const Vec3& R = m_RefPosition;
    const float p = m_ParalaxValue;
    switch (m_ParallaxConstraints) {
    case PARALLAX::ALL_DIRECTIONS:
        GetObject().SetLocalPosition(Vec3{R.x - (C.x - c.x) * p, R.y - (C.y - c.y) * p, R.z - C.z * p});
        break;
    case PARALLAX::HORIZONTAL_ONLY: GetObject().SetLocalPosition(Vec3{R.x - (C.x - c.x) * p, R.y, R.z}); break;
    case PARALLAX::VERTICA_ONLY: GetObject().SetLocalPosition(Vec3{R.x, R.y - (C.y - c.y) * p, R.z}); break;
    }
    if (m_OnlyActivateWhenEntirelyInRoom) FadeInsideRoom();
}

void BackgroundElement::FadeInsideRoom()
{
    if (!m_Level || !m_Sprite) return;
    const Level& room = *m_Level;
    bool facesLeft = room.m_FlippedX;
    if (room.m_SideRoomInfo.exitType == SideExitType::WARP_DOOR && room.m_PreviousLevel) {
        facesLeft = room.GetObject().Position().x < room.m_PreviousLevel->GetObject().Position().x;
    }
    const engine::Rect bounds = m_Sprite->Bounds();
    const float roomLeft = room.GetObject().Position().x;
    const float roomRight = roomLeft + static_cast<float>(room.m_Width) * 16.0f;
    // Only one edge is tested: the right one when the room faces left, otherwise the left one.
    const bool inside = facesLeft ? bounds.x + bounds.width < roomRight : bounds.x > roomLeft;
    // A full fade takes 14 steps of 0.05. The initial opacity of 1 is cut to 0.7 by the first
    // step.
    opacity = std::clamp(opacity + (inside ? kFadeStep : -kFadeStep), 0.0f, kMaxFadedAlpha);
    m_Sprite->SetColor(engine::Color{1.0f, 1.0f, 1.0f, opacity});
}

void BackgroundElement::OnStopDKCastleBackgroundEvent()
{
    for (Animated* animated : GetObject().GetComponentsInChildren<Animated>(true)) {
        const std::string current = animated->GetCurrentAnimation();
        Animated::ANIMATION& playing = animated->CurrentAnimation();
        if (current == kCentralDrill) {
            playing.loop = false;
            // On frame 7 the drill can stop at once; from other frames it plays its loop out and
            // then goes to the stopped animation.
            if (animated->GetCurrentFrame() == kCentralDrillStopFrame) {
                animated->PlayAnimation(kStopped, true);
            } else {
                playing.nextAnimation = std::string(kStopped);
            }
        } else if (current != kSconce && current != kChandelier) {
            playing.loop = false;
        }
    }
}
