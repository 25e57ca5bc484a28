#pragma once
// One palette substitution chosen by the stage's theme, fed to the object's own material every
// rendered frame. A theme without an entry leaves the object as it is.
#include <optional>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/render/Material.hpp"
#include "foundation/assets/ThemeId.hpp"
#include "foundation/effects/sprites/RecolourSprite.hpp"

namespace engine {
class SpriteRenderer;
class UiImage;
} // namespace engine

class RecolourSpritePerTheme : public engine::Component {
public:
    struct ThemeSwap {
        ThemeId m_Theme = ThemeId::MUSHROOM;
        std::vector<RecolourSprite::ColorSwap> m_ColourSwaps;
    };

    std::vector<ThemeSwap> m_ThemeSwaps;
    bool m_UseImageComponent = false;

    const std::optional<RecolourSprite::SubstitutionSet>& Set() const { return m_Set; }
    const engine::MaterialPtr& MaterialInUse() const { return m_Material; }

protected:
    void OnEnable() override;
    void OnUpdate() override;

private:
    engine::Handle<engine::SpriteRenderer> m_Sr;
    engine::Handle<engine::UiImage> m_Im;
    engine::MaterialPtr m_Material;
    std::optional<RecolourSprite::SubstitutionSet> m_Set;
    engine::ColorArray m_Color1Array = engine::ColorArray(RecolourSprite::kMaxPairs);
    engine::ColorArray m_Color2Array = engine::ColorArray(RecolourSprite::kMaxPairs);
};
