/*
 * Forwards small requests to the sound manager, the object pool, the stage or an object's rigid
 * body, so callers need no null checks of their own for these.
 */
#include "terrain/objects/GroundObjectSupport.hpp"

#include <string>

#include "engine/core/Object.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/links/StageLink.hpp"
#include "foundation/sound/SoundManager.hpp"

namespace GroundObjects {

void PlaySound(std::string_view name, float volume, int minimumGap, int priority)
{
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->PlaySound(name, volume, false, minimumGap, false, 1.0f, priority);
    }
}

engine::SceneObject* FromPool(std::string_view name, int variant, engine::Vec3 position, engine::SceneObject* parent)
{
    return ObjectPool::CreateIfPooled(name, variant, position, parent);
}

void SetVelocity(engine::SceneObject& object, engine::Vec2 velocity)
{
    if (engine::Rigidbody* body = object.GetComponent<engine::Rigidbody>()) body->SetVelocity(velocity);
}

// Stays at 0 without a stage, so callers that measure a gap between steps see no time pass.
int StageStep()
{
    const IStageLink* stage = StageLink::Current();
    return stage ? stage->StageTimer() : 0;
}

int StageNumber() { return StageLink::StageNumber(); }

} // namespace GroundObjects
