/*
 * Packs small images side by side into shared texture pages and returns sprites that point at
 * their part of a page. Add finds room through Place, then either queues a compact copy, while the
 * page has no pixels yet, or writes straight into the page. The queued copies are unpacked and
 * written when the page's texture asks for its pixels. The atlas mutex guards the page list and
 * shelves, the texture's pixel mutex guards the queue and pixels during Add, and the atlas mutex
 * is taken first. RegionImage goes the other way and reads a sprite's pixels back.
 */
#include "engine/assets/SpriteAtlas.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace engine {
namespace {
// Filtering at a sprite's edge can sample just outside its rect; the repeated pixel makes it find
// the sprite's own colour instead of a neighbour's.
constexpr int kBorder = 1;

// Copies the image to x, y of a page with its border: each border pixel repeats the nearest edge pixel.
void CopyWithBorder(std::vector<uint8_t>& px, int pageSize, const Image& image, int x, int y)
{
    const int w = image.width + 2 * kBorder, h = image.height + 2 * kBorder;
    const size_t stride = static_cast<size_t>(pageSize) * 4;
    for (int row = 0; row < h; ++row) {
        // Clamping makes the border: for an image 4 rows high, page rows 0 to 5 read image rows 0,
        // 0, 1, 2, 3, 3. The caller must have reserved the image's size plus a border on each
        // side.
        int sy = std::clamp(row - kBorder, 0, image.height - 1);
        for (int col = 0; col < w; ++col) {
            int sx = std::clamp(col - kBorder, 0, image.width - 1);
            std::memcpy(&px[static_cast<size_t>(y + row) * stride + static_cast<size_t>(x + col) * 4],
                        &image.rgba[(static_cast<size_t>(sy) * image.width + sx) * 4], 4);
        }
    }
}
} // namespace

// Stores one byte per pixel plus a colour table when the image has at most 256 colours: 64 by 64
// pixels in 10 colours take 4096 + 40 bytes instead of 16384. With more colours it keeps raw RGBA
// and leaves the palette empty, which is how Unpacked tells the two apart.
SpriteAtlas::PendingCopy SpriteAtlas::PendingCopy::Of(const Image& image, int x, int y)
{
    PendingCopy c;
    c.width = image.width;
    c.height = image.height;
    c.x = x;
    c.y = y;
    const size_t count = static_cast<size_t>(image.width) * image.height;
    // Colour -> index through a small open-addressed table; past 256 colours the pixels stay as they are.
    constexpr size_t kSlots = 512;
    std::array<int, kSlots> slot;
    slot.fill(-1);
    c.pixels.resize(count);
    for (size_t i = 0; i < count; ++i) {
        uint32_t word = 0;
        std::memcpy(&word, &image.rgba[i * 4], 4);
        // Keeps the top 9 bits of the 32-bit product, so the start slot is 0 to 511; the shift and
        // kSlots must change together. At most 256 of the 512 slots are ever taken, so the probe
        // below always meets its colour or a free slot.
        size_t h = (word * 2654435761u) >> 23;   // 9 bits: kSlots
        while (slot[h] >= 0 && c.palette[static_cast<size_t>(slot[h])] != word) h = (h + 1) % kSlots;
        if (slot[h] < 0) {
            // Reached at the 257th distinct colour, whose index would not fit in a byte. The
            // indices written so far are thrown away and replaced by the raw pixels.
            if (c.palette.size() == 256) {
                c.palette.clear();
                c.pixels.assign(image.rgba.begin(), image.rgba.begin() + static_cast<std::ptrdiff_t>(count * 4));
                return c;
            }
            slot[h] = static_cast<int>(c.palette.size());
            c.palette.push_back(word);
        }
        c.pixels[i] = static_cast<uint8_t>(slot[h]);
    }
    return c;
}

// Colours are copied back as the same four bytes that Of read, so the result does not depend on
// the machine's byte order.
Image SpriteAtlas::PendingCopy::Unpacked() const
{
    Image image;
    image.width = width;
    image.height = height;
    if (palette.empty()) {
        image.rgba = pixels;
        return image;
    }
    image.rgba.resize(pixels.size() * 4);
    for (size_t i = 0; i < pixels.size(); ++i) std::memcpy(&image.rgba[i * 4], &palette[pixels[i]], 4);
    return image;
}

SpriteAtlas::SpriteAtlas(std::string name, int pageSize) : m_Name(std::move(name)), m_PageSize(std::max(16, pageSize)) {}

SpriteAtlas& SpriteAtlas::Placeholders()
{
    static SpriteAtlas atlas("placeholder atlas");
    return atlas;
}

int SpriteAtlas::PageCount() const
{
    std::lock_guard lock(m_Mutex);
    return static_cast<int>(m_Pages.size());
}

TexturePtr SpriteAtlas::Page(int index) const
{
    std::lock_guard lock(m_Mutex);
    return index >= 0 && index < static_cast<int>(m_Pages.size()) ? m_Pages[static_cast<size_t>(index)].texture : nullptr;
}

