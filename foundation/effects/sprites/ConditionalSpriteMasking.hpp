#pragma once
// Switches renderers' sprite masking on in one theme only (and off everywhere else).
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/render/Renderer.hpp"
#include "foundation/assets/ThemeId.hpp"

namespace engine {
class SpriteRenderer;
}

class ConditionalSpriteMasking : public engine::Component {
public:
    struct MaskSetting {
        engine::Handle<engine::SpriteRenderer> renderer;
        engine::MaskInteraction maskInteraction = engine::MaskInteraction::NONE;
    };

    std::vector<MaskSetting> maskSettings;
    bool useThemeConditionForMasking = true;
    ThemeId themeForMasking = ThemeId::MAGIC_LANDFILL;

protected:
    void OnEnable() override;
};
