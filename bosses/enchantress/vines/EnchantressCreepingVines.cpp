/*
 * Lowers a curtain of vines from above the view toward the fight and pulls it back up when it hits
 * the hero. Each fixed step is a standstill, a hold-off or a move, and the two timers are checked
 * in that order. OnHitPlayer starts the standstill and the retreat; reaching the retreat height
 * starts the hold-off, after which the creep begins again from rest. A move takes its goal from
 * GetTargetY and its pace from BaseSpeed, and smooths the pace through two stored speeds. The
 * animation speed follows the same state, and the current instance also gives the ally its height.
 */
#include "bosses/enchantress/vines/EnchantressCreepingVines.hpp"

#include <algorithm>
#include <cmath>

#include "bosses/enchantress/Enchantress.hpp"
#include "bosses/enchantress/ally/AllyCharacterLink.hpp"
#include "bosses/enchantress/body/EnchantressArm.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/ui/UiAnimation.hpp"
#include "foundation/camera/CameraController.hpp"

namespace {

// Placement
constexpr float kMadeAboveView = 80.0f;
constexpr float kTriggerViewWidths = 3.0f;   // times the half width: one and a half views

// Target
constexpr float kAboveHeadMargin = 16.0f;
constexpr float kWithoutHerBelowOffset = 48.0f;
constexpr float kAboveScreenTop = 8.0f;

// Creep speeds, units per step
constexpr float kRetractSpeed = 2.0f;
constexpr float kLowHealthSpeed = 0.45f;
constexpr float kMediumHealthSpeed = 0.35f;
constexpr float kBaseSpeed = 0.26f;
constexpr int kLowHealthPercentage = 30;
constexpr int kMediumHealthPercentage = 60;
constexpr int kSpeedUpAfterSteps = 26;
constexpr float kSpeedUpFactor = 4.0f;
constexpr float kSpeedUpMax = 0.8f;
constexpr float kSpeedUpEasing = 0.3f;
constexpr float kEasing = 0.1f;
constexpr float kRestartTargetSpeed = 0.1f;
// Tall views: up to 30.3 % faster from half heights of 132 to 172.
constexpr float kTallViewFrom = 132.0f;
constexpr float kTallViewRange = 40.0f;
constexpr float kTallViewBonus = 0.303f;
constexpr float kNearTarget = 16.0f;
constexpr float kNearTargetSpeed = 0.01f;
constexpr float kNearTargetEasing = 0.05f;
constexpr float kSlowingEasing = 0.2f;
constexpr float kRetractDone = 0.5f;

// Animation speed
constexpr float kFastWithinTarget = 64.0f;
constexpr float kResumeStep = 0.1f;
constexpr float kResumeDone = 0.05f;
constexpr float kAnimEasing = 0.1f;

} // namespace

// Creates the vines centred over the view, 80 above its top edge: with the camera at y = 0 and a
// half height of 132 they start at 212. Without a camera they start at the origin and the trigger
// keeps its template width. Answers nullptr when no usable vines could be made.
EnchantressCreepingVines* EnchantressCreepingVines::Create()
{
    const CameraController* camera = CameraController::Instance();
    engine::Vec3 at{};
    if (camera) {
        const engine::Vec3 centre = camera->GetObject().Position();
        at = {centre.x, centre.y + camera->HEIGHT + kMadeAboveView, 0.0f};
    }
    engine::SceneObject* made = engine::Templates::TryInstantiate(kTemplate, at);
    if (!made) return nullptr;
    auto* vines = made->GetComponent<EnchantressCreepingVines>();
    if (!vines) {
        engine::Log::Error("enchantress vines: template \"" + std::string(kTemplate) + "\" has no EnchantressCreepingVines; no vines");
        // The object is destroyed so that a template without the component leaves nothing behind
        // in the world.
        engine::Destroy(made);
        return nullptr;
    }
    if (engine::BoxCollider* trigger = vines->attackTrigger.Get(); trigger && camera) {
        trigger->SetSize({kTriggerViewWidths * camera->WIDTH, trigger->Size().y});
    }
    engine::Log::Info("enchantress: the creeping vines hang over the view");
    return vines;
}

void EnchantressCreepingVines::OnAwake()
{
    s_Instance = this;
    // The ally keeps its block platforms below the vines while they exist.
    AllyCharacterLink::vinesY = [] { return s_Instance ? s_Instance->GetObject().Position().y : 0.0f; };
}

