#include "engine/render/RenderSystem.hpp"
#include "engine/render/RenderScale.hpp"
#include "engine/core/Platform.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

#include "engine/core/Log.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/PostProcessVolume.hpp"
#include "engine/render/RendererIndex.hpp"
#include "engine/render/RenderGl.hpp"
#include "engine/render/SortingGroup.hpp"
#include "engine/render/SpriteMask.hpp"
#include "engine/render/SpriteRenderer.hpp"

namespace engine {
namespace {
constexpr int kStencilBits = 8;
constexpr int kMaxTiles = 4096;   // a tiled sprite larger than this many tiles is drawn cut short
constexpr int kMaxLevels = 4;     // sorting groups nest this deep; deeper ones sort with their parent
constexpr int kGridCells = 128;   // at most, per side of the overlap grid used when reordering for batching

// One level of a sort key: a sorting group's or a renderer's own.
// Left uninitialised: only the levels up to an item's depth are set and read.
struct Level {
    int layer;
    int order;
    float z;
    uint64_t seq;   // creation order
};

// -1, 0, 1: back to front by layer, order in layer, farther (larger z) first, then creation.
int CompareLevel(const Level& a, const Level& b)
{
    if (a.layer != b.layer) return a.layer < b.layer ? -1 : 1;
    if (a.order != b.order) return a.order < b.order ? -1 : 1;
    if (a.z != b.z) return a.z > b.z ? -1 : 1;
    if (a.seq != b.seq) return a.seq < b.seq ? -1 : 1;
    return 0;
}

// An item's sort path is its sorting groups' levels, outermost first, then its own. Most renderers
// are in no group: the groups' levels are kept apart, in the frame's pool, so that the items stay
// small for the passes that visit them all in draw order.
struct SortItem {
    Renderer* renderer = nullptr;
    Level own;
    uint32_t outer = 0;   // the first of its depth - 1 group levels in the pool
    int depth = 1;
    int objectLayer = 0;
    Rect bounds;
    bool hasQuad = false;   // a sprite drawn once, with its corners worked out
    Vec2 quad[4];
    // Read from the renderer once a frame: the later passes need not visit it again.
    RendererKind kind = RendererKind::SPRITE;
    const Material* material = nullptr;
    const Texture* texture = nullptr;   // what it draws with (see TextureFor)
    MaskInteraction mask = MaskInteraction::NONE;
    bool drawable = true;               // false: a sprite renderer without a sprite
    Vec2 uv0, uv1;                      // with hasQuad: the sprite's corners in its texture
    Color color;                        // with hasQuad
};

const Level& LevelAt(const SortItem& it, int i, const Level* pool)
{
    return i + 1 == it.depth ? it.own : pool[it.outer + static_cast<uint32_t>(i)];
}

bool DrawsBefore(const SortItem& a, const SortItem& b, const Level* pool)
{
    int n = std::min(a.depth, b.depth);
    for (int i = 0; i < n; ++i) {
        const Level& la = LevelAt(a, i, pool);
        const Level& lb = LevelAt(b, i, pool);
        int c = CompareLevel(la, lb);
        if (c != 0) return c < 0;
    }
    return a.depth < b.depth;
}

// Items of one run may be reordered for batching: same group path and same key but creation.
bool SameRun(const SortItem& a, const SortItem& b, const Level* pool)
{
    if (a.depth != b.depth) return false;
    for (int i = 0; i + 1 < a.depth; ++i)
        if (CompareLevel(pool[a.outer + static_cast<uint32_t>(i)], pool[b.outer + static_cast<uint32_t>(i)]) != 0) return false;
    const Level& la = a.own;
    const Level& lb = b.own;
    return la.layer == lb.layer && la.order == lb.order && la.z == lb.z;
}

struct MaskInfo {
    SpriteMask* mask = nullptr;
    uint32_t bit = 0;
};

// Masks with the same range affect the same renderers, so they can share a stencil bit.
bool SameRange(const SpriteMask& a, const SpriteMask& b)
{
    if (a.IsCustomRange() != b.IsCustomRange()) return false;
    if (!a.IsCustomRange()) return true;
    return a.BackRange().layer == b.BackRange().layer && a.BackRange().order == b.BackRange().order &&
           a.FrontRange().layer == b.FrontRange().layer && a.FrontRange().order == b.FrontRange().order;
}

bool InRange(const SpriteMask& m, int layerOrder, int order)
{
    if (!m.IsCustomRange()) return true;
    int backLayer = SortingLayers::Order(m.BackRange().layer);
    int frontLayer = SortingLayers::Order(m.FrontRange().layer);
    auto key = [](int layer, int ord) { return static_cast<int64_t>(layer) * (int64_t{1} << 32) + ord; };
    int64_t k = key(layerOrder, order);
    // The back bound is exclusive, the front inclusive.
    return k > key(backLayer, m.BackRange().order) && k <= key(frontLayer, m.FrontRange().order);
}

class Builder {
public:
    explicit Builder(DrawList& list) : m_List(list) {}

    // Starts a batch unless the last one draws with the same state.
    DrawBatch& BatchFor(const TexturePtr& texture, const MaterialPtr& material, StencilMode stencil, uint32_t bits,
                        bool screen, bool hasClip, Rect clip, float cutoff = 0.0f, Vec2 localOrigin = {},
                        Vec2 localScale = {1.0f, 1.0f})
    {
        if (m_Open && !m_List.batches.empty()) {
            DrawBatch& b = m_List.batches.back();
            if (b.texture == texture && b.material == material && b.stencil == stencil && b.stencilBits == bits &&
                b.screenSpace == screen && b.hasClip == hasClip && (!hasClip || b.clip == clip) && b.alphaCutoff == cutoff &&
                b.localOrigin == localOrigin && b.localScale == localScale)
                return b;
        }
        DrawBatch b;
        b.texture = texture;
        b.material = material;
        b.stencil = stencil;
        b.stencilBits = bits;
        b.screenSpace = screen;
        b.hasClip = hasClip;
        b.clip = clip;
        b.alphaCutoff = cutoff;
        b.localOrigin = localOrigin;
        b.localScale = localScale;
        b.firstIndex = static_cast<uint32_t>(m_List.indices.size());
        m_List.batches.push_back(std::move(b));
        m_Open = true;
        return m_List.batches.back();
    }
    void Break() { m_Open = false; }

