#pragma once
// Moves renderers to the sorting layer and order authored for the stage's theme.
#include <string>
#include <vector>

#include "engine/core/Object.hpp"
#include "foundation/assets/ThemeId.hpp"

namespace engine {
class SpriteRenderer;
}

class SwapSortingLayerPerTheme : public engine::Component {
public:
    struct ThemeLayerData {
        ThemeId theme = ThemeId::MUSHROOM;
        std::string sortingLayerName = "Default";
        int sortingOrder = 0;
    };
    struct SwapLayerData {
        engine::Handle<engine::SpriteRenderer> spriteRenderer;
        std::vector<ThemeLayerData> themeDatas;
    };

    // A renderer without a row for the theme keeps its placement.
    void UpdateLayer();

    std::vector<SwapLayerData> swapLayerData;

private:
    static void SwapLayer(const SwapLayerData& data);
};
