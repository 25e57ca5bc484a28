#include "hub/characters/leaderboard/HoopTrail.hpp"

#include <algorithm>

#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"

void HoopTrail::Fade(float frameSeconds)
{
    engine::SpriteRenderer* renderer = sr.Get();
    if (!renderer) return;
    engine::Color colour = renderer->GetColor();
    // Toward zero by a fraction of what is left, as a lerp each frame.
    colour.a = std::clamp(colour.a + (0.0f - colour.a) * fadeOutTime * frameSeconds, 0.0f, 1.0f);
    renderer->SetColor(colour);
}

void HoopTrail::OnUpdate() { Fade(static_cast<float>(engine::Time::DeltaTime())); }
