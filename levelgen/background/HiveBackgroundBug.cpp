/*
 * Carries a bug from one hole of the central piece to another: it fades in while moving out to the
 * mouth, flies, then fades out inside the target hole and destroys itself. In flight a reference
 * point slides straight towards the target mouth while the bug chases a figure eight drawn around
 * it. Init must run first, as it supplies the piece whose hole lists guide each phase; until then
 * the fixed step does nothing.
 */
#include "levelgen/background/HiveBackgroundBug.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/SpriteRenderer.hpp"
#include "levelgen/background/HiveBackgroundCentralPiece.hpp"

using engine::Vec3;

namespace {
constexpr float kClockRange = 1000.0f;
constexpr int kMinFlightFrames = 200;
constexpr int kMaxFlightFrames = 450;   // exclusive
// Speeds are units and fades are opacity per fixed step: going from 0 to 1 takes 34 steps at 0.03,
// and from 1 to 0 takes 84 at 0.012.
constexpr float kLeaveSpeed = 0.5f;
constexpr float kEnterSpeed = 0.75f;
constexpr float kRefSpeed = 0.35f;
constexpr float kAtMouth = 1.5f;
constexpr float kRefAtTarget = 1.0f;
constexpr float kNearHole = 2.0f;
constexpr float kFadeIn = 0.03f;
constexpr float kFadeOut = 0.012f;
constexpr float kAmplitudeRise = 0.008f;
constexpr float kAmplitudeFall = 0.01f;
constexpr float kWobblePeriod = 22.0f;
constexpr float kEasingFall = 0.1f;

float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
} // namespace

// Lands exactly on the target once it is within one step; the tiny-length test also avoids
// dividing by a zero distance.
Vec3 HiveBackgroundBug::MoveTowards(Vec3 from, Vec3 to, float step)
{
    const Vec3 d = to - from;
    const float len = d.Length();
    return len <= step || len < 1e-6f ? to : from + d * (step / len);
}

void HiveBackgroundBug::SetSortingOrder(int order)
{
    if (m_Sr) m_Sr->SetSortingOrder(order);
}

void HiveBackgroundBug::SetOpacity(float opacity)
{
    m_Opacity = std::clamp(opacity, 0.0f, 1.0f);
    if (m_Sr) {
        engine::Color c = m_Sr->GetColor();
        c.a = m_Opacity;
        m_Sr->SetColor(c);
    }
}

// startHole must index both hole lists. The draws come from the piece's generator in a fixed order
// (target hole, clock, flight time), so reordering them changes a seeded result.
void HiveBackgroundBug::Init(HiveBackgroundCentralPiece& centralPiece, int startHole, bool flying)
{
    m_CentralPiece = &centralPiece;
    if (!m_Sr) m_Sr = GetObject().GetComponent<engine::SpriteRenderer>();
    engine::SystemRandom& random = centralPiece.Random();
    const int holes = static_cast<int>(centralPiece.m_Holes.size());
    m_IndexStartHole = startHole;
    do {
        m_IndexTargetHole = random.Next(0, holes);
    } while (m_IndexTargetHole == m_IndexStartHole);   // two or more holes: the piece checks
    GetObject().SetParent(&centralPiece.GetObject(), false);
    GetObject().SetLocalPosition(centralPiece.m_HolesInside[static_cast<size_t>(startHole)]);
    m_LocalPos_last = GetObject().LocalPosition();
    m_RefPos = centralPiece.m_Holes[static_cast<size_t>(startHole)];
    m_TimerRandomValue = static_cast<float>(random.NextDouble()) * kClockRange;
    m_XAmpl = 35.0f;
    m_YAmpl = 25.0f;
    m_TotalTime = random.Next(kMinFlightFrames, kMaxFlightFrames);
    SetSortingOrder(kSortingOrderInHole);
    if (flying) {
        m_Phase = PHASE::FLY;
        m_AmplitudeCoef = 1.0f;
        SetSortingOrder(kSortingOrderFlying);
        SetOpacity(1.0f);
    } else {
        m_Phase = PHASE::GET_OUT_OF_HOLE;
        SetOpacity(0.0f);
    }
}

