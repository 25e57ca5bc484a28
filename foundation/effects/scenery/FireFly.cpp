/*
 * Advance adds up step lengths, from the fixed step or the time-scale bypass, and runs
 * MovementTick while timer is behind the ticks that time amounts to. A tick reads the hub's flags,
 * then either pushes the home point away from the view or lets it drift back and blinks the light.
 * The fly is placed on a sway around that moving point, while m_HomePositionRef keeps the spot to
 * come back to. Being lit is simply the renderer's enabled state, which blinking, hiding and the
 * trail share.
 */
#include "foundation/effects/scenery/FireFly.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/util/Utilities.hpp"
#include "foundation/links/FireflyHubLink.hpp"
#include "foundation/links/StageLink.hpp"
#include "foundation/util/TimeScaleBypass.hpp"

namespace {

constexpr int32_t kIntroDisperseFrom = 245;   // hub intro steps
constexpr int32_t kIntroDisperseTo = 359;
constexpr int32_t kIntroReturnAfter = 750;
constexpr float kDisperseStartAmplitude = 25.0f;
constexpr float kDisperseAmplitude = 18.0f;
constexpr float kDisperseSpeed = 8.0f;
constexpr float kDisperseSpeedStep = 0.2f;
constexpr float kDisperseAmplitudeStep = 0.3f;
constexpr float kDisperseStep = 3.0f;
constexpr float kDisperseFromBelowCentre = 60.0f;
constexpr float kShowAgainOutside = 8.0f;
constexpr float kHideOutside = 80.0f;
constexpr float kReturnShare = 1.0f / 20.0f;
constexpr float kHomeReached = 1.0f;
constexpr float kLitMinSeconds = 2.0f;
constexpr float kLitExtraSeconds = 5.0f;
constexpr float kDarkExtraSeconds = 1.0f;
constexpr int kTrailEveryTicks = 4;
constexpr float kLevelTileUnits = 16.0f;

// Farther than margin outside the view (no camera: everywhere is outside).
bool OutsideView(engine::Vec3 p, float margin)
{
    const CameraController* camera = CameraController::Instance();
    if (!camera) return true;
    return p.x < camera->GetScreenLeft() - margin || p.x > camera->GetScreenRight() + margin ||
           p.y < camera->GetScreenBottom() - margin || p.y > camera->GetScreenTop() + margin;
}

} // namespace

void FireFly::GeneratePosition(const ILevelLink& level)
{
    // Cosmetic: the system generator, never the run's.
    m_HomePosition = {Utilities::srand(0.0f, static_cast<float>(level.WidthTiles()) * kLevelTileUnits),
                      Utilities::srand(-210.0f, -165.0f), 0.0f};
    // Both points start alike, so there is no way back to travel until a scatter has moved the
    // home.
    m_HomePositionRef = m_HomePosition;
}

void FireFly::TurnOffTimeScaleBypass()
{
    if (m_TimeScaleBypass) m_TimeScaleBypass->SetEnabled(false);
}

void FireFly::OnEnable() { timer = Utilities::srand(0.0f, 1000.0f); }

void FireFly::OnStart()
{
    timer = Utilities::srand(0.0f, 1000.0f);
    if (!m_Sr) m_Sr = GetObject().GetComponent<engine::SpriteRenderer>();
    // The speeds are divisors of timer, so a larger one is slower: at 60 a full swing takes about
    // 377 ticks, or 7.5 s. Separate values for x and y make the path wander instead of closing
    // into a circle.
    speed1 = Utilities::srand(40.0f, 80.0f);
    speed2 = Utilities::srand(40.0f, 80.0f);
    switchLightTimer = Utilities::srand(0.0f, 5.0f);
}

void FireFly::OnFixedUpdate() { Advance(static_cast<float>(engine::Time::FixedDeltaTime())); }

void FireFly::Advance(float dt)
{
    elapsedTime += dt;
    const float due = std::floor(elapsedTime / kTickSeconds);
    // timer is the sway's phase as well as the count compared with due. A fly that starts at 500
    // makes its first tick once elapsedTime has passed 10 s. A long step is caught up in several
    // ticks.
    while (timer < due) {
        timer += 1.0f;
        MovementTick();
    }
}

bool FireFly::IsLit() const { return m_Sr && m_Sr->IsEnabled(); }

void FireFly::SetLit(bool lit)
{
    if (m_Sr) m_Sr->SetEnabled(lit);
}

