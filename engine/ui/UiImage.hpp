#pragma once
// A sprite (or a plain coloured box) stretched over its rect.
#include "engine/render/Sprite.hpp"
#include "engine/ui/Graphic.hpp"

namespace engine {

class UiImage : public Graphic {
public:
    const SpritePtr& GetSprite() const { return m_Sprite; }
    void SetSprite(SpritePtr sprite) { m_Sprite = std::move(sprite); }
    // Sizes the rect to the sprite's own pixel size.
    void SetNativeSize();
    // How much of the box is drawn along x, from the left (loading bars).
    float FillAmount() const { return m_FillAmount; }
    void SetFillAmount(float amount);

    void PopulateMesh(std::vector<UiMeshPart>& out) override;
    // Within its box: a fill only shortens it.
    bool LocalMeshBounds(const MeshPlace& place, Rect& bounds) override
    {
        bounds = place.localRect;
        return true;
    }

private:
    SpritePtr m_Sprite;
    float m_FillAmount = 1.0f;
};

// A texture with its own uv rectangle.
class RawImage : public Graphic {
public:
    const TexturePtr& GetTexture() const { return m_Texture; }
    void SetTexture(TexturePtr texture) { m_Texture = std::move(texture); }
    Rect UvRect() const { return m_UvRect; }
    void SetUvRect(Rect r) { m_UvRect = r; }
    void PopulateMesh(std::vector<UiMeshPart>& out) override;
    bool LocalMeshBounds(const MeshPlace& place, Rect& bounds) override
    {
        bounds = place.localRect;
        return true;
    }

private:
    TexturePtr m_Texture;
    Rect m_UvRect{0, 0, 1, 1};
};

} // namespace engine
