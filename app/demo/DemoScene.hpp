#pragma once
// The scene the game shows until its own scenes exist: sprites on several sorting layers, a tinted
// and a flashed sprite, a recoloured sprite, a masked sprite, a world-space textured mesh across a
// texture seam, a placeholder animation and an iris closing in on the edges.
#include <string_view>

#include "engine/core/Math.hpp"

constexpr std::string_view kDemoSceneName = "demo";

// Registers the demo's templates and the "demo" scene (safe to call more than once).
void RegisterDemoScene();

// Where the demo puts things, in world units (the camera looks at the origin, half height 90).
namespace DemoLayout {
constexpr float kCameraHalfHeight = 90.0f;
constexpr engine::Color kBackground{0.10f, 0.12f, 0.20f};
// Three squares: red on "Background", blue on "Default", green on "Effects", overlapping.
constexpr engine::Vec2 kRedCenter{-60, 40};
constexpr engine::Vec2 kBlueCenter{-52, 48};
constexpr engine::Vec2 kGreenCenter{-44, 40};
constexpr float kSquareSize = 20.0f;
// A white sprite tinted orange, and a red sprite flashed half-way to white.
constexpr engine::Vec2 kTintCenter{-5, 45};
constexpr engine::Color kTint{1.0f, 0.5f, 0.0f};
constexpr engine::Vec2 kFlashCenter{15, 45};
constexpr float kFlashIntensity = 0.5f;
// Left half red, right half green; the recolour turns red into blue.
constexpr engine::Vec2 kRecolourCenter{45, 40};
constexpr float kRecolourWidth = 24.0f;
constexpr float kRecolourHeight = 12.0f;
// A magenta square seen only inside a round mask of this radius.
constexpr engine::Vec2 kMaskCenter{-45, -20};
constexpr float kMaskRadius = 12.0f;
constexpr float kMaskedSquareSize = 30.0f;
// Two dirt cells meeting at x = 0, where the dirt texture's u wraps from 1 to 0.
constexpr engine::Rect kMeshArea{-30, -65, 60, 20};
// A placeholder sprite generated from its description in data/art.
constexpr engine::Vec2 kCrateCenter{0, -20};
// The placeholder animation.
constexpr engine::Vec2 kWalkerCenter{40, -20};
// The iris, in view units from the bottom-left of a 16:9 view: centred, radius 0.48 of the height.
constexpr engine::Vec2 kIrisCenter{kCameraHalfHeight * 16.0f / 9.0f, kCameraHalfHeight};
constexpr float kIrisRadius = 0.48f * 2.0f * kCameraHalfHeight;
} // namespace DemoLayout
