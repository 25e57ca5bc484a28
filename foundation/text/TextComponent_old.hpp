#pragma once
// Pixel-style text in the world: one sprite renderer per character (floating gold amounts, bomb
// countdowns). Every text given is laid out again, even an unchanged one.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Sprite.hpp"

namespace engine {
class SpriteRenderer;
}

class TextComponent_old : public engine::Component {
public:
    enum class ALIGN { CENTER = 0, LEFT = 1, RIGHT = 2 };
    struct InfoChar {
        int index = 0;
        float size = 6.0f;   // the sprite's bounds width; 6 when the set has no sprite there
    };

    static constexpr std::string_view kCharacters = "0123456789ABCDE-:";

    std::vector<engine::SpritePtr> numberSprites;   // empty: the generated pixel glyphs
    std::vector<engine::Handle<engine::SceneObject>> digits;
    ALIGN align = ALIGN::CENTER;
    float labelSize = 20.0f;
    engine::Color color = engine::Color::White();
    std::string stringValue;
    std::map<char32_t, InfoChar> indexes;
    float regularGap = 2.0f;
    float spaceGap = 6.0f;
    float totalSize = 0.0f;

    void setStringValue(std::string_view text);
    const std::string& getStringValue() const { return stringValue; }
    int getLength() const;
    int getLengthValue() const { return static_cast<int>(digits.size()); }
    float getTotalSize() const { return totalSize; }
    void setVisible(bool visible);
    void setTint(float r, float g, float b, float a);
    void assignMaterial(engine::MaterialPtr material);
    void setScale(float s);
    void setScale2(float f);

    engine::SceneObject* Glyph(int i) const;
    int LayoutCount() const { return m_LayoutCount; }

private:
    void BuildTable();

    int m_LayoutCount = 0;
    bool m_ReportedShortSheet = false;
    std::vector<engine::Handle<engine::SpriteRenderer>> m_Renderers;
};
