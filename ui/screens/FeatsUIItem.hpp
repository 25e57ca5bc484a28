#pragma once
// One row of the feats screen: icon, name, description and the overlay of a feat not yet earned.
#include <string>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/render/Sprite.hpp"

namespace engine {
class TextLabel;
class UiImage;
} // namespace engine

class FeatsUIItem : public engine::Component {
public:
    static constexpr float kLockedAlpha = 0.3f;

    engine::Handle<engine::UiImage> m_Icon;
    engine::Handle<engine::TextLabel> m_Title;
    engine::Handle<engine::TextLabel> m_Description;
    engine::Handle<engine::SceneObject> m_LockedOverlay;

    // A row with its icon, texts and overlay under parent.
    static FeatsUIItem& Build(engine::SceneObject& parent);

    void SetContent(const engine::SpritePtr& icon, const std::string& title, const std::string& description, bool unlocked);
    void SetLocked(bool locked);
    void SetColors(engine::Color titleColor, engine::Color descColor);
    void SetTitleColor(engine::Color c);
    void SetDescriptionColor(engine::Color c);
    void SetAlphas(float titleAlpha, float descAlpha);
    void SetTitleAlpha(float a);
    void SetDescriptionAlpha(float a);
};