void FireFly::MovementTick()
{
    FireflyHubServices& hub = FireflyHubLink::Services();
    const FireflyHubState flags = hub.state();
    engine::SceneObject& self = GetObject();
    // The blink countdown stands still meanwhile. Once the flag drops, the calm branch lights the
    // fly again when that countdown runs out.
    if (flags.firefliesShouldHide) {
        SetLit(false);
        return;
    }
    if (hasHiddenWhenOffscreen) {
        // The fly stays where it went dark for as long as the hub keeps this flag up.
        if (flags.firefliesShouldHideWhenOffscreen) return;
        // Shown again only out of sight, so it never pops up in view.
        if (OutsideView(self.Position(), kShowAgainOutside)) {
            SetLit(true);
            hasHiddenWhenOffscreen = false;
        }
    }
    const bool dispersing =
        (flags.m_Timer >= kIntroDisperseFrom && flags.m_Timer <= kIntroDisperseTo) || flags.firefliesShouldDisperse;
    // First tick of a scatter. The amplitude starts at 25, equal to kCircleRadius, and the
    // divisors at the fly's own, so the sway goes over without a jump.
    if (dispersing && !dispersingLast) {
        disperseAmplitude = kDisperseStartAmplitude;
        disperseSpeed1 = speed1;
        disperseSpeed2 = speed2;
    }
    const engine::Vec3 toRef = m_HomePositionRef - m_HomePosition;
    // The minimum distance also keeps the division by distance below away from zero.
    const bool returning = (flags.m_Timer > kIntroReturnAfter || flags.firefliesShouldReturn) && toRef.Length() >= kHomeReached;
    if (dispersing) {
        const CameraController* camera = CameraController::Instance();
        const engine::Vec3 c = camera ? camera->GetObject().Position() : engine::Vec3{};
        // The centre of flight lies 60 below the camera's, so a fly level with the middle of the
        // view is driven upward as well. Without a camera the origin takes its place.
        const engine::Vec2 away = (self.Position2D() - engine::Vec2{c.x, c.y - kDisperseFromBelowCentre}).Normalized();
        m_HomePosition += engine::Vec3{away.x * kDisperseStep, away.y * kDisperseStep, 0.0f};
        switchLightTimer -= kTickSeconds;
        // Smaller divisors mean quicker swaying: 60 comes down to 8 in 260 ticks, while the
        // amplitude shrinks from 25 to 18 in 24.
        disperseSpeed1 = engine::math::MoveTowards(disperseSpeed1, kDisperseSpeed, kDisperseSpeedStep);
        disperseSpeed2 = engine::math::MoveTowards(disperseSpeed2, kDisperseSpeed, kDisperseSpeedStep);
        disperseAmplitude = engine::math::MoveTowards(disperseAmplitude, kDisperseAmplitude, kDisperseAmplitudeStep);
        self.SetLocalPosition(m_HomePosition + engine::Vec3{disperseAmplitude * std::cos(timer / disperseSpeed1),
                                                            disperseAmplitude * std::sin(timer / disperseSpeed2), 0.0f});
        // The camera is tested here as well because OutsideView answers true without one, which
        // would put the fly out at once.
        if (flags.firefliesShouldHideWhenOffscreen && CameraController::Instance() && OutsideView(self.Position(), kHideOutside)) {
            SetLit(false);
            hasHiddenWhenOffscreen = true;
        }
    } else {
        if (returning) {
            const float distance = toRef.Length();
            // Far from home the cap rules: 100 units away would give 5, cut to 0.7. Within 14
            // units the share is smaller and the fly eases in, with 0.5 at a distance of 10.
            const float step = std::min(distance * kReturnShare, kMaxReturnPerTick);
            m_HomePosition += toRef * (step / distance);
        }
        switchLightTimer -= kTickSeconds;
        if (switchLightTimer <= 0.0f) {
            SetLit(!IsLit());
            // IsLit already answers the new state here, so light lasts 2 to 7 s and darkness 2 to
            // 3 s.
            switchLightTimer = kLitMinSeconds + Utilities::srand(0.0f, 1.0f) * (IsLit() ? kLitExtraSeconds : kDarkExtraSeconds);
        }
        self.SetLocalPosition(m_HomePosition + engine::Vec3{kCircleRadius * std::cos(timer / speed1),
                                                            kCircleRadius * std::sin(timer / speed2), 0.0f});
    }
    // timer keeps the fraction of its random start, so it is cut to a whole number before the
    // test.
    if (IsLit() && static_cast<int64_t>(std::trunc(timer)) % kTrailEveryTicks == 0) {
        if (engine::SceneObject* dot = hub.getFireflyTrail()) dot->SetPosition(self.Position());
    }
    dispersingLast = dispersing;
}