    // The open batch when it draws a world item with this state and no local origin, else null.
    // Most sprites follow one of the same state: the batch found last is remembered by its place.
    DrawBatch* OpenBatch(const Texture* texture, const Material* material, StencilMode stencil, uint32_t bits)
    {
        if (!m_Open || m_List.batches.empty()) return nullptr;
        const size_t last = m_List.batches.size() - 1;
        DrawBatch& b = m_List.batches.back();
        if (m_Found == last && m_FoundTexture == texture && m_FoundMaterial == material && b.stencil == stencil &&
            b.stencilBits == bits)
            return &b;
        if (b.texture.get() == texture && b.material.get() == material && b.stencil == stencil && b.stencilBits == bits &&
            !b.screenSpace && !b.hasClip && b.alphaCutoff == 0.0f && b.localOrigin == Vec2{} && b.localScale == Vec2{1.0f, 1.0f}) {
            m_Found = last;
            m_FoundTexture = texture;
            m_FoundMaterial = material;
            return &b;
        }
        return nullptr;
    }

    void Quad(DrawBatch& b, const Vec2 pos[4], const Vec2 uv[4], Color c)
    {
        // Appended, not resized: the lists keep their capacity from frame to frame, and resizing
        // first filled each new vertex with defaults.
        // One range each: a push per vertex and index checked the capacity ten times a quad.
        const uint32_t b0 = static_cast<uint32_t>(m_List.vertices.size());
        const DrawVertex v[4] = {{pos[0], uv[0], c}, {pos[1], uv[1], c}, {pos[2], uv[2], c}, {pos[3], uv[3], c}};
        m_List.vertices.insert(m_List.vertices.end(), v, v + 4);
        const uint32_t k[6] = {b0, b0 + 1, b0 + 2, b0 + 2, b0 + 1, b0 + 3};
        m_List.indices.insert(m_List.indices.end(), k, k + 6);
        b.indexCount += 6;
    }

