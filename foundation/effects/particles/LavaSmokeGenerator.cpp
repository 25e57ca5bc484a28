/*
 * Refreshes Activated from the camera on each fixed step and, while it holds, releases pooled
 * smoke at a steady interval. Each particle gets a link back to this generator and reads the flag
 * to know when to hold still.
 */
#include "foundation/effects/particles/LavaSmokeGenerator.hpp"

#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/particles/LavaSmokeParticle.hpp"
#include "foundation/effects/particles/SmokePlumeParticle.hpp"

void LavaSmokeGenerator::OnFixedUpdate()
{
    engine::SceneObject& self = GetObject();
    const CameraController* camera = CameraController::Instance();
    const float y = self.Position().y;
    if (camera) {
        const float cy = camera->GetObject().Position().y;
        if (y > cy + camera->HEIGHT + SmokePlumeParticle::kCullAboveView) self.SetActive(false);
        Activated = y > cy - camera->HEIGHT - kActiveBelowView;
    } else {
        Activated = true;
    }
    if (!Activated) return;
    // Counts active steps only, so an interrupted interval resumes where it stopped.
    if (++m_Timer % kEmitFrames != 0) return;
    ObjectPool* pool = ObjectPool::Instance();
    if (!pool) return;
    // Smoke goes under the grandparent, hence the conversion to its space; without one the world
    // position serves.
    engine::SceneObject* parent = self.Parent() ? self.Parent()->Parent() : nullptr;
    const engine::Vec3 at = parent ? parent->InverseTransformPoint(self.Position()) : self.Position();
    engine::SceneObject* smoke = pool->Create(kParticle, 0, at, parent);
    if (!smoke) return;
    if (LavaSmokeParticle* particle = smoke->GetComponent<LavaSmokeParticle>()) particle->m_Generator = this;
}
