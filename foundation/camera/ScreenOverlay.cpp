/*
 * Builds and sizes tinted sprites that cover the camera's view. Each overlay made here shares one
 * white picture, so its look comes from the renderer's colour and its size from the object's
 * scale. It starts inactive, and fitting is a separate call that also reaches inactive overlays.
 */
#include "foundation/camera/ScreenOverlay.hpp"

#include <memory>

#include "engine/core/Value.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/Texture.hpp"

namespace {
constexpr float kEdgeMargin = 2.0f;   // world units past each edge of the view

const engine::SpritePtr& WhitePixel()
{
    // Built on the first call and kept for the program run, so later overlays reuse the texture.
    static engine::SpritePtr sprite = [] {
        engine::Image image;
        image.width = image.height = 1;
        image.rgba = {255, 255, 255, 255};
        return engine::SpritePtr(engine::Sprite::Create(engine::Texture::FromImage(image, "screen overlay"), {0.5f, 0.5f},
                                                        1.0f, "screen overlay"));
    }();
    return sprite;
}
} // namespace

engine::SceneObject& ScreenOverlay::Create(engine::SceneObject& parent, std::string_view name, engine::Color color,
                                           std::string_view layer, int order)
{
    engine::SceneObject& o = parent.CreateChild(std::string(name));
    o.SetLocalPosition(engine::Vec3{0.0f, 0.0f, 10.0f});
    auto& sr = o.AddComponent<engine::SpriteRenderer>(WhitePixel());
    sr.SetColor(color);
    sr.SetSortingLayerName(layer);
    sr.SetSortingOrder(order);
    o.AddComponent<ScreenOverlay>();
    o.SetActive(false);
    return o;
}

void ScreenOverlay::FitObject(engine::SceneObject& object, float halfWidth, float halfHeight)
{
    // The picture is one pixel, so the scale is the covered size: half width 232 gives 2 * (232 +
    // 2) = 468.
    object.SetLocalScale(engine::Vec2{2.0f * (halfWidth + kEdgeMargin), 2.0f * (halfHeight + kEdgeMargin)});
}

void ScreenOverlay::FitAllUnder(engine::SceneObject& root, float halfWidth, float halfHeight)
{
    for (ScreenOverlay* o : root.GetComponentsInChildren<ScreenOverlay>(true)) FitObject(o->GetObject(), halfWidth, halfHeight);
}

engine::Color ScreenOverlay::ColorFrom(const engine::Value& v, engine::Color def)
{
    // Three numbers take their alpha from def; fewer than three, or no array, give def whole.
    if (!v.IsArray() || v.Size() < 3) return def;
    return {v[0].AsFloat(def.r), v[1].AsFloat(def.g), v[2].AsFloat(def.b), v.Size() > 3 ? v[3].AsFloat(def.a) : def.a};
}