    DrawList& List() { return m_List; }

private:
    DrawList& m_List;
    bool m_Open = false;
    size_t m_Found = SIZE_MAX;   // the batch OpenBatch answered last, and what it draws with
    const Texture* m_FoundTexture = nullptr;
    const Material* m_FoundMaterial = nullptr;
};

// The texture a renderer draws: its material's "_MainTex" when set there, else its own.
const TexturePtr& TextureFor(const Material& m, const TexturePtr& own)
{
    return m.MainTexture() ? m.MainTexture() : own;
}

Rect QuadBounds(const Vec2 pos[4])
{
    Vec2 lo = pos[0], hi = pos[0];
    for (int i = 1; i < 4; ++i) {
        lo = {std::min(lo.x, pos[i].x), std::min(lo.y, pos[i].y)};
        hi = {std::max(hi.x, pos[i].x), std::max(hi.y, pos[i].y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// The corners of a sprite drawn once (not tiled): one corner and two edges through the transform,
// the last corner follows; with bounds, their bounds too. Answers false for tiled sprites and
// sprites without art.
bool SimpleQuad(const SpriteRenderer& r, Vec2 pos[4], Rect* bounds = nullptr)
{
    const Sprite* sprite = r.GetSprite().get();
    if (!sprite) return false;
    const Vec2 tile = sprite->Size();
    const bool tiled = r.DrawMode() == SpriteDrawMode::TILED;
    const Vec2 size = tiled ? r.Size() : tile;   // Size() without reading the sprite again
    if (r.DrawMode() != SpriteDrawMode::SIMPLE && tile.x > 0 && tile.y > 0) return false;
    // Flips mirror the quad about the pivot, so a flipped sprite keeps its pivot in place.
    const float fx = r.FlipX() ? -1.0f : 1.0f, fy = r.FlipY() ? -1.0f : 1.0f;
    Vec2 origin{-sprite->pivot.x * size.x, -sprite->pivot.y * size.y};
    const SceneObject& o = r.GetObject();
    Vec2 p0 = o.TransformPoint(Vec3{origin.x * fx, origin.y * fy, 0.0f}).XY();
    Vec2 px = o.TransformPoint(Vec3{(origin.x + size.x) * fx, origin.y * fy, 0.0f}).XY();
    Vec2 py = o.TransformPoint(Vec3{origin.x * fx, (origin.y + size.y) * fy, 0.0f}).XY();
    pos[0] = p0;
    pos[1] = px;
    pos[2] = py;
    pos[3] = {px.x + py.x - p0.x, px.y + py.y - p0.y};
    if (bounds) *bounds = QuadBounds(pos);
    return true;
}

// A sprite drawn once, from what its item read: the renderer is visited only to open a batch.
void EmitQuad(Builder& b, SpriteRenderer& r, const SortItem& it, StencilMode stencil, uint32_t bits)
{
    DrawBatch* batch = it.material->Shader().overlay ? nullptr : b.OpenBatch(it.texture, it.material, stencil, bits);
    if (!batch) {
        const MaterialPtr& mat = r.SharedMaterial();
        // Overlay shaders count local units from the sprite's bottom-left.
        Vec2 localOrigin = mat->Shader().overlay ? r.Bounds().Min() : Vec2{};
        batch = &b.BatchFor(TextureFor(*mat, r.GetSprite()->texture), mat, stencil, bits, false, false, {}, 0.0f, localOrigin);
    }
    ++batch->itemCount;
    const Vec2 uv[4] = {{it.uv0.x, it.uv0.y}, {it.uv1.x, it.uv0.y}, {it.uv0.x, it.uv1.y}, {it.uv1.x, it.uv1.y}};
    b.Quad(*batch, it.quad, uv, it.color);
}

// quad: the corners from SimpleQuad when already known.
bool EmitSprite(Builder& b, SpriteRenderer& r, StencilMode stencil, uint32_t bits, const Vec2* quad)
{
    const SpritePtr& sprite = r.GetSprite();
    if (!sprite) return false;
    const MaterialPtr& mat = r.SharedMaterial();
    // Overlay shaders count local units from the sprite's bottom-left.
    Vec2 localOrigin = mat->Shader().overlay ? r.Bounds().Min() : Vec2{};
    DrawBatch& batch = b.BatchFor(TextureFor(*mat, sprite->texture), mat, stencil, bits, false, false, {}, 0.0f, localOrigin);
    ++batch.itemCount;
    Vec2 uv0 = sprite->UvMin(), uv1 = sprite->UvMax();
    // Most sprites are drawn once, their corners already worked out while sorting.
    if (quad) {
        const Vec2 uv[4] = {{uv0.x, uv0.y}, {uv1.x, uv0.y}, {uv0.x, uv1.y}, {uv1.x, uv1.y}};
        b.Quad(batch, quad, uv, r.GetColor());
        return true;
    }
    const SceneObject& o = r.GetObject();
    // Flips mirror the quad about the pivot, so a flipped sprite keeps its pivot in place.
    const float fx = r.FlipX() ? -1.0f : 1.0f, fy = r.FlipY() ? -1.0f : 1.0f;
    Vec2 size = r.Size();
    Vec2 tile = sprite->Size();
    Vec2 origin{-sprite->pivot.x * size.x, -sprite->pivot.y * size.y};
    auto emit = [&](Rect local, Vec2 a, Vec2 c) {
        Vec2 corners[4] = {local.Min(), {local.x + local.width, local.y}, {local.x, local.y + local.height}, local.Max()};
        Vec2 pos[4];
        for (int i = 0; i < 4; ++i) pos[i] = o.TransformPoint(Vec3{corners[i].x * fx, corners[i].y * fy, 0.0f}).XY();
        Vec2 uv[4] = {{a.x, a.y}, {c.x, a.y}, {a.x, c.y}, {c.x, c.y}};
        b.Quad(batch, pos, uv, r.GetColor());
    };
    Vec2 simple[4];
    if (SimpleQuad(r, simple)) {
        Vec2 uv[4] = {{uv0.x, uv0.y}, {uv1.x, uv0.y}, {uv0.x, uv1.y}, {uv1.x, uv1.y}};
        b.Quad(batch, simple, uv, r.GetColor());
        return true;
    }
    int nx = static_cast<int>(std::ceil(size.x / tile.x - 1e-4f));
    int ny = static_cast<int>(std::ceil(size.y / tile.y - 1e-4f));
    if (static_cast<int64_t>(nx) * ny > kMaxTiles) ny = std::max(1, kMaxTiles / std::max(1, nx));
    for (int y = 0; y < ny; ++y)
        for (int x = 0; x < nx; ++x) {
            float w = std::min(tile.x, size.x - x * tile.x), h = std::min(tile.y, size.y - y * tile.y);
            Vec2 c{uv0.x + (uv1.x - uv0.x) * (w / tile.x), uv0.y + (uv1.y - uv0.y) * (h / tile.y)};
            emit({origin.x + x * tile.x, origin.y + y * tile.y, w, h}, uv0, c);
        }
    return true;
}

bool EmitMesh(Builder& b, MeshRenderer& r, StencilMode stencil, uint32_t bits)
{
    const MeshPtr& mesh = r.GetMesh();
    if (!mesh || mesh->Vertices().empty() || mesh->Triangles().empty()) return false;
    const MaterialPtr& mat = r.SharedMaterial();
    DrawBatch& batch = b.BatchFor(TextureFor(*mat, r.GetTexture()), mat, stencil, bits, false, false, {});
    ++batch.itemCount;
    DrawList& list = b.List();
    const SceneObject& o = r.GetObject();
    uint32_t base = static_cast<uint32_t>(list.vertices.size());
    const auto& verts = mesh->Vertices();
    const auto& uvs = mesh->Uvs();
    const auto& cols = mesh->Colors();
    Color tint = r.GetColor();
    for (size_t i = 0; i < verts.size(); ++i) {
        Color c = i < cols.size() ? cols[i] : Color::White();
        c = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
        list.vertices.push_back({o.TransformPoint(verts[i]).XY(), r.DrawnUv(i < uvs.size() ? uvs[i] : Vec2{}), c});
    }
    const auto& tris = mesh->Triangles();
    int n = static_cast<int>(verts.size());
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        if (tris[i] < 0 || tris[i] >= n || tris[i + 1] < 0 || tris[i + 1] >= n || tris[i + 2] < 0 || tris[i + 2] >= n)
            continue;
        for (int k = 0; k < 3; ++k) list.indices.push_back(base + static_cast<uint32_t>(tris[i + k]));
        batch.indexCount += 3;
    }
    return true;
}
bool EmitLine(Builder& b, LineRenderer& r, StencilMode stencil, uint32_t bits)
{
    std::vector<std::array<Vec2, 4>> quads = r.BuildQuads();
    if (quads.empty()) return false;
    const MaterialPtr& mat = r.SharedMaterial();
    DrawBatch& batch = b.BatchFor(mat->MainTexture(), mat, stencil, bits, false, false, {});
    ++batch.itemCount;
    // u runs along the line, v across it.
    const Vec2 uv[4] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (const auto& q : quads) b.Quad(batch, q.data(), uv, r.GetColor());
    return true;
}

// A sort key of the outermost level in two words: layer and order, then depth (farther first) and
// creation. Members of one sorting group tie here and are then compared in full.
struct SortKey {
    uint64_t primary;
    uint64_t secondary;
    uint32_t index;
    bool grouped;
};

uint32_t FarFirst(float z)
{
    // Larger z sorts first: flip the float's order-preserving bits.
    uint32_t u;
    std::memcpy(&u, &z, sizeof u);
    u = (u & 0x80000000u) ? ~u : (u | 0x80000000u);
    return ~u;
}

// The depth a key was made from, bit for bit.
float DepthOf(const SortKey& k)
{
    uint32_t u = ~static_cast<uint32_t>(k.secondary >> 32);
    u = (u & 0x80000000u) ? (u & 0x7fffffffu) : ~u;
    float z;
    std::memcpy(&z, &u, sizeof z);
    return z;
}

// What one visible renderer draws with, for batching.
struct Visible {
    const SortItem* item = nullptr;
    const SortKey* key = nullptr;
    StencilMode stencil = StencilMode::NONE;
    uint32_t bits = 0;
    const Texture* texture = nullptr;
    const Material* material = nullptr;
    bool area = false;   // bounds with an area: items without end a run
};

// Whether two items are of one run (see SameRun), from their keys where neither is in a group.
bool SameRun(const Visible& a, const Visible& b, const Level* pool)
{
    if (a.key->grouped || b.key->grouped) return SameRun(*a.item, *b.item, pool);
    return a.key->primary == b.key->primary && DepthOf(*a.key) == DepthOf(*b.key);
}

// Reorders one run of equal sort keys so that items drawn with the same state come together,
// while any two items that overlap keep their order. Each item joins the last group of its state
// unless it overlaps an item of a later group (that one was before it and would then cover it);
// overlaps are looked up in a grid over the run with cells about the size of its items.
// Most frames reorder the same runs: a run with the same renderers, states and bounds as the run
// in its place last frame takes last frame's order again.
class RunBatcher {
public:
    void BeginFrame() { m_RunIndex = 0; }

    // order: the visible items' places in drawing order, the run's set here.
    void Reorder(const std::vector<Visible>& v, size_t first, size_t last, std::vector<uint32_t>& order)
    {
        // Checked before the states are found: a run just as last frame's has its states too (more
        // than one: only such runs are kept).
        const size_t count = last - first;
        size_t same = 0;   // how many lead as they did last frame
        if (m_RunIndex < m_Kept.size()) {
            const Kept& kept = m_Kept[m_RunIndex];
            if (kept.input.size() == count)
                while (same < count && kept.input[same] == InputOf(v[first + same])) ++same;
            if (count > 0 && same == count) {
                ++m_RunIndex;
                Apply(order, first, kept.moves);
                return;
            }
        }

        m_States.clear();
        for (size_t i = first; i < last; ++i) m_ItemState.push_back(StateOf(v[i]));
        if (m_States.size() < 2) {   // one state batches as it is
            m_ItemState.clear();
            return;
        }

        if (m_RunIndex == m_Kept.size()) m_Kept.emplace_back();
        Kept& kept = m_Kept[m_RunIndex++];
        kept.input.resize(count);
        for (size_t i = same; i < count; ++i) kept.input[i] = InputOf(v[first + i]);
        kept.moves.clear();

        Rect area = v[first].item->bounds;
        Vec2 hi = area.Max();
        Vec2 sizes;
        for (size_t i = first; i < last; ++i) {
            const Rect& r = v[i].item->bounds;
            area.x = std::min(area.x, r.x);
            area.y = std::min(area.y, r.y);
            hi = {std::max(hi.x, r.x + r.width), std::max(hi.y, r.y + r.height)};
            sizes = {sizes.x + r.width, sizes.y + r.height};
        }

        SizeGrid(area.Min(), hi, sizes, last - first);
        m_Top.assign(static_cast<size_t>(m_Columns) * static_cast<size_t>(m_Rows), -1);
        m_Heads.assign(m_Top.size(), -1);
        m_Entries.clear();
        for (State& st : m_States) st.group = -1;
        m_GroupCount = 0;
        for (size_t i = first; i < last; ++i) {
            const Rect& r = v[i].item->bounds;
            State& st = m_States[m_ItemState[i - first]];
            int x0, y0, x1, y1;
            Cells(r, x0, y0, x1, y1);
            // Only the items of later groups can stop it joining its own; the cells know their latest.
            bool fits = st.group >= 0;
            for (int y = y0; fits && y <= y1; ++y)
                for (int x = x0; fits && x <= x1; ++x) {
                    const size_t cell = static_cast<size_t>(y * m_Columns + x);
                    if (m_Top[cell] <= st.group) continue;
                    for (int e = m_Heads[cell]; e >= 0; e = m_Entries[static_cast<size_t>(e)].next) {
                        const Entry& en = m_Entries[static_cast<size_t>(e)];
                        if (en.group > st.group && en.bounds.Overlaps(r)) {
                            fits = false;
                            break;
                        }
                    }
                }
            if (!fits) st.group = m_GroupCount++;
            m_Order.push_back(st.group);
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const size_t cell = static_cast<size_t>(y * m_Columns + x);
                    m_Entries.push_back({r, st.group, m_Heads[cell]});
                    m_Heads[cell] = static_cast<int>(m_Entries.size()) - 1;
                    m_Top[cell] = std::max(m_Top[cell], st.group);
                }
        }
        // Stable by group (a counting sort: groups are 0 .. count - 1): items keep their order inside a group.
        m_GroupStart.assign(static_cast<size_t>(m_GroupCount) + 1, 0);
        for (int g : m_Order) ++m_GroupStart[static_cast<size_t>(g) + 1];
        for (size_t g = 1; g < m_GroupStart.size(); ++g) m_GroupStart[g] += m_GroupStart[g - 1];
        for (int g : m_Order) kept.moves.push_back(static_cast<uint32_t>(m_GroupStart[static_cast<size_t>(g)]++));
        Apply(order, first, kept.moves);
        m_Order.clear();
        m_ItemState.clear();
    }

private:
    // What decides a run's order, item by item.
    struct RunInput {
        uint64_t id;
        const Texture* texture;
        const Material* material;
        StencilMode stencil;
        uint32_t bits;
        Rect bounds;
        // Bit for bit: the order found is a function of exactly these bits (and cheaper to compare).
        bool operator==(const RunInput& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
    };
    static_assert(sizeof(RunInput) == 48, "no padding: compared bit for bit");
    static RunInput InputOf(const Visible& v)
    {
        const SortItem& it = *v.item;
        return {it.own.seq, v.texture, v.material, v.stencil, v.bits, it.bounds};
    }
    struct Kept {
        std::vector<RunInput> input;
        std::vector<uint32_t> moves;   // each item's place in the run
    };
    // The items stay where they are; only the order they are drawn in moves (copying them cost more).
    static void Apply(std::vector<uint32_t>& order, size_t first, const std::vector<uint32_t>& moves)
    {
        for (size_t i = 0; i < moves.size(); ++i) order[first + moves[i]] = static_cast<uint32_t>(first + i);
    }
    struct State {
        const Texture* texture;
        const Material* material;
        StencilMode stencil;
        uint32_t bits;
        int group;
    };
    struct Entry {
        Rect bounds;
        int group;
        int next;
    };
    size_t StateOf(const Visible& v)
    {
        if (m_Last < m_States.size()) {
            const State& s = m_States[m_Last];
            if (s.texture == v.texture && s.material == v.material && s.stencil == v.stencil && s.bits == v.bits) return m_Last;
        }
        for (m_Last = 0; m_Last < m_States.size(); ++m_Last) {
            const State& s = m_States[m_Last];
            if (s.texture == v.texture && s.material == v.material && s.stencil == v.stencil && s.bits == v.bits) return m_Last;
        }
        m_States.push_back({v.texture, v.material, v.stencil, v.bits, -1});
        return m_Last;
    }
    // Cells about as large as the run's items on average, at most kGridCells per side; a few entries each.
    void SizeGrid(Vec2 lo, Vec2 hi, Vec2 sizes, size_t count)
    {
        const float n = static_cast<float>(count);
        auto cells = [&](float extent, float size) {
            const float mean = size / n;
            if (!(mean > 0.0f) || !(extent > mean)) return 1;
            return static_cast<int>(std::min(extent / mean, static_cast<float>(kGridCells)));
        };
        m_Columns = std::max(1, cells(hi.x - lo.x, sizes.x));
        m_Rows = std::max(1, cells(hi.y - lo.y, sizes.y));
        m_Cell = {std::max((hi.x - lo.x) / static_cast<float>(m_Columns), 1e-3f),
                  std::max((hi.y - lo.y) / static_cast<float>(m_Rows), 1e-3f)};
        m_Origin = lo;
    }
    void Cells(const Rect& r, int& x0, int& y0, int& x1, int& y1) const
    {
        auto cell = [](float v, float cell, int count) { return std::clamp(static_cast<int>(std::floor(v / cell)), 0, count - 1); };
        x0 = cell(r.x - m_Origin.x, m_Cell.x, m_Columns);
        y0 = cell(r.y - m_Origin.y, m_Cell.y, m_Rows);
        x1 = cell(r.x + r.width - m_Origin.x, m_Cell.x, m_Columns);
        y1 = cell(r.y + r.height - m_Origin.y, m_Cell.y, m_Rows);
    }

    std::vector<Kept> m_Kept;   // by the run's place in the frame
    size_t m_RunIndex = 0;
    std::vector<State> m_States;
    size_t m_Last = 0;
    int m_GroupCount = 0;
    int m_Columns = 1;
    int m_Rows = 1;
    std::vector<int> m_Heads;
    std::vector<int> m_Top;   // the latest group with an entry in each cell
    std::vector<Entry> m_Entries;
    std::vector<int> m_Order;
    std::vector<size_t> m_ItemState;   // each item's state, found once per run
    std::vector<size_t> m_GroupStart;
    Vec2 m_Cell;
    Vec2 m_Origin;
};
} // namespace

struct RenderSystem::Scratch {
    std::vector<Rect> views;         // each camera's
    std::vector<Renderer*> near;     // the renderers that may be in one of them
    std::vector<SortItem> items;
    std::vector<SortKey> keys;
    std::vector<SortKey> itemKeys;   // in the items' order, before sorting
    std::vector<Level> groupLevels;   // the pool of the items' group levels
    // Last frame's renderers and their order: most frames sort the same, and checking is cheaper.
    std::vector<uint64_t> lastIds;
    std::vector<uint64_t> ids;   // this frame's, in the items' order
    std::vector<uint32_t> lastOrder;
    // Kept for their capacity: a frame allocates nothing once the scene has settled.
    std::vector<Visible> visible;
    std::vector<uint32_t> drawOrder;   // the visible items' order of drawing
    RunBatcher batcher;
};

RenderSystem::RenderSystem() : m_Scratch(std::make_unique<Scratch>()), m_Gl(std::make_unique<Gl>()) {}
RenderSystem::~RenderSystem() = default;

RenderSystem& RenderSystem::For(World& world)
{
    RenderSystem* r = world.GetSystem<RenderSystem>();
    if (!r) r = &world.AddSystem<RenderSystem>();
    r->SetWorld(&world);
    return *r;
}

void RenderSystem::OnRender()
{
    if (m_DrawEachFrame) {
        BuildDrawList();
        return;
    }
    // What a frame's drawing leaves behind that play can read: the cameras' screen sizes and the
    // canvases' layout.
    World* world = m_World ? m_World : World::Current();
    if (!world) return;
    const std::vector<Scene*> scenes = world->LoadedScenes();
    for (Camera* c : Camera::Instances()) {
        if (!c->IsActiveAndEnabled() || std::find(scenes.begin(), scenes.end(), c->GetObject().GetScene()) == scenes.end())
            continue;
        const TexturePtr& target = c->TargetTexture();
        if (target) c->SetScreenSize({static_cast<float>(target->Width()), static_cast<float>(target->Height())});
        else c->SetScreenSize({static_cast<float>(m_Width), static_cast<float>(m_Height)});
    }
    std::vector<ICanvasLayer*> layers = m_CanvasLayers;
    std::stable_sort(layers.begin(), layers.end(),
                     [](ICanvasLayer* a, ICanvasLayer* b) { return a->CanvasOrder() < b->CanvasOrder(); });
    for (ICanvasLayer* layer : layers) layer->LayOutCanvas({static_cast<float>(m_Width), static_cast<float>(m_Height)});
}

void RenderSystem::SetTargetSize(int width, int height)
{
    m_Width = std::max(1, width);
    m_Height = std::max(1, height);
}

void RenderSystem::BuildDrawList()
{
    m_List.Clear();
    m_Stats = {};
    m_List.targetWidth = m_Width;
    m_List.targetHeight = m_Height;
    World* world = m_World ? m_World : World::Current();
    if (!world) return;
    const std::vector<Scene*> scenes = world->LoadedScenes();
    Scene* const onlyScene = scenes.size() == 1 ? scenes.front() : nullptr;   // most frames have one
    auto inWorld = [&](const Component& c) {
        if (!c.IsActiveAndEnabled()) return false;
        Scene* s = c.GetObject().GetScene();
        if (onlyScene) return s == onlyScene;
        return std::find(scenes.begin(), scenes.end(), s) != scenes.end();
    };

    std::vector<Camera*> cameras;
    for (Camera* c : Camera::Instances())
        if (inWorld(*c)) cameras.push_back(c);
    // Render textures first, so that what the screen shows of them is this frame's.
    std::sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) {
        bool ta = a->TargetTexture() != nullptr, tb = b->TargetTexture() != nullptr;
        if (ta != tb) return ta;
        if (a->Depth() != b->Depth()) return a->Depth() < b->Depth();
        return a->InstanceId() < b->InstanceId();
    });

    // Sorting groups by object, each with its key level.
    std::unordered_map<const SceneObject*, Level> groups;
    for (SortingGroup* g : SortingGroup::Instances()) {
        if (!inWorld(*g)) continue;
        const SceneObject& o = g->GetObject();
        groups[&o] = {SortingLayers::Order(g->SortingLayerName()), g->SortingOrder(), o.Position().z, g->InstanceId()};
    }

    // The items are kept from frame to frame and every field an item reads is set: clearing them
    // each frame cost more than the rest of the pass.
    // Only the renderers near a camera's view are visited; each camera still culls them exactly.
    std::vector<Rect>& views = m_Scratch->views;
    views.clear();
    for (Camera* cam : cameras) {
        const TexturePtr& target = cam->TargetTexture();
        if (target) cam->SetScreenSize({static_cast<float>(target->Width()), static_cast<float>(target->Height())});
        else cam->SetScreenSize({static_cast<float>(m_Width), static_cast<float>(m_Height)});
        views.push_back(cam->ViewRect());
    }
    std::vector<Renderer*>& near = m_Scratch->near;
    RendererIndex::Get().Gather(views, near);
    std::erase_if(near, [&](Renderer* r) { return !inWorld(*r); });
    std::vector<SortItem>& items = m_Scratch->items;
    items.resize(near.size());
    std::vector<uint64_t>& ids = m_Scratch->ids;
    ids.resize(items.size());
    std::vector<Level>& pool = m_Scratch->groupLevels;
    pool.clear();
    size_t itemCount = 0;
    for (Renderer* r : near) {
        SortItem& it = items[itemCount++];
        it.renderer = r;
        const SceneObject& o = r->GetObject();
        Level own{r->SortingLayerOrder(), r->SortingOrder(), o.Position().z, r->InstanceId()};
        if (!groups.empty()) {
            // Outermost group first; the renderer's own level last.
            const Level* found[16];
            int n = 0;
            for (const SceneObject* p = &o; p && n < 16; p = p->Parent())
                if (auto g = groups.find(p); g != groups.end()) found[n++] = &g->second;
            int keep = std::min(n, kMaxLevels - 1);
            it.outer = static_cast<uint32_t>(pool.size());
            for (int i = 0; i < keep; ++i) pool.push_back(*found[n - 1 - i]);
            it.depth = keep + 1;
        } else {
            it.depth = 1;
        }
        it.own = own;
        if (r->Kind() == RendererKind::SPRITE && SimpleQuad(static_cast<SpriteRenderer&>(*r), it.quad, &it.bounds)) {
            it.hasQuad = true;
        } else {
            it.hasQuad = false;
            it.bounds = r->Bounds();
        }
        it.objectLayer = o.Layer();
        it.kind = r->Kind();
        ids[itemCount - 1] = r->InstanceId();
        const Material& mat = *r->SharedMaterial();
        it.material = &mat;
        it.mask = r->GetMaskInteraction();
        it.drawable = true;
        if (r->Kind() == RendererKind::SPRITE) {
            const SpriteRenderer& sr = static_cast<const SpriteRenderer&>(*r);
            const Sprite* sprite = sr.GetSprite().get();
            it.drawable = sprite != nullptr;
            it.texture = sprite ? TextureFor(mat, sprite->texture).get() : nullptr;
            if (it.hasQuad) {
                it.uv0 = sprite->UvMin();
                it.uv1 = sprite->UvMax();
                it.color = sr.GetColor();
            }
        } else if (r->Kind() == RendererKind::MESH) {
            it.texture = TextureFor(mat, static_cast<MeshRenderer&>(*r).GetTexture()).get();
        } else {
            it.texture = mat.MainTexture().get();
        }
    }
    items.resize(itemCount);
    ids.resize(itemCount);
    // A sprite draws four corners and two triangles: room for all of them at once.
    m_List.vertices.reserve(items.size() * 4);
    m_List.indices.reserve(items.size() * 6);
    // Sorted as small keys of the outermost level; full keys only decide between groups' members.
    std::vector<SortKey>& keys = m_Scratch->keys;
    std::vector<uint64_t>& lastIds = m_Scratch->lastIds;
    std::vector<uint32_t>& lastOrder = m_Scratch->lastOrder;
    const bool same = lastIds == ids;
    // Made in the items' order (they are read once, in turn), then put in last frame's order.
    std::vector<SortKey>& itemKeys = same ? m_Scratch->itemKeys : keys;
    itemKeys.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const SortItem& it = items[i];
        const Level& l = it.depth > 1 ? pool[it.outer] : it.own;
        uint64_t primary = (static_cast<uint64_t>(static_cast<uint32_t>(l.layer) ^ 0x80000000u) << 32) |
                           (static_cast<uint32_t>(l.order) ^ 0x80000000u);
        uint64_t secondary = (static_cast<uint64_t>(FarFirst(l.z)) << 32) | static_cast<uint32_t>(l.seq);
        itemKeys[i] = {primary, secondary, static_cast<uint32_t>(i), it.depth > 1};
    }
    if (same) {
        keys.resize(items.size());
        for (size_t j = 0; j < items.size(); ++j) keys[j] = itemKeys[lastOrder[j]];
    }
    const Level* levels = pool.data();
    auto before = [&](const SortKey& a, const SortKey& b) {
        if (a.primary != b.primary) return a.primary < b.primary;
        if (a.secondary != b.secondary) return a.secondary < b.secondary;
        if (a.grouped || b.grouped) return DrawsBefore(items[a.index], items[b.index], levels);
        return a.index < b.index;
    };
    if (!same || !std::is_sorted(keys.begin(), keys.end(), before)) std::sort(keys.begin(), keys.end(), before);
    lastIds.swap(ids);
    lastOrder.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) lastOrder[i] = keys[i].index;

