#pragma once
// A sprite: a region of a texture with a pivot; one world unit is one pixel of art at 1 pixel per unit.
#include <memory>
#include <string>

#include "engine/core/Math.hpp"
#include "engine/render/Texture.hpp"

namespace engine {

struct Sprite {
    std::string name;
    TexturePtr texture;
    Rect rect;                        // pixels in the texture, x right, y up from the texture's bottom
    Vec2 pivot{0.5f, 0.5f};           // normalised within rect (0,0 bottom-left)
    float pixelsPerUnit = 1.0f;

    // Size in world units.
    Vec2 Size() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
    // Local bounds relative to the pivot, in world units.
    Rect LocalBounds() const
    {
        Vec2 s = Size();
        return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
    }
    // UVs of the region's corners (v up).
    Vec2 UvMin() const
    {
        if (!texture) return {0, 0};
        return {rect.x / texture->Width(), rect.y / texture->Height()};
    }
    Vec2 UvMax() const
    {
        if (!texture) return {1, 1};
        return {(rect.x + rect.width) / texture->Width(), (rect.y + rect.height) / texture->Height()};
    }

    // A sprite covering the whole texture.
    static std::shared_ptr<Sprite> Create(TexturePtr texture, Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 1.0f,
                                          std::string name = {});
    static std::shared_ptr<Sprite> Create(TexturePtr texture, Rect rect, Vec2 pivot, float pixelsPerUnit = 1.0f,
                                          std::string name = {});
};

using SpritePtr = std::shared_ptr<const Sprite>;

} // namespace engine
