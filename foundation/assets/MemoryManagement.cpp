/*
 * Runs RemoveReferences on each implementer found in an object's subtree, or tells whether one
 * exists; ObjectPool installs both as its default cleaner for scene changes.
 */
#include "foundation/assets/MemoryManagement.hpp"

#include "engine/core/Object.hpp"

namespace MemoryManagement {

void MemoryManagementExtensions::RemoveReferencesUsedByObject(engine::SceneObject& obj)
{
    for (IRemovesReferences* r : obj.GetComponentsInChildren<IRemovesReferences>(true)) r->RemoveReferences();
}

bool MemoryManagementExtensions::HasReferencesThatShouldBeRemoved(const engine::SceneObject& obj)
{
    return obj.GetComponentInChildren<IRemovesReferences>(false) != nullptr;
}

} // namespace MemoryManagement
