#pragma once
// Picks one of its sprites when it starts, from the stage's seeded generator (one draw).
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/render/Sprite.hpp"

namespace engine {
class SpriteRenderer;
}

class RandomSprite : public engine::Component {
public:
    std::vector<engine::SpritePtr> m_Sprites;
    engine::Handle<engine::SpriteRenderer> m_SpriteRenderer;

protected:
    void OnStart() override;
};
