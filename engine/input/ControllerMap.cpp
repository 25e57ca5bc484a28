/*
 * Edits and searches a map's bindings as one ordered vector, where the first match wins. Adding or
 * deleting can move elements, so references and pointers from earlier calls must not be kept
 * across such changes.
 */
#include "engine/input/ControllerMap.hpp"

#include <algorithm>

namespace engine {

InputBinding& ControllerMap::CreateBinding(InputBinding binding)
{
    m_Bindings.push_back(std::move(binding));
    return m_Bindings.back();
}

bool ControllerMap::DeleteBinding(size_t index)
{
    if (index >= m_Bindings.size()) return false;
    // Later bindings move down by one: deleting index 1 of three puts the old index 2 at 1.
    m_Bindings.erase(m_Bindings.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

size_t ControllerMap::DeleteBindingsWhere(const std::function<bool(const InputBinding&)>& pred)
{
    return std::erase_if(m_Bindings, pred);
}

InputBinding* ControllerMap::FirstWithKey(KeyCode key)
{
    for (InputBinding& b : m_Bindings) {
        if (b.keyCode == key) return &b;
    }
    return nullptr;
}

InputBinding* ControllerMap::FirstWithElementName(std::string_view name)
{
    for (InputBinding& b : m_Bindings) {
        if (b.elementName == name) return &b;
    }
    return nullptr;
}

// The cast is sound because the search modifies nothing.
const InputBinding* ControllerMap::FirstWithKey(KeyCode key) const { return const_cast<ControllerMap*>(this)->FirstWithKey(key); }

const InputBinding* ControllerMap::FirstWithElementName(std::string_view name) const
{
    return const_cast<ControllerMap*>(this)->FirstWithElementName(name);
}

} // namespace engine
