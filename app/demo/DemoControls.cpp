/*
 * Turns Player0's held directions and left stick into a clamped per-frame move of the object it is
 * attached to. AddDemoControls makes sure both systems exist before it adds the component, whose
 * start then looks them up once and keeps the pointers. Updates do nothing without the input
 * system, while a missing audio system just leaves jump silent.
 */
#include "app/demo/DemoControls.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/SoundLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/input/InputSystem.hpp"

namespace {
constexpr float kSpeedUnitsPerSecond = 60.0f;
constexpr float kStickDeadZone = 0.2f;
constexpr float kBoundX = 150.0f;   // keeps the sprite on a 16:9 screen around the origin
constexpr float kBoundY = 85.0f;

class DemoControls : public engine::Component {
protected:
    void OnStart() override
    {
        m_Input = engine::InputSystem::Current();
        if (auto* audio = engine::AudioSystem::Current()) {
            m_Blip = &audio->CreateSource("demo blip");
            m_Blip->SetClip(engine::SoundLibrary::Shared().Get(kDemoBlipSound));
        }
    }

    void OnDestroy() override
    {
        // The audio system made the source and has to destroy it, so it is looked up again here;
        // if it is already gone, only the pointer is dropped.
        if (auto* audio = engine::AudioSystem::Current(); audio && m_Blip) audio->DestroySource(*m_Blip);
        m_Blip = nullptr;
    }

    void OnUpdate() override
    {
        if (!m_Input) return;
        engine::InputPlayer* player = m_Input->GetPlayer("Player0");
        if (!player) return;
        engine::Vec2 dir;
        // Opposite buttons add up to 0, which lets the stick take over that axis below.
        if (player->GetButton("left")) dir.x -= 1.0f;
        if (player->GetButton("right")) dir.x += 1.0f;
        if (player->GetButton("up")) dir.y += 1.0f;
        if (player->GetButton("down")) dir.y -= 1.0f;
        // The stick moves gently below the press threshold too.
        const float sx = player->GetAxis("stickLeftHoriz");
        const float sy = player->GetAxis("stickLeftVert");
        if (dir.x == 0.0f && std::fabs(sx) > kStickDeadZone) dir.x = sx;
        if (dir.y == 0.0f && std::fabs(sy) > kStickDeadZone) dir.y = sy;
        const float len = std::sqrt(dir.x * dir.x + dir.y * dir.y);
        // Diagonals are cut back to length 1: left and up give (-1, 1), length 1.41, and become
        // (-0.71, 0.71). Shorter stick pushes keep their length and so move the sprite more
        // slowly.
        if (len > 1.0f) dir = {dir.x / len, dir.y / len};
        if (dir.x != 0.0f || dir.y != 0.0f) {
            engine::SceneObject& o = GetObject();
            engine::Vec3 p = o.Position();
            const float step = kSpeedUnitsPerSecond * static_cast<float>(engine::Time::DeltaTime());
            p.x = std::clamp(p.x + dir.x * step, -kBoundX, kBoundX);
            p.y = std::clamp(p.y + dir.y * step, -kBoundY, kBoundY);
            o.SetPosition(p);
        }
        if (player->GetButtonDown("jump") && m_Blip) m_Blip->Play();
    }

private:
    engine::InputSystem* m_Input = nullptr;
    engine::AudioSource* m_Blip = nullptr;
};
} // namespace

void AddDemoControls(engine::SceneObject& sprite)
{
    engine::World& world = engine::World::Get();
    if (!world.GetSystem<engine::InputSystem>()) world.AddSystem<engine::InputSystem>();
    if (!world.GetSystem<engine::AudioSystem>()) world.AddSystem<engine::AudioSystem>();
    sprite.AddComponent<DemoControls>();
}