    std::vector<SpriteMask*> allMasks;
    for (SpriteMask* m : SpriteMask::Instances())
        if (m->GetSprite() && inWorld(*m)) allMasks.push_back(m);
    std::sort(allMasks.begin(), allMasks.end(), [](SpriteMask* a, SpriteMask* b) { return a->InstanceId() < b->InstanceId(); });

    float postWeight = 0.0f, postHue = 0.0f, postSat = 0.0f;
    for (PostProcessVolume* v : PostProcessVolume::Instances()) {
        if (!inWorld(*v) || v->Weight() <= postWeight) continue;
        postWeight = math::Clamp01(v->Weight());
        postHue = v->HueShiftDegrees();
        postSat = v->Saturation();
    }

    Builder b(m_List);
    int maskRanges = 0;
    std::vector<MaskInfo> masks;
    std::vector<SpriteMask*> ranges;
    std::vector<Visible>& visible = m_Scratch->visible;
    std::vector<uint32_t>& drawOrder = m_Scratch->drawOrder;
    RunBatcher& batcher = m_Scratch->batcher;
    batcher.BeginFrame();
    for (Camera* cam : cameras) {
        const TexturePtr& target = cam->TargetTexture();
        if (target) cam->SetScreenSize({static_cast<float>(target->Width()), static_cast<float>(target->Height())});
        else cam->SetScreenSize({static_cast<float>(m_Width), static_cast<float>(m_Height)});
        CameraPass pass;
        pass.target = target;
        pass.pixelRect = cam->PixelRect();
        pass.background = cam->BackgroundColor();
        Vec2 c = cam->ViewCenter();
        Vec2 h = cam->HalfExtents();
        pass.viewSize = {2 * h.x, 2 * h.y};
        float sx = (h.x > 0 ? 1.0f / h.x : 0.0f) * (cam->MirrorX() ? -1.0f : 1.0f);
        float sy = (h.y > 0 ? 1.0f / h.y : 0.0f) * (cam->MirrorY() ? -1.0f : 1.0f);
        float m[6] = {sx, 0, -c.x * sx, 0, sy, -c.y * sy};
        std::copy(m, m + 6, pass.viewMatrix);
        pass.firstBatch = static_cast<uint32_t>(m_List.batches.size());
        Rect view = cam->ViewRect();

        // Stencil bits go to the masks this camera sees, one per distinct range.
        masks.clear();
        ranges.clear();
        for (SpriteMask* mask : allMasks) {
            if (!cam->Sees(mask->GetObject().Layer()) || !mask->Bounds().Overlaps(view)) continue;
            size_t k = 0;
            while (k < ranges.size() && !SameRange(*ranges[k], *mask)) ++k;
            if (k == ranges.size()) ranges.push_back(mask);
            masks.push_back({mask, 1u << (k % kStencilBits)});
        }
        maskRanges = std::max(maskRanges, static_cast<int>(ranges.size()));

        b.Break();
        for (const MaskInfo& mi : masks) {
            const SpritePtr& s = mi.mask->GetSprite();
            DrawBatch& batch = b.BatchFor(s->texture, Material::DefaultSprite(), StencilMode::WRITE_MASK, mi.bit, false,
                                          false, {}, mi.mask->AlphaCutoff());
            ++batch.itemCount;
            Rect l = s->LocalBounds();
            Vec2 corners[4] = {l.Min(), {l.x + l.width, l.y}, {l.x, l.y + l.height}, l.Max()};
            Vec2 pos[4];
            for (int i = 0; i < 4; ++i) pos[i] = mi.mask->GetObject().TransformPoint(Vec3{corners[i], 0.0f}).XY();
            Vec2 a = s->UvMin(), z = s->UvMax();
            Vec2 uv[4] = {{a.x, a.y}, {z.x, a.y}, {a.x, z.y}, {z.x, z.y}};
            b.Quad(batch, pos, uv, Color::White());
        }
        b.Break();

        visible.clear();
        for (const SortKey& key : keys) {
            const SortItem& it = items[key.index];
            const Rect& bounds = it.bounds;
            if (bounds.width > 0 && bounds.height > 0 && !bounds.Overlaps(view)) continue;   // culled
            if (!cam->Sees(it.objectLayer)) continue;
            StencilMode stencil = StencilMode::NONE;
            uint32_t bits = 0;
            if (it.mask != MaskInteraction::NONE) {
                const Level& own = it.own;
                for (const MaskInfo& mi : masks)
                    if (InRange(*mi.mask, own.layer, own.order)) bits |= mi.bit;
                stencil = it.mask == MaskInteraction::VISIBLE_INSIDE_MASK ? StencilMode::INSIDE : StencilMode::OUTSIDE;
                // Inside no mask at all shows nothing; outside of none shows everything.
                if (bits == 0 && stencil == StencilMode::OUTSIDE) stencil = StencilMode::NONE;
            }
            if (stencil == StencilMode::INSIDE && bits == 0) continue;
            if (!it.drawable) continue;
            visible.push_back({&it, &key, stencil, bits, it.texture, it.material, bounds.width > 0 && bounds.height > 0});
        }
        // Runs of equal keys are reordered for batching; an item without bounds ends a run.
        drawOrder.resize(visible.size());
        for (size_t i = 0; i < visible.size(); ++i) drawOrder[i] = static_cast<uint32_t>(i);
        for (size_t first = 0; first < visible.size();) {
            size_t last = first + 1;
            bool mixed = false;   // a run of one state batches as it is
            const Visible& head = visible[first];
            if (head.area)
                for (; last < visible.size() && visible[last].area && SameRun(head, visible[last], levels); ++last)
                    mixed = mixed || visible[last].texture != head.texture || visible[last].material != head.material ||
                            visible[last].stencil != head.stencil || visible[last].bits != head.bits;
            if (last - first > 2 && mixed) batcher.Reorder(visible, first, last, drawOrder);
            first = last;
        }
        for (uint32_t k : drawOrder) {
            const Visible& v = visible[k];
            Renderer& r = *v.item->renderer;
            switch (v.item->kind) {
            case RendererKind::SPRITE:
                if (v.item->hasQuad) {
                    EmitQuad(b, static_cast<SpriteRenderer&>(r), *v.item, v.stencil, v.bits);
                    ++m_Stats.sprites;
                } else if (EmitSprite(b, static_cast<SpriteRenderer&>(r), v.stencil, v.bits, nullptr)) {
                    ++m_Stats.sprites;
                }
                break;
            case RendererKind::MESH:
                if (EmitMesh(b, static_cast<MeshRenderer&>(r), v.stencil, v.bits)) ++m_Stats.meshes;
                break;
            case RendererKind::LINE: EmitLine(b, static_cast<LineRenderer&>(r), v.stencil, v.bits); break;
            }
        }
        b.Break();
        pass.batchCount = static_cast<uint32_t>(m_List.batches.size()) - pass.firstBatch;
        pass.fullScreenPasses = cam->FullScreenPasses();
        pass.postWeight = postWeight;
        pass.postHueShift = postHue;
        pass.postSaturation = postSat;
        m_List.cameras.push_back(std::move(pass));
    }
    // Once per change of the count, not every frame.
    if (maskRanges > kStencilBits && maskRanges != m_LoggedMaskRanges)
        Log::Warning("more than 8 sprite masks in view (" + std::to_string(maskRanges) +
                     " different ranges); some share a stencil bit");
    m_LoggedMaskRanges = maskRanges > kStencilBits ? maskRanges : 0;