void EnchantressCreepingVines::OnDestroy()
{
    // If another instance has taken over, it owns both the pointer and the ally's link, and
    // neither may be cleared here.
    if (s_Instance != this) return;
    s_Instance = nullptr;
    AllyCharacterLink::vinesY = nullptr;
}

void EnchantressCreepingVines::OnDefeatEnchantress() { GetObject().SetActive(false); }

float EnchantressCreepingVines::GetMaxY() const
{
    const CameraController* camera = CameraController::Instance();
    return camera ? camera->GetScreenTop() + kAboveScreenTop : GetObject().Position().y;
}

// The height the vines move toward. Outside a retreat it is capped at their present height, so
// they hang still or sink but do not climb. With the camera at 100 and a head distance of 40 the
// goal is 100 - 40 + 16 = 76; an arm asking for 90 raises it to 90, and vines already at 85 stay
// there.
float EnchantressCreepingVines::GetTargetY() const
{
    if (m_ShouldRetract) return m_RetractHeight;
    const float y = GetObject().Position().y;
    const CameraController* camera = CameraController::Instance();
    if (!camera) return y;
    const float cameraY = camera->GetObject().Position().y;
    float t = 0.0f;
    if (const Enchantress* boss = Enchantress::Instance()) {
        t = cameraY - boss->m_CamDistanceAboveHead + kAboveHeadMargin;
        for (bool right : {false, true}) {
            float h = 0.0f;
            // The higher limit of the two arms wins, and a limit below the goal changes nothing.
            if (const EnchantressArm* arm = boss->Arm(right); arm && arm->VinesShouldNotGoLowerThanHeight(h) && t < h) t = h;
        }
    } else {
        t = cameraY - camera->m_CustomYOffsetRef - kWithoutHerBelowOffset;
    }
    return std::min(t, y);
}

void EnchantressCreepingVines::BaseSpeed(float& speed, float& easing)
{
    const Enchantress* boss = Enchantress::Instance();
    if (m_ShouldRetract) {
        speed = kRetractSpeed;
        m_SpeedUpTimer = 0;
    } else {
        // Counts steps in a row with her offscreen; one step in view, or a retreat, starts it
        // over.
        m_SpeedUpTimer = boss && boss->IsOffscreen(0.0f) ? m_SpeedUpTimer + 1 : 0;
        speed = kBaseSpeed;
        // The lower limit is tested first, since health below 30 percent is below 60 as well.
        if (boss && boss->IsBelowPercentageHealth(kLowHealthPercentage)) {
            speed = kLowHealthSpeed;
        } else if (boss && boss->IsBelowPercentageHealth(kMediumHealthPercentage)) {
            speed = kMediumHealthSpeed;
        }
    }
    easing = kEasing;
    if (m_SpeedUpTimer >= kSpeedUpAfterSteps) {
        // Even the base speed reaches the cap: 4 * 0.26 = 1.04 becomes 0.8. A retreat has just
        // zeroed the timer, so its speed is not raised here.
        speed = std::min(kSpeedUpFactor * speed, kSpeedUpMax);
        easing = kSpeedUpEasing;
    }
    const CameraController* camera = CameraController::Instance();
    const float halfHeight = camera ? camera->HEIGHT : kTallViewFrom;
    // Comes after the cap, so a tall view can exceed it. A half height of 152 is halfway through
    // the range: 1 + 0.303 * 0.5 = 1.1515. Without a camera the factor is 1.
    speed *= 1.0f + kTallViewBonus * std::clamp((std::max(halfHeight, kTallViewFrom) - kTallViewFrom) / kTallViewRange, 0.0f, 1.0f);
}

