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
    // The frame and box of the nearest element at or above the object being walked, as
    // RectTransform::CanvasFrame and LocalRect work them out, carried down instead of climbed up.
    RectTransform::Frame frame;
    Rect rect;
    float canvasScale = 1.0f;   // of the nearest canvas at or above it
};

template <class Fn>
void Walk(SceneObject& obj, WalkState state, float scale, Fn&& fn)
{
    if (!obj.ActiveSelf()) return;
    CanvasGroup* group = nullptr;
    RectMask* mask = nullptr;
    RectTransform* rt = nullptr;
    Canvas* canvas = nullptr;
    Graphic* first = nullptr;
    int graphics = 0;
    // One look at each component, as the lookups by type would take several.
    for (const auto& c : obj.Components()) {
        if (c->IsDestroyed()) continue;
        Component* component = c.get();
        if (auto* g = dynamic_cast<Graphic*>(component)) {
            if (!first) first = g;
            ++graphics;
        } else if (!rt && (rt = dynamic_cast<RectTransform*>(component))) {
        } else if (!group && (group = dynamic_cast<CanvasGroup*>(component))) {
        } else if (!mask && (mask = dynamic_cast<RectMask*>(component))) {
        } else if (!canvas) {
            canvas = dynamic_cast<Canvas*>(component);
        }
    }
    if (canvas) {
        // A canvas is the root of its elements, whatever lies above it.
        const Vec2 size = canvas->Size();
        state.frame = {};
        state.rect = {0, 0, size.x, size.y};
        state.canvasScale = canvas->ScaleFactor();
    } else if (rt) {
        const RectTransform::Frame parentFrame = state.frame;
        const Rect parentRect = state.rect;
        state.frame = rt->CanvasFrameIn(parentFrame, parentRect);
        state.rect = rt->LocalRectIn(parentRect);
    }
    if (group && group->IsEnabled()) {
        state.alpha = group->IgnoresParentGroups() ? group->Alpha() : state.alpha * group->Alpha();
        if (!group->BlocksRaycasts()) state.blocks = false;
    }
    if (mask && mask->IsEnabled() && rt) {
        Rect r = RectTransform::MapRect(state.frame, state.rect);
        r = {r.x * scale, r.y * scale, r.width * scale, r.height * scale};
        state.clip = state.hasClip ? Intersect(state.clip, r) : r;
        state.hasClip = true;
    }
    if (graphics == 1) {
        if (first->IsEnabled()) fn(*first, state);
    } else if (graphics > 1) {
        for (Graphic* g : obj.GetComponents<Graphic>()) {
            if (g->IsEnabled()) fn(*g, state);
        }
    }
    for (int i = 0; i < obj.ChildCount(); ++i) Walk(*obj.Child(i), state, scale, fn);
}

bool Overlap(Rect a, Rect b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// One mesh part of one graphic, placed on the screen.
struct Element {
    size_t part = 0;
    RectTransform::Frame frame;
    float alpha = 1.0f;
    bool snap = false;
    bool hasClip = false;
    Rect clip;
    Rect bounds;   // screen pixels
    const Graphic* source = nullptr;
    const Material* material = nullptr;
    int depth = 0;
    int group = 0;   // first element of its depth with the same texture, material and clip
};

bool SameBatch(const Element& a, const Element& b, const std::vector<UiMeshPart>& parts)
{
    // A material in local units measures from its own image's corner: such images never share a batch.
    if (a.material && a.material->Shader().overlay && a.source != b.source) return false;
    return parts[a.part].texture == parts[b.part].texture && a.material == b.material && a.hasClip == b.hasClip &&
           (!a.hasClip || a.clip == b.clip);
}

// Elements that overlap nothing drawn by another batch may move next to their batch mates: each
// element sits one level above the highest overlapping element it cannot share a batch with. A
// coarse grid keeps the overlap search local.
void AssignDepths(std::vector<Element>& elements, const std::vector<UiMeshPart>& parts, Vec2 screen)
{
    constexpr float kCell = 64.0f;
    const int columns = std::max(1, static_cast<int>(std::ceil(screen.x / kCell)));
    const int rows = std::max(1, static_cast<int>(std::ceil(screen.y / kCell)));
    std::vector<std::vector<int>> cells(static_cast<size_t>(columns * rows));
    std::vector<int> seen(elements.size(), -1);
    auto cellRange = [&](Rect r, int& x0, int& y0, int& x1, int& y1) {
        x0 = std::clamp(static_cast<int>(std::floor(r.x / kCell)), 0, columns - 1);
        y0 = std::clamp(static_cast<int>(std::floor(r.y / kCell)), 0, rows - 1);
        x1 = std::clamp(static_cast<int>(std::floor((r.x + r.width) / kCell)), 0, columns - 1);
        y1 = std::clamp(static_cast<int>(std::floor((r.y + r.height) / kCell)), 0, rows - 1);
    };
    for (size_t i = 0; i < elements.size(); ++i) {
        Element& e = elements[i];
        int x0, y0, x1, y1;
        cellRange(e.bounds, x0, y0, x1, y1);
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                std::vector<int>& cell = cells[static_cast<size_t>(y * columns + x)];
                for (int j : cell) {
                    if (seen[static_cast<size_t>(j)] == static_cast<int>(i)) continue;
                    seen[static_cast<size_t>(j)] = static_cast<int>(i);
                    const Element& other = elements[static_cast<size_t>(j)];
                    if (!Overlap(e.bounds, other.bounds)) continue;
                    e.depth = std::max(e.depth, other.depth + (SameBatch(e, other, parts) ? 0 : 1));
                }
                cell.push_back(static_cast<int>(i));
            }
        }
    }
    // Group by depth, then by batch in the order batches first appear, keeping the drawing order inside.
    std::vector<size_t> firsts;
    for (size_t i = 0; i < elements.size(); ++i) {
        Element& e = elements[i];
        e.group = static_cast<int>(i);
        for (size_t f : firsts) {
            if (elements[f].depth == e.depth && SameBatch(elements[f], e, parts)) {
                e.group = static_cast<int>(f);
                break;
            }
        }
        if (e.group == static_cast<int>(i)) firsts.push_back(i);
    }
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
    // Only the layout groups of this canvas whose boxes or children changed, outer ones first.
    std::vector<std::pair<int, LayoutGroup*>> layouts;
    for (LayoutGroup* l : LayoutGroup::Enabled()) {
        if (!l->IsEnabled() || !l->GetObject().ActiveInHierarchy()) continue;
        int depth = 0;
        const SceneObject* o = &l->GetObject();
        while (o && !o->GetComponent<Canvas>()) {
            o = o->Parent();
            ++depth;
        }
        if (o == &GetObject()) layouts.emplace_back(depth, l);
    }
    std::stable_sort(layouts.begin(), layouts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [depth, l] : layouts) l->RebuildIfChanged();
}

