#pragma once
// Sorts every renderer below this object (and on it) as one unit: the group's layer and order place
// them all together among the other renderers, and their own keys order them only among themselves.
// Groups nest.
#include <string>
#include <string_view>

#include "engine/core/Object.hpp"
#include "engine/render/Registered.hpp"
#include "engine/render/SortingLayers.hpp"

namespace engine {

class SortingGroup : public Component, public Registered<SortingGroup> {
public:
    const std::string& SortingLayerName() const { return m_Sorting.layer; }
    void SetSortingLayerName(std::string_view name) { m_Sorting.layer = std::string(name); }
    int SortingOrder() const { return m_Sorting.order; }
    void SetSortingOrder(int order) { m_Sorting.order = order; }
    const SortingKey& Sorting() const { return m_Sorting; }

private:
    SortingKey m_Sorting;
};

} // namespace engine