void HiveBackgroundBug::OnFixedUpdate()
{
    if (!m_CentralPiece) return;
    ++m_Timer;
    m_TimerRandomValue += 1.0f;
    HiveBackgroundCentralPiece& piece = *m_CentralPiece;
    engine::SceneObject& self = GetObject();
    const Vec3 local = self.LocalPosition();
    switch (m_Phase) {
    case PHASE::GET_OUT_OF_HOLE: {
        const Vec3 mouth = piece.m_Holes[static_cast<size_t>(m_IndexStartHole)];
        if (Distance(local, mouth) <= kAtMouth) {
            m_Phase = PHASE::FLY;
            SetSortingOrder(kSortingOrderFlying);
            return;
        }
        self.SetLocalPosition(MoveTowards(local, mouth, kLeaveSpeed));
        SetOpacity(m_Opacity + kFadeIn);
        break;
    }
    case PHASE::FLY: {
        SetOpacity(m_Opacity + kFadeIn);
        // The wobble swells from nothing to full in about 125 steps and, once m_Timer reaches
        // m_TotalTime, dies away in about 100. m_Timer also counts the steps spent leaving the
        // hole.
        m_AmplitudeCoef = m_Timer < m_TotalTime ? std::min(m_AmplitudeCoef + kAmplitudeRise, 1.0f)
                                                : std::max(m_AmplitudeCoef - kAmplitudeFall, 0.0f);
        const Vec3 targetMouth = piece.m_Holes[static_cast<size_t>(m_IndexTargetHole)];
        if (Distance(m_RefPos, targetMouth) > kRefAtTarget) {
            m_RefPos = MoveTowards(m_RefPos, targetMouth, kRefSpeed);
        } else {
            m_RefHasReachedTarget = true;
        }
        const float t = m_TimerRandomValue;
        const float a = m_AmplitudeCoef;
        // At full amplitude this reaches 35 either way in x and 12.5 in y; y runs at twice the
        // rate, which makes the figure eight.
        const Vec3 wobble = m_RefPos + Vec3{a * m_XAmpl * std::cos(t / kWobblePeriod),
                                            a * std::sin(2.0f * t / kWobblePeriod) * m_YAmpl * 0.5f, 0.0f};
        // The bug covers 1/m_Easing of the gap each step: a quarter at 4, all of it at the floor
        // of 1.
        m_Easing = std::max(m_Easing - kEasingFall, 1.0f);
        self.SetLocalPosition(local + (wobble - local) * (1.0f / m_Easing));
        // Landing needs both the wobble gone and the reference point at its goal. Any mouth nearby
        // passes the test, but the hole entered is m_IndexTargetHole.
        if (a <= 0.0f && m_RefHasReachedTarget) {
            const Vec3 world = self.Position();
            for (const Vec3& mouth : piece.m_Holes) {
                const Vec3 mouthWorld = piece.GetObject().Position() + mouth;
                if (Distance(world, mouthWorld) <= kNearHole) {
                    m_Phase = PHASE::GET_INSIDE_HOLE;
                    SetSortingOrder(kSortingOrderInHole);
                    break;
                }
            }
        }
        break;
    }
    case PHASE::GET_INSIDE_HOLE: {
        const Vec3 inside = piece.m_HolesInside[static_cast<size_t>(m_IndexTargetHole)];
        if (Distance(local, inside) <= kAtMouth) {
            // The piece is told before the object is destroyed, and the return skips the facing
            // update below.
            piece.RemoveBug(*this);
            engine::Destroy(&self);
            return;
        }
        self.SetLocalPosition(MoveTowards(local, inside, kEnterSpeed));
        SetOpacity(m_Opacity - kFadeOut);
        break;
    }
    }
    const Vec3 now = self.LocalPosition();
    Vec3 scale = self.LocalScale();
    // Faces the way the bug moved in x this step; no change in x counts as a move to the right.
    scale.x = now.x < m_LocalPos_last.x ? -1.0f : 1.0f;
    self.SetLocalScale(scale);
    m_LocalPos_last = now;
}
