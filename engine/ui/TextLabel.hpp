#pragma once
// A rich-text label on a canvas. It lays its text out when drawn or asked (and only when something
// changed); effects may then move the glyph vertices of the layout until the next layout.
#include <string>
#include <string_view>

#include "engine/render/Sprite.hpp"
#include "engine/text/TextLayout.hpp"
#include "engine/ui/Graphic.hpp"

namespace engine {

class TextLabel : public Graphic {
public:
    const std::string& GetText() const { return m_Text; }
    void SetText(std::string text);
    std::string_view FontName() const { return m_FontName; }
    // A font from the font table (data/fonts/fonts.json); empty: the default font.
    void SetFont(std::string name);
    float FontSize() const { return m_FontSize; }
    void SetFontSize(float size);

    HorizontalAlignment GetHorizontalAlignment() const { return m_Horizontal; }
    VerticalAlignment GetVerticalAlignment() const { return m_Vertical; }
    void SetAlignment(HorizontalAlignment h, VerticalAlignment v);
    // -1 left, 0 centre, 1 right, each vertically centred; other codes leave the alignment alone.
    void SetAlignmentCode(int code);

    bool IsRightToLeft() const { return m_RightToLeft; }
    void SetRightToLeft(bool rtl);
    int MaxVisibleCharacters() const { return m_MaxVisibleCharacters; }
    void SetMaxVisibleCharacters(int count);
    int MaxVisibleLines() const { return m_MaxVisibleLines; }
    void SetMaxVisibleLines(int lines);
    bool WordWrap() const { return m_WordWrap; }
    void SetWordWrap(bool wrap);
    float LineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float spacing);
    // Pictures for <sprite=N> tags, drawn one font size tall; a tag beyond the table shows nothing.
    void SetSpriteTable(std::vector<SpritePtr> sprites);
    const std::vector<SpritePtr>& SpriteTable() const { return m_Sprites; }

    // Lays the text out now, which also puts every vertex back at its rest position.
    void ForceMeshUpdate();
    // The current layout (laid out first when something changed).
    const TextInfo& GetTextInfo();
    // The layout for effects to move vertices in; drawn as it stands.
    TextInfo& MutableTextInfo();
    int CharacterCount() { return GetTextInfo().characterCount; }
    int LineCount() { return GetTextInfo().lineCount; }
    float RenderedWidth() { return GetTextInfo().renderedWidth; }
    float PreferredWidth() { return GetTextInfo().preferredWidth; }
    float PreferredHeight() { return GetTextInfo().preferredHeight; }
    Rect TextBounds() { return GetTextInfo().bounds; }
    // Counts layouts, and of those the ones that shaped the text anew (a forced layout of an
    // unchanged label only restores the rest positions; a colour or visible-character change only
    // recolours the vertices).
    int LayoutCount() const { return m_LayoutCount; }
    int ShapeCount() const { return m_ShapeCount; }

    void PopulateMesh(std::vector<UiMeshPart>& out) override;
    // The laid-out glyphs and pictures as they stand (moved by effects or not), hidden ones included.
    bool LocalMeshBounds(const MeshPlace& place, Rect& bounds) override;

    // The texture the renderer samples for an atlas page (uploaded again when the page grows).
    static TexturePtr PageTexture(const GlyphAtlasPage& page);

private:
    TextSettings CurrentSettings() const;
    bool NeedsLayout() const;
    bool NeedsLayoutAt(Rect localRect, float canvasScale) const;
    bool NeedsAppearance() const;
    void ApplyAppearance();
    void Refresh();
    void RefreshAt(Rect localRect, float canvasScale);

    std::string m_Text;
    std::string m_FontName;
    float m_FontSize = 32.0f;
    HorizontalAlignment m_Horizontal = HorizontalAlignment::LEFT;
    VerticalAlignment m_Vertical = VerticalAlignment::TOP;
    bool m_RightToLeft = false;
    int m_MaxVisibleCharacters = 99999;
    int m_MaxVisibleLines = 0;
    bool m_WordWrap = true;
    float m_LineSpacing = 0.0f;
    std::vector<SpritePtr> m_Sprites;

    TextInfo m_Info;
    bool m_Dirty = true;
    Rect m_LaidOutRect;
    float m_LaidOutScale = 0.0f;
    Color m_LaidOutColor;
    int m_LaidOutLimit = 0;
    uint64_t m_LaidOutFonts = 0;
    int m_LayoutCount = 0;
    int m_ShapeCount = 0;
    TextInfo m_Rest;
    TextSettings m_RestSettings;
    bool m_HasRest = false;
};

} // namespace engine
