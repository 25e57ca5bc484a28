/*
 * Loads a font file, shapes text with HarfBuzz and renders glyphs with FreeType into an atlas per
 * size. A FontAsset owns the file's bytes and one face for glyph lookups; AtSize makes and caches
 * a SizedFont for each pixel size and boldness, which opens its own face over the same bytes.
 * Shape turns text into glyph indexes, and Glyph turns an index into a bitmap. Bold and fallback
 * fonts can be given directly or through a source function that runs on first request.
 */
#include "engine/text/FontAsset.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.hpp"

namespace engine {

namespace {
// The static is initialised once, even with several threads. A failed start is kept as null too,
// so it is logged once and not tried again.
FT_Library FreeType()
{
    static FT_Library s_Library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) {
            Log::Error("FreeType could not start; text will not be drawn");
            return static_cast<FT_Library>(nullptr);
        }
        return lib;
    }();
    return s_Library;
}

// Pads to at least four hex digits: 0x41 gives U+0041, 0x1F600 gives U+1F600.
std::string CodepointName(char32_t cp)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    return buf;
}
} // namespace

// Each handle stays null if the constructor stops early, which is why the destructor tests them
// one by one.
struct SizedFont::Impl {
    FT_Face face = nullptr;
    hb_font_t* font = nullptr;
    hb_buffer_t* buffer = nullptr;
};

SizedFont::SizedFont(FontAsset& asset, int pixelSize, bool syntheticBold)
    : m_Impl(std::make_unique<Impl>()), m_Asset(&asset), m_PixelSize(pixelSize), m_SyntheticBold(syntheticBold)
{
    m_Atlas.SetPointFilter(asset.PointFilter());
    // FreeType does not copy the bytes, so the asset must outlive this object. A face of its own
    // is needed because the pixel size is part of a face's state. On failure the face stays null,
    // which AtSize checks.
    if (FT_New_Memory_Face(FreeType(), asset.m_Data, static_cast<FT_Long>(asset.m_Size), 0, &m_Impl->face) != 0) {
        m_Impl->face = nullptr;
        return;
    }
    FT_Face face = m_Impl->face;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0 && face->num_fixed_sizes > 0) {
        FT_Select_Size(face, 0);   // bitmap-only fonts
    }
    // FreeType metrics are in 64ths of a pixel: 1216 means 19 pixels.
    m_Metrics.ascender = static_cast<float>(face->size->metrics.ascender) / 64.0f;
    m_Metrics.descender = static_cast<float>(face->size->metrics.descender) / 64.0f;
    m_Metrics.lineHeight = static_cast<float>(face->size->metrics.height) / 64.0f;
    // Some fonts may give no usable line height; a size of 20 then gets 24.
    if (m_Metrics.lineHeight <= 0.0f) m_Metrics.lineHeight = static_cast<float>(pixelSize) * 1.2f;
    // FreeType's emboldening widens each glyph by about a 24th of the size.
    if (m_SyntheticBold) m_BoldExtraAdvance = std::max(1.0f, std::round(static_cast<float>(pixelSize) / 24.0f));
    // Created after the size is set, since HarfBuzz takes its scale from the face here. It holds
    // its own reference to the face, so the destructor releases both.
    m_Impl->font = hb_ft_font_create_referenced(face);
    // The same flags as in Glyph, so that advances match the glyphs as drawn.
    hb_ft_font_set_load_flags(m_Impl->font, FT_LOAD_DEFAULT);
    m_Impl->buffer = hb_buffer_create();
}

SizedFont::~SizedFont()
{
    if (m_Impl->buffer) hb_buffer_destroy(m_Impl->buffer);
    if (m_Impl->font) hb_font_destroy(m_Impl->font);   // drops the face reference it holds
    if (m_Impl->face) FT_Done_Face(m_Impl->face);
}

