#include "engine/ui/Canvas.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/World.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/LayoutGroup.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine {

namespace {

Rect Intersect(Rect a, Rect b)
{
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

struct WalkState {
    float alpha = 1.0f;
    bool hasClip = false;
    Rect clip;
    bool blocks = true;
};

template <class Fn>
void Walk(SceneObject& obj, WalkState state, float scale, Fn&& fn)
{
    if (!obj.ActiveSelf()) return;
    if (auto* group = obj.GetComponent<CanvasGroup>(); group && group->IsEnabled()) {
        state.alpha = group->IgnoresParentGroups() ? group->Alpha() : state.alpha * group->Alpha();
        if (!group->BlocksRaycasts()) state.blocks = false;
    }
    if (auto* mask = obj.GetComponent<RectMask>(); mask && mask->IsEnabled()) {
        if (auto* rt = obj.GetComponent<RectTransform>()) {
            Rect r = rt->CanvasRect();
            r = {r.x * scale, r.y * scale, r.width * scale, r.height * scale};
            state.clip = state.hasClip ? Intersect(state.clip, r) : r;
            state.hasClip = true;
        }
    }
    for (Graphic* g : obj.GetComponents<Graphic>()) {
        if (g->IsEnabled()) fn(*g, state);
    }
    for (int i = 0; i < obj.ChildCount(); ++i) Walk(*obj.Child(i), state, scale, fn);
}

void RebuildLayouts(SceneObject& obj)
{
    if (!obj.ActiveSelf()) return;
    for (LayoutGroup* l : obj.GetComponents<LayoutGroup>()) {
        if (l->IsEnabled()) l->Rebuild();
    }
    for (int i = 0; i < obj.ChildCount(); ++i) RebuildLayouts(*obj.Child(i));
}

} // namespace

Vec2 Canvas::ScreenSize() const
{
    if (m_HasScreenSize) return m_ScreenSize;
    if (World* world = World::Current()) {
        if (auto* rs = world->GetSystem<RenderSystem>()) {
            return {static_cast<float>(rs->TargetWidth()), static_cast<float>(rs->TargetHeight())};
        }
    }
    return m_ScreenSize;
}

Vec2 Canvas::Size() const { return ScreenSize() / m_ScaleFactor; }

namespace {
std::vector<Canvas*>& EnabledList()
{
    static std::vector<Canvas*> s_Enabled;
    return s_Enabled;
}
} // namespace

const std::vector<Canvas*>& Canvas::Enabled() { return EnabledList(); }

void Canvas::OnAwake() { RectOf(GetObject()); }

void Canvas::OnDestroy() { std::erase(EnabledList(), this); }

// Also here: a world torn down may delete objects without disabling them first.
Canvas::~Canvas() { std::erase(EnabledList(), this); }

void Canvas::OnEnable()
{
    if (std::find(EnabledList().begin(), EnabledList().end(), this) == EnabledList().end()) EnabledList().push_back(this);
    if (World* world = World::Current()) {
        RenderSystem::For(*world).AddCanvasLayer(this);
        m_Registered = true;
    }
}

void Canvas::OnDisable()
{
    std::erase(EnabledList(), this);
    if (!m_Registered) return;
    if (World* world = World::Current()) {
        if (auto* rs = world->GetSystem<RenderSystem>()) rs->RemoveCanvasLayer(this);
    }
    m_Registered = false;
}

void Canvas::Refresh()
{
    if (auto* scaler = GetObject().GetComponent<CanvasScaler>(); scaler && scaler->IsEnabled()) {
        SetScaleFactor(scaler->ComputeScaleFactor(ScreenSize()));
    }
    RebuildLayouts(GetObject());
}

std::vector<UiDrawItem> Canvas::CollectDrawItems()
{
    Refresh();
    std::vector<UiDrawItem> items;
    const float scale = m_ScaleFactor;
    std::vector<UiMeshPart> parts;
    Walk(GetObject(), {}, scale, [&](Graphic& g, const WalkState& state) {
        if (state.alpha <= 0.0f) return;
        parts.clear();
        g.PopulateMesh(parts);
        const RectTransform::Frame f = g.GetRect().CanvasFrame();
        for (UiMeshPart& part : parts) {
            if (part.vertices.empty()) continue;
            UiDrawItem item;
            item.texture = part.texture;
            item.material = g.GetMaterial();
            item.hasClip = state.hasClip;
            item.clip = state.clip;
            item.source = &g;
            item.indices = std::move(part.indices);
            item.vertices.reserve(part.vertices.size());
            for (const UiVertex& v : part.vertices) {
                Color c = v.color;
                c.a *= state.alpha;
                item.vertices.push_back({f.Apply(v.position) * scale, v.uv, c});
            }
            items.push_back(std::move(item));
        }
    });
    return items;
}

std::vector<Graphic*> Canvas::Raycast(Vec2 screenPoint)
{
    Refresh();
    std::vector<Graphic*> hits;
    const float scale = m_ScaleFactor;
    const Vec2 p = ScreenToCanvas(screenPoint);
    Walk(GetObject(), {}, scale, [&](Graphic& g, const WalkState& state) {
        if (!g.IsRaycastTarget() || !state.blocks) return;
        if (state.hasClip && !state.clip.Contains(screenPoint)) return;
        if (g.GetRect().ContainsCanvasPoint(p)) hits.push_back(&g);
    });
    std::reverse(hits.begin(), hits.end());
    return hits;
}

void Canvas::DrawCanvas(CanvasPainter& painter)
{
    if (!m_HasScreenSize) m_ScreenSize = painter.ScreenSize();
    std::vector<UiDrawItem> items = CollectDrawItems();
    painter.SetUnitScale(m_ScaleFactor);   // materials in canvas units (the iris) read it
    for (UiDrawItem& item : items) {
        if (item.hasClip) painter.PushClip(item.clip);
        painter.DrawTriangles(item.texture, item.vertices, item.indices, item.material);
        if (item.hasClip) painter.PopClip();
    }
}

float CanvasScaler::ComputeScaleFactor(Vec2 screen) const
{
    if (m_Mode == Mode::CONSTANT_PIXEL_SIZE) return m_ScaleFactor;
    if (m_ReferenceResolution.x <= 0.0f || m_ReferenceResolution.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) return 1.0f;
    const float logW = std::log2(screen.x / m_ReferenceResolution.x);
    const float logH = std::log2(screen.y / m_ReferenceResolution.y);
    return std::pow(2.0f, logW + (logH - logW) * m_Match);
}

} // namespace engine
