// The swipe gestures of the SWIPE_MULTIPLE scheme: the left half of the screen steers, the right
// half taps to attack, holds to keep attacking and swipes up to jump. Each finger has its record.
#include <cmath>

#include "engine/input/InputSystem.hpp"
#include "foundation/camera/CameraController.hpp"
#include "player/input/PlayerInput.hpp"
#include "player/input/PlayerInputHandlers.hpp"

namespace {
constexpr float kSwipeThresholdPixels = 20.0f;   // on a screen this wide
constexpr float kReferenceScreenWidth = 1136.0f;
constexpr float kJumpSwipeFactor = 1.3f;
constexpr float kTopBandUnits = 50.0f;            // touches ending up here neither attack nor stop the walk
constexpr float kHoldFrames = 6.0f;               // a right-hand touch held this long attacks
constexpr float kSteerOffsetPixels = 12.0f;       // the anchor behind a touch that steers during an attack
} // namespace

float PlayerInput::SwipeThreshold(int screenWidth)
{
    // The threshold grows with the screen, so a swipe covers the same share of its width: 1136
    // pixels wide gives 20, 2272 gives 40.
    return static_cast<float>(screenWidth) * kSwipeThresholdPixels / kReferenceScreenWidth;
}

float PlayerInput::TopBandPixels(int screenHeight) const
{
    const CameraController* camera = CameraController::Instance();
    // Without a camera the ratio is 0 and the band starts at the very top of the screen, so a
    // finger lifted at any height counts. With a height of 640 and a ratio of 2 it starts at 640 -
    // 100 = 540.
    const float ratio = camera ? camera->m_PixelRatio : 0.0f;
    return static_cast<float>(screenHeight) - kTopBandUnits * ratio;
}

void PlayerInput::ClearTouchRecords()
{
    for (const auto& [finger, record] : m_Touches_dict) {
        // A finger that owns the held attack must let go of it here: once its record is gone,
        // ReadSwipes can no longer match the finger and drop the flag.
        if (record.holdingAction) m_HoldingAction = false;
    }
    m_Touches_dict.clear();
}

