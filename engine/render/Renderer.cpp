#include "engine/render/Renderer.hpp"

namespace engine {

const MaterialPtr& Renderer::SharedMaterial() const
{
    return m_Material ? m_Material : Material::DefaultSprite();
}

void Renderer::SetSharedMaterial(MaterialPtr material)
{
    m_Material = std::move(material);
    m_OwnMaterial = false;
}

const MaterialPtr& Renderer::GetMaterial()
{
    if (!m_OwnMaterial) {
        m_Material = SharedMaterial()->Clone();
        m_OwnMaterial = true;
    }
    return m_Material;
}

} // namespace engine

// ---------------------------------------------------------------- the index of where renderers are

#include <cmath>
#include <unordered_map>

#include "engine/render/RendererIndex.hpp"

namespace engine {
namespace {
// Outer bounds read here and the corners the draw list works out may differ in the last bits: the
// cells cover a little more.
constexpr float kMargin = 1.0f;
constexpr float kFarthest = 1.0e8f;   // beyond this, cells would not fit their numbers: loose

std::unordered_map<uint64_t, std::vector<Renderer*>>& Cells()
{
    static auto* cells = new std::unordered_map<uint64_t, std::vector<Renderer*>>();   // outlives static owners
    return *cells;
}

// Takes a renderer out of a list whose members know their places, the last taking its place.
void SwapOut(std::vector<Renderer*>& list, int32_t Renderer::*place, Renderer& r)
{
    const size_t at = static_cast<size_t>(r.*place);
    Renderer* last = list.back();
    list[at] = last;
    last->*place = static_cast<int32_t>(at);
    list.pop_back();
    r.*place = -1;
}

int32_t CellOf(float v) { return static_cast<int32_t>(std::floor(v / RendererIndex::kCellSize)); }

bool Placeable(const Rect& b)
{
    return std::isfinite(b.x) && std::isfinite(b.y) && std::isfinite(b.width) && std::isfinite(b.height) &&
           b.width > 0.0f && b.height > 0.0f && std::fabs(b.x) < kFarthest && std::fabs(b.y) < kFarthest &&
           b.width < kFarthest && b.height < kFarthest;
}
} // namespace

Renderer::Renderer(RendererKind kind) : m_Kind(kind)
{
    WatchTransform();
    RendererIndex::Get().Add(*this);
}

Renderer::~Renderer() { RendererIndex::Get().Remove(*this); }

void Renderer::QueueIndexUpdate() { RendererIndex::Get().Queue(*this); }

RendererIndex& RendererIndex::Get()
{
    static auto* index = new RendererIndex();   // outlives every static owner of a renderer
    return *index;
}

void RendererIndex::Add(Renderer& r) { Queue(r); }

void RendererIndex::Queue(Renderer& r)
{
    if (r.m_IndexDirtySlot >= 0) return;
    r.m_IndexDirtySlot = static_cast<int32_t>(m_Dirty.size());
    m_Dirty.push_back(&r);
}

void RendererIndex::QueueAll()
{
    for (Renderer* r : Renderer::Instances()) Queue(*r);
}

void RendererIndex::Remove(Renderer& r)
{
    // Swapped out, so that a run that never draws (headless) keeps the queue as short as its renderers.
    if (r.m_IndexDirtySlot >= 0) SwapOut(m_Dirty, &Renderer::m_IndexDirtySlot, r);
    Unplace(r);
}

void RendererIndex::AddLoose(Renderer& r)
{
    r.m_IndexLooseSlot = static_cast<int32_t>(m_Loose.size());
    m_Loose.push_back(&r);
}

void RendererIndex::RemoveLoose(Renderer& r) { SwapOut(m_Loose, &Renderer::m_IndexLooseSlot, r); }

void RendererIndex::Unplace(Renderer& r)
{
    if (r.m_IndexLooseSlot >= 0) RemoveLoose(r);
    if (!r.m_InGrid) return;
    auto& cells = Cells();
    for (int32_t y = r.m_CellY0; y <= r.m_CellY1; ++y)
        for (int32_t x = r.m_CellX0; x <= r.m_CellX1; ++x) {
            auto it = cells.find(Key(x, y));
            if (it == cells.end()) continue;
            std::vector<Renderer*>& items = it->second;
            for (size_t i = 0; i < items.size(); ++i)
                if (items[i] == &r) {
                    items[i] = items.back();
                    items.pop_back();
                    break;
                }
            if (items.empty()) cells.erase(it);
        }
    r.m_InGrid = false;
}

void RendererIndex::Place(Renderer& r)
{
    // Lines are few and their bounds follow their points, not their object: always gathered.
    const SceneObject* o = r.GetObjectPtr();
    if (!o || r.Kind() == RendererKind::LINE) {
        AddLoose(r);
        return;
    }
    // Read so that the transform is fresh: a later move of the object or an ancestor is heard again.
    (void)o->Position();
    const Rect b = r.Bounds();
    if (!Placeable(b)) {
        AddLoose(r);
        return;
    }
    const int32_t x0 = CellOf(b.x - kMargin), y0 = CellOf(b.y - kMargin);
    const int32_t x1 = CellOf(b.x + b.width + kMargin), y1 = CellOf(b.y + b.height + kMargin);
    if (x1 - x0 >= kMostCells || y1 - y0 >= kMostCells) {
        AddLoose(r);
        return;
    }
    auto& cells = Cells();
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x) cells[Key(x, y)].push_back(&r);
    r.m_CellX0 = x0;
    r.m_CellY0 = y0;
    r.m_CellX1 = x1;
    r.m_CellY1 = y1;
    r.m_InGrid = true;
}

