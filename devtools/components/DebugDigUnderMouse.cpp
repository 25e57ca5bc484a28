/*
 * Moves a marker to the grid place under the pointer every frame and digs there while the left
 * button asks for it. Toggle puts the component on the main camera's object and later switches it
 * on and off, which shows or hides the marker through OnEnable and OnDisable. The digging itself
 * is done by the Vazovi instance.
 */
#include "devtools/components/DebugDigUnderMouse.hpp"

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/World.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/util/Extensions.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Vazovi.hpp"
#include "stage/LevelTracking.hpp"

// For example, (9, 15) rounds to (8, 16) and gives the marker (12, 12).
engine::Vec2 DebugDigUnderMouse::MarkerFor(engine::Vec2 world)
{
    return {static_cast<float>(Extensions::RoundedToNearestMultipleOf(world.x, 8) + 4),
            static_cast<float>(Extensions::RoundedToNearestMultipleOf(world.y, 8) - 4)};
}

// The press frame counts whatever its number, so a short click is not lost. Pressed on frame 12
// and held, it digs on 12, 15 and 20.
bool DebugDigUnderMouse::DigsThisFrame(bool pressedNow, bool held, uint64_t frameCount)
{
    return pressedNow || (held && frameCount % 5 == 0);
}

// Also false when there is no Vazovi instance. True means that Dig was called, not that anything
// was removed.
bool DebugDigUnderMouse::DigAt(engine::Vec2 point)
{
    Level* level = TrackCurrentLevel::GetLevelAtPosition(point);
    if (!level) return false;
    Vazovi* vazovi = Vazovi::Instance();
    if (!vazovi) return false;
    vazovi->Dig(engine::Vec3{point.x, point.y, 0.0f}, level, 2.0f, true, false, 0);
    return true;
}

// Returns whether digging is now on; false can also mean that there is no main camera.
bool DebugDigUnderMouse::Toggle()
{
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) return false;
    engine::SceneObject& object = camera->GetObject();
    DebugDigUnderMouse* digger = object.GetComponent<DebugDigUnderMouse>();
    if (!digger) {
        digger = &object.AddComponent<DebugDigUnderMouse>();
        return true;
    }
    digger->SetEnabled(!digger->IsEnabled());
    return digger->IsEnabled();
}

void DebugDigUnderMouse::OnEnable()
{
    // A marker assigned beforehand is kept and not owned. m_OwnsIcon is set only for one created
    // here, so OnDestroy leaves a foreign marker alone.
    if (!debugDigIcon) {
        if (engine::World* world = engine::World::Current()) {
            engine::PlaceholderDesc look;
            look.width = 4;
            look.height = 4;
            look.hasColor = true;
            look.color = {1.0f, 0.9f, 0.1f, 0.9f};
            engine::SceneObject& icon = world->CreateObject("debug dig marker");
            engine::SpriteRenderer& renderer = icon.AddComponent<engine::SpriteRenderer>();
            renderer.SetSprite(engine::SpriteLibrary::Get("debug dig marker", look));
            renderer.SetSortingOrder(1000);
            debugDigIcon = &icon;
            m_OwnsIcon = true;
        }
    }
    if (debugDigIcon) debugDigIcon->SetActive(true);
}

void DebugDigUnderMouse::OnDisable()
{
    if (debugDigIcon) debugDigIcon->SetActive(false);
}

void DebugDigUnderMouse::OnDestroy()
{
    if (m_OwnsIcon && debugDigIcon) engine::Destroy(debugDigIcon.Get());
}

void DebugDigUnderMouse::OnUpdate()
{
    engine::Camera* camera = engine::Camera::Main();
    engine::InputSystem* input = engine::InputSystem::Current();
    if (!camera || !input) return;
    const engine::Vec2 marker = MarkerFor(camera->ScreenToWorldPoint(input->MousePosition()));
    if (debugDigIcon) debugDigIcon->SetPosition(engine::Vec3{marker.x, marker.y, 0.0f});
    // Digs at the marker rather than at the raw pointer, so the hole lands where the marker is
    // shown.
    if (DigsThisFrame(input->GetMouseButtonDown(0), input->GetMouseButton(0), engine::Time::FrameCount())) {
        DigAt(marker);
    }
}
