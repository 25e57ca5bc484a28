#pragma once
// A font file with a glyph atlas per pixel size and a fallback table for glyphs it lacks.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/text/GlyphAtlas.hpp"

namespace engine {

struct GlyphBitmap {
    AtlasRegion region;     // page -1 for glyphs with no ink (spaces)
    float bearingX = 0.0f;  // pixels from the pen to the bitmap's left edge
    float bearingY = 0.0f;  // pixels from the baseline up to the bitmap's top edge
};

struct FontMetrics {
    float ascender = 0.0f;   // pixels above the baseline
    float descender = 0.0f;  // pixels below the baseline (negative)
    float lineHeight = 0.0f;
};

// A glyph run shaped by HarfBuzz: positions in pixels, clusters index the shaped text.
struct ShapedGlyph {
    uint32_t glyphIndex = 0;
    uint32_t cluster = 0;
    float advanceX = 0.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
};

class FontAsset;

// One face at one pixel size, with its own atlas.
class SizedFont {
public:
    ~SizedFont();
    SizedFont(const SizedFont&) = delete;
    SizedFont& operator=(const SizedFont&) = delete;

    int PixelSize() const { return m_PixelSize; }
    // Drawn emboldened through FreeType: the family has no bold face of its own.
    bool IsSyntheticBold() const { return m_SyntheticBold; }
    const FontMetrics& Metrics() const { return m_Metrics; }
    FontAsset& Asset() const { return *m_Asset; }
    // Rasterises on first use.
    const GlyphBitmap& Glyph(uint32_t glyphIndex);
    GlyphAtlas& Atlas() { return m_Atlas; }
    // Shapes text[start, start+length) with the whole text as context.
    std::vector<ShapedGlyph> Shape(const std::u32string& text, size_t start, size_t length, bool rightToLeft);

private:
    friend class FontAsset;
    SizedFont(FontAsset& asset, int pixelSize, bool syntheticBold);

    struct Impl;
    std::unique_ptr<Impl> m_Impl;
    FontAsset* m_Asset = nullptr;
    int m_PixelSize = 0;
    bool m_SyntheticBold = false;
    float m_BoldExtraAdvance = 0.0f;   // pixels an emboldened glyph grows by
    FontMetrics m_Metrics;
    GlyphAtlas m_Atlas;
    std::map<uint32_t, GlyphBitmap> m_Glyphs;
};

class FontAsset {
public:
    // Loads the file; a missing or unreadable file logs an error and leaves IsValid() false.
    FontAsset(std::string name, std::string path);
    ~FontAsset();
    FontAsset(const FontAsset&) = delete;
    FontAsset& operator=(const FontAsset&) = delete;

    const std::string& Name() const { return m_Name; }
    const std::string& Path() const { return m_Path; }
    bool IsValid() const { return m_Face != nullptr; }
    bool HasGlyph(char32_t codepoint) const;
    SizedFont* AtSize(int pixelSize, bool syntheticBold = false);

    // The family's bold face, when the font table has one ("Name Bold").
    FontAsset* BoldFace() const;
    void SetBoldFace(FontAsset* bold);
    // The bold face is found by `source` when first asked for: a text never drawn bold opens no
    // bold file.
    void SetBoldSource(std::function<FontAsset*()> source);

    // Fonts tried in order for characters this one lacks.
    const std::vector<FontAsset*>& FallbackTable() const;
    void SetFallbackTable(std::vector<FontAsset*> table);
    // The table is made by `source` when first asked for: fallback fonts (megabytes of CJK faces)
    // are opened only once a text needs a glyph this font lacks.
    void SetFallbackSource(std::function<std::vector<FontAsset*>()> source);

    // Pixel fonts: atlas pages sample with point filtering.
    void SetPointFilter(bool point);
    bool PointFilter() const { return m_PointFilter; }

    // Logs a missing character once per font.
    void ReportMissing(char32_t codepoint);

private:
    friend class SizedFont;
    std::string m_Name;
    std::string m_Path;
    // The file's bytes, mapped read-only (pages are read in as glyphs are asked for: a fallback
    // font of megabytes costs little memory when few of its glyphs are drawn); read into m_Bytes
    // where mapping fails.
    const unsigned char* m_Data = nullptr;
    size_t m_Size = 0;
    void* m_Mapping = nullptr;
    std::vector<unsigned char> m_Bytes;
    void* m_Face = nullptr;   // FreeType face used for coverage queries
    mutable std::vector<FontAsset*> m_Fallbacks;
    mutable std::function<std::vector<FontAsset*>()> m_FallbackSource;   // empty once resolved
    mutable FontAsset* m_BoldFace = nullptr;
    mutable std::function<FontAsset*()> m_BoldSource;
    std::map<std::pair<int, bool>, std::unique_ptr<SizedFont>> m_Sizes;   // by pixel size and synthetic bold
    std::set<char32_t> m_ReportedMissing;
    bool m_PointFilter = false;
};

} // namespace engine
