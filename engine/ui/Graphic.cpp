/*
 * Appends textured or solid quads to a mesh part, and makes sure a graphic's object has a
 * RectTransform from awake on.
 */
#include "engine/ui/Graphic.hpp"

#include "engine/ui/RectTransform.hpp"

namespace engine {

void UiMeshPart::AddQuad(Rect r, Vec2 uvMin, Vec2 uvMax, Color color)
{
    // Indices count from the vertices already in the part, so a second quad gets 4, 5, 6, 4, 6, 7.
    const auto base = static_cast<uint32_t>(vertices.size());
    vertices.push_back({{r.x, r.y}, {uvMin.x, uvMin.y}, color});
    vertices.push_back({{r.x, r.y + r.height}, {uvMin.x, uvMax.y}, color});
    vertices.push_back({{r.x + r.width, r.y + r.height}, {uvMax.x, uvMax.y}, color});
    vertices.push_back({{r.x + r.width, r.y}, {uvMax.x, uvMin.y}, color});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
}

RectTransform& Graphic::GetRect() { return RectOf(GetObject()); }

void Graphic::OnAwake() { RectOf(GetObject()); }

} // namespace engine
