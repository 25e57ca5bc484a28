#pragma once
// Small helpers shared by the objects in the ground: the sound service, the object pool and the
// stage's step, each doing nothing where the service is absent (headless rooms, tests).
#include <functional>
#include <string_view>

#include "engine/core/Math.hpp"
#include "terrain/ObjectImporter.hpp"

namespace engine {
class SceneObject;
}

namespace GroundObjects {
void PlaySound(std::string_view name, float volume, int minimumGap, int priority = 128);
// A pooled object; nullptr when there is no pool or no such entry.
engine::SceneObject* FromPool(std::string_view name, int variant, engine::Vec3 position,
                              engine::SceneObject* parent = nullptr);
// Gives the object's rigid body a velocity, when it has one.
void SetVelocity(engine::SceneObject& object, engine::Vec2 velocity);
// The stage's fixed-step counter (0 without a stage).
int StageStep();
int StageNumber();
// The placement importer of a template placed from chunk cells: it stands at the centre of its
// editor tile (unless offset otherwise) and hands its record to the component T of the root.
template <class T>
ObjectImporter& AddImporter(engine::SceneObject& root, engine::Vec3 offset = {8.0f, -8.0f, 0.0f})
{
    ObjectImporter& importer = root.AddComponent<ObjectImporter>();
    importer.m_EditorToGamePositionOffset = offset;
    engine::Handle<engine::SceneObject> self(&root);
    importer.m_InitEvent.Add([self](const ObjectImporter::INIT_DATA& data) {
        engine::SceneObject* o = self.Get();
        if (T* t = o ? o->GetComponent<T>() : nullptr) t->Init(data);
    });
    return importer;
}
} // namespace GroundObjects