void RendererIndex::Gather(const std::vector<Rect>& views, std::vector<Renderer*>& out)
{
    for (size_t i = 0; i < m_Dirty.size(); ++i) {
        Renderer* r = m_Dirty[i];
        r->m_IndexDirtySlot = -1;
        Unplace(*r);
        Place(*r);
    }
    m_Dirty.clear();

    out.clear();
    if (++m_Stamp == 0) m_Stamp = 1;
    const uint32_t stamp = m_Stamp;
    auto take = [&](Renderer* r) {
        if (r->m_IndexStamp == stamp) return;
        r->m_IndexStamp = stamp;
        out.push_back(r);
    };
    for (Renderer* r : m_Loose) take(r);
    auto& cells = Cells();
    for (const Rect& v : views) {
        // Nothing with an area overlaps a view that is not a finite rectangle.
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.width) || !std::isfinite(v.height) ||
            !(v.width > 0.0f) || !(v.height > 0.0f))
            continue;
        const float x1f = std::floor((v.x + v.width) / kCellSize), x0f = std::floor(v.x / kCellSize);
        const float y1f = std::floor((v.y + v.height) / kCellSize), y0f = std::floor(v.y / kCellSize);
        const double span = (static_cast<double>(x1f) - x0f + 1.0) * (static_cast<double>(y1f) - y0f + 1.0);
        if (span > static_cast<double>(cells.size()) || std::fabs(x0f) > kFarthest || std::fabs(x1f) > kFarthest ||
            std::fabs(y0f) > kFarthest || std::fabs(y1f) > kFarthest) {
            // A view wider than the cells in use: every placed renderer.
            for (auto& [key, items] : cells)
                for (Renderer* r : items) take(r);
            continue;
        }
        for (int32_t y = static_cast<int32_t>(y0f); y <= static_cast<int32_t>(y1f); ++y)
            for (int32_t x = static_cast<int32_t>(x0f); x <= static_cast<int32_t>(x1f); ++x) {
                auto it = cells.find(Key(x, y));
                if (it == cells.end()) continue;
                for (Renderer* r : it->second) take(r);
            }
    }
}

} // namespace engine
