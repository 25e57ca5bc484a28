#pragma once
// CPU-side textures and images. The renderer uploads a texture on first use and again whenever its
// version changes; no GL type appears here.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"

namespace engine {

// 8-bit RGBA pixels, row 0 at the top (the PNG order).
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    bool IsEmpty() const { return width <= 0 || height <= 0; }
    Color PixelAt(int x, int y) const;   // x right, y down from the top; clear outside
    void SetPixel(int x, int y, Color c);
    void Fill(Color c);
};

enum class TextureFilter { POINT, BILINEAR };
enum class TextureWrap { CLAMP, REPEAT };
// ALPHA8 samples as white with the stored alpha (glyph coverage).
enum class TextureFormat { RGBA8, ALPHA8 };

class Texture {
public:
    // Answers nullptr for an empty size.
    static std::shared_ptr<Texture> Create(int width, int height, TextureFormat format = TextureFormat::RGBA8);
    static std::shared_ptr<Texture> FromImage(const Image& image, std::string name = {});
    // A texture cameras draw into on the GPU (see Camera::SetTargetTexture); its CPU pixels stay clear.
    static std::shared_ptr<Texture> CreateRenderTarget(int width, int height, std::string name = {});
    bool IsRenderTarget() const { return m_RenderTarget; }

    uint64_t Id() const { return m_Id; }
    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    TextureFormat Format() const { return m_Format; }
    int BytesPerPixel() const { return m_Format == TextureFormat::RGBA8 ? 4 : 1; }

    // Pixel art defaults to point filtering; wrap defaults to repeat so world-space UVs tile.
    TextureFilter Filter() const { return m_Filter; }
    void SetFilter(TextureFilter f) { m_Filter = f; Touch(); }
    TextureWrap Wrap() const { return m_Wrap; }
    void SetWrap(TextureWrap w) { m_Wrap = w; Touch(); }

    // Rows top to bottom; SetPixels copies width*height*BytesPerPixel bytes.
    const std::vector<uint8_t>& Pixels() const { MakePendingPixels(); return m_Pixels; }
    std::vector<uint8_t>& MutablePixels() { MakePendingPixels(); Touch(); return m_Pixels; }

    // A texture whose pixels are made when first read: `fill` writes them into the cleared
    // buffer then (an atlas page copies its sprites in only once something draws or reads it, so
    // a run that never draws never holds the page). Until then the texture holds no pixels.
    static std::shared_ptr<Texture> CreatePending(int width, int height, std::function<void(std::vector<uint8_t>&)> fill);
    bool HasPendingPixels() const { return static_cast<bool>(m_PendingFill); }
    void SetPixels(const uint8_t* data, size_t size);
    // Bumped on every change, so the renderer knows to upload again.
    uint64_t Version() const { return m_Version; }
    void MarkChanged() { Touch(); }

    // Copies a width x height block (rows of `pitch` bytes, top first) to x, y (from the top) and
    // marks only that block changed, so the renderer can send just the block.
    void SetRegion(int x, int y, int width, int height, const uint8_t* data, int pitch);
    // Renderer side: the blocks changed since the last ClearChangedRegion, valid when nothing else
    // changed after `uploadedVersion`.
    bool HasOnlyRegionChanges(uint64_t uploadedVersion) const { return uploadedVersion >= m_WholeVersion && m_Changed.width > 0; }
    Rect ChangedRegion() const { return m_Changed; }   // pixels, y from the top
    void ClearChangedRegion() { m_Changed = {}; }
    // Held while pixels change off the main thread (shared atlas pages) and while the renderer uploads.
    std::mutex& PixelMutex() const { return m_PixelMutex; }

    // Colour at normalised coordinates (u right, v up, as in UVs), honouring the wrap mode; point sampled.
    Color Sample(Vec2 uv) const;

private:
    Texture() = default;
    uint64_t m_Id = 0;
    std::string m_Name;
    int m_Width = 0;
    int m_Height = 0;
    TextureFormat m_Format = TextureFormat::RGBA8;
    TextureFilter m_Filter = TextureFilter::POINT;
    TextureWrap m_Wrap = TextureWrap::REPEAT;
    bool m_RenderTarget = false;
    mutable std::vector<uint8_t> m_Pixels;
    uint64_t m_Version = 1;
    uint64_t m_WholeVersion = 1;   // the version of the last change that was not a SetRegion
    Rect m_Changed;

    void Touch() { m_WholeVersion = ++m_Version; }
    void MakePendingPixels() const
    {
        if (m_PendingFill) MakePendingPixelsNow();
    }
    void MakePendingPixelsNow() const;
    mutable std::mutex m_PixelMutex;
    mutable std::function<void(std::vector<uint8_t>&)> m_PendingFill;
};

using TexturePtr = std::shared_ptr<Texture>;

} // namespace engine
