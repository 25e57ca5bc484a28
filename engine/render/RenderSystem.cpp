#include "engine/render/RenderSystem.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/PostProcessVolume.hpp"
#include "engine/render/RenderGl.hpp"
#include "engine/render/SpriteMask.hpp"
#include "engine/render/SpriteRenderer.hpp"

namespace engine {
namespace {
constexpr int kStencilBits = 8;
constexpr int kMaxTiles = 4096;   // a tiled sprite larger than this many tiles is drawn cut short

struct SortItem {
    Renderer* renderer = nullptr;
    int layerOrder = 0;
    int order = 0;
    float z = 0.0f;
    size_t seq = 0;
};

struct MaskInfo {
    SpriteMask* mask = nullptr;
    uint32_t bit = 0;
};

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
                        bool screen, bool hasClip, Rect clip, float cutoff = 0.0f)
    {
        if (m_Open && !m_List.batches.empty()) {
            DrawBatch& b = m_List.batches.back();
            if (b.texture == texture && b.material == material && b.stencil == stencil && b.stencilBits == bits &&
                b.screenSpace == screen && b.hasClip == hasClip && (!hasClip || b.clip == clip) && b.alphaCutoff == cutoff)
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
        b.firstIndex = static_cast<uint32_t>(m_List.indices.size());
        m_List.batches.push_back(std::move(b));
        m_Open = true;
        return m_List.batches.back();
    }
    void Break() { m_Open = false; }

    void Quad(DrawBatch& b, const Vec2 pos[4], const Vec2 uv[4], Color c)
    {
        uint32_t base = static_cast<uint32_t>(m_List.vertices.size());
        for (int i = 0; i < 4; ++i) m_List.vertices.push_back({pos[i], uv[i], c});
        for (uint32_t i : {0u, 1u, 2u, 2u, 1u, 3u}) m_List.indices.push_back(base + i);
        b.indexCount += 6;
    }

    DrawList& List() { return m_List; }

private:
    DrawList& m_List;
    bool m_Open = false;
};

// The texture a renderer draws: its material's "_MainTex" when set there, else its own.
TexturePtr TextureFor(const Material& m, const TexturePtr& own)
{
    auto it = m.Values().find("_MainTex");
    if (it != m.Values().end()) {
        if (auto* t = std::get_if<TexturePtr>(&it->second); t && *t) return *t;
    }
    return own;
}

bool EmitSprite(Builder& b, SpriteRenderer& r, StencilMode stencil, uint32_t bits)
{
    const SpritePtr& sprite = r.GetSprite();
    if (!sprite) return false;
    const MaterialPtr& mat = r.SharedMaterial();
    DrawBatch& batch = b.BatchFor(TextureFor(*mat, sprite->texture), mat, stencil, bits, false, false, {});
    ++batch.itemCount;
    const SceneObject& o = r.GetObject();
    Vec2 uv0 = sprite->UvMin(), uv1 = sprite->UvMax();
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
    if (r.DrawMode() == SpriteDrawMode::SIMPLE || tile.x <= 0 || tile.y <= 0) {
        emit({origin.x, origin.y, size.x, size.y}, uv0, uv1);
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
        list.vertices.push_back({o.TransformPoint(verts[i]).XY(), i < uvs.size() ? uvs[i] : Vec2{}, c});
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
} // namespace

RenderSystem::RenderSystem() : m_Gl(std::make_unique<Gl>()) {}
RenderSystem::~RenderSystem() = default;

RenderSystem& RenderSystem::For(World& world)
{
    RenderSystem* r = world.GetSystem<RenderSystem>();
    if (!r) r = &world.AddSystem<RenderSystem>();
    r->SetWorld(&world);
    return *r;
}

void RenderSystem::OnRender() { BuildDrawList(); }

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

    std::vector<Camera*> cameras;
    for (Camera* c : world->FindComponents<Camera>())
        if (c->IsActiveAndEnabled()) cameras.push_back(c);
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->Depth() < b->Depth(); });

    std::vector<SortItem> items;
    size_t seq = 0;
    for (Renderer* r : world->FindComponents<Renderer>()) {
        if (!r->IsActiveAndEnabled()) continue;
        items.push_back({r, r->SortingLayerOrder(), r->SortingOrder(), r->GetObject().Position().z, seq++});
    }
    // Back to front: layer, order in layer, then farther (larger z) first.
    std::stable_sort(items.begin(), items.end(), [](const SortItem& a, const SortItem& b) {
        if (a.layerOrder != b.layerOrder) return a.layerOrder < b.layerOrder;
        if (a.order != b.order) return a.order < b.order;
        return a.z > b.z;
    });

    std::vector<MaskInfo> masks;
    for (SpriteMask* m : world->FindComponents<SpriteMask>()) {
        if (!m->IsActiveAndEnabled() || !m->GetSprite()) continue;
        uint32_t bit = 1u << (masks.size() % kStencilBits);
        if (masks.size() == kStencilBits) Log::Warning("more than 8 sprite masks in view; some share a stencil bit");
        masks.push_back({m, bit});
    }

    float postWeight = 0.0f, postHue = 0.0f, postSat = 0.0f;
    for (PostProcessVolume* v : world->FindComponents<PostProcessVolume>()) {
        if (!v->IsActiveAndEnabled() || v->Weight() <= postWeight) continue;
        postWeight = math::Clamp01(v->Weight());
        postHue = v->HueShiftDegrees();
        postSat = v->Saturation();
    }

    Builder b(m_List);
    for (Camera* cam : cameras) {
        cam->SetScreenSize({static_cast<float>(m_Width), static_cast<float>(m_Height)});
        CameraPass pass;
        pass.pixelRect = cam->PixelRect();
        pass.background = cam->BackgroundColor();
        Vec2 c = cam->ViewCenter();
        Vec2 h = cam->HalfExtents();
        float sx = (h.x > 0 ? 1.0f / h.x : 0.0f) * (cam->MirrorX() ? -1.0f : 1.0f);
        float sy = h.y > 0 ? 1.0f / h.y : 0.0f;
        float m[6] = {sx, 0, -c.x * sx, 0, sy, -c.y * sy};
        std::copy(m, m + 6, pass.viewMatrix);
        pass.firstBatch = static_cast<uint32_t>(m_List.batches.size());
        Rect view = cam->ViewRect();

        b.Break();
        for (const MaskInfo& mi : masks) {
            const SpritePtr& s = mi.mask->GetSprite();
            if (!mi.mask->Bounds().Overlaps(view)) continue;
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

        for (const SortItem& it : items) {
            Renderer& r = *it.renderer;
            Rect bounds = r.Bounds();
            if (bounds.width > 0 && bounds.height > 0 && !bounds.Overlaps(view)) continue;   // culled
            StencilMode stencil = StencilMode::NONE;
            uint32_t bits = 0;
            if (r.GetMaskInteraction() != MaskInteraction::NONE) {
                for (const MaskInfo& mi : masks)
                    if (InRange(*mi.mask, it.layerOrder, it.order)) bits |= mi.bit;
                stencil = r.GetMaskInteraction() == MaskInteraction::VISIBLE_INSIDE_MASK ? StencilMode::INSIDE
                                                                                         : StencilMode::OUTSIDE;
                // Inside no mask at all shows nothing; outside of none shows everything.
                if (bits == 0 && stencil == StencilMode::OUTSIDE) stencil = StencilMode::NONE;
            }
            if (stencil == StencilMode::INSIDE && bits == 0) continue;
            if (auto* sr = dynamic_cast<SpriteRenderer*>(&r)) {
                if (EmitSprite(b, *sr, stencil, bits)) ++m_Stats.sprites;
            } else if (auto* mr = dynamic_cast<MeshRenderer*>(&r)) {
                if (EmitMesh(b, *mr, stencil, bits)) ++m_Stats.meshes;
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
            DrawBatch& batch = b.BatchFor(TextureFor(*mat, item.texture), mat, StencilMode::NONE, 0, true, item.hasClip, item.clip);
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
    m_Gl->Draw(m_List);
    m_Gl->PresentToWindow(m_List.targetWidth, m_List.targetHeight);
}

void RenderSystem::AddCanvasLayer(ICanvasLayer* layer)
{
    if (layer && std::find(m_CanvasLayers.begin(), m_CanvasLayers.end(), layer) == m_CanvasLayers.end())
        m_CanvasLayers.push_back(layer);
}

void RenderSystem::RemoveCanvasLayer(ICanvasLayer* layer) { std::erase(m_CanvasLayers, layer); }

} // namespace engine
