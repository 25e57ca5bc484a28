#pragma once
// Components that hold references into a scene, cleared before pooled objects are reset.
namespace engine {
class SceneObject;
}

namespace MemoryManagement {

class IRemovesReferences {
public:
    virtual ~IRemovesReferences() = default;
    virtual void RemoveReferences() = 0;
};

class MemoryManagementExtensions {
public:
    // Every implementer on obj and its whole subtree, inactive ones included, object first.
    static void RemoveReferencesUsedByObject(engine::SceneObject& obj);
    // Whether obj or an active descendant carries an implementer.
    static bool HasReferencesThatShouldBeRemoved(const engine::SceneObject& obj);
};

} // namespace MemoryManagement