// Renders a glyph on first request and caches it. One that fails to load or render is cached as an
// empty bitmap, so it is not tried again; a blank one such as a space keeps its bearings but takes
// no atlas room.
const GlyphBitmap& SizedFont::Glyph(uint32_t glyphIndex)
{
    auto it = m_Glyphs.find(glyphIndex);
    if (it != m_Glyphs.end()) return it->second;
    GlyphBitmap g;
    FT_Face face = m_Impl->face;
    const bool loaded = face && FT_Load_Glyph(face, glyphIndex, FT_LOAD_DEFAULT) == 0;
    // Has to come before rendering, while the slot still holds the outline.
    if (loaded && m_SyntheticBold) FT_GlyphSlot_Embolden(face->glyph);
    if (loaded && FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
        const FT_Bitmap& bm = face->glyph->bitmap;
        g.bearingX = static_cast<float>(face->glyph->bitmap_left);
        g.bearingY = static_cast<float>(face->glyph->bitmap_top);
        if (bm.width > 0 && bm.rows > 0) {
            if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
                g.region = m_Atlas.Add(static_cast<int>(bm.width), static_cast<int>(bm.rows), bm.buffer, bm.pitch);
            } else if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
                std::vector<uint8_t> expanded(static_cast<size_t>(bm.width) * bm.rows);
                for (unsigned y = 0; y < bm.rows; ++y) {
                    for (unsigned x = 0; x < bm.width; ++x) {
                        // Eight pixels share a byte, highest bit first: x = 10 reads byte 1 with
                        // mask 0x20. The atlas gets one byte per pixel, 0 or 255.
                        const uint8_t byte = bm.buffer[y * bm.pitch + (x >> 3)];
                        expanded[y * bm.width + x] = (byte & (0x80 >> (x & 7))) ? 255 : 0;
                    }
                }
                g.region = m_Atlas.Add(static_cast<int>(bm.width), static_cast<int>(bm.rows), expanded.data(), static_cast<int>(bm.width));
            }
        }
    }
    return m_Glyphs.emplace(glyphIndex, g).first->second;
}

