#pragma once
// Puts renderers back on their authored sorting layer, order and flip when the object is switched
// off, so a pooled object comes back as it was made.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.hpp"

namespace engine {
class SpriteRenderer;
}

class ResetSpriteOnDisable : public engine::Component {
public:
    struct SpriteData {
        std::string sortingLayerName = "Default";
        int32_t sortingOrder = 0;
        engine::Handle<engine::SpriteRenderer> spriteRenderer;
        bool flipX = false;
    };

    std::vector<SpriteData> spriteData;

protected:
    void OnDisable() override;
};
