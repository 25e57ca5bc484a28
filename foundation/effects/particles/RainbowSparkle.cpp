/*
 * Each enable starts a routine that picks a size and colour, plays the intro for that size, waits,
 * and plays the matching exit.
 */
#include "foundation/effects/particles/RainbowSparkle.hpp"

#include <string>

#include "engine/core/Random.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"

namespace {
constexpr const char* kSizes[] = {"small", "med", "big"};
constexpr float kMinShowSeconds = 0.35f;
constexpr float kMaxShowSeconds = 0.7f;
} // namespace

void RainbowSparkle::OnEnable()
{
    // Stops an earlier run, whose late exit would otherwise cut into the new intro.
    if (IsRunning(m_RandomSparkleCor)) StopRoutine(m_RandomSparkleCor);
    m_RandomSparkleCor = StartRoutine(RandomSparkle());
}

engine::Routine RainbowSparkle::RandomSparkle()
{
    const std::string size = kSizes[engine::Random::Range(0, 3)];
    const int colour = engine::Random::Range(0, static_cast<int>(m_Colors.size()));
    // An empty colour list leaves the renderer's colour as it was, and the drawn index goes
    // unused.
    if (m_Rend && !m_Colors.empty()) m_Rend->SetColor(m_Colors[static_cast<size_t>(colour)]);
    if (m_Anim) m_Anim->PlayAnimation(size + "intro", true);
    co_await engine::WaitSeconds(engine::Random::Range(kMinShowSeconds, kMaxShowSeconds));
    if (m_Anim) m_Anim->PlayAnimation(size + "exit", true);
}
