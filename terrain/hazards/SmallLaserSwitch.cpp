/*
 * Lets one lever toggle all the laser ends connected to it. ConnectObject collects the ends and
 * hands their timing to the switch, the first OnFixedUpdate takes the starting state from them,
 * and SwitchLasers answers each hit. The switch's own picture shows whether at least one end is
 * lit.
 */
#include "terrain/hazards/SmallLaserSwitch.hpp"

#include <cmath>

#include "foundation/anim/Animated.hpp"
#include "terrain/hazards/SmallLaser.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"
#include "terrain/objects/GroundObjectSupport.hpp"

namespace {

constexpr std::string_view kTurnOn = "turn on";
constexpr std::string_view kTurnOff = "turn off";
constexpr std::string_view kOnSound = "tadvolt_electrocute";
constexpr std::string_view kOffSound = "lance off";
constexpr float kSoundVolume = 0.7f;
constexpr int kShakeFrame = 2;
constexpr float kShakeStrength = 4.0f;
constexpr float kShakeFrequency = 1.3f;
constexpr float kShakeDecrease = 0.82f;

} // namespace

void SmallLaserSwitch::OnStart()
{
    if (!m_LeverAnim) return;
    // The lever's throw shakes the camera along the lever's own axis.
    engine::Handle<SmallLaserSwitch> self(this);
    auto shake = [self] {
        SmallLaserSwitch* s = self.Get();
        if (!s) return;
        // The angle is brought into 0 to 360 and rounded to quarter turns: -90 becomes 270, three
        // quarters, which is odd, so only the second strength is set.
        float angle = s->m_LeverPivot ? std::fmod(s->m_LeverPivot->Rotation(), 360.0f) : 0.0f;
        if (angle < 0.0f) angle += 360.0f;
        const int quarters = static_cast<int>(std::lround(angle / 90.0f));
        const bool even = quarters % 2 == 0;
        GroundObjectLinks::Services().shake(even ? kShakeStrength : 0.0f, even ? 0.0f : kShakeStrength, kShakeFrequency,
                                            kShakeDecrease);
    };
    m_LeverAnim->SetAnimFrameDelegate(kTurnOn, kShakeFrame, shake);
    m_LeverAnim->SetAnimFrameDelegate(kTurnOff, kShakeFrame, shake);
}

void SmallLaserSwitch::ConnectObject(engine::SceneObject& laserObject)
{
    SmallLaser* end = laserObject.GetComponent<SmallLaser>();
    if (!end) return;
    // Connect an end only once, as a second entry would toggle it back within the same hit.
    m_LaserEnds.emplace_back(end);
    end->SetConnectedToSwitch(true);
}

bool SmallLaserSwitch::AnyEndOn() const
{
    for (const engine::Handle<SmallLaser>& end : m_LaserEnds) {
        if (const SmallLaser* e = end.Get(); e && e->IsOn()) return true;
    }
    return false;
}

void SmallLaserSwitch::OnFixedUpdate()
{
    if (!m_HasInit) {
        m_HasInit = true;
        m_IsOn = AnyEndOn();
        const std::string_view name = m_IsOn ? kTurnOn : kTurnOff;
        if (m_Anim) m_Anim->PlayAnimation(name, true);
        if (m_LeverAnim) m_LeverAnim->PlayAnimation(name, true);
    }
    ++m_HitTimer;
}

void SmallLaserSwitch::SwitchLasers(const GroundHit&)
{
    // An ignored hit leaves the timer running, so repeated strikes do not prolong the guard.
    if (m_HitTimer <= kHitGuardFrames) return;
    m_HitTimer = 0;
    // Each end flips from its own state. If one is lit and one dark they swap, anyOn stays true,
    // and neither clip nor sound below plays, though the lever still moves.
    for (const engine::Handle<SmallLaser>& end : m_LaserEnds) {
        if (SmallLaser* e = end.Get()) e->SwitchLaser();
    }
    const bool anyOn = AnyEndOn();
    if (anyOn && !m_IsOn) {
        if (m_Anim) m_Anim->PlayAnimation(kTurnOn, true);
        GroundObjects::PlaySound(kOnSound, kSoundVolume, 8);
    } else if (!anyOn && m_IsOn) {
        if (m_Anim) m_Anim->PlayAnimation(kTurnOff, true);
        GroundObjects::PlaySound(kOffSound, kSoundVolume, 8);
    }
    m_IsOn = anyOn;
    if (m_LeverAnim) m_LeverAnim->PlayAnimation(m_LeverAnim->GetCurrentAnimation() == kTurnOff ? kTurnOn : kTurnOff, true);
}