// Shapes one run in one direction and returns its glyphs in visual order, left to right even for
// right-to-left text. The run must lie within text.
std::vector<ShapedGlyph> SizedFont::Shape(const std::u32string& text, size_t start, size_t length, bool rightToLeft)
{
    std::vector<ShapedGlyph> out;
    if (!m_Impl->font || length == 0) return out;
    hb_buffer_t* buf = m_Impl->buffer;
    hb_buffer_reset(buf);
    // The whole text is passed along with the run, so letters at its edges can join with their
    // neighbours. Clusters are therefore indexes into text, not offsets from start.
    hb_buffer_add_utf32(buf, reinterpret_cast<const uint32_t*>(text.data()), static_cast<int>(text.size()), static_cast<unsigned>(start),
                        static_cast<int>(length));
    hb_buffer_set_direction(buf, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    // Fills in only what is still unset, such as the script, so the direction chosen above stands.
    hb_buffer_guess_segment_properties(buf);
    hb_shape(m_Impl->font, buf, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
    out.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        ShapedGlyph g;
        g.glyphIndex = info[i].codepoint;
        g.cluster = info[i].cluster;
        // Glyphs without an advance, such as combining marks, get no bold extra, which would push
        // them off their base. For a bold size 20, 640 / 64 + 1 gives 11 pixels.
        g.advanceX = static_cast<float>(pos[i].x_advance) / 64.0f + (pos[i].x_advance != 0 ? m_BoldExtraAdvance : 0.0f);
        g.offsetX = static_cast<float>(pos[i].x_offset) / 64.0f;
        g.offsetY = static_cast<float>(pos[i].y_offset) / 64.0f;
        out.push_back(g);
    }
    return out;
}

// Maps the file if it can and otherwise reads it into m_Bytes; m_Data points at whichever was
// used. On failure m_Face stays null, so HasGlyph answers false and AtSize nullptr.
FontAsset::FontAsset(std::string name, std::string path) : m_Name(std::move(name)), m_Path(std::move(path))
{
    if (const int fd = ::open(m_Path.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_size > 0) {
            // The mapping outlives the descriptor, which can be closed straight after.
            void* map = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (map != MAP_FAILED) {
                m_Mapping = map;
                m_Data = static_cast<const unsigned char*>(map);
                m_Size = static_cast<size_t>(st.st_size);
            }
        }
        ::close(fd);
    }
    if (!m_Mapping) {
        std::ifstream in(m_Path, std::ios::binary);
        if (!in) {
            Log::Error("Font \"" + m_Name + "\": cannot open " + m_Path);
            return;
        }
        m_Bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        m_Data = m_Bytes.data();
        m_Size = m_Bytes.size();
    }
    FT_Library lib = FreeType();
    FT_Face face = nullptr;
    if (!lib || m_Size == 0 || FT_New_Memory_Face(lib, m_Data, static_cast<FT_Long>(m_Size), 0, &face) != 0) {
        Log::Error("Font \"" + m_Name + "\": " + m_Path + " is not a readable font file");
        return;
    }
    m_Face = face;
}

FontAsset::~FontAsset()
{
    // Cleared by hand because members are destroyed only after this body, when the mapping their
    // faces read would be gone.
    m_Sizes.clear();
    if (m_Face) FT_Done_Face(static_cast<FT_Face>(m_Face));
    if (m_Mapping) ::munmap(m_Mapping, m_Size);   // after every face that reads it
}

bool FontAsset::HasGlyph(char32_t codepoint) const
{
    // Index 0 is FreeType's answer for a character the font lacks.
    return m_Face && FT_Get_Char_Index(static_cast<FT_Face>(m_Face), codepoint) != 0;
}

// The asset keeps ownership of the result, so the pointer must not be deleted or outlive it. Sizes
// below 1 share the entry for 1.
SizedFont* FontAsset::AtSize(int pixelSize, bool syntheticBold)
{
    if (!m_Face) return nullptr;
    if (pixelSize < 1) pixelSize = 1;
    auto it = m_Sizes.find({pixelSize, syntheticBold});
    if (it != m_Sizes.end()) return it->second.get();
    auto sized = std::unique_ptr<SizedFont>(new SizedFont(*this, pixelSize, syntheticBold));
    // A failed size is not cached, so the next request tries again.
    if (!sized->m_Impl->face) return nullptr;
    SizedFont* raw = sized.get();
    m_Sizes.emplace(std::make_pair(pixelSize, syntheticBold), std::move(sized));
    return raw;
}

FontAsset* FontAsset::BoldFace() const
{
    if (m_BoldSource) {
        auto source = std::move(m_BoldSource);   // the source may load fonts that ask again
        // Emptied explicitly, as a move need not do it; a nested call then returns the current
        // m_BoldFace instead of running the source again.
        m_BoldSource = nullptr;
        m_BoldFace = source();
    }
    return m_BoldFace;
}

void FontAsset::SetBoldFace(FontAsset* bold)
{
    m_BoldSource = nullptr;
    m_BoldFace = bold;
}

void FontAsset::SetBoldSource(std::function<FontAsset*()> source)
{
    // Drops the old face, so a nested call made while the source runs gets nullptr.
    m_BoldFace = nullptr;
    m_BoldSource = std::move(source);
}

const std::vector<FontAsset*>& FontAsset::FallbackTable() const
{
    if (m_FallbackSource) {
        auto source = std::move(m_FallbackSource);
        // As in BoldFace, a nested call sees the table as it stands, which is empty after
        // SetFallbackSource.
        m_FallbackSource = nullptr;
        m_Fallbacks = source();
    }
    return m_Fallbacks;
}

void FontAsset::SetFallbackTable(std::vector<FontAsset*> table)
{
    m_FallbackSource = nullptr;
    m_Fallbacks = std::move(table);
}

void FontAsset::SetFallbackSource(std::function<std::vector<FontAsset*>()> source)
{
    m_Fallbacks.clear();
    m_FallbackSource = std::move(source);
}

void FontAsset::SetPointFilter(bool point)
{
    m_PointFilter = point;
    // Updates the sizes made so far; later ones read the setting in their constructor.
    for (auto& [size, sized] : m_Sizes) sized->Atlas().SetPointFilter(point);
}

void FontAsset::ReportMissing(char32_t codepoint)
{
    // insert reports whether the codepoint is new, so each one is logged once per font.
    if (m_ReportedMissing.insert(codepoint).second) {
        Log::Warning("Font \"" + m_Name + "\" and its fallbacks have no glyph for " + CodepointName(codepoint));
    }
}

} // namespace engine
