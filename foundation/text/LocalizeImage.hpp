#pragma once
// A picture that has one sprite per language (titles drawn with words), shown for the term table's
// current language whenever it is enabled.
#include <array>

#include "engine/core/Object.hpp"
#include "engine/render/Sprite.hpp"

namespace engine {
class UiImage;
}

class LocalizeImage : public engine::Component {
public:
    engine::Handle<engine::UiImage> m_TargetImage;
    // In the language table's row order: English, Arabic, Brazilian Portuguese, French, French Canada,
    // Dutch, German, Italian, Japanese, Korean, Russian, Simplified Chinese, Spanish, Traditional
    // Chinese, Turkish. An empty slot clears the picture.
    std::array<engine::SpritePtr, 15> m_Sprites;

    void UpdateImage();

protected:
    void OnEnable() override { UpdateImage(); }
};
