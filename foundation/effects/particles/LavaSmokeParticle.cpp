/*
 * Starts a sway at a random phase on enable, then moves the smoke step by step until it leaves the
 * view. The generator's flag can freeze it in between.
 */
#include "foundation/effects/particles/LavaSmokeParticle.hpp"

#include "engine/core/Random.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/particles/LavaSmokeGenerator.hpp"
#include "foundation/effects/particles/SmokePlumeParticle.hpp"

void LavaSmokeParticle::OnEnable()
{
    m_Wave = {};
    m_Wave.waveTimer = engine::Random::Range(0, 1000);
    if (Animated* anim = GetObject().GetComponent<Animated>()) anim->PlayAnimation("grow", true);
    lazyInit = false;
}

void LavaSmokeParticle::OnFixedUpdate()
{
    engine::SceneObject& self = GetObject();
    const engine::Vec3 at = self.Position();
    if (!lazyInit) {
        // Taken on the first step rather than on enable, so a position set just after activation
        // still becomes the centre of the sway.
        m_Wave.xStart = at.x;
        lazyInit = true;
    }
    const CameraController* camera = CameraController::Instance();
    if (camera && at.y > camera->GetObject().Position().y + camera->HEIGHT + SmokePlumeParticle::kCullAboveView) {
        self.SetActive(false);
    }
    const LavaSmokeGenerator* generator = m_Generator.Get();
    // Comes after the height check but before the sideways one, so frozen smoke is put away only
    // for being too high.
    if (generator && !generator->Activated) return;   // holds still, keeping its wave phase
    if (camera) {
        const float dx = at.x - camera->GetObject().Position().x;
        if (dx > camera->WIDTH || dx < -camera->WIDTH) self.SetActive(false);
    }
    float x = 0.0f;
    float y = at.y;
    m_Wave.Step(kShape, x, y);
    self.SetPosition(engine::Vec3{x, y, SmokePlumeParticle::kDepth});
}
