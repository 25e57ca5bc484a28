#pragma once
// Glyph bitmaps packed into alpha pages that the renderer uploads as textures.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace engine {

// A page's bytes, zero at first. Taken from the system already zeroed and never cleared by hand, so
// a page holds memory only for the rows its glyphs were written to: most pages stay mostly empty.
class ZeroedBytes {
public:
    ZeroedBytes() = default;
    explicit ZeroedBytes(size_t size);
    uint8_t* data() { return m_Bytes.get(); }
    const uint8_t* data() const { return m_Bytes.get(); }
    size_t size() const { return m_Size; }
    uint8_t& operator[](size_t i) { return m_Bytes[i]; }
    const uint8_t& operator[](size_t i) const { return m_Bytes[i]; }

private:
    struct Free {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<uint8_t[], Free> m_Bytes;
    size_t m_Size = 0;
};

// One texture's worth of glyph coverage (8-bit alpha, row 0 at the top).
struct GlyphAtlasPage {
    int width = 0;
    int height = 0;
    ZeroedBytes alpha;
    // Bumped whenever pixels change, so the renderer knows to upload again.
    uint64_t version = 0;
    // Every glyph block placed, in order, so an uploader sends only the ones it has not seen.
    std::vector<struct AtlasRegion> regions;
    // Pixel fonts sample with nearest-neighbour filtering to stay crisp.
    bool pointFilter = false;
    uint64_t id = 0;
};

struct AtlasRegion {
    int page = -1;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Shelf packer over pages of a fixed size; a full page starts a new one.
class GlyphAtlas {
public:
    static constexpr int kPageSize = 1024;

    explicit GlyphAtlas(int pageSize = kPageSize);

    // Copies a width x height coverage bitmap (rows of `pitch` bytes) into a free spot.
    AtlasRegion Add(int width, int height, const uint8_t* pixels, int pitch);
    int PageCount() const { return static_cast<int>(m_Pages.size()); }
    GlyphAtlasPage& Page(int index) { return *m_Pages[index]; }
    const GlyphAtlasPage& Page(int index) const { return *m_Pages[index]; }
    void SetPointFilter(bool point);
    bool PointFilter() const { return m_PointFilter; }

private:
    GlyphAtlasPage& NewPage();

    std::vector<std::unique_ptr<GlyphAtlasPage>> m_Pages;
    int m_PageSize = kPageSize;
    int m_ShelfX = 0;
    int m_ShelfY = 0;
    int m_ShelfHeight = 0;
    bool m_PointFilter = false;
};

} // namespace engine