    // Screen-space canvas, after every camera.
    m_List.canvasFirstBatch = static_cast<uint32_t>(m_List.batches.size());
    std::vector<ICanvasLayer*> layers = m_CanvasLayers;
    std::stable_sort(layers.begin(), layers.end(),
                     [](ICanvasLayer* a, ICanvasLayer* b) { return a->CanvasOrder() < b->CanvasOrder(); });
    for (ICanvasLayer* layer : layers) {
        m_Painter.Reset({static_cast<float>(m_Width), static_cast<float>(m_Height)});
        layer->DrawCanvas(m_Painter);
        for (auto& item : m_Painter.Items()) {
            if (item.indices.empty()) continue;
            const MaterialPtr& mat = item.material ? item.material : Material::DefaultSprite();
            // Overlay shaders count canvas units from the bottom-left of the image.
            Vec2 origin, scale{1.0f, 1.0f};
            if (mat->Shader().overlay) {
                origin = item.vertices.empty() ? Vec2{} : item.vertices.front().position;
                for (const CanvasVertex& v : item.vertices)
                    origin = {std::min(origin.x, v.position.x), std::min(origin.y, v.position.y)};
                scale = {1.0f / item.unitScale, 1.0f / item.unitScale};
            }
            DrawBatch& batch = b.BatchFor(TextureFor(*mat, item.texture), mat, StencilMode::NONE, 0, true, item.hasClip,
                                          item.clip, 0.0f, origin, scale);
            ++batch.itemCount;
            uint32_t base = static_cast<uint32_t>(m_List.vertices.size());
            for (const CanvasVertex& v : item.vertices) m_List.vertices.push_back({v.position, v.uv, v.color});
            for (uint32_t i : item.indices) m_List.indices.push_back(base + i);
            batch.indexCount += static_cast<uint32_t>(item.indices.size());
        }
    }
    m_Painter.Reset({});
    m_List.canvasBatchCount = static_cast<uint32_t>(m_List.batches.size()) - m_List.canvasFirstBatch;
    m_List.spriteCount = m_Stats.sprites;
    m_Stats.batches = static_cast<int>(m_List.batches.size());
    m_Stats.drawCalls = m_List.DrawCallCount();
}

