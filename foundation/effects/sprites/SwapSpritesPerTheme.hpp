#pragma once
// Gives a renderer the sprite authored for the stage's theme when it starts.
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/render/Sprite.hpp"
#include "foundation/assets/ThemeId.hpp"

namespace engine {
class SpriteRenderer;
}

class SwapSpritesPerTheme : public engine::Component {
public:
    struct SpriteSwap {
        ThemeId m_Theme = ThemeId::MUSHROOM;
        engine::SpritePtr m_Sprite;
    };

    engine::Handle<engine::SpriteRenderer> m_Renderer;
    std::vector<SpriteSwap> m_ThemeSpriteSwaps;   // the first entry of the theme wins

protected:
    void OnStart() override;
};