// Fills the page in rows, each as high as its tallest piece. On a 256 page with the cursor at 200
// and a shelf 40 high, a piece 66 wide does not fit, so the next shelf starts 40 lower at x 0. On
// false, x and y are untouched but the shelf may have moved on; Add then opens a new page and does
// not return to this one. The caller holds m_Mutex.
bool SpriteAtlas::Place(Shelves& page, int w, int h, int& x, int& y)
{
    if (page.cursorX + w > m_PageSize) {
        page.shelfTop += page.shelfHeight;
        page.shelfHeight = 0;
        page.cursorX = 0;
    }
    if (page.shelfTop + h > m_PageSize) return false;
    x = page.cursorX;
    y = page.shelfTop;
    page.cursorX += w;
    page.shelfHeight = std::max(page.shelfHeight, h);
    return true;
}

SpritePtr SpriteAtlas::Add(const Image& image, Vec2 pivot, float pixelsPerUnit, std::string name)
{
    // An image without size, or with fewer bytes than its size needs, gives null, so the copies
    // below can read every pixel.
    if (image.IsEmpty() || image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) return nullptr;
    const int w = image.width + 2 * kBorder, h = image.height + 2 * kBorder;
    // Large images would waste most of a page.
    if (w > m_PageSize / 2 || h > m_PageSize / 2) {
        auto tex = Texture::FromImage(image, name);
        tex->SetWrap(TextureWrap::CLAMP);
        return Sprite::Create(tex, pivot, pixelsPerUnit, std::move(name));
    }
    std::lock_guard lock(m_Mutex);
    int x = 0, y = 0;
    // Only the newest page is tried; room left on earlier pages stays unused.
    Shelves* page = m_Pages.empty() ? nullptr : &m_Pages.back();
    if (!page || !Place(*page, w, h, x, y)) {
        Shelves fresh;
        // The page's pixels are made when something first draws or reads it: a headless run that
        // takes no picture never holds its megabytes, only the sprites' own pixels.
        fresh.pending = std::make_shared<std::vector<PendingCopy>>();
        // The callback shares ownership of the queue and copies the page size, so it does not need
        // the atlas itself when it runs.
        fresh.texture = Texture::CreatePending(m_PageSize, m_PageSize,
                                               [pending = fresh.pending, size = m_PageSize](std::vector<uint8_t>& px) {
                                                   for (const PendingCopy& c : *pending) CopyWithBorder(px, size, c.Unpacked(), c.x, c.y);
                                                   // Once written, the copies are dropped and their
                                                   // memory released; later images take the direct path
                                                   // below.
                                                   pending->clear();
                                                   pending->shrink_to_fit();
                                               });
        fresh.texture->SetName(m_Name + " " + std::to_string(m_Pages.size()));
        fresh.texture->SetWrap(TextureWrap::CLAMP);
        m_Pages.push_back(std::move(fresh));
        page = &m_Pages.back();
        // Cannot fail on a fresh page, because pieces over half a page were turned away above.
        Place(*page, w, h, x, y);
    }
    {
        // Loads run in the background while the renderer may be uploading the page.
        std::lock_guard pixels(page->texture->PixelMutex());
        // The state is checked and acted on under one lock, so the page cannot gain its pixels in
        // between and leave a queued image undrawn.
        if (page->texture->HasPendingPixels()) {
            page->pending->push_back(PendingCopy::Of(image, x, y));
            page->texture->MarkChanged();
        } else {
            CopyWithBorder(page->texture->MutablePixels(), m_PageSize, image, x, y);
        }
    }
    // Sprite rects count y up from the texture's bottom.
    Rect rect{static_cast<float>(x + kBorder), static_cast<float>(m_PageSize - (y + kBorder) - image.height),
              static_cast<float>(image.width), static_cast<float>(image.height)};
    // The rect leaves out the border. On a 256 page, an image 16 high placed at y 0 starts at row
    // 1 from the top, so its rect begins at y 256 - 1 - 16 = 239.
    return Sprite::Create(page->texture, rect, pivot, pixelsPerUnit, std::move(name));
}

// Undoes the flip made in Add: a rect at y 239 and 16 high on a 256 page gives top row 1. Returns
// an empty image when there is no texture, the format is not RGBA8, or the rect is empty or
// reaches outside the texture, so callers should test the result.
Image RegionImage(const Sprite& sprite)
{
    Image img;
    const Texture* t = sprite.texture.get();
    if (!t || t->Format() != TextureFormat::RGBA8) return img;
    int x0 = static_cast<int>(sprite.rect.x), w = static_cast<int>(sprite.rect.width);
    int h = static_cast<int>(sprite.rect.height);
    int top = t->Height() - static_cast<int>(sprite.rect.y) - h;
    if (x0 < 0 || top < 0 || w <= 0 || h <= 0 || x0 + w > t->Width() || top + h > t->Height()) return img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<size_t>(w) * h * 4);
    std::lock_guard pixels(t->PixelMutex());
    for (int y = 0; y < h; ++y)
        std::memcpy(&img.rgba[static_cast<size_t>(y) * w * 4],
                    &t->Pixels()[(static_cast<size_t>(top + y) * t->Width() + x0) * 4], static_cast<size_t>(w) * 4);
    return img;
}

} // namespace engine
