/*
 * Flies a dagger sideways on a sine wave whose centre line shifts a little each step, and destroys
 * it once it is too far from the camera. The template wires the object's Reset events to the
 * dagger, Init sets the facing and a random phase, and OnStart takes the current height as the
 * centre line, so the object has to be in place before it starts.
 */
#include "enemies/air/SineDagger.hpp"

#include <cmath>
#include <string>

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/util/Reset.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr float kDownAbove = 0.75f;
constexpr std::string_view kUpClip = "sinedagger up";
constexpr std::string_view kDownClip = "sinedagger down";
} // namespace

void SineDagger::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplate), [](engine::SceneObject& root, const engine::Value&) {
        Animated& anim = root.AddComponent<Animated>();
        for (std::string_view clip : {kUpClip, kDownClip}) {
            if (!engine::AnimationLibrary::Find(clip)) {
                engine::Log::Error("template \"Sinedagger\": animation \"" + std::string(clip) +
                                   "\" is missing; a placeholder plays instead");
            }
            anim.AddAnimationFromLibrary(clip).name = clip == kUpClip ? "up" : "down";
        }
        root.AddComponent<engine::SpriteRenderer>();
        Reset& reset = root.AddComponent<Reset>();
        SineDagger& dagger = root.AddComponent<SineDagger>();
        dagger.m_Anim = &anim;
        // The dagger is not put back at its starting place on a reset. OnReset removes it if it is
        // out of view, and one still in view flies on.
        reset.m_ResetPosition = false;
        reset.m_ResetEvent.Add([&dagger] { dagger.OnReset(); });
        reset.m_DeactivateEvent.Add([&dagger] { dagger.OnDeactivate(); });
        reset.m_ReactivateEvent.Add([&dagger] { dagger.OnReactivate(); });
        anim.PlayAnimation("up");
    });
}

void SineDagger::Init(bool left)
{
    m_MovingLeft = left;
    engine::Vec3 scale = GetObject().LocalScale();
    scale.x = left ? 1.0f : -1.0f;
    GetObject().SetLocalScale(scale);
    m_SinTimer = engine::Random::Range(0.0f, 360.0f);
}

void SineDagger::OnStart() { m_HeightRef = GetObject().Position().y; }

// Only the horizontal distance counts. Without a camera the answer is false, so an activated
// dagger is then destroyed at the end of its step.
bool SineDagger::IsOnScreen(float margin) const
{
    const CameraController* camera = CameraController::Instance();
    if (!camera) return false;
    return std::fabs(GetObject().Position().x - camera->GetObject().Position().x) < camera->WIDTH + margin;
}

void SineDagger::OnReset()
{
    const StageController* stage = StageController::Instance();
    if (stage && stage->IsObjectOffscreen(GetObject(), kResetOffscreenMargin)) engine::Destroy(&GetObject());
}

void SineDagger::OnFixedUpdate()
{
    if (!m_Activated) return;
    const engine::Vec3 p = GetObject().Position();
    m_HeightLast = p.y;
    m_SinTimer += kWaveStep;
    const float s = std::sin(m_SinTimer);
    const float y = kAmplitude * s + m_HeightRef;
    GetObject().SetPosition(engine::Vec3{m_MovingLeft ? p.x + speed : p.x - speed, y, 0.0f});
    m_HeightRef -= kSinkPerStep;
    if (m_Anim) {
        const bool movedUp = y > m_HeightLast;
        const bool movedDown = y < m_HeightLast;
        // The clip turns ahead of the motion: rising at a sine of 0.8 already shows "down" before
        // the crest, and falling at -0.8 already shows "up" before the trough.
        const bool down = (s > kDownAbove && movedUp) || (s > -kDownAbove && movedDown);
        m_Anim->PlayAnimation(down ? "down" : "up");
    }
    if (!IsOnScreen(kLeaveMargin)) engine::Destroy(&GetObject());
}
