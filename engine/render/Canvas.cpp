/*
 * Records the quads and triangles of the canvas as a list of items in drawing order. Each item
 * takes a copy of the unit scale and the innermost clip in force when it is submitted, so later
 * changes to either don't affect it. Reset starts a new recording and must come before the first
 * draw.
 */
#include "engine/render/Canvas.hpp"

#include <algorithm>

namespace engine {

void CanvasPainter::Reset(Vec2 screenSize)
{
    m_ScreenSize = screenSize;
    m_UnitScale = 1.0f;
    m_Items.clear();
    // Dropping leftover clips keeps a push without its pop from cutting into the next recording.
    m_Clips.clear();
}

void CanvasPainter::DrawQuad(const TexturePtr& texture, Rect r, Rect uv, Color color, const MaterialPtr& material)
{
    std::vector<CanvasVertex> v = {{{r.x, r.y}, {uv.x, uv.y}, color},
                                   {{r.x + r.width, r.y}, {uv.x + uv.width, uv.y}, color},
                                   {{r.x, r.y + r.height}, {uv.x, uv.y + uv.height}, color},
                                   {{r.x + r.width, r.y + r.height}, {uv.x + uv.width, uv.y + uv.height}, color}};
    // Corners run bottom-left, bottom-right, top-left, top-right; the two triangles share the edge
    // between 1 and 2.
    DrawTriangles(texture, v, {0, 1, 2, 2, 1, 3}, material);
}

void CanvasPainter::DrawTriangles(const TexturePtr& texture, const std::vector<CanvasVertex>& vertices,
                                  const std::vector<uint32_t>& indices, const MaterialPtr& material)
{
    Item item;
    item.texture = texture;
    item.material = material;
    item.vertices = vertices;
    item.unitScale = m_UnitScale;
    // An incomplete triple at the end is ignored: 7 indices give at most 2 triangles. A triangle
    // with an index out of range is skipped whole.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        if (indices[i] >= vertices.size() || indices[i + 1] >= vertices.size() || indices[i + 2] >= vertices.size())
            continue;
        item.indices.insert(item.indices.end(), indices.begin() + i, indices.begin() + i + 3);
    }
    if (!m_Clips.empty()) {
        item.hasClip = true;
        item.clip = m_Clips.back();
    }
    m_Items.push_back(std::move(item));
}

void CanvasPainter::DrawTriangles(const TexturePtr& texture, std::vector<CanvasVertex>&& vertices, std::vector<uint32_t>&& indices,
                                  const MaterialPtr& material)
{
    const bool valid = indices.size() % 3 == 0 &&
                       std::all_of(indices.begin(), indices.end(), [&](uint32_t i) { return i < vertices.size(); });
    if (!valid) {
        // Named parameters are lvalues, so this picks the copying overload and doesn't call
        // itself.
        DrawTriangles(texture, vertices, indices, material);   // drops the broken triangles
        return;
    }
    Item item;
    item.texture = texture;
    item.material = material;
    item.vertices = std::move(vertices);
    item.indices = std::move(indices);
    item.unitScale = m_UnitScale;
    if (!m_Clips.empty()) {
        item.hasClip = true;
        item.clip = m_Clips.back();
    }
    m_Items.push_back(std::move(item));
}

void CanvasPainter::PushClip(Rect r)
{
    if (!m_Clips.empty()) {
        const Rect& c = m_Clips.back();
        float x0 = std::max(r.x, c.x), y0 = std::max(r.y, c.y);
        float x1 = std::min(r.x + r.width, c.x + c.width), y1 = std::min(r.y + r.height, c.y + c.height);
        // Clips that don't overlap keep a zero size instead of a negative one: 0..100 followed by
        // 150..200 leaves x 150 with width 0.
        r = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    m_Clips.push_back(r);
}

void CanvasPainter::PopClip()
{
    if (!m_Clips.empty()) m_Clips.pop_back();
}

} // namespace engine
