#pragma once
// Lays out rich text into per-character info and glyph quads grouped by atlas page.
// Coordinates are the label's local units, y up; quads are laid out inside `rect`.
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/text/GlyphAtlas.hpp"

namespace engine {

class FontAsset;

enum class HorizontalAlignment { LEFT, CENTER, RIGHT };
enum class VerticalAlignment { TOP, MIDDLE, BOTTOM };

struct TextVertex {
    Vec3 position;
    Vec2 uv;        // (0, 0) is the page's first pixel row's left edge
    Color color;
};

// A picture placed inline by a sprite tag; `image` is the caller's handle for its texture.
struct InlineSprite {
    const void* image = nullptr;
    Vec2 uvMin;              // the picture's corners in its texture, v up
    Vec2 uvMax{1, 1};
    float aspect = 1.0f;     // width over height
};

// Quads drawn from one atlas page (or one inline picture): four vertices per glyph, in the order
// bottom-left, top-left, top-right, bottom-right.
struct TextSubMesh {
    const GlyphAtlasPage* page = nullptr;
    const void* image = nullptr;   // inline pictures: uvs are the picture's own, v up
    std::vector<TextVertex> vertices;
    std::vector<int> quadCharacters;   // the character each quad draws
};

struct TextCharacterInfo {
    char32_t character = 0;
    bool isVisible = false;    // drew a quad (not a space, not beyond the visible limits)
    int subMeshIndex = -1;
    int vertexIndex = -1;      // first of its four vertices in its sub-mesh
    int lineNumber = 0;
    float originX = 0.0f;      // pen position of its glyph
    float advance = 0.0f;
    float baseline = 0.0f;
    Vec2 bottomLeft;
    Vec2 topRight;
    Color color;
    // What the markup gave it, so colours can change without a new layout.
    Color tint;                // the colour tag's colour, where tinted
    bool tinted = false;
    bool isPicture = false;
    bool isBold = false;
    float size = 0.0f;         // units per em
};

struct TextLineInfo {
    int firstCharacter = 0;
    int lastCharacter = -1;    // inclusive; -1 for an empty text
    float width = 0.0f;        // without trailing spaces
    float baseline = 0.0f;
};

struct TextInfo {
    std::u32string text;                     // characters once tags are removed
    std::vector<TextCharacterInfo> characters;
    std::vector<TextLineInfo> lines;
    std::vector<TextSubMesh> subMeshes;
    int characterCount = 0;
    int lineCount = 0;
    Rect bounds;                             // of the drawn quads
    float renderedWidth = 0.0f;              // width of what is drawn
    float preferredWidth = 0.0f;             // widest line
    float preferredHeight = 0.0f;            // all lines
};

struct TextSettings {
    std::string text;
    FontAsset* font = nullptr;
    float fontSize = 32.0f;           // local units per em
    float pixelsPerUnit = 1.0f;       // raster scale (the canvas scale factor)
    Color color;
    HorizontalAlignment horizontal = HorizontalAlignment::LEFT;
    VerticalAlignment vertical = VerticalAlignment::TOP;
    Rect rect;                        // the label's box; width 0 means no wrapping
    bool wordWrap = true;
    bool rightToLeft = false;
    int maxVisibleCharacters = 99999;
    int maxVisibleLines = 0;          // 0: no limit
    float lineSpacing = 0.0f;         // extra units between lines
    float characterSpacing = 0.0f;    // extra units after each character
    std::vector<InlineSprite> sprites; // pictures for <sprite=N>, one font size tall
};

TextInfo LayoutText(const TextSettings& settings);

// Gives a laid-out text a new label colour and visible-character limit by vertex colours alone:
// characters past the limit turn transparent and not visible. Characters are visible again only when
// `drawn` (the same layout before any limit) says they drew a quad.
void ApplyTextAppearance(TextInfo& info, const TextInfo& drawn, Color color, int maxVisibleCharacters);

} // namespace engine
