#pragma once
// Pixel-style text on a canvas: numbers and short labels assembled from one UI image per character
// (the counters of the in-game canvas, prices, ranks). The glyph objects are made again whenever the
// text changes; an unchanged text lays out nothing.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Sprite.hpp"

namespace engine {
class UiImage;
}

class TextComponent : public engine::Component {
public:
    enum class ALIGN { CENTER = 0, LEFT = 1, RIGHT = 2 };
    struct InfoChar {
        int index = 0;
        engine::Vec2 size;   // the sprite's bounds; zero when the set has no sprite there
    };

    static constexpr std::string_view kCharacters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ.,'?/*£$€¥";
    static constexpr float kLineDrop = 17.0f;

    // One sprite per character of the set, in the set's order. Empty: the generated pixel glyphs.
    std::vector<engine::SpritePtr> numberSprites;
    std::vector<engine::Handle<engine::SceneObject>> digits;
    std::string stringValue_last;
    bool m_HasLast = false;
    ALIGN align = ALIGN::CENTER;
    float labelSize = 20.0f;
    engine::Color color = engine::Color::White();
    std::string stringValue;
    std::map<char32_t, InfoChar> indexes;
    float regularGap = 0.0f;
    float spaceGap = 6.0f;
    float totalSize = 0.0f;

    void setStringValue(std::string_view text);
    const std::string& getStringValue() const { return stringValue; }
    int getLength() const;
    int getLengthValue() const { return static_cast<int>(digits.size()); }
    float getTotalSize() const { return totalSize; }
    void setVisible(bool visible);
    // Colours the glyphs from firstIndex on; all of them when firstIndex is negative.
    void setTint(float r, float g, float b, float a, int firstIndex = -1);
    void setTintIntensity(float intensity);
    void assignMaterial(engine::MaterialPtr material);
    void setScale(float x, float y);
    void setScale2(float x, float y);
    void DoSortFrames();

    // The glyph object at position i of the text, or nullptr.
    engine::SceneObject* Glyph(int i) const;
    // Layouts made so far (an unchanged text makes none).
    int LayoutCount() const { return m_LayoutCount; }

protected:
    void OnStart() override;

private:
    void BuildTable();
    void MoveGlyphs(size_t first, float dx);

    int m_LayoutCount = 0;
    bool m_ReportedShortSheet = false;
    std::vector<engine::Handle<engine::UiImage>> m_Images;
};