std::vector<UiDrawItem> Canvas::CollectDrawItems()
{
    Refresh();
    const float scale = m_ScaleFactor;
    std::vector<UiMeshPart> parts;
    std::vector<Element> elements;
    // What can show: the screen, and inside a mask its rect. A graphic or mesh part wholly outside
    // is passed over, and a graphic that can bound its mesh cheaply is not even built.
    const Vec2 screenSize = ScreenSize();
    const Rect screen{0.0f, 0.0f, screenSize.x, screenSize.y};
    Walk(GetObject(), {}, scale, [&](Graphic& g, const WalkState& state) {
        if (state.alpha <= 0.0f) return;
        const Rect view = state.hasClip ? Intersect(screen, state.clip) : screen;
        // Materials in local units measure from their whole mesh: such graphics are always built whole.
        const bool cull = !(g.GetMaterial() && g.GetMaterial()->Shader().overlay);
        const RectTransform::Frame f = state.frame;
        if (Rect local; cull && g.LocalMeshBounds({state.rect, state.canvasScale}, local)) {
            Rect b = RectTransform::MapRect(f, local);
            // A text's origin may still move to the nearest pixel: a pixel of slack on each side.
            b = {b.x * scale - 1.0f, b.y * scale - 1.0f, b.width * scale + 2.0f, b.height * scale + 2.0f};
            if (!Overlap(b, view)) return;
        }
        const size_t first = parts.size();
        g.PopulateMesh(parts);
        for (size_t p = first; p < parts.size(); ++p) {
            const UiMeshPart& part = parts[p];
            if (part.vertices.empty()) continue;
            Element e;
            e.part = p;
            e.frame = f;
            e.alpha = state.alpha;
            e.snap = part.snapToPixels;
            if (e.snap) {
                // Text keeps its glyphs on whole pixels: its origin moves to the nearest one.
                const Vec2 origin = f.origin * scale;
                e.frame.origin = Vec2{std::round(origin.x), std::round(origin.y)} / scale;
            }
            e.hasClip = state.hasClip;
            e.clip = state.clip;
            e.source = &g;
            e.material = g.GetMaterial().get();
            Vec2 lo = part.vertices[0].position, hi = lo;
            for (const UiVertex& v : part.vertices) {
                lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y)};
                hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y)};
            }
            const Vec2 a = e.frame.Apply(lo) * scale, b = e.frame.Apply(hi) * scale;
            e.bounds = {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
            if (cull && !Overlap(e.bounds, view)) continue;
            elements.push_back(e);
        }
    });
    AssignDepths(elements, parts, ScreenSize());
    std::vector<size_t> order(elements.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const Element& ea = elements[a];
        const Element& eb = elements[b];
        return ea.depth != eb.depth ? ea.depth < eb.depth : ea.group < eb.group;
    });

    // One copy: each part's vertices go straight into its batch, in screen pixels.
    std::vector<UiDrawItem> items;
    const Element* batchOf = nullptr;
    for (size_t index : order) {
        const Element& e = elements[index];
        UiMeshPart& part = parts[e.part];
        if (!batchOf || !SameBatch(*batchOf, e, parts)) {
            UiDrawItem item;
            item.texture = part.texture;
            item.material = e.source->GetMaterial();
            item.hasClip = e.hasClip;
            item.clip = e.clip;
            item.source = e.source;
            item.localScale = std::abs(e.frame.scale.x) > 0.0f ? std::abs(e.frame.scale.x) : 1.0f;
            items.push_back(std::move(item));
            batchOf = &e;
        }
        UiDrawItem& item = items.back();
        const auto base = static_cast<uint32_t>(item.vertices.size());
        for (const UiVertex& v : part.vertices) {
            Color c = v.color;
            c.a *= e.alpha;
            item.vertices.push_back({e.frame.Apply(v.position) * scale, v.uv, c});
        }
        for (uint32_t i : part.indices) {
            if (i < part.vertices.size()) item.indices.push_back(base + i);
        }
    }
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
    for (UiDrawItem& item : items) {
        painter.SetUnitScale(m_ScaleFactor * item.localScale);   // materials in local units (the iris) read it
        if (item.hasClip) painter.PushClip(item.clip);
        painter.DrawTriangles(item.texture, std::move(item.vertices), std::move(item.indices), item.material);
        if (item.hasClip) painter.PopClip();
    }
}

void Canvas::LayOutCanvas(Vec2 screenSize)
{
    if (!m_HasScreenSize) m_ScreenSize = screenSize;
    Refresh();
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
