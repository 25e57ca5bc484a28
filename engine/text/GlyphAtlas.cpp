/*
 * Packs glyph bitmaps left to right on shelves, and shelves top to bottom on square alpha pages,
 * adding a page when the last one has no room. Add writes to the last page only and raises its
 * version, by which the renderer notices new pixels.
 */
#include "engine/text/GlyphAtlas.hpp"

#include <algorithm>
#include <cstring>
#include <new>

namespace engine {

namespace {
constexpr int kPadding = 1;   // keeps bilinear sampling from bleeding into neighbours
uint64_t NextPageId()
{
    static uint64_t s_NextId = 0;
    return ++s_NextId;
}
} // namespace

// Asking for at least one byte means a null result can only be a failed allocation.
ZeroedBytes::ZeroedBytes(size_t size) : m_Bytes(static_cast<uint8_t*>(std::calloc(size > 0 ? size : 1, 1))), m_Size(size)
{
    if (!m_Bytes) throw std::bad_alloc();
}

GlyphAtlas::GlyphAtlas(int pageSize) : m_PageSize(pageSize) {}

GlyphAtlasPage& GlyphAtlas::NewPage()
{
    auto page = std::make_unique<GlyphAtlasPage>();
    page->width = m_PageSize;
    page->height = m_PageSize;
    page->alpha = ZeroedBytes(static_cast<size_t>(m_PageSize) * m_PageSize);
    page->pointFilter = m_PointFilter;
    page->id = NextPageId();
    m_Pages.push_back(std::move(page));
    m_ShelfX = kPadding;
    m_ShelfY = kPadding;
    m_ShelfHeight = 0;
    return *m_Pages.back();
}

void GlyphAtlas::SetPointFilter(bool point)
{
    m_PointFilter = point;
    for (auto& p : m_Pages) {
        if (p->pointFilter != point) {
            p->pointFilter = point;
            // The pixels stay the same; the version moves so that the filter change is noticed
            // too.
            ++p->version;
        }
    }
}

AtlasRegion GlyphAtlas::Add(int width, int height, const uint8_t* pixels, int pitch)
{
    AtlasRegion r;
    if (width <= 0 || height <= 0) return r;
    // On a 1024 page this caps a side at 1022, which just fits a new page: 1 + 1022 + 1 = 1024.
    width = std::min(width, m_PageSize - 2 * kPadding);
    height = std::min(height, m_PageSize - 2 * kPadding);
    if (m_Pages.empty()) NewPage();
    if (m_ShelfX + width + kPadding > m_PageSize) {   // next shelf
        m_ShelfX = kPadding;
        m_ShelfY += m_ShelfHeight + kPadding;
        m_ShelfHeight = 0;
    }
    if (m_ShelfY + height + kPadding > m_PageSize) NewPage();
    GlyphAtlasPage& page = *m_Pages.back();
    r.page = PageCount() - 1;
    r.x = m_ShelfX;
    r.y = m_ShelfY;
    r.width = width;
    r.height = height;
    for (int row = 0; row < height; ++row) {
        // Source rows are stepped by pitch, so a clamped width still starts each row correctly.
        std::memcpy(&page.alpha[static_cast<size_t>(r.y + row) * page.width + r.x], pixels + static_cast<ptrdiff_t>(row) * pitch,
                    static_cast<size_t>(width));
    }
    page.regions.push_back(r);
    ++page.version;
    m_ShelfX += width + kPadding;
    m_ShelfHeight = std::max(m_ShelfHeight, height);
    return r;
}

} // namespace engine
