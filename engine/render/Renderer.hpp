#pragma once
// Base of the components that draw in the world (sprites, meshes): sorting, material, mask interaction.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Registered.hpp"
#include "engine/render/SortingLayers.hpp"

namespace engine {

enum class MaskInteraction { NONE, VISIBLE_INSIDE_MASK, VISIBLE_OUTSIDE_MASK };
// What a renderer is, so the render system emits it without a cast per frame.
enum class RendererKind { SPRITE, MESH, LINE };

class Renderer : public Component, public Registered<Renderer> {
public:
    RendererKind Kind() const { return m_Kind; }

    // Sorting: layer order first, then order in layer, then larger z behind, then creation order.
    const std::string& SortingLayerName() const { return m_Sorting.layer; }
    void SetSortingLayerName(std::string_view name) { m_Sorting.layer = std::string(name); m_LayerGeneration = -1; }
    // Cached until the name or the list of layers changes.
    int SortingLayerOrder() const
    {
        if (m_LayerGeneration != SortingLayers::Generation()) {
            m_LayerOrder = SortingLayers::Order(m_Sorting.layer);
            m_LayerGeneration = SortingLayers::Generation();
        }
        return m_LayerOrder;
    }
    int SortingOrder() const { return m_Sorting.order; }
    void SetSortingOrder(int order) { m_Sorting.order = order; }
    const SortingKey& Sorting() const { return m_Sorting; }

    // The shared material (the default sprite material unless set). Changes show on every user.
    const MaterialPtr& SharedMaterial() const;
    void SetSharedMaterial(MaterialPtr material);
    // This renderer's own instance: copied from the shared material on first call, then kept.
    const MaterialPtr& GetMaterial();
    bool HasOwnMaterial() const { return m_OwnMaterial; }

    MaskInteraction GetMaskInteraction() const { return m_MaskInteraction; }
    void SetMaskInteraction(MaskInteraction m) { m_MaskInteraction = m; }

    // World-space bounds of what it draws (empty when nothing).
    virtual Rect Bounds() const = 0;

    ~Renderer() override;
    void OnTransformMarked() override { MarkBoundsChanged(); }

protected:
    explicit Renderer(RendererKind kind);
    // What it draws changed its bounds (a new sprite, size, mesh, points): the draw list's index
    // reads them again before it next draws.
    void MarkBoundsChanged()
    {
        if (m_IndexDirtySlot < 0) QueueIndexUpdate();
    }

private:
    friend class RendererIndex;
    void QueueIndexUpdate();

    RendererKind m_Kind;
    // The draw list's index (see RendererIndex): its cells, or a slot of the list of those without.
    int32_t m_IndexDirtySlot = -1;
    int32_t m_IndexLooseSlot = -1;
    bool m_InGrid = false;
    int32_t m_CellX0 = 0, m_CellY0 = 0, m_CellX1 = -1, m_CellY1 = -1;
    uint32_t m_IndexStamp = 0;
    SortingKey m_Sorting;
    mutable int m_LayerOrder = 0;
    mutable int m_LayerGeneration = -1;
    MaterialPtr m_Material;
    bool m_OwnMaterial = false;
    MaskInteraction m_MaskInteraction = MaskInteraction::NONE;
};

} // namespace engine
