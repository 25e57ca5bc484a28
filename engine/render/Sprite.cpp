/*
 * Builds sprites: the whole-texture overload works out a pixel rectangle and hands over to the
 * other, which fills in the fields.
 */
#include "engine/render/Sprite.hpp"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(TexturePtr texture, Vec2 pivot, float pixelsPerUnit, std::string name)
{
    // Measured before the move below empties the pointer; a null texture gives a 0 by 0 rectangle.
    Rect r{0, 0, texture ? static_cast<float>(texture->Width()) : 0.0f,
           texture ? static_cast<float>(texture->Height()) : 0.0f};
    return Create(std::move(texture), r, pivot, pixelsPerUnit, std::move(name));
}

std::shared_ptr<Sprite> Sprite::Create(TexturePtr texture, Rect rect, Vec2 pivot, float pixelsPerUnit, std::string name)
{
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    s->texture = std::move(texture);
    s->rect = rect;
    s->pivot = pivot;
    // Size() divides by this, so 0, a negative or NaN becomes 1.
    s->pixelsPerUnit = pixelsPerUnit > 0.0f ? pixelsPerUnit : 1.0f;
    return s;
}

} // namespace engine
