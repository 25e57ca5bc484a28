/*
 * Builds textured quads from an element's local rect; a sprite's fill amount trims the quad's
 * width and its u range together.
 */
#include "engine/ui/UiImage.hpp"

#include "engine/ui/RectTransform.hpp"

namespace engine {

void UiImage::SetNativeSize()
{
    if (!m_Sprite) return;
    RectTransform& rt = GetRect();
    rt.SetSizeWithCurrentAnchors(0, m_Sprite->rect.width);
    rt.SetSizeWithCurrentAnchors(1, m_Sprite->rect.height);
}

void UiImage::SetFillAmount(float amount) { m_FillAmount = math::Clamp01(amount); }

void UiImage::PopulateMesh(std::vector<UiMeshPart>& out)
{
    Rect r = GetRect().LocalRect();
    Vec2 uvMin{0, 0}, uvMax{1, 1};
    UiMeshPart part;
    if (m_Sprite) {
        part.texture = m_Sprite->texture;
        uvMin = m_Sprite->UvMin();
        uvMax = m_Sprite->UvMax();
    }
    // Shrinking both by the same factor cuts the sprite off instead of squeezing it: with u from
    // 0.2 to 0.6 and a fill of 0.5, the right edge samples u 0.4.
    if (m_FillAmount < 1.0f) {
        r.width *= m_FillAmount;
        uvMax.x = uvMin.x + (uvMax.x - uvMin.x) * m_FillAmount;
    }
    if (r.width <= 0.0f || r.height <= 0.0f) return;
    part.AddQuad(r, uvMin, uvMax, GetColor());
    out.push_back(std::move(part));
}

void RawImage::PopulateMesh(std::vector<UiMeshPart>& out)
{
    const Rect r = GetRect().LocalRect();
    UiMeshPart part;
    part.texture = m_Texture;
    part.AddQuad(r, m_UvRect.Min(), m_UvRect.Max(), GetColor());
    out.push_back(std::move(part));
}

} // namespace engine
