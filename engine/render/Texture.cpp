/*
 * Stores pixels on the CPU, reads and writes them, and tracks what changed since the renderer last
 * uploaded. Whole-texture changes go through Touch, while SetRegion grows one changed rectangle
 * and leaves the whole-change version alone. A pending texture holds only a fill function, so each
 * method here that reads or writes stored pixels calls MakePendingPixels first.
 */
#include "engine/render/Texture.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace engine {
namespace {
// Incremented before use, so ids start at 1 and 0 is never handed out; atomic, so two threads
// cannot draw the same id.
std::atomic<uint64_t> s_NextTextureId{0};

// Clamps first, since a value outside 0..1 would not fit the byte; 0.5 gives 127.5, which rounds
// to 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(math::Clamp01(v) * 255.0f)); }
} // namespace

Color Image::PixelAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height) return Color::Clear();
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return Color::FromBytes(p[0], p[1], p[2], p[3]);
}

void Image::SetPixel(int x, int y, Color c)
{
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

void Image::Fill(Color c)
{
    // Must come before the loop, because SetPixel checks coordinates against width and height, not
    // against the buffer. Negative sizes count as 0.
    rgba.resize(static_cast<size_t>(std::max(width, 0)) * std::max(height, 0) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) SetPixel(x, y, c);
}

std::shared_ptr<Texture> Texture::Create(int width, int height, TextureFormat format)
{
    if (width <= 0 || height <= 0) return nullptr;
    std::shared_ptr<Texture> t(new Texture());
    t->m_Id = ++s_NextTextureId;
    t->m_Width = width;
    t->m_Height = height;
    t->m_Format = format;
    t->m_Pixels.assign(static_cast<size_t>(width) * height * t->BytesPerPixel(), 0);
    return t;
}

std::shared_ptr<Texture> Texture::CreatePending(int width, int height, std::function<void(std::vector<uint8_t>&)> fill)
{
    if (width <= 0 || height <= 0) return nullptr;
    std::shared_ptr<Texture> t(new Texture());
    t->m_Id = ++s_NextTextureId;
    t->m_Width = width;
    t->m_Height = height;
    // The format stays RGBA8, so the fill gets a buffer of width * height * 4 bytes.
    t->m_PendingFill = std::move(fill);
    return t;
}

void Texture::MakePendingPixelsNow() const
{
    // Taken out first: the fill may read the texture.
    auto fill = std::move(m_PendingFill);
    // A moved-from std::function may still hold something; without this, a fill that reads the
    // texture could start the filling again.
    m_PendingFill = nullptr;
    m_Pixels.assign(static_cast<size_t>(m_Width) * m_Height * BytesPerPixel(), 0);
    if (fill) fill(m_Pixels);
}

std::shared_ptr<Texture> Texture::FromImage(const Image& image, std::string name)
{
    auto t = Create(image.width, image.height);
    if (!t) return nullptr;
    t->SetPixels(image.rgba.data(), image.rgba.size());
    t->m_Name = std::move(name);
    return t;
}

std::shared_ptr<Texture> Texture::CreateRenderTarget(int width, int height, std::string name)
{
    auto t = Create(width, height);
    if (!t) return nullptr;
    t->m_RenderTarget = true;
    t->m_Wrap = TextureWrap::CLAMP;
    t->m_Name = std::move(name);
    return t;
}

void Texture::SetPixels(const uint8_t* data, size_t size)
{
    MakePendingPixels();
    // Shorter data leaves the remaining pixels as they were; longer data is cut off.
    size_t n = std::min(size, m_Pixels.size());
    if (data && n) std::memcpy(m_Pixels.data(), data, n);
    Touch();
}

void Texture::SetRegion(int x, int y, int width, int height, const uint8_t* data, int pitch)
{
    // Clips the block to the texture. With x = -2 and width 5, columns 0 to 2 are written, and the
    // copy starts 2 pixels into each source row.
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(m_Width, x + width), y1 = std::min(m_Height, y + height);
    if (!data || x1 <= x0 || y1 <= y0) return;
    MakePendingPixels();
    const int bpp = BytesPerPixel();
    for (int row = y0; row < y1; ++row) {
        std::memcpy(&m_Pixels[(static_cast<size_t>(row) * m_Width + x0) * bpp],
                    data + static_cast<ptrdiff_t>(row - y) * pitch + static_cast<ptrdiff_t>(x0 - x) * bpp,
                    static_cast<size_t>(x1 - x0) * bpp);
    }
    const Rect block{static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0), static_cast<float>(y1 - y0)};
    if (m_Changed.width <= 0) {
        m_Changed = block;
    } else {
        // The union may cover untouched pixels: blocks spanning x 0..4 and 10..12 merge into
        // 0..12.
        const float cx0 = std::min(m_Changed.x, block.x), cy0 = std::min(m_Changed.y, block.y);
        const float cx1 = std::max(m_Changed.x + m_Changed.width, block.x + block.width);
        const float cy1 = std::max(m_Changed.y + m_Changed.height, block.y + block.height);
        m_Changed = {cx0, cy0, cx1 - cx0, cy1 - cy0};
    }
    // Raises only this version: an upload made since the last whole change can then be brought up
    // to date with the block alone.
    ++m_Version;
}

Color Texture::Sample(Vec2 uv) const
{
    auto wrap = [this](float t, int size) {
        float p = t * size;
        // A plain cast would round towards zero and put -0.5 in texel 0 instead of -1.
        int i = static_cast<int>(std::floor(p));
        if (m_Wrap == TextureWrap::REPEAT) {
            // The remainder keeps the sign in C++: u = -0.25 on a width of 8 gives -2, and adding
            // 8 gives texel 6.
            i %= size;
            if (i < 0) i += size;
        } else {
            i = math::Clamp(i, 0, size - 1);
        }
        return i;
    };
    int x = wrap(uv.x, m_Width);
    int yUp = wrap(uv.y, m_Height);
    // v runs up but rows are stored top first: at height 8, v = 0 reads row 7.
    int y = m_Height - 1 - yUp;
    size_t idx = static_cast<size_t>(y) * m_Width + x;
    MakePendingPixels();
    if (m_Format == TextureFormat::ALPHA8) return {1, 1, 1, m_Pixels[idx] / 255.0f};
    const uint8_t* p = &m_Pixels[idx * 4];
    return Color::FromBytes(p[0], p[1], p[2], p[3]);
}

} // namespace engine
