#include "foundation/effects/sprites/RandomSprite.hpp"

#include "engine/core/Random.hpp"
#include "engine/render/SpriteRenderer.hpp"

void RandomSprite::OnStart()
{
    engine::SpriteRenderer* sr = m_SpriteRenderer.Get();
    // Nothing to choose from draws nothing, so the stage's sequence is not shifted.
    if (!sr || m_Sprites.empty()) return;
    const int i = engine::Random::Range(0, static_cast<int>(m_Sprites.size()));
    sr->SetSprite(m_Sprites[static_cast<size_t>(i)]);
}