void PlayerInput::ReadSwipes()
{
    const engine::InputSystem* input = engine::InputSystem::Current();
    if (!input) return;
    if (input->TouchCount() == 0) {
        HorDirection = HOR_DIRECTION::NONE;
        return;
    }
    // Outside the game hero is null: the steering flags below still follow the fingers, but no
    // handler is called.
    IPlayerInputHandlers* hero = m_InGame ? m_Player : nullptr;
    const float threshold = SwipeThreshold(input->ScreenWidth());
    const float topBand = TopBandPixels(input->ScreenHeight());

    for (int i = 0; i < input->TouchCount(); ++i) {
        const engine::Touch& touch = input->GetTouch(i);
        if (touch.phase == engine::TouchPhase::BEGAN) {
            TOUCH_INFO record;
            record.leftTouch = touch.position.x < static_cast<float>(input->ScreenWidth()) * 0.5f;
            record.startPos = touch.position;
            if (auto old = m_Touches_dict.find(touch.fingerId); old != m_Touches_dict.end()) {
                // A finger id can begin again while its old record is still here. The old hold is
                // released first, or m_HoldingAction would stay set with no record owning it.
                if (old->second.holdingAction) m_HoldingAction = false;
                m_Touches_dict.erase(old);
            }
            m_Touches_dict[touch.fingerId] = record;
            continue;
        }
        // A finger without a record (it began before the scheme changed) is left out alone.
        auto found = m_Touches_dict.find(touch.fingerId);
        if (found == m_Touches_dict.end()) continue;
        TOUCH_INFO& record = found->second;

        switch (touch.phase) {
        case engine::TouchPhase::MOVED: {
            const engine::Vec2 delta = touch.position - record.startPos;
            const float distance = std::sqrt(delta.x * delta.x + delta.y * delta.y);
            // startPos stays put on short moves, so a slow drag adds up over several MOVED events
            // until it passes the threshold.
            if (distance <= threshold) break;
            if (record.leftTouch) {
                if (std::fabs(delta.y) < std::fabs(delta.x)) {
                    if (delta.x > 0.0f) {
                        HorDirection = HOR_DIRECTION::RIGHT;
                        if (hero) hero->DirectionRight();
                    } else {
                        HorDirection = HOR_DIRECTION::LEFT;
                        if (hero) hero->DirectionLeft();
                    }
                    // Moving the anchor at a change of direction means that turning back takes one
                    // threshold from this point, not from where the finger first landed.
                    if (m_HorDirection_last != GetHorDirection()) record.startPos = touch.position;
                } else if (m_Player && delta.y < 0.0f && m_Player->VirtualDownUsable()) {
                    if (!m_HoldingDown) {
                        record.startPos = touch.position;
                        if (hero) hero->DirectionDown();
                    }
                    m_HoldingUp = false;
                    m_HoldingDown = true;
                } else if (m_Player && delta.y > 0.0f && m_Player->VirtualUpUsable()) {
                    if (!m_HoldingUp) {
                        record.startPos = touch.position;
                        if (hero) hero->DirectionUp();
                    }
                    m_HoldingUp = true;
                    m_HoldingDown = false;
                } else {
                    m_HoldingUp = false;
                    m_HoldingDown = false;
                }
            } else {
                // A jump takes a mainly vertical swipe of more than 1.3 thresholds, 26 pixels on
                // the reference screen. A downward one moves the anchor too but does not jump.
                if (std::fabs(delta.y) > std::fabs(delta.x) && distance > kJumpSwipeFactor * threshold) {
                    if (delta.y > 0.0f && hero) hero->OnJumpInput();
                    record.startPos = touch.position;
                }
                // Past the threshold in any direction the touch is no longer a tap or a hold: the
                // ENDED case and StepTouchHolds both test this flag.
                record.hasSwiped = true;
            }
            break;
        }
        case engine::TouchPhase::STATIONARY:
            record.startPos = touch.position;
            break;
        case engine::TouchPhase::ENDED:
        case engine::TouchPhase::CANCELED: {
            if (touch.position.y <= topBand) {
                if (record.leftTouch) {
                    // Lifting a steering finger re-anchors the recorded fingers where they are, so
                    // travel made before does not count towards their next swipe.
                    for (int j = 0; j < input->TouchCount(); ++j) {
                        const engine::Touch& other = input->GetTouch(j);
                        if (auto r = m_Touches_dict.find(other.fingerId); r != m_Touches_dict.end())
                            r->second.startPos = other.position;
                    }
                    HorDirection = HOR_DIRECTION::NONE;
                    m_HoldingUp = false;
                    m_HoldingDown = false;
                } else if (!record.hasSwiped && hero) {
                    // A right-hand tap attacks on release. StepTouchHolds sets hasSwiped when a
                    // hold has attacked, so lifting that finger does not attack again.
                    hero->ActionPressedDown();
                }
            }
            // This stands outside the band test, so a hold ends even when the finger lifts at the
            // top. The erase comes last because record refers into the map.
            if (record.holdingAction) m_HoldingAction = false;
            m_Touches_dict.erase(found);
            break;
        }
        case engine::TouchPhase::BEGAN: break;
        }
    }
}

void PlayerInput::StepTouchHolds()
{
    const engine::InputSystem* input = engine::InputSystem::Current();
    if (!input || !m_Player || input->TouchCount() == 0) return;
    IPlayerInputHandlers* hero = m_InGame ? m_Player : nullptr;
    for (int i = 0; i < input->TouchCount(); ++i) {
        const engine::Touch& touch = input->GetTouch(i);
        auto found = m_Touches_dict.find(touch.fingerId);
        if (found == m_Touches_dict.end()) continue;
        TOUCH_INFO& record = found->second;
        if (!record.leftTouch && !record.hasSwiped) {
            // time counts calls, not seconds: on the ground the sixth call attacks, in the air the
            // first one does.
            record.time += 1.0f;
            if (record.time >= kHoldFrames || m_Player->IsAirborne()) {
                record.hasSwiped = true;
                record.holdingAction = true;
                m_HoldingAction = true;
                if (hero) hero->ActionPressedDown();
            }
        }
        if (record.leftTouch && !record.hasSwiped && m_InGame && m_Player->IsPlayingAttack()) {
            if (m_Player->IsFacingRight()) {
                m_Player->DirectionRight();
                HorDirection = HOR_DIRECTION::RIGHT;
                // The anchor goes 12 pixels behind the finger: on the reference screen 9 pixels
                // further right already count as a swipe right, while turning left takes 33.
                record.startPos = touch.position + engine::Vec2{-kSteerOffsetPixels, 0.0f};
            } else {
                m_Player->DirectionLeft();
                HorDirection = HOR_DIRECTION::LEFT;
                record.startPos = touch.position + engine::Vec2{kSteerOffsetPixels, 0.0f};
            }
            // Left touches get this flag only here, which limits the automatic steering to once
            // per touch.
            record.hasSwiped = true;
        }
    }
}
