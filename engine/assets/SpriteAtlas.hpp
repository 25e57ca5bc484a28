#pragma once
// Sprites packed into shared texture pages, so that sprites of one page draw in one batch. Rows are
// packed in shelves; each sprite keeps a one-pixel border of its own edge pixels so that filtering
// never reads a neighbour.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/render/Sprite.hpp"
#include "engine/render/Texture.hpp"

namespace engine {

class SpriteAtlas {
public:
    explicit SpriteAtlas(std::string name, int pageSize = 1024);

    // Copies the image into a page and answers a sprite of that region. An image too large to share a
    // page gets a texture of its own.
    SpritePtr Add(const Image& image, Vec2 pivot, float pixelsPerUnit, std::string name);
    int PageCount() const;
    TexturePtr Page(int index) const;
    int PageSize() const { return m_PageSize; }

    // The atlas of generated placeholder sprites and animation frames.
    static SpriteAtlas& Placeholders();

private:
    // A sprite placed on a page whose pixels are not made yet. Its pixels wait as palette indices
    // (generated pictures have a few colours): a headless run may never make the page.
    struct PendingCopy {
        int width = 0;
        int height = 0;
        std::vector<uint32_t> palette;   // RGBA words; empty: the pixels wait as they came
        std::vector<uint8_t> pixels;     // an index a pixel, or RGBA bytes without a palette
        int x = 0;
        int y = 0;

        static PendingCopy Of(const Image& image, int x, int y);
        Image Unpacked() const;
    };
    struct Shelves {
        TexturePtr texture;
        std::shared_ptr<std::vector<PendingCopy>> pending;   // shared with the page's fill
        int shelfTop = 0;      // from the image's top
        int shelfHeight = 0;
        int cursorX = 0;
    };
    bool Place(Shelves& page, int w, int h, int& x, int& y);

    std::string m_Name;
    int m_PageSize;
    mutable std::mutex m_Mutex;
    std::vector<Shelves> m_Pages;
};

// The pixels of a sprite's region (row 0 at the top); empty for a sprite without an RGBA texture.
Image RegionImage(const Sprite& sprite);

} // namespace engine