bool RenderSystem::AttachGl() { return m_Gl->Attach(); }
void RenderSystem::DetachGl() { m_Gl->Detach(); }
bool RenderSystem::HasGl() const { return m_Gl->IsReady(); }

Image RenderSystem::RenderOffscreen(int width, int height)
{
    if (!HasGl()) {
        Log::Error("an offscreen render needs an OpenGL context; none is attached");
        return {};
    }
    // Rebuilt so that it shows the world as it stands now (objects made after the last frame included).
    int oldW = m_Width, oldH = m_Height;
    SetTargetSize(width, height);
    BuildDrawList();
    SetTargetSize(oldW, oldH);
    m_Gl->Draw(m_List);
    return m_Gl->ReadBack(m_List.targetWidth, m_List.targetHeight);
}

void RenderSystem::Submit()
{
    if (!HasGl()) return;
    const bool timed = FrameTimings::GpuTimingWanted();
    if (timed) m_Gl->BeginTimed();
    m_Gl->Draw(m_List, RenderScale::WidthScale(), RenderScale::HeightScale());
    m_Gl->PresentToWindow(m_List.targetWidth, m_List.targetHeight);
    if (timed) m_Gl->EndTimed();
}

Image RenderSystem::ReadSubmitted()
{
    if (!HasGl()) return {};
    return m_Gl->ReadBack(m_Gl->TargetWidth(), m_Gl->TargetHeight());
}

void RenderSystem::AddCanvasLayer(ICanvasLayer* layer)
{
    if (layer && std::find(m_CanvasLayers.begin(), m_CanvasLayers.end(), layer) == m_CanvasLayers.end())
        m_CanvasLayers.push_back(layer);
}

void RenderSystem::RemoveCanvasLayer(ICanvasLayer* layer) { std::erase(m_CanvasLayers, layer); }

} // namespace engine
