#pragma once
// Engine-internal: where the renderers are, so that a frame visits only those near a camera's view
// rather than every renderer made. Renderers enter when made and leave when deleted; one whose
// bounds may have changed (its object or an ancestor moved, its sprite, mesh or points changed) is
// queued and placed again before the next gathering. Cells are a uniform grid; renderers without
// finite bounds with an area, or larger than a view, are kept in a list gathered every time.
#include <cstdint>
#include <vector>

#include "engine/core/Math.hpp"

namespace engine {

class Renderer;

class RendererIndex {
public:
    static constexpr float kCellSize = 64.0f;   // world units: a view is a few cells each way
    static constexpr int kMostCells = 16;        // a renderer wider or taller than this many cells is loose

    static RendererIndex& Get();

    void Add(Renderer& r);
    void Remove(Renderer& r);
    void Queue(Renderer& r);

    // Every renderer whose bounds may overlap one of the views, and every loose one, once each (in no
    // particular order). Places the queued renderers first.
    void Gather(const std::vector<Rect>& views, std::vector<Renderer*>& out);

    size_t QueuedCount() const { return m_Dirty.size(); }
    // Queues every renderer, as if each had just changed (for checking the index against a full read).
    void QueueAll();

private:
    static uint64_t Key(int32_t x, int32_t y)
    {
        return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y);
    }
    void Place(Renderer& r);
    void Unplace(Renderer& r);
    void AddLoose(Renderer& r);
    void RemoveLoose(Renderer& r);

    std::vector<Renderer*> m_Dirty;
    std::vector<Renderer*> m_Loose;
    uint32_t m_Stamp = 0;
};

} // namespace engine