void EnchantressCreepingVines::OnFixedUpdate()
{
    // Nothing else runs during the standstill, not even the animation update, and the hold-off
    // timer does not count.
    if (m_StationaryTimer >= 1) {
        --m_StationaryTimer;
        return;
    }
    if (m_HoldOffTimer >= 1) {
        const int h = --m_HoldOffTimer;
        // The wild animation lasts up to this step of the hold-off; the steps after it bring the
        // speed back down.
        if (h == kCalmFromStep) {
            m_DoFastAnim = false;
            m_ResumeNormalAnimSpeed = true;
        } else if (h < kCalmFromStep) {
            UpdateAnimSpeed();
            if (h == 0) {
                // The creep starts again from a standstill.
                m_CurTargetSpeed = kRestartTargetSpeed;
                m_SpeedUpTimer = 0;
                m_CurSpeed = 0.0f;
            }
        }
        return;
    }
    const float target = GetTargetY();
    float speed = 0.0f;
    float easing = kEasing;
    BaseSpeed(speed, easing);
    engine::Vec3 at = GetObject().Position();
    float k = kEasing;
    if (m_ShouldRetract) {
        k = kEasing;
    } else if (at.y < target + kNearTarget) {
        // Nearly there: a crawl instead of an overshoot.
        speed = kNearTargetSpeed;
        k = kNearTargetEasing;
    } else if (speed < m_CurTargetSpeed) {
        // Slowing down uses 0.2 against 0.1 for speeding up, so a drop in the wanted speed shows
        // sooner.
        k = kSlowingEasing;
    }
    // Two stages: the target speed eases toward the wanted speed, then the real speed toward the
    // target speed. On the first step after a hold-off at base speed, the target goes from 0.1 to
    // 0.116 and the real speed from 0 to 0.0116.
    m_CurTargetSpeed += k * (speed - m_CurTargetSpeed);
    m_CurSpeed += easing * (m_CurTargetSpeed - m_CurSpeed);
    // MoveTowards stops at the target, and the outer minimum brings the vines down with the view
    // when its top sinks below them.
    at.y = std::min(engine::math::MoveTowards(at.y, target, m_CurSpeed), GetMaxY());
    GetObject().SetPosition(at);
    // The second test is needed because the view may have sunk since the hit, leaving the stored
    // height above the limit and out of reach.
    if (m_ShouldRetract && (at.y > m_RetractHeight - kRetractDone || at.y > GetMaxY() - kRetractDone)) {
        m_ShouldRetract = false;
        m_HoldOffTimer = kHoldOffSteps;
    }
    UpdateAnimSpeed();
}

// Three modes in order of priority: the wild speed after a hit, a steady return to the slow speed,
// then a speed set by height. The first must be switched off before the others have an effect.
void EnchantressCreepingVines::UpdateAnimSpeed()
{
    if (m_DoFastAnim) {
        m_CurAnimSpeed = m_AnimCrazySpeed;
    } else if (m_ResumeNormalAnimSpeed) {
        m_CurAnimSpeed = engine::math::MoveTowards(m_CurAnimSpeed, m_AnimSlowSpeed, kResumeStep);
        if (std::fabs(m_CurAnimSpeed - m_AnimSlowSpeed) < kResumeDone) m_ResumeNormalAnimSpeed = false;
    } else {
        // Slow at the top of the view, fast within 64 of the target.
        const float top = GetMaxY();
        const float low = GetTargetY() + kFastWithinTarget;
        const float y = std::min(std::max(GetObject().Position().y, low), top);
        const float span = std::fabs(top - low);
        // With top = 200, low = 100 and y = 125, p = 1 - 25 / 100 = 0.75, three quarters of the
        // way from slow to fast. A zero span counts as fully near, which avoids dividing by zero.
        const float p = span > 0.0f ? 1.0f - std::min(std::fabs(y - low) / span, 1.0f) : 1.0f;
        const float wanted = p < 0.0f ? m_AnimSlowSpeed : m_AnimSlowSpeed + (m_AnimFastSpeed - m_AnimSlowSpeed) * p;
        m_CurAnimSpeed += (wanted - m_CurAnimSpeed) * kAnimEasing;
    }
    if (engine::UiAnimator* animator = m_VineEndAnimator.Get()) animator->SetSpeed(m_CurAnimSpeed);
}

void EnchantressCreepingVines::OnHitPlayer()
{
    engine::Log::Info("enchantress: the vines hit the hero and pull back");
    m_StationaryTimer = kStationarySteps;
    m_DoFastAnim = true;
    // Applied at once, because the standstill that follows returns before the animation is
    // updated.
    UpdateAnimSpeed();
    const float y = GetObject().Position().y;
    const float top = GetMaxY();
    // A retreat that would pass the view's top edge goes on to the full limit 8 above it. With top
    // = 208, a goal of 201 becomes 208, while 199 stays as it is.
    m_RetractHeight = y + kRetractDistance > top - kAboveScreenTop ? top : y + kRetractDistance;
    m_ShouldRetract = true;
}
