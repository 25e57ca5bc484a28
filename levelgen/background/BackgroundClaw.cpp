/*
 * Moves the claw half a unit per fixed step between two local heights, waits at each end, and
 * shows a chain link only while it hangs far enough below the claw's parent.
 */
#include "levelgen/background/BackgroundClaw.hpp"

namespace {
constexpr float kSpeed = 0.5f;           // units per step
constexpr float kTopLocalY = -174.0f;
constexpr float kBottomLocalY = -320.0f;
constexpr float kLinkShowBelow = 30.0f;  // links this far below the claw's parent are shown
} // namespace

void BackgroundClaw::OnFixedUpdate()
{
    if (m_PausedTimer >= 1) {
        --m_PausedTimer;
        return;
    }
    engine::SceneObject& claw = GetObject();
    claw.Translate(engine::Vec3{0.0f, m_GoingUp ? kSpeed : -kSpeed, 0.0f});
    const float parentY = claw.Parent() ? claw.Parent()->Position().y : 0.0f;
    for (auto& link : m_ChainLinks) {
        if (engine::SceneObject* o = link.Get()) o->SetActive(o->Position().y < parentY - kLinkShowBelow);
    }
    const float y = claw.LocalPosition().y;
    // The next move leads back inside the range, so the direction flips once per end; the claw has
    // to start within it.
    if (y >= kTopLocalY || y <= kBottomLocalY) {
        m_PausedTimer = kPauseFrames;
        m_GoingUp = !m_GoingUp;
    }
}
